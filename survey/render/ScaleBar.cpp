#include "survey/render/ScaleBar.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "survey/document/PlanScale.h"

namespace {

constexpr int kMargin = 12;
constexpr int kBarHeight = 6;
constexpr int kTextPixels = 12;

} // namespace

void DrawScaleBar(QImage& map, double pixelsPerMetre)
{
    const double metres = ScaleBarMetres(pixelsPerMetre, map.width() / 4.0);
    const int length = static_cast<int>(std::lround(metres * pixelsPerMetre));
    if (length < 2 || map.height() < 3 * kMargin) {
        return; // too small a map for a bar anyone could read
    }
    QPainter painter(&map);
    const int bottom = map.height() - kMargin;
    const QRect bar(kMargin, bottom - kBarHeight, length, kBarHeight);
    const QString text = QString::fromStdString(MetresText(metres));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(kTextPixels);
    painter.setFont(font);
    const QRect label(kMargin, bar.top() - kTextPixels - 4,
                      std::max(length, painter.fontMetrics().horizontalAdvance(text)),
                      kTextPixels + 2);
    // A white ground keeps the bar legible over a colour map or a busy plan.
    painter.fillRect(bar.united(label).adjusted(-4, -3, 4, 3), QColor(255, 255, 255, 220));
    painter.fillRect(bar.adjusted(0, 0, -length / 2, 0), Qt::black);
    painter.setPen(Qt::black);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text);
}
