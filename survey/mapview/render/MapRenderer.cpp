/*
 * Builds the map image in layers: the checked surveys' colours and then the current survey's are
 * blended into m_combined, the result is ANDed with the floor plan in the back buffer, and icons
 * and labels are painted last. RenderMap keeps that order, so the plan's lines stay visible
 * through the colours and the marks lie on top of both. When no survey is listed the colour map is
 * skipped and the plan, or a plain fill, takes its place. m_combined and m_coverage are kept
 * between calls as working storage, so RenderMap changes the renderer's state as well as the back
 * buffer.
 */
#include "survey/mapview/render/MapRenderer.h"

#include <algorithm>
#include <cstring>

#include <QFont>
#include <QPainter>

#include "survey/mapview/render/CDib.h"
#include "survey/mapview/render/ColourLayer.h"
#include "survey/mapview/render/MapMarks.h"
#include "survey/mapview/render/PointIcons.h"

namespace {

constexpr int kBlendAlpha = 128;
constexpr int kOpaque = 255;
constexpr int kLabelPixelSize = 11;

void CopyFloorPlan(const MapScene& scene, QImage& backBuffer)
{
    // The plan pointer is not tested here; RenderMap calls this only after checking that a plan
    // exists and is not empty.
    const QImage& plan = scene.floorPlan->Bits();
    const int width = std::min(plan.width(), backBuffer.width());
    const int height = std::min(plan.height(), backBuffer.height());
    // A plan smaller than the canvas leaves a margin that would keep old pixels. An 800-pixel-wide
    // plan on a 1000-pixel canvas leaves columns 800 to 999 to this fill.
    if (width < backBuffer.width() || height < backBuffer.height()) {
        backBuffer.fill(kFloorPlanBackground);
    }
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because the two images may differ in width and so in bytes
        // per row. Both must hold 4-byte pixels.
        std::memcpy(backBuffer.scanLine(y), plan.constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(QRgb));
    }
}

QFont LabelFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(kLabelPixelSize);
    return font;
}

// dst = plan AND src in one pass, the floor plan's dark lines staying dark.
void AndPlanOnto(QImage& dst, const QImage& plan, const QImage& src)
{
    // Pixels outside the area common to all three images are not written, so the caller must pass
    // equal sizes to have the whole destination set.
    const int height = std::min({dst.height(), plan.height(), src.height()});
    const int width = std::min({dst.width(), plan.width(), src.width()});
    for (int y = 0; y < height; ++y) {
        auto* d = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        const auto* p = reinterpret_cast<const std::uint32_t*>(plan.constScanLine(y));
        const auto* s = reinterpret_cast<const std::uint32_t*>(src.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // A black plan pixel gives black whatever the colour, and a white one lets the colour
            // through: 0xffffffff with 0xff80c0ff gives 0xff80c0ff. Setting the top byte of the
            // source keeps the plan's own top byte.
            d[x] = p[x] & (s[x] | 0xff000000u);
        }
    }
}

} // namespace

void AndOnto(QImage& dst, const QImage& src)
{
    const int height = std::min(dst.height(), src.height());
    const int width = std::min(dst.width(), src.width());
    for (int y = 0; y < height; ++y) {
        auto* d = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        const auto* s = reinterpret_cast<const std::uint32_t*>(src.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte of the mask is all ones, so only the colour channels change: 0xff808080
            // with 0x00ffff00 gives 0xff808000.
            d[x] &= s[x] | 0xff000000u;
        }
    }
}

void DrawMarks(const std::vector<MapMark>& marks, QImage& backBuffer)
{
    QPainter painter(&backBuffer);
    painter.setFont(LabelFont());
    painter.setPen(Qt::black);
    // drawText places text by its baseline while text.at marks the top of the line, so each text
    // is moved down by the ascent.
    const int ascent = painter.fontMetrics().ascent();
    for (const MapMark& mark : marks) {
        painter.drawImage(mark.iconAt, PointIconImage(mark.icon));
        for (const MapText& text : mark.texts) {
            painter.drawText(text.at + QPoint(0, ascent), text.text);
        }
    }
}

