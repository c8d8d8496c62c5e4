// The survey commands and what the survey bar reports about its entries.
#include <QFile>
#include <QListWidget>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/SurveyFileDialog.h"
#include "survey/render/SurveyText.h"

namespace {

QListWidgetItem* FirstSelectedEntry(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

} // namespace

std::optional<CommandState> CMapView::UpdateSurveyCommand(int id) const
{
    switch (id) {
    case ID_SURVEY_ADD:
    case ID_SURVEY_IMPORT:
        return CommandState{};
    case ID_SURVEY_REMOVE:
        return CommandState{m_pSurveyList->count() > 1, std::nullopt};
    case ID_SURVEY_RENAME:
        return CommandState{FirstSelectedEntry(*m_pSurveyList) != nullptr, std::nullopt};
    default:
        return std::nullopt;
    }
}

bool CMapView::OnSurveyCommand(int id)
{
    switch (id) {
    case ID_SURVEY_ADD:
        OnAddSurvey();
        return true;
    case ID_SURVEY_REMOVE:
        OnRemoveSurvey();
        return true;
    case ID_SURVEY_IMPORT:
        OnImportSurvey();
        return true;
    case ID_SURVEY_RENAME:
        OnRenameSurvey();
        return true;
    default:
        return false;
    }
}

int CMapView::EntryOf(const Survey* survey) const
{
    for (int index = 0; index < m_pSurveyList->count(); ++index) {
        if (SurveyOfEntry(index) == survey) {
            return index;
        }
    }
    return -1;
}

// Entry 0 becomes selected, and through the bar's notification its survey current.
void CMapView::OnRemoveSurvey()
{
    Survey* survey = m_document.m_pCurrentSurvey;
    if (survey == nullptr) {
        return;
    }
    // The entry goes first: taking it out may select a neighbour and redraw, and a redraw must
    // not meet an entry whose survey is already destroyed.
    delete m_pSurveyList->takeItem(EntryOf(survey));
    m_document.RemoveSurvey(survey);
    if (QListWidgetItem* first = m_pSurveyList->item(0)) {
        m_pSurveyList->setCurrentItem(first);
    }
    m_document.m_bModified = true;
    RenderMap();
}

// An import adds surveys and never asks about unsaved changes; it always leaves the document
// modified.
void CMapView::OnImportSurvey()
{
    const QString path = m_prompts.ChooseFile(this, SurveyFileRequest(false));
    if (path.isEmpty()) {
        return;
    }
    m_document.m_bModified = false;
    m_document.LoadSurveyFile(QFile::encodeName(path).toStdString(), true, *this);
    m_document.m_bModified = true;
}

void CMapView::OnRenameSurvey()
{
    if (QListWidgetItem* entry = FirstSelectedEntry(*m_pSurveyList)) {
        m_pSurveyList->editItem(entry);
    }
}

void CMapView::OnSurveySelected(int index, bool selected)
{
    Survey* survey = SurveyOfEntry(index);
    if (survey == nullptr) {
        return;
    }
    if (selected == (survey == m_document.m_pCurrentSurvey)) {
        return;
    }
    m_document.m_pCurrentSurvey = selected ? survey : nullptr;
    RenderMap();
}

// The current survey is drawn whatever its check box says.
void CMapView::OnSurveyCheckChanged(int index)
{
    if (SurveyOfEntry(index) != m_document.m_pCurrentSurvey) {
        RenderMap();
    }
}

void CMapView::OnSurveyNameEdited(int index, const QString& text)
{
    if (Survey* survey = SurveyOfEntry(index)) {
        survey->m_strName = ToCp1252(text);
        m_document.m_bModified = true;
    }
}
