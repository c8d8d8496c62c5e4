/*
 * Serves echo connections from one thread around an epoll set; loops share the listening socket,
 * limits and counters through EchoShared. An accepting loop gives each new descriptor to the loop
 * with the least load, adding it directly or queuing it under a mutex and waking the other thread
 * through its eventfd. Readable and writable sockets and due guards lead to Serve, which pumps the
 * connection, adjusts its epoll events and queues its next guard. The connection table and timeout
 * queue have no lock: they belong to the loop's thread until Stop has joined it.
 */
#include "reflector/net/EchoLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ErrorText.h"
#include "reflector/net/EchoConnection.h"
#include "reflector/net/NetLog.h"

namespace {

// Neither special key can equal a connection's key: a valid descriptor is not negative, so its low
// half stays below 0x80000000, while these end in 0xFFFFFFFF and 0xFFFFFFFE.
constexpr std::uint64_t kListenKey = ~std::uint64_t{0};
constexpr std::uint64_t kWakeKey = kListenKey - 1;
constexpr int kEventsPerWait = 256;
constexpr int kAcceptsPerWakeup = 64;
constexpr auto kAcceptPause = std::chrono::milliseconds(200);

// The serial tells apart two connections that got the same descriptor number one after the other;
// serial 3 on descriptor 7 gives 0x0000000300000007.
std::uint64_t KeyOf(int fd, std::uint32_t serial)
{
    return std::uint64_t{serial} << 32 | static_cast<std::uint32_t>(fd);
}

} // namespace

// Returns the errno value itself, 0 for success, so callers can test and report it directly.
int SystemEpollControl(int epollFd, int op, int fd, epoll_event* event)
{
    return ::epoll_ctl(epollFd, op, fd, event) == 0 ? 0 : errno;
}

CEchoLoop::CEchoLoop(EchoShared& shared, bool accepts) : m_shared(shared), m_bAccepts(accepts) {}

CEchoLoop::~CEchoLoop()
{
    Stop();
}

bool CEchoLoop::Start(std::string& error)
{
    m_epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int failure = m_epollFd < 0 || m_wakeFd < 0 ? errno : 0;
    if (failure == 0)
        failure = Control(EPOLL_CTL_ADD, m_wakeFd, EPOLLIN, kWakeKey);
    if (failure == 0 && m_bAccepts)
        failure = ResumeAccepting();
    if (failure != 0) {
        error = ErrorText(failure);
        // The thread has not started yet, so Stop skips the join and just closes whatever was
        // opened.
        Stop();
        return false;
    }
    m_thread = std::thread(&CEchoLoop::Run, this);
    return true;
}

