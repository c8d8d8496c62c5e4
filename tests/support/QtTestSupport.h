#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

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

// The Beacon port is bound exclusively; it is free once no other listener holds it.
inline bool WaitForFreeBeaconPort(quint16 port, int timeoutMs = 30000)
{
    return QTest::qWaitFor(
        [port] {
            QUdpSocket probe;
            return probe.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress);
        },
        timeoutMs);
}
