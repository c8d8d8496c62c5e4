/*
 * Draws the point marks, the access point legend and the scale bar over a canvas. DrawMapOverlay
 * paints legend and bar first and collects their rectangles; SceneMarks gathers the marks,
 * LayOutMarks moves them to the target and has PlaceLabels keep their labels off those rectangles,
 * and DrawPlacedMarks paints the result. Positions follow the frame's zoom, while icons, texts and
 * their offsets follow its size. Layout and drawing need the same size, or the label rectangles no
 * longer fit their text.
 */
#include "survey/render/MapOverlay.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "survey/render/AccessPointLegend.h"
#include "survey/render/LabelPlacement.h"
#include "survey/render/MapRenderer.h"
#include "survey/render/PointIcons.h"
#include "survey/render/ScaleBar.h"
#include "survey/render/ScreenUnits.h"

namespace {

constexpr int kLabelPixelSize = 11;
constexpr int kLineHeight = 12;
constexpr int kLabelPadding = 1;
constexpr double kScreenSidePixels = 1500.0;
// Labels lie on a light veil so they read over room names and the colour map alike.
const QColor kLabelVeil(255, 255, 255, 170);

// The drawn part of each icon, in its own 32 x 32 square: labels keep clear of it, not of the
// whole square.
QRect IconBody(PointIcon icon)
{
    return icon == PointIcon::Sample || icon == PointIcon::SampleSelected ? QRect(2, 2, 10, 18)
                                                                          : QRect(4, 4, 17, 17);
}

QRect Scaled(const QRect& rect, double size)
{
    return {qRound(rect.x() * size), qRound(rect.y() * size), ScreenPixels(rect.width(), size),
            ScreenPixels(rect.height(), size)};
}

QFont LabelFont(double size)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(ScreenPixels(kLabelPixelSize, size));
    return font;
}

QPoint Scaled(QPoint offset, double size)
{
    return {qRound(offset.x() * size), qRound(offset.y() * size)};
}

QPoint OnTarget(QPoint map, const OverlayFrame& frame)
{
    // Unlike a cast, floor rounds negatives down as well, so points keep even steps across zero:
    // at zoom 0.5, 3 lands on 1 and -3 on -2.
    return frame.origin + QPoint(static_cast<int>(std::floor(map.x() * frame.zoom)),
                                 static_cast<int>(std::floor(map.y() * frame.zoom)));
}

int LineHeight(double size)
{
    return ScreenPixels(kLineHeight, size);
}

std::vector<MapMark> SceneMarks(const MapScene& scene)
{
    std::vector<MapMark> marks;
    if (scene.currentSurvey != nullptr) {
        // Filled by position, so the order has to follow the fields of SampleLabelOptions; the
        // three bools at the end would swap without an error.
        marks = SampleMarks(*scene.currentSurvey,
                            {scene.displayMode, scene.selection, scene.showLocation,
                             scene.showDateTime, scene.pointNumbers});
    }
    if (scene.accessPoints != nullptr) {
        // Access points follow the samples, so their icons are painted on top, while the samples'
        // labels get first choice of place.
        std::vector<MapMark> accessPoints =
            AccessPointMarks(*scene.accessPoints, scene.selection, scene.asM412);
        std::move(accessPoints.begin(), accessPoints.end(), std::back_inserter(marks));
    }
    return marks;
}

} // namespace

OverlayFrame OverlayFrame::OneToOne(const QRect& canvas)
{
    // A picture larger than a screen is mostly looked at whole: its marks grow with it.
    const double size = std::max(
        1.0, static_cast<double>(std::max(canvas.width(), canvas.height())) / kScreenSidePixels);
    // The longer side decides: 3000 x 2000 gives size 2, 1200 x 900 stays at 1.
    return {canvas.topLeft(), 1.0, size, canvas, canvas};
}

