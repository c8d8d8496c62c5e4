// echo-hostile: clients that attack echomat's echo service on 127.0.0.1 port 4660, for
// hostile-clients.sh. One attack per run, for a given time; prints what it achieved.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"

namespace {

using Clock = std::chrono::steady_clock;

void Usage(FILE* out)
{
    std::fputs(
        "usage: echo-hostile MODE [--connections N] [--seconds S]\n"
        "Attacks echomat's echo service on 127.0.0.1 port 4660. MODE is one of\n"
        "  idle       open N connections and send nothing (default N 1000)\n"
        "  slowloris  N connections announce 1 MiB and send one byte every 2 s (default N 1000)\n"
        "  fill       N connections announce 64 MiB - 1 and send at full speed, never reading "
        "(default 16)\n"
        "  tiny       one connection sends 1-byte blocks as fast as it can and reads the echoes\n",
        out);
}

int Connect(bool nonBlocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A server that has stopped accepting leaves connects hanging in SYN retries.
    const timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ECHO_PORT);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (nonBlocking)
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

std::vector<int> ConnectMany(int count, bool nonBlocking)
{
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = Connect(nonBlocking);
        if (fd < 0)
            break;
        fds.push_back(fd);
    }
    return fds;
}

// Connections the service has closed: a read returns end of stream or an error.
int CountClosed(const std::vector<int>& fds)
{
    int closed = 0;
    for (const int fd : fds) {
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        closed += n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ? 1 : 0;
    }
    return closed;
}

void SendAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return;
        bytes = bytes.subspan(std::size_t(n));
    }
}

void Idle(int count, Clock::time_point end)
{
    const auto fds = ConnectMany(count, true);
    std::this_thread::sleep_until(end);
    std::printf("idle: connected=%zu closed_by_service=%d\n", fds.size(), CountClosed(fds));
}

void Slowloris(int count, Clock::time_point end)
{
    const auto fds = ConnectMany(count, true);
    const auto header = EncodeEchoLength(1 << 20);
    for (const int fd : fds)
        SendAll(fd, header);
    const std::uint8_t byte = 0x55;
    while (Clock::now() < end) {
        for (const int fd : fds)
            SendAll(fd, {&byte, 1});
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    std::printf("slowloris: connected=%zu closed_by_service=%d\n", fds.size(), CountClosed(fds));
}

void Fill(int count, Clock::time_point end)
{
    const auto fds = ConnectMany(count, true);
    const std::int32_t length = (64 << 20) - 1;
    std::vector<std::uint8_t> chunk(1 << 20, 0xAB);
    const auto header = EncodeEchoLength(length);
    std::vector<std::uint64_t> sent(fds.size(), 0);
    for (const int fd : fds)
        SendAll(fd, header);
    std::uint64_t total = 0;
    while (Clock::now() < end) {
        bool progress = false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            const std::size_t left =
                std::size_t(length) - std::min<std::uint64_t>(sent[i], std::uint64_t(length));
            if (left == 0)
                continue;
            const ssize_t n = ::send(fds[i], chunk.data(), std::min(left, chunk.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent[i] += std::uint64_t(n);
                total += std::uint64_t(n);
                progress = true;
            }
        }
        if (!progress)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("fill: connected=%zu sent_MiB=%llu closed_by_service=%d\n", fds.size(),
                static_cast<unsigned long long>(total >> 20), CountClosed(fds));
}

void Tiny(Clock::time_point end)
{
    const int fd = Connect(true);
    if (fd < 0) {
        std::printf("tiny: connect failed\n");
        return;
    }
    std::vector<std::uint8_t> blocks;
    for (int i = 0; i < 4096; ++i) {
        const auto block = MakeEchoBlock(1);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    std::vector<std::uint8_t> sink(1 << 16);
    std::uint64_t sentBytes = 0, echoedBytes = 0;
    std::size_t at = 0;
    while (Clock::now() < end) {
        pollfd entry{fd, POLLIN | POLLOUT, 0};
        ::poll(&entry, 1, 100);
        if (entry.revents & POLLOUT) {
            const ssize_t n =
                ::send(fd, blocks.data() + at, blocks.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sentBytes += std::uint64_t(n);
                at = (at + std::size_t(n)) % blocks.size();
            }
        }
        if (entry.revents & POLLIN) {
            const ssize_t n = ::recv(fd, sink.data(), sink.size(), MSG_DONTWAIT);
            if (n == 0)
                break;
            echoedBytes += n > 0 ? std::uint64_t(n) : 0;
        }
    }
    std::printf("tiny: blocks_sent=%llu blocks_echoed=%llu\n",
                static_cast<unsigned long long>(sentBytes / 5),
                static_cast<unsigned long long>(echoedBytes / 5));
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) == "--help") {
        Usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string mode = argv[1];
    int connections = mode == "fill" ? 16 : 1000;
    double seconds = 10;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--connections")
            connections = std::atoi(argv[i + 1]);
        else if (option == "--seconds")
            seconds = std::atof(argv[i + 1]);
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
    if (mode == "idle")
        Idle(connections, end);
    else if (mode == "slowloris")
        Slowloris(connections, end);
    else if (mode == "fill")
        Fill(connections, end);
    else if (mode == "tiny")
        Tiny(end);
    else {
        Usage(stderr);
        return 2;
    }
    return 0;
}
