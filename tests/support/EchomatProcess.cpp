/*
 * Runs the echomat program as a child process and lets a test wait for its output. The constructor
 * starts it and waits for the listening line, the Wait methods poll in short slices until a
 * deadline, and Collect cuts raw stdout into whole lines. m_nSearchFrom marks where the next
 * WaitForLine begins, so the constructor's own wait has already used up the first listening line.
 */
#include "tests/support/EchomatProcess.h"

#include <algorithm>

#include <QDeadlineTimer>

#include "reflector/core/EchoStatus.h"

EchomatProcess::EchomatProcess(const QStringList& extraArguments,
                               const std::function<void()>& inChild)
{
    // Per second, so that a status line seen once already shows again within the test's wait.
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--target"),
                          QStringLiteral("127.0.0.1"), QStringLiteral("--status-every"),
                          QStringLiteral("second")};
    arguments += extraArguments;
    // Has to be set before start(), because the modifier runs while the child is being launched.
    if (inChild)
        m_process.setChildProcessModifier(inChild);
    m_process.start(QStringLiteral(ECHOMAT_PATH), arguments);
    m_bStarted = m_process.waitForStarted(5000) && WaitForLine(ListeningStatus(), 10000);
    // The status line reads the same without the service; stderr tells.
    m_stderr = m_process.readAllStandardError().toStdString();
    if (m_stderr.find("cannot listen") != std::string::npos)
        m_bStarted = false;
}

EchomatProcess::~EchomatProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::string EchomatProcess::Diagnostics()
{
    Collect();
    m_stderr += m_process.readAllStandardError().toStdString();
    return "stdout so far: " + std::to_string(m_lines.size()) + " lines; stderr: " + m_stderr;
}

bool EchomatProcess::WaitForLine(const std::string& line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        Collect();
        const auto found =
            std::find(m_lines.begin() + std::ptrdiff_t(m_nSearchFrom), m_lines.end(), line);
        if (found != m_lines.end()) {
            // A match at index 4 moves the start to 5, so a repeated status line must be printed
            // again to count. A timeout leaves the start where it was.
            m_nSearchFrom = std::size_t(found - m_lines.begin()) + 1;
            return true;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // Slices of 1 to 100 ms: with 250 ms left it waits 100, with 30 ms left only 30.
        m_process.waitForReadyRead(
            int(std::max<qint64>(1, std::min<qint64>(100, deadline.remainingTime()))));
    }
}

const std::vector<std::string>& EchomatProcess::Lines()
{
    Collect();
    return m_lines;
}

// Searches all the stderr text kept so far, unlike WaitForLine, so a text found once is found
// again at once, and one split over two reads still matches.
bool EchomatProcess::WaitForStderr(const std::string& text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_stderr += m_process.readAllStandardError().toStdString();
        if (m_stderr.find(text) != std::string::npos)
            return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // Waiting for stdout reads whatever arrives on stderr meanwhile as well.
        m_process.waitForReadyRead(
            int(std::max<qint64>(1, std::min<qint64>(100, deadline.remainingTime()))));
    }
}

bool EchomatProcess::Terminate()
{
    m_process.terminate();
    return m_process.waitForFinished(5000) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

void EchomatProcess::Collect()
{
    // An unfinished line stays in m_partial: "ab\ncd" yields the line "ab" and keeps "cd" until
    // its line end arrives.
    m_partial += m_process.readAllStandardOutput().toStdString();
    for (std::size_t end = m_partial.find('\n'); end != std::string::npos;
         end = m_partial.find('\n')) {
        m_lines.push_back(m_partial.substr(0, end));
        m_partial.erase(0, end + 1);
    }
}
