// The main frame's side of the survey bar: the bar shows the view's survey list, and its menu and
// posted commands run the view's actions like any other command.
#include <QAction>
#include <QMenu>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/MapMenus.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSurveyBar.h"

void CMainFrame::ConnectSurveyBar()
{
    connect(m_pMapView, &CMapView::SurveyRenameRequested, m_pSurveyBar, &CSurveyBar::EditEntry);
    connect(m_pSurveyBar, &CSurveyBar::SurveyMenuRequested, this, &CMainFrame::ShowSurveyMenu);
    connect(m_pSurveyBar, &CSurveyBar::CommandPosted, this, &CMainFrame::RunPostedCommand,
            Qt::QueuedConnection);
}

void CMainFrame::ShowSurveyMenu(const QPoint& globalPos)
{
    const std::unique_ptr<QMenu> menu = MakeMapPopup(
        {MapPopup::SurveyList, 0}, [this](int id) { return m_pMapView->Action(id)->isEnabled(); },
        this);
    if (const QAction* chosen = m_prompts.TrackPopup(*menu, globalPos)) {
        RunPostedCommand(chosen->data().toInt());
    }
}

// A disabled action ignores the trigger, as a disabled menu item would.
void CMainFrame::RunPostedCommand(int id)
{
    m_pMapView->Action(id)->trigger();
}
