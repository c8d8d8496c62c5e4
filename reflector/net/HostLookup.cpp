#include "reflector/net/HostLookup.h"

#include <vector>

#include <QHostInfo>
#include <QNetworkInterface>

#include "reflector/core/HostAddress.h"

namespace {

void AppendIpv4(const QHostAddress& address, std::vector<Ipv4Bytes>& out)
{
    bool isIpv4 = false;
    const quint32 value = address.toIPv4Address(&isIpv4);
    if (isIpv4)
        out.push_back({std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                       std::uint8_t(value >> 8), std::uint8_t(value)});
}

std::vector<Ipv4Bytes> LookedUpAddresses()
{
    std::vector<Ipv4Bytes> addresses;
    for (const QHostAddress& address : QHostInfo::fromName(QHostInfo::localHostName()).addresses())
        AppendIpv4(address, addresses);
    return addresses;
}

std::vector<Ipv4Bytes> UpInterfaceAddresses()
{
    std::vector<Ipv4Bytes> addresses;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            AppendIpv4(entry.ip(), addresses);
    }
    return addresses;
}

} // namespace

HostAddressing ResolveHostAddress()
{
    const auto chosen = ChooseHostAddress(LookedUpAddresses(), UpInterfaceAddresses());
    if (!chosen)
        return {};
    return {FormatAddress(*chosen), SubnetBroadcastTarget(*chosen)};
}
