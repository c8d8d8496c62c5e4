// A manager and two access points on the telnet port of 127.0.0.1, .2 and .3, for a run of the
// real program in a private network namespace: the manager lists both, the first is "Lobby" and
// takes the factory password, the second refuses it.
#include <cstdio>

#include <QCoreApplication>

#include "FakeTelnetService.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--help"))) {
        std::puts("Usage: fake-ap-network\n"
                  "Serves a fake access-point manager on 127.0.0.1:23 and access points on\n"
                  "127.0.0.2:23 (\"Lobby\") and 127.0.0.3:23 (refuses the factory password).\n"
                  "Run it only inside a private network namespace.");
        return 0;
    }
    FakeTelnetService manager(QHostAddress(QStringLiteral("127.0.0.1")), 23, "brantol",
                              {{"arp", "lobby 127.0.0.2\r\nhall 127.0.0.3\r\n"}});
    FakeTelnetService lobby(QHostAddress(QStringLiteral("127.0.0.2")), 23, "brantol",
                            {{"config", "AP_name: Lobby\r\n"}});
    FakeTelnetService locked(QHostAddress(QStringLiteral("127.0.0.3")), 23, "elsewise",
                             {{"config", "AP_name: Hidden\r\n"}});
    if (!manager.Listening() || !lobby.Listening() || !locked.Listening()) {
        std::fputs("fake-ap-network: cannot listen on port 23 of 127.0.0.1-3; run it as root in "
                   "a private network namespace (unshare -rn)\n",
                   stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
