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

bool IsLoopbackTarget(const std::string& target)
{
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

std::string SubnetBroadcastTarget(const Ipv4Bytes& address)
{
    return FormatAddress({address[0], address[1], address[2], 255});
}

std::string AnnouncedAddress(const std::string& hostAddress, const std::string& beaconTarget)
{
    return IsLoopbackTarget(beaconTarget) ? std::string("127.0.0.1") : hostAddress;
}
