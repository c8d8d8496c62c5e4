#include "reflector/net/EchoService.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/ErrorText.h"
#include "protocol/Ports.h"

namespace {

constexpr unsigned kMaxLoops = 4;
// Descriptors left free for the Beacon's sockets, its name lookups and the rest of the program.
constexpr std::size_t kReservedDescriptors = 64;

std::size_t OpenDescriptors()
{
    std::error_code error;
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd", error);
    return error ? 0 : static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// How many connections fit below the descriptor limit with the reserve kept free.
std::size_t ConnectionCeiling()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::size_t{1} << 20;
    const std::size_t taken = OpenDescriptors() + kReservedDescriptors;
    return limit.rlim_cur > taken ? static_cast<std::size_t>(limit.rlim_cur) - taken : 1;
}

int ListeningSocket(std::string& error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ErrorText(errno);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ECHO_PORT);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // The largest backlog the system allows, so that a burst of connects waits in the queue
    // instead of being dropped into SYN retries.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        error = ErrorText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CEchoService::CEchoService(const EchoServiceLimits& limits, IStatusSink& status, EchoSystem system)
    : m_shared(limits, status, std::move(system))
{
}

CEchoService::~CEchoService()
{
    Stop();
}

bool CEchoService::Start(std::string& error)
{
    m_shared.listenFd = ListeningSocket(error);
    if (m_shared.listenFd < 0)
        return false;
    m_shared.maxOpen = ConnectionCeiling();
    const unsigned loops = m_shared.limits.loops != 0
                               ? m_shared.limits.loops
                               : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxLoops);
    for (unsigned i = 0; i < loops; ++i) {
        m_loops.push_back(std::make_unique<CEchoLoop>(m_shared, i == 0));
        m_shared.loops.push_back(m_loops.back().get());
    }
    // The acceptor, loop 0, starts last: it hands connections to the others from the start.
    for (std::size_t i = m_loops.size(); i-- > 0;) {
        if (!m_loops[i]->Start(error)) {
            Stop();
            return false;
        }
    }
    return true;
}

void CEchoService::Stop()
{
    // Every loop stops before any goes, since the acceptor hands connections to the others.
    for (const auto& loop : m_loops)
        loop->Stop();
    m_loops.clear();
    m_shared.loops.clear();
    if (m_shared.listenFd >= 0)
        ::close(m_shared.listenFd);
    m_shared.listenFd = -1;
}
