// The document's window-side steps as the map view takes them.
#include "survey/document/Cp1252.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/mesh/ColourMesh.h"
#include "survey/mapview/render/FloorPlanFile.h"

// Asking about unsaved changes belongs to the File commands; until they ask, a modified
// document is never replaced.
bool CMapView::SaveModified()
{
    return !m_document.m_bModified;
}

void CMapView::ClearSurveyEntries()
{
    m_surveyList.clear();
}

void CMapView::AddSurveyEntry(Survey& survey)
{
    m_surveyList.push_back({&survey, true});
}

void CMapView::BuildColourMesh(Survey& survey)
{
    ::BuildColourMesh(survey);
}

void CMapView::AddRecentFile(const std::string&) {}

void CMapView::SetSurveyDetails(const std::string& title, std::int32_t width,
                                std::int32_t height, const std::string& overlayPath)
{
    m_document.m_strTitle = title;
    m_document.m_strOverlayPath = overlayPath;
    if (LoadFloorPlan(m_dib, overlayPath, m_document.m_strPathName)) {
        width = m_dib.Width();
        height = m_dib.Height();
    }
    m_document.m_nWidth = width;
    m_document.m_nHeight = height;
    UpdateScrollBars(viewport()->width(), viewport()->height());
    RenderMap();
}

void CMapView::ShowError(const std::string& message)
{
    m_prompts.Ask(this, QMessageBox::Warning, QString::fromStdString(Cp1252ToUtf8(message)),
                  QMessageBox::Ok);
}
