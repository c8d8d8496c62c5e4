#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "RandomSurvey.h"
#include "survey/mapview/ExportMeshes.h"
#include "survey/mesh/ColourMesh.h"

namespace {

bool SameVertexPositions(const std::vector<TriVertex>& a, const std::vector<TriVertex>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const TriVertex& v, const TriVertex& w) { return v.x == w.x && v.y == w.y; });
}

// The meshes built off the window thread are the ones the window thread would build; a copy
// whose mesh is current keeps it.
TEST(ExportMeshesTest, BuildsWhatTheWindowThreadWouldAndKeepsCurrentMeshes)
{
    std::vector<Survey> surveys = {RandomSurvey(12, 1), RandomSurvey(40, 2), RandomSurvey(2, 3)};
    std::vector<Survey> expected = surveys;
    for (Survey& survey : expected) {
        BuildColourMesh(survey);
    }
    surveys[1].m_pVertices = expected[1].m_pVertices;
    surveys[1].m_pTriangles = {{0, 1, 2}}; // current points, so it is kept as it is
    QProgressDialog progress;
    progress.setAutoReset(false);
    ASSERT_TRUE(BuildExportMeshes(surveys, MeshStyle::Classic, progress));
    EXPECT_EQ(progress.value(), 3);
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameVertexPositions(surveys[i].m_pVertices, expected[i].m_pVertices));
        EXPECT_EQ(surveys[i].m_pTriangles, expected[i].m_pTriangles);
    }
    EXPECT_EQ(surveys[1].m_pTriangles, (std::vector<GradientTriangle>{{0, 1, 2}}));
    EXPECT_FALSE(expected[0].m_pTriangles.empty()) << "a real mesh was compared";
}

// The map has changed style since the view's meshes were built: current points are not enough.
TEST(ExportMeshesTest, AMeshOfTheOtherStyleIsBuiltAgain)
{
    std::vector<Survey> surveys = {RandomSurvey(30, 6)};
    BuildColourMesh(surveys[0]);
    Survey expected = surveys[0];
    BuildColourMesh(expected, MeshStyle::Smooth);
    ASSERT_NE(surveys[0].m_pTriangles, expected.m_pTriangles);
    QProgressDialog progress;
    ASSERT_TRUE(BuildExportMeshes(surveys, MeshStyle::Smooth, progress));
    EXPECT_EQ(surveys[0].m_pTriangles, expected.m_pTriangles);
    EXPECT_EQ(surveys[0].m_meshStyle, MeshStyle::Smooth);
}

// Cancel, pressed while the builds run, ends the wait at once and gives no mesh.
TEST(ExportMeshesTest, CancelStopsTheBuildsAndReportsIt)
{
    std::vector<Survey> surveys = {RandomSurvey(3000, 4), RandomSurvey(3000, 5)};
    QProgressDialog progress;
    // Posted before the builds start, so it comes before any of them can finish.
    QTimer::singleShot(0, &progress, [&progress] { progress.findChild<QPushButton*>()->click(); });
    EXPECT_FALSE(BuildExportMeshes(surveys, MeshStyle::Classic, progress));
    EXPECT_TRUE(progress.wasCanceled());
    for (const Survey& survey : surveys) {
        EXPECT_TRUE(survey.m_pTriangles.empty());
    }
}

} // namespace
