/*
 * Starts the whole application with a fake measurement, an in-memory store and scripted prompts,
 * then checks the main window, the settings store and the Mac button. Each test follows the
 * program's own order: construct CSurveyApp, call InitInstance() with a command line, look at the
 * main frame, then call ExitInstance(), which closes the frame and writes the settings. What a
 * test reads from the frame has to be read before that last call.
 */
#include "survey/shell/CSurveyApp.h"

#include <QAbstractButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CMainFrame.h"
#include "tests/support/FakeFrameProxyHelper.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// The tip of the day and the start-up wizard are closed as soon as they show.
bool CloseAtOnce(QDialog& dialog)
{
    dialog.reject();
    return false;
}

} // namespace

TEST(CSurveyApp, StartsTheMainWindowAndSavesTheSettingsAtExit)
{
    auto owned = std::make_unique<InMemorySettingsStore>();
    // Keeps a way to look into the store after its ownership moves to the application; the object
    // itself stays where it is, so the reference holds while the application keeps it.
    InMemorySettingsStore& store = *owned;
    store.WriteInt(kSettingsSection, "ShowSurvey", 0);
    store.WriteString(kRecentFilesSection, "File1", "/srv/site.dat");

    FakeMeasurementLog measurement;
    ScriptedPrompts prompts;
    prompts.onDialog = CloseAtOnce;
    CSurveyApp app(FakeMeasurementFactory(measurement), std::move(owned), &prompts);
    ASSERT_TRUE(app.InitInstance(CommandLine{}));
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(measurement.starts, 1) << "the view measures with what the program gave";
    EXPECT_FALSE(app.m_bProxyDriverPresent);
    EXPECT_FALSE(app.MainFrame()->FilterBar().Control(CFilterBar::IDC_MAC)->isEnabled());
    EXPECT_FALSE(app.MainFrame()->m_settings.ShowSurvey);
    // ShowToolbar was not put in the store above, so finding it would prove a write. It appears
    // only after ExitInstance(), with the value 1.
    EXPECT_FALSE(store.Contains(kSettingsSection, "ShowToolbar"))
        << "nothing is written while running";

    EXPECT_EQ(app.ExitInstance(3), 3);
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_EQ(store.ReadInt(kSettingsSection, "ShowToolbar"), 1);
    EXPECT_EQ(store.ReadInt(kSettingsSection, "ShowSurvey"), 0);
    EXPECT_EQ(store.ReadString(kRecentFilesSection, "File1"), "/srv/site.dat");
}

TEST(CSurveyApp, OpensTheSurveyFileNamedOnTheCommandLine)
{
    FakeMeasurementLog measurement;
    ScriptedPrompts prompts;
    prompts.onDialog = CloseAtOnce;
    CSurveyApp app(FakeMeasurementFactory(measurement), std::make_unique<InMemorySettingsStore>(),
                   &prompts);
    CommandLine commandLine;
    commandLine.surveyFile = std::string(SURVEY_DATA_DIR) + "/square.dat";
    ASSERT_TRUE(app.InitInstance(commandLine));

    // A reference into the frame's document, so the checks on it come before ExitInstance().
    const SurveyDocument& document = app.MainFrame()->MapView()->Document();
    EXPECT_EQ(document.m_strPathName, *commandLine.surveyFile);
    ASSERT_EQ(document.m_surveys.size(), 1u);
    // The name is compared byte for byte and holds one byte above 0x7F, so a conversion to UTF-8
    // while loading would fail here.
    EXPECT_EQ(document.m_surveys.front().m_strName, "Square \xBD");
    app.ExitInstance(0);
}

