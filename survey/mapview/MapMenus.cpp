/*
 * Decides which context menu the map offers and builds it from constant tables of items.
 * ChooseMapPopup only reads the selection and the edit mode and names a popup with its default
 * command; MakeMapPopup takes such a choice, looks up its title and items through LayoutOf and
 * creates the QMenu. No command runs here: the caller reads the command id from the data of the
 * action the user picked. Nothing is kept between calls, so a menu shows the state at the moment
 * it was built.
 */
#include "survey/mapview/MapMenus.h"

#include <array>
#include <span>

#include <QMenu>

#include "survey/document/MapPoint.h"
#include "survey/mapview/CommandIds.h"
#include "survey/settings/SurveyModes.h"

namespace {

struct MenuItem {
    int id;
    const char* text;
    const char* statusTip = nullptr;
};

constexpr const char* kWebConnectTip = "Connect to Access Point using web interface.";
constexpr const char* kTelnetTip = "Connect to Access Point using Telnet";

constexpr std::array kEditItems = {MenuItem{ID_EDIT_ACCESS_POINT, "Add &Access Point..."},
                                   MenuItem{ID_EDIT_SAMPLE_POINT, "Add &Sample Point..."}};
constexpr std::array kAccessPointItems = {
    MenuItem{ID_ACCESS_POINT_SETTINGS, "&Edit Settings..."},
    MenuItem{ID_ACCESS_POINT_WEB, "&Web Connect...", kWebConnectTip},
    MenuItem{ID_ACCESS_POINT_TELNET, "&Telnet...", kTelnetTip}};
// The access point items without the settings entry, so a popup built from this table offers only
// the two ways to connect.
constexpr std::array kSafeAccessPointItems = {
    MenuItem{ID_ACCESS_POINT_WEB, "&Web Connect...", kWebConnectTip},
    MenuItem{ID_ACCESS_POINT_TELNET, "&Telnet...", kTelnetTip}};
constexpr std::array kSurveyListItems = {
    MenuItem{ID_SURVEY_ADD, "&Add Survey"},
    MenuItem{ID_SURVEY_REMOVE, "&Remove Survey"},
    MenuItem{ID_SURVEY_IMPORT, "Import Survey..."},
    MenuItem{ID_SURVEY_RENAME, "Rena&me Survey"},
    MenuItem{ID_SURVEY_RENAME_WALK, "Rename &Walk...", "Give one walk of this survey a new name."},
    MenuItem{ID_SURVEY_DELETE_WALK, "&Delete Walk...",
             "Remove every sample point of one walk of this survey."}};

// Holds only a view of the items. The tables it points into have static storage, so a layout may
// be returned and copied freely.
struct PopupLayout {
    const char* title;
    std::span<const MenuItem> items;
};

PopupLayout LayoutOf(MapPopup popup)
{
    switch (popup) {
    case MapPopup::Edit:
        return {"&Edit", kEditItems};
    case MapPopup::AccessPoint:
        return {"Edit &Access Point", kAccessPointItems};
    case MapPopup::SafeAccessPoint:
        return {"&Safe Access Point", kSafeAccessPointItems};
    // Leaves the switch for the return below it, which also gives the function a result for a
    // value outside the enumeration.
    case MapPopup::SurveyList:
        break;
    }
    return {"&Survey List", kSurveyListItems};
}

} // namespace

std::optional<MapPopupChoice> ChooseMapPopup(const MapPoint* selection, EditMode editMode)
{
    // With nothing selected only the two adding modes have a menu. Both open the same popup and
    // differ in the default: in AddSamplePoint mode it is the sample point entry.
    if (selection == nullptr) {
        switch (editMode) {
        case EditMode::AddAccessPoint:
            return MapPopupChoice{MapPopup::Edit, ID_EDIT_ACCESS_POINT};
        case EditMode::AddSamplePoint:
            return MapPopupChoice{MapPopup::Edit, ID_EDIT_SAMPLE_POINT};
        case EditMode::SaveMode:
        case EditMode::Walk:
            break;
        }
        return std::nullopt;
    }
    if (selection->m_nKind != PK_ACCESS_POINT) {
        return std::nullopt;
    }
    if (editMode == EditMode::SaveMode) {
        return MapPopupChoice{MapPopup::SafeAccessPoint, ID_ACCESS_POINT_WEB};
    }
    return MapPopupChoice{MapPopup::AccessPoint, ID_ACCESS_POINT_SETTINGS};
}

// `isEnabled` is called once for each item while the menu is built, so it must hold a callable
// function; an empty one throws. The menu has `parent` as its Qt parent as well as the returned
// pointer as owner, so the pointer must be destroyed or released before the parent goes.
std::unique_ptr<QMenu> MakeMapPopup(const MapPopupChoice& choice,
                                    const std::function<bool(int)>& isEnabled, QWidget* parent)
{
    const PopupLayout layout = LayoutOf(choice.popup);
    auto menu = std::make_unique<QMenu>(QString::fromLatin1(layout.title), parent);
    for (const MenuItem& item : layout.items) {
        QAction* action = menu->addAction(QString::fromLatin1(item.text));
        action->setData(item.id);
        if (item.statusTip != nullptr) {
            action->setStatusTip(QString::fromLatin1(item.statusTip));
        }
        action->setEnabled(isEnabled(item.id));
        // A default command that is not among the popup's items leaves the menu without a default
        // action.
        if (item.id == choice.defaultCommand) {
            menu->setDefaultAction(action);
        }
    }
    return menu;
}
