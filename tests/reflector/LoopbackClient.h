#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A plain blocking TCP or UDP socket on 127.0.0.1 with timeouts, so that tests of the real
// echomat read exactly what arrived on the wire.
class LoopbackClient final {
public:
    LoopbackClient() = default;
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool Connect(std::uint16_t port);
    bool Send(std::span<const std::uint8_t> bytes);
    // Exactly `count` bytes, or nothing when they do not come within `timeoutMs`.
    std::optional<std::vector<std::uint8_t>> Read(std::size_t count, int timeoutMs = 5000);
    // True when nothing arrives for `ms` milliseconds.
    bool Quiet(int ms);
    // True when the peer closes (or resets) the connection within `timeoutMs`.
    bool ClosedByPeer(int timeoutMs = 5000);
    void Close();

    bool BindUdp(std::uint16_t port);
    std::optional<std::string> ReceiveDatagram(int timeoutMs);

private:
    bool WaitReadable(int timeoutMs);

    int m_fd = -1;
};
