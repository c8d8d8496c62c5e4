// echo-load: N concurrent connections to echomat on 127.0.0.1 echoing blocks for a while; reports
// bytes echoed per second, errors and whether every byte came back identical. Optionally adds
// clients that stop reading, and records the Beacon's interval meanwhile.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "LoadConnection.h"
#include "protocol/Ports.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 1;
    std::int32_t blockSize = 1 << 20;
    double seconds = 10;
    int stalled = 0;
    bool beacon = false;
};

void Usage(FILE* out)
{
    std::fputs(
        "usage: echo-load [--clients N] [--block BYTES] [--seconds S] [--stalled N] [--beacon]\n"
        "Loads echomat's echo service on 127.0.0.1 port 4660 (start it with --headless --target "
        "127.0.0.1).\n"
        "  --clients N    connections that echo blocks and check every byte (default 1)\n"
        "  --block BYTES  payload bytes per block (default 1048576)\n"
        "  --seconds S    how long to measure (default 10)\n"
        "  --stalled N    extra connections that keep sending and never read (default 0)\n"
        "  --beacon       listen on 127.0.0.1 UDP 17476 and report the Beacon's interval\n",
        out);
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--beacon")
            options.beacon = true;
        else if (arg == "--help" || arg == "-h")
            return Usage(stdout), std::exit(0), std::nullopt;
        else if (arg == "--clients" && hasValue)
            options.clients = std::atoi(argv[++i]);
        else if (arg == "--block" && hasValue)
            options.blockSize = std::atoi(argv[++i]);
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--stalled" && hasValue)
            options.stalled = std::atoi(argv[++i]);
        else
            return std::nullopt;
    }
    if (options.clients < 0 || options.stalled < 0 || options.blockSize < 1 || options.seconds <= 0)
        return std::nullopt;
    return options;
}

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int ConnectNonBlocking()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(ECHO_PORT);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

int BindBeaconListener()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in address = Loopback(BEACON_PORT);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("echo-load: cannot bind 127.0.0.1 UDP 17476 for --beacon");
        std::exit(1);
    }
    return fd;
}

struct BeaconLog {
    std::vector<long long> arrivalsNs; // kernel receive times, so a busy loop here skews nothing
    std::string lastText;
};

void DrainBeacons(int fd, BeaconLog& log)
{
    char buffer[2048];
    char control[CMSG_SPACE(sizeof(timespec))];
    for (;;) {
        iovec data{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(fd, &message, 0);
        if (n < 0)
            return;
        long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec stamp{};
                std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                ns = stamp.tv_sec * 1'000'000'000LL + stamp.tv_nsec;
            }
        }
        log.arrivalsNs.push_back(ns);
        log.lastText.assign(buffer, static_cast<std::size_t>(n));
    }
}

void Register(int epoll, LoadConnection& connection, int op)
{
    epoll_event event{};
    event.events = connection.Interest();
    event.data.ptr = &connection;
    ::epoll_ctl(epoll, op, connection.Fd(), &event);
}

struct Totals {
    std::uint64_t echoed = 0;
    std::uint64_t blocks = 0;
    std::uint64_t mismatches = 0;
    int failed = 0;
    double slowest = 0; // bytes per second of the slowest normal connection
    double fastest = 0;
    std::uint64_t stalledSent = 0;
};

Totals Sum(const std::vector<std::unique_ptr<LoadConnection>>& connections, double seconds)
{
    Totals totals;
    bool first = true;
    for (const auto& c : connections) {
        totals.failed += c->Failed() ? 1 : 0;
        totals.mismatches += c->Mismatches();
        if (c->Stalled()) {
            totals.stalledSent += c->SentBytes();
            continue;
        }
        totals.echoed += c->EchoedBytes();
        totals.blocks += c->Blocks();
        const double rate = double(c->EchoedBytes()) / seconds;
        totals.slowest = first ? rate : std::min(totals.slowest, rate);
        totals.fastest = std::max(totals.fastest, rate);
        first = false;
    }
    return totals;
}

