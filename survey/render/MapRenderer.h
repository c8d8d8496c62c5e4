#pragma once

#include <array>
#include <list>
#include <optional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QSize>

#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"
#include "survey/mesh/ColourScale.h"
#include "survey/render/GouraudFill.h"
#include "survey/render/LayerStack.h"

class CDib;

// One entry of the survey list, in item order.
struct SurveyListEntry {
    Survey* survey = nullptr;
    bool checked = false;
};

// Everything one render reads.
struct MapScene {
    const CDib* floorPlan = nullptr;
    QSize canvas;
    ColourScale scale;
    int displayMode = 1;
    std::vector<SurveyListEntry> surveyList;
    Survey* currentSurvey = nullptr;
    const std::list<MapPoint>* accessPoints = nullptr;
    const MapPoint* selection = nullptr;
    bool showLocation = false;
    bool showDateTime = false;
    // Sample names led by their numbers in recording order.
    bool pointNumbers = false;
    bool asM412 = true;
    // False when there is no main window to draw points for: the map is still drawn.
    bool drawPoints = true;
    QColor buttonFace = QColor(240, 240, 240);
    // With a scale the map carries a scale bar.
    std::optional<double> pixelsPerMetre;
};

inline const QColor kFloorPlanBackground(255, 255, 255);
inline const QColor kColourMapBase(192, 192, 192);

// Redraws a whole back buffer: the floor plan, the colour layers of the listed surveys ANDed
// onto it, then the sample points of the current survey and all access points. It keeps its
// scratch images between renders so dragging a point allocates nothing.
class MapRenderer final {
public:
    void RenderMap(const MapScene& scene, QImage& backBuffer);
    // The floor plan and the colour map only, for a view that draws the marks at its own zoom.
    void RenderPlan(const MapScene& scene, QImage& backBuffer);

private:
    struct Layer {
        LayerRaster raster;
        int alpha = 255;
    };

    std::vector<Layer> PrepareLayers(const MapScene& scene) const;
    // `base` is the floor plan, or the back buffer itself once the plan is drawn into it.
    void DrawColourMap(const MapScene& scene, const QImage& base, QImage& backBuffer);
    void StackLayers(const MapScene& scene, const std::vector<Layer>& layers, const QImage& base,
                     QImage& backBuffer);
    void DrawLayerByLayer(const MapScene& scene, const std::vector<Layer>& layers,
                          const QImage& base, QImage& backBuffer);
    static std::vector<const Layer*> LayersThatChangePixels(const std::vector<Layer>& layers);
    void AndRows(QImage& backBuffer, const QImage& base, int first, int last) const;

    QImage m_combined;
    LayerCoverage m_coverage;
    std::array<LayerRuns, kMaxStackedLayers> m_runs;
};
