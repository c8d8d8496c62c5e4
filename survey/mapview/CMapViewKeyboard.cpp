// The map by keyboard: a cursor the arrow keys move over the map, the selected point moved by
// Alt and the arrows, Enter and Space acting at the cursor as a double-click and a click there
// would, Escape to let go, and the context menu at the selection or the cursor.
#include <algorithm>
#include <array>
#include <cstdint>

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/MapViewAccessible.h"
#include "survey/render/CanvasBound.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr int kShiftStep = 10;
constexpr int kCtrlStep = 100;
constexpr int kCursorArm = 8;

// Ctrl for long ways across a large plan, Shift for shorter ones.
int StepSize(Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ControlModifier)) {
        return kCtrlStep;
    }
    return modifiers.testFlag(Qt::ShiftModifier) ? kShiftStep : 1;
}

struct MovePointCommand {
    int id;
    QKeyCombination keys;
    QPoint direction;
};

constexpr std::array kMovePointCommands = {
    MovePointCommand{ID_EDIT_MOVE_POINT_LEFT, Qt::AltModifier | Qt::Key_Left, {-1, 0}},
    MovePointCommand{ID_EDIT_MOVE_POINT_RIGHT, Qt::AltModifier | Qt::Key_Right, {1, 0}},
    MovePointCommand{ID_EDIT_MOVE_POINT_UP, Qt::AltModifier | Qt::Key_Up, {0, -1}},
    MovePointCommand{ID_EDIT_MOVE_POINT_DOWN, Qt::AltModifier | Qt::Key_Down, {0, 1}},
};

std::optional<QPoint> ArrowDirection(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return QPoint(-1, 0);
    case Qt::Key_Right:
        return QPoint(1, 0);
    case Qt::Key_Up:
        return QPoint(0, -1);
    case Qt::Key_Down:
        return QPoint(0, 1);
    default:
        return std::nullopt;
    }
}

// One step along an axis that never leaves [low, high] unless it started outside, and then never
// goes further out; 64-bit, so a point a file put at either end of the 32-bit range stays there.
std::int32_t StepWithin(std::int32_t value, int step, int low, int high)
{
    const std::int64_t moved = std::int64_t{value} + step;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(moved, std::min(value, low), std::max(value, high)));
}

} // namespace

// The Edit menu shows Alt and the arrows; the keys work while the map has the keyboard.
void CMapView::CreateMovePointActions()
{
    for (const MovePointCommand& command : kMovePointCommands) {
        auto* action = new QAction(this);
        action->setData(command.id);
        action->setShortcut(command.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this,
                [this, direction = command.direction] { MoveSelection(direction); });
        addAction(action);
        m_actions[command.id] = action;
    }
}

bool CMapView::HandleMapKey(QKeyEvent& event)
{
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    if (const std::optional<QPoint> direction = ArrowDirection(event.key())) {
        const QPoint step = *direction * StepSize(event.modifiers());
        if (event.modifiers().testFlag(Qt::AltModifier)) {
            return MoveSelection(step);
        }
        MoveKeyboardCursor(step);
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a double-click at the cursor: the press selects what is there.
        if (m_keyboardCursor && m_document.m_pSelection == nullptr) {
            Select(HitTest(KeyboardCursorOnMap()));
        }
        DefaultAction();
        return true;
    case Qt::Key_Space:
        if (!m_keyboardCursor) {
            return false;
        }
        Select(HitTest(KeyboardCursorOnMap()));
        return true;
    case Qt::Key_Escape:
        if (m_document.m_pSelection != nullptr) {
            Select(nullptr);
            return true;
        }
        return false;
    case Qt::Key_F10:
        if (!shift) {
            return false;
        }
        ShowKeyboardContextMenu();
        return true;
    default:
        return false;
    }
}

bool CMapView::MoveSelection(QPoint step)
{
    // Save Mode keeps points where they are, as it does for the mouse.
    if (m_document.m_pSelection == nullptr || m_nEditMode == EditMode::SaveMode) {
        return false;
    }
    MoveSelectedPoint(step);
    return true;
}

