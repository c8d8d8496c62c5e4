/*
 * Fills a popup menu from a fixed table, in the table's order.
 */
#include "survey/shell/SurveyListMenu.h"

#include <array>

#include <QMenu>

#include "survey/mapview/CommandIds.h"

namespace {

struct MenuItem {
    int id;
    const char* text;
};

constexpr std::array kSurveyListItems = {
    MenuItem{ID_SURVEY_ADD, "&Add Survey"},
    MenuItem{ID_SURVEY_REMOVE, "&Remove Survey"},
    MenuItem{ID_SURVEY_IMPORT, "Import Survey..."},
    MenuItem{ID_SURVEY_RENAME, "Rena&me Survey"},
};

} // namespace

// The menu belongs both to the returned pointer and to parent, so it must be destroyed before
// parent, or it would be deleted twice.
std::unique_ptr<QMenu> CreateSurveyListMenu(QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(QStringLiteral("&Survey List"), parent);
    for (const MenuItem& item : kSurveyListItems) {
        menu->addAction(QString::fromLatin1(item.text))->setData(item.id);
    }
    return menu;
}
