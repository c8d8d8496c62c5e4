// Prints the main window's accessibility tree, one object a line, as a screen reader walks it:
// the record of what the window tells one, for a before and an after.
#include <cstdio>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QTest>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CommandIds.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CMainFrame.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

// Returns 0 once the tree is printed and 1 if the window is not shown or the survey does not open.
// Messages about failure go to stderr, so stdout holds nothing but the tree and can be compared
// between runs. Settings live in memory and the measurement is a fake one, so neither depends on
// the machine.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--help"))) {
        std::puts("Usage: accessible-walk [--points] [survey.dat]\n"
                  "Prints the main window's accessibility tree (role, name, value, label), one\n"
                  "object a line, with the survey open if one is named and the Points pane shown\n"
                  "with --points. Run with QT_QPA_PLATFORM=offscreen.");
        return 0;
    }
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    FakeMeasurementLog measurement;
    CMainFrame frame(store, prompts, FakeMeasurementFactory(measurement), false);
    frame.resize(1000, 700);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        std::fputs("accessible-walk: the main window was never shown.\n", stderr);
        return 1;
    }
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Takes the option out wherever it stands, so the first argument left is the survey file:
    // "--points a.dat" and "a.dat --points" mean the same. Further arguments are ignored.
    if (arguments.removeAll(QStringLiteral("--points")) > 0) {
        frame.Action(ID_VIEW_POINTS_BAR)->trigger();
    }
    if (!arguments.isEmpty() && !frame.MapView()->LoadSurveyFile(arguments.constFirst())) {
        std::fputs("accessible-walk: the survey file could not be opened.\n", stderr);
        return 1;
    }
    // Lets events still waiting after the pane was opened and the survey loaded be handled before
    // the tree is read.
    QCoreApplication::processEvents();
    const QStringList lines =
        AccessibleTreeLines(WalkAccessibleTree(QAccessible::queryAccessibleInterface(&frame)));
    for (const QString& line : lines) {
        std::puts(line.toUtf8().constData());
    }
    return 0;
}
