// The main window by keyboard: the Tab order over the panes and F6 and Shift+F6 from pane to pane.
#include <array>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QToolBar>

#include "survey/mapview/CMapView.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSurveyBar.h"

namespace {

constexpr int kMapPane = 2;

bool TakesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

} // namespace

void CMainFrame::CreatePaneActions()
{
    for (const auto& pane : {std::pair{ID_NEXT_PANE, 1}, std::pair{ID_PREV_PANE, -1}}) {
        auto* action = new QAction(this);
        const int step = pane.second;
        connect(action, &QAction::triggered, this, [this, step] { MoveToPane(step); });
        addAction(action);
        m_actions[pane.first] = action;
    }
}

// Toolbar, filter bar, map, the gauges, the survey list: the order of the panes on the screen.
void CMainFrame::SetUpTabOrder()
{
    QList<QWidget*> order;
    for (QAction* action : m_pToolBar->actions()) {
        if (QWidget* button = m_pToolBar->widgetForAction(action);
            button && !action->isSeparator()) {
            button->setFocusPolicy(Qt::TabFocus);
            order << button;
        }
    }
    for (int id : {CFilterBar::IDC_DISPLAY_MODE, CFilterBar::IDC_SMOOTH_MAP, CFilterBar::IDC_RESET,
                   CFilterBar::IDC_FIT_TO_WINDOW, CFilterBar::IDC_TCPIP, CFilterBar::IDC_MAC}) {
        order << m_pFilterBar->Control(id);
    }
    order << m_pMapView << &m_pThroughputBar->Gauge() << &m_pStabilityBar->Gauge()
          << &m_pSurveyBar->List() << &m_pSurveyBar->EditButton();
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

std::array<QWidget*, 6> CMainFrame::Panes() const
{
    return {m_pToolBar, m_pFilterBar, m_pMapView, m_pThroughputBar, m_pStabilityBar, m_pSurveyBar};
}

// From the pane that holds the focus to the next shown one that can take it; from outside every
// pane to the map.
void CMainFrame::MoveToPane(int step)
{
    const std::array<QWidget*, 6> panes = Panes();
    const int count = static_cast<int>(panes.size());
    const QWidget* focus = QApplication::focusWidget();
    int current = kMapPane - step;
    for (int i = 0; i < count; ++i) {
        if (focus && (panes[i] == focus || panes[i]->isAncestorOf(focus))) {
            current = i;
        }
    }
    for (int moved = 1; moved <= count; ++moved) {
        QWidget* pane =
            panes[static_cast<std::size_t>(((current + step * moved) % count + count) % count)];
        if (QWidget* target = FirstInPane(pane)) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

QWidget* CMainFrame::FirstInPane(QWidget* pane) const
{
    if (!pane->isVisible()) {
        return nullptr;
    }
    if (TakesTab(pane)) {
        return pane;
    }
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (pane->isAncestorOf(w) && TakesTab(w)) {
            return w;
        }
    }
    return nullptr;
}
