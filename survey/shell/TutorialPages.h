#pragma once

#include <span>

// What the tutorial circles on a page.
enum class TutorialTarget {
    None,
    FilterBar,
    ToolBar,
    SurveyDetails,
    ThroughputBar,
};

// What a page does to the program when it is set up.
enum class TutorialAction {
    None,
    // Wait for "Survey Details"; run New when it is not open yet.
    AwaitDetailsOrNew,
    // Wait for "Survey Details"; once found, switch it to the demonstration floor plan.
    AwaitDetailsAndFill,
    // Cancel "Survey Details" and open the demonstration survey.
    OpenDemonstration,
};

// Control identifiers the pages circle; 0 circles the target window itself.
inline constexpr int IDC_TUTORIAL_LINK = 1023;
inline constexpr int IDC_TUTORIAL_DISPLAY_MODE = 1011;
inline constexpr int IDC_TUTORIAL_USE_SIZE = 1017;
inline constexpr int IDC_TUTORIAL_USE_IMAGE = 1018;
inline constexpr int IDC_TUTORIAL_IMAGE_PATH = 1019;

struct TutorialPage {
    // Empty on the intro and picture pages, which have their own controls.
    const char* text;
    TutorialTarget target;
    int control;
    TutorialAction action;
};

inline constexpr int kTutorialPageCount = 10;

std::span<const TutorialPage> TutorialPages();
