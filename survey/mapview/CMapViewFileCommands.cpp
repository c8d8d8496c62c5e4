// The File menu's commands: New, Open, Save, Save As, Properties, and the unsaved-changes
// question that guards replacing or closing the document.
#include <QCloseEvent>
#include <QFile>
#include <QStringList>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSurveyDetailsDlg.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/SurveyFileDialog.h"
#include "survey/render/SurveyText.h"
#include "survey/settings/AppSettings.h"

namespace {

// A new survey starts square, unlike the wider canvas the program opens with.
constexpr unsigned kNewPlanSize = 660;

} // namespace

bool CMapView::SaveModified()
{
    if (!m_document.m_bModified) {
        return true;
    }
    const QMessageBox::StandardButton answer = m_prompts.Ask(
        this, QMessageBox::Question,
        QStringLiteral("The survey has not been saved.\n\nDo you wish to save it now?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        OnSave();
    } else if (answer == QMessageBox::No) {
        m_document.m_bModified = false;
        NoteModified();
    } else {
        return false;
    }
    // A cancelled or failed save leaves the changes unsaved: stop there.
    return !m_document.m_bModified;
}

// The path of the document open at close is the one the next start opens.
void CMapView::closeEvent(QCloseEvent* event)
{
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    if (!m_bStartupOpenFailed || !m_document.m_strPathName.empty()) {
        m_settings.LoadOnStartup = m_document.m_strPathName;
    }
    event->accept();
}

void CMapView::OnNew()
{
    const bool wasModified = m_document.m_bModified;
    if (!SaveModified()) {
        return;
    }
    CSurveyDetailsDlg dialog(m_prompts, this);
    dialog.m_nWidth = kNewPlanSize;
    dialog.m_nHeight = kNewPlanSize;
    if (!RunDetailsDialog(dialog)) {
        // Answering No and then cancelling keeps the changes marked unsaved.
        m_document.m_bModified = wasModified;
        NoteModified();
        return;
    }
    m_document.m_strPathName.clear();
    m_document.RemoveAllSurveys();
    m_document.RemoveAllAccessPoints();
    ClearSurveyEntries();
    StartExtras();
    OnAddSurvey();
    ApplyDetails(dialog);
    ForgetUndoHistory();
}

void CMapView::OnProperties()
{
    CSurveyDetailsDlg dialog(m_prompts, this);
    dialog.m_strTitle = FromCp1252(m_document.m_strTitle);
    dialog.m_nWidth = static_cast<unsigned>(m_document.m_nWidth);
    dialog.m_nHeight = static_cast<unsigned>(m_document.m_nHeight);
    dialog.m_strImagePath = FromCp1252(m_document.m_strOverlayPath);
    const auto facts = SiteFactList(m_document.m_extras.m_site);
    for (std::size_t i = 0; i < facts.size(); ++i) {
        dialog.m_strSiteFacts[i] = FromCp1252(*facts[i].second);
    }
    if (!RunDetailsDialog(dialog)) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    ApplyDetails(dialog);
    PushStep(QStringLiteral("Properties"), std::move(before));
}

bool CMapView::RunDetailsDialog(CSurveyDetailsDlg& dialog)
{
    dialog.OnInitDialog();
    return m_prompts.RunDialog(dialog);
}

void CMapView::ApplyDetails(const CSurveyDetailsDlg& dialog)
{
    const auto facts = EditableSiteFactList(m_document.m_extras.m_site);
    for (std::size_t i = 0; i < facts.size(); ++i) {
        *facts[i].second = ToCp1252(dialog.m_strSiteFacts[i]);
    }
    SetSurveyDetails(ToCp1252(dialog.m_strTitle), static_cast<std::int32_t>(dialog.m_nWidth),
                     static_cast<std::int32_t>(dialog.m_nHeight), ToCp1252(dialog.OverlayPath()));
}

void CMapView::OnOpen()
{
    const QString path = m_prompts.ChooseFile(this, SurveyFileRequest(false));
    if (!path.isEmpty()) {
        LoadSurveyFile(path);
    }
}

// The file cannot hold a survey without points: the user hears which will be gone on reopening
// before anything is written, and may go back and add points first.
bool CMapView::ConfirmSurveysNotKept()
{
    const std::vector<std::string> names = m_document.SurveysNotKept();
    if (names.empty()) {
        return true;
    }
    QStringList quoted;
    for (const std::string& name : names) {
        quoted << u'"' + FromCp1252(name) + u'"';
    }
    const QString text =
        names.size() == 1
            ? QStringLiteral("The survey %1 has no points and will not be kept in the file.\n\n"
                             "Save without it?")
            : QStringLiteral("The surveys %1 have no points and will not be kept in the file.\n\n"
                             "Save without them?");
    return m_prompts.Ask(this, QMessageBox::Warning, text.arg(quoted.join(QStringLiteral(", "))),
                         QMessageBox::Save | QMessageBox::Cancel) == QMessageBox::Save;
}

void CMapView::OnSave()
{
    if (m_document.m_strPathName.empty()) {
        OnSaveAs();
        return;
    }
    if (!ConfirmSurveysNotKept()) {
        return;
    }
    m_document.SaveSurveyFile(m_document.m_strPathName, *this);
    MarkSavedInUndoHistory();
    NoteModified();
}

// The path changes only once the file is written, so a failed save leaves Save aiming where
// it did.
void CMapView::OnSaveAs()
{
    if (!ConfirmSurveysNotKept()) {
        return;
    }
    const QString chosen = m_prompts.ChooseFile(
        this, SurveyFileRequest(true, QFile::decodeName(m_document.m_strPathName.c_str())));
    if (chosen.isEmpty()) {
        return;
    }
    const std::string path = QFile::encodeName(CanonicalSurveyPath(chosen)).toStdString();
    if (m_document.SaveSurveyFile(path, *this)) {
        m_document.m_strPathName = path;
    }
    MarkSavedInUndoHistory();
    NoteModified();
}

void CMapView::AddRecentFile(const std::string& path)
{
    Q_EMIT RecentFileAdded(QFile::decodeName(path.c_str()));
}
