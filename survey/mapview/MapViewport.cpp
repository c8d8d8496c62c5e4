/*
 * Converts between window pixels and map pixels and keeps the state of the two scroll bars.
 * UpdateScrollBars stores the sizes and the fitting flag and derives the scroll ranges; Zoom,
 * MapToClient, CanvasOnClient and SetZoom read those stored values, so it has to run first and
 * after each change of size. ClientToMap takes the sizes from its caller but still uses the stored
 * scroll positions. Both directions go through AxisOf, so they share one zoom, position and
 * letterbox offset for each axis.
 */
#include "survey/mapview/MapViewport.h"

#include <algorithm>

#include "survey/mapview/core/MapZoom.h"

namespace {

constexpr int kLinesPerPage = 20;

void UpdateAxis(ScrollAxis& axis, int canvas, int client, double zoom, bool fitted)
{
    // The lower bound of 1 keeps a step from being zero in a tiny window. A client extent of 600
    // gives a line of 30, while 10 / 20 would give 0 and becomes 1.
    axis.page = std::max(client, 1);
    axis.line = std::max(client / kLinesPerPage, 1);
    const int limit = ScrollLimit(canvas, client, zoom);
    if (limit > 0 && !fitted) {
        axis.limit = limit;
        // A shrinking range pulls the position along: at position 450, a new limit of 200 moves it
        // to 200.
        axis.position = std::clamp(axis.position, 0, axis.limit);
        axis.visible = true;
    } else {
        axis.limit = 0;
        axis.position = 0;
        axis.visible = false;
    }
}

ZoomAxis AxisOf(const ScrollAxis& axis, int canvas, int client, double zoom, bool fitted)
{
    return {zoom, axis.position, LetterboxOffset(canvas, client, zoom, fitted)};
}

} // namespace

void ScrollAxis::Scroll(ScrollCode code, int thumb)
{
    switch (code) {
    case ScrollCode::LineUp:
        position = std::max(position - line, 0);
        break;
    case ScrollCode::LineDown:
        // Stops at the limit: from 90 with a line of 30 and a limit of 100 it goes to 100. Should
        // the position already lie past the limit, the inner max keeps a step down from moving it
        // back up.
        position = std::min(position + line, std::max(limit, position));
        break;
    case ScrollCode::PageUp:
    case ScrollCode::Top:
        position = 0;
        break;
    case ScrollCode::PageDown:
    case ScrollCode::Bottom:
        position = limit;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        position = std::clamp(thumb, 0, limit);
        break;
    case ScrollCode::EndScroll:
        break;
    }
}

double MapViewport::ZoomFor(QSize canvas, QSize client, bool fitted) const
{
    // The fitting zoom is worked out on each call and never stored in m_zoom, so the chosen zoom
    // survives a spell of fitting.
    return fitted ? FitZoom(canvas.width(), canvas.height(), client.width(), client.height())
                  : m_zoom;
}

double MapViewport::Zoom() const
{
    return ZoomFor(m_canvas, m_client, m_bFitted);
}

void MapViewport::UpdateScrollBars(QSize canvas, QSize client, bool fitted)
{
    m_canvas = canvas;
    m_client = client;
    m_bFitted = fitted;
    const double zoom = Zoom();
    UpdateAxis(m_horizontal, canvas.width(), client.width(), zoom, fitted);
    UpdateAxis(m_vertical, canvas.height(), client.height(), zoom, fitted);
}

QPoint MapViewport::ClientToMap(QPoint client, QSize canvas, QSize clientSize, bool fitted) const
{
    const double zoom = ZoomFor(canvas, clientSize, fitted);
    return {AxisOf(m_horizontal, canvas.width(), clientSize.width(), zoom, fitted)
                .ClientToMap(client.x()),
            AxisOf(m_vertical, canvas.height(), clientSize.height(), zoom, fitted)
                .ClientToMap(client.y())};
}

QPoint MapViewport::MapToClient(QPoint map) const
{
    const double zoom = Zoom();
    return {AxisOf(m_horizontal, m_canvas.width(), m_client.width(), zoom, m_bFitted)
                .MapToClient(map.x()),
            AxisOf(m_vertical, m_canvas.height(), m_client.height(), zoom, m_bFitted)
                .MapToClient(map.y())};
}

QRect MapViewport::CanvasOnClient() const
{
    const double zoom = Zoom();
    // Once scrolled, the canvas corner lies outside the window, so the rectangle can start at
    // negative coordinates.
    return {MapToClient({0, 0}),
            QSize(ScaledExtent(m_canvas.width(), zoom), ScaledExtent(m_canvas.height(), zoom))};
}

void MapViewport::SetZoom(double zoom, QPoint anchor)
{
    // The old zoom and both axes are captured before anything changes, because UpdateScrollBars
    // clamps the positions to the new range and the point under the anchor could no longer be
    // found from them.
    const double before = Zoom();
    const ZoomAxis horizontal =
        AxisOf(m_horizontal, m_canvas.width(), m_client.width(), before, m_bFitted);
    const ZoomAxis vertical =
        AxisOf(m_vertical, m_canvas.height(), m_client.height(), before, m_bFitted);
    m_zoom = ClampZoom(zoom, before);
    UpdateScrollBars(m_canvas, m_client, false);
    // Needs the limits just computed for the new zoom. For example, with a canvas of 1000, a
    // client of 400, position 100 and anchor 50, map pixel 150 is under the anchor; going from
    // zoom 1 to 2 puts it at 300, so the position becomes 250, within the limit of 1600.
    m_horizontal.position = AnchoredPosition(horizontal, anchor.x(), m_zoom, m_horizontal.limit);
    m_vertical.position = AnchoredPosition(vertical, anchor.y(), m_zoom, m_vertical.limit);
}