void Report(const Options& options, const Totals& totals, double seconds, int connectErrors,
            const BeaconLog* beacons)
{
    const double rate = double(totals.echoed) / seconds;
    const int errors = totals.failed + connectErrors;
    std::printf(
        "clients=%d stalled=%d block=%d seconds=%.2f echoed_bytes=%llu blocks=%llu "
        "bytes_per_second=%.0f MiB_per_second=%.1f errors=%d mismatches=%llu identical=%s\n",
        options.clients, options.stalled, options.blockSize, seconds,
        static_cast<unsigned long long>(totals.echoed),
        static_cast<unsigned long long>(totals.blocks), rate, rate / (1024 * 1024), errors,
        static_cast<unsigned long long>(totals.mismatches),
        totals.mismatches == 0 && errors == 0 ? "yes" : "no");
    std::printf("per_client_MiB_per_second min=%.2f max=%.2f\n", totals.slowest / (1024 * 1024),
                totals.fastest / (1024 * 1024));
    if (options.stalled > 0)
        std::printf("stalled_clients_sent_bytes=%llu (never read)\n",
                    static_cast<unsigned long long>(totals.stalledSent));
    if (beacons) {
        long long lo = -1, hi = -1;
        const auto& arrivals = beacons->arrivalsNs;
        for (std::size_t i = 1; i < arrivals.size(); ++i) {
            const long long gap = (arrivals[i] - arrivals[i - 1]) / 1'000'000;
            lo = lo < 0 ? gap : std::min<long long>(lo, gap);
            hi = std::max<long long>(hi, gap);
        }
        std::printf("beacons=%zu interval_min_ms=%lld interval_max_ms=%lld last=\"%s\"\n",
                    arrivals.size(), lo, hi, beacons->lastText.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = Parse(argc, argv);
    if (!options) {
        Usage(stderr);
        return 2;
    }
    const int beaconFd = options->beacon ? BindBeaconListener() : -1;
    BeaconLog beacons;

    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<std::unique_ptr<LoadConnection>> connections;
    int connectErrors = 0;
    for (int i = 0; i < options->clients + options->stalled; ++i) {
        const int fd = ConnectNonBlocking();
        if (fd < 0) {
            ++connectErrors;
            continue;
        }
        connections.push_back(std::make_unique<LoadConnection>(
            fd, options->blockSize, unsigned(i) + 1, i >= options->clients));
        Register(epoll, *connections.back(), EPOLL_CTL_ADD);
    }
    if (connectErrors > 0)
        std::fprintf(stderr,
                     "echo-load: %d connections to 127.0.0.1:4660 failed; is echomat running?\n",
                     connectErrors);

    if (beaconFd >= 0) { // only beacons sent under load count
        DrainBeacons(beaconFd, beacons);
        beacons = {};
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(options->seconds));
    std::vector<epoll_event> events(std::max<std::size_t>(connections.size(), 1));
    while (Clock::now() < end) {
        const int n = ::epoll_wait(epoll, events.data(), int(events.size()), 10);
        for (int i = 0; i < n; ++i) {
            auto* connection = static_cast<LoadConnection*>(events[i].data.ptr);
            const std::uint32_t before = connection->Interest();
            if (!connection->OnReady(events[i].events))
                ::epoll_ctl(epoll, EPOLL_CTL_DEL, connection->Fd(), nullptr);
            else if (connection->Interest() != before)
                Register(epoll, *connection, EPOLL_CTL_MOD);
        }
        if (beaconFd >= 0)
            DrainBeacons(beaconFd, beacons);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Totals totals = Sum(connections, seconds);
    Report(*options, totals, seconds, connectErrors, options->beacon ? &beacons : nullptr);
    return totals.failed + connectErrors == 0 && totals.mismatches == 0 ? 0 : 1;
}
