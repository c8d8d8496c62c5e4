// The map worked from the keyboard alone: the keyboard cursor, moving points, the context menu,
// and what a screen reader is told.
#include <algorithm>
#include <climits>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "ViewCollaborators.h"
#include "survey/mapview/CommandIds.h"
#include "survey/render/CanvasBound.h"

namespace {

// Drives a map view with synthetic key, mouse and menu events and checks where the keyboard
// cursor, the points, the selection and the accessible text end up. Each test calls Show first,
// because the expected coordinates depend on the canvas and window sizes; events then run
// synchronously through the view, and results are read back from its document. Dialogs and menus
// are answered by callbacks in prompts, so a callback has to be set before the key that opens one.
// The view is declared last and is therefore destroyed first, while the mouse position it reads
// and the inherited collaborators still exist.
class MapKeyboardTest : public ::testing::Test, protected ViewCollaborators {
protected:
    MapKeyboardTest()
    {
        settings.EditMode = static_cast<int>(EditMode::AddSamplePoint);
        view = MakeView();
        // The lambda reads the member at call time, so a test can move the pretend mouse later
        // just by assigning to mouse.
        view->SetCursorPositionSource([this] { return mouse; });
    }

    // A canvas smaller than the window shows whole and unscrolled, its middle at (199, 149).
    void Show(QSize canvas = {400, 300}, QSize window = {600, 500})
    {
        // The middle comes from the last pixel of each axis: 399 / 2 = 199 and 299 / 2 = 149 in
        // whole numbers.
        view->SetSurveyDetails("Plan", canvas.width(), canvas.height(), "");
        view->resize(window);
        view->show();
        // A failed ASSERT here leaves Show alone; the calling test carries on with a window that
        // was not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent straight to the view, so the key arrives whether or not the window has focus.
        // sendEvent returns after handling and does not take ownership, which is why the event can
        // live on the stack.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    Survey& Current() { return *view->Document().m_pCurrentSurvey; }
    MapPoint* Selection() { return view->Document().m_pSelection; }
    MapPoint& AddSample(int x, int y)
    {
        // Goes directly to the survey and leaves the undo stack alone, so fixture points don't
        // count as steps. The result refers to the stored point, not a copy, and tests keep using
        // it after adding more points.
        return Current().AddSample(MakeSamplePoint("S", "", 0, 100, -5, x, y));
    }
    MapPoint& AddAccessPoint(int x, int y)
    {
        return view->Document().AddAccessPoint(MakeAccessPoint("AP", {10, 0, 0, 1}, x, y));
    }
    QPoint Position(const MapPoint& point) { return {point.m_x, point.m_y}; }

    QPoint mouse{5, 5};
    std::unique_ptr<CMapView> view;
};

} // namespace

TEST_F(MapKeyboardTest, ArrowsMoveTheCursorAndEnterAddsThePointThere)
{
    Show();
    EXPECT_FALSE(view->KeyboardCursorMapPosition());
    // The first arrow press merely shows the cursor and moves nothing. After that a plain arrow is
    // 1 pixel and Shift makes it 10: x goes 199 to 200, y goes 149 + 10 - 1 = 158.
    Key(Qt::Key_Right);
    EXPECT_EQ(view->KeyboardCursorMapPosition(), QPoint(199, 149)) << "shown in the middle";
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Up);
    EXPECT_EQ(view->KeyboardCursorMapPosition(), QPoint(200, 158));

    QString positionShown;
    // Returning true stands for OK and false for cancel. Capturing a local by reference works
    // because the dialog is answered before Key returns.
    prompts.onDialog = [&positionShown](QDialog& dialog) {
        positionShown = dialog.findChild<QLabel*>("1086")->text();
        dialog.findChild<QLineEdit*>("1084")->setText("K1");
        return true;
    };
    Key(Qt::Key_Return);
    ASSERT_EQ(Current().m_points.size(), 1u);
    EXPECT_EQ(Position(Current().m_points.front()), QPoint(200, 158));
    EXPECT_EQ(positionShown, "200 x 158");
    EXPECT_EQ(Selection(), nullptr) << "a recorded point is let go";
}

