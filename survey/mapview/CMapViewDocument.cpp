// The document's window-side steps as the map view takes them.
#include <QListWidget>

#include "survey/document/Cp1252.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/mesh/ColourMesh.h"
#include "survey/mapview/render/FloorPlanFile.h"

namespace {

// Each entry's item data: the survey it shows.
constexpr int kSurveyRole = Qt::UserRole;

} // namespace

// Asking about unsaved changes belongs to the File commands; until they ask, a modified
// document is never replaced.
bool CMapView::SaveModified()
{
    return !m_document.m_bModified;
}

void CMapView::ClearSurveyEntries()
{
    m_pSurveyList->clear();
}

void CMapView::AddSurveyEntry(Survey& survey)
{
    auto* item = new QListWidgetItem(QString::fromStdString(Cp1252ToUtf8(survey.m_strName)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(Qt::Checked);
    item->setData(kSurveyRole, QVariant::fromValue(reinterpret_cast<quintptr>(&survey)));
    m_pSurveyList->addItem(item);
    m_pSurveyList->setCurrentItem(item);
}

Survey* CMapView::SurveyOfEntry(int index) const
{
    const QListWidgetItem* item = m_pSurveyList->item(index);
    return item ? reinterpret_cast<Survey*>(item->data(kSurveyRole).value<quintptr>()) : nullptr;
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
