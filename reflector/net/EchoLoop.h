#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include <sys/epoll.h>

#include "reflector/core/EchoSession.h"
#include "reflector/core/MemoryBudget.h"
#include "reflector/net/EchoConnection.h"
class CEchoLoop;

struct EchoServiceLimits final {
    CEchoSession::Limits session;
    std::size_t maxMemory = std::size_t{1} << 30; // all block buffers together
    unsigned loops = 0;                           // event loops; 0: one per core, up to four
};

// Changes an epoll set as epoll_ctl does, but returns 0 or the errno of the failure. Tests put a
// stand-in here that fails on cue.
using EpollControl = std::function<int(int epollFd, int op, int fd, epoll_event* event)>;
int SystemEpollControl(int epollFd, int op, int fd, epoll_event* event);

// What the loops take from the system, replaceable in tests.
struct EchoSystem final {
    EpollControl epollControl = SystemEpollControl;
    EchoClock clock = std::chrono::steady_clock::now;
};

// What the loops of one echo service share: the listening socket, the loops themselves, the
// memory budget and the descriptor ceiling, and whether trouble with either has been logged.
struct EchoShared final {
    EchoShared(const EchoServiceLimits& serviceLimits, IStatusSink& statusSink, EchoSystem system)
        : limits(serviceLimits), status(statusSink), epollControl(std::move(system.epollControl)),
          clock(std::move(system.clock)),
          budget(serviceLimits.maxMemory,
                 ProbeBlockReserve(serviceLimits.maxMemory, serviceLimits.session.maxBlockSize))
    {
    }

    const EchoServiceLimits limits;
    IStatusSink& status;
    const EpollControl epollControl;
    const EchoClock clock;
    CMemoryBudget budget;
    int listenFd = -1;
    std::vector<CEchoLoop*> loops;
    std::size_t maxOpen = 0;
    std::atomic<std::size_t> open = 0;
    std::atomic<bool> descriptorTrouble = false;
    std::atomic<bool> memoryTrouble = false;
    std::atomic<std::uint64_t> memoryRefusals = 0;
    std::atomic<std::uint64_t> epollFailures = 0; // one bit per errno already logged
};

// One thread of the echo service: an epoll loop over its share of the connections. The first loop
// also accepts, and hands each new connection to the loop that has the fewest. The cost of an
// event does not depend on how many connections are open.
class CEchoLoop final {
public:
    CEchoLoop(EchoShared& shared, bool accepts);
    ~CEchoLoop();
    CEchoLoop(const CEchoLoop&) = delete;
    CEchoLoop& operator=(const CEchoLoop&) = delete;

    bool Start(std::string& error);
    void Stop();
    // Takes over an accepted connection; callable from any thread.
    void Adopt(int fd);
    std::size_t Load() const { return m_nLoad; }

private:
    using Clock = std::chrono::steady_clock;
    struct Timeout final {
        Clock::time_point at;
        int fd;
        std::uint32_t serial;
        bool operator>(const Timeout& other) const { return at > other.at; }
    };
    void Run();
    void Dispatch(std::uint64_t key, std::uint32_t events);
    void AcceptPending();
    void TakeAdopted();
    void Wake();
    void Add(int fd);
    void PauseAccepting(const char* reason);
    int ResumeAccepting();
    void RetryAccepting();
    void Serve(CEchoConnection& connection, bool readable);
    void Close(CEchoConnection& connection);
    void Watch(CEchoConnection& connection);
    void RunDueTimeouts();
    void DropStaleTimeouts();
    int WaitMs() const;
    CEchoConnection* Find(int fd, std::uint32_t serial);
    int Control(int op, int fd, std::uint32_t events, std::uint64_t key);
    void ReportEpollFailure(const char* consequence, int error);

    EchoShared& m_shared;
    const bool m_bAccepts;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    std::vector<std::unique_ptr<CEchoConnection>> m_byFd;
    std::size_t m_nOpen = 0;
    std::atomic<std::size_t> m_nLoad = 0; // open and handed over, for the acceptor's choice
    std::atomic<bool> m_bStopping = false;
    std::mutex m_adoptedMutex;
    std::vector<int> m_adopted;
    std::uint32_t m_nNextSerial = 1;
    std::priority_queue<Timeout, std::vector<Timeout>, std::greater<>> m_timeouts;
    Clock::time_point m_now;
    bool m_bAccepting = false;
    std::optional<Clock::time_point> m_acceptResumeAt;
    std::thread m_thread;
};
