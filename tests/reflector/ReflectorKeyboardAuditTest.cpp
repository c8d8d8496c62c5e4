// Echomat's windows go through the same keyboard check as the survey program's. The reflector is
// built but never started, so nothing is bound.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "reflector/net/Reflector.h"
#include "reflector/window/DirectPingDlg.h"
#include "reflector/window/ReflectorDlg.h"
#include "reflector/window/StartupChoices.h"
#include "tests/support/KeyboardAudit.h"

namespace {

// Pairs a test name with a factory, so that windows with different constructors can share one
// test. The direct-ping window needs neither argument and ignores both.
struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(CReflector&, IStartupChoices&)> make;
};

const WindowCase kWindows[] = {
    {"Reflector",
     [](CReflector& reflector, IStartupChoices& choices) {
         return std::make_unique<CReflectorDlg>(reflector, choices);
     }},
    {"DirectPings",
     [](CReflector&, IStartupChoices&) { return std::make_unique<CDirectPingDlg>(); }},
};

class ReflectorKeyboardAuditTest : public testing::TestWithParam<WindowCase> {
protected:
    // Both objects belong to the fixture and so outlive the window, which is a local of the test
    // body.
    CReflector reflector{ReflectorSetup{"127.0.0.1", "127.0.0.255", false, {}}};
    CAskingStartupChoices choices;
};

} // namespace

TEST_P(ReflectorKeyboardAuditTest, NoTwoControlsShareAKeyAndEveryControlHasAName)
{
    const std::unique_ptr<QWidget> window = GetParam().make(reflector, choices);
    // The second search runs just when the check fails, to put the clashes into the message.
    EXPECT_TRUE(FindKeyClashes(*window).empty()) << Describe(FindKeyClashes(*window));
    // ADD_FAILURE does not stop the test, so one run lists all the unnamed controls.
    for (const std::string& unnamed : FindUnnamedControls(*window)) {
        ADD_FAILURE() << "no accessible name: " << unnamed;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReflectorKeyboardAuditTest, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<WindowCase>& window) {
                             // This becomes part of the test's name, where googletest accepts
                             // letters, digits and underscores but no spaces.
                             return std::string(window.param.name);
                         });
