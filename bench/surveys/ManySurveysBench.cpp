// Opening a file of many surveys in the map against survey-tool rendering the same file: both
// read it, mesh every survey and draw the map once, so the ratio shows what the window adds.
// Usage: bench_many_surveys [SURVEYS] (5000 unless given).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "bench/BenchClock.h"
#include "bench/OffscreenPlatform.h"
#include "survey/document/FileIo.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"
#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

using Clock = std::chrono::steady_clock;

// Four points a survey, each survey a little further along, on a canvas of 1000 x 800.
void WriteSurveys(const std::string& path, int surveys)
{
    SurveyDocument document;
    document.m_nWidth = 1000;
    document.m_nHeight = 800;
    for (int i = 0; i < surveys; ++i) {
        Survey& survey = document.AddSurvey("S" + std::to_string(i));
        const int x = (i * 7) % 900;
        const int y = (i * 13) % 700;
        for (const auto& [dx, dy] :
             {std::pair{0, 0}, std::pair{80, 10}, std::pair{20, 90}, std::pair{70, 70}}) {
            survey.AppendSample(
                MakeSamplePoint("P", "", 0, 60 + i % 140, -(i % 40), x + dx, y + dy));
        }
    }
    if (WriteFileAtomically(path, WriteSurveyFile(document))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

double SurveyToolSeconds(const QString& path, const QString& out)
{
    const Clock::time_point start = Clock::now();
    QProcess tool;
    tool.start(QStringLiteral(SURVEY_TOOL_PATH), {"render", path, "--out", out});
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
        std::fprintf(stderr, "survey-tool failed: %s\n", tool.readAllStandardError().constData());
        std::exit(1);
    }
    return SecondsSince(start);
}

// Until the window is back to the user: the file read, every mesh built and the map drawn.
double OpenSeconds(const QString& path)
{
    AppSettings settings;
    settings.ApManagerHost.clear();
    ScriptedPrompts prompts;
    FakeMeasurementLog measurement;
    RecordingLauncher launcher;
    CMapView view(settings, prompts, FakeMeasurementFactory(measurement));
    view.SetProgramLauncher(launcher);
    view.CreateView();
    view.resize(1000, 800);
    view.show();
    const Clock::time_point start = Clock::now();
    if (!view.LoadSurveyFile(path)) {
        std::fprintf(stderr, "the view did not open the file\n");
        std::exit(1);
    }
    const SurveyDocument& document = view.Document();
    const bool meshed = QTest::qWaitFor(
        [&document] {
            return std::all_of(document.m_surveys.begin(), document.m_surveys.end(),
                               [](const Survey& s) { return !s.m_pTriangles.empty(); });
        },
        24 * 3600 * 1000);
    if (!meshed) {
        std::fprintf(stderr, "the meshes were not all built\n");
        std::exit(1);
    }
    QCoreApplication::processEvents();
    return SecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const int surveys = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.dat"));
    WriteSurveys(path.toStdString(), surveys);
    const double tool = SurveyToolSeconds(path, dir.filePath(QStringLiteral("many.png")));
    const double open = OpenSeconds(path);
    std::printf("%d surveys: survey-tool render %.2f s, wavemap open %.2f s, ratio %.1f\n", surveys,
                tool, open, open / tool);
    return 0;
}
