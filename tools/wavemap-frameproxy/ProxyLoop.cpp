#include "ProxyLoop.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "PacketLink.h"
#include "protocol/FrameProxyCodec.h"
#include "protocol/PrintableText.h"

namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// Frames taken from the socket per wake-up and handed on in one write: one system call per
// frame fewer at the rates of a fast link.
constexpr int kReceiveBatch = 32;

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

namespace {

// Hands on what waits on the socket, a batch at a time. Returns the run's exit status when it
// must end.
std::optional<int> HandOnReceived(const PacketLink& link, int out, std::vector<std::uint8_t>& batch)
{
    std::array<std::uint8_t, kProxyReceiveBufferSize> frame{};
    batch.clear();
    for (int i = 0; i < kReceiveBatch; ++i) {
        const ReceiveResult result = link.Receive(frame);
        if (result.status == ReceiveResult::Status::NoneWaiting)
            break;
        if (result.status == ReceiveResult::Status::Failed) {
            ReportError(out, "cannot receive on " + link.Info().interfaceName);
            return 1;
        }
        const auto received = std::span(frame).first(result.length);
        if (result.status == ReceiveResult::Status::Frame && MayEnter(received))
            AppendProxyMessage(batch, ProxyMessageType::Frame, received);
    }
    if (!batch.empty() && !WriteAll(out, batch))
        return 0; // the client has gone
    return std::nullopt;
}

} // namespace

int RunProxy(const PacketLink& link, int in, int out)
{
    const std::vector<std::uint8_t> info = EncodeAdapterInfo(link.Info());
    if (!SendMessage(out, ProxyMessageType::AdapterInfo, info))
        return 0;
    ProxyMessageReader reader;
    std::array<std::uint8_t, kReadChunk> chunk{};
    std::vector<std::uint8_t> batch;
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
            if (const auto status = HandOnReceived(link, out, batch))
                return *status;
        }
    }
}
