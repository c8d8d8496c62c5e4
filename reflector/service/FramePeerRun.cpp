#include "reflector/service/FramePeerRun.h"

#include <cstdio>

#include <QCoreApplication>

#include "frameproxy/FrameProxyClient.h"
#include "frameproxy/FrameProxyLocator.h"
#include "protocol/LinkDetection.h"
#include "protocol/PrintableText.h"
#include "protocol/Tick.h"
#include "reflector/core/FramePeer.h"

namespace {

constexpr int kExitProxyFailure = 1;

QString MacText(const MacAddress& mac)
{
    QStringList bytes;
    for (std::uint8_t byte : mac)
        bytes << QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    return bytes.join(QLatin1Char(':'));
}

} // namespace

int RunFramePeer(const EchomatOptions& options)
{
    FrameProxyClient client(
        {LocateFrameProxyHelper(), QString::fromStdString(options.framePeerInterface)});
    FramePeer peer(client, options.wireless.value_or(DetectWirelessLink()), SteadyMicroseconds);
    QObject::connect(&client, &FrameProxyClient::Opened, [&] {
        if (!peer.Activate()) {
            std::fputs("echomat: the frame proxy serves no single adapter\n", stderr);
            QCoreApplication::exit(kExitProxyFailure);
            return;
        }
        const auto info = client.GetAdapterInfo();
        std::printf("Answering Mac-mode frames on %s (%s).\n",
                    PrintableText(info->interfaceName).c_str(), qPrintable(MacText(peer.Mac())));
        std::fflush(stdout);
    });
    QObject::connect(&client, &FrameProxyClient::Failed, [](const QString& reason) {
        std::fprintf(stderr, "echomat: Mac-mode frames cannot be answered: %s\n",
                     qPrintable(reason));
        QCoreApplication::exit(kExitProxyFailure);
    });
    client.ProxyOpen();
    return QCoreApplication::exec();
}
