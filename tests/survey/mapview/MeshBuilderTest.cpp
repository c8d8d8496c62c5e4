/*
 * Checks that a MeshBuilder builds meshes in the background and delivers them on the window
 * thread, and which requests it drops when newer ones, a style change, a cancellation or its own
 * destruction intervene. The fixture records each delivered mesh and each change of the busy
 * state. A test makes its requests, waits until the builder is idle, then compares the deliveries
 * by generation and with a mesh computed directly. Waiting has to run the event loop, or nothing
 * would be delivered.
 */
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "RandomSurvey.h"
#include "survey/mapview/MeshBuilder.h"
#include "survey/mesh/ColourMesh.h"

namespace {

// One MeshBuilt emission. The vectors are copied because the signal only lends references, while
// the survey pointer serves to tell surveys apart.
struct Delivery {
    const Survey* survey;
    quint64 generation;
    std::vector<TriVertex> vertices;
    std::vector<GradientTriangle> triangles;
    bool onWindowThread;
};

class MeshBuilderTest : public testing::Test {
protected:
    MeshBuilderTest()
    {
        // Connected without a context object, the lambda runs in whichever thread emits the
        // signal, so the comparison below records the emitter's thread.
        QObject::connect(&builder, &MeshBuilder::MeshBuilt,
                         [this](const Survey* survey, quint64 generation,
                                const std::vector<TriVertex>& vertices,
                                const std::vector<GradientTriangle>& triangles) {
                             delivered.push_back({survey, generation, vertices, triangles,
                                                  QThread::currentThread() ==
                                                      QCoreApplication::instance()->thread()});
                         });
        QObject::connect(&builder, &MeshBuilder::BuildingChanged,
                         [this](bool building) { busy.push_back(building); });
    }

    bool WaitUntilIdle()
    {
        // qWaitFor handles events while it waits, which lets results from the workers arrive. A
        // false result means the builder was still busy after a minute.
        return QTest::qWaitFor([this] { return !builder.IsBuilding(); }, 60000);
    }

    static std::vector<GradientTriangle> MeshOf(const Survey& survey)
    {
        // The same computation done at once on the calling thread, as the reference for what the
        // builder delivers.
        return TriangulateVertices(VerticesOf(survey));
    }

    MeshBuilder builder;
    std::vector<Delivery> delivered;
    std::vector<bool> busy;
};

TEST_F(MeshBuilderTest, TheMeshArrivesOnTheWindowThreadWithItsGeneration)
{
    const Survey survey = RandomSurvey(40, 1);
    const std::uint64_t generation = builder.Request(survey);
    EXPECT_TRUE(builder.IsBuilding());
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].survey, &survey);
    EXPECT_EQ(delivered[0].generation, generation);
    EXPECT_TRUE(delivered[0].onWindowThread);
    EXPECT_EQ(delivered[0].vertices.size(), 40u);
    EXPECT_FALSE(delivered[0].triangles.empty());
    EXPECT_EQ(delivered[0].triangles, MeshOf(survey));
    // The busy state is reported as it changes, once at the start and once at the end.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

// A build of the old style still running, or waiting, when the style changes delivers nothing:
// every mesh that arrives afterwards is of the new style.
TEST_F(MeshBuilderTest, AChangeOfStyleLetsNoMeshOfTheOldOneThrough)
{
    const Survey slow = RandomSurvey(2000, 8);
    const Survey waiting = RandomSurvey(30, 9);
    builder.Request(slow);
    builder.Request(waiting);
    // Neither earlier request may be delivered after this, although they belong to two different
    // surveys and one is probably still running.
    builder.SetStyle(MeshStyle::Smooth);
    EXPECT_EQ(builder.Style(), MeshStyle::Smooth);
    const std::uint64_t generation = builder.Request(waiting);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].generation, generation);
    EXPECT_EQ(delivered[0].triangles,
              TriangulateVertices(VerticesOf(waiting), MeshStyle::Smooth, {}).value());
}

TEST_F(MeshBuilderTest, ANewerRequestStopsTheRunningBuildAndWins)
{
    Survey survey = RandomSurvey(150, 2);
    // Kept to show that moving the point makes a difference; otherwise a stale mesh would pass the
    // comparison with the new one.
    const std::vector<GradientTriangle> before = MeshOf(survey);
    builder.Request(survey);
    survey.m_points.front().m_x += 300; // the points change after the copy was taken
    // Without a second argument a request replaces the running build of the same survey, so the
    // first generation never arrives.
    const std::uint64_t newer = builder.Request(survey);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].generation, newer);
    EXPECT_EQ(delivered[0].triangles, MeshOf(survey));
    EXPECT_NE(delivered[0].triangles, before) << "the moved point should change the mesh";
}

TEST_F(MeshBuilderTest, WhileDraggingTheRunningBuildFinishesAndOnlyTheLastWaitingFollows)
{
    Survey survey = RandomSurvey(150, 3);
    // AfterRunning lets this build finish, so a drag with constant new requests still shows meshes
    // on the way.
    const std::uint64_t first = builder.Request(survey, MeshBuilder::Supersede::AfterRunning);
    builder.Request(survey, MeshBuilder::Supersede::AfterRunning); // superseded while waiting
    survey.m_points.front().m_y += 200;
    const std::uint64_t last = builder.Request(survey, MeshBuilder::Supersede::AfterRunning);
    ASSERT_TRUE(WaitUntilIdle());
    // Three requests give two meshes: the first and the last, as the middle one was replaced
    // before it started.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].generation, first);
    EXPECT_EQ(delivered[1].generation, last);
    EXPECT_EQ(delivered[1].triangles, MeshOf(survey));
}

TEST_F(MeshBuilderTest, CancelledBuildsDeliverNothingAndSurveysDoNotWaitForEachOther)
{
    const Survey gone = RandomSurvey(150, 4);
    const Survey kept = RandomSurvey(30, 5);
    builder.Request(gone);
    builder.Request(gone); // waiting behind the running one: dropped too
    builder.Request(kept);
    // Cancelling goes by the survey's address and takes both the running and the waiting request,
    // while the other survey's build goes on.
    builder.Cancel(&gone);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].survey, &kept);
    // There is one busy period for all requests together; cancelling one survey must not report
    // idle while the other is building.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST_F(MeshBuilderTest, DestroyingTheBuilderStopsItsBuilds)
{
    const Survey survey = RandomSurvey(2000, 6);
    const auto start = std::chrono::steady_clock::now();
    {
        MeshBuilder doomed;
        doomed.Request(survey);
        // Gives the build time to get under way, so that the destructor at the end of this block
        // has something to stop. The measured time includes that destructor.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A 2,000-point build takes several minutes of processor time in any build; a stopped one
    // ends within its current step. The bound leaves room for a sanitizer build on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
}

} // namespace
