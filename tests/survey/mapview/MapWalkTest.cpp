/*
 * Walks a survey in a real map view with simulated clicks and keys, and checks the points, undo
 * steps, status texts and dialogs that result. Samples taken on the way have no place until the
 * next waypoint, which spreads them along the line by their times; ending the walk drops those
 * still waiting. The fixture supplies the clock and the pointer position, so the time has to be
 * set before each waypoint or sample. Figures reach the view through the shared measurement
 * display.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "ViewCollaborators.h"
#include "survey/document/SurveyWalks.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CWalkDlg.h"
#include "survey/mapview/CommandIds.h"

namespace {

// The parts of a map point that a walk decides, with a defaulted comparison so that whole lists
// can be compared in one expectation.
struct Placed {
    std::string name;
    QPoint at;
    std::int32_t throughput;
    std::int32_t stability;

    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placed; without it a failed comparison would print raw bytes.
void PrintTo(const Placed& placed, std::ostream* out)
{
    *out << placed.name << " at " << placed.at.x() << "," << placed.at.y() << " "
         << placed.throughput << "/" << placed.stability;
}

class MapWalkTest : public ::testing::Test, protected ViewCollaborators {
protected:
    MapWalkTest()
    {
        // The mode is set before MakeView so that the view starts out in walk mode and the tests
        // can click at once.
        settings.EditMode = static_cast<int>(EditMode::Walk);
        view = MakeView();
        view->SetCursorPositionSource([this] { return mouse; });
        // Both sources capture the fixture and read its fields at each call, so a test moves time
        // or the pointer by plain assignment.
        view->SetWalkClock([this] { return now; });
        view->SetSurveyDetails("Plan", 600, 400, "");
        view->resize(700, 450);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    Survey& Current() { return *view->Document().m_pCurrentSurvey; }

    // A click, or the second click of a double-click as Qt delivers it.
    void Click(QPoint at, QEvent::Type press = QEvent::MouseButtonPress)
    {
        // A release follows either kind of press, and it reports no button held, as Qt does once
        // the last button is up.
        for (const QEvent::Type type : {press, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
    }
    void Key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void SampleAt(std::int64_t ms)
    {
        // The clock is moved first because the sample is stamped with the time it reads.
        now = ms;
        view->TakeWalkSample();
    }
    // Stability goes in as a positive number and comes back negated in the points: Live(143, 12)
    // is stored as 143 and -12.
    void Live(std::int32_t throughput, std::int32_t stability)
    {
        measurement.display->SetLive(true, {});
        measurement.display->OnStats(0, throughput, stability);
    }
    // The current survey's points, oldest first.
    std::vector<Placed> Points()
    {
        std::vector<Placed> points;
        // The survey keeps its newest point at the front, so inserting each one at the beginning
        // turns the list round.
        for (const MapPoint& point : Current().m_points) {
            points.insert(points.begin(), Placed{point.m_strName,
                                                 {point.m_x, point.m_y},
                                                 point.m_nThroughput,
                                                 point.m_nStability});
        }
        return points;
    }
    QString Description() const
    {
        // Reads what a screen reader would be told, which has to follow the visible status text.
        return QAccessible::queryAccessibleInterface(view.get())->text(QAccessible::Description);
    }

    std::unique_ptr<CMapView> view;
    QPoint mouse;
    std::int64_t now = 0;
};

// Figures as the gauges show them while live; no coverage, never the last live figures, once
// they are not.
TEST_F(MapWalkTest, WaypointsPlaceTheSamplesTakenOnTheWayWithTheFiguresOfTheirMoment)
{
    QSignalSpy walking(view.get(), &CMapView::WalkingChanged);
    Live(143, 12);
    Click({100, 100});
    ASSERT_EQ(walking.count(), 1);
    EXPECT_TRUE(walking.takeFirst().at(0).toBool());
    SampleAt(1000);
    SampleAt(2000);
    // The two samples already taken keep the figures of their own moment; only the next one is
    // affected by the loss.
    measurement.display->SetLive(false, "connection to the reflector at 127.0.0.1 lost");
    SampleAt(3000);
    EXPECT_EQ(view->WalkStatusText(), "Walking: 3 samples since the last waypoint");
    EXPECT_EQ(Description(), view->WalkStatusText());
    EXPECT_TRUE(Current().m_points.empty()) << "no place before the next waypoint";

    now = 4000;
    Click({100, 340});
    // The middle dot is the single byte 0xB7, not UTF-8. The space after it also ends the hex
    // escape, which would otherwise take in a following digit.
    const std::string walk = "Walk 1 \xB7 ";
    // The line covers 240 pixels in 4000 ms from the first click at time 0, so the sample at 1000
    // ms lies 60 pixels along, at y 160, and the others at 220 and 280.
    EXPECT_EQ(Points(), (std::vector<Placed>{{walk + "1", {100, 160}, 143, -12},
                                             {walk + "2", {100, 220}, 143, -12},
                                             {walk + "3", {100, 280}, 0, kNoCoverageStability}}));
    EXPECT_EQ(Current().m_points.front().m_strLocation, "Walk 1");
    EXPECT_EQ(view->WalkStatusText(), "Walking: 0 samples since the last waypoint");
    EXPECT_TRUE(view->Document().m_bModified);

    // A waypoint with nothing since the last adds nothing; the line turns there. Two quick
    // clicks are two waypoints.
    now = 4500;
    Click({400, 340});
    Click({400, 100}, QEvent::MouseButtonDblClick);
    EXPECT_EQ(Current().m_points.size(), 3U);
    // The four corners are the waypoints clicked so far, with the double-click counted as one of
    // its own.
    EXPECT_EQ(view->Walk().Lines().front().size(), 4U);
}

TEST_F(MapWalkTest, EverySegmentIsOneUndoStepAndUndoEndsTheWalk)
{
    Live(100, 5);
    Click({0, 0});
    SampleAt(1000);
    SampleAt(2000);
    now = 3000;
    // The samples at 1000 and 2000 ms fall on thirds of this segment, at x 100 and 200.
    Click({300, 0});
    SampleAt(4000);
    now = 5000;
    Click({300, 200});
    ASSERT_EQ(Current().m_points.size(), 3U);
    EXPECT_EQ(view->UndoStack().undoText(), "Walk Segment");

    // This sample is still without a place when the undo comes, so it never becomes a point.
    SampleAt(6000);
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(Points().size(), 2U) << "the second segment's one point went";
    EXPECT_FALSE(view->Walk().IsActive());
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Current().m_points.empty());
    // With both segments undone the document is back at its unmodified state, and not merely empty
    // of points.
    EXPECT_FALSE(view->Document().m_bModified);
    view->Action(ID_EDIT_REDO)->trigger();
    view->Action(ID_EDIT_REDO)->trigger();
    // The sample at 4000 ms is halfway between the waypoints at 3000 and 5000 ms, hence y 100 of
    // 200. Redo brings back its number as well as its place.
    EXPECT_EQ(Points().back(), (Placed{"Walk 1 \xB7 3", {300, 100}, 100, -5}));
}

// Not one mouse event: the mode's key, the arrows, Enter, Space and Escape.
TEST_F(MapWalkTest, AWalkByKeyboardAloneWithAPauseThatBreaksTheLine)
{
    // Leaves walk mode first, so that the action has a change to make.
    view->SetEditMode(EditMode::AddSamplePoint);
    QAction* walkMode = view->Action(ID_EDIT_WALK_MODE);
    ASSERT_NE(walkMode, nullptr);
    walkMode->trigger();
    EXPECT_TRUE(walkMode->isChecked());
    EXPECT_EQ(settings.EditMode, static_cast<int>(EditMode::Walk));

    Live(80, 2);
    Key(Qt::Key_Right); // shows the keyboard cursor
    // Read only after the arrow key, because the position is an optional that is dereferenced here
    // and needs the cursor to be shown.
    const QPoint start = *view->KeyboardCursorMapPosition();
    Key(Qt::Key_Return);
    SampleAt(1000);
    now = 2000;
    // Each press moves the cursor by one map pixel, so the waypoint is 20 below the start and the
    // sample at half the time is 10 below.
    for (int i = 0; i < 20; ++i) {
        Key(Qt::Key_Down);
    }
    Key(Qt::Key_Return);
    ASSERT_EQ(Points().size(), 1U);
    EXPECT_EQ(Points()[0].at, start + QPoint(0, 10));

    Key(Qt::Key_Space);
    EXPECT_EQ(view->WalkStatusText(),
              "Walk paused: 0 samples since the last waypoint; Space resumes");
    SampleAt(3000);
    Key(Qt::Key_Space);
    EXPECT_EQ(view->WalkStatusText(),
              "Walk resumed: click or press Enter where you stand to go on");
    // Resuming does not restore a position: the walker may have moved during the pause, so samples
    // count again only after a new waypoint.
    SampleAt(4000);
    EXPECT_EQ(view->Walk().SamplesSinceWaypoint(), 0U) << "no samples while paused or placeless";
    Key(Qt::Key_Right);
    now = 5000;
    // This waypoint starts a new line and is not joined to the one before the pause, so nothing is
    // spread over the gap.
    Key(Qt::Key_Return);
    SampleAt(6000);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(view->Walk().IsActive());
    EXPECT_EQ(view->Walk().Lines().size(), 0U);
    EXPECT_EQ(Points().size(), 1U) << "the sample after the last waypoint had no place";
    EXPECT_TRUE(view->WalkStatusText().isEmpty());
}

// Enter with the pointer outside the map, and no keyboard cursor, says where to stand instead of
// walking from a place off the plan.
TEST_F(MapWalkTest, EnterWithThePointerOffTheMapStartsNoWalk)
{
    QSignalSpy notes(view.get(), &CMapView::StatusNote);
    // The plan is 600 by 400, so this lies outside it on both axes.
    mouse = QPoint(-40, 900);
    Key(Qt::Key_Return);
    EXPECT_FALSE(view->Walk().IsActive());
    ASSERT_EQ(notes.count(), 1);
    EXPECT_TRUE(notes.front().front().toString().contains("where you stand"));
    // The same key with the pointer on the plan does start a walk, which shows that only the place
    // was refused before.
    mouse = QPoint(100, 100);
    Key(Qt::Key_Return);
    EXPECT_TRUE(view->Walk().IsActive());
}

TEST_F(MapWalkTest, StopAndLeavingTheModeEndTheWalkAndSayWhatWasLeftOut)
{
    QSignalSpy notes(view.get(), &CMapView::StatusNote);
    QSignalSpy walking(view.get(), &CMapView::WalkingChanged);
    Click({10, 10});
    SampleAt(1000);
    view->EndWalk();
    EXPECT_FALSE(view->Walk().IsActive());
    // One emission for the start and one for the end; the second carries false.
    ASSERT_EQ(walking.count(), 2);
    EXPECT_FALSE(walking.at(1).at(0).toBool());
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.constLast().at(0).toString(),
              "Walk 1 ended: 1 sample after the last waypoint had no place and were left out.");

    Click({10, 10});
    EXPECT_TRUE(view->Walk().IsActive());
    // Choosing another mode has to end the walk just as EndWalk does.
    view->Action(ID_EDIT_SAVE_MODE)->trigger();
    EXPECT_FALSE(view->Walk().IsActive());

    // Without a current survey there is nowhere to walk.
    view->Action(ID_EDIT_WALK_MODE)->trigger();
    // Clearing the selection leaves no current survey, so the click has nothing to add points to.
    view->SurveySelection().clear();
    Click({10, 10});
    EXPECT_FALSE(view->Walk().IsActive());
}

TEST_F(MapWalkTest, AWalkIsRenamedOrDeletedAsAWholeInOneStep)
{
    // Added straight to the survey, this point shares the walk's location text but was not walked.
    // Renaming and deleting must leave it alone.
    Current().AddSample(MakeSamplePoint("Desk", "Walk 1", 0, 1, 0, 5, 5));
    Click({0, 0});
    SampleAt(1000);
    SampleAt(2000);
    now = 3000;
    Click({30, 0});
    EXPECT_TRUE(view->Action(ID_SURVEY_RENAME_WALK)->isEnabled());

    prompts.onDialog = [](QDialog& dialog) {
        // The cast to a reference throws if some other dialog is opened, so the wrong dialog
        // cannot pass unnoticed.
        auto& walk = dynamic_cast<CWalkDlg&>(dialog);
        EXPECT_EQ(walk.WalkCombo().count(), 1) << "a typed location is no walk";
        EXPECT_EQ(walk.NameEdit().text(), "Walk 1");
        walk.NameEdit().setText("");
        EXPECT_FALSE(walk.CanAccept());
        // The trailing space is typed on purpose: the field keeps it, but the name stored by the
        // rename below has none.
        QTest::keyClicks(&walk.NameEdit(), "East wing ");
        QKeyEvent arrow(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8("\u2192"));
        QCoreApplication::sendEvent(&walk.NameEdit(), &arrow);
        EXPECT_EQ(walk.NameEdit().text(), "East wing ") << "kept to what a file can hold";
        return true;
    };
    view->Action(ID_SURVEY_RENAME_WALK)->trigger();
    EXPECT_EQ(WalkNames(Current()), std::vector<std::string>{"East wing"});
    // Only the walk's part of the point name changes; the number after the dot stays.
    EXPECT_EQ(Current().m_points.front().m_strName, "East wing \xB7 2");
    EXPECT_EQ(view->UndoStack().undoText(), "Rename Walk");

    // Accepts the delete dialog as it opens, with the only walk already chosen.
    prompts.onDialog = [](QDialog&) { return true; };
    view->Action(ID_SURVEY_DELETE_WALK)->trigger();
    ASSERT_EQ(Current().m_points.size(), 1U);
    EXPECT_EQ(Current().m_points.front().m_strName, "Desk");
    EXPECT_FALSE(view->Action(ID_SURVEY_DELETE_WALK)->isEnabled());
    view->Action(ID_EDIT_UNDO)->trigger();
    // A single undo brings back both walked points beside the desk, so the deletion was one step.
    EXPECT_EQ(Current().m_points.size(), 3U);
}

} // namespace
