#include <csignal>

#include <QApplication>

#include "reflector/net/Reflector.h"
#include "reflector/service/CommandLine.h"
#include "reflector/service/ServiceStart.h"
#include "reflector/service/SignalWatcher.h"
#include "reflector/window/ReflectorDlg.h"
#include "reflector/window/StartupChoices.h"

namespace {

constexpr int kExitUsage = 2;

int RunWindow(CReflector& reflector, const CSignalWatcher& watcher)
{
    CAskingStartupChoices choices;
    CReflectorDlg dialog(reflector, choices);
    QObject::connect(&watcher, &CSignalWatcher::Caught, &dialog, &QDialog::reject);
    dialog.OnInitDialog();
    dialog.exec();
    return 0;
}

} // namespace

// echomat starts this program, with its own command line, when a window is wanted.
int main(int argc, char** argv)
{
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wavemapsuite.Echomat"));
    const QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("echomat"));

    const CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
    if (const auto code = AnswerCommandLine(commandLine))
        return *code;
    if (!WantsWindow(commandLine.options)) {
        PrintError(QStringLiteral("echomat-window only shows the window; run 'echomat "
                                  "--headless' or 'echomat --frame-peer' instead."));
        return kExitUsage;
    }

    // Before anything is announced, so that a signal can never find the default handler.
    CSignalWatcher watcher({SIGINT, SIGTERM});
    PrepareProcessForService();
    CReflector reflector(MakeSetup(commandLine.options));
    reflector.Listen();
    ReportStart(reflector);
    return RunWindow(reflector, watcher);
}