void CEchoLoop::Stop()
{
    if (m_thread.joinable()) {
        // The flag is set before the wake-up because Run looks at it only when the wake event
        // arrives.
        m_bStopping = true;
        Wake();
        m_thread.join();
    }
    // Clearing the table destroys connections without going through Close, so their share of the
    // common count is given back here. Descriptors still waiting for adoption were counted too,
    // but have no connection object to close them.
    m_shared.open -= m_nOpen;
    m_byFd.clear();
    for (const int fd : m_adopted)
        ::close(fd);
    m_shared.open -= m_adopted.size();
    m_adopted.clear();
    m_nOpen = 0;
    // Resetting to -1 lets the destructor call Stop again without closing a descriptor number that
    // may since belong to something else.
    for (int* fd : {&m_epollFd, &m_wakeFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void CEchoLoop::Run()
{
    std::vector<epoll_event> events(kEventsPerWait);
    for (;;) {
        // An interrupted wait returns -1, so the event loop below runs zero times but due timeouts
        // are still handled.
        const int count = ::epoll_wait(m_epollFd, events.data(), kEventsPerWait, WaitMs());
        if (count < 0 && errno != EINTR) {
            qCCritical(lcEchomatNet, "the echo service stopped: epoll_wait failed: %s",
                       ErrorText(errno).c_str());
            return;
        }
        m_now = m_shared.clock();
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 != kWakeKey) {
                Dispatch(events[i].data.u64, events[i].events);
                continue;
            }
            if (m_bStopping)
                return;
            TakeAdopted();
        }
        // Serving the batch may have taken a while, so the time is read again before deciding what
        // is due.
        m_now = m_shared.clock();
        RunDueTimeouts();
        if (m_acceptResumeAt && m_now >= *m_acceptResumeAt)
            RetryAccepting();
    }
}

int CEchoLoop::WaitMs() const
{
    std::optional<Clock::time_point> next = m_acceptResumeAt;
    if (!m_timeouts.empty())
        next = std::min(next.value_or(m_timeouts.top().at), m_timeouts.top().at);
    if (!next)
        return -1;
    // Rounded up, since 0.4 ms cut down to 0 would make the loop spin until the deadline. An
    // overdue deadline gives 0, and a distant one is capped at a minute, after which the wait is
    // simply worked out anew.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*next - m_shared.clock()).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
}

void CEchoLoop::Dispatch(std::uint64_t key, std::uint32_t events)
{
    if (key == kListenKey) {
        AcceptPending();
        return;
    }
    // Undoes KeyOf: descriptor from the low half, serial from the high half.
    CEchoConnection* connection =
        Find(static_cast<int>(key & 0xFFFFFFFF), static_cast<std::uint32_t>(key >> 32));
    if (!connection)
        return; // closed earlier in this batch
    if (events & EPOLLERR) {
        Close(*connection);
        return;
    }
    // A hang-up counts as readable so that a read can find the end of the stream.
    Serve(*connection, (events & (EPOLLIN | EPOLLHUP)) != 0);
}

void CEchoLoop::AcceptPending()
{
    // Connections beyond this bound stay in the kernel's queue; level-triggered epoll reports the
    // listener again on the next wait, after others have been served.
    for (int i = 0; i < kAcceptsPerWakeup; ++i) {
        if (m_shared.open >= m_shared.maxOpen) {
            PauseAccepting("the descriptor reserve is reached");
            return;
        }
        const int fd = ::accept4(m_shared.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
                PauseAccepting(ErrorText(error).c_str());
                return;
            }
            continue; // that one connection failed on its way in
        }
        // The exchange makes this appear once per spell of trouble, matching the single warning in
        // PauseAccepting.
        if (m_shared.descriptorTrouble.exchange(false))
            qCInfo(lcEchomatNet, "accepting connections again (%zu open)", m_shared.open.load());
        ConfigureEchoSocket(fd);
        m_shared.status.SetStatus(kStatusConnected);
        // Counted before the hand-over, so that the limit also covers descriptors another loop has
        // yet to adopt.
        ++m_shared.open;
        CEchoLoop* target = *std::min_element(
            m_shared.loops.begin(), m_shared.loops.end(),
            [](const CEchoLoop* a, const CEchoLoop* b) { return a->Load() < b->Load(); });
        // Raised here and not in Add: otherwise a burst would see unchanged loads and all go to
        // the same loop. With loads 2, 1, 1 the second loop is chosen, and the next connection
        // goes to the third.
        ++target->m_nLoad;
        if (target == this)
            Add(fd);
        else
            target->Adopt(fd);
    }
}

void CEchoLoop::Adopt(int fd)
{
    {
        const std::lock_guard lock(m_adoptedMutex);
        m_adopted.push_back(fd);
    }
    // The wake-up follows the push, so the woken loop finds the descriptor in the list.
    Wake();
}

void CEchoLoop::Wake()
{
    const std::uint64_t one = 1;
    const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    static_cast<void>(written); // a full counter already holds a wake-up
}

void CEchoLoop::TakeAdopted()
{
    std::uint64_t count = 0;
    // The counter is emptied before the list is taken. In the opposite order, a descriptor pushed
    // in between would lose its wake-up and wait unserved; this way its wake-up stays pending.
    const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
    static_cast<void>(got); // nothing to read: another wake-up took it
    std::vector<int> adopted;
    {
        const std::lock_guard lock(m_adoptedMutex);
        // Swapping keeps the lock short, and connections are set up after it is released.
        adopted.swap(m_adopted);
    }
    for (const int fd : adopted)
        Add(fd);
}

