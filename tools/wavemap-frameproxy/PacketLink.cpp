#include "PacketLink.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ErrorText.h"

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
    m_fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_802_2));
    if (m_fd < 0)
        return std::string("cannot open a packet socket: ") + ErrorText(errno);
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
    m_info.adapterCount = 1;
    m_info.adapterId = index;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(request.ifr_hwaddr.sa_data),
                m_info.mac.size(), m_info.mac.begin());
    m_info.interfaceName = interfaceName;
    return {};
}

bool PacketLink::Send(std::span<const std::uint8_t> frame) const
{
    return send(m_fd, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
}

long PacketLink::Receive(std::span<std::uint8_t> buffer) const
{
    sockaddr_ll from{};
    socklen_t fromLength = sizeof from;
    const ssize_t length = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0)
        return errno == EINTR || errno == EAGAIN ? 0 : -1;
    // Frames longer than the buffer are no Mac-mode frames; our own sends are no answers.
    if (static_cast<std::size_t>(length) > buffer.size() || from.sll_pkttype == PACKET_OUTGOING)
        return 0;
    return static_cast<long>(length);
}
