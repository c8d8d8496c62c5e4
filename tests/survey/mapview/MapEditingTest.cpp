/*
 * Tests editing on the map: finding a point under the mouse, dragging, panning, deleting,
 * recording and editing samples, the context menu, the edit modes with their cursors, and setting
 * the scale. Events are sent straight to the viewport or the view, and scripted prompts stand in
 * for dialogs and popups, so each test runs without a user. The fixture starts in the mode that
 * adds samples, with a pointer position that the test controls. Most checks read the document
 * itself, after a repaint or a wait where the view defers its work.
 */
#include <algorithm>
#include <ctime>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "ViewCollaborators.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSampleDlg.h"
#include "survey/mapview/CSetScaleDlg.h"
#include "survey/mapview/CommandIds.h"
#include "survey/mapview/EditCursors.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr EditMode kAddAccessPoint = EditMode::AddAccessPoint;
constexpr EditMode kAddSamplePoint = EditMode::AddSamplePoint;
constexpr EditMode kSaveMode = EditMode::SaveMode;

// Coordinates are relative to the target. For the viewport they equal map positions as long as the
// view is at 100 percent and not scrolled, which most tests rely on.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void SendKey(QWidget* target, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

class MapEditingTest : public ::testing::Test, protected ViewCollaborators {
protected:
    MapEditingTest()
    {
        // Has to come before MakeView, since a view takes its edit mode from the settings when it
        // is built.
        settings.EditMode = static_cast<int>(kAddSamplePoint);
        view = MakeView();
        // Captures the fixture and not a position, so a later change of the mouse member is seen
        // by the next command.
        view->SetCursorPositionSource([this] { return mouse; });
    }

    SurveyDocument& Document() { return view->Document(); }
    Survey& Current() { return *Document().m_pCurrentSurvey; }

    MapPoint& AddSample(int x, int y, const char* name = "S")
    {
        // Adds to the current survey, past the undo stack. Tests hold the returned reference while
        // adding further points, so they depend on the container leaving its elements in place.
        return Current().AddSample(MakeSamplePoint(name, "", 0, 100, -5, x, y));
    }
    MapPoint& AddAccessPoint(int x, int y)
    {
        return Document().AddAccessPoint(MakeAccessPoint("AP", {10, 0, 0, 1}, x, y));
    }

