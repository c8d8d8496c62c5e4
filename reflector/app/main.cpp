#include <cerrno>
#include <csignal>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "platform/ErrorText.h"
#include "reflector/core/EchoStatus.h"
#include "reflector/net/Reflector.h"
#include "reflector/service/CommandLine.h"
#include "reflector/service/FramePeerRun.h"
#include "reflector/service/ServiceStart.h"
#include "reflector/service/SignalWatcher.h"
#include "reflector/service/StdoutStatus.h"

namespace {

// A daemon without its service ends, so that a supervisor can tell and restart it.
constexpr int kExitNoService = 1;
// A reader that has gone is no failure, as with the standard tools; a stdout that cannot be
// written is.
constexpr int kExitStdoutClosed = 0;
constexpr int kExitStdoutFailed = 1;
constexpr int kExitNoWindow = 1;
constexpr int kExitNoDisplay = 2;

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

int RunHeadless(CReflector& reflector, const EchomatOptions& options)
{
    // Writes to a closed stdout or socket fail with EPIPE instead of killing the service.
    std::signal(SIGPIPE, SIG_IGN);
    CStdoutStatus status;
    status.SetFailureHandler(EndOnStdoutFailure);
    QTimer retry;
    QObject::connect(&retry, &QTimer::timeout, [&status] { status.Flush(); });
    retry.start(250);
    reflector.SetStatusWnd(&status, CStatusRelay::Mode::Summarised, options.statusWindowMs);
    reflector.StartBeacon();
    status.SetStatus(ListeningStatus());
    NotifyServiceReady();
    const int code = QCoreApplication::exec();
    reflector.StopBeacon();
    reflector.SetStatusWnd(nullptr);
    return code;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The window is a program of its own beside this one, so that the service links no GUI at all
// and a server needs none installed.
int OpenWindow(char** argv)
{
    if (!HasDisplay()) {
        PrintError(QStringLiteral("no display for the window (DISPLAY is not set). Run 'echomat "
                                  "--headless' on a host without a desktop."));
        return kExitNoDisplay;
    }
    const QString window =
        QCoreApplication::applicationDirPath() + QStringLiteral("/echomat-window");
    ::execv(QFile::encodeName(window).constData(), argv);
    PrintError(QStringLiteral("cannot start the window %1 (%2). It comes with the wavemap "
                              "package; on a host without a desktop run 'echomat --headless'.")
                   .arg(window, QString::fromLocal8Bit(ErrorText(errno))));
    return kExitNoWindow;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("echomat"));

    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
    if (const auto code = AnswerCommandLine(commandLine))
        return *code;
    if (WantsWindow(commandLine.options))
        return OpenWindow(argv);

    // Before anything is announced, so that a signal can never find the default handler.
    CSignalWatcher watcher({SIGINT, SIGTERM});
    QObject::connect(&watcher, &CSignalWatcher::Caught, &app, &QCoreApplication::quit);

    if (commandLine.options.framePeer)
        return RunFramePeer(commandLine.options);
    PrepareProcessForService();
    CReflector reflector(MakeSetup(commandLine.options));
    reflector.Listen();
    ReportStart(reflector);
    return reflector.Listening() ? RunHeadless(reflector, commandLine.options) : kExitNoService;
}
