#pragma once

#include <QPoint>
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

// How the canvas maps onto the window: scrolled one to one, or stretched to fit it.
class MapViewport final {
public:
    // The client size changed, or the canvas, or fitting: ranges 0..(canvas - client) while
    // the canvas is larger and not fitted, otherwise the bar is hidden at position 0.
    void UpdateScrollBars(QSize canvas, QSize client, bool fitted);
    // Client coordinates to map coordinates.
    QPoint ClientToMap(QPoint client, QSize canvas, QSize clientSize, bool fitted) const;

    ScrollAxis& Horizontal() { return m_horizontal; }
    ScrollAxis& Vertical() { return m_vertical; }
    const ScrollAxis& Horizontal() const { return m_horizontal; }
    const ScrollAxis& Vertical() const { return m_vertical; }

private:
    ScrollAxis m_horizontal;
    ScrollAxis m_vertical;
};