// "Record a point, arrow to the next place" must never drag the point just measured.
TEST_F(MapKeyboardTest, RecordingThenArrowsMovesTheCursorNotThePoint)
{
    Show();
    MapPoint& existing = AddSample(100, 100);
    prompts.onDialog = [](QDialog&) { return true; };
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    ASSERT_EQ(Current().m_points.size(), 2u);
    // New points go to the front of m_points, so front() is the one just recorded and not the
    // existing one.
    const QPoint recorded = Position(Current().m_points.front());
    for (int i = 0; i < 5; ++i) {
        // Five steps of 100 would reach 699, but the cursor stops at x = 399, which is the
        // recorded 199 plus 200.
        Key(Qt::Key_Right, Qt::ControlModifier);
    }
    EXPECT_EQ(Position(Current().m_points.front()), recorded);
    EXPECT_EQ(view->KeyboardCursorMapPosition(), recorded + QPoint(200, 0))
        << "Ctrl moves the cursor 100 pixels, to the canvas's edge";

    // Enter on a point and OK in its dialog lets it go as well.
    view->Document().m_pSelection = &existing;
    Key(Qt::Key_Return);
    EXPECT_EQ(Selection(), nullptr);
    Key(Qt::Key_Left);
    EXPECT_EQ(Position(existing), QPoint(100, 100));
    EXPECT_EQ(view->UndoStack().count(), 1) << "one point recorded; a dialog confirmed unchanged "
                                               "and the arrows are no steps";
}

TEST_F(MapKeyboardTest, TheMapDrawsAFocusFrameWhileItHasTheKeyboard)
{
    // The window is smaller than the canvas here, so the sampled pixel near the left edge would
    // show canvas if no frame were drawn over it.
    Show({400, 300}, {300, 200});
    const QColor frame = view->palette().color(QPalette::Highlight);
    view->activateWindow();
    view->setFocus();
    // Activation is up to the window system and may come late, so focus is waited for before
    // grabbing the picture.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->hasFocus(); }));
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(1, 50), frame);
    view->clearFocus();
    EXPECT_NE(view->viewport()->grab().toImage().pixelColor(1, 50), frame);
}

// As a double-click there would: Enter on a point opens that point, not a new one.
TEST_F(MapKeyboardTest, EnterAtTheCursorOverAPointOpensThatPoint)
{
    Show();
    // One pixel below where the cursor appears, so the hit test has to allow some distance rather
    // than demand an exact match.
    AddSample(199, 150);
    Key(Qt::Key_Left);
    QString nameShown;
    prompts.onDialog = [&nameShown](QDialog& dialog) {
        nameShown = dialog.findChild<QLineEdit*>("1084")->text();
        // Cancelled, so the count below can stay at 1 only if Enter did not add a point.
        return false;
    };
    Key(Qt::Key_Enter);
    EXPECT_EQ(nameShown, "S");
    EXPECT_EQ(Current().m_points.size(), 1u);
}