// Dragging may put a point anywhere; the keys keep it on the canvas.
void CMapView::MoveSelectedPoint(QPoint step)
{
    DocumentSnapshot before = Snapshot();
    MapPoint& point = *m_document.m_pSelection;
    point.m_x = StepWithin(point.m_x, step.x(), 0, m_document.m_nWidth - 1);
    point.m_y = StepWithin(point.m_y, step.y(), 0, m_document.m_nHeight - 1);
    PushStep(QStringLiteral("Move Point"), std::move(before), kMergeMovePoint,
             FindPoint(m_document, &point));
    if (m_document.m_pCurrentSurvey != nullptr) {
        BuildColourMesh(*m_document.m_pCurrentSurvey);
    }
    RenderMap();
}

// The part of the window that shows the canvas, in client coordinates.
QRect CMapView::KeyboardCursorArea() const
{
    const QRect client = viewport()->rect();
    const QRect shown = client.intersected(m_viewport.CanvasOnClient());
    return shown.isEmpty() ? client : shown;
}

// The first key shows the cursor in the middle of what the window shows; pushing it past the
// window's edge scrolls the map under it.
void CMapView::MoveKeyboardCursor(QPoint step)
{
    if (!m_keyboardCursor) {
        m_keyboardCursor = KeyboardCursorArea().center();
        m_keyboardCursorMouse = QCursor::pos();
    } else {
        const QPoint wanted = *m_keyboardCursor + step;
        const QRect before = KeyboardCursorArea();
        const QPoint past(wanted.x() - std::clamp(wanted.x(), before.left(), before.right()),
                          wanted.y() - std::clamp(wanted.y(), before.top(), before.bottom()));
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + past.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + past.y());
        const QRect area = KeyboardCursorArea();
        m_keyboardCursor = QPoint(std::clamp(wanted.x(), area.left(), area.right()),
                                  std::clamp(wanted.y(), area.top(), area.bottom()));
    }
    viewport()->update();
    AnnounceMapChanges(*this);
}

std::optional<QPoint> CMapView::KeyboardCursorMapPosition() const
{
    if (!m_keyboardCursor) {
        return std::nullopt;
    }
    return KeyboardCursorOnMap();
}

QPoint CMapView::KeyboardCursorOnMap() const
{
    QPoint map = m_keyboardCursor.value_or(QPoint());
    ClientToMap(map);
    return map;
}

// The mouse takes over once it really moves; a move Qt makes up when windows come and go does
// not count.
void CMapView::ForgetKeyboardCursor(std::optional<QPoint> mouse)
{
    if (!m_keyboardCursor || (mouse && *mouse == m_keyboardCursorMouse)) {
        return;
    }
    m_keyboardCursor.reset();
    viewport()->update();
}

void CMapView::ShowKeyboardContextMenu()
{
    const MapPoint* selection = m_document.m_pSelection;
    if (selection != nullptr) {
        const QPoint at =
            MapToClient({DrawnCoordinate(selection->m_x), DrawnCoordinate(selection->m_y)});
        TrackContextMenu(at, viewport()->mapToGlobal(at));
        return;
    }
    if (!m_keyboardCursor) {
        MoveKeyboardCursor({});
    }
    ShowContextMenu(*m_keyboardCursor, viewport()->mapToGlobal(*m_keyboardCursor));
}

QPoint CMapView::MapToClient(QPoint map) const
{
    const QPoint client = m_viewport.MapToClient(map);
    return {DrawnCoordinate(client.x()), DrawnCoordinate(client.y())};
}

// A cross in black on white, seen on any floor plan.
void CMapView::PaintKeyboardCursor(QPainter& painter) const
{
    if (!m_keyboardCursor) {
        return;
    }
    const QPoint at = *m_keyboardCursor;
    for (const auto& [colour, width] : {std::pair{Qt::white, 3}, std::pair{Qt::black, 1}}) {
        painter.setPen(QPen(colour, width));
        painter.drawLine(at.x() - kCursorArm, at.y(), at.x() + kCursorArm, at.y());
        painter.drawLine(at.x(), at.y() - kCursorArm, at.x(), at.y() + kCursorArm);
    }
}
