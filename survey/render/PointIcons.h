#pragma once

#include <QImage>

#include "survey/render/MapMarks.h"

inline constexpr int kPointIconSize = 32;

// The 32 x 32 picture of a point icon, made once from the program's own drawings.
const QImage& PointIconImage(PointIcon icon);
