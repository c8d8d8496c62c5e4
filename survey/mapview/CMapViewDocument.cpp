// The document's window-side steps as the map view takes them.
#include <QDir>
#include <QItemSelectionModel>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/mapview/ViewLog.h"
#include "survey/render/CDib.h"
#include "survey/render/CanvasBound.h"
#include "survey/render/FloorPlanFile.h"
#include "survey/render/SurveyText.h"

// The surveys go with their entries: no mesh of theirs is wanted any more.
void CMapView::ClearSurveyEntries()
{
    EndWalk();
    m_pMeshBuilder->CancelAll();
    m_pSurveyList->Clear();
}

void CMapView::AddSurveyEntry(Survey& survey)
{
    survey.m_bShown = true;
    m_pSurveyList->Append(survey);
}

void CMapView::SelectSurveyEntry(Survey& survey)
{
    m_pSurveySelection->setCurrentIndex(m_pSurveyList->index(m_pSurveyList->RowOf(&survey)),
                                        QItemSelectionModel::ClearAndSelect);
}

// An image that loads decides the canvas size; the given size serves a blank canvas. The same
// image path as before keeps the loaded plan and its size.
void CMapView::SetSurveyDetails(const std::string& title, std::int32_t width, std::int32_t height,
                                const std::string& overlayPath)
{
    m_document.m_strTitle = title;
    m_backBuffer = QImage();
    if (overlayPath.empty()) {
        if (!CanvasFits(width, height)) {
            ShowOversizedCanvas(width, height);
            width = kDefaultPlanWidth;
            height = kDefaultPlanHeight;
        }
        m_document.m_nWidth = width;
        m_document.m_nHeight = height;
        m_dib.Clear();
        m_document.m_strOverlayPath.clear();
    } else if (overlayPath != m_document.m_strOverlayPath) {
        m_document.m_strOverlayPath = PlanPathWithExtension(overlayPath);
        // Failing the stored path, the plan is looked for in the current directory, then beside
        // the survey file being opened (a demonstration survey installed with its plan).
        PlanLoad result =
            LoadFloorPlanFile(m_dib, m_document.m_strOverlayPath, QDir::currentPath());
        if (result != PlanLoad::Loaded && !m_strOpeningFolder.isEmpty() &&
            LoadFloorPlan(m_dib, m_document.m_strOverlayPath, m_strOpeningFolder)) {
            result = PlanLoad::Loaded;
        }
        const bool loaded = result == PlanLoad::Loaded;
        m_document.m_nWidth = loaded ? m_dib.Width() : width;
        m_document.m_nHeight = loaded ? m_dib.Height() : height;
        if (!loaded) {
            // The path stays in the document, so the next open tries it again.
            ShowPlanNotLoaded(result);
        }
    }
    Q_EMIT TitleChanged(QStringLiteral("Wavemap - ") + FromCp1252(m_document.m_strTitle));
    UpdateScrollBars(viewport()->width(), viewport()->height());
    RenderMap();
}

// A plan that is missing keeps the familiar message; one that is there but refused says why.
void CMapView::ShowPlanNotLoaded(PlanLoad result)
{
    const QString path = FromCp1252(m_document.m_strOverlayPath);
    qCWarning(lcView).noquote() << "floor plan" << path << DescribePlanLoad(result);
    const QString text =
        result == PlanLoad::NotFound
            ? QStringLiteral("Specified map file '%1' not found.\n\nUsing default canvas instead.")
                  .arg(path)
            : QStringLiteral("Specified map file '%1' %2.\n\nUsing default canvas instead.")
                  .arg(path, DescribePlanLoad(result));
    m_prompts.Ask(this, QMessageBox::Critical, text, QMessageBox::Ok);
}

void CMapView::ShowOversizedCanvas(std::int32_t width, std::int32_t height)
{
    qCWarning(lcView) << "canvas of" << width << "x" << height << "refused";
    m_prompts.Ask(this, QMessageBox::Warning,
                  QStringLiteral("The survey asks for a canvas of %1 x %2 pixels; Wavemap draws "
                                 "at most %3 x %3.\n\nIts points are shown on a canvas of %4 x %5 "
                                 "instead. Choose the size again with File > Properties.")
                      .arg(QString::number(width), QString::number(height),
                           QString::number(kMaxCanvasSide), QString::number(kDefaultPlanWidth),
                           QString::number(kDefaultPlanHeight)),
                  QMessageBox::Ok);
}

void CMapView::ShowError(const std::string& message)
{
    qCWarning(lcView).noquote() << FromCp1252(message);
    m_prompts.Ask(this, QMessageBox::Critical, FromCp1252(message), QMessageBox::Ok);
}

// The headline as the file format has it; why and where the reading stopped below it.
void CMapView::ShowLoadError(const std::string& message, const SurveyLoadError& error)
{
    const QString detail = FromCp1252(DescribeLoadError(error));
    qCWarning(lcView).noquote() << FromCp1252(message) << detail;
    m_prompts.AskWithDetail(this, QMessageBox::Critical, FromCp1252(message), detail,
                            QMessageBox::Ok);
}
