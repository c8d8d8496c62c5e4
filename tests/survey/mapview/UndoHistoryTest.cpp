/*
 * Runs document steps through a real QUndoStack to check how they merge, undo and get trimmed to a
 * byte budget. A step holds the states before and after it and hands one of them to the target
 * when undone or redone, so the recorded titles show which states came back and in what order.
 * Trimming happens only where a test calls BoundHistory, after the push.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QUndoStack>

#include "survey/mapview/UndoCommands.h"

namespace {

// Records what the steps hand back, by the title of each state.
struct RecordingTarget final : ISnapshotTarget {
    void RestoreSnapshot(const DocumentSnapshot& snapshot) override
    {
        restored.push_back(snapshot.title);
    }
    std::vector<std::string> restored;
};

DocumentSnapshot State(const std::string& title, std::size_t points = 0)
{
    DocumentSnapshot snapshot;
    snapshot.title = title;
    Survey& survey = snapshot.surveys.emplace_back("Default");
    for (std::size_t i = 0; i < points; ++i) {
        survey.m_points.push_back(MakeSamplePoint("p", "", 0, 1, 1, static_cast<int>(i), 0));
    }
    return snapshot;
}

class UndoHistoryTest : public ::testing::Test {
protected:
    DocumentStep* Push(const std::string& from, const std::string& to, int mergeId = kNoMerge,
                       PointRef subject = {}, std::size_t points = 0)
    {
        auto* step = new DocumentStep(QString::fromStdString(to), State(from, points),
                                      State(to, points), target);
        step->SetMergeId(mergeId, subject);
        // The stack takes ownership and calls redo at once, yet that first redo must restore
        // nothing, as the tests count on a list of undos only. A step that merges is deleted by
        // the stack, so the returned pointer is good only for a step that stayed apart.
        stack.push(step);
        return step;
    }

    RecordingTarget target;
    QUndoStack stack;
};

TEST_F(UndoHistoryTest, MovesOfOnePointMergeUntilAnotherPointOrActionComesBetween)
{
    const PointRef first{0, 0};
    Push("a", "b", kMergeMovePoint, first);
    Push("b", "c", kMergeMovePoint, first);
    Push("c", "d", kMergeMovePoint, first);
    ASSERT_EQ(stack.count(), 1) << "one point moved three times is one step";
    Push("d", "e", kMergeMovePoint, {0, 1});
    EXPECT_EQ(stack.count(), 2) << "another point's move is a step of its own";
    Push("e", "f");
    Push("f", "g", kMergeMovePoint, {0, 1});
    EXPECT_EQ(stack.count(), 4) << "an action between ends the run";

    auto* apart = new DocumentStep(QStringLiteral("h"), State("g"), State("h"), target);
    apart->SetMergeId(kMergeMovePoint, {0, 1});
    apart->StartAnew();
    stack.push(apart);
    EXPECT_EQ(stack.count(), 5) << "a step started anew, after an undo say, stays apart";

    // Five steps are undone from the top: h gives back g, then come f, e and d, and the merged
    // step from a to d gives back a without passing c or b.
    stack.setIndex(0);
    EXPECT_EQ(target.restored, (std::vector<std::string>{"g", "f", "e", "d", "a"}))
        << "undoing the merged step goes back to before its first move";
}

TEST_F(UndoHistoryTest, AMergeBackToWhereTheStepBeganLeavesNoStep)
{
    Push("a", "b");
    Push("b", "c", kMergeMovePoint, {0, 0});
    // The merged step would lead from b to b, so the stack drops it and the plain step from a to b
    // is on top again.
    Push("c", "b", kMergeMovePoint, {0, 0});
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), QStringLiteral("b"));
}

TEST_F(UndoHistoryTest, TheHistoryKeepsTheNewestStepsThatFitItsBudget)
{
    Push("s0", "s1", kNoMerge, {}, 100);
    const std::size_t stepBytes = dynamic_cast<const DocumentStep&>(*stack.command(0)).Bytes();
    ASSERT_GT(stepBytes, 100 * sizeof(MapPoint));
    // Index 1 is the clean state; it goes once the steps around it are trimmed, and cleanIndex
    // then reads -1.
    stack.setClean();
    for (int i = 1; i < 10; ++i) {
        Push("s" + std::to_string(i), "s" + std::to_string(i + 1), kNoMerge, {}, 100);
        BoundHistory(stack, 4 * stepBytes);
    }
    ASSERT_EQ(stack.count(), 4);
    EXPECT_EQ(stack.index(), 4);
    EXPECT_EQ(stack.undoText(), QStringLiteral("s10"));
    EXPECT_EQ(stack.cleanIndex(), -1) << "the saved state fell out of the history";
    EXPECT_FALSE(stack.isClean());
    EXPECT_TRUE(target.restored.empty()) << "dropping old steps restores nothing";

    // Of ten steps the last four are left, s6 to s7 up to s9 to s10, so undoing them all ends at
    // s6 and not at s0.
    stack.setIndex(0);
    EXPECT_EQ(target.restored, (std::vector<std::string>{"s9", "s8", "s7", "s6"}));

    BoundHistory(stack, 0);
    EXPECT_EQ(stack.count(), 4) << "called only after a push; nothing is trimmed while undone";
}

TEST_F(UndoHistoryTest, AKeptCleanStateMovesWithItsStepAndTheNewestStepAlwaysStays)
{
    Push("s0", "s1");
    Push("s1", "s2");
    stack.setClean();
    Push("s2", "s3", kMergeMovePoint, {0, 0});
    const std::size_t stepBytes = dynamic_cast<const DocumentStep&>(*stack.command(2)).Bytes();
    // A budget of one and a half steps holds one step but not two, so the two oldest go and the
    // clean index moves from 2 to 0.
    BoundHistory(stack, stepBytes + stepBytes / 2);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.cleanIndex(), 0);
    stack.undo();
    EXPECT_TRUE(stack.isClean());

    stack.redo();
    Push("s3", "s4", kMergeMovePoint, {0, 0});
    EXPECT_EQ(stack.count(), 1) << "the kept step still takes the next move";

    // Even a budget of 0 leaves the newest step, so the last action can still be undone.
    BoundHistory(stack, 0);
    EXPECT_EQ(stack.count(), 1);
}

} // namespace
