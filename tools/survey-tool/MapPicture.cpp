/*
 * Draws a loaded survey file as a PNG map or a PDF report and sends the bytes to a file or
 * standard output. Both routes start an offscreen Qt application, try to load the floor plan, and
 * stop if there is no plan and the file's own map size cannot be drawn. The colour meshes are
 * built on copies of the surveys, because the caller's contents are const. Messages go to stderr,
 * so standard output carries nothing but the picture or report.
 */
#include "MapPicture.h"

#include <cerrno>
#include <iostream>
#include <list>
#include <span>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>

#include "platform/ErrorText.h"
#include "survey/document/Cp1252.h"
#include "survey/document/FileIo.h"
#include "survey/document/SurveyFile.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/CanvasBound.h"
#include "survey/render/FloorPlanFile.h"
#include "survey/render/MapRenderer.h"
#include "survey/render/SurveyReport.h"
#include "survey/settings/MeasureSettings.h"

namespace {

constexpr int kExitFailure = 1;

// The picture or report to its file, written whole or not at all, or to standard output.
int WriteOutput(const std::string& outPath, const QByteArray& bytes)
{
    if (outPath == "-") {
        std::cout.write(bytes.constData(), bytes.size());
        // The stream may still hold the bytes in its buffer, so a failed write may not show before
        // this flush.
        return FinishStandardOutput();
    }
    const auto failure = WriteFileAtomically(
        outPath, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size())));
    if (failure) {
        std::cerr << "survey-tool: cannot write " << outPath << ": " << failure->message
                  << ". Check that its folder exists and is writable.\n";
        return kExitFailure;
    }
    return 0;
}

// Plans usually travel in the same folder as their survey.
QString SurveyFolder(const std::string& surveyPath)
{
    // The absolute path gives a usable folder even when surveyPath is a bare file name relative to
    // the working directory.
    return surveyPath.empty() ? QString()
                              : QFileInfo(QFile::decodeName(surveyPath.c_str())).absolutePath();
}

constexpr std::int64_t kMaxSide = kMaxCanvasSide;

GaugeRange RangeOf(const MeasureSettings& measure)
{
    return {measure.RangeMin, measure.RangeMax, measure.ThresholdMin, measure.ThresholdMax};
}

QImage Render(SurveyFileContents& contents, const CDib& plan, const PictureOptions& options)
{
    // The scene keeps pointers to this list, the plan and the surveys, so all of them must stay in
    // place until RenderMap returns.
    std::list<MapPoint> accessPoints(contents.m_accessPoints.begin(),
                                     contents.m_accessPoints.end());
    MapScene scene;
    scene.floorPlan = &plan;
    // The plan's size wins over the size stored in the file: with a plan of 800 x 600, a stored
    // 1000 x 1000 is ignored.
    scene.canvas = plan.IsEmpty() ? QSize(contents.m_nWidth, contents.m_nHeight)
                                  : QSize(plan.Width(), plan.Height());
    scene.displayMode = options.displayMode;
    scene.scale = MakeColourScale(static_cast<ColourMode>(options.displayMode),
                                  options.colours.m_throughput, options.colours.m_stability,
                                  contents.m_extras.m_signalScale.value_or(kDefaultSignalRange));
    scene.pixelsPerMetre = contents.m_extras.m_fPixelsPerMetre;
    for (Survey& survey : contents.m_surveys) {
        // Building the mesh changes the survey, which is why contents is not const here.
        BuildColourMesh(survey, options.style);
        scene.surveyList.push_back({&survey, true});
    }
    scene.currentSurvey = contents.m_surveys.empty() ? nullptr : &contents.m_surveys.back();
    scene.accessPoints = &accessPoints;
    QImage image;
    MapRenderer().RenderMap(scene, image);
    return image;
}

// Drawing needs a GUI application but never a screen.
class OffscreenApp final {
public:
    OffscreenApp() : m_app(m_argc, m_argv) {}

private:
    // Qt takes argv as writable char pointers, so the arguments are arrays and not literals. Each
    // size counts the terminating null: 11 characters and 1 make 12.
    char m_name[12] = "survey-tool";
    char m_platformFlag[10] = "-platform";
    char m_platform[10] = "offscreen";
    char* m_argv[4] = {m_name, m_platformFlag, m_platform, nullptr};
    int m_argc = 3;
    // Must stay the last member. Members are initialised in order of declaration, and
    // QGuiApplication takes m_argc by reference and reads m_argv, both of which must stay valid as
    // long as it lives.
    QGuiApplication m_app;
};

