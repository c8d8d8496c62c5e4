#include "reflector/service/ServiceStart.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef WAVEMAP_HAVE_LIBSYSTEMD
#include <systemd/sd-daemon.h>
#endif

#include "platform/ErrorText.h"
#include "protocol/LinkDetection.h"
#include "protocol/Ports.h"
#include "reflector/net/HostLookup.h"

namespace {

// Every connection takes a descriptor, and the usual soft limit of 1024 is far below what the
// hard limit allows.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        PrintError(
            QStringLiteral("cannot raise the descriptor limit (%1); fewer connections fit at once.")
                .arg(QString::fromLocal8Bit(ErrorText(errno))));
}

// Block buffers of up to a few MiB come and go with every echo. Left to the defaults, the
// allocator hands them back to the kernel each time and every block faults in fresh pages,
// which costs several times the copying itself.
void KeepFreedBlockMemory()
{
    constexpr int kMmapThreshold = 32 << 20;
    constexpr int kTrimThreshold = 64 << 20;
    // Set once, before the echo threads start; glibc locks the allocator for it.
    // NOLINTBEGIN(concurrency-mt-unsafe)
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    // NOLINTEND(concurrency-mt-unsafe)
}

} // namespace

void PrintError(const QString& text)
{
    std::fprintf(stderr, "echomat: %s\n", qPrintable(text));
}

ReflectorSetup MakeSetup(const EchomatOptions& options)
{
    const HostAddressing addressing = ResolveHostAddress();
    ReflectorSetup setup;
    setup.address = addressing.address;
    setup.beaconTarget = options.target.value_or(addressing.beaconTarget);
    setup.wireless = options.wireless.has_value() ? *options.wireless : DetectWirelessLink();
    setup.limits.session.maxBlockSize = options.maxBlockSize;
    setup.limits.session.idleMs = options.idleSeconds * 1000;
    const auto physicalMemory =
        std::uint64_t(sysconf(_SC_PHYS_PAGES)) * std::uint64_t(sysconf(_SC_PAGE_SIZE));
    setup.limits.maxMemory = std::size_t(
        options.maxMemory.value_or(DefaultMemoryBudget(physicalMemory, options.maxBlockSize)));
    return setup;
}

void PrepareProcessForService()
{
    KeepFreedBlockMemory();
    RaiseDescriptorLimit();
}

void ReportStart(const CReflector& reflector)
{
    if (!reflector.Listening()) {
        PrintError(QStringLiteral("cannot listen on TCP port %1 (%2); no Beacon is sent. Stop the "
                                  "program that holds the port (ss -ltnp 'sport = %1' shows it), "
                                  "then start echomat again.")
                       .arg(QString::number(ECHO_PORT), reflector.ListenError()));
        return;
    }
    if (reflector.Address().empty())
        PrintError(QStringLiteral("this host has no IPv4 address; no beacons are sent."));
    else
        std::fprintf(stderr, "echomat: announcing %s (%s) to %s UDP port %u once a second\n",
                     reflector.BeaconAddress().c_str(), reflector.Wireless() ? "wireless" : "wired",
                     reflector.BeaconTarget().c_str(), unsigned{BEACON_PORT});
}

void NotifyServiceReady()
{
#ifdef WAVEMAP_HAVE_LIBSYSTEMD
    sd_notify(0, "READY=1");
#endif
}
