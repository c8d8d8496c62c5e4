// Editing on the map: selecting, dragging and panning with the mouse, the Delete key,
// double-clicks and the context menus.
#include <cmath>
#include <cstdint>
#include <list>
#include <utility>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/MapMenus.h"

namespace {

constexpr int kDragIdle = 0;
constexpr int kDragPanning = 1;
constexpr int kDragPoint = 2;

// A point's hit area as drawn on screen, in screen pixels about the point: marks keep their
// screen size at any zoom, and so do the places a click finds them.
struct HitArea {
    int left, top, right, bottom;
};
constexpr HitArea kSampleHitArea{-6, -18, 6, 6};
constexpr HitArea kAccessPointHitArea{-16, -16, 16, 16};

std::int64_t MapPixels(int screenPixels, double zoom)
{
    return std::llround(screenPixels / zoom);
}

// Left and top edges included, right and bottom excluded. 64-bit, as points from a file may lie
// at either end of the 32-bit range.
bool Hits(const MapPoint& point, QPoint at, const HitArea& area, double zoom)
{
    const std::int64_t x = point.m_x;
    const std::int64_t y = point.m_y;
    return at.x() >= x + MapPixels(area.left, zoom) && at.x() < x + MapPixels(area.right, zoom) &&
           at.y() >= y + MapPixels(area.top, zoom) && at.y() < y + MapPixels(area.bottom, zoom);
}

MapPoint* FirstHit(std::list<MapPoint>& points, QPoint at, const HitArea& area, double zoom)
{
    for (MapPoint& point : points) {
        if (Hits(point, at, area, zoom)) {
            return &point;
        }
    }
    return nullptr;
}

} // namespace

MapPoint* CMapView::HitTest(QPoint mapPoint)
{
    const double zoom = m_viewport.Zoom();
    if (m_document.m_pCurrentSurvey != nullptr) {
        if (MapPoint* hit =
                FirstHit(m_document.m_pCurrentSurvey->m_points, mapPoint, kSampleHitArea, zoom)) {
            return hit;
        }
    }
    return FirstHit(m_document.m_accessPoints, mapPoint, kAccessPointHitArea, zoom);
}

void CMapView::Select(MapPoint* point)
{
    if (point != m_document.m_pSelection) {
        m_document.m_pSelection = point;
        RenderMap();
    }
}

void CMapView::SetCursorPositionSource(std::function<QPoint()> source)
{
    m_cursorPosition = std::move(source);
}

QPoint CMapView::CursorClientPos() const
{
    if (m_keyboardCursor) {
        return *m_keyboardCursor;
    }
    return m_cursorPosition ? m_cursorPosition() : viewport()->mapFromGlobal(QCursor::pos());
}

void CMapView::UpdateCursor(QPoint client)
{
    if (m_nDragState == kDragPanning) {
        viewport()->setCursor(Qt::SizeAllCursor);
        return;
    }
    QPoint map = client;
    ClientToMap(map);
    if (m_nDragState == kDragPoint || HitTest(map) != nullptr) {
        viewport()->setCursor(Qt::ArrowCursor);
    } else {
        viewport()->setCursor(m_hEditCursor);
    }
}

