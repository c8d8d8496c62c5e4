// The map view's viewport: scroll bars, fitting, conversion of clicks and painting.
#include <QPainter>
#include <QScrollBar>

#include "survey/mapview/CMapView.h"
#include "survey/render/MapOverlay.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr int kFocusFrameWidth = 2;

// Actions without a counterpart, such as SliderNoAction, give nothing, and the caller then leaves
// the bar to Qt.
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

// The axis is captured by reference in both handlers, so it must live as long as the connections
// do.
void CMapView::ConnectScrollBar(QScrollBar* bar, ScrollAxis& axis)
{
    // A click in the trough jumps to the start or end of the range.
    connect(bar, &QAbstractSlider::actionTriggered, this, [bar, &axis](int action) {
        if (const std::optional<ScrollCode> code = CodeOf(action)) {
            // Qt emits actionTriggered after moving the slider position but before the value
            // follows, so setting the position here replaces Qt's own step with the one the axis
            // worked out.
            axis.Scroll(*code, bar->sliderPosition());
            bar->setSliderPosition(axis.position);
        }
    });
    // This runs for each change of the value, also those ApplyScrollBars causes, and so keeps the
    // axis in step with the bar.
    connect(bar, &QAbstractSlider::valueChanged, this, [this, &axis](int value) {
        axis.position = value;
        viewport()->update();
    });
}

// While fitting, a new window size can change the zoom, so the zoom before and after is compared
// and announced when it differs.
void CMapView::UpdateScrollBars(int cx, int cy)
{
    const double zoom = m_viewport.Zoom();
    m_viewport.UpdateScrollBars(Canvas(), QSize(cx, cy), m_settings.FitToWindow);
    ApplyScrollBars();
    if (m_viewport.Zoom() != zoom) {
        AnnounceZoom();
    }
}

void CMapView::ApplyScrollBars()
{
    const std::pair<QScrollBar*, const ScrollAxis*> bars[] = {
        {horizontalScrollBar(), &m_viewport.Horizontal()},
        {verticalScrollBar(), &m_viewport.Vertical()}};
    for (const auto& [bar, axis] : bars) {
        // The position is copied because setRange may clamp the bar and so write to the axis
        // through valueChanged. With the bar at 300, a new limit of 200 and a new position of 150,
        // the handler stores 200; the copy still sets 150.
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
    // The flag is stored first because UpdateScrollBars reads it.
    m_settings.FitToWindow = fit;
    UpdateScrollBars(viewport()->width(), viewport()->height());
    viewport()->update();
    // Announced even when the zoom stayed the same, since the tick and the flag sent with the
    // signal may have changed.
    AnnounceZoom();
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

// The distances are ignored: painting places everything from m_viewport, so a scroll needs a full
// repaint and no shifting of pixels.
void CMapView::scrollContentsBy(int, int)
{
    viewport()->update();
}

// The layers go from back to front. The desk comes after the overlay and the walk, so it covers
// whatever they draw beyond the sheet, and the focus frame comes last so that nothing hides it.
void CMapView::paintEvent(QPaintEvent*)
{
    ApplyPendingDrag(MeshBuilder::Supersede::AfterRunning);
    QPainter painter(viewport());
    PaintCanvas(painter);
    PaintOverlay(painter);
    PaintWalk(painter);
    PaintKeyboardCursor(painter);
    PaintScaleLine(painter);
    PaintDesk(painter);
    PaintFocusFrame(painter);
}

// Only the part of the canvas the window shows is drawn. Below 100 % the picture is smoothed
// once per render and zoom, so scrolling only copies; above, pixels simply grow.
void CMapView::PaintCanvas(QPainter& painter)
{
    if (m_backBuffer.isNull()) {
        return;
    }
    const QRect canvas = m_viewport.CanvasOnClient();
    const QRect shown = canvas.intersected(viewport()->rect());
    if (shown.isEmpty()) {
        return;
    }
    const double zoom = m_viewport.Zoom();
    if (canvas.size() == m_backBuffer.size()) {
        // The source is the shown part counted from the canvas corner: with the canvas at (-100,
        // -50) and the window's corner at (0, 0), copying starts at (100, 50) of the picture.
        painter.drawImage(shown.topLeft(), m_backBuffer, shown.translated(-canvas.topLeft()));
    } else if (zoom < 1.0) {
        // The smoothed copy holds for one size and one render. The cache key changes with the
        // image's content, so a new render of the same size is still noticed.
        if (m_scaledBuffer.size() != canvas.size() || m_nScaledFrom != m_backBuffer.cacheKey()) {
            m_scaledBuffer =
                m_backBuffer.scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_nScaledFrom = m_backBuffer.cacheKey();
        }
        painter.drawImage(shown.topLeft(), m_scaledBuffer, shown.translated(-canvas.topLeft()));
    } else {
        // Dividing by the zoom turns window pixels into picture pixels: at zoom 2, with the canvas
        // starting at -100, 800 pixels of window take 400 of the picture from 50 on.
        const QRectF source(QPointF(shown.topLeft() - canvas.topLeft()) / zoom,
                            QSizeF(shown.size()) / zoom);
        painter.drawImage(QRectF(shown), m_backBuffer, source);
    }
}

void CMapView::PaintOverlay(QPainter& painter) const
{
    const QRect canvas = m_viewport.CanvasOnClient();
    const OverlayFrame frame{canvas.topLeft(), m_viewport.Zoom(), 1.0, canvas,
                             canvas.intersected(viewport()->rect())};
    DrawMapOverlay(Scene(), painter, frame);
}

void CMapView::PaintDesk(QPainter& painter) const
{
    const QRect client = viewport()->rect();
    // Beyond the canvas the window is a darker desk with a line along the sheet's edge, so a
    // blank canvas still shows where the map is.
    const QColor desk = palette().color(QPalette::Mid);
    const QColor edge = palette().color(QPalette::Shadow);
    const QRect canvas = m_viewport.CanvasOnClient();
    const QRegion around = QRegion(client).subtracted(QRegion(canvas));
    for (const QRect& part : around) {
        painter.fillRect(part, desk);
    }
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle on the right and bottom. For a
    // canvas from 0 to 99 it runs at -1 and 100, just outside the sheet.
    painter.drawRect(canvas.adjusted(-1, -1, 0, 0));
}

// Where the keys go is shown, as on every control that takes them.
void CMapView::PaintFocusFrame(QPainter& painter) const
{
    if (!hasFocus()) {
        return;
    }
    painter.setPen(QPen(palette().color(QPalette::Highlight), kFocusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the inset keeps its full width inside: in a window 100
    // wide the lines at 1 and 99 cover 0 to 2 and 98 to 100.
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