    void Show(QSize canvas, QSize window)
    {
        // The canvas size comes from the survey details and the window size from the caller. A
        // canvas larger than the window gives the scroll bars a range.
        view->SetSurveyDetails("Plan", canvas.width(), canvas.height(), "");
        view->resize(window);
        view->show();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QWidget* Client() { return view->viewport(); }
    void Press(QPoint at)
    {
        SendMouse(Client(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void DragTo(QPoint at)
    {
        SendMouse(Client(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    void Release(QPoint at)
    {
        SendMouse(Client(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    bool MeshHasVertexAt(QPoint at)
    {
        // Looks for a vertex at exactly this position. It asks nothing about the triangles, so a
        // test that needs the finished mesh compares those as well.
        const auto& vertices = Current().m_pVertices;
        return std::any_of(vertices.begin(), vertices.end(),
                           [at](const TriVertex& v) { return v.x == at.x() && v.y == at.y(); });
    }

    // Opens the context menu at a client point; `shownMenu` records the popup, if any.
    void RightClick(QPoint at, std::function<QAction*(QMenu&)> choose = {},
                    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
    {
        // Cleared first, so a right click that opens no menu leaves it empty and does not show the
        // menu of an earlier click.
        shownMenu.reset();
        // This handler stays installed in the prompts after RightClick returns, so choose is
        // copied into it. Capturing choose by reference would leave it dangling.
        prompts.onPopup = [this, choose](QMenu& menu) -> QAction* {
            // A menu without a default action is recorded with command 0.
            shownMenu = MenuSeen{
                menu.title(), menu.defaultAction() ? menu.defaultAction()->data().toInt() : 0, {}};
            for (QAction* action : menu.actions()) {
                shownMenu->items.push_back({action->data().toInt(), action->isEnabled()});
            }
            // Null stands for a menu closed without a choice.
            return choose ? choose(menu) : nullptr;
        };
        QContextMenuEvent event(reason, at, Client()->mapToGlobal(at));
        QCoreApplication::sendEvent(Client(), &event);
    }

    // A copy of what the menu showed, so it can be checked after the popup has closed. Each item
    // holds the command id and whether it was enabled.
    struct MenuSeen {
        QString title;
        int boldCommand;
        std::vector<std::pair<int, bool>> items;
    };

    QPoint mouse;
    std::optional<MenuSeen> shownMenu;
    std::unique_ptr<CMapView> view;
};

TEST_F(MapEditingTest, HitTestRectanglesIncludeLeftAndTopEdgesOnly)
{
    // The second access point shares the sample's position, so the cases show which kind wins
    // where both rectangles overlap, and what remains where only one reaches.
    MapPoint& sample = AddSample(100, 100);
    MapPoint& accessPoint = AddAccessPoint(300, 200);
    MapPoint& stackedAccessPoint = AddAccessPoint(100, 100);
    ASSERT_NE(&stackedAccessPoint, nullptr);
    // The sample's rectangle runs from 18 above to 5 below and from 6 left to 5 right of its
    // position; the access point's runs from 16 before to 15 after in both directions. With the
    // access point at 300, x = 284 hits and x = 316 misses, since the right and bottom edges are
    // left out.
    const struct {
        QPoint at;
        const MapPoint* expected;
    } cases[] = {
        {{100, 82}, &sample},  // 18 above
        {{100, 81}, nullptr},  // 19 above: beyond the sample, and 19 is outside the AP's 16
        {{100, 105}, &sample}, // 5 below
        {{100, 106}, &stackedAccessPoint}, // 6 below misses the sample, not the access point
        {{105, 100}, &sample},
        {{94, 100}, &sample},
        {{284, 184}, &accessPoint}, // 16 left and above
        {{315, 215}, &accessPoint}, // 15 right and below
        {{316, 200}, nullptr},
        {{300, 216}, nullptr},
        {{283, 200}, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view->HitTest(c.at), c.expected) << c.at.x() << "," << c.at.y();
    }
}

// Marks are drawn at screen size whatever the zoom; their hit areas follow: 6 screen pixels to the
// right of a sample is a miss at any zoom, 5 a hit.
TEST_F(MapEditingTest, HitAreasKeepTheirScreenSizeAtAnyZoom)
{
    MapPoint& sample = AddSample(100, 100);
    const struct {
        int percent;
        int hitRight;
        int missRight;
    } cases[] = {{25, 20, 24}, {100, 5, 6}, {400, 1, 2}};
    // Screen distance is map distance times the zoom. At 25 percent, 20 map pixels are 5 on screen
    // and hit, while 24 are 6 and miss. At 400 percent, one map pixel is 4 on screen and hits,
    // while two are 8 and miss.
    for (const auto& c : cases) {
        view->SetZoomPercent(c.percent);
        EXPECT_EQ(view->HitTest({100 + c.hitRight, 100}), &sample) << c.percent;
        EXPECT_EQ(view->HitTest({100 + c.missRight, 100}), nullptr) << c.percent;
    }
}

TEST_F(MapEditingTest, WithoutACurrentSurveyOnlyAccessPointsAreHit)
{
    AddSample(100, 100);
    MapPoint& accessPoint = AddAccessPoint(100, 100);
    // The sample still exists and lies at the same place, but samples are searched through the
    // current survey only.
    Document().m_pCurrentSurvey = nullptr;
    EXPECT_EQ(view->HitTest({100, 100}), &accessPoint);
}

TEST_F(MapEditingTest, DraggingAPointMovesItOncePerPaintedFrame)
{
    Show({660, 400}, {700, 450});
    MapPoint& point = AddSample(100, 100);
    AddSample(300, 100);
    // Three points that are not in line, so that there is a triangle for the mesh to hold.
    AddSample(200, 300);
    Press({100, 100});
    EXPECT_EQ(Document().m_pSelection, &point);
    // The drag state is 2 while a point is held, 1 while the map is panned and 0 when nothing is
    // dragged.
    EXPECT_EQ(view->GetDragState(), 2);

    // Two moves before any paint: the second replaces the first, and only (140, 130) is applied
    // when the view repaints.
    DragTo({120, 110});
    DragTo({140, 130});
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(100, 100)) << "moves wait for the paint";
    Client()->repaint();
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(140, 130));
    // The mesh is allowed to lag behind the point, so its vertex is waited for and not expected at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return MeshHasVertexAt({140, 130});
    })) << "the mesh follows";

    DragTo({150, 150});
    Client()->repaint();
    // No repaint follows this move, so the release itself has to apply it or the point would stay
    // at (150, 150).
    DragTo({180, 190});
    Release({180, 190});
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(180, 190)) << "the release lands the last move";
    EXPECT_EQ(view->GetDragState(), 0);
    EXPECT_TRUE(Document().m_bModified) << "the drag is one step, marked when it ends";
    // Compares the triangles with a fresh triangulation of the current points. A vertex at the
    // right place alone would not show that the triangles belong to the final position.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return MeshHasVertexAt({180, 190}) &&
               Current().m_pTriangles == TriangulateVertices(VerticesOf(Current()));
    })) << "the final position's mesh is drawn";
}

TEST_F(MapEditingTest, AnAccessPointMovesWithoutACurrentSurvey)
{
    MapPoint& point = AddAccessPoint(100, 100);
    Document().m_pCurrentSurvey = nullptr;
    // Pressed 10 right of and 10 above the point. The point ends exactly at the mouse, (210, 190),
    // so the offset of the grip is not kept; keeping it would give (200, 200).
    Press({110, 90});
    DragTo({210, 190});
    Release({210, 190});
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(210, 190));
    EXPECT_TRUE(Document().m_bModified);
}

TEST_F(MapEditingTest, InSaveModeAPointIsSelectedButNotMoved)
{
    view->Action(ID_EDIT_SAVE_MODE)->trigger();
    MapPoint& point = AddAccessPoint(100, 100);
    Press({100, 100});
    DragTo({200, 200});
    Release({200, 200});
    EXPECT_EQ(Document().m_pSelection, &point);
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(100, 100));
    EXPECT_FALSE(Document().m_bModified);
}

