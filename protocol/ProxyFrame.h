#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Mac-mode frames: full 802.3 frames (no checksum) with an LLC/SNAP header that carries the
// suite's own organisation identifier, exchanged between the survey program and an answering peer.
inline constexpr std::size_t kProxyFrameSize = 1514;
// Received frames are taken into a buffer this large; longer ones are not Mac-mode frames.
inline constexpr std::size_t kProxyReceiveBufferSize = 1524;
// The shortest frame that carries the type, the marker and the link flag.
inline constexpr std::size_t kProxyAnswerMinSize = 33;

inline constexpr std::array<std::uint8_t, 3> MAC_MODE_OUI{0x0A, 0x3C, 0x71};
inline constexpr std::uint8_t kProxyFrameType = 12;
inline constexpr std::size_t kProxyTypeOffset = 24;
inline constexpr std::size_t kProxyMarkerOffset = 30;
inline constexpr std::size_t kProxyLinkFlagOffset = 32;
// Four bytes the layout leaves zero: the survey program numbers its burst frames there, never
// with 0, and a current peer copies the number into its answer; an older peer leaves it 0.
inline constexpr std::size_t kProxySequenceOffset = 25;

inline constexpr std::uint16_t kMarkerDiscovery = 0xFFFF; // discovery or restart
inline constexpr std::uint16_t kMarkerBurstData = 1482;
inline constexpr std::uint16_t kMarkerEndOfBurst = 0;

// The most burst frames a survey program keeps unanswered, and so the most answers a peer must
// be able to queue for its helper without dropping one.
inline constexpr std::uint32_t kMaxProxyFramesInFlight = 512;
// Full frames a second that one sender may send, and a peer answer to one sender: a fast burst
// at 128 MB/s takes about 85,000.
inline constexpr std::uint64_t kMaxProxyFramesPerSecond = 100'000;

using MacAddress = std::array<std::uint8_t, 6>;
inline constexpr MacAddress kBroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// "aa:bb:cc:dd:ee:ff".
std::string MacText(const MacAddress& mac);
// Reads "aa:bb:cc:dd:ee:ff" in either case; nothing for anything else.
std::optional<MacAddress> ParseMacText(const std::string& text);

using ProxyFrame = std::array<std::uint8_t, kProxyFrameSize>;

// Rewrites the header of a zero-filled frame in place; the payload stays as it is.
void WriteProxyHeader(ProxyFrame& frame, const MacAddress& destination, const MacAddress& source,
                      std::uint16_t marker);
// The Mac-mode answer: 1514 bytes, type 12, the given marker, link flag and sequence number.
void WriteProxyAnswer(ProxyFrame& frame, const MacAddress& destination, const MacAddress& source,
                      std::uint16_t marker, bool wireless, std::uint32_t sequence = 0);
void WriteProxySequence(ProxyFrame& frame, std::uint32_t sequence);
// The sequence number, little-endian; 0 when the frame is too short to hold one.
std::uint32_t ProxySequence(std::span<const std::uint8_t> frame);

// An 802.3 frame (length field, not an EtherType) with LLC AA AA 03 and the Mac-mode identifier.
bool HasMacModeSnap(std::span<const std::uint8_t> frame);
// The marker at offset 30, when the frame is long enough to hold it.
std::optional<std::uint16_t> ProxyMarker(std::span<const std::uint8_t> frame);
// A frame of type 12 whose marker is not that of discovery: part of a burst.
bool IsBurstAnswer(std::span<const std::uint8_t> frame);

MacAddress DestinationMac(std::span<const std::uint8_t> frame);
// A broadcast or multicast address: no single station.
inline bool IsGroupAddress(const MacAddress& mac)
{
    return (mac[0] & 0x01) != 0;
}
MacAddress SourceMac(std::span<const std::uint8_t> frame);
