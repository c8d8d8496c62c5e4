#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QProcess>
#include <QStringList>

// The built echomat, started headless with its beacon aimed at the loopback address.
class EchomatProcess final {
public:
    // Starts echomat with --headless --target 127.0.0.1 and `extraArguments`, and waits until
    // its echo service listens. Started() says whether that worked; Diagnostics() says why not.
    // `inChild` runs in the child before echomat starts (descriptor limits, redirections).
    explicit EchomatProcess(const QStringList& extraArguments = {},
                            const std::function<void()>& inChild = {});
    ~EchomatProcess();

    bool Started() const { return m_bStarted; }
    std::string Diagnostics();

    // Waits until echomat has printed `line` (as a whole line) since the last call that found one.
    bool WaitForLine(const std::string& line, int timeoutMs = 5000);
    // Every status line printed so far.
    const std::vector<std::string>& Lines();
    // Waits until echomat has written `text` to stderr; everything written there so far.
    bool WaitForStderr(const std::string& text, int timeoutMs = 5000);
    const std::string& Stderr() const { return m_stderr; }

    // Sends SIGTERM and waits; true when the program ended by itself with code 0.
    bool Terminate();

private:
    void Collect();

    QProcess m_process;
    std::vector<std::string> m_lines;
    std::string m_partial;
    std::string m_stderr;
    std::size_t m_nSearchFrom = 0;
    bool m_bStarted = false;
};
