// A 30-minute walk at one sample a second, 1,800 points, against a hand survey of 40 points done
// the same way: how long the longest waypoint holds the window, how long the colour mesh takes
// off the window thread, one render of the map and one save. Both surveys are walked through the
// view as a user walks them, with a clock the bench sets.
// Usage: bench_walk [POINTS] (1800 unless given).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/BenchClock.h"
#include "bench/OffscreenPlatform.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/MeshBuilder.h"
#include "survey/settings/AppSettings.h"
#include "tests/survey/mapview/ViewCollaborators.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSamplesPerSegment = 30;
constexpr int kRenders = 10;
constexpr int kMeshWaitMs = 20 * 60 * 1000;

struct Figures {
    double longestWaypoint = 0;
    double mesh = 0;
    double render = 0;
    double save = 0;
};

// A zigzag across a 1200 x 900 plan, a turn every 30 samples.
QPoint Turn(int index)
{
    return {100 + (index % 2) * 1000, 50 + (index * 37) % 800};
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Sent straight to the map, as a press and a release a second apart would come.
void Click(CMapView& view, QPoint at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
}

double Walk(CMapView& view, int points, std::int64_t& now)
{
    Click(view, Turn(0));
    double longest = 0;
    for (int taken = 0, turn = 1; taken < points; ++turn) {
        for (int i = 0; i < kSamplesPerSegment && taken < points; ++i, ++taken) {
            now += 1000;
            view.TakeWalkSample();
        }
        now += 500;
        const Clock::time_point start = Clock::now();
        Click(view, Turn(turn));
        longest = std::max(longest, SecondsSince(start));
    }
    view.EndWalk();
    return longest;
}

Figures Measure(int points, const QString& folder)
{
    // The view tests' stand-ins, in the style a new installation has.
    ViewCollaborators collaborators;
    AppSettings& settings = collaborators.settings;
    settings.MapStyle = AppSettings().MapStyle;
    settings.EditMode = static_cast<int>(EditMode::Walk);
    const std::unique_ptr<CMapView> made = collaborators.MakeView();
    CMapView& view = *made;
    std::int64_t now = 0;
    view.SetWalkClock([&now] { return now; });
    view.SetSurveyDetails("Walk", 1200, 900, "");
    view.resize(1200, 900);
    view.show();
    collaborators.measurement.display->SetLive(true, {});
    collaborators.measurement.display->OnStats(0, 150, 12);

    Figures figures;
    figures.longestWaypoint = Walk(view, points, now);
    Survey& survey = *view.Document().m_pCurrentSurvey;
    if (survey.m_points.size() != static_cast<std::size_t>(points)) {
        Fail("the walk did not place every sample");
    }
    // A builder of its own, in the window's style: the view's meshes of the walk so far may
    // still arrive. A mesh that takes longer than the bench waits is told as such.
    MeshBuilder builder;
    builder.SetStyle(static_cast<MeshStyle>(settings.MapStyle));
    QEventLoop loop;
    bool meshed = false;
    QObject::connect(&builder, &MeshBuilder::MeshBuilt, [&] {
        meshed = true;
        loop.quit();
    });
    QTimer::singleShot(kMeshWaitMs, &loop, &QEventLoop::quit);
    const Clock::time_point meshStart = Clock::now();
    builder.Request(survey);
    loop.exec();
    figures.mesh = meshed ? SecondsSince(meshStart) : std::nan("");

    const Clock::time_point renderStart = Clock::now();
    for (int i = 0; i < kRenders; ++i) {
        view.RenderMap();
    }
    figures.render = SecondsSince(renderStart) / kRenders;

    const std::string path = (folder + QStringLiteral("/walk-%1.dat").arg(points)).toStdString();
    const Clock::time_point saveStart = Clock::now();
    if (!view.Document().SaveSurveyFile(path, view)) {
        Fail("the walk was not saved");
    }
    figures.save = SecondsSince(saveStart);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    PreferOffscreenPlatform();
    QApplication app(argc, argv);
    const int points = argc > 1 ? std::atoi(argv[1]) : 1800;
    if (points < 1) {
        Fail("POINTS must be a whole number above 0");
    }
    QTemporaryDir dir;
    const Figures hand = Measure(40, dir.path());
    const Figures walk = Measure(points, dir.path());
    std::printf("%-24s %10s %10s %8s\n", "", "40 points", "walked", "ratio");
    const auto row = [](const char* what, double baseline, double measured) {
        std::printf("%-24s %8.1f ms %8.1f ms %8.1f\n", what, baseline * 1000, measured * 1000,
                    measured / baseline);
    };
    std::printf("walked points: %d\n", points);
    row("longest waypoint", hand.longestWaypoint, walk.longestWaypoint);
    row("colour mesh (off thread)", hand.mesh, walk.mesh);
    row("render of the map", hand.render, walk.render);
    row("save", hand.save, walk.save);
    return 0;
}
