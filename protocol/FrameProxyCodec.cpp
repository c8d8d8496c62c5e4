/*
 * Translates between structures and the byte messages on the helper's pipe. The Encode functions
 * build payloads and AppendProxyMessage puts the length and type in front of them. On the other
 * end ProxyMessageReader gathers one message at a time and hands its handler a view, whose payload
 * the matching Decode function checks and unpacks. Numbers are little-endian throughout.
 */
#include "protocol/FrameProxyCodec.h"

#include <algorithm>

namespace {

// Adapter count, adapter id and MAC address; the interface name takes the rest of the payload, so
// its length is not sent.
constexpr std::size_t kAdapterInfoFixed = 4 + 4 + 6;

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes)
{
    // The top byte is widened to unsigned first, because shifting it as an int could run into the
    // sign bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

// Relies on the message types being numbered without gaps from AdapterInfo to Refused; a type
// added after Refused needs a new upper bound here.
bool KnownType(std::uint8_t type)
{
    return type >= static_cast<std::uint8_t>(ProxyMessageType::AdapterInfo) &&
           type <= static_cast<std::uint8_t>(ProxyMessageType::Refused);
}

} // namespace

void AppendProxyMessage(std::vector<std::uint8_t>& out, ProxyMessageType type,
                        std::span<const std::uint8_t> payload)
{
    // The body length counts the type byte: a 10-byte payload gives 11, sent as 0B 00. A payload
    // over the limit is cut to fit.
    const std::size_t body = 1 + std::min(payload.size(), kMaxProxyMessageBody - 1);
    out.push_back(static_cast<std::uint8_t>(body & 0xFF));
    out.push_back(static_cast<std::uint8_t>(body >> 8));
    out.push_back(static_cast<std::uint8_t>(type));
    out.insert(out.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(body - 1));
}

std::vector<std::uint8_t> EncodeAdapterInfo(const ProxyAdapterInfo& info)
{
    std::vector<std::uint8_t> out;
    AppendU32(out, info.adapterCount);
    AppendU32(out, info.adapterId);
    out.insert(out.end(), info.mac.begin(), info.mac.end());
    // Cut to the longest name DecodeAdapterInfo accepts, since it refuses the whole payload
    // otherwise.
    const std::size_t nameLength = std::min(info.interfaceName.size(), kMaxProxyInterfaceName);
    out.insert(out.end(), info.interfaceName.begin(),
               info.interfaceName.begin() + static_cast<std::ptrdiff_t>(nameLength));
    return out;
}

std::vector<std::uint8_t> EncodeRefusal(const ProxyRefusal& refusal)
{
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(refusal.reason)};
    AppendU32(payload, refusal.count);
    return payload;
}

std::optional<ProxyRefusal> DecodeRefusal(std::span<const std::uint8_t> payload)
{
    // One reason byte and four count bytes, nothing more. The range is checked before the cast, so
    // a decoded reason is one of the named ones.
    if (payload.size() != 5 ||
        payload[0] < static_cast<std::uint8_t>(FrameRefusal::NotOwnMacModeFrame) ||
        payload[0] > static_cast<std::uint8_t>(FrameRefusal::KernelDropped))
        return std::nullopt;
    return ProxyRefusal{static_cast<FrameRefusal>(payload[0]), ReadU32(payload.subspan(1))};
}

const char* RefusalText(FrameRefusal reason)
{
    switch (reason) {
    case FrameRefusal::NotOwnMacModeFrame:
        return "not a Mac-mode frame from this adapter";
    case FrameRefusal::GroupRate:
        return "more frames to group addresses than discovery needs";
    case FrameRefusal::UnicastRate:
        return "faster than any measurement needs";
    case FrameRefusal::KernelDropped:
        return "the interface's queue was full";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

std::optional<ProxyAdapterInfo> DecodeAdapterInfo(std::span<const std::uint8_t> payload)
{
    // Between 14 and 29 bytes; with exactly 14 the name is empty.
    if (payload.size() < kAdapterInfoFixed ||
        payload.size() > kAdapterInfoFixed + kMaxProxyInterfaceName)
        return std::nullopt;
    ProxyAdapterInfo info;
    info.adapterCount = ReadU32(payload.subspan(0, 4));
    info.adapterId = ReadU32(payload.subspan(4, 4));
    std::copy_n(payload.begin() + 8, info.mac.size(), info.mac.begin());
    info.interfaceName.assign(payload.begin() + kAdapterInfoFixed, payload.end());
    return info;
}

std::size_t ProxyMessageReader::Wanted() const
{
    // The body length is unknown until both header bytes are in; after that 0B 00 makes the whole
    // message 2 + 11 = 13 bytes.
    if (m_buffer.size() < kProxyMessageHeaderSize)
        return kProxyMessageHeaderSize;
    return kProxyMessageHeaderSize + (m_buffer[0] | (m_buffer[1] << 8));
}

bool ProxyMessageReader::Feed(std::span<const std::uint8_t> bytes, const Handler& handler)
{
    while (!m_bFailed && !bytes.empty()) {
        // Stops at the end of the header or of the message, so bytes of the next message are never
        // mixed into this one.
        const std::size_t take = std::min(Wanted() - m_buffer.size(), bytes.size());
        m_buffer.insert(m_buffer.end(), bytes.begin(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        // The buffer always pauses at exactly the header size, so a bad length is refused before
        // any of its body is stored.
        if (m_buffer.size() == kProxyMessageHeaderSize) {
            const std::size_t body = Wanted() - kProxyMessageHeaderSize;
            m_bFailed = body == 0 || body > kMaxProxyMessageBody;
            continue;
        }
        if (m_buffer.size() < Wanted())
            continue;
        const std::uint8_t type = m_buffer[kProxyMessageHeaderSize];
        if (!KnownType(type)) {
            m_bFailed = true;
            break;
        }
        // The payload points into m_buffer, which is cleared right afterwards, so a handler must
        // copy what it wants to keep.
        handler({static_cast<ProxyMessageType>(type),
                 std::span<const std::uint8_t>(m_buffer).subspan(kProxyMessageHeaderSize + 1)});
        m_buffer.clear();
    }
    return !m_bFailed;
}
