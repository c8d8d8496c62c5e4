// The map view's viewport: scroll bars, fitting, conversion of clicks and painting.
#include <QPainter>
#include <QScrollBar>

#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr int kFocusFrameWidth = 2;

std::optional<ScrollCode> CodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollCode::PageDown;
    case QAbstractSlider::SliderToMinimum:
        return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum:
        return ScrollCode::Bottom;
    case QAbstractSlider::SliderMove:
        return ScrollCode::ThumbTrack;
    default:
        return std::nullopt;
    }
}

} // namespace

void CMapView::ConnectScrollBar(QScrollBar* bar, ScrollAxis& axis)
{
    // A click in the trough jumps to the start or end of the range.
    connect(bar, &QAbstractSlider::actionTriggered, this, [bar, &axis](int action) {
        if (const std::optional<ScrollCode> code = CodeOf(action)) {
            axis.Scroll(*code, bar->sliderPosition());
            bar->setSliderPosition(axis.position);
        }
    });
    connect(bar, &QAbstractSlider::valueChanged, this, [this, &axis](int value) {
        axis.position = value;
        viewport()->update();
    });
}

void CMapView::UpdateScrollBars(int cx, int cy)
{
    m_viewport.UpdateScrollBars(Canvas(), QSize(cx, cy), m_settings.FitToWindow);
    ApplyScrollBars();
}

void CMapView::ApplyScrollBars()
{
    const std::pair<QScrollBar*, const ScrollAxis*> bars[] = {
        {horizontalScrollBar(), &m_viewport.Horizontal()},
        {verticalScrollBar(), &m_viewport.Vertical()}};
    for (const auto& [bar, axis] : bars) {
        const int position = axis->position;
        bar->setRange(0, axis->limit);
        // The thumb shows how much of the canvas the window holds.
        bar->setPageStep(axis->page);
        bar->setSingleStep(axis->line);
        bar->setValue(position);
    }
}

void CMapView::SetFitToWindow(bool fit)
{
    m_settings.FitToWindow = fit;
    UpdateScrollBars(viewport()->width(), viewport()->height());
    viewport()->update();
}

void CMapView::ClientToMap(QPoint& point) const
{
    point = m_viewport.ClientToMap(point, Canvas(), viewport()->size(), m_settings.FitToWindow);
}

void CMapView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars(viewport()->width(), viewport()->height());
}

void CMapView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CMapView::paintEvent(QPaintEvent*)
{
    ApplyPendingDrag(MeshBuilder::Supersede::AfterRunning);
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    const bool fitted = m_settings.FitToWindow;
    if (!m_backBuffer.isNull()) {
        if (fitted) {
            painter.drawImage(client, m_backBuffer);
        } else {
            const QPoint offset(m_viewport.Horizontal().position, m_viewport.Vertical().position);
            painter.drawImage(QPoint(0, 0), m_backBuffer, QRect(offset, client.size()));
        }
    }
    PaintWalk(painter);
    PaintKeyboardCursor(painter);
    PaintScaleLine(painter);
    if (!fitted) {
        PaintDesk(painter);
    }
    PaintFocusFrame(painter);
}

void CMapView::PaintDesk(QPainter& painter) const
{
    const QRect client = viewport()->rect();
    // Beyond the canvas the window is a darker desk with a line along the sheet's edge, so a
    // blank canvas still shows where the map is.
    const QColor desk = palette().color(QPalette::Mid);
    const QColor edge = palette().color(QPalette::Shadow);
    const int right = Canvas().width() - m_viewport.Horizontal().position;
    const int bottom = Canvas().height() - m_viewport.Vertical().position;
    if (client.width() > right) {
        painter.fillRect(right, 0, client.width() - right, client.height(), desk);
        painter.fillRect(right, 0, 1, std::min(bottom + 1, client.height()), edge);
    }
    if (client.height() > bottom) {
        painter.fillRect(0, bottom, client.width(), client.height() - bottom, desk);
        painter.fillRect(0, bottom, std::min(right + 1, client.width()), 1, edge);
    }
}

// Where the keys go is shown, as on every control that takes them.
void CMapView::PaintFocusFrame(QPainter& painter) const
{
    if (!hasFocus()) {
        return;
    }
    painter.setPen(QPen(palette().color(QPalette::Highlight), kFocusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void CMapView::focusInEvent(QFocusEvent* event)
{
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void CMapView::focusOutEvent(QFocusEvent* event)
{
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}