TEST_F(MapEditingTest, DraggingEmptyMapPansWithinTheScrollRange)
{
    // The canvas is larger than the window both ways, so both scroll bars can move.
    Show({1000, 800}, {600, 500});
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    Press({300, 200});
    EXPECT_EQ(view->GetDragState(), 1);
    EXPECT_EQ(Client()->cursor().shape(), Qt::SizeAllCursor);
    // The map follows the mouse, so the scroll value grows as the mouse goes left or up: 300 - 270
    // is 30 and 200 - 190 is 10.
    DragTo({270, 190});
    EXPECT_EQ(h->value(), 30);
    EXPECT_EQ(v->value(), 10);
    // Measured from the press this asks for 300 - 350 = -50 across, which is held at 0, and 200 -
    // 100 = 100 down.
    DragTo({350, 100});
    EXPECT_EQ(h->value(), 0) << "held at the start of the range";
    EXPECT_EQ(v->value(), 100);
    // Asks for 2300 across, far past the end, so the value stops at the maximum.
    DragTo({-2000, 200});
    EXPECT_EQ(h->value(), h->maximum());
    Release({-2000, 200});
    EXPECT_EQ(view->GetDragState(), 0);
    EXPECT_FALSE(Document().m_bModified);
}

TEST_F(MapEditingTest, DeleteRemovesEveryPointStackedOnTheSelection)
{
    Survey& other = Current();
    other.AddSample(MakeSamplePoint("other", "", 0, 1, 0, 100, 100));
    // Makes the new survey current, so the samples below go into it, while the reference to the
    // first survey is kept for the check at the end.
    view->OnAddSurvey();
    AddSample(100, 100);
    // One pixel beside the stack. Points are removed only where the position is exactly the same,
    // so this one must survive.
    MapPoint& keep = AddSample(101, 100);
    AddAccessPoint(100, 100);
    Press({100, 110}); // below the sample's rectangle, inside the access point's
    Release({100, 110});
    ASSERT_NE(Document().m_pSelection, nullptr);
    ASSERT_EQ(Document().m_pSelection->m_nKind, PK_ACCESS_POINT);

    // The selected point is an access point, yet the sample of the current survey at the same
    // position goes with it.
    SendKey(view.get(), Qt::Key_Delete);
    EXPECT_EQ(Document().m_pSelection, nullptr);
    EXPECT_TRUE(Document().m_accessPoints.empty());
    ASSERT_EQ(Current().m_points.size(), 1u);
    EXPECT_EQ(&Current().m_points.front(), &keep);
    EXPECT_EQ(other.m_points.size(), 1u) << "another survey's point stays";
    EXPECT_TRUE(Document().m_bModified);

    // Cleared by hand, so that a second Delete which wrongly counted as a change would show.
    Document().m_bModified = false;
    SendKey(view.get(), Qt::Key_Delete);
    EXPECT_EQ(Current().m_points.size(), 1u) << "nothing selected: nothing removed";
    EXPECT_FALSE(Document().m_bModified);
}

