// Exports: the map as a picture, and a report to hand over. Both are drawn from copies of the
// surveys whose colour meshes are built off the window thread where the view's are not current,
// and are written whole or not at all.
#include <iterator>
#include <list>
#include <span>

#include <QFile>
#include <QLocale>
#include <QProgressDialog>

#include "survey/document/FileIo.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/ExportMeshes.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/mapview/ViewLog.h"
#include "survey/render/MapImageFile.h"
#include "survey/render/SurveyReport.h"
#include "survey/render/SurveyText.h"
#include "survey/settings/AppSettings.h"

namespace {

// Shown only once an export takes longer than a moment; Cancel stops it between steps.
class ExportProgress final {
public:
    // The range 0 to 1 is only a starting value, as Step sets the real maximum with each call.
    ExportProgress(const QString& label, QWidget* parent)
        : m_dialog(label, QStringLiteral("Cancel"), 0, 1, parent)
    {
        // Window modality keeps the user from working in the map window while the dialog is up,
        // and it is also what makes setValue process pending events.
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
        // With closing and resetting both off, reaching the maximum leaves the dialog as it is, so
        // one dialog can count through the mesh build and then through the report's steps.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }

    // Returns false once the user has cancelled, which tells the caller to stop.
    bool Step(int done, int total)
    {
        // The maximum goes first because a value beyond the current range would not be taken.
        // Setting the value lets a waiting click on Cancel through, so the flag is read last.
        m_dialog.setMaximum(total);
        m_dialog.setValue(done);
        return !m_dialog.wasCanceled();
    }

    // Shows its own label during the build and puts `next` in its place afterwards, whether or not
    // the build succeeded. Both exports give up without writing a file when this returns false.
    bool BuildMeshes(std::vector<Survey>& surveys, MeshStyle style, const QString& next)
    {
        m_dialog.setLabelText(QStringLiteral("Building the colour maps..."));
        const bool built = BuildExportMeshes(surveys, style, m_dialog);
        m_dialog.setLabelText(next);
        return built;
    }

private:
    QProgressDialog m_dialog;
};

// The suffix alone picks the format, in either case of letters: "floor.JPG" is written as JPEG,
// and a path with neither suffix as PNG.
bool IsJpegPath(const QString& path)
{
    return path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

// Serves the framed picture as well as the report, so an untitled survey gets the same heading in
// both.
QString ReportTitle(const SurveyDocument& document)
{
    return document.m_strTitle.empty() ? QStringLiteral("Wavemap survey")
                                       : FromCp1252(document.m_strTitle);
}

// The selected point as it sits among the copies being drawn: an access point, or a sample of
// the current survey.
const MapPoint* SelectionAmongCopies(PointRef selected, const std::list<MapPoint>& accessPoints,
                                     const Survey* current)
{
    // A negative survey number stands for the access points. Any other number is looked up in the
    // current survey's copy, and without a current survey there is nothing to find.
    const std::list<MapPoint>* points = selected.survey < 0  ? &accessPoints
                                        : current != nullptr ? &current->m_points
                                                             : nullptr;
    // An index past the end yields no selection: with three points, index 2 gives the last one and
    // index 3 gives null. The null test must come first, since the size is read through the
    // pointer.
    if (points == nullptr || selected.index < 0 ||
        static_cast<std::size_t>(selected.index) >= points->size()) {
        return nullptr;
    }
    // The result points into the caller's list, so that list has to outlive it.
    return &*std::next(points->begin(), selected.index);
}

} // namespace

// The surveys in the list's order, each with a fresh mesh; `currentRow` names the current one.
std::vector<Survey> CMapView::ListedSurveyCopies(int& currentRow) const
{
    // Only the copying happens here; both exports hand the copies to BuildMeshes afterwards.
    std::vector<Survey> copies;
    // Copies are appended in row order, so this row is also the current survey's index in the
    // returned vector. Callers must be ready for a negative value, which means no current survey.
    currentRow = m_pSurveyList->RowOf(m_document.m_pCurrentSurvey);
    for (int row = 0; row < m_pSurveyList->rowCount(); ++row) {
        copies.push_back(*m_pSurveyList->SurveyAt(row));
    }
    return copies;
}

// Asks both questions before copying anything, then points the scene at the copies, builds their
// meshes, renders, encodes and writes. Leaving at any question or during the mesh build writes
// nothing.
void CMapView::OnExportMapImage()
{
    const QString path = m_prompts.ChooseFile(
        this, {true,
               {},
               {QStringLiteral("PNG images (*.png)"),
                QStringLiteral("JPEG images, quality %1 (*.jpg *.jpeg)").arg(kJpegQuality)},
               QStringLiteral("png")});
    if (path.isEmpty()) {
        return;
    }
    const QMessageBox::StandardButton framed = m_prompts.Ask(
        this, QMessageBox::Question,
        QStringLiteral("Add the survey's title above the map and the colour bar below it?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (framed == QMessageBox::Cancel) {
        return;
    }
    // Everything drawn is copied first: the progress dialog lets events through, and an edit
    // made meanwhile must not change, or free, what is being drawn.
    MapScene scene = Scene();
    const CDib plan = m_dib;
    const std::list<MapPoint> accessPoints = m_document.m_accessPoints;
    int currentRow = -1;
    std::vector<Survey> surveys = ListedSurveyCopies(currentRow);
    scene.floorPlan = &plan;
    scene.accessPoints = &accessPoints;
    // The scene holds plain pointers into `surveys` from here on, so the vector must not be
    // resized before the map is rendered.
    scene.currentSurvey = currentRow < 0 ? nullptr : &surveys[static_cast<std::size_t>(currentRow)];
    // The document's selection points at the original, not at a copy. It is turned into a position
    // first, and that position is then looked up among the copies.
    const PointRef selected = FindPoint(m_document, m_document.m_pSelection);
    scene.selection = SelectionAmongCopies(selected, accessPoints, scene.currentSurvey);
    // Relies on the scene's list having an entry for every listed survey in the same order, as the
    // index is not checked.
    for (std::size_t i = 0; i < surveys.size(); ++i) {
        scene.surveyList[i].survey = &surveys[i];
    }
    const QString label = QStringLiteral("Exporting the map...");
    ExportProgress progress(label, this);
    if (!progress.BuildMeshes(surveys, GetMapStyle(), label)) {
        return;
    }
    QImage image;
    MapRenderer().RenderMap(scene, image);
    if (framed == QMessageBox::Yes) {
        image = FramedMapImage(image, ReportTitle(m_document), scene.scale);
    }
    // This wording serves a null image, for which the encoder is never called; otherwise the
    // encoder is given the string to fill in.
    QString error = QStringLiteral("out of memory");
    const QByteArray bytes =
        image.isNull()
            ? QByteArray()
            : EncodeMapImage(image, IsJpegPath(path) ? ImageKind::Jpeg : ImageKind::Png, error);
    if (bytes.isEmpty()) {
        m_prompts.Ask(this, QMessageBox::Critical,
                      QStringLiteral("Unable to export the map: %1.").arg(error), QMessageBox::Ok);
        return;
    }
    WriteExport(path, bytes);
}

// Collects copies of what the report shows, builds the surveys' meshes, then has the PDF made in
// memory and writes it in one go.
void CMapView::OnExportReport()
{
    const QString path = m_prompts.ChooseFile(
        this, {true, {}, {QStringLiteral("PDF documents (*.pdf)")}, QStringLiteral("pdf")});
    if (path.isEmpty()) {
        return;
    }
    ReportContents contents;
    contents.title = ReportTitle(m_document);
    contents.created = QDateTime::currentDateTime();
    const CDib plan = m_dib;
    // Contents keep only a pointer to the plan, so the local copy has to live until the report is
    // made.
    contents.floorPlan = &plan;
    contents.canvas = Canvas();
    // Also fills in currentSurvey, through the reference parameter.
    contents.surveys = ListedSurveyCopies(contents.currentSurvey);
    contents.accessPoints = m_document.m_accessPoints;
    contents.throughput = RangeOf(m_settings.m_throughput);
    contents.stability = RangeOf(m_settings.m_stability);
    contents.showLocation = m_settings.ShowLocation;
    contents.showDateTime = m_settings.ShowDateTime;
    contents.asM412 = m_settings.AsM412;
    contents.pageSize = ReportPageSize(QLocale::system());
    const QString label = QStringLiteral("Exporting the report...");
    ExportProgress progress(label, this);
    if (!progress.BuildMeshes(contents.surveys, GetMapStyle(), label)) {
        return;
    }
    // The callback moves the progress on and passes Cancel back as false. Only a result holding
    // PDF bytes goes on to be written.
    const auto report = WriteSurveyReport(
        contents, [&progress](int done, int total) { return progress.Step(done, total); });
    if (const auto* pdf = std::get_if<QByteArray>(&report)) {
        WriteExport(path, *pdf);
    }
}

// The chosen file is replaced only once the whole export is on disk.
bool CMapView::WriteExport(const QString& path, const QByteArray& bytes)
{
    // The span looks straight into `bytes` without copying. An empty result means success;
    // otherwise it carries the reason, which is logged and shown.
    const auto failure =
        WriteFileAtomically(QFile::encodeName(path).toStdString(),
                            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    if (!failure) {
        return true;
    }
    const QString reason = QString::fromStdString(failure->message);
    qCWarning(lcView).noquote() << "export to" << path << "failed:" << reason;
    m_prompts.Ask(this, QMessageBox::Critical,
                  QStringLiteral("Unable to export to %1: %2.\n\nChoose a folder you can write to.")
                      .arg(path, reason),
                  QMessageBox::Ok);
    return false;
}
