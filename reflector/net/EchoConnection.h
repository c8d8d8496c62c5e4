#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "reflector/core/EchoSession.h"

// What the echo service tells time by: the steady clock, or a test's that moves only when told.
using EchoClock = std::function<std::chrono::steady_clock::time_point()>;

// One accepted, non-blocking socket and its CEchoSession: received bytes land in the session's
// block buffer and the echo leaves straight from it.
class CEchoConnection final {
public:
    CEchoConnection(int fd, std::uint32_t serial, IStatusSink* statusSink, CMemoryBudget& budget,
                    const CEchoSession::Limits& limits, const EchoClock& clock);
    ~CEchoConnection();
    CEchoConnection(const CEchoConnection&) = delete;
    CEchoConnection& operator=(const CEchoConnection&) = delete;

    int Fd() const { return m_fd; }
    std::uint32_t Serial() const { return m_nSerial; }
    CEchoSession& Session() { return m_session; }

    // Moves bytes both ways as far as the socket allows without waiting, a bounded amount per
    // call so that one busy peer cannot starve the others; false once the connection must close.
    // Guards start at the moment of each transfer, not when the wake-up began.
    bool Pump(bool readable);
    // The epoll events this connection waits for now.
    std::uint32_t WantedEvents() const;

    // Bookkeeping of the service's event loop.
    std::uint32_t registeredEvents = 0;
    std::optional<std::chrono::steady_clock::time_point> queuedTimeout;

private:
    enum class Io { Progress, Wait, Closed };
    Io WriteEcho();
    Io ReadInput();

    int m_fd;
    std::uint32_t m_nSerial;
    const EchoClock& m_clock;
    CEchoSession m_session;
    std::size_t m_nWakeupBytes = 0;
};

// Sets the options every accepted echo socket gets: no Nagle delay and TCP keepalive.
void ConfigureEchoSocket(int fd);
