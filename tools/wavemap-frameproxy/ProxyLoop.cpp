#include "ProxyLoop.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "PacketLink.h"
#include "protocol/FrameProxyCodec.h"
#include "protocol/PrintableText.h"

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;

bool SendMessage(int out, ProxyMessageType type, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> message;
    AppendProxyMessage(message, type, payload);
    return WriteAll(out, message);
}

} // namespace

bool MayLeave(std::span<const std::uint8_t> frame, const MacAddress& ownMac)
{
    return frame.size() >= kProxyAnswerMinSize && frame.size() <= kProxyFrameSize &&
           HasMacModeSnap(frame) && SourceMac(frame) == ownMac;
}

bool MayEnter(std::span<const std::uint8_t> frame)
{
    return frame.size() <= kProxyReceiveBufferSize && HasMacModeSnap(frame);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

void ReportError(int out, const std::string& text)
{
    const std::string shown = PrintableText(text.substr(0, kMaxProxyErrorText));
    std::fprintf(stderr, "wavemap-frameproxy: %s\n", shown.c_str());
    SendMessage(out, ProxyMessageType::Error,
                {reinterpret_cast<const std::uint8_t*>(shown.data()), shown.size()});
}

int RunProxy(const PacketLink& link, int in, int out)
{
    const std::vector<std::uint8_t> info = EncodeAdapterInfo(link.Info());
    if (!SendMessage(out, ProxyMessageType::AdapterInfo, info))
        return 0;
    ProxyMessageReader reader;
    std::array<std::uint8_t, kReadChunk> chunk{};
    std::array<std::uint8_t, kProxyReceiveBufferSize> frame{};
    bool sent = true;
    const auto onMessage = [&](const ProxyMessageView& message) {
        if (message.type == ProxyMessageType::Frame && MayLeave(message.payload, link.Info().mac))
            sent = link.Send(message.payload) || errno == ENOBUFS || errno == EAGAIN;
    };
    std::array<pollfd, 2> fds{pollfd{in, POLLIN, 0}, pollfd{link.Descriptor(), POLLIN, 0}};
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            ReportError(out, "waiting for frames failed");
            return 1;
        }
        if (fds[0].revents != 0) {
            const ssize_t got = read(in, chunk.data(), chunk.size());
            if (got == 0 || (got < 0 && errno != EINTR))
                return 0; // the client has gone
            if (got > 0 &&
                !reader.Feed(std::span(chunk).first(static_cast<std::size_t>(got)), onMessage)) {
                ReportError(out, "the client sent a malformed message");
                return 1;
            }
            if (!sent) {
                ReportError(out, "cannot send on " + link.Info().interfaceName);
                return 1;
            }
        }
        if (fds[1].revents != 0) {
            const long length = link.Receive(frame);
            if (length < 0) {
                ReportError(out, "cannot receive on " + link.Info().interfaceName);
                return 1;
            }
            const auto received = std::span(frame).first(static_cast<std::size_t>(length));
            if (length > 0 && MayEnter(received) &&
                !SendMessage(out, ProxyMessageType::Frame, received))
                return 0;
        }
    }
}
