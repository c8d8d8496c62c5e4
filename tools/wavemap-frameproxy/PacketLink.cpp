#include "PacketLink.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SnapFilter.h"
#include "platform/ErrorText.h"

namespace {

// Room for every frame a survey program keeps in flight, at the kernel's cost per frame.
constexpr int kReceiveBufferBytes = 4 << 20;

} // namespace

bool IsValidInterfaceName(std::string_view name)
{
    return !name.empty() && name.size() < IFNAMSIZ && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_' || c == '@';
           });
}

PacketLink::~PacketLink()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::string PacketLink::OpenSocket()
{
    // Protocol 0 receives nothing until bind names the protocol and the interface together, so
    // no frame of another interface gets in meanwhile.
    m_fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return std::string("cannot open a packet socket: ") + ErrorText(errno);
    if (std::string error = AttachSnapFilter(m_fd); !error.empty())
        return error;
    // Frames in flight wait here while the helper is not scheduled; the kernel caps the size at
    // net.core.rmem_max, which is enough where it is left at its default.
    const int bytes = kReceiveBufferBytes;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return {};
}

std::string PacketLink::Bind(const std::string& interfaceName)
{
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0)
        return "no network interface \"" + interfaceName + "\"";
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_802_2);
    address.sll_ifindex = static_cast<int>(index);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return "cannot bind the packet socket to " + interfaceName + ": " + ErrorText(errno);
    ifreq request{};
    std::copy(interfaceName.begin(), interfaceName.end(), request.ifr_name);
    // A packet socket binds to an interface that is down, but no frame would pass.
    if (ioctl(m_fd, SIOCGIFFLAGS, &request) != 0)
        return "cannot read the state of " + interfaceName + ": " + ErrorText(errno);
    if ((request.ifr_flags & IFF_UP) == 0)
        return "the network interface " + interfaceName + " is down";
    if (ioctl(m_fd, SIOCGIFHWADDR, &request) != 0)
        return "cannot read the MAC address of " + interfaceName + ": " + ErrorText(errno);
    // Loopback, tunnels and the like carry no 802.3 frames to another station.
    if (request.ifr_hwaddr.sa_family != ARPHRD_ETHER)
        return "the network interface " + interfaceName + " is not an Ethernet or Wi-Fi interface";
    m_info.adapterCount = 1;
    m_info.adapterId = index;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(request.ifr_hwaddr.sa_data),
                m_info.mac.size(), m_info.mac.begin());
    m_info.interfaceName = interfaceName;
    Drain();
    return {};
}

void PacketLink::Drain() const
{
    std::array<std::uint8_t, kProxyReceiveBufferSize> frame{};
    while (recv(m_fd, frame.data(), frame.size(), MSG_DONTWAIT) >= 0) {
    }
}

bool PacketLink::Send(std::span<const std::uint8_t> frame) const
{
    return send(m_fd, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
}

ReceiveResult PacketLink::Receive(std::span<std::uint8_t> buffer) const
{
    using Status = ReceiveResult::Status;
    sockaddr_ll from{};
    socklen_t fromLength = sizeof from;
    const ssize_t length = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0)
        return {errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? Status::NoneWaiting
                                                                          : Status::Failed};
    // Only what came in on this interface for this host, or for all: not our own sends, not
    // frames for other stations that a promiscuous interface shows.
    const bool forUs = from.sll_pkttype == PACKET_HOST || from.sll_pkttype == PACKET_BROADCAST ||
                       from.sll_pkttype == PACKET_MULTICAST;
    if (static_cast<std::size_t>(length) > buffer.size() || !forUs ||
        from.sll_ifindex != static_cast<int>(m_info.adapterId))
        return {Status::Skipped};
    return {Status::Frame, static_cast<std::size_t>(length)};
}