void LoadPlan(CDib& plan, const SurveyFileContents& contents, const std::string& surveyPath)
{
    if (contents.m_strOverlayPath.empty()) {
        return;
    }
    const PlanLoad result =
        LoadFloorPlanFile(plan, contents.m_strOverlayPath, SurveyFolder(surveyPath));
    // A plan that fails to load is a warning, not an error. Nothing is returned; callers test
    // plan.IsEmpty() to choose the canvas size.
    if (result != PlanLoad::Loaded) {
        std::cerr << "survey-tool: the floor plan " << Cp1252ToUtf8(contents.m_strOverlayPath)
                  << " " << DescribePlanLoad(result).toStdString()
                  << "; drawing on white. Put the plan image beside the survey file.\n";
    }
}

} // namespace

int WriteMapPicture(const SurveyFileContents& contents, const PictureOptions& options)
{
    // Declared first, so that it exists before any drawing and is destroyed after the plan and the
    // images.
    const OffscreenApp app;
    SurveyFileContents copy = contents;
    CDib plan;
    LoadPlan(plan, contents, options.surveyPath);
    const int width = copy.m_nWidth;
    const int height = copy.m_nHeight;
    // The stored size matters just when there is no plan. A map of 0 x 600 is then refused, since
    // sides start at 1.
    if (plan.IsEmpty() && !CanvasFits(width, height)) {
        std::cerr << "survey-tool: the map size " << width << " x " << height
                  << " cannot be drawn; sides from 1 to " << kMaxSide << " can.\n";
        return kExitFailure;
    }
    QImage image = Render(copy, plan, options);
    if (options.width) {
        // The height follows in proportion: 1000 x 500 at width 400 becomes 400 x 200. A width of
        // 0 or less gives a null image, which the save below reports as a failure.
        image = image.scaledToWidth(*options.width, Qt::SmoothTransformation);
    }
    // The PNG is encoded in memory first, so a failed encoding leaves the output untouched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        std::cerr << "survey-tool: cannot encode the map as PNG.\n";
        return kExitFailure;
    }
    return WriteOutput(options.outPath, png);
}

int FinishStandardOutput()
{
    // The stream keeps its error state, so this also catches a failure left by an earlier write.
    if (!std::cout.flush()) {
        std::cerr << "survey-tool: cannot write to standard output: " << ErrorText(errno)
                  << ". Send the output where it can be written.\n";
        return kExitFailure;
    }
    return 0;
}

SurveyColourScale FileColourScale(const SurveyFileContents& contents)
{
    // The two ranges are taken together: both from the file, or both built in.
    return contents.m_extras.m_colourScale.value_or(
        SurveyColourScale{RangeOf(MeasureSettings::BuiltInThroughput()),
                          RangeOf(MeasureSettings::BuiltInStability())});
}

int WriteReportPdf(const SurveyFileContents& contents, const std::string& surveyPath,
                   const std::string& outPath, const SurveyColourScale& colours, MeshStyle style)
{
    const OffscreenApp app;
    CDib plan;
    LoadPlan(plan, contents, surveyPath);
    if (plan.IsEmpty() && !CanvasFits(contents.m_nWidth, contents.m_nHeight)) {
        std::cerr << "survey-tool: the map size " << contents.m_nWidth << " x "
                  << contents.m_nHeight << " cannot be drawn; sides from 1 to " << kMaxSide
                  << " can.\n";
        return kExitFailure;
    }
    ReportContents report;
    report.title = QString::fromStdString(Cp1252ToUtf8(
        contents.m_strTitle.empty() ? SurveyBaseName(surveyPath) : contents.m_strTitle));
    report.created = QDateTime::currentDateTime();
    // The report holds a pointer, so plan must outlive the WriteSurveyReport call below.
    report.floorPlan = &plan;
    report.canvas = plan.IsEmpty() ? QSize(contents.m_nWidth, contents.m_nHeight)
                                   : QSize(plan.Width(), plan.Height());
    report.surveys = contents.m_surveys;
    for (Survey& survey : report.surveys) {
        BuildColourMesh(survey, style);
    }
    // The last survey is current: index 2 of three surveys, or -1 when there are none.
    report.currentSurvey = static_cast<int>(report.surveys.size()) - 1;
    report.accessPoints.assign(contents.m_accessPoints.begin(), contents.m_accessPoints.end());
    report.throughput = colours.m_throughput;
    report.stability = colours.m_stability;
    report.pixelsPerMetre = contents.m_extras.m_fPixelsPerMetre;
    report.site = contents.m_extras.m_site;
    report.pageSize = ReportPageSize(QLocale::system());
    return WriteOutput(outPath, std::get<QByteArray>(WriteSurveyReport(report, {})));
}
