#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "survey/settings/SurveyModes.h"

class MapPoint;
class QMenu;
class QWidget;

// The context menus of menu 150: the map's popups 0 to 2 and the survey bar's popup 3.
enum class MapPopup {
    Edit = 0,
    AccessPoint = 1,
    SafeAccessPoint = 2,
    SurveyList = 3,
};

struct MapPopupChoice {
    MapPopup popup;
    int defaultCommand;

    bool operator==(const MapPopupChoice&) const = default;
};

// The popup and its bold item for the selection and the edit mode; nothing when no menu shows
// (a sample point is selected, or nothing is selected in Save Mode or Walk mode).
std::optional<MapPopupChoice> ChooseMapPopup(const MapPoint* selection, EditMode editMode);

// The popup with each item's command id as its data and the default item, if any, bold. Items
// whose command `isEnabled` refuses are disabled.
std::unique_ptr<QMenu> MakeMapPopup(const MapPopupChoice& choice,
                                    const std::function<bool(int)>& isEnabled, QWidget* parent);
