#include "reflector/net/EchoConnection.h"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Socket calls and bytes per wake-up: enough for a survey's largest block in and out, few enough
// that a peer flooding tiny blocks, or streaming a huge one, lets the others in between.
constexpr int kCallsPerWakeup = 64;
constexpr std::size_t kBytesPerWakeup = std::size_t{2} << 20;
// A peer that vanishes without a word is found within about two minutes.
constexpr int kKeepIdleSeconds = 60;
constexpr int kKeepIntervalSeconds = 10;
constexpr int kKeepProbes = 6;

void SetIntOption(int fd, int level, int name, int value)
{
    ::setsockopt(fd, level, name, &value, sizeof value);
}

bool WouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

} // namespace

void ConfigureEchoSocket(int fd)
{
    SetIntOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    SetIntOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetIntOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, kKeepIdleSeconds);
    SetIntOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, kKeepIntervalSeconds);
    SetIntOption(fd, IPPROTO_TCP, TCP_KEEPCNT, kKeepProbes);
}

CEchoConnection::CEchoConnection(int fd, std::uint32_t serial, IStatusSink* statusSink,
                                 CMemoryBudget& budget, const CEchoSession::Limits& limits,
                                 const EchoClock& clock)
    : m_fd(fd), m_nSerial(serial), m_clock(clock),
      m_session(statusSink, budget, limits, TickAt(clock()))
{
}

CEchoConnection::~CEchoConnection()
{
    ::close(m_fd);
}

std::uint32_t CEchoConnection::WantedEvents() const
{
    return m_session.Echoing() ? EPOLLOUT : EPOLLIN;
}

bool CEchoConnection::Pump(bool readable)
{
    m_nWakeupBytes = 0;
    for (int call = 0; call < kCallsPerWakeup && m_nWakeupBytes < kBytesPerWakeup; ++call) {
        Io io = Io::Wait;
        if (m_session.Echoing()) {
            io = WriteEcho();
            // Most peers wait for the echo before they send again; epoll says when more has come.
            if (!m_session.Echoing())
                readable = false;
        } else if (readable)
            io = ReadInput();
        else
            break;
        if (io == Io::Closed)
            return false;
        if (io == Io::Wait) {
            // Level-triggered epoll reports the socket again once it is ready.
            if (m_session.Echoing())
                break;
            readable = false;
        }
    }
    return !m_session.ShouldClose();
}

CEchoConnection::Io CEchoConnection::WriteEcho()
{
    const auto pending = m_session.PendingEcho();
    const auto echo = pending.first(std::min(pending.size(), kBytesPerWakeup - m_nWakeupBytes));
    const ssize_t sent = ::send(m_fd, echo.data(), echo.size(), MSG_NOSIGNAL);
    if (sent < 0)
        return WouldBlock() ? Io::Wait : errno == EINTR ? Io::Progress : Io::Closed;
    m_nWakeupBytes += static_cast<std::size_t>(sent);
    m_session.OnEchoWritten(static_cast<std::size_t>(sent), TickAt(m_clock()));
    return static_cast<std::size_t>(sent) < echo.size() ? Io::Wait : Io::Progress;
}

CEchoConnection::Io CEchoConnection::ReadInput()
{
    const auto whole = m_session.ReceiveSpace();
    const auto space = whole.first(std::min(whole.size(), kBytesPerWakeup - m_nWakeupBytes));
    if (space.empty())
        return m_session.ShouldClose() ? Io::Closed : Io::Wait;
    const ssize_t got = ::recv(m_fd, space.data(), space.size(), 0);
    if (got == 0)
        return Io::Closed;
    if (got < 0)
        return WouldBlock() ? Io::Wait : errno == EINTR ? Io::Progress : Io::Closed;
    m_nWakeupBytes += static_cast<std::size_t>(got);
    m_session.OnReceived(static_cast<std::size_t>(got), TickAt(m_clock()));
    if (m_session.ShouldClose())
        return Io::Closed;
    // A short read has emptied the socket; asking again would only return EAGAIN.
    return static_cast<std::size_t>(got) < space.size() && !m_session.Echoing() ? Io::Wait
                                                                                : Io::Progress;
}