// "Mac" is offered when the frame proxy can run; one that is installed but cannot run is
// reported once at start, and the button's tool tip says why it is grey. A network that offers
// the proxy no interface is no start-up message: the tool tip says it, and choosing Mac says it
// again in the status bar.
TEST(CSurveyApp, MacIsOfferedWhenTheFrameProxyCanRunAndOnlyItsFailureIsReportedAtStart)
{
    // The helpers differ in how they end. The one with exit 1 counts as unable to run and leaves
    // Mac grey, while those with exit 3 only lack a usable interface, so Mac stays on offer.
    const FakeHelper failing(HelperError("cannot open a packet socket: Operation not permitted; "
                                         "grant the capability with: sudo setcap cap_net_raw+ep x"),
                             "exit 1");
    const FakeHelper working(HelperMessage(ProxyMessageType::AdapterInfo,
                                           EncodeAdapterInfo({1, 2, {2, 0, 0, 0, 0, 1}, "veth0"})),
                             "exit 0");
    const FakeHelper noRoute(HelperError("no default route to take the interface from; name one "
                                         "with --interface or the Mac-mode interface setting"),
                             "exit 3");
    const FakeHelper interfaceGone(HelperError("no network interface \"wlan0\""), "exit 3");
    const FakeHelper interfaceDown(HelperError("the network interface wlan0 is down"), "exit 3");
    struct Case {
        QString helper;
        bool offered;
        // A fragment of the button's tool tip. For the exit 3 helpers the same fragment must also
        // appear in the status bar after a click.
        const char* toolTip;
        bool reported;
    };
    for (const Case& c : {Case{"/nonexistent/wavemap-frameproxy", false, "not installed", false},
                          Case{failing.Path(), false, "setcap cap_net_raw+ep", true},
                          Case{working.Path(), true, "link-layer frames", false},
                          Case{noRoute.Path(), true, "no default route", false},
                          Case{interfaceGone.Path(), true, "no network interface", false},
                          Case{interfaceDown.Path(), true, "is down", false}}) {
        // Set before the application is built, as this is how it is told which helper to run.
        qputenv("WAVEMAP_FRAMEPROXY", c.helper.toUtf8());
        FakeMeasurementLog measurement;
        ScriptedPrompts prompts;
        prompts.onDialog = CloseAtOnce;
        if (c.reported)
            prompts.answers.push_back(QMessageBox::Ok);
        CSurveyApp app(FakeMeasurementFactory(measurement),
                       std::make_unique<InMemorySettingsStore>(), &prompts);
        ASSERT_TRUE(app.InitInstance(CommandLine{}));
        QWidget* mac = app.MainFrame()->FilterBar().Control(CFilterBar::IDC_MAC);
        EXPECT_EQ(app.m_bProxyDriverPresent, c.offered) << c.toolTip;
        EXPECT_EQ(mac->isEnabled(), c.offered) << c.toolTip;
        EXPECT_TRUE(mac->toolTip().contains(QLatin1String(c.toolTip)))
            << mac->toolTip().toStdString();
        const bool reported = !prompts.asked.empty() &&
                              prompts.asked.front().startsWith("Unable to open the frame proxy");
        EXPECT_EQ(reported, c.reported) << c.toolTip;
        if (reported) {
            EXPECT_EQ(prompts.icons.front(), QMessageBox::Critical);
            EXPECT_TRUE(prompts.details.front().contains("Operation not permitted"));
        }
        // A disabled button ignores click(), so only the offered cases are tried. The working
        // helper must leave its tool tip text out of the status bar, and the others must put
        // theirs in it.
        if (c.offered) {
            qobject_cast<QAbstractButton*>(mac)->click();
            const QString said = app.MainFrame()->statusBar()->currentMessage();
            EXPECT_EQ(said.contains(QLatin1String(c.toolTip)), c.helper != working.Path())
                << said.toStdString();
            EXPECT_EQ(prompts.asked.size(), c.reported ? 1u : 0u) << "no modal message";
        }
        app.ExitInstance(0);
    }
    // Cleared so that later tests in the same process do not pick up the last helper.
    qunsetenv("WAVEMAP_FRAMEPROXY");
}
