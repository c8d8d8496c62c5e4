/*
 * Runs the process as a peer that answers Mac-mode frames through the frame proxy. The client and
 * the peer live on the stack of RunFramePeer, so they last as long as the event loop it enters.
 * Activation waits for Opened; if it fails, or the client reports Failed, the loop ends with
 * status 1.
 */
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
                    PrintableText(info->interfaceName).c_str(), MacText(peer.Mac()).c_str());
        // Into a pipe or file stdout is fully buffered, and the line would stay unseen while the
        // loop runs.
        std::fflush(stdout);
    });
    QObject::connect(&client, &FrameProxyClient::Failed, [](const QString& reason) {
        std::fprintf(stderr, "echomat: Mac-mode frames cannot be answered: %s\n",
                     qPrintable(reason));
        QCoreApplication::exit(kExitProxyFailure);
    });
    // Comes after both connections, so that neither signal passes unheard.
    client.ProxyOpen();
    return QCoreApplication::exec();
}