TEST_F(MapEditingTest, CaptureFreezesTheGaugesAndPlacesThePointAtTheMouse)
{
    // An existing sample, needed to tell whether the new one is put in front of it or behind.
    AddSample(10, 10);
    measurement.display->SetLive(true, {});
    // The second figure is the throughput and the third the stability, as the labels in the dialog
    // show below.
    measurement.display->OnStats(0, 143, 12);
    mouse = {50, 60};
    CSampleDlg* shown = nullptr;
    prompts.onDialog = [&](QDialog& dialog) {
        shown = dynamic_cast<CSampleDlg*>(&dialog);
        EXPECT_EQ(dialog.windowTitle(), "Sample Details");
        auto* name = dialog.findChild<QLineEdit*>("1084");
        auto* location = dialog.findChild<QLineEdit*>("1029");
        EXPECT_EQ(dialog.findChild<QLabel*>("1027")->text(), "143 KB/s");
        EXPECT_EQ(dialog.findChild<QLabel*>("1028")->text(), QString::fromUtf8("\u00b1 12 KB/s"));
        EXPECT_EQ(dialog.findChild<QLabel*>("1086")->text(), "50 x 60");
        EXPECT_TRUE(dialog.findChild<QLabel*>("1085")->text().startsWith("Logged on "));
        EXPECT_TRUE(name->text().isEmpty());
        // isHidden() asks about the label itself, whereas isVisible() would also be false for a
        // label in a dialog that is not on screen.
        EXPECT_TRUE(dialog.findChild<QLabel*>("NotLive")->isHidden());
        // New figures arrive while the dialog is open. The recorded point must keep 143 and 12,
        // the figures the user saw when the command was given.
        measurement.display->OnStats(0, 5, 30);
        name->setText(QString::fromUtf8("Caf\u00e9"));
        location->setText("Hall");
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    // Taken before the command and compared with the time after it, so the logged time is bounded
    // on both sides without fixing the clock.
    const auto before = std::time(nullptr);
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(Current().m_points.size(), 2u);
    const MapPoint& added = Current().m_points.front();
    EXPECT_EQ(Document().m_pSelection, nullptr) << "a recorded point is let go";
    EXPECT_EQ(added.m_nKind, PK_SAMPLE_POINT);
    EXPECT_EQ(added.m_nThroughput, 143);
    // The stability is stored negated: 12 from the display becomes -12 in the point, while the
    // dialog shows it as a plus-minus figure.
    EXPECT_EQ(added.m_nStability, -12);
    EXPECT_EQ(QPoint(added.m_x, added.m_y), QPoint(50, 60));
    // Names are stored in a single-byte code page, so the accented letter is the one byte E9 and
    // not the two bytes of UTF-8.
    EXPECT_EQ(added.m_strName, "Caf\xe9");
    EXPECT_EQ(added.m_strLocation, "Hall");
    EXPECT_GE(added.m_tLogged, before);
    EXPECT_LE(added.m_tLogged, std::time(nullptr));
    EXPECT_TRUE(Document().m_bModified);
    EXPECT_EQ(view->HitTest({50, 60}), &added) << "the newest point is found first";
}

// The places where the link drops are what a survey exists to find: figures that are not live
// never make a point; it records no coverage, or nothing when the user cancels.
TEST_F(MapEditingTest, CaptureWithoutLiveFiguresRecordsNoCoverageOrNothing)
{
    struct Case {
        const char* name;
        bool measuredBefore;
        bool ok;
        const char* says;
    };
    // The order matters: the display is shared by all cases and keeps its last figures, so the
    // case that was never measured has to run first.
    const Case cases[] = {
        {"never measured", false, true, "No figures have been measured yet\\."},
        {"lost after measuring", true, true, "The last figures are \\d+ s old\\."},
        {"cancelled", true, false, "The last figures are \\d+ s old\\."},
    };
    for (const Case& c : cases) {
        Current().m_points.clear();
        // The selection points into the samples just cleared, so it must be dropped together with
        // them.
        Document().m_pSelection = nullptr;
        if (c.measuredBefore) {
            measurement.display->SetLive(true, {});
            // Large figures on purpose, so that any of them carried into the point would stand out
            // against the zeros expected.
            measurement.display->OnStats(0, 460305, 344086);
        }
        // Goes offline after the figures came in. The reason given here must appear in the
        // dialog's warning.
        measurement.display->SetLive(false, "connection to the reflector at 127.0.0.1 lost");
        QString warning;
        QString okText;
        QString throughput;
        prompts.onDialog = [&](QDialog& dialog) {
            const auto* notLive = dialog.findChild<QLabel*>("NotLive");
            warning = notLive->isHidden() ? QString() : notLive->text();
            okText = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text();
            throughput = dialog.findChild<QLabel*>("1027")->text();
            return c.ok;
        };
        view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
        EXPECT_TRUE(
            warning.startsWith("No live figures: connection to the reflector at 127.0.0.1 lost. "))
            << c.name << ": " << warning.toStdString();
        // Matched by a pattern because the age in seconds depends on how fast the test runs.
        EXPECT_TRUE(warning.contains(QRegularExpression(c.says)))
            << c.name << ": " << warning.toStdString();
        EXPECT_EQ(okText, "Record as &No Coverage") << c.name;
        EXPECT_EQ(throughput, "0 KB/s (no coverage)") << c.name;
        if (!c.ok) {
            EXPECT_TRUE(Current().m_points.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(Current().m_points.size(), 1u) << c.name;
        const MapPoint& added = Current().m_points.front();
        EXPECT_EQ(added.m_nThroughput, 0) << c.name << ": never the last live figures";
        EXPECT_EQ(added.m_nStability, kNoCoverageStability) << c.name;
        EXPECT_TRUE(IsNoCoverage(added)) << c.name;
    }
}

TEST_F(MapEditingTest, ThroughputAboveSixteenBitsIsKeptWhole)
{
    measurement.display->SetLive(true, {});
    // 40000 is above 32767, the largest signed 16-bit value. Cut down to 16 bits it would come
    // back as -25536.
    measurement.display->OnStats(0, 40000, 0);
    prompts.onDialog = [](QDialog&) { return true; };
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    ASSERT_EQ(Current().m_points.size(), 1u);
    EXPECT_EQ(Current().m_points.front().m_nThroughput, 40000);
}

TEST_F(MapEditingTest, CancelOrNoCurrentSurveyAddsNothing)
{
    prompts.onDialog = [](QDialog&) { return false; };
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    // The dialog did run, so the empty survey is the result of the cancel and not of a command
    // that did nothing.
    EXPECT_EQ(prompts.dialogsRun, 1);
    EXPECT_TRUE(Current().m_points.empty());
    EXPECT_EQ(Document().m_pSelection, nullptr);
    EXPECT_FALSE(Document().m_bModified);

    Document().m_pCurrentSurvey = nullptr;
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    EXPECT_EQ(prompts.dialogsRun, 1) << "no dialog without a current survey";
    EXPECT_FALSE(Document().m_bModified);
}

TEST_F(MapEditingTest, EditingASampleChangesOnlyItsNameAndLocation)
{
    MapPoint& point = AddSample(70, 80, "Old");
    point.m_strLocation = "Desk";
    // A copy, so that the point can be compared with its earlier self after the dialog has had its
    // chance to change it.
    const MapPoint before = point;
    Document().m_pSelection = &point;
    // Away from the point, so the dialog's "70 x 80" can only come from the sample and not from
    // the mouse.
    mouse = {300, 300};

    prompts.onDialog = [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1084")->text(), "Old");
        EXPECT_EQ(dialog.findChild<QLabel*>("1086")->text(), "70 x 80");
        // Typed before the cancel, to show that the text stays in the dialog and does not reach
        // the point.
        dialog.findChild<QLineEdit*>("1084")->setText("Changed");
        return false;
    };
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    EXPECT_TRUE(point.SameRecord(before)) << "cancel keeps the point";
    EXPECT_FALSE(Document().m_bModified);

    prompts.onDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("1084")->setText("New");
        dialog.findChild<QLineEdit*>("1029")->setText("Door");
        dialog.accept();
        return true;
    };
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    EXPECT_EQ(point.m_strName, "New");
    EXPECT_EQ(point.m_strLocation, "Door");
    EXPECT_EQ(QPoint(point.m_x, point.m_y), QPoint(70, 80));
    EXPECT_EQ(point.m_nThroughput, before.m_nThroughput);
    EXPECT_EQ(Current().m_points.size(), 1u);
    EXPECT_TRUE(Document().m_bModified);

    EXPECT_EQ(Document().m_pSelection, nullptr) << "confirmed, the point is let go";

    // With a scale the position is told in metres as well.
    view->SetPlanScale(40.0);
    // Selected again because confirming the dialog let the point go. Without a selection the
    // command would add a new sample.
    Document().m_pSelection = &point;
    QString position;
    prompts.onDialog = [&position](QDialog& dialog) {
        position = dialog.findChild<QLabel*>("1086")->text();
        return false;
    };
    view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
    // At 40 pixels to the metre, 70 / 40 is 1.75 and 80 / 40 is 2.00.
    EXPECT_EQ(position, "70 x 80 (x 1.75 m, y 2.00 m)");
}

TEST_F(MapEditingTest, ContextMenuFollowsTheSelectionAndTheEditMode)
{
    AddSample(100, 100);
    AddAccessPoint(300, 200);
    // The same spot gives different menus in different modes. A sample offers none while access
    // points are being added, an access point changes its menu in Save Mode, and empty map offers
    // the add commands except in Save Mode.
    const struct {
        EditMode mode;
        QPoint at;
        const char* title; // null: no menu
        int bold;
    } cases[] = {
        {kAddAccessPoint, {100, 100}, nullptr, 0},
        {kSaveMode, {300, 200}, "&Safe Access Point", ID_ACCESS_POINT_WEB},
        {kAddSamplePoint, {300, 200}, "Edit &Access Point", ID_ACCESS_POINT_SETTINGS},
        {kAddAccessPoint, {500, 50}, "&Edit", ID_EDIT_ACCESS_POINT},
        {kAddSamplePoint, {500, 50}, "&Edit", ID_EDIT_SAMPLE_POINT},
        {kSaveMode, {500, 50}, nullptr, 0},
    };
    // Indexed by the numeric value of the mode, so the entries must stand in the order of the
    // EditMode values.
    const int modeCommands[] = {ID_EDIT_ADD_ACCESS_POINT, ID_EDIT_ADD_SAMPLE_POINT,
                                ID_EDIT_SAVE_MODE};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title ? c.title : "no menu");
        view->Action(modeCommands[static_cast<int>(c.mode)])->trigger();
        RightClick(c.at);
        // Holds for the cases without a menu too: the right click selects, or clears the selection
        // over empty map, before it is decided whether a menu opens.
        EXPECT_EQ(Document().m_pSelection, view->HitTest(c.at)) << "the click selects";
        if (c.title == nullptr) {
            EXPECT_FALSE(shownMenu.has_value());
            continue;
        }
        ASSERT_TRUE(shownMenu.has_value());
        EXPECT_EQ(shownMenu->title, c.title);
        EXPECT_EQ(shownMenu->boldCommand, c.bold);
        for (const auto& [id, enabled] : shownMenu->items) {
            EXPECT_TRUE(enabled) << id;
        }
    }
}

