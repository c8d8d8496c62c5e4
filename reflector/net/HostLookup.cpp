/*
 * Finds the IPv4 address this host goes by and the broadcast target that goes with it. The
 * addresses its own name resolves to and those of the interfaces that are up are gathered as four
 * bytes each, and ChooseHostAddress picks one from the two lists. The netmask of the interface
 * that holds the pick then shapes the beacon target. The name lookup blocks the calling thread
 * until it is answered or fails.
 */
#include "reflector/net/HostLookup.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QHostInfo>
#include <QNetworkInterface>

#include "reflector/core/HostAddress.h"

namespace {

std::optional<Ipv4Bytes> ToIpv4(const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 value = address.toIPv4Address(&isIpv4);
    if (!isIpv4)
        return std::nullopt;
    // Most significant byte first: 0xC0A80105 becomes 192, 168, 1, 5.
    return Ipv4Bytes{std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                     std::uint8_t(value)};
}

std::vector<Ipv4Bytes> LookedUpAddresses()
{
    std::vector<Ipv4Bytes> addresses;
    // A failed lookup gives an empty address list, so the result is then empty too and the
    // interfaces alone supply candidates.
    for (const QHostAddress& address : QHostInfo::fromName(QHostInfo::localHostName()).addresses())
        if (const auto ipv4 = ToIpv4(address))
            addresses.push_back(*ipv4);
    return addresses;
}

struct InterfaceAddress {
    Ipv4Bytes address;
    // None when the entry has no IPv4 netmask.
    std::optional<Ipv4Bytes> netmask;
};

// The kernel's own table of addresses with their real netmasks.
std::vector<InterfaceAddress> UpInterfaceAddresses()
{
    std::vector<InterfaceAddress> addresses;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (const auto ipv4 = ToIpv4(entry.ip()))
                addresses.push_back({*ipv4, ToIpv4(entry.netmask())});
    }
    return addresses;
}

// The netmask of the interface that holds `address`; none when no interface holds it, as with a
// host name that resolves to an address of another host.
std::optional<Ipv4Bytes> NetmaskOf(const Ipv4Bytes& address,
                                   const std::vector<InterfaceAddress>& interfaces)
{
    const auto found =
        std::find_if(interfaces.begin(), interfaces.end(),
                     [&](const InterfaceAddress& i) { return i.address == address; });
    return found == interfaces.end() ? std::nullopt : found->netmask;
}

} // namespace

HostAddressing ResolveHostAddress()
{
    const std::vector<InterfaceAddress> interfaces = UpInterfaceAddresses();
    std::vector<Ipv4Bytes> interfaceAddresses;
    interfaceAddresses.reserve(interfaces.size());
    for (const InterfaceAddress& entry : interfaces)
        interfaceAddresses.push_back(entry.address);
    const auto chosen = ChooseHostAddress(LookedUpAddresses(), interfaceAddresses);
    // Both strings stay empty; an empty address is what makes CReflector::StartBeacon do nothing.
    if (!chosen)
        return {};
    return {FormatAddress(*chosen), SubnetBroadcastTarget(*chosen, NetmaskOf(*chosen, interfaces))};
}
