#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "reflector/core/EchoSession.h"
#include "reflector/core/MemoryBudget.h"

class CEchoConnection;

struct EchoServiceLimits final {
    CEchoSession::Limits session;
    std::size_t maxMemory = std::size_t{1} << 30;  // all block buffers together
};

// The echo service: the listening socket on ECHO_PORT and every accepted connection, driven by
// an epoll loop on a thread of its own, so that no peer and no window event can hold up
// another. Status lines go to the sink from that thread. The cost of an event does not depend on
// how many connections are open.
class CEchoService final {
public:
    CEchoService(const EchoServiceLimits& limits, IStatusSink& status);
    ~CEchoService();
    CEchoService(const CEchoService&) = delete;
    CEchoService& operator=(const CEchoService&) = delete;

    // Binds ECHO_PORT on all local addresses with the system's largest backlog and starts the
    // loop; false with the reason in `error` when the port cannot be had.
    bool Start(std::string& error);
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Timeout final {
        Clock::time_point at;
        int fd;
        std::uint32_t serial;
        bool operator>(const Timeout& other) const { return at > other.at; }
    };
    // A stretch of trouble that is logged once when it begins and once when it ends.
    struct Episode final {
        bool active = false;
        std::uint64_t count = 0;
    };

    void Run();
    void Dispatch(std::uint64_t key, std::uint32_t events, Tick tick);
    void AcceptPending(Tick tick);
    void Add(int fd, Tick tick);
    void PauseAccepting(const char* reason);
    void ResumeAccepting();
    void Serve(CEchoConnection& connection, bool readable, Tick tick);
    void Close(CEchoConnection& connection);
    void Watch(CEchoConnection& connection, Tick tick);
    void RunDueTimeouts(Tick tick);
    void DropStaleTimeouts();
    int WaitMs() const;
    CEchoConnection* Find(int fd, std::uint32_t serial);

    EchoServiceLimits m_limits;
    IStatusSink& m_status;
    CMemoryBudget m_budget;
    int m_listenFd = -1;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    std::vector<std::unique_ptr<CEchoConnection>> m_byFd;
    std::size_t m_nOpen = 0;
    std::size_t m_nMaxOpen = 0;
    std::uint32_t m_nNextSerial = 1;
    std::priority_queue<Timeout, std::vector<Timeout>, std::greater<>> m_timeouts;
    Clock::time_point m_now;
    bool m_bAccepting = false;
    std::optional<Clock::time_point> m_acceptResumeAt;
    Episode m_descriptors;
    Episode m_memory;
    std::thread m_thread;
};
