#include "MapPicture.h"

#include <iostream>
#include <list>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include "survey/document/Cp1252.h"
#include "survey/document/SurveyFile.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/CanvasBound.h"
#include "survey/render/FloorPlanFile.h"
#include "survey/render/MapRenderer.h"
#include "survey/settings/MeasureSettings.h"

namespace {

// Plans usually travel in the same folder as their survey.
QString SurveyFolder(const std::string& surveyPath)
{
    return surveyPath.empty() ? QString()
                              : QFileInfo(QFile::decodeName(surveyPath.c_str())).absolutePath();
}

constexpr int kExitFailure = 1;
constexpr std::int64_t kMaxSide = kMaxCanvasSide;

GaugeRange RangeOf(const MeasureSettings& measure)
{
    return {measure.RangeMin, measure.RangeMax, measure.ThresholdMin, measure.ThresholdMax};
}

QImage Render(SurveyFileContents& contents, const CDib& plan, int displayMode)
{
    std::list<MapPoint> accessPoints(contents.m_accessPoints.begin(),
                                     contents.m_accessPoints.end());
    MapScene scene;
    scene.floorPlan = &plan;
    scene.canvas = plan.IsEmpty() ? QSize(contents.m_nWidth, contents.m_nHeight)
                                  : QSize(plan.Width(), plan.Height());
    scene.displayMode = displayMode;
    scene.scale = MakeColourScale(static_cast<ColourMode>(displayMode),
                                  RangeOf(MeasureSettings::BuiltInThroughput()),
                                  RangeOf(MeasureSettings::BuiltInStability()));
    for (Survey& survey : contents.m_surveys) {
        BuildColourMesh(survey);
        scene.surveyList.push_back({&survey, true});
    }
    scene.currentSurvey = contents.m_surveys.empty() ? nullptr : &contents.m_surveys.back();
    scene.accessPoints = &accessPoints;
    QImage image;
    MapRenderer().RenderMap(scene, image);
    return image;
}

} // namespace

int WriteMapPicture(const SurveyFileContents& contents, const PictureOptions& options)
{
    // Drawing needs a GUI application but never a screen.
    int argc = 3;
    char name[] = "survey-tool";
    char platformFlag[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {name, platformFlag, platform, nullptr};
    QGuiApplication app(argc, argv);

    SurveyFileContents copy = contents;
    CDib plan;
    if (!contents.m_strOverlayPath.empty()) {
        const PlanLoad result =
            LoadFloorPlanFile(plan, contents.m_strOverlayPath, SurveyFolder(options.surveyPath));
        if (result != PlanLoad::Loaded) {
            std::cerr << "survey-tool: the floor plan " << Cp1252ToUtf8(contents.m_strOverlayPath)
                      << " " << DescribePlanLoad(result).toStdString()
                      << "; drawing on white. Put a .bmp plan beside the survey file.\n";
        }
    }
    const int width = copy.m_nWidth;
    const int height = copy.m_nHeight;
    if (plan.IsEmpty() && !CanvasFits(width, height)) {
        std::cerr << "survey-tool: the map size " << width << " x " << height
                  << " cannot be drawn; sides from 1 to " << kMaxSide << " can.\n";
        return kExitFailure;
    }
    QImage image = Render(copy, plan, options.displayMode);
    if (options.width) {
        image = image.scaledToWidth(*options.width, Qt::SmoothTransformation);
    }
    if (!image.save(QString::fromStdString(options.outPath), "PNG")) {
        std::cerr << "survey-tool: cannot write " << options.outPath
                  << ". Check that its folder exists and is writable.\n";
        return kExitFailure;
    }
    return 0;
}
