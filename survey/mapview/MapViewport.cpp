#include "survey/mapview/MapViewport.h"

#include <algorithm>

namespace {

constexpr int kLinesPerPage = 20;

void UpdateAxis(ScrollAxis& axis, int canvas, int client, bool fitted)
{
    axis.page = std::max(client, 1);
    axis.line = std::max(client / kLinesPerPage, 1);
    if (canvas - client > 0 && !fitted) {
        axis.limit = canvas - client;
        axis.position = std::clamp(axis.position, 0, axis.limit);
        axis.visible = true;
    } else {
        axis.limit = 0;
        axis.position = 0;
        axis.visible = false;
    }
}

// The ratio first, then the product, truncated towards zero.
int Fit(int value, int canvas, int client)
{
    if (client <= 0) {
        return 0;
    }
    const double ratio = static_cast<double>(canvas) / client;
    return static_cast<int>(ratio * value);
}

} // namespace

void ScrollAxis::Scroll(ScrollCode code, int thumb)
{
    switch (code) {
    case ScrollCode::LineUp:
        position = std::max(position - line, 0);
        break;
    case ScrollCode::LineDown:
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

void MapViewport::UpdateScrollBars(QSize canvas, QSize client, bool fitted)
{
    UpdateAxis(m_horizontal, canvas.width(), client.width(), fitted);
    UpdateAxis(m_vertical, canvas.height(), client.height(), fitted);
}

QPoint MapViewport::ClientToMap(QPoint client, QSize canvas, QSize clientSize, bool fitted) const
{
    if (fitted) {
        return {Fit(client.x(), canvas.width(), clientSize.width()),
                Fit(client.y(), canvas.height(), clientSize.height())};
    }
    return {client.x() + m_horizontal.position, client.y() + m_vertical.position};
}