TEST_F(MapKeyboardTest, CursorStaysOnTheCanvasAndScrollsTheMapAtTheWindowEdge)
{
    Show({400, 300}, {600, 500});
    Key(Qt::Key_Right);
    for (int i = 0; i < 30; ++i) {
        Key(Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(view->KeyboardCursorMapPosition(), QPoint(399, 149)) << "the canvas ends at 399";

    view.reset();
    // This second view has no cursor position source, since the constructor set it on the first
    // one. The arrow keys used below don't need it.
    view = MakeView();
    Show({2000, 300}, {300, 500});
    Key(Qt::Key_Right);
    const QPoint start = *view->KeyboardCursorMapPosition();
    // 30 steps of 10 make 300 pixels, the full window width, so wherever the cursor started it
    // must pass the right edge and force scrolling.
    for (int i = 0; i < 30; ++i) {
        Key(Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(*view->KeyboardCursorMapPosition(), start + QPoint(300, 0))
        << "the map scrolls under the cursor without losing a step";
}

TEST_F(MapKeyboardTest, AltArrowsMoveTheSelectedPointExceptInSaveMode)
{
    Show();
    MapPoint& point = AddSample(100, 100);
    // Three points that are not in line are the least that can form a triangle, so the mesh
    // checked below has vertices.
    AddSample(150, 120);
    AddSample(120, 160);
    view->Document().m_pSelection = &point;
    Key(Qt::Key_Right);
    EXPECT_EQ(Position(point), QPoint(100, 100)) << "plain arrows move the cursor";
    // From (100, 100): left to 99, down 10 to 110, right to 100 by the menu action, left to 99
    // again. The action thus takes the same 1 pixel step as Alt with an arrow.
    Key(Qt::Key_Left, Qt::AltModifier);
    Key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    view->Action(ID_EDIT_MOVE_POINT_RIGHT)->trigger();
    Key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Position(point), QPoint(99, 110));
    EXPECT_TRUE(view->Document().m_bModified);
    const auto& vertices = Current().m_pVertices;
    // The mesh is not necessarily rebuilt by the time the key returns, so it is polled. The
    // reference matters: a copy would keep showing the old vertices.
    EXPECT_TRUE(QTest::qWaitFor([&vertices] {
        return std::any_of(vertices.begin(), vertices.end(),
                           [](const TriVertex& v) { return v.x == 99 && v.y == 110; });
    })) << "the colour mesh follows the point";

    MapPoint& corner = AddAccessPoint(0, 5);
    view->Document().m_pSelection = &corner;
    // Steps of 10 and 100 would give (-10, -95); each axis stops at 0 on its own.
    Key(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(Position(corner), QPoint(0, 0)) << "the keys keep a point on the canvas";

    view->Action(ID_EDIT_SAVE_MODE)->trigger();
    // Selected again after the mode change, so the point staying put is due to the mode and not to
    // a lost selection.
    view->Document().m_pSelection = &point;
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Position(point), QPoint(99, 110));
}

TEST_F(MapKeyboardTest, SpaceSelectsUnderTheCursorAndEscapeLetsGo)
{
    Show();
    MapPoint& point = AddSample(200, 150);
    // The first Down shows the cursor at (199, 149); the next two keys bring it to (200, 150),
    // right on the point.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    EXPECT_EQ(Selection(), &point);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Selection(), nullptr);
    Key(Qt::Key_Right);
    EXPECT_EQ(view->KeyboardCursorMapPosition(), QPoint(201, 150))
        << "with nothing selected the arrows move the cursor again";
}

TEST_F(MapKeyboardTest, ContextMenuKeysOpenAtTheSelectionOrTheCursor)
{
    Show();
    MapPoint& accessPoint = AddAccessPoint(300, 200);
    // Close enough to compete with the access point if the menu key did a fresh hit test instead
    // of using the selection.
    AddSample(300, 205);
    view->Document().m_pSelection = &accessPoint;
    QString title;
    prompts.onPopup = [&title](QMenu& menu) -> QAction* {
        title = menu.title();
        return nullptr;
    };
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(title, "Edit &Access Point");
    EXPECT_EQ(prompts.popupPositions.back(), view->viewport()->mapToGlobal(QPoint(300, 200)));
    EXPECT_EQ(Selection(), &accessPoint) << "the sample point below it is not picked instead";

    view->Document().m_pSelection = nullptr;
    prompts.onPopup = [](QMenu& menu) { return menu.actions().at(1); };
    prompts.onDialog = [](QDialog&) { return true; };
    // The position in the event, (5, 5), must be ignored for a keyboard request. No arrow has been
    // pressed yet, so the menu opens in the middle, where the cursor would first appear.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              view->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(view->viewport(), &menuKey);
    EXPECT_EQ(prompts.popupPositions.back(), view->viewport()->mapToGlobal(QPoint(199, 149)));
    // Lets anything the chosen entry left queued run before the points are counted. The expected 2
    // are both samples, as access points are not kept in m_points.
    QCoreApplication::processEvents();
    ASSERT_EQ(Current().m_points.size(), 2u);
    EXPECT_EQ(Position(Current().m_points.front()), QPoint(199, 149))
        << "Add Sample Point lands at the cursor the menu opened at";
}

TEST_F(MapKeyboardTest, TheMouseTakesOverOnceItMoves)
{
    Show();
    Key(Qt::Key_Right);
    // The view tells a real move by the global position. The first event repeats the current one
    // and leaves the cursor shown; the second is 3 pixels away and hides it.
    const QPoint sameSpot = QCursor::pos();
    QMouseEvent still(QEvent::MouseMove, QPointF(10, 10), QPointF(sameSpot), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &still);
    EXPECT_TRUE(view->KeyboardCursorMapPosition()) << "a move made up where the mouse already is";

    QMouseEvent moved(QEvent::MouseMove, QPointF(30, 40), QPointF(sameSpot + QPoint(3, 0)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &moved);
    EXPECT_FALSE(view->KeyboardCursorMapPosition());
    // With the keyboard cursor gone, Enter falls back on the position source, so the pretend mouse
    // has to be moved as well.
    mouse = {30, 40};
    prompts.onDialog = [](QDialog&) { return true; };
    Key(Qt::Key_Return);
    ASSERT_EQ(Current().m_points.size(), 1u);
    EXPECT_EQ(Position(Current().m_points.front()), QPoint(30, 40));
}

TEST_F(MapKeyboardTest, ScreenReaderHearsTheTitleAndTheSelectedPoint)
{
    Show();
    // The same interface is asked again after each change, so its text has to be worked out per
    // call. Qt owns the interface; the test must not delete it.
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->role(), QAccessible::Canvas);
    EXPECT_EQ(map->text(QAccessible::Name), "Map of Plan");
    EXPECT_EQ(map->text(QAccessible::Description), "No point selected");
    Key(Qt::Key_Right);
    EXPECT_EQ(map->text(QAccessible::Description), "Cursor at 199 x 149");
    MapPoint& point = AddSample(10, 20);
    // A name holding a place marker must come through literally. If the text were built by chained
    // arg() calls, a later one would replace the %2 inside the name.
    point.m_strName = "Hall %2";
    // The keyboard cursor is still shown at this point, so this also checks that a selected point
    // takes precedence over it in the description.
    view->Document().m_pSelection = &point;
    EXPECT_EQ(map->text(QAccessible::Description),
              "Selected sample point Hall %2 at 10 x 20, 100 KB/s, \u00b1 5 KB/s");
    view->Document().m_pSelection = &AddAccessPoint(40, 50);
    EXPECT_EQ(map->text(QAccessible::Description), "Selected access point AP at 40 x 50");
}

TEST_F(MapKeyboardTest, PointsAtTheEndsOfThe32BitRangeAreHitTestedMovedAndMenuedSafely)
{
    Show();
    MapPoint& low = AddSample(INT_MIN, INT_MIN);
    AddSample(INT_MAX, INT_MAX);
    MapPoint& corner = AddAccessPoint(INT_MAX, INT_MIN);
    Key(Qt::Key_Right);
    // Plain int distances would overflow here: 199 - INT_MIN is 2147483847, which is 200 above
    // INT_MAX, and a wrapped result could look like a near hit.
    Key(Qt::Key_Space);
    EXPECT_EQ(Selection(), nullptr) << "no point far away is hit at the cursor";

    view->Document().m_pSelection = &low;
    Key(Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Position(low), QPoint(INT_MIN, INT_MIN)) << "the keys never push it further out";
    // Moving back inwards is a plain 1 pixel step; the point is not pulled onto the canvas in one
    // jump.
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Position(low), QPoint(INT_MIN + 1, INT_MIN));

    view->Document().m_pSelection = &corner;
    prompts.onPopup = [](QMenu&) -> QAction* { return nullptr; };
    // Both scalings are tried because each converts map to window coordinates with its own factor,
    // and either result has to stay within the drawing bound.
    for (const bool fit : {false, true}) {
        view->SetFitToWindow(fit);
        Key(Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_FALSE(prompts.popupPositions.empty()) << fit;
        const QPoint at = view->viewport()->mapFromGlobal(prompts.popupPositions.back());
        EXPECT_GT(at.x(), 1000000) << fit;
        EXPECT_LE(at.x(), kMaxDrawnCoordinate) << fit << ": the menu is placed without overflow";
        EXPECT_LT(at.y(), -1000000) << fit;
        EXPECT_GE(at.y(), -kMaxDrawnCoordinate) << fit;
        // Emptied so that the second pass fails if no menu opens, instead of reading the position
        // left by the first.
        prompts.popupPositions.clear();
    }
}
