#include "survey/mapview/EditCursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

#include "survey/settings/SurveyModes.h"

namespace {

constexpr int kCursorSize = 32;

void DrawCross(QPainter& painter)
{
    const QPoint hot = kEditCursorHotSpot;
    painter.drawLine(hot.x(), hot.y() - 6, hot.x(), hot.y() + 6);
    painter.drawLine(hot.x() - 6, hot.y(), hot.x() + 6, hot.y());
}

// A box with an antenna and two waves beside it.
void DrawAccessPoint(QPainter& painter)
{
    painter.drawRect(13, 22, 14, 6);
    painter.drawLine(16, 22, 16, 14);
    painter.drawArc(QRect(19, 10, 8, 8), -60 * 16, 120 * 16);
    painter.drawArc(QRect(17, 7, 14, 14), -60 * 16, 120 * 16);
}

// A map pin whose point marks the spot below it.
void DrawSamplePin(QPainter& painter)
{
    QPainterPath pin;
    pin.addEllipse(QRectF(15, 12, 12, 12));
    pin.moveTo(17, 21);
    pin.lineTo(21, 30);
    pin.lineTo(25, 21);
    painter.drawPath(pin);
    painter.drawPoint(21, 18);
}

void DrawShape(QPainter& painter, EditMode editMode)
{
    DrawCross(painter);
    if (editMode == EditMode::AddAccessPoint) {
        DrawAccessPoint(painter);
    } else {
        DrawSamplePin(painter);
    }
}

// Black lines with a white rim, so the cursor shows on dark and light plans alike.
QBitmap Draw(EditMode editMode, int penWidth)
{
    QBitmap bitmap(kCursorSize, kCursorSize);
    bitmap.clear();
    QPainter painter(&bitmap);
    painter.setPen(QPen(Qt::color1, penWidth, Qt::SolidLine, Qt::SquareCap));
    DrawShape(painter, editMode);
    return bitmap;
}

} // namespace

QCursor MakeEditCursor(EditMode editMode)
{
    if (editMode == EditMode::SaveMode) {
        return {Qt::ArrowCursor};
    }
    return {Draw(editMode, 1), Draw(editMode, 3), kEditCursorHotSpot.x(), kEditCursorHotSpot.y()};
}