// The pointer moves on to the menu item; the point still lands where the menu was opened.
TEST_F(MapEditingTest, ChosenAddLandsWhereTheMenuOpened)
{
    AddAccessPoint(300, 200);
    // Moves the mouse while the menu is open and then picks an item by its place: 0 adds an access
    // point and 1 adds a sample.
    const auto chooseAdd = [this](int item) {
        return [this, item](QMenu& menu) {
            mouse = {95, 75};
            return menu.actions().at(item);
        };
    };
    mouse = {40, 30};
    RightClick({40, 30}, chooseAdd(1));
    ASSERT_TRUE(shownMenu.has_value());
    EXPECT_EQ(shownMenu->title, "&Edit");
    EXPECT_EQ(prompts.popupPositions.back(), Client()->mapToGlobal(QPoint(40, 30)));
    EXPECT_TRUE(Current().m_points.empty()) << "the command is posted, not run inside the menu";
    // Installed only now, which is early enough because the chosen command is still waiting in the
    // event queue.
    prompts.onDialog = [](QDialog&) { return true; };
    // Lets the event loop deliver the posted command, which then opens its dialog and adds the
    // point.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(Current().m_points.size(), 1u);
    EXPECT_EQ(QPoint(Current().m_points.front().m_x, Current().m_points.front().m_y),
              QPoint(40, 30));

    view->Action(ID_EDIT_ADD_ACCESS_POINT)->trigger();
    mouse = {60, 250};
    RightClick({60, 250}, chooseAdd(0));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(Document().m_accessPoints.size(), 2u);
    // The new access point stands in front of the one added at the start, as new samples do.
    EXPECT_EQ(QPoint(Document().m_accessPoints.front().m_x, Document().m_accessPoints.front().m_y),
              QPoint(60, 250));
}

