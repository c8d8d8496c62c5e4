/*
 * Places labels one after another, each at the first candidate position that overlaps neither an
 * obstacle, an icon nor a label placed before it. Candidates lists the positions in order of
 * preference, Inside moves each to the bounds, and RectGrid answers the overlap test from nearby
 * cells only. Earlier requests therefore get the better places.
 */
#include "survey/render/LabelPlacement.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "survey/render/ScreenUnits.h"

namespace {

constexpr int kCellSide = 64;
constexpr int kGap = 2;
constexpr int kShifts = 4;

// Rectangles bucketed by grid cell, so that a survey of thousands of points is placed in linear
// time.
class RectGrid final {
public:
    // The index goes into each cell the rectangle touches; returning false keeps ForCells going
    // through them all.
    void Add(const QRect& rect)
    {
        const auto index = static_cast<int>(m_rects.size());
        m_rects.push_back(rect);
        ForCells(rect, [&](std::int64_t cell) {
            m_cells[cell].push_back(index);
            return false;
        });
    }

    // Two overlapping rectangles share a pixel and so a cell, which makes looking in this
    // rectangle's own cells enough.
    bool Overlaps(const QRect& rect) const
    {
        return ForCells(rect, [&](std::int64_t cell) {
            const auto found = m_cells.find(cell);
            return found != m_cells.end() &&
                   std::any_of(found->second.begin(), found->second.end(),
                               [&](int i) { return m_rects[i].intersects(rect); });
        });
    }

private:
    template <typename Visit> static bool ForCells(const QRect& rect, Visit visit)
    {
        const int left = Cell(rect.left());
        const int right = Cell(rect.right());
        for (int y = Cell(rect.top()); y <= Cell(rect.bottom()); ++y) {
            for (int x = left; x <= right; ++x) {
                // The unsigned cast keeps a negative x from spreading its sign bits over the y
                // half of the key.
                if (visit((static_cast<std::int64_t>(y) << 32) ^ static_cast<std::uint32_t>(x))) {
                    return true;
                }
            }
        }
        return false;
    }
    static int Cell(int coordinate)
    {
        // Rounds down below zero too: -1 and -64 fall in cell -1, -65 in cell -2. Plain division
        // would put -1 in cell 0.
        return coordinate >= 0 ? coordinate / kCellSide : (coordinate + 1) / kCellSide - 1;
    }

    std::vector<QRect> m_rects;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
};

QRect Inside(QPoint topLeft, QSize size, const QRect& bounds)
{
    return {QPoint(ClampAxis(topLeft.x(), size.width(), bounds.left(), bounds.right()),
                   ClampAxis(topLeft.y(), size.height(), bounds.top(), bounds.bottom())),
            size};
}

std::vector<QPoint> Candidates(const LabelRequest& request)
{
    const QRect& icon = request.icon;
    const QSize size = request.size;
    const QPoint right = request.preferred;
    const QPoint left(icon.left() - kGap - size.width(), right.y());
    const int centred = icon.center().x() - size.width() / 2;
    std::vector<QPoint> candidates = {right, left,
                                      QPoint(centred, icon.top() - kGap - size.height()),
                                      QPoint(centred, icon.bottom() + 1 + kGap)};
    // A label 16 high is tried 8, 16, 24 and 32 pixels down and up on each side. The minimum of 1
    // keeps very flat labels moving.
    const int step = std::max(size.height() / 2, 1);
    for (int shift = 1; shift <= kShifts; ++shift) {
        for (const QPoint side : {right, left}) {
            candidates.push_back(side + QPoint(0, shift * step));
            candidates.push_back(side - QPoint(0, shift * step));
        }
    }
    return candidates;
}

} // namespace

std::vector<QRect> PlaceLabels(const std::vector<LabelRequest>& requests, const QRect& bounds,
                               const std::vector<QRect>& obstacles)
{
    RectGrid taken;
    for (const QRect& obstacle : obstacles) {
        taken.Add(obstacle);
    }
    // All icons are entered before the first label, so an early label avoids the icons of later
    // requests as well.
    for (const LabelRequest& request : requests) {
        taken.Add(request.icon);
    }
    std::vector<QRect> placed;
    placed.reserve(requests.size());
    for (const LabelRequest& request : requests) {
        // If no candidate is free, the label stays at its preferred place and overlaps.
        QRect chosen = Inside(request.preferred, request.size, bounds);
        for (const QPoint candidate : Candidates(request)) {
            const QRect rect = Inside(candidate, request.size, bounds);
            if (!taken.Overlaps(rect)) {
                chosen = rect;
                break;
            }
        }
        // Recorded even when it overlaps, so later labels avoid it; the results keep the order of
        // the requests.
        taken.Add(chosen);
        placed.push_back(chosen);
    }
    return placed;
}
