#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

// A label to place beside its icon; `preferred` is its top-left corner on the icon's right, where
// labels go when nothing is in the way.
struct LabelRequest {
    QRect icon;
    QSize size;
    QPoint preferred;
};

// The labels' rectangles, in request order. Each stays inside `bounds` (as far as it fits at all)
// and avoids the icons and the labels placed before it where it can: the right side first, then
// the left, above and below, then the sides moved up and down; a label with no free place keeps
// its preferred one, moved inside. Labels keep clear of `obstacles` (a legend, a scale bar) too.
std::vector<QRect> PlaceLabels(const std::vector<LabelRequest>& requests, const QRect& bounds,
                               const std::vector<QRect>& obstacles = {});
