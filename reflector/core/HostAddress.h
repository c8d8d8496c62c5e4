#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// An IPv4 address as its four bytes in network order.
using Ipv4Bytes = std::array<std::uint8_t, 4>;

bool IsLoopback(const Ipv4Bytes& address);

// Which address the reflector announces. Host names often resolve to a loopback address, which
// is useless to a peer on the LAN, so the first non-loopback address of the host-name lookup
// wins, then the first non-loopback address of an interface that is up, then whatever the
// lookup gave first, then whatever an interface has.
std::optional<Ipv4Bytes> ChooseHostAddress(std::span<const Ipv4Bytes> lookedUp,
                                           std::span<const Ipv4Bytes> upInterfaces);

// The address the Beacon names for a given target. A Beacon aimed at a loopback target can only
// be heard on this host, where the loopback address is the way back to us.
std::string AnnouncedAddress(const std::string& hostAddress, const std::string& beaconTarget);

// "%i.%i.%i.%i" with every byte read as unsigned.
std::string FormatAddress(const Ipv4Bytes& address);

// Where the Beacon goes for an address whose interface has `netmask`: the subnet's broadcast
// address, every host bit set. A /31 or /32 has no broadcast address of its own, so there it is
// the limited broadcast 255.255.255.255, which reaches every host on the link. Without a known
// netmask, a.b.c.255.
std::string SubnetBroadcastTarget(const Ipv4Bytes& address, std::optional<Ipv4Bytes> netmask);