void CMapView::mousePressEvent(QMouseEvent* event)
{
    ForgetKeyboardCursor(std::nullopt);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint client = event->position().toPoint();
    QPoint map = client;
    ClientToMap(map);
    if (ScaleLinePress(map)) {
        return;
    }
    if (m_nEditMode == EditMode::Walk) {
        WalkClickAt(client);
        return;
    }
    Select(HitTest(map));
    if (m_document.m_pSelection != nullptr) {
        m_nDragState = kDragPoint;
        m_dragBefore = Snapshot();
        m_bDragMoved = false;
    } else {
        StartPan(client);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// The press grabs the mouse until the release, so no explicit capture is needed.
void CMapView::StartPan(QPoint client)
{
    m_nDragState = kDragPanning;
    m_panAnchor = client;
    m_panAnchorScroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    UpdateCursor(client);
}

void CMapView::Pan(QPoint client)
{
    const QPoint moved = client - m_panAnchor;
    horizontalScrollBar()->setValue(m_panAnchorScroll.x() - moved.x());
    verticalScrollBar()->setValue(m_panAnchorScroll.y() - moved.y());
    viewport()->update();
}

void CMapView::mouseMoveEvent(QMouseEvent* event)
{
    ForgetKeyboardCursor(event->globalPosition().toPoint());
    const QPoint client = event->position().toPoint();
    QPoint map = client;
    ClientToMap(map);
    NoteCursorPosition(map);
    if (ScaleLineMove(map)) {
        return;
    }
    UpdateCursor(client);
    if (m_nDragState == kDragPanning) {
        Pan(client);
    } else if (m_nDragState == kDragPoint && m_document.m_pSelection != nullptr &&
               m_nEditMode != EditMode::SaveMode) {
        // Moving and rendering wait for the next paint, so a burst of moves costs one render and
        // one mesh request per frame while the point still follows the mouse.
        m_pendingDrag = map;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

// While the drag goes on, a running build finishes so the map keeps getting meshes; the
// release stops it, since only the final position's mesh is wanted then.
void CMapView::ApplyPendingDrag(MeshBuilder::Supersede how)
{
    const std::optional<QPoint> target = std::exchange(m_pendingDrag, std::nullopt);
    MapPoint* point = m_document.m_pSelection;
    if (!target || point == nullptr) {
        return;
    }
    point->m_x = target->x();
    point->m_y = target->y();
    m_bDragMoved = true;
    if (m_document.m_pCurrentSurvey != nullptr) {
        RequestColourMesh(*m_document.m_pCurrentSurvey, how);
    }
    RenderBackBuffer();
}

void CMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ScaleLineRelease()) {
        return;
    }
    if (event->button() == Qt::LeftButton && m_nDragState != kDragIdle) {
        if (m_nDragState == kDragPoint) {
            FinishPointDrag();
        }
        m_nDragState = kDragIdle;
        UpdateCursor(event->position().toPoint());
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// However many moves the drag took, it is one step.
void CMapView::FinishPointDrag()
{
    if (m_pendingDrag) {
        ApplyPendingDrag(MeshBuilder::Supersede::StopRunning);
        viewport()->update();
    }
    std::optional<DocumentSnapshot> before = std::exchange(m_dragBefore, std::nullopt);
    if (m_bDragMoved && before) {
        PushStep(QStringLiteral("Move Point"), std::move(*before), kMergeMovePoint,
                 FindPoint(m_document, m_document.m_pSelection));
    }
    m_bDragMoved = false;
}

void CMapView::CancelPointDrag()
{
    m_pendingDrag.reset();
    m_dragBefore.reset();
    m_bDragMoved = false;
    if (m_nDragState == kDragPoint) {
        m_nDragState = kDragIdle;
    }
}

// In Walk mode a quick second click, which comes as a double-click, is a waypoint like any.
void CMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_nEditMode == EditMode::Walk) {
        WalkClickAt(event->position().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        DefaultAction();
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CMapView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && IsDrawingScaleLine()) {
        CancelScaleLine();
        return;
    }
    if (HandleWalkKey(event->key()) || HandleMapKey(*event)) {
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        OnDeleteKey();
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CMapView::OnDeleteKey()
{
    Survey* current = m_document.m_pCurrentSurvey;
    if (current == nullptr || m_document.m_pSelection == nullptr) {
        return;
    }
    CancelPointDrag();
    DocumentSnapshot before = Snapshot();
    m_document.DeleteSelectedPoints();
    BuildColourMesh(*current);
    RenderMap();
    PushStep(QStringLiteral("Delete Point"), std::move(before));
}

// A command run from here obeys its action's state, as a menu choice does.
void CMapView::DefaultAction()
{
    const MapPoint* selection = m_document.m_pSelection;
    if (m_nEditMode == EditMode::SaveMode) {
        if (selection != nullptr && selection->m_nKind == PK_ACCESS_POINT) {
            m_actions.at(ID_ACCESS_POINT_WEB)->trigger();
        }
        return;
    }
    const bool addsAccessPoint = selection != nullptr ? selection->m_nKind == PK_ACCESS_POINT
                                                      : m_nEditMode == EditMode::AddAccessPoint;
    if (addsAccessPoint) {
        m_actions.at(ID_EDIT_ACCESS_POINT)->trigger();
    } else if (selection == nullptr || selection->m_nKind == PK_SAMPLE_POINT) {
        m_actions.at(ID_EDIT_SAMPLE_POINT)->trigger();
    }
}

void CMapView::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ShowKeyboardContextMenu();
    } else {
        ForgetKeyboardCursor(std::nullopt);
        ShowContextMenu(event->pos(), event->globalPos());
    }
}

void CMapView::ShowContextMenu(QPoint client, QPoint global)
{
    QPoint map = client;
    ClientToMap(map);
    Select(HitTest(map));
    TrackContextMenu(client, global);
}

void CMapView::TrackContextMenu(QPoint client, QPoint global)
{
    const std::optional<MapPopupChoice> choice =
        ChooseMapPopup(m_document.m_pSelection, m_nEditMode);
    if (!choice) {
        return;
    }
    const std::unique_ptr<QMenu> menu = MakeMapPopup(
        *choice, [this](int id) { return m_actions.at(id)->isEnabled(); }, this);
    const QAction* chosen = m_prompts.TrackPopup(*menu, global);
    if (chosen != nullptr) {
        PostCommand(chosen->data().toInt(), client);
    }
}

// Runs a command once the current event is done, if its action is enabled by then. An add
// places its point where the menu was opened, not where the pointer went to choose it.
void CMapView::PostCommand(int id, QPoint client)
{
    QMetaObject::invokeMethod(
        this,
        [this, id, client] {
            if (!m_actions.at(id)->isEnabled()) {
                return;
            }
            if (id == ID_EDIT_SAMPLE_POINT) {
                AddSamplePointAt(client);
            } else if (id == ID_EDIT_ACCESS_POINT) {
                AddAccessPointAt(client);
            } else {
                m_actions.at(id)->trigger();
            }
        },
        Qt::QueuedConnection);
}
