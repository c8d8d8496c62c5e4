#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Scroll codes of the map's scroll bars.
enum class ScrollCode {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition,
    ThumbTrack,
    Top,
    Bottom,
    EndScroll,
};

// One scroll bar: its limit (0 when hidden) and position, the map offset of the window's edge.
// A page is the window's extent, a line a twentieth of it, as scroll areas usually move.
struct ScrollAxis {
    int limit = 0;
    int position = 0;
    bool visible = false;
    int page = 1;
    int line = 1;

    // The new position for a scroll code; `thumb` is the position a thumb message carries.
    void Scroll(ScrollCode code, int thumb = 0);
};

// How the canvas maps onto the window: scrolled at the chosen zoom, or fitted whole with its
// proportions kept and centred on the desk. At 100 % a scroll position is the map offset of the
// window's edge; at other zooms it counts screen pixels of the scaled canvas.
class MapViewport final {
public:
    // The client size changed, or the canvas, or fitting: ranges 0..(scaled canvas - client)
    // while the scaled canvas is larger and not fitted, otherwise the bar is hidden at position 0.
    void UpdateScrollBars(QSize canvas, QSize client, bool fitted);
    // Client coordinates to map coordinates.
    QPoint ClientToMap(QPoint client, QSize canvas, QSize clientSize, bool fitted) const;
    // Map coordinates to client coordinates, with the sizes of the last update.
    QPoint MapToClient(QPoint map) const;
    // Where the canvas is drawn, in client coordinates.
    QRect CanvasOnClient() const;

    // The zoom the canvas is drawn at: the fitting one while fitted.
    double Zoom() const;
    // The zoom chosen when not fitted.
    double ChosenZoom() const { return m_zoom; }
    // Stops fitting and zooms so that the map pixel under `anchor` (client coordinates) stays
    // under it.
    void SetZoom(double zoom, QPoint anchor);

    ScrollAxis& Horizontal() { return m_horizontal; }
    ScrollAxis& Vertical() { return m_vertical; }
    const ScrollAxis& Horizontal() const { return m_horizontal; }
    const ScrollAxis& Vertical() const { return m_vertical; }

private:
    double ZoomFor(QSize canvas, QSize client, bool fitted) const;

    ScrollAxis m_horizontal;
    ScrollAxis m_vertical;
    double m_zoom = 1.0;
    bool m_bFitted = false;
    QSize m_canvas;
    QSize m_client;
};
