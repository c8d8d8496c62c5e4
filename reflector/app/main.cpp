#include <cerrno>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include "platform/ErrorText.h"
#include "protocol/LinkDetection.h"
#include "protocol/Ports.h"
#include "reflector/app/CommandLine.h"
#include "reflector/app/FramePeerRun.h"
#include "reflector/app/SignalWatcher.h"
#include "reflector/app/StdoutStatus.h"
#include "reflector/net/HostLookup.h"
#include "reflector/net/Reflector.h"
#include "reflector/window/ReflectorDlg.h"
#include "reflector/window/StartupChoices.h"

namespace {

// A daemon without its service ends, so that a supervisor can tell and restart it.
constexpr int kExitNoService = 1;
// A reader that has gone is no failure, as with the standard tools; a stdout that cannot be
// written is.
constexpr int kExitStdoutClosed = 0;
constexpr int kExitStdoutFailed = 1;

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

// Queued, since the first status line is written before the event loop runs.
void EndOnStdoutFailure(int error)
{
    if (error != EPIPE)
        PrintError(QStringLiteral("cannot write the status lines to stdout (%1); echomat ends. "
                                  "Send stdout where it can be written, or to /dev/null.")
                       .arg(QString::fromLocal8Bit(ErrorText(error))));
    const int code = error == EPIPE ? kExitStdoutClosed : kExitStdoutFailed;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
}

int RunHeadless(CReflector& reflector)
{
    // Writes to a closed stdout or socket fail with EPIPE instead of killing the service.
    std::signal(SIGPIPE, SIG_IGN);
    CStdoutStatus status;
    status.SetFailureHandler(EndOnStdoutFailure);
    QTimer retry;
    QObject::connect(&retry, &QTimer::timeout, [&status] { status.Flush(); });
    retry.start(250);
    reflector.SetStatusWnd(&status, CStatusRelay::Mode::Summarised);
    reflector.StartBeacon();
    status.SetStatus(ListeningStatus());
    const int code = QCoreApplication::exec();
    reflector.StopBeacon();
    reflector.SetStatusWnd(nullptr);
    return code;
}

int RunWindow(CReflector& reflector, const CSignalWatcher& watcher)
{
    CAskingStartupChoices choices;
    CReflectorDlg dialog(reflector, choices);
    QObject::connect(&watcher, &CSignalWatcher::Caught, &dialog, &QDialog::reject);
    dialog.OnInitDialog();
    dialog.exec();
    return 0;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Nothing when a window is wanted but there is no display to show it on.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv)
{
    if (!WantsWindow(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!HasDisplay())
        return nullptr;
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wavemapsuite.Echomat"));
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    const auto app = MakeApplication(argc, argv);
    if (!app) {
        PrintError(QStringLiteral(
            "no display for the window (DISPLAY is not set). Run 'echomat --headless' "
            "on a host without a desktop."));
        return 2;
    }
    QCoreApplication::setApplicationName(QStringLiteral("echomat"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WAVEMAP_VERSION));

    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(commandLine.text), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::printf("echomat %s\n", WAVEMAP_VERSION);
        return 0;
    case CommandLine::Action::Error:
        PrintError(commandLine.text);
        std::fputs("Try 'echomat --help' for the options.\n", stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // Before anything is announced, so that a signal can never find the default handler.
    CSignalWatcher watcher({SIGINT, SIGTERM});
    QObject::connect(&watcher, &CSignalWatcher::Caught, app.get(), &QCoreApplication::quit);

    if (commandLine.options.framePeer)
        return RunFramePeer(commandLine.options);
    KeepFreedBlockMemory();
    RaiseDescriptorLimit();
    CReflector reflector(MakeSetup(commandLine.options));
    reflector.Listen();
    ReportStart(reflector);
    if (commandLine.options.headless)
        return reflector.Listening() ? RunHeadless(reflector) : kExitNoService;
    return RunWindow(reflector, watcher);
}
