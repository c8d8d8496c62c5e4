#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The reflector's announcement: one datagram of the text "Reflector:%s %c".
struct Beacon final {
    std::string address; // dotted address or host name, as announced
    bool wireless = false;
};

// The address token is read into a field of 20 bytes on the receiving side.
inline constexpr std::size_t kMaxBeaconAddressLength = 19;
// Datagrams are received into a buffer of this size.
inline constexpr std::size_t kBeaconBufferSize = 2048;

std::string FormatBeacon(std::string_view address, bool wireless);

// Scans a datagram with "Reflector:%s %c" semantics. The text ends at the datagram's end or at
// its first NUL byte. Anything that does not match, or an address token longer than
// kMaxBeaconAddressLength, yields nothing.
std::optional<Beacon> ParseBeacon(std::string_view datagram);

// Why a datagram that starts with "Reflector:" is not taken as a Beacon, for the user to be told;
// empty for a Beacon, and for datagrams that do not start so.
std::string BeaconRefusal(std::string_view datagram);
