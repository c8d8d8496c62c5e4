#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTest>

// Socket tests need an application object for their event loop; one serves the whole run.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "wavemap_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Other checkouts on this machine may run their own reflector tests on the same fixed port;
// waiting until it is free keeps their traffic out of ours.
inline bool WaitForFreeEchoPort(quint16 port, int timeoutMs = 30000)
{
    return QTest::qWaitFor(
        [port] {
            QTcpServer probe;
            return probe.listen(QHostAddress::Any, port);
        },
        timeoutMs);
}

// The real reflector, started for one test; its Beacon stays on 127.0.0.1.
class EchomatProcess final {
public:
    explicit EchomatProcess(const QString& path)
    {
        m_process.setProgram(path);
        m_process.setArguments({"--headless", "--target", "127.0.0.1"});
        m_process.start();
        started = m_process.waitForStarted(5000);
    }
    ~EchomatProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    EchomatProcess(const EchomatProcess&) = delete;
    EchomatProcess& operator=(const EchomatProcess&) = delete;

    bool started = false;

private:
    QProcess m_process;
};
