/*
 * Reads the command line before any Qt object exists, so usage errors, help and version text need
 * no display. Otherwise it builds the application object, runs Qt's event loop and returns
 * whatever ExitInstance makes of the result.
 */
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "platform/CommandLineText.h"
#include "survey/measure/LiveMeasurement.h"
#include "survey/shell/CSurveyApp.h"
#include "survey/shell/CommandLine.h"

int main(int argc, char** argv)
{
    const CommandLine commandLine =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.error.empty()) {
        std::cerr << UsageErrorText("wavemap", commandLine.error);
        // Status 2 marks a usage error; a failed start passes 1 to ExitInstance.
        return 2;
    }
    if (commandLine.showHelp) {
        std::cout << CommandLineHelp();
        return 0;
    }
    if (commandLine.showVersion) {
        std::cout << VersionText("wavemap");
        return 0;
    }

    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.wavemapsuite.Wavemap"));
    QApplication application(argc, argv);
    // Declared after the QApplication, so it is destroyed first.
    CSurveyApp app(LiveMeasurementFactory());
    if (!app.InitInstance(commandLine)) {
        return app.ExitInstance(1);
    }
    return app.ExitInstance(QApplication::exec());
}