std::vector<PlacedMark> LayOutMarks(const std::vector<MapMark>& marks, const OverlayFrame& frame,
                                    const std::vector<QRect>& keepClear)
{
    const QFontMetrics metrics(LabelFont(frame.size));
    const int iconSide = ScreenPixels(kPointIconSize, frame.size);
    const int line = LineHeight(frame.size);
    std::vector<PlacedMark> placed;
    std::vector<LabelRequest> requests;
    placed.reserve(marks.size());
    requests.reserve(marks.size());
    for (const MapMark& mark : marks) {
        const QPoint anchor = OnTarget(mark.anchor, frame);
        PlacedMark out;
        out.icon = mark.icon;
        // The offset grows with size but not with zoom: with origin (0, 0), zoom 3 and size 1, a
        // sample at (100, 50) has its anchor at (300, 150) and its icon at (296, 132).
        out.iconRect = QRect(anchor + Scaled(mark.iconAt - mark.anchor, frame.size),
                             QSize(iconSide, iconSide));
        int width = 0;
        for (const MapText& text : mark.texts) {
            out.lines << text.text;
            width = std::max(width, metrics.horizontalAdvance(text.text));
        }
        // Only the first line's position is used; the others are stacked below it, which closes
        // the gap a missing value line leaves in the mark.
        const QPoint first = mark.texts.empty() ? mark.anchor : mark.texts.front().at;
        // A mark without texts still makes a request, of no height, so that requests, labels and
        // placed marks share one index. The padding taken off the position is added back when the
        // text is drawn.
        requests.push_back(
            {Scaled(IconBody(mark.icon), frame.size).translated(out.iconRect.topLeft()),
             QSize(width + 2 * kLabelPadding, static_cast<int>(mark.texts.size()) * line),
             anchor + Scaled(first - mark.anchor, frame.size) - QPoint(kLabelPadding, 0)});
        placed.push_back(std::move(out));
    }
    const std::vector<QRect> labels = PlaceLabels(requests, frame.canvas, keepClear);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        placed[i].labelRect = labels[i];
    }
    return placed;
}

void DrawPlacedMarks(QPainter& painter, const std::vector<PlacedMark>& marks, double size)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, size != 1.0);
    painter.setFont(LabelFont(size));
    painter.setPen(Qt::black);
    // Read after setFont, as it belongs to the label font; drawText at a point takes the baseline,
    // which lies one ascent below the line's top.
    const int ascent = painter.fontMetrics().ascent();
    const int line = LineHeight(size);
    // Icons go down before the first veil, so none covers a neighbour's label.
    for (const PlacedMark& mark : marks) {
        painter.drawImage(mark.iconRect, PointIconImage(mark.icon));
    }
    for (const PlacedMark& mark : marks) {
        if (mark.lines.isEmpty()) {
            continue;
        }
        painter.fillRect(mark.labelRect, kLabelVeil);
        for (qsizetype i = 0; i < mark.lines.size(); ++i) {
            painter.drawText(mark.labelRect.topLeft() +
                                 QPoint(kLabelPadding, static_cast<int>(i) * line + ascent),
                             mark.lines[i]);
        }
    }
    painter.restore();
}

void DrawMapOverlay(const MapScene& scene, QPainter& painter, const OverlayFrame& frame)
{
    std::vector<QRect> drawn;
    if (scene.displayMode == static_cast<int>(ColourMode::AccessPoint) &&
        scene.currentSurvey != nullptr) {
        drawn.push_back(
            DrawAccessPointLegend(AccessPointLegend(*scene.currentSurvey, scene.accessPoints),
                                  painter, frame.shown.topLeft(), frame.size));
    }
    if (scene.pixelsPerMetre) {
        // The scale counts map pixels, and zoom turns it into target pixels: 20 per metre at zoom
        // 2 makes 40.
        drawn.push_back(
            DrawScaleBar(painter, frame.shown, *scene.pixelsPerMetre * frame.zoom, frame.size));
    }
    // Last, and clear of the legend and the scale bar where there is room.
    if (scene.drawPoints) {
        DrawPlacedMarks(painter, LayOutMarks(SceneMarks(scene), frame, drawn), frame.size);
    }
}