void DrawMapPoints(const MapScene& scene, QImage& backBuffer)
{
    if (!scene.drawPoints) {
        return;
    }
    std::vector<MapMark> marks;
    if (scene.currentSurvey != nullptr) {
        marks = SampleMarks(*scene.currentSurvey, {scene.displayMode, scene.selection,
                                                   scene.showLocation, scene.showDateTime});
    }
    if (scene.accessPoints != nullptr) {
        std::vector<MapMark> accessPoints =
            AccessPointMarks(*scene.accessPoints, scene.selection, scene.asM412);
        // Access points are appended after the samples because DrawMarks paints in list order,
        // which puts them on top where they overlap.
        std::move(accessPoints.begin(), accessPoints.end(), std::back_inserter(marks));
    }
    DrawMarks(marks, backBuffer);
}

void MapRenderer::RenderMap(const MapScene& scene, QImage& backBuffer)
{
    // The format matters as much as the size: the code below writes rows as 32-bit pixels and
    // copies whole buffers, which needs matching layouts.
    if (backBuffer.size() != scene.canvas || backBuffer.format() != QImage::Format_RGB32) {
        backBuffer = QImage(scene.canvas, QImage::Format_RGB32);
        if (backBuffer.isNull()) {
            return; // no memory for a canvas this size: nothing to draw into
        }
    }
    const bool plan = scene.floorPlan != nullptr && !scene.floorPlan->IsEmpty();
    if (scene.surveyList.empty()) {
        if (plan) {
            CopyFloorPlan(scene, backBuffer);
        } else {
            backBuffer.fill(kFloorPlanBackground);
        }
    } else {
        DrawColourMap(scene);
        // The single pass fits only a plan of exactly the canvas size, since it fills no margin.
        // Other sizes go through CopyFloorPlan, which does.
        if (plan && scene.floorPlan->Bits().size() == scene.canvas) {
            AndPlanOnto(backBuffer, scene.floorPlan->Bits(), m_combined);
        } else {
            // White ANDed with the colour map is the colour map itself.
            if (plan) {
                CopyFloorPlan(scene, backBuffer);
                AndOnto(backBuffer, m_combined);
            } else {
                // One copy covers all rows because both images have the canvas size and the same
                // format, hence the same bytes per row.
                std::memcpy(backBuffer.bits(), m_combined.constBits(),
                            static_cast<std::size_t>(backBuffer.sizeInBytes()));
            }
        }
    }
    DrawMapPoints(scene, backBuffer);
}

void MapRenderer::DrawColourMap(const MapScene& scene)
{
    if (m_combined.size() != scene.canvas) {
        m_combined = QImage(scene.canvas, QImage::Format_RGB32);
    }
    m_combined.fill(kColourMapBase);
    bool drewLayer = false;
    for (const SurveyListEntry& entry : scene.surveyList) {
        // The current survey is left out here because it is drawn after the loop, over the others,
        // whether or not its entry is checked.
        if (entry.checked && entry.survey != nullptr && entry.survey != scene.currentSurvey) {
            DrawLayer(scene, *entry.survey, kBlendAlpha);
            drewLayer = true;
        }
    }
    if (scene.currentSurvey != nullptr) {
        // A lone current survey is written at 255 and hides the base colour. Once another layer
        // lies beneath, it goes in at 128, about half, so that both show.
        DrawLayer(scene, *scene.currentSurvey, drewLayer ? kBlendAlpha : kOpaque);
    }
}

void MapRenderer::DrawLayer(const MapScene& scene, Survey& survey, int alpha)
{
    DrawColourLayer(survey, scene.scale, m_combined, alpha, scene.buttonFace, m_coverage);
}
