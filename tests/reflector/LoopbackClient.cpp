/*
 * Wraps one socket descriptor for tests that talk TCP to a service on this machine or receive UDP
 * datagrams from it. Connect and BindUdp first close what was open, so an object holds one socket
 * at a time. Receiving goes through WaitReadable first, so a silent peer ends in a timeout and not
 * in a hung test.
 */
#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

LoopbackClient::~LoopbackClient()
{
    Close();
}

bool LoopbackClient::Connect(std::uint16_t port)
{
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Turns off Nagle's algorithm, so a small piece of a block is not held back while earlier data
    // awaits its acknowledgement.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const sockaddr_in address = Loopback(port);
    // If socket() failed, m_fd is -1 and connect fails on it too, so this result covers both.
    return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool LoopbackClient::Send(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error; the SIGPIPE would
        // otherwise end the test process. send may take fewer bytes than offered, hence the loop.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> LoopbackClient::Read(std::size_t count, int timeoutMs)
{
    std::vector<std::uint8_t> bytes(count);
    std::size_t got = 0;
    while (got < count) {
        // TCP may deliver the bytes in several pieces, and each piece gets a wait of its own.
        if (!WaitReadable(timeoutMs))
            return std::nullopt;
        const ssize_t n = ::recv(m_fd, bytes.data() + got, count - got, 0);
        if (n <= 0)
            return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

bool LoopbackClient::Quiet(int ms)
{
    // A close by the peer also makes the socket readable, so it does not count as quiet.
    return !WaitReadable(ms);
}

bool LoopbackClient::ClosedByPeer(int timeoutMs)
{
    if (!WaitReadable(timeoutMs))
        return false;
    std::uint8_t byte = 0;
    // Unread data makes this false, and the check consumes one byte of it.
    return ::recv(m_fd, &byte, 1, 0) <= 0;
}

void LoopbackClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool LoopbackClient::BindUdp(std::uint16_t port)
{
    Close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::optional<std::string> LoopbackClient::ReceiveDatagram(int timeoutMs)
{
    if (!WaitReadable(timeoutMs))
        return std::nullopt;
    char buffer[2048];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    // Zero is a valid empty datagram, so a negative count alone means failure.
    if (n < 0)
        return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool LoopbackClient::WaitReadable(int timeoutMs)
{
    pollfd entry{m_fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1;
}
