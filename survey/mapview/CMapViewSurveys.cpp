// The survey commands and the survey list's selection and check boxes.
#include <QAction>
#include <QFile>
#include <QItemSelectionModel>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/SurveyFileDialog.h"
#include "survey/mapview/SurveyListModel.h"

void CMapView::UpdateSurveyActions()
{
    m_actions.at(ID_SURVEY_REMOVE)->setEnabled(m_pSurveyList->rowCount() > 1);
    m_actions.at(ID_SURVEY_RENAME)->setEnabled(m_pSurveySelection->hasSelection());
}

// The first entry becomes selected, and with it its survey current.
void CMapView::OnRemoveSurvey()
{
    Survey* survey = m_document.m_pCurrentSurvey;
    if (survey == nullptr || m_pSurveyList->rowCount() < 2) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    // The entry goes first: taking it out may select a neighbour and redraw, and a redraw must
    // not meet an entry whose survey is already destroyed.
    m_pSurveyList->Remove(survey);
    m_pMeshBuilder->Cancel(survey);
    if (m_document.m_pCurrentSurvey == survey) {
        m_document.m_pCurrentSurvey = nullptr;
    }
    m_document.RemoveSurvey(survey);
    m_pSurveySelection->setCurrentIndex(m_pSurveyList->index(0),
                                        QItemSelectionModel::ClearAndSelect);
    RenderMap();
    PushStep(QStringLiteral("Remove Survey"), std::move(before));
}

// An import adds surveys and never asks about unsaved changes; one that reads nothing leaves
// the modified mark as it was.
void CMapView::OnImportSurvey()
{
    const QString path = m_prompts.ChooseFile(this, SurveyFileRequest(false));
    if (path.isEmpty()) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    m_document.m_bModified = false;
    if (m_document.LoadSurveyFile(QFile::encodeName(path).toStdString(), true, *this)) {
        PushStep(QStringLiteral("Import Survey"), std::move(before));
    } else {
        SyncModifiedWithStack();
    }
}

// The list has already taken the new name; the step's earlier state has the old one.
void CMapView::OnSurveyRenamed(Survey& survey, const std::string& previousName)
{
    DocumentSnapshot before = Snapshot();
    const std::vector<int> indices = DocumentIndices(m_document, {&survey});
    if (indices.front() >= 0) {
        before.surveys[static_cast<std::size_t>(indices.front())].m_strName = previousName;
    }
    PushStep(QStringLiteral("Rename Survey"), std::move(before));
}

void CMapView::OnRenameSurvey()
{
    const QModelIndexList selected = m_pSurveySelection->selectedIndexes();
    if (!selected.isEmpty()) {
        Q_EMIT SurveyRenameRequested(selected.constFirst().row());
    }
}

// The selected entry's survey is the current one; none while nothing is selected.
void CMapView::OnSurveySelectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected)
{
    Survey* current = m_document.m_pCurrentSurvey;
    for (const QModelIndex& index : deselected.indexes()) {
        if (m_pSurveyList->SurveyAt(index.row()) == current) {
            current = nullptr;
        }
    }
    for (const QModelIndex& index : selected.indexes()) {
        current = m_pSurveyList->SurveyAt(index.row());
    }
    UpdateSurveyActions();
    if (current == m_document.m_pCurrentSurvey) {
        return;
    }
    m_document.m_pCurrentSurvey = current;
    RenderMap();
}

// The current survey is drawn whatever its check box says.
void CMapView::OnSurveyShownChanged(const Survey& survey)
{
    if (&survey != m_document.m_pCurrentSurvey) {
        RenderMap();
    }
}
