#include "survey/render/MapRenderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include <QPainter>

#include "survey/render/CDib.h"
#include "survey/render/ColourLayer.h"
#include "survey/render/LayerStack.h"
#include "survey/render/MapOverlay.h"
#include "survey/render/WideLoops.h"

namespace {

constexpr int kBlendAlpha = 128;
constexpr int kOpaque = 255;
constexpr int kBandRows = 16;
// Half-strength blends of one colour settle within this many: every 8-bit channel then holds a
// value the next blend leaves as it is.
constexpr int kSettlingBlends = 8;

void CopyFloorPlan(const MapScene& scene, QImage& backBuffer)
{
    const QImage& plan = scene.floorPlan->Bits();
    const int width = std::min(plan.width(), backBuffer.width());
    const int height = std::min(plan.height(), backBuffer.height());
    if (width < backBuffer.width() || height < backBuffer.height()) {
        backBuffer.fill(kFloorPlanBackground);
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(backBuffer.scanLine(y), plan.constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(QRgb));
    }
}

WAVEMAP_WIDE_CLONES
void AndRow(std::uint32_t* dst, const std::uint32_t* base, const std::uint32_t* colours, int width)
{
    for (int x = 0; x < width; ++x) {
        dst[x] = base[x] & (colours[x] | 0xff000000u);
    }
}

} // namespace

void MapRenderer::RenderMap(const MapScene& scene, QImage& backBuffer)
{
    RenderPlan(scene, backBuffer);
    if (!backBuffer.isNull()) {
        QPainter painter(&backBuffer);
        DrawMapOverlay(scene, painter, OverlayFrame::OneToOne(backBuffer.rect()));
    }
}

void MapRenderer::RenderPlan(const MapScene& scene, QImage& backBuffer)
{
    if (backBuffer.size() != scene.canvas || backBuffer.format() != QImage::Format_RGB32) {
        backBuffer = QImage(scene.canvas, QImage::Format_RGB32);
        if (backBuffer.isNull()) {
            return; // no memory for a canvas this size: nothing to draw into
        }
    }
    const bool plan = scene.floorPlan != nullptr && !scene.floorPlan->IsEmpty();
    const bool planFits = plan && scene.floorPlan->Bits().size() == scene.canvas;
    if (scene.surveyList.empty() || !planFits) {
        if (plan) {
            CopyFloorPlan(scene, backBuffer);
        } else {
            backBuffer.fill(kFloorPlanBackground);
        }
    }
    if (!scene.surveyList.empty()) {
        // A fitting plan is ANDed straight from its own pixels; any other was drawn above.
        DrawColourMap(scene, planFits ? scene.floorPlan->Bits() : backBuffer, backBuffer);
    }
}

std::vector<MapRenderer::Layer> MapRenderer::PrepareLayers(const MapScene& scene) const
{
    std::vector<Layer> layers;
    for (const SurveyListEntry& entry : scene.surveyList) {
        if (entry.checked && entry.survey != nullptr && entry.survey != scene.currentSurvey) {
            layers.push_back(
                {PrepareColourLayer(*entry.survey, scene.scale, scene.canvas), kBlendAlpha});
        }
    }
    if (scene.currentSurvey != nullptr) {
        const int alpha = layers.empty() ? kOpaque : kBlendAlpha;
        layers.push_back(
            {PrepareColourLayer(*scene.currentSurvey, scene.scale, scene.canvas), alpha});
    }
    return layers;
}

void MapRenderer::DrawColourMap(const MapScene& scene, const QImage& base, QImage& backBuffer)
{
    const std::vector<Layer> layers = PrepareLayers(scene);
    if (layers.size() <= kMaxStackedLayers) {
        StackLayers(scene, layers, base, backBuffer);
    } else {
        DrawLayerByLayer(scene, layers, base, backBuffer);
    }
}

// Band by band of rows, each layer's runs collected first, then every pixel of the colour map
// worked out in one go from all layers and ANDed onto the base: one write per pixel.
void MapRenderer::StackLayers(const MapScene& scene, const std::vector<Layer>& layers,
                              const QImage& base, QImage& backBuffer)
{
    const int width = scene.canvas.width();
    const int height = scene.canvas.height();
    const bool opaqueBase = !layers.empty() && layers.front().alpha == kOpaque;
    std::array<std::span<const LayerRun>, kMaxStackedLayers> rows;
    for (int first = 0; first < height; first += kBandRows) {
        const int last = std::min(first + kBandRows, height) - 1;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            m_runs[i].Collect(layers[i].raster, scene.canvas, first, last, scene.buttonFace,
                              m_coverage);
        }
        for (int y = first; y <= last; ++y) {
            for (std::size_t i = 0; i < layers.size(); ++i) {
                rows[i] = m_runs[i].Row(y);
            }
            auto* out = reinterpret_cast<std::uint32_t*>(backBuffer.scanLine(y));
            const auto* plan = reinterpret_cast<const std::uint32_t*>(base.constScanLine(y));
            StackRow(std::span(rows).first(layers.size()), opaqueBase, kColourMapBase.rgb(), plan,
                     out, width);
        }
    }
}

// For stacks higher than one pass takes: band by band of rows, so that the grey, every layer
// and the AND meet in the cache.
void MapRenderer::DrawLayerByLayer(const MapScene& scene, const std::vector<Layer>& layers,
                                   const QImage& base, QImage& backBuffer)
{
    if (m_combined.size() != scene.canvas) {
        m_combined = QImage(scene.canvas, QImage::Format_RGB32);
    }
    const int width = scene.canvas.width();
    const int height = scene.canvas.height();
    const QRgb grey = kColourMapBase.rgb();
    const std::vector<const Layer*> drawn = LayersThatChangePixels(layers);
    for (int first = 0; first < height; first += kBandRows) {
        const int last = std::min(first + kBandRows, height) - 1;
        for (int y = first; y <= last; ++y) {
            auto* row = reinterpret_cast<QRgb*>(m_combined.scanLine(y));
            std::fill(row, row + width, grey);
        }
        for (const Layer* layer : drawn) {
            DrawColourLayer(layer->raster, m_combined, layer->alpha, scene.buttonFace, m_coverage,
                            first, last);
        }
        AndRows(backBuffer, base, first, last);
    }
}

// Surveys whose meshes are still being built are all background: on opening a file of thousands
// of surveys, drawing each of them once more would cost as much as the finished map.
std::vector<const MapRenderer::Layer*>
MapRenderer::LayersThatChangePixels(const std::vector<Layer>& layers)
{
    std::vector<const Layer*> drawn;
    int settling = 0;
    for (const Layer& layer : layers) {
        settling = layer.raster.CoversNothing() && layer.alpha == kBlendAlpha ? settling + 1 : 0;
        if (settling <= kSettlingBlends) {
            drawn.push_back(&layer);
        }
    }
    return drawn;
}

// The combined colour map ANDed onto the base: dark floor-plan lines stay dark.
void MapRenderer::AndRows(QImage& backBuffer, const QImage& base, int first, int last) const
{
    const int width = backBuffer.width();
    for (int y = first; y <= last; ++y) {
        auto* d = reinterpret_cast<std::uint32_t*>(backBuffer.scanLine(y));
        const auto* c = reinterpret_cast<const std::uint32_t*>(m_combined.constScanLine(y));
        AndRow(d, reinterpret_cast<const std::uint32_t*>(base.constScanLine(y)), c, width);
    }
}
