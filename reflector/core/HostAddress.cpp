/*
 * Picks, classifies and formats IPv4 addresses for the announcement without touching the network:
 * the candidates and the netmask come from the caller, and the results are the address to announce
 * and the text of the Beacon's target.
 */
#include "reflector/core/HostAddress.h"

#include <algorithm>

namespace {

std::optional<Ipv4Bytes> FirstNonLoopback(std::span<const Ipv4Bytes> addresses)
{
    const auto found = std::find_if(addresses.begin(), addresses.end(),
                                    [](const Ipv4Bytes& a) { return !IsLoopback(a); });
    if (found == addresses.end())
        return std::nullopt;
    return *found;
}

std::uint32_t ToUint32(const Ipv4Bytes& bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

Ipv4Bytes FromUint32(std::uint32_t value)
{
    return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
            std::uint8_t(value)};
}

bool IsLoopbackTarget(const std::string& target)
{
    // The target is matched as text, so another name does not count here even if it resolves to
    // 127.x.x.x.
    return target == "localhost" || target.starts_with("127.");
}

} // namespace

bool IsLoopback(const Ipv4Bytes& address)
{
    return address[0] == 127;
}

std::optional<Ipv4Bytes> ChooseHostAddress(std::span<const Ipv4Bytes> lookedUp,
                                           std::span<const Ipv4Bytes> upInterfaces)
{
    if (auto address = FirstNonLoopback(lookedUp))
        return address;
    if (auto address = FirstNonLoopback(upInterfaces))
        return address;
    // Any candidate left here is a loopback address, which still gives a host without a network an
    // answer; nullopt means both lists were empty.
    if (!lookedUp.empty())
        return lookedUp.front();
    if (!upInterfaces.empty())
        return upInterfaces.front();
    return std::nullopt;
}

std::string FormatAddress(const Ipv4Bytes& address)
{
    return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
           std::to_string(address[2]) + '.' + std::to_string(address[3]);
}

std::string SubnetBroadcastTarget(const Ipv4Bytes& address, std::optional<Ipv4Bytes> netmask)
{
    if (!netmask)
        return FormatAddress({address[0], address[1], address[2], 255});
    const std::uint32_t mask = ToUint32(*netmask);
    constexpr std::uint32_t kPointToPoint = 0xFFFFFFFEu;
    // As numbers, /31 and /32 are the two highest masks, so one comparison finds both.
    if (mask >= kPointToPoint)
        return FormatAddress({255, 255, 255, 255});
    return FormatAddress(FromUint32(ToUint32(address) | ~mask));
}

std::string AnnouncedAddress(const std::string& hostAddress, const std::string& beaconTarget)
{
    return IsLoopbackTarget(beaconTarget) ? std::string("127.0.0.1") : hostAddress;
}