void CEchoLoop::Add(int fd)
{
    // Indexed by descriptor and at least doubled, so growth is rare: descriptor 100 in a table of
    // 80 makes it 160. Growing moves only the owning pointers, so references to connections stay
    // valid.
    if (static_cast<std::size_t>(fd) >= m_byFd.size())
        m_byFd.resize(std::max(static_cast<std::size_t>(fd) + 1, m_byFd.size() * 2));
    auto& slot = m_byFd[static_cast<std::size_t>(fd)];
    slot = std::make_unique<CEchoConnection>(fd, m_nNextSerial++, &m_shared.status, m_shared.budget,
                                             m_shared.limits.session, m_shared.clock);
    // Must come before the registration, because a failure there goes through Close, which lowers
    // the count again.
    ++m_nOpen;
    slot->registeredEvents = slot->WantedEvents();
    if (const int error =
            Control(EPOLL_CTL_ADD, fd, slot->registeredEvents, KeyOf(fd, slot->Serial()))) {
        ReportEpollFailure("a new connection was closed unserved", error);
        Close(*slot);
        return;
    }
    // Queues the session's first guard now, so that it runs even if the peer never sends anything.
    Watch(*slot);
}

void CEchoLoop::PauseAccepting(const char* reason)
{
    // The listening socket stays readable while connections wait; without this the loop would
    // spin on it at full speed.
    if (m_bAccepting) {
        if (const int error = Control(EPOLL_CTL_DEL, m_shared.listenFd, 0, 0))
            ReportEpollFailure("the listening socket stays watched while accepting pauses", error);
    }
    m_bAccepting = false;
    // Retrying is driven by time: WaitMs includes this moment, and Run calls RetryAccepting once
    // it has passed.
    m_acceptResumeAt = m_now + kAcceptPause;
    if (!m_shared.descriptorTrouble.exchange(true))
        qCWarning(lcEchomatNet,
                  "not accepting connections: %s (%zu open, room for %zu); retrying every %lld ms "
                  "until one closes",
                  reason, m_shared.open.load(), m_shared.maxOpen,
                  static_cast<long long>(kAcceptPause.count()));
}

int CEchoLoop::ResumeAccepting()
{
    if (!m_bAccepting) {
        if (const int error = Control(EPOLL_CTL_ADD, m_shared.listenFd, EPOLLIN, kListenKey))
            return error;
    }
    m_acceptResumeAt.reset();
    m_bAccepting = true;
    return 0;
}

void CEchoLoop::RetryAccepting()
{
    if (const int error = ResumeAccepting()) {
        ReportEpollFailure("accepting could not resume", error);
        // Moved forward because the old moment has passed; left as it was, WaitMs would return 0
        // and the loop would spin.
        m_acceptResumeAt = m_now + kAcceptPause;
    }
}

void CEchoLoop::Serve(CEchoConnection& connection, bool readable)
{
    if (!connection.Pump(readable)) {
        // Close destroys the connection, so the reference must not be used afterwards.
        Close(connection);
        return;
    }
    const std::uint32_t wanted = connection.WantedEvents();
    // A connection waits either for input or for room to write, so the set changes as an echo
    // starts or ends; epoll is called only when it does.
    if (wanted != connection.registeredEvents) {
        if (const int error = Control(EPOLL_CTL_MOD, connection.Fd(), wanted,
                                      KeyOf(connection.Fd(), connection.Serial()))) {
            ReportEpollFailure("a connection was closed mid-block", error);
            Close(connection);
            return;
        }
        connection.registeredEvents = wanted;
    }
    Watch(connection);
}

