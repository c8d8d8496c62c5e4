#pragma once

#include <QCursor>

#include "survey/settings/SurveyModes.h"

// The cursor over empty map for an edit mode: a cross with an access point in Add Access Point
// (0), a cross with a sample pin in Add Sample Point (1), the arrow otherwise. The drawn ones are
// 32 x 32 monochrome with the hot spot at (6, 8).
QCursor MakeEditCursor(EditMode editMode);

inline constexpr QPoint kEditCursorHotSpot(6, 8);
