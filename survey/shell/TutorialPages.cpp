/*
 * Holds the tutorial's script as a constant table, one row per page in the order shown. A row
 * joins the text to what is pointed out while it is read and to an action that goes with the page.
 * Nothing is carried out here; the code that shows the pages has to interpret targets and actions.
 */
#include "survey/shell/TutorialPages.h"

#include <array>

namespace {

// The order matters, as the texts build on one another: the page that announces sample data
// carries OpenDemonstration, and the pages on gauges and the drop-down list follow it. The two
// pages that point into SurveyDetails are the ones with an Await action, so target and action
// should move together. A control identifier of 0 means that none is named, as for ToolBar and
// ThroughputBar. kTutorialPageCount must match the ten rows: a row too many does not compile.
constexpr std::array<TutorialPage, kTutorialPageCount> kPages = {{
    {"", TutorialTarget::None, 0, TutorialAction::None},
    {"", TutorialTarget::None, 0, TutorialAction::None},
    {"So before continuing this tutorial, please ensure that the Echomat is running elsewhere on "
     "the network and on the same subnet as the Wavemap tool.\n\nThis is important so the tool "
     "can locate the Echomat.\n\nOnce this is done, you'll see the lightening bolt (highlighted "
     "on the toolbar above) illuminated.  This shows that the tool is ready to acquire "
     "statistics information about the network.",
     TutorialTarget::FilterBar, IDC_TUTORIAL_LINK, TutorialAction::None},
    {"The next thing we wish to do is create a Survey based on our requirements.  This is "
     "typically done by clicking on the file menu, although a new button is provided on the "
     "toolbar (highlighted).\n\nPress New if you wish...",
     TutorialTarget::ToolBar, 0, TutorialAction::None},
    {"By creating a new survey you're presented with the Survey details window.  This allows the "
     "survey to be named and also the size specified.\n\nThis is either done directly "
     "(highlighted) to automatically when an overlay file is specified.",
     TutorialTarget::SurveyDetails, IDC_TUTORIAL_USE_SIZE, TutorialAction::AwaitDetailsOrNew},
    {"For this tutorial, we want to do this automatically using an overlay file.\n\nAn overlay "
     "file is an image that appears underneath the sampled points and drawing.  It's typically a "
     "floor plan and assists in locating samples.\n\nWe can browse for a file, or just enter a "
     "name directly as here.",
     TutorialTarget::SurveyDetails, IDC_TUTORIAL_IMAGE_PATH, TutorialAction::AwaitDetailsAndFill},
    {"So now we have a map and survey area ready for sampling... to assist the next set of "
     "lessons, I've also loaded in some sample data ...",
     TutorialTarget::None, 0, TutorialAction::OpenDemonstration},
    {"Gauges are used to show a lot of information in a small area.  They identify the min/max "
     "colour range and the currently value of a property.\n\nBy clicking on the right-side of a "
     "gauge the maximum colour value is set, and by clicking on the left-side of the gauge the "
     "minimum colour value.\n\nThe little bow-tie in the centre of the gauge shows the current "
     "sampled value and labels around the gauge identify its type, and what the min/max values "
     "are.\n\nWhen working with colour maps adjusting the min/max values is especially useful in "
     "identifying problem areas.",
     TutorialTarget::ThroughputBar, 0, TutorialAction::None},
    {"What's shown on the map is determined by the highlighted drop-down list.\n\nFrom this we "
     "can overlay different aspects of the sampled data to assist in identifying problems.\n\n"
     "We'll discuss this particular feature in much more detail later on in the tutorial.",
     TutorialTarget::FilterBar, IDC_TUTORIAL_DISPLAY_MODE, TutorialAction::None},
    {"This is the end of the tutorial.\nWe hope you found it useful.\n\nNow click on '&Close' to "
     "continue working with the Wavemap Tool.",
     TutorialTarget::None, 0, TutorialAction::None},
}};

} // namespace

// The span covers kTutorialPageCount pages and stays valid for the whole run, so a caller may keep
// it and step through by index.
std::span<const TutorialPage> TutorialPages()
{
    return kPages;
}
