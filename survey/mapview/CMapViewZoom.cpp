// Zooming the map: Ctrl and the wheel or Ctrl and plus or minus about the pointer, a chosen
// percentage, 100 %, and Fit to Window with the plan's proportions kept; and the View menu's
// point numbers, which the marks drawn at screen size carry.
#include <array>

#include <QAction>
#include <QScrollBar>
#include <QWheelEvent>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/core/MapZoom.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr double kWholeSize = 1.0;

// One row of the table below. A command with a single shortcut repeats it in both places, and
// CreateZoomActions drops the repeat.
struct ZoomCommand {
    int id;
    std::array<QKeyCombination, 2> keys;
    void (CMapView::*slot)();
};

// On many keyboards plus is Shift and equals, and underscore is Shift and minus, so the second key
// catches the same physical key in its other state.
const std::array kZoomCommands = {
    ZoomCommand{ID_VIEW_ZOOM_IN,
                {Qt::ControlModifier | Qt::Key_Plus, Qt::ControlModifier | Qt::Key_Equal},
                &CMapView::OnZoomIn},
    ZoomCommand{ID_VIEW_ZOOM_OUT,
                {Qt::ControlModifier | Qt::Key_Minus, Qt::ControlModifier | Qt::Key_Underscore},
                &CMapView::OnZoomOut},
    ZoomCommand{ID_VIEW_ZOOM_ACTUAL,
                {Qt::ControlModifier | Qt::Key_0, Qt::ControlModifier | Qt::Key_0},
                &CMapView::OnZoomActualSize},
};

} // namespace

void CMapView::CreateZoomActions()
{
    for (const ZoomCommand& command : kZoomCommands) {
        auto* action = new QAction(this);
        action->setData(command.id);
        QList<QKeySequence> keys{command.keys[0]};
        // For 100 % both entries are Ctrl+0, so the list keeps one; zooming in gets two.
        if (command.keys[1] != command.keys[0]) {
            keys.append(command.keys[1]);
        }
        action->setShortcuts(keys);
        // A widget shortcut works while this view has the focus, and for that the action must also
        // be added to the view, as done below.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, command.slot);
        addAction(action);
        m_actions[command.id] = action;
    }
    auto* fit = new QAction(this);
    fit->setData(ID_VIEW_FIT_WINDOW);
    fit->setCheckable(true);
    // The signal triggered comes from the user and not from setChecked, so AnnounceZoom can set
    // the tick without calling SetFitToWindow again.
    connect(fit, &QAction::triggered, this, &CMapView::SetFitToWindow);
    m_actions[ID_VIEW_FIT_WINDOW] = fit;
    auto* numbers = new QAction(this);
    numbers->setData(ID_VIEW_POINT_NUMBERS);
    numbers->setCheckable(true);
    // The signal toggled also follows setChecked. SetPointNumbers sets the tick itself, but a
    // second setChecked with the same value emits nothing, so the calls end there.
    connect(numbers, &QAction::toggled, this, &CMapView::SetPointNumbers);
    m_actions[ID_VIEW_POINT_NUMBERS] = numbers;
}

void CMapView::SetPointNumbers(bool shown)
{
    m_bPointNumbers = shown;
    m_actions.at(ID_VIEW_POINT_NUMBERS)->setChecked(shown);
    viewport()->update();
}

void CMapView::OnZoomIn()
{
    ZoomAbout(ZoomIn(m_viewport.Zoom()), ZoomAnchor());
}

void CMapView::OnZoomOut()
{
    ZoomAbout(ZoomOut(m_viewport.Zoom()), ZoomAnchor());
}

void CMapView::OnZoomActualSize()
{
    ZoomAbout(kWholeSize, ZoomAnchor());
}

// The percentage becomes a factor: 150 gives 1.5.
void CMapView::SetZoomPercent(int percent)
{
    ZoomAbout(percent / 100.0, ZoomAnchor());
}

double CMapView::Zoom() const
{
    return m_viewport.Zoom();
}

// Keys zoom about the pointer while it is over the map, else about the window's middle.
QPoint CMapView::ZoomAnchor() const
{
    const QPoint pointer = CursorClientPos();
    return viewport()->rect().contains(pointer) ? pointer : viewport()->rect().center();
}

void CMapView::ZoomAbout(double zoom, QPoint anchor)
{
    // A chosen zoom turns fitting off first; left on, the next UpdateScrollBars would pass the
    // flag on and fit the plan to the window again.
    m_settings.FitToWindow = false;
    m_viewport.SetZoom(zoom, anchor);
    // The bars take over the ranges and positions that SetZoom left in m_viewport.
    ApplyScrollBars();
    viewport()->update();
    AnnounceZoom();
}

void CMapView::AnnounceZoom()
{
    m_actions.at(ID_VIEW_FIT_WINDOW)->setChecked(m_settings.FitToWindow);
    Q_EMIT ZoomChanged(m_viewport.Zoom(), m_settings.FitToWindow);
}

void CMapView::wheelEvent(QWheelEvent* event)
{
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Just the sign counts: a delta of 120 and one of 240 both zoom one step. A purely sideways
    // turn gives 0, which leaves the zoom alone, yet the event is still accepted.
    const int steps = event->angleDelta().y();
    if (steps != 0) {
        const double zoom = steps > 0 ? ZoomIn(m_viewport.Zoom()) : ZoomOut(m_viewport.Zoom());
        ZoomAbout(zoom, event->position().toPoint());
    }
    event->accept();
}
