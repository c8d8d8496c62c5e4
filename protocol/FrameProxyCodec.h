#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/ProxyFrame.h"

// What the frame-proxy helper and its client say to each other over a pipe: messages of a
// 16-bit little-endian body length, then the body, a type byte and its payload.
enum class ProxyMessageType : std::uint8_t {
    AdapterInfo = 1, // helper → client, once, when its packet socket is open
    Frame = 2,       // both ways: one Mac-mode frame
    Error = 3,       // helper → client: why it cannot serve; it ends after sending it
    Refused = 4,     // helper → client: frames of the client it did not send, and why
};

// Why the helper did not send frames its client gave it.
enum class FrameRefusal : std::uint8_t {
    NotOwnMacModeFrame = 1, // not a Mac-mode frame of a sensible size from the adapter's address
    GroupRate = 2,          // to a group address, beyond the few a second discovery needs
    UnicastRate = 3,        // beyond the fastest rate a measurement needs
    KernelDropped = 4,      // the interface's queue was full
};

struct ProxyRefusal {
    FrameRefusal reason;
    std::uint32_t count;
};

inline constexpr std::size_t kProxyMessageHeaderSize = 2;
inline constexpr std::size_t kMaxProxyErrorText = 512;
inline constexpr std::size_t kMaxProxyInterfaceName = 15;
inline constexpr std::size_t kMaxProxyMessageBody = 1 + kProxyReceiveBufferSize;

struct ProxyAdapterInfo {
    std::uint32_t adapterCount = 0;
    std::uint32_t adapterId = 0;
    MacAddress mac{};
    std::string interfaceName;
};

struct ProxyMessageView {
    ProxyMessageType type;
    std::span<const std::uint8_t> payload;
};

// Appends one message; the payload must fit the largest body.
void AppendProxyMessage(std::vector<std::uint8_t>& out, ProxyMessageType type,
                        std::span<const std::uint8_t> payload);

std::vector<std::uint8_t> EncodeRefusal(const ProxyRefusal& refusal);
std::optional<ProxyRefusal> DecodeRefusal(std::span<const std::uint8_t> payload);
// For people: what the refusal means.
const char* RefusalText(FrameRefusal reason);

std::vector<std::uint8_t> EncodeAdapterInfo(const ProxyAdapterInfo& info);
std::optional<ProxyAdapterInfo> DecodeAdapterInfo(std::span<const std::uint8_t> payload);

// Cuts a byte stream that arrives in arbitrary pieces into messages. It holds at most one
// message, so a peer cannot make it grow; an empty or oversized body or an unknown type makes
// the stream unusable.
class ProxyMessageReader final {
public:
    using Handler = std::function<void(const ProxyMessageView&)>;

    // Calls `handler` for every complete message; false once the stream is malformed.
    bool Feed(std::span<const std::uint8_t> bytes, const Handler& handler);
    bool Failed() const { return m_bFailed; }

private:
    std::size_t Wanted() const;

    std::vector<std::uint8_t> m_buffer;
    bool m_bFailed = false;
};
