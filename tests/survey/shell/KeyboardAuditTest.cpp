// Every window of the survey program, checked for keys two controls would share and for
// controls a screen reader could not name. A new window is one more line in kWindows.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>

#include "survey/accesspoint/CAccessPointDlg.h"
#include "survey/accesspoint/CApPasswordDlg.h"
#include "survey/mapview/CSampleDlg.h"
#include "survey/mapview/CSurveyDetailsDlg.h"
#include "survey/mapview/MapMenus.h"
#include "survey/settings/AppSettings.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CAboutDlg.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSettingsDlg.h"
#include "survey/shell/CSplashDlg.h"
#include "survey/shell/CTipDlg.h"
#include "survey/shell/CTutorialDlg.h"
#include "survey/shell/CWelcomeDlg.h"
#include "survey/shell/PaneShortcut.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/KeyboardAudit.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// What the windows are built with.
struct WindowEnv {
    // The factories below receive these objects by reference. They must therefore outlive the
    // window, which holds because the environment is a member of the fixture and the window a
    // local of the test.
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    AppSettings settings;
    FakeMeasurementLog measurement;
};

// The name becomes the last part of the gtest name, so it must be unique in the table and consist
// of letters, digits or underscores. The window itself is made by a function, not stored.
struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(WindowEnv&)> make;
};

// The function has the same name as the type of its parameter. That works because the parameter is
// read before the function's name hides the type, and because a name in front of "::" is looked up
// among types and namespaces only, as in MapPopup::Edit below.
std::unique_ptr<QWidget> MapPopup(MapPopup popup)
{
    // The predicate answers true for whatever number it is asked about, so no entry depends on the
    // state of a map.
    return MakeMapPopup(
        {popup, 0}, [](int) { return true; }, nullptr);
}

// The table is filled during static initialisation, before a QApplication exists, when no widget
// may be created. Each entry therefore holds only a function, which runs inside the test.
const WindowCase kWindows[] = {
    {"MainWindow",
     [](WindowEnv& env) {
         return std::make_unique<CMainFrame>(env.store, env.prompts,
                                             FakeMeasurementFactory(env.measurement), true);
     }},
    {"Settings",
     [](WindowEnv& env) {
         // Both measures are added before OnInitDialog is called, so the audit sees the dialog
         // with the throughput and the stability entries in place.
         auto dialog = std::make_unique<CSettingsDlg>(env.settings, env.store, env.prompts);
         dialog->AddMeasure(env.settings.m_throughput);
         dialog->AddMeasure(env.settings.m_stability);
         dialog->OnInitDialog();
         return dialog;
     }},
    {"TipOfTheDay",
     [](WindowEnv& env) { return std::make_unique<CTipDlg>(env.store, env.prompts, QString()); }},
    {"About", [](WindowEnv&) { return std::make_unique<CAboutDlg>(); }},
    {"Splash", [](WindowEnv&) { return std::make_unique<CSplashDlg>(); }},
    {"Welcome", [](WindowEnv&) { return std::make_unique<CWelcomeDlg>(); }},
    {"Tutorial",
     [](WindowEnv&) {
         // There is no main window for the tutorial to point at, so the callback returns an empty
         // highlight for every target.
         return std::make_unique<CTutorialDlg>(
             [](TutorialTarget, int) { return TutorialHighlight{}; }, QString());
     }},
    {"SampleDetails", [](WindowEnv&) { return std::make_unique<CSampleDlg>(); }},
    {"SurveyDetails",
     [](WindowEnv& env) { return std::make_unique<CSurveyDetailsDlg>(env.prompts); }},
    {"AccessPointDetails",
     [](WindowEnv&) {
         // No manager host: the dialog opens no connection.
         auto dialog = std::make_unique<CAccessPointDlg>(ApDiscoverySettings{},
                                                         [](QDialog&) { return false; });
         dialog->UpdateData(false);
         return dialog;
     }},
    {"AccessPointPassword",
     [](WindowEnv&) { return std::make_unique<CApPasswordDlg>(QStringLiteral("10.0.0.5")); }},
    {"MapEditMenu", [](WindowEnv&) { return MapPopup(MapPopup::Edit); }},
    {"MapAccessPointMenu", [](WindowEnv&) { return MapPopup(MapPopup::AccessPoint); }},
    {"MapSafeAccessPointMenu", [](WindowEnv&) { return MapPopup(MapPopup::SafeAccessPoint); }},
    {"SurveyListMenu", [](WindowEnv&) { return MapPopup(MapPopup::SurveyList); }},
};

