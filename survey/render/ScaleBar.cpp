/*
 * Draws a half-filled bar and its length on a pale ground in one corner of an area. Positions are
 * worked out upwards from the bottom margin: the bar, the label above it, then the ground around
 * both, which has to be painted first.
 */
#include "survey/render/ScaleBar.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QPainter>

#include "survey/document/PlanScale.h"
#include "survey/render/ScreenUnits.h"

namespace {

constexpr int kMargin = 12;
constexpr int kBarHeight = 6;
constexpr int kTextPixels = 12;

} // namespace

QRect DrawScaleBar(QPainter& painter, const QRect& area, double pixelsPerMetre, double size)
{
    const auto scaled = [size](int pixels) { return ScreenPixels(pixels, size); };
    const int margin = scaled(kMargin);
    const int barHeight = scaled(kBarHeight);
    const int textPixels = scaled(kTextPixels);
    const double metres = ScaleBarMetres(pixelsPerMetre, area.width() / 4.0);
    const int length = static_cast<int>(std::lround(metres * pixelsPerMetre));
    // At size 1 the margin is 12, so the area must be at least 36 pixels high.
    if (length < 2 || area.height() < 3 * margin) {
        return {}; // too small a map for a bar anyone could read
    }
    painter.save();
    // QRect::bottom() is the last row inside the area, so one is added to reach its edge.
    const int bottom = area.bottom() + 1 - margin;
    const QRect bar(area.left() + margin, bottom - barHeight, length, barHeight);
    const QString text = QString::fromStdString(MetresText(metres));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(textPixels);
    painter.setFont(font);
    const QRect label(bar.left(), bar.top() - textPixels - scaled(4),
                      std::max(length, painter.fontMetrics().horizontalAdvance(text)),
                      textPixels + scaled(2));
    // A white ground keeps the bar legible over a colour map or a busy plan.
    const int pad = scaled(4);
    const QRect ground = bar.united(label).adjusted(-pad, -scaled(3), pad, scaled(3));
    painter.fillRect(ground, QColor(255, 255, 255, 220));
    // Only the left half is filled: a length of 101 drops 50 pixels and fills 51.
    painter.fillRect(bar.adjusted(0, 0, -length / 2, 0), Qt::black);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn one pixel past the rectangle's width and height.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
    return ground;
}
