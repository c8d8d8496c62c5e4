// The main frame's side of the survey bar: its notifications go on to the map view, once there
// is one, and its menu and posted commands run like any other command.
#include <QMenu>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/MapMenus.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSurveyBar.h"

void CMainFrame::ConnectSurveyBar()
{
    connect(m_pSurveyBar, &CSurveyBar::SurveySelected, this, [this](int index, bool selected) {
        if (m_pMapView) {
            m_pMapView->OnSurveySelected(index, selected);
        }
    });
    connect(m_pSurveyBar, &CSurveyBar::SurveyCheckChanged, this, [this](int index) {
        if (m_pMapView) {
            m_pMapView->OnSurveyCheckChanged(index);
        }
    });
    connect(m_pSurveyBar, &CSurveyBar::SurveyNameEdited, this,
            [this](int index, const QString& text) {
                if (m_pMapView) {
                    m_pMapView->OnSurveyNameEdited(index, text);
                }
            });
    connect(m_pSurveyBar, &CSurveyBar::SurveyMenuRequested, this, &CMainFrame::ShowSurveyMenu);
    connect(m_pSurveyBar, &CSurveyBar::CommandPosted, this, &CMainFrame::RunPostedCommand,
            Qt::QueuedConnection);
}

void CMainFrame::ShowSurveyMenu(const QPoint& globalPos)
{
    const std::unique_ptr<QMenu> menu = MakeMapPopup(
        {MapPopup::SurveyList, 0},
        [this](int id) {
            const std::optional<CommandState> state = CommandStateOf(id);
            return state && state->enabled;
        },
        this);
    if (const QAction* chosen = m_prompts.TrackPopup(*menu, globalPos)) {
        RouteCommand(chosen->data().toInt());
    }
}

// A posted command is checked against its update handler when it runs, as a menu choice is.
void CMainFrame::RunPostedCommand(int id)
{
    const std::optional<CommandState> state = CommandStateOf(id);
    if (state && state->enabled) {
        RouteCommand(id);
    }
}
