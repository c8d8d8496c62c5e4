/*
 * Relays frames between a client on two descriptors and a packet socket, in one thread around one
 * poll call. RunProxy first sends the adapter information, then passes client bytes to
 * OnClientBytes and a readable socket to OnLinkReadable. Both return nothing to go on, or the exit
 * status to stop with: 0 when the client has gone, 1 after a reported error.
 */
#include "ProxyLoop.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "PacketLink.h"
#include "SendPolicy.h"
#include "protocol/FrameProxyCodec.h"
#include "protocol/PrintableText.h"
#include "protocol/Tick.h"

namespace {

constexpr std::size_t kReadChunk = std::size_t{16} * 1024;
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
    // The size is tested first, so the header checks see only frames of at least
    // kProxyAnswerMinSize bytes.
    return frame.size() >= kProxyAnswerMinSize && frame.size() <= kProxyFrameSize &&
           HasMacModeSnap(frame) && SourceMac(frame) == ownMac;
}

bool MayEnter(std::span<const std::uint8_t> frame)
{
    return frame.size() <= kProxyReceiveBufferSize && HasMacModeSnap(frame);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    // A write may take only part of the bytes: if 600 of 1000 go out, the next pass offers the
    // other 400. A signal repeats the write, and an empty span succeeds without one.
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
    // The result is ignored, because the callers here end the run anyway.
    SendMessage(out, ProxyMessageType::Error,
                {reinterpret_cast<const std::uint8_t*>(shown.data()), shown.size()});
}

namespace {

// One client's session: frames from the client go out under the send policy, with the refused
// ones counted and said; frames from the link go to the client in batches.
class ProxySession final {
public:
    ProxySession(const PacketLink& link, int out)
        : m_link(link), m_out(out), m_policy(link.Info().mac, SteadyMicroseconds())
    {
    }

    // Takes what the client wrote. Returns the run's exit status when it must end.
    std::optional<int> OnClientBytes(std::span<const std::uint8_t> bytes)
    {
        // OnMessage cannot end the run from inside the callback, so it leaves flags that are
        // checked once Feed returns.
        if (!m_reader.Feed(bytes,
                           [this](const ProxyMessageView& message) { OnMessage(message); })) {
            ReportError(m_out, "the client sent a malformed message");
            return 1;
        }
        if (m_bHelperTypeFromClient) {
            ReportError(m_out, "the client sent a message that only the helper sends");
            return 1;
        }
        if (m_bSendFailed) {
            ReportError(m_out, "cannot send on " + m_link.Info().interfaceName);
            return 1;
        }
        // OnLinkReadable uses the same buffer. That works because each method clears it first and
        // writes it out before returning.
        m_batch.clear();
        m_refusals.Flush(m_batch);
        if (!m_batch.empty() && !WriteAll(m_out, m_batch))
            return 0; // the client has gone
        return std::nullopt;
    }

    // Hands on what waits on the socket, a batch at a time. Returns the run's exit status when
    // it must end.
    std::optional<int> OnLinkReadable()
    {
        m_batch.clear();
        // The limit gives the client a turn on a busy link. Frames left over keep the socket
        // readable, so the next poll returns at once.
        for (int i = 0; i < kReceiveBatch; ++i) {
            const ReceiveResult result = m_link.Receive(m_frame);
            if (result.status == ReceiveResult::Status::NoneWaiting)
                break;
            if (result.status == ReceiveResult::Status::Failed) {
                ReportError(m_out, "cannot receive on " + m_link.Info().interfaceName);
                return 1;
            }
            // A skipped frame has length 0 and is dropped by the status test below, but it still
            // uses up one turn of the batch.
            const auto received = std::span(m_frame).first(result.length);
            if (result.status == ReceiveResult::Status::Frame && MayEnter(received))
                AppendProxyMessage(m_batch, ProxyMessageType::Frame, received);
        }
        if (!m_batch.empty() && !WriteAll(m_out, m_batch))
            return 0; // the client has gone
        return std::nullopt;
    }

private:
    void OnMessage(const ProxyMessageView& message)
    {
        if (message.type != ProxyMessageType::Frame) {
            m_bHelperTypeFromClient = true;
            return;
        }
        if (const auto refusal = m_policy.Check(message.payload, SteadyMicroseconds())) {
            m_refusals.Count(*refusal);
        } else if (!m_link.Send(message.payload)) {
            // errno has to be read right after Send, before another call can change it. ENOBUFS
            // and EAGAIN are passing shortages: the frame is lost and counted, but sending does
            // not count as failed.
            m_bSendFailed = errno != ENOBUFS && errno != EAGAIN;
            m_refusals.Count(FrameRefusal::KernelDropped);
        }
    }

    // Held by reference, so the link has to outlive the session.
    const PacketLink& m_link;
    int m_out;
    ProxyMessageReader m_reader;
    SendPolicy m_policy;
    RefusalTally m_refusals;
    std::vector<std::uint8_t> m_batch;
    std::array<std::uint8_t, kProxyReceiveBufferSize> m_frame{};
    bool m_bHelperTypeFromClient = false;
    bool m_bSendFailed = false;
};

} // namespace

int RunProxy(const PacketLink& link, int in, int out)
{
    const std::vector<std::uint8_t> info = EncodeAdapterInfo(link.Info());
    if (!SendMessage(out, ProxyMessageType::AdapterInfo, info))
        return 0;
    ProxySession session(link, out);
    std::array<std::uint8_t, kReadChunk> chunk{};
    std::array<pollfd, 2> fds{pollfd{in, POLLIN, 0}, pollfd{link.Descriptor(), POLLIN, 0}};
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            ReportError(out, "waiting for frames failed");
            return 1;
        }
        // Tests for any event, not only POLLIN. After a hang-up, read returns 0 and ends the run;
        // ignoring the event would make poll return at once, over and over.
        if (fds[0].revents != 0) {
            const ssize_t got = read(in, chunk.data(), chunk.size());
            // A read interrupted by a signal falls through, and the next poll reports the input
            // again.
            if (got == 0 || (got < 0 && errno != EINTR))
                return 0; // the client has gone
            if (got > 0) {
                if (const auto status = session.OnClientBytes(
                        std::span(chunk).first(static_cast<std::size_t>(got))))
                    return *status;
            }
        }
        if (fds[1].revents != 0) {
            if (const auto status = session.OnLinkReadable())
                return *status;
        }
    }
}