TEST_F(MapEditingTest, EnterAndDoubleClickRunTheDefaultAction)
{
    QStringList titles;
    prompts.onDialog = [&titles](QDialog& dialog) {
        titles << dialog.windowTitle();
        // Refusing the dialog adds no point, so the next key press again starts with nothing
        // selected.
        return false;
    };
    view->Action(ID_EDIT_ADD_ACCESS_POINT)->trigger();
    SendKey(view.get(), Qt::Key_Return);
    EXPECT_EQ(titles, QStringList{"AP Details"}) << "a new access point";

    view->Action(ID_EDIT_ADD_SAMPLE_POINT)->trigger();
    // The keypad's Enter is a key code of its own, apart from Return above, and must do the same.
    SendKey(view.get(), Qt::Key_Enter);
    EXPECT_EQ(titles.size(), 2) << "a new sample point";

    // In Add Access Point mode a selected sample point still opens its own dialog.
    view->Action(ID_EDIT_ADD_ACCESS_POINT)->trigger();
    MapPoint& point = AddSample(200, 200, "Here");
    QString nameShown;
    prompts.onDialog = [&nameShown](QDialog& dialog) {
        nameShown = dialog.findChild<QLineEdit*>("1084")->text();
        return false;
    };
    // A real double click also begins with a press and a release, and here they select the point
    // that the default action then opens.
    Press({200, 200});
    Release({200, 200});
    SendMouse(Client(), QEvent::MouseButtonDblClick, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Document().m_pSelection, &point);
    EXPECT_EQ(nameShown, "Here");

    view->Action(ID_EDIT_SAVE_MODE)->trigger();
    SendKey(view.get(), Qt::Key_Return);
    // Three dialogs came before: the access point, the new sample and the edited sample. Return in
    // Save Mode must not add a fourth.
    EXPECT_EQ(prompts.dialogsRun, 3) << "Save Mode adds nothing";
}

