/*
 * Holds the main window's commands, menus, toolbar and keys as constant tables, tied together only
 * by command identifier. A command's wording and icon stand once, in kCommands; the layouts name
 * just the identifier, so the same text and icon can serve a menu and the toolbar. The four
 * functions at the end hand the tables out as spans. The tables are built at compile time and live
 * for the whole run, so those spans never dangle. No code here checks that an identifier in a
 * layout has its row in kCommands, so the two must be kept in step by hand.
 */
#include "survey/shell/MainFrameCommands.h"

#include <array>

#include "survey/mapview/CommandIds.h"

namespace {

// The order of the rows does not set the order on screen: ID_EDIT_SET_SCALE stands before
// ID_EDIT_ADD_ACCESS_POINT here, yet comes last in the Edit menu. The letter after "&" is the
// item's mnemonic and is unique within its menu: U belongs to "&Undo", so "Move Point U&p" takes
// P. A new item needs a letter still free in its menu, or none, as with the overlay items. Prompt
// and icon may each be null, and a prompt may lack the part after "\n", as the one for
// ID_HELP_TIP_OF_THE_DAY does, so code that reads a row must allow for all three.
constexpr std::array kCommands = {
    CommandInfo{ID_FILE_NEW, "&New", "Create a new survey map.\nNew Survey", "new.svg"},
    CommandInfo{ID_FILE_OPEN, "&Open...", "Open an existing survey.\nOpen Survey", "open.svg"},
    CommandInfo{ID_FILE_SAVE, "&Save", "Save survey to disk.\nSave Survey", "save.svg"},
    CommandInfo{ID_FILE_SAVE_AS, "Save &As...", nullptr, nullptr},
    CommandInfo{ID_FILE_PROPERTIES, "&Properties...",
                "Change title, map overlay and floorplan size.\nProperties", "properties.svg"},
    CommandInfo{ID_FILE_EXPORT_IMAGE, "Export Map &Image...",
                "Save the map as shown as a PNG or JPEG picture.\nExport Map Image", nullptr},
    CommandInfo{ID_FILE_EXPORT_REPORT, "Export &Report...",
                "Save a PDF report to hand over: site, summary, a map per survey and measure, and "
                "every point.\nExport Report",
                nullptr},
    CommandInfo{ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents\nExit",
                nullptr},
    CommandInfo{ID_EDIT_UNDO, "&Undo", "Undo the last action\nUndo", nullptr},
    CommandInfo{ID_EDIT_REDO, "&Redo", "Redo the action last undone\nRedo", nullptr},
    CommandInfo{ID_EDIT_SAVE_MODE, "Save &Mode", nullptr, "savemode.svg"},
    CommandInfo{ID_EDIT_SET_SCALE, "Set S&cale...",
                "Draw a line of known length on the plan to give the map its scale.\nSet Scale",
                nullptr},
    CommandInfo{ID_EDIT_ADD_ACCESS_POINT, "Add &Access Point",
                "Add an Access Point to the map.\nAdd AP", "addap.svg"},
    CommandInfo{ID_EDIT_ADD_SAMPLE_POINT, "Add &Sample Point",
                "Add a sample point to the map.\nAdd Sample Point", "addsample.svg"},
    CommandInfo{ID_EDIT_WALK_MODE, "Wal&k",
                "Survey while walking: click where you stand, then at each turn; samples are "
                "placed along the line walked.\nWalk",
                "walk.svg"},
    CommandInfo{ID_EDIT_MOVE_POINT_LEFT, "Move Point &Left",
                "Move the selected point left: Alt+Left by 1 pixel, with Shift by 10, with Ctrl "
                "by 100.\nMove Point Left",
                nullptr},
    CommandInfo{ID_EDIT_MOVE_POINT_RIGHT, "Move Point Ri&ght",
                "Move the selected point right: Alt+Right by 1 pixel, with Shift by 10, with Ctrl "
                "by 100.\nMove Point Right",
                nullptr},
    CommandInfo{ID_EDIT_MOVE_POINT_UP, "Move Point U&p",
                "Move the selected point up: Alt+Up by 1 pixel, with Shift by 10, with Ctrl by "
                "100.\nMove Point Up",
                nullptr},
    CommandInfo{ID_EDIT_MOVE_POINT_DOWN, "Move Point Do&wn",
                "Move the selected point down: Alt+Down by 1 pixel, with Shift by 10, with Ctrl "
                "by 100.\nMove Point Down",
                nullptr},
    CommandInfo{ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar", nullptr},
    CommandInfo{ID_VIEW_FILTER_BAR, "&Filter Toolbar",
                "Show or hide the filter toolbar/nToggle Filter", nullptr},
    CommandInfo{ID_VIEW_THROUGHPUT_GAUGE, "Through&put Gauge", nullptr, nullptr},
    CommandInfo{ID_VIEW_STABILITY_GAUGE, "&Stability Gauge", nullptr, nullptr},
    CommandInfo{ID_VIEW_SURVEY_BAR, "S&urvey Bar", nullptr, nullptr},
    CommandInfo{ID_VIEW_POINTS_BAR, "P&oints",
                "Show or hide the table of the current survey's points\nPoints", nullptr},
    CommandInfo{ID_VIEW_STATUS_BAR, "Status &Bar", "Show or hide the status bar\nToggle StatusBar",
                nullptr},
    CommandInfo{ID_VIEW_ZOOM_IN, "Zoom &In", "Show the map larger, about the pointer.\nZoom In",
                nullptr},
    CommandInfo{ID_VIEW_ZOOM_OUT, "Zoo&m Out", "Show more of the map, about the pointer.\nZoom Out",
                nullptr},
    CommandInfo{ID_VIEW_ZOOM_ACTUAL, "&Actual Size (100 %)",
                "Show the plan one screen pixel per plan pixel.\nActual Size", nullptr},
    CommandInfo{ID_VIEW_FIT_WINDOW, "Fit to &Window",
                "Show the whole plan in the window, in its proportions.\nFit to Window", nullptr},
    CommandInfo{ID_VIEW_POINT_NUMBERS, "Point &Numbers",
                "Number the sample points in the order they were recorded.\nPoint Numbers",
                nullptr},
    CommandInfo{ID_VIEW_MAP_SMOOTH, "Smoot&h Colour Map",
                "Draw the colour map on triangles that never overlap, without seams.\nSmooth "
                "Colour Map",
                nullptr},
    CommandInfo{ID_VIEW_MAP_CLASSIC, "&Classic Colour Map",
                "Draw the colour map by its original rule.\nClassic Colour Map", nullptr},
    CommandInfo{ID_VIEW_OVERLAY_NONE, "No Overlay",
                "Show the plan and the points only.\nNo Overlay", nullptr},
    CommandInfo{ID_VIEW_OVERLAY_THROUGHPUT, "Throughput Overlay",
                "Colour the map and label the points by throughput.\nThroughput Overlay", nullptr},
    CommandInfo{ID_VIEW_OVERLAY_STABILITY, "Stability Overlay",
                "Colour the map and label the points by stability.\nStability Overlay", nullptr},
    CommandInfo{ID_VIEW_OVERLAY_BOTH, "Both Overlays",
                "Colour the map by throughput and stability together.\nBoth Overlays", nullptr},
    CommandInfo{ID_VIEW_OVERLAY_SIGNAL, "Signal Overlay",
                "Colour the map and label the points by the signal the radio saw.\nSignal Overlay",
                nullptr},
    CommandInfo{ID_VIEW_OVERLAY_ACCESS_POINT, "Access Point Overlay",
                "Colour the map and label the points by the access point that served them.\n"
                "Access Point Overlay",
                nullptr},
    CommandInfo{ID_VIEW_FIT_RANGES, "Fit &ranges to this link",
                "Set both gauges' ranges and colour thresholds from what they read now.\nFit "
                "Ranges",
                nullptr},
    CommandInfo{ID_VIEW_SETTINGS, "S&ettings...",
                "Change defaults and characteristics of the Survey Tool.\nSettings", nullptr},
    CommandInfo{ID_HELP_TIP_OF_THE_DAY, "T&ip of the day...", "Displays a Tip of the Day.",
                nullptr},
    CommandInfo{ID_HELP_TUTORIAL, "&Tutorial...",
                "Active a simple tutorial on the Wavemap tool.\nTutorial", nullptr},
    CommandInfo{ID_APP_ABOUT, "&About Wavemap...",
                "Display program information, version number and copyright\nAbout", "about.svg"},
};

// In this and the other layouts 0 stands for a separator, so no command may have the identifier 0.
// std::array takes its element type from the first entry and demands the same of the rest, so the
// identifiers must be plain int like the 0 between them. ID_FILE_MRU_FIRST is the one entry
// without a row in kCommands: a lookup there finds neither text nor prompt, and whoever builds the
// menu has to treat it apart. It has a separator on both sides, which sets it off from the exports
// above and Exit below.
constexpr std::array kFileMenu = {ID_FILE_NEW,
                                  ID_FILE_OPEN,
                                  ID_FILE_SAVE,
                                  ID_FILE_SAVE_AS,
                                  ID_FILE_PROPERTIES,
                                  0,
                                  ID_FILE_EXPORT_IMAGE,
                                  ID_FILE_EXPORT_REPORT,
                                  0,
                                  ID_FILE_MRU_FIRST,
                                  0,
                                  ID_APP_EXIT};
// The sequence here is the sequence on screen, grouped as history, edit modes, moving the selected
// point, and scale. Each entry needs its row in kCommands. The Alt+arrow keys that the Move Point
// prompts mention are not in kAccelerators, so a change to those keys also means changing the
// prompts.
constexpr std::array kEditMenu = {ID_EDIT_UNDO,
                                  ID_EDIT_REDO,
                                  0,
                                  ID_EDIT_SAVE_MODE,
                                  ID_EDIT_ADD_ACCESS_POINT,
                                  ID_EDIT_ADD_SAMPLE_POINT,
                                  ID_EDIT_WALK_MODE,
                                  0,
                                  ID_EDIT_MOVE_POINT_LEFT,
                                  ID_EDIT_MOVE_POINT_RIGHT,
                                  ID_EDIT_MOVE_POINT_UP,
                                  ID_EDIT_MOVE_POINT_DOWN,
                                  0,
                                  ID_EDIT_SET_SCALE};
// The groups run from showing and hiding bars, through zoom and point numbers, the two ways to
// draw the colour map and the overlays, to ranges and settings. The table carries no sign that an
// item can be checked or that the entries of a group exclude one another; such state has to come
// from the code that builds the menu.
constexpr std::array kViewMenu = {ID_VIEW_TOOLBAR,
                                  ID_VIEW_FILTER_BAR,
                                  ID_VIEW_THROUGHPUT_GAUGE,
                                  ID_VIEW_STABILITY_GAUGE,
                                  ID_VIEW_SURVEY_BAR,
                                  ID_VIEW_POINTS_BAR,
                                  ID_VIEW_STATUS_BAR,
                                  0,
                                  ID_VIEW_ZOOM_IN,
                                  ID_VIEW_ZOOM_OUT,
                                  ID_VIEW_ZOOM_ACTUAL,
                                  ID_VIEW_FIT_WINDOW,
                                  ID_VIEW_POINT_NUMBERS,
                                  0,
                                  ID_VIEW_MAP_SMOOTH,
                                  ID_VIEW_MAP_CLASSIC,
                                  0,
                                  ID_VIEW_OVERLAY_NONE,
                                  ID_VIEW_OVERLAY_THROUGHPUT,
                                  ID_VIEW_OVERLAY_STABILITY,
                                  ID_VIEW_OVERLAY_BOTH,
                                  ID_VIEW_OVERLAY_SIGNAL,
                                  ID_VIEW_OVERLAY_ACCESS_POINT,
                                  0,
                                  ID_VIEW_FIT_RANGES,
                                  ID_VIEW_SETTINGS};
// The shortest layout; its mnemonics I, T and A come from the rows in kCommands, like those of the
// other menus.
constexpr std::array kHelpMenu = {ID_HELP_TIP_OF_THE_DAY, ID_HELP_TUTORIAL, 0, ID_APP_ABOUT};

// The menus from left to right. Each entry keeps only a span, a pointer and a length, into one of
// the arrays above, so those arrays must be defined before this one and must keep static storage.
// The titles carry mnemonics too, F, E, V and H, and a further menu needs a letter different from
// these.
constexpr std::array kMenus = {
    MenuLayout{"&File", kFileMenu},
    MenuLayout{"&Edit", kEditMenu},
    MenuLayout{"&View", kViewMenu},
    MenuLayout{"&Help", kHelpMenu},
};

// The toolbar has an order of its own: Properties comes before Open, unlike in the File menu. Each
// command here has an icon in kCommands, and each row with an icon appears here, so a new button
// needs an icon name in its row as well as an entry in this list.
constexpr std::array kToolbar = {ID_FILE_NEW,
                                 0,
                                 ID_FILE_PROPERTIES,
                                 ID_FILE_OPEN,
                                 ID_FILE_SAVE,
                                 0,
                                 ID_EDIT_SAVE_MODE,
                                 ID_EDIT_ADD_ACCESS_POINT,
                                 ID_EDIT_ADD_SAMPLE_POINT,
                                 ID_EDIT_WALK_MODE,
                                 0,
                                 ID_APP_ABOUT};

// The first key of a command is the one its menu item shows. Copy, cut and paste have no
// handler; binding their keys would only take them away from text fields.
constexpr std::array kAccelerators = {
    Accelerator{"Ctrl+N", ID_FILE_NEW},
    Accelerator{"Ctrl+O", ID_FILE_OPEN},
    Accelerator{"Ctrl+S", ID_FILE_SAVE},
    Accelerator{"Ctrl+Z", ID_EDIT_UNDO},
    Accelerator{"Alt+Backspace", ID_EDIT_UNDO},
    Accelerator{"Ctrl+Shift+Z", ID_EDIT_REDO},
    Accelerator{"Ctrl+Y", ID_EDIT_REDO},
    Accelerator{"F6", ID_NEXT_PANE},
    Accelerator{"Shift+F6", ID_PREV_PANE},
    Accelerator{"Alt+F4", ID_APP_EXIT},
    Accelerator{"Ctrl+Shift+W", ID_EDIT_WALK_MODE},
};

} // namespace

// The caller finds a command by comparing identifiers; a position in this span means nothing and
// shifts when a row is inserted.
std::span<const CommandInfo> FrameCommands()
{
    return kCommands;
}

std::span<const MenuLayout> MainMenuLayout()
{
    return kMenus;
}

std::span<const int> MainToolbarLayout()
{
    return kToolbar;
}

// A command may occur more than once, and the order matters: Undo has Ctrl+Z and then
// Alt+Backspace, so its menu item shows Ctrl+Z. ID_NEXT_PANE and ID_PREV_PANE have keys but no row
// in kCommands, so a caller must not expect a text for each identifier it gets here.
std::span<const Accelerator> FrameAccelerators()
{
    return kAccelerators;
}