// gtest finds this function through the namespace of its argument, so it must stay in the same
// namespace as WindowCase. With it a failing case prints its name instead of the raw bytes of the
// struct.
void PrintTo(const WindowCase& window, std::ostream* out)
{
    *out << window.name;
}

// gtest builds a new fixture for every pair of test and window, so each window starts with an
// empty store and default settings.
class KeyboardAuditTest : public testing::TestWithParam<WindowCase> {
protected:
    WindowEnv env;
};

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The survey bar's first shape: a window menu and a docked button that both answer Alt+E.
std::unique_ptr<QMainWindow> MenuAndDockedButton(bool paneOwnsTheKey)
{
    // The two labels "&Edit" and "&Edit..." both claim Alt+E. The flag decides whether a
    // PaneShortcut takes the key for the dock, which is the only difference between the two
    // windows the checker is tried on.
    auto window = std::make_unique<QMainWindow>();
    window->menuBar()->addMenu(QStringLiteral("&Edit"));
    auto* dock = new QDockWidget(window.get());
    auto* button = new QPushButton(QStringLiteral("&Edit..."), dock);
    dock->setWidget(button);
    if (paneOwnsTheKey) {
        new PaneShortcut(*button, *dock);
    }
    return window;
}

} // namespace

// The checker itself is tested here on small windows whose clashes are known. Without this, an
// audit that finds nothing could also mean that the checker is blind.
TEST(KeyboardAuditCheck, FindsTheKeysQtWouldFindAmbiguous)
{
    // The window is a temporary that lives until the end of the full statement, long enough for
    // the clashes to be collected and counted.
    EXPECT_EQ(FindKeyClashes(*MenuAndDockedButton(false)).size(), 1u);
    EXPECT_TRUE(FindKeyClashes(*MenuAndDockedButton(true)).empty())
        << "a pane's own key is taken before the window's";

    // Both boxes ask for S, and the pair is reported as one clash under the key's name, not as one
    // entry per box.
    QWidget dialog;
    new QCheckBox(QStringLiteral("&Show wizard"), &dialog);
    new QCheckBox(QStringLiteral("&Show location"), &dialog);
    const std::vector<KeyClash> boxes = FindKeyClashes(dialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].key, "Alt+S");

    QWidget pages;
    // The labels are the same two as above, but each box sits on its own page of the stack. Only
    // one page is visible at a time, so the shared letter is no clash.
    auto* stack = new QStackedWidget(&pages);
    for (const char* text : {"&Show wizard", "&Show location"}) {
        auto* page = new QWidget(stack);
        new QCheckBox(QString::fromLatin1(text), page);
        stack->addWidget(page);
    }
    EXPECT_TRUE(FindKeyClashes(pages).empty()) << "pages of one stack never show together";

    // Inside an open menu the mnemonic is the bare letter, and two entries with S leave it
    // undecided which one runs.
    QMenu file;
    file.addAction(QStringLiteral("&Save"));
    file.addAction(QStringLiteral("&Save As..."));
    EXPECT_EQ(FindKeyClashes(file).size(), 1u);

    // These actions are only children of the window and are never added to it with addAction, so
    // the checker has to find them through the object tree. Their full shortcuts collide instead
    // of mnemonics.
    QWidget window;
    for (int i = 0; i < 2; ++i) {
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    }
    EXPECT_EQ(FindKeyClashes(window).size(), 1u);
}

TEST_P(KeyboardAuditTest, NoTwoControlsShareAKey)
{
    // The window is a local and so is destroyed before the fixture's env, whose members it may
    // still refer to.
    const std::unique_ptr<QWidget> window = GetParam().make(env);
    const std::vector<KeyClash> clashes = FindKeyClashes(*window);
    EXPECT_TRUE(clashes.empty()) << Describe(clashes);
}

TEST_P(KeyboardAuditTest, EveryControlTheTabKeyReachesHasAName)
{
    const std::unique_ptr<QWidget> window = GetParam().make(env);
    const std::vector<std::string> unnamed = FindUnnamedControls(*window);
    EXPECT_TRUE(unnamed.empty()) << Lines(unnamed);
}

// Both parameterised tests run once for each table entry. The generator makes names such as
// Windows/KeyboardAuditTest.NoTwoControlsShareAKey/Settings, so a single window can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(Windows, KeyboardAuditTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& window) {
                             return std::string(window.param.name);
                         });
