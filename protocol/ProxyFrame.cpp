/*
 * Builds and reads Mac-mode frames at fixed byte offsets. WriteProxyHeader lays down the
 * addresses, length, SNAP header, type and marker; WriteProxyAnswer goes through it and adds the
 * sequence number and link flag. The functions that read a frame check its size before they index,
 * and answer a short one with zeros, false or nothing. The 802.3 length is big-endian, while the
 * fields after the SNAP header are little-endian. The last functions turn addresses into text and
 * back.
 */
#include "protocol/ProxyFrame.h"

#include <algorithm>
#include <cstdio>

namespace {

// The 1514 bytes of a frame less the 14 taken by two addresses and the length field.
constexpr std::uint16_t kFrameLength = 1500;
constexpr std::array<std::uint8_t, 3> kLlcSnap{0xAA, 0xAA, 0x03};
constexpr std::size_t kLengthOffset = 12;
constexpr std::size_t kLlcOffset = 14;
constexpr std::size_t kOuiOffset = 17;
constexpr std::size_t kInnerLengthOffset = 22;
// From offset 14: three LLC bytes, three identifier bytes and two more, so 14 + 8 = 22.
constexpr std::size_t kSnapHeaderEnd = 22;

MacAddress MacAt(std::span<const std::uint8_t> frame, std::size_t offset)
{
    // Stays all zero when the frame ends inside the address; a partial address is not returned.
    MacAddress mac{};
    if (frame.size() >= offset + mac.size())
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(offset), mac.size(), mac.begin());
    return mac;
}

} // namespace

void WriteProxyHeader(ProxyFrame& frame, const MacAddress& destination, const MacAddress& source,
                      std::uint16_t marker)
{
    std::copy(destination.begin(), destination.end(), frame.begin());
    std::copy(source.begin(), source.end(), frame.begin() + 6);
    // 1500 is 0x05DC: 05 goes first here, but DC goes first in the inner length at offset 22.
    frame[kLengthOffset] = kFrameLength >> 8;
    frame[kLengthOffset + 1] = kFrameLength & 0xFF;
    std::copy(kLlcSnap.begin(), kLlcSnap.end(), frame.begin() + kLlcOffset);
    std::copy(MAC_MODE_OUI.begin(), MAC_MODE_OUI.end(), frame.begin() + kOuiOffset);
    frame[20] = 0;
    frame[21] = 0;
    frame[kInnerLengthOffset] = kFrameLength & 0xFF;
    frame[kInnerLengthOffset + 1] = kFrameLength >> 8;
    frame[kProxyTypeOffset] = kProxyFrameType;
    frame[kProxyMarkerOffset] = marker & 0xFF;
    frame[kProxyMarkerOffset + 1] = marker >> 8;
}

void WriteProxyAnswer(ProxyFrame& frame, const MacAddress& destination, const MacAddress& source,
                      std::uint16_t marker, bool wireless, std::uint32_t sequence)
{
    WriteProxyHeader(frame, destination, source, marker);
    // Written even when it is 0, because the header leaves these bytes alone and a reused frame
    // would keep its old number.
    WriteProxySequence(frame, sequence);
    frame[kProxyLinkFlagOffset] = wireless ? 1 : 0;
}

void WriteProxySequence(ProxyFrame& frame, std::uint32_t sequence)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (std::size_t i = 0; i < 4; ++i)
        frame[kProxySequenceOffset + i] = static_cast<std::uint8_t>(sequence >> (8 * i));
}

std::uint32_t ProxySequence(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kProxySequenceOffset + 4)
        return 0;
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < 4; ++i)
        sequence |= std::uint32_t{frame[kProxySequenceOffset + i]} << (8 * i);
    return sequence;
}

bool HasMacModeSnap(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kSnapHeaderEnd)
        return false;
    // The same two bytes hold an EtherType in other frames; IPv4's 0x0800 is 2048, above 1500, and
    // so is turned away.
    const unsigned length = (frame[kLengthOffset] << 8) | frame[kLengthOffset + 1];
    return length <= kFrameLength &&
           std::equal(kLlcSnap.begin(), kLlcSnap.end(), frame.begin() + kLlcOffset) &&
           std::equal(MAC_MODE_OUI.begin(), MAC_MODE_OUI.end(), frame.begin() + kOuiOffset);
}

std::optional<std::uint16_t> ProxyMarker(std::span<const std::uint8_t> frame)
{
    if (frame.size() < kProxyMarkerOffset + 2)
        return std::nullopt;
    return static_cast<std::uint16_t>(frame[kProxyMarkerOffset] |
                                      (frame[kProxyMarkerOffset + 1] << 8));
}

bool IsBurstAnswer(std::span<const std::uint8_t> frame)
{
    const auto marker = ProxyMarker(frame);
    // Tests that a marker is present, not that it is nonzero, so the end-of-burst marker 0 counts
    // too. The SNAP header is not looked at here; HasMacModeSnap does that.
    return marker && frame.size() >= kProxyAnswerMinSize &&
           frame[kProxyTypeOffset] == kProxyFrameType && *marker != kMarkerDiscovery;
}

MacAddress DestinationMac(std::span<const std::uint8_t> frame)
{
    return MacAt(frame, 0);
}

MacAddress SourceMac(std::span<const std::uint8_t> frame)
{
    return MacAt(frame, 6);
}

namespace {

std::optional<std::uint8_t> HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint8_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint8_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint8_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

} // namespace

std::string MacText(const MacAddress& mac)
{
    // Seventeen characters and the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

std::optional<MacAddress> ParseMacText(const std::string& text)
{
    // Six pairs and five colons. The exact length keeps each index below in range: the last pair
    // sits at 15 and 16, and no separator is looked for after it.
    if (text.size() != 17) {
        return std::nullopt;
    }
    MacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const std::size_t at = i * 3;
        const auto high = HexDigit(text[at]);
        const auto low = HexDigit(text[at + 1]);
        if (!high || !low || (i + 1 < mac.size() && text[at + 2] != ':')) {
            return std::nullopt;
        }
        mac[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return mac;
}