void CEchoLoop::Close(CEchoConnection& connection)
{
    CEchoSession& session = connection.Session();
    CMemoryBudget& budget = m_shared.budget;
    if (session.WhyClose() == CEchoSession::CloseReason::OutOfMemory) {
        ++m_shared.memoryRefusals;
        if (!m_shared.memoryTrouble.exchange(true))
            qCWarning(lcEchomatNet,
                      "block buffers reached the memory budget of %zu bytes; closing connections "
                      "that need more until usage falls below half",
                      budget.Limit());
    }
    // The session lives inside the connection, so its close reason and OnClose come before the
    // reset; from there on both references dangle.
    session.OnClose();
    m_byFd[static_cast<std::size_t>(connection.Fd())].reset();
    --m_nOpen;
    --m_nLoad;
    --m_shared.open;
    // The budget is read after the session is gone. Waiting for half keeps the log from flipping
    // at the limit: with a budget of 1000 bytes the trouble ends at 499 or less.
    if (budget.InUse() < budget.Limit() / 2 && m_shared.memoryTrouble.exchange(false))
        qCInfo(lcEchomatNet,
               "block buffers back below half the memory budget; %llu connections were closed",
               static_cast<unsigned long long>(m_shared.memoryRefusals.exchange(0)));
}

void CEchoLoop::Watch(CEchoConnection& connection)
{
    const Clock::time_point now = m_shared.clock();
    const auto remaining = connection.Session().NextTimeout(TickAt(now));
    if (!remaining)
        return;
    const auto at = now + std::chrono::milliseconds(*remaining);
    // A guard queued earlier still wakes the connection first; it is renewed then.
    if (connection.queuedTimeout && *connection.queuedTimeout <= at)
        return;
    // With a guard queued for 500 ms, a new deadline of 800 adds nothing and is queued when 500
    // fires. A new deadline of 300 is pushed at once, and the entry for 500 becomes stale because
    // it no longer matches queuedTimeout.
    connection.queuedTimeout = at;
    m_timeouts.push({at, connection.Fd(), connection.Serial()});
    DropStaleTimeouts();
}

void CEchoLoop::RunDueTimeouts()
{
    const Tick tick = TickAt(m_now);
    while (!m_timeouts.empty() && m_timeouts.top().at <= m_now) {
        const Timeout due = m_timeouts.top();
        m_timeouts.pop();
        CEchoConnection* connection = Find(due.fd, due.serial);
        // Skips entries whose connection has closed, whose descriptor has been reused, or which an
        // earlier deadline has replaced.
        if (!connection || connection->queuedTimeout != due.at)
            continue;
        // Cleared before Serve, or Watch would take the popped entry for one still queued and add
        // no new guard.
        connection->queuedTimeout.reset();
        connection->Session().OnTimer(tick);
        Serve(*connection, false);
    }
}

void CEchoLoop::DropStaleTimeouts()
{
    // Entries of closed connections and superseded guards wait in the queue until they are due;
    // rebuilding now and then keeps the queue in proportion to the open connections.
    if (m_timeouts.size() < 4 * m_nOpen + 1024)
        return;
    std::vector<Timeout> live;
    for (const auto& connection : m_byFd) {
        if (connection && connection->queuedTimeout)
            live.push_back({*connection->queuedTimeout, connection->Fd(), connection->Serial()});
    }
    m_timeouts = decltype(m_timeouts)(std::greater<>(), std::move(live));
}

int CEchoLoop::Control(int op, int fd, std::uint32_t events, std::uint64_t key)
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    return m_shared.epollControl(m_epollFd, op, fd, &event);
}

void CEchoLoop::ReportEpollFailure(const char* consequence, int error)
{
    // Once per cause: a flood repeats the same few, and each would otherwise be a line per
    // connection.
    const std::uint64_t cause = std::uint64_t{1} << std::min(error, 63);
    if ((m_shared.epollFailures.fetch_or(cause) & cause) == 0)
        qCWarning(lcEchomatNet,
                  "%s: epoll_ctl failed: %s (further failures with this cause are not logged)",
                  consequence, ErrorText(error).c_str());
}

CEchoConnection* CEchoLoop::Find(int fd, std::uint32_t serial)
{
    if (fd < 0 || static_cast<std::size_t>(fd) >= m_byFd.size())
        return nullptr;
    CEchoConnection* connection = m_byFd[static_cast<std::size_t>(fd)].get();
    // A differing serial means the descriptor now belongs to a newer connection, so the old event
    // or timeout must not reach it.
    return connection && connection->Serial() == serial ? connection : nullptr;
}
