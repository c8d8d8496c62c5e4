// The plan's scale: Set Scale draws a line of known length on the plan, and with a scale the
// cursor's position and its distance to the selected point are told in metres.
#include <cmath>

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSetScaleDlg.h"
#include "survey/mapview/IViewPrompts.h"

namespace {

// A line shorter than this gives no usable scale; the click was most likely a slip.
constexpr double kMinScaleLinePixels = 4.0;

QString MetresFigure(double metres)
{
    return QLocale().toString(metres, 'f', 2);
}

} // namespace

// Dividing map pixels by the scale gives metres, so the scale must not be zero. At 50 pixels per
// metre, map (100, 50) reads 2.00 and 1.00; a selected point at (130, 90) is hypot(30, 40) = 50
// pixels away, told as 1.00 m.
QString PositionText(QPoint map, double pixelsPerMetre, const MapPoint* selection)
{
    QString text =
        QObject::tr("x %1 m, y %2 m")
            .arg(MetresFigure(map.x() / pixelsPerMetre), MetresFigure(map.y() / pixelsPerMetre));
    if (selection != nullptr) {
        const double pixels =
            std::hypot(double(map.x() - selection->m_x), double(map.y() - selection->m_y));
        text +=
            QObject::tr("; %1 m to the selected point").arg(MetresFigure(pixels / pixelsPerMetre));
    }
    return text;
}

void CMapView::OnSetScale()
{
    // An engaged line without a start means the mode waits for its press; a line already begun is
    // dropped.
    m_scaleLine = ScaleLine{};
    viewport()->setCursor(Qt::CrossCursor);
    Q_EMIT StatusNote(tr("Set Scale: draw a line of known length on the plan (press, drag, "
                         "release); Esc cancels."));
}

bool CMapView::IsDrawingScaleLine() const
{
    return m_scaleLine.has_value();
}

// Also the normal end of a line: ScaleLineRelease comes through here before it judges the length.
void CMapView::CancelScaleLine()
{
    m_scaleLine.reset();
    UpdateCursor(CursorClientPos());
    viewport()->update();
}

// True tells the caller that the press belonged to the scale line. Both ends start at the same
// place, so a click without a move measures 0.
bool CMapView::ScaleLinePress(QPoint map)
{
    if (!m_scaleLine) {
        return false;
    }
    m_scaleLine->start = map;
    m_scaleLine->end = map;
    return true;
}

bool CMapView::ScaleLineMove(QPoint map)
{
    if (!m_scaleLine || !m_scaleLine->start) {
        // Before the press there is nothing to stretch, but the move still counts as taken while
        // the mode is on.
        return m_scaleLine.has_value();
    }
    m_scaleLine->end = map;
    viewport()->update();
    return true;
}

bool CMapView::ScaleLineRelease()
{
    if (!m_scaleLine || !m_scaleLine->start) {
        return m_scaleLine.has_value();
    }
    // Measured before CancelScaleLine destroys the line. The ends are map coordinates, so the zoom
    // does not alter the length: a delta of (3, 4) gives 5 pixels and passes, (2, 3) gives about
    // 3.6 and is refused.
    const QPoint delta = m_scaleLine->end - *m_scaleLine->start;
    const double pixels = std::hypot(double(delta.x()), double(delta.y()));
    CancelScaleLine();
    if (pixels < kMinScaleLinePixels) {
        Q_EMIT StatusNote(tr("The line was too short to set a scale; choose Set Scale again."));
        return true;
    }
    const LengthUnit unit = QLocale().measurementSystem() == QLocale::MetricSystem
                                ? LengthUnit::Metres
                                : LengthUnit::Feet;
    CSetScaleDlg dialog(pixels, unit, this);
    if (m_prompts.RunDialog(dialog)) {
        // A confirmed dialog may still yield no scale; the plan then keeps the one it had.
        if (const std::optional<double> scale = dialog.Scale()) {
            SetPlanScale(*scale);
        }
    }
    return true;
}

void CMapView::PaintScaleLine(QPainter& painter) const
{
    if (!m_scaleLine || !m_scaleLine->start) {
        return;
    }
    // Converted at each paint, so the line stays on its place in the plan when the view scrolls.
    painter.setPen(QPen(Qt::blue, 2, Qt::DashLine));
    painter.drawLine(MapToClient(*m_scaleLine->start), MapToClient(m_scaleLine->end));
}

void CMapView::SetPlanScale(double pixelsPerMetre)
{
    // An unset scale differs from every number, so the first one is always stored; repeating the
    // present one changes nothing.
    if (m_document.m_extras.m_fPixelsPerMetre != pixelsPerMetre) {
        ChangeExtras(tr("Set Scale"), [pixelsPerMetre](SurveyExtras& extras) {
            extras.m_fPixelsPerMetre = pixelsPerMetre;
        });
    }
}

void CMapView::NoteCursorPosition(QPoint map)
{
    const auto& scale = m_document.m_extras.m_fPixelsPerMetre;
    // Without a scale the signal carries an empty text, which replaces any position told earlier.
    Q_EMIT CursorPositionChanged(scale ? PositionText(map, *scale, m_document.m_pSelection)
                                       : QString());
}
