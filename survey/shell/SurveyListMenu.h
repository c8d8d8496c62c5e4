#pragma once

#include <memory>

class QMenu;
class QWidget;

// The survey popup of the map's context menu, "&Survey List": Add, Remove, Import and Rename.
// Each action's data is its command id; choosing one only returns it, the caller routes it.
std::unique_ptr<QMenu> CreateSurveyListMenu(QWidget* parent);
