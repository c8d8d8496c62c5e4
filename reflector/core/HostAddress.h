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

// "%i.%i.%i.255": the network is taken to be a.b.c.0/24 whatever the real netmask.
std::string SubnetBroadcastTarget(const Ipv4Bytes& address);
