// Undo and redo: every change the user makes to the document becomes one step on the view's
// undo stack, holding the document before and after it. The live measurement is not part of it.
#include <cstddef>
#include <utility>

#include <QAction>
#include <QItemSelectionModel>
#include <QUndoStack>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/mapview/UndoCommands.h"

namespace {

// The memory the history may hold; a long session of a large survey keeps its recent steps.
constexpr std::size_t kUndoBudget = std::size_t{64} * 1024 * 1024;

// The key is the action's shortcut, which menus show and screen readers announce apart.
QString StepMenuText(const char* verb, const QString& step)
{
    QString text = QString::fromLatin1(verb);
    if (!step.isEmpty()) {
        text += u' ' + step;
    }
    return text;
}

} // namespace

void CMapView::CreateUndoActions()
{
    auto* undo = new QAction(this);
    undo->setData(ID_EDIT_UNDO);
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, this, &CMapView::OnUndo);
    connect(m_pUndoStack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(m_pUndoStack, &QUndoStack::undoTextChanged, undo,
            [undo](const QString& step) { undo->setText(StepMenuText("&Undo", step)); });
    m_actions[ID_EDIT_UNDO] = undo;

    auto* redo = new QAction(this);
    redo->setData(ID_EDIT_REDO);
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, this, &CMapView::OnRedo);
    connect(m_pUndoStack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(m_pUndoStack, &QUndoStack::redoTextChanged, redo,
            [redo](const QString& step) { redo->setText(StepMenuText("&Redo", step)); });
    m_actions[ID_EDIT_REDO] = redo;
}

// An undo or redo ends a run of moves: the next move is a step of its own.
void CMapView::OnUndo()
{
    m_pUndoStack->undo();
    m_bNextStepStartsAnew = true;
    SyncModifiedWithStack();
}

void CMapView::OnRedo()
{
    m_pUndoStack->redo();
    m_bNextStepStartsAnew = true;
    SyncModifiedWithStack();
}

std::vector<int> CMapView::ListedSurveyIndices() const
{
    std::vector<const Survey*> listed;
    for (int row = 0; row < m_pSurveyList->rowCount(); ++row) {
        listed.push_back(m_pSurveyList->SurveyAt(row));
    }
    return DocumentIndices(m_document, listed);
}

DocumentSnapshot CMapView::Snapshot() const
{
    return TakeSnapshot(m_document, ListedSurveyIndices());
}

// An action that changed nothing, a move against the canvas's edge say, is no step.
void CMapView::PushStep(const QString& text, DocumentSnapshot before, int mergeId, PointRef subject)
{
    DocumentSnapshot after = Snapshot();
    if (SameContents(before, after)) {
        return;
    }
    auto* step = new DocumentStep(text, std::move(before), std::move(after), *this);
    step->SetMergeId(mergeId, subject);
    if (std::exchange(m_bNextStepStartsAnew, false)) {
        step->StartAnew();
    }
    m_pUndoStack->push(step);
    BoundHistory(*m_pUndoStack, kUndoBudget);
    SyncModifiedWithStack();
}

// The one place the view sets the modified mark: the undo stack knows whether the document
// is where it was saved.
void CMapView::SyncModifiedWithStack()
{
    m_document.m_bModified = !m_pUndoStack->isClean();
    NoteModified();
}

// Another document, or a new one: nothing before it can be undone, and it is as it was saved.
void CMapView::ForgetUndoHistory()
{
    m_pUndoStack->clear();
    SyncModifiedWithStack();
}

void CMapView::MarkSavedInUndoHistory()
{
    if (!m_document.m_bModified) {
        m_pUndoStack->setClean();
    }
}

// A walk goes on from the places its segments had; once they are undone or redone, it ends.
void CMapView::RestoreSnapshot(const DocumentSnapshot& snapshot)
{
    EndWalk();
    CancelPointDrag();
    m_document.m_pSelection = nullptr;
    if (ListedSurveyIndices() == snapshot.rows &&
        m_document.m_surveys.size() == snapshot.surveys.size()) {
        RestoreSurveyContents(snapshot);
    } else {
        RebuildSurveys(snapshot);
    }
    if (!SamePoints(m_document.m_accessPoints, snapshot.accessPoints)) {
        m_document.m_accessPoints = snapshot.accessPoints;
    }
    if (!(m_document.m_extras == snapshot.extras)) {
        m_document.m_extras = snapshot.extras;
        Q_EMIT ColourScaleChanged();
    }
    SelectCurrentSurvey(SurveyAtIndex(m_document, snapshot.currentSurvey));
    m_document.m_pSelection = ResolvePoint(m_document, snapshot.selection);
    if (m_document.m_strTitle != snapshot.title || m_document.m_nWidth != snapshot.width ||
        m_document.m_nHeight != snapshot.height ||
        m_document.m_strOverlayPath != snapshot.overlayPath) {
        SetSurveyDetails(snapshot.title, snapshot.width, snapshot.height, snapshot.overlayPath);
    } else {
        RenderMap();
    }
}

// The same surveys in the same list: only names and points change, and the check boxes the
// user set since are kept.
void CMapView::RestoreSurveyContents(const DocumentSnapshot& snapshot)
{
    auto saved = snapshot.surveys.begin();
    for (Survey& survey : m_document.m_surveys) {
        if (survey.m_strName != saved->m_strName) {
            survey.m_strName = saved->m_strName;
            m_pSurveyList->Refresh(&survey);
        }
        if (!SamePoints(survey.m_points, saved->m_points)) {
            survey.m_points = saved->m_points;
            BuildColourMesh(survey);
        }
        ++saved;
    }
}

void CMapView::RebuildSurveys(const DocumentSnapshot& snapshot)
{
    // The entries go before their surveys, so nothing drawn in between meets a dead one.
    ClearSurveyEntries();
    m_document.m_pCurrentSurvey = nullptr;
    m_document.m_surveys.clear();
    std::vector<Survey*> byIndex;
    for (const Survey& saved : snapshot.surveys) {
        Survey& survey = m_document.m_surveys.emplace_back(saved);
        BuildColourMesh(survey);
        byIndex.push_back(&survey);
    }
    for (int index : snapshot.rows) {
        if (index >= 0 && static_cast<std::size_t>(index) < byIndex.size()) {
            m_pSurveyList->Append(*byIndex[static_cast<std::size_t>(index)]);
        }
    }
}

void CMapView::SelectCurrentSurvey(Survey* survey)
{
    const int row = m_pSurveyList->RowOf(survey);
    if (row < 0) {
        m_pSurveySelection->clear();
    } else {
        m_pSurveySelection->setCurrentIndex(m_pSurveyList->index(row),
                                            QItemSelectionModel::ClearAndSelect);
    }
    m_document.m_pCurrentSurvey = survey;
}