TEST_F(MapEditingTest, EditModeChoosesTheCursorOverEmptyMap)
{
    Show({660, 400}, {700, 450});
    AddSample(100, 100);
    const struct {
        int command;
        EditMode mode;
        Qt::CursorShape shape;
    } cases[] = {
        {ID_EDIT_ADD_ACCESS_POINT, kAddAccessPoint, Qt::BitmapCursor},
        {ID_EDIT_ADD_SAMPLE_POINT, kAddSamplePoint, Qt::BitmapCursor},
        {ID_EDIT_SAVE_MODE, kSaveMode, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        view->Action(c.command)->trigger();
        EXPECT_EQ(settings.EditMode, static_cast<int>(c.mode));
        EXPECT_TRUE(view->Action(c.command)->isChecked());
        for (int other : {ID_EDIT_ADD_ACCESS_POINT, ID_EDIT_ADD_SAMPLE_POINT, ID_EDIT_SAVE_MODE}) {
            EXPECT_EQ(view->Action(other)->isChecked(), other == c.command) << "one mode at a time";
        }
        // No button is held, so this is a hover that only updates the cursor and drags nothing.
        SendMouse(Client(), QEvent::MouseMove, {400, 300}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(Client()->cursor().shape(), c.shape);
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(Client()->cursor().hotSpot(), kEditCursorHotSpot);
            EXPECT_EQ(Client()->cursor().bitmap().size(), QSize(32, 32));
        }
        // Five above the sample and so inside its rectangle. The edit cursor gives way to the
        // arrow there, since a click would take the point and not add one.
        SendMouse(Client(), QEvent::MouseMove, {100, 95}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(Client()->cursor().shape(), Qt::ArrowCursor) << "over a point";
    }
    // Both modes report the same bitmap shape, so the images are compared to show that the two
    // cursors can be told apart.
    EXPECT_NE(MakeEditCursor(kAddAccessPoint).bitmap().toImage(),
              MakeEditCursor(kAddSamplePoint).bitmap().toImage());

    // A second view built from the same settings. Save Mode was the last mode triggered, so the
    // new view must start in it.
    const std::unique_ptr<CMapView> restarted = MakeView();
    EXPECT_EQ(restarted->GetEditMode(), kSaveMode);
    EXPECT_EQ(restarted->EditCursor().shape(), Qt::ArrowCursor);
}

} // namespace

TEST_F(MapEditingTest, SetScaleTakesTheLineDrawnAndItsLengthAsOneUndoStep)
{
    Show({800, 600}, {900, 700});
    AddSample(50, 50);
    QString position;
    QObject::connect(view.get(), &CMapView::CursorPositionChanged,
                     [&position](const QString& text) { position = text; });
    SendMouse(Client(), QEvent::MouseMove, {200, 100}, Qt::NoButton, Qt::NoButton);
    // Without a scale there are no metres to tell, so the text stays empty.
    EXPECT_EQ(position, "");

    view->Action(ID_EDIT_SET_SCALE)->trigger();
    ASSERT_TRUE(view->IsDrawingScaleLine());
    double linePixels = 0;
    prompts.onDialog = [&linePixels](QDialog& dialog) {
        auto& setScale = dynamic_cast<CSetScaleDlg&>(dialog);
        setScale.UnitCombo().setCurrentIndex(0);
        setScale.LengthEdit().setText("12.5");
        linePixels = 500;
        // The line is 500 pixels long and the length typed is 12.5 in the first unit, the metre:
        // 500 / 12.5 gives 40 pixels to the metre.
        EXPECT_EQ(setScale.Scale(), 40.0);
        return true;
    };
    // A 300 by 400 pixel line is 500 pixels long; the sample under its start stays put.
    Press({50, 50});
    DragTo({350, 450});
    // The release ends the line and opens the dialog, so the answer has already been applied when
    // the call returns.
    Release({350, 450});
    EXPECT_EQ(linePixels, 500);
    EXPECT_FALSE(view->IsDrawingScaleLine());
    EXPECT_EQ(Document().m_extras.m_fPixelsPerMetre, 40.0);
    EXPECT_EQ(Current().m_points.front().m_x, 50);
    EXPECT_TRUE(Document().m_bModified);

    // Drawing has ended, so the same press now selects the sample instead of starting a line.
    Press({50, 50});
    Release({50, 50});
    ASSERT_EQ(Document().m_pSelection, &Current().m_points.front());
    SendMouse(Client(), QEvent::MouseMove, {200, 130}, Qt::NoButton, Qt::NoButton);
    // 200 / 40 is 5.00 and 130 / 40 is 3.25. From the sample at (50, 50) the mouse is 150 across
    // and 80 down, which is 170 pixels or 4.25 m.
    EXPECT_EQ(position, "x 5.00 m, y 3.25 m; 4.25 m to the selected point");

    view->Action(ID_EDIT_UNDO)->trigger();
    // The scale is empty again, not zero, because none was set before the step.
    EXPECT_FALSE(Document().m_extras.m_fPixelsPerMetre);
}

TEST_F(MapEditingTest, EscapeOrAClickWithoutALineSetsNoScale)
{
    Show({800, 600}, {900, 700});
    view->Action(ID_EDIT_SET_SCALE)->trigger();
    // Leaves the drawing before any point of the line is set, so there is nothing to measure and
    // no dialog.
    SendKey(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->IsDrawingScaleLine());

    view->Action(ID_EDIT_SET_SCALE)->trigger();
    Press({100, 100});
    // One pixel across and one down is taken as a click, not a line. A scale worked out from so
    // short a line would be meaningless, so the dialog must not open.
    Release({101, 101});
    EXPECT_EQ(prompts.dialogsRun, 0);
    EXPECT_FALSE(Document().m_extras.m_fPixelsPerMetre);
    EXPECT_FALSE(Document().m_bModified);
}
