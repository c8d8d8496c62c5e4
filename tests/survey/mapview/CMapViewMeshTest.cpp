#include <random>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ViewCollaborators.h"
#include "survey/document/FileIo.h"
#include "survey/document/SurveyFile.h"
#include "survey/mapview/CMapView.h"
#include "survey/mesh/ColourMesh.h"

namespace {

// Long enough to build that the status bar hears of it, in any build on a busy machine.
constexpr int kSlowPointCount = 1000;

class CMapViewMeshTest : public ::testing::Test, protected ViewCollaborators {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view = MakeView();
    }

    // A survey file of random points over a 1000 x 700 canvas.
    QString WriteRandomSurvey(const char* name, int count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> x(0, 999);
        std::uniform_int_distribution<int> y(0, 699);
        SurveyDocument document;
        document.m_nWidth = 1000;
        document.m_nHeight = 700;
        Survey& survey = document.AddSurvey("Floor");
        for (int i = 0; i < count; ++i) {
            survey.AppendSample(
                MakeSamplePoint("P", "", 0, 100 + i % 60, -10, x(random), y(random)));
        }
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(WriteFileAtomically(path.toStdString(), WriteSurveyFile(document)));
        return path;
    }

    Survey& Current() { return *view->Document().m_pCurrentSurvey; }

    // The mesh the rule gives the current survey's points as they are now.
    bool CurrentMeshIsUpToDate()
    {
        const std::vector<TriVertex> vertices = VerticesOf(Current());
        const auto sameAt = [](const TriVertex& v, const TriVertex& w) {
            return v.x == w.x && v.y == w.y;
        };
        return std::equal(vertices.begin(), vertices.end(), Current().m_pVertices.begin(),
                          Current().m_pVertices.end(), sameAt) &&
               Current().m_pTriangles == TriangulateVertices(vertices);
    }

    bool WaitForCurrentMesh()
    {
        return QTest::qWaitFor([this] { return CurrentMeshIsUpToDate(); });
    }

    QTemporaryDir dir;
    std::unique_ptr<CMapView> view;
};

TEST_F(CMapViewMeshTest, AnOpenedFileIsDrawnWithoutTheColourMapUntilItsMeshArrives)
{
    ASSERT_TRUE(view->LoadSurveyFile(WAVEMAP_TEST_DATA "/square.dat"));
    EXPECT_TRUE(Current().m_pTriangles.empty()) << "the mesh is built off the window thread";
    const QRgb before = view->BackBuffer().pixel(30, 70);
    EXPECT_EQ(qRed(before), qGreen(before)) << "no colour yet: " << std::hex << before;

    ASSERT_TRUE(WaitForCurrentMesh());
    EXPECT_FALSE(Current().m_pTriangles.empty());
    const QRgb after = view->BackBuffer().pixel(30, 70);
    EXPECT_GT(qGreen(after) + qRed(after) - 2 * qBlue(after), 200) << std::hex << after;
}

// A file whose mesh takes long holds nothing up: the status bar says what is going on, and the
// next file's mesh is not kept waiting behind it.
TEST_F(CMapViewMeshTest, ALongBuildShowsProgressAndAnotherFileCancelsIt)
{
    QSignalSpy progress(view.get(), &CMapView::ColourMapProgress);
    ASSERT_TRUE(view->LoadSurveyFile(WriteRandomSurvey("large.dat", kSlowPointCount, 7)));
    EXPECT_EQ(Current().m_points.size(), std::size_t{kSlowPointCount});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 10000));
    EXPECT_EQ(progress.takeFirst().at(0).toString(), "Building the colour map...");

    ASSERT_TRUE(view->LoadSurveyFile(WAVEMAP_TEST_DATA "/square.dat"));
    ASSERT_TRUE(WaitForCurrentMesh());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 60000));
    EXPECT_EQ(progress.takeFirst().at(0).toString(), "") << "the status bar is given back";
    EXPECT_TRUE(progress.isEmpty());
}

// Vertices that no longer pair off with the points would take the wrong colours.
TEST_F(CMapViewMeshTest, DeletingAPointDropsTheOldMeshUntilTheNewOneArrives)
{
    ASSERT_TRUE(view->LoadSurveyFile(WriteRandomSurvey("points.dat", 30, 3)));
    ASSERT_TRUE(WaitForCurrentMesh());
    MapPoint& doomed = Current().m_points.front();
    view->Document().m_pSelection = &doomed;
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &del);

    ASSERT_EQ(Current().m_points.size(), 29u);
    EXPECT_TRUE(Current().m_pVertices.empty());
    EXPECT_TRUE(Current().m_pTriangles.empty());
    EXPECT_TRUE(WaitForCurrentMesh());
}

// The View menu's choice reaches the settings and whoever shows the style, and every mesh is
// built again in it; choosing back brings the rule's meshes back.
TEST_F(CMapViewMeshTest, ChoosingTheSmoothStyleRebuildsTheMeshesInIt)
{
    ASSERT_TRUE(view->LoadSurveyFile(WriteRandomSurvey("points.dat", 40, 5)));
    ASSERT_TRUE(WaitForCurrentMesh());
    QSignalSpy changed(view.get(), &CMapView::MapStyleChanged);
    view->Action(ID_VIEW_MAP_SMOOTH)->trigger();

    EXPECT_EQ(settings.MapStyle, static_cast<int>(MeshStyle::Smooth));
    EXPECT_TRUE(view->Action(ID_VIEW_MAP_SMOOTH)->isChecked());
    EXPECT_FALSE(view->Action(ID_VIEW_MAP_CLASSIC)->isChecked());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<MeshStyle>(), MeshStyle::Smooth);
    const std::vector<GradientTriangle> smooth =
        TriangulateVertices(VerticesOf(Current()), MeshStyle::Smooth, {}).value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Current().m_pTriangles == smooth; }));
    EXPECT_EQ(Current().m_meshStyle, MeshStyle::Smooth);

    view->Action(ID_VIEW_MAP_CLASSIC)->trigger();
    EXPECT_TRUE(WaitForCurrentMesh());
    EXPECT_EQ(Current().m_meshStyle, MeshStyle::Classic);
}

} // namespace
