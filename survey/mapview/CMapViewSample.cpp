// Sample capture: command 2016 adds a sample point at the mouse or edits the selected one.
#include <ctime>
#include <optional>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSampleDlg.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/mapview/SampleText.h"
#include "survey/render/SurveyText.h"

namespace {

// On a plan with a scale the position is told in metres too.
void FillDialog(CSampleDlg& dialog, const MapPoint& point, std::optional<double> pixelsPerMetre)
{
    const SampleTexts texts = SampleDialogTexts(point);
    dialog.m_strName = FromCp1252(texts.name);
    dialog.m_strLocation = FromCp1252(texts.location);
    dialog.m_strLogged = QString::fromStdString(texts.logged);
    dialog.m_strPosition = QString::fromStdString(texts.position);
    if (pixelsPerMetre) {
        dialog.m_strPosition += QStringLiteral(" (%1)").arg(
            PositionText(QPoint(point.m_x, point.m_y), *pixelsPerMetre, nullptr));
    }
    dialog.m_strThroughput = QString::fromStdString(texts.throughput);
    dialog.m_strStability = QString::fromStdString(texts.stability);
    dialog.m_strLink = QString::fromStdString(texts.link);
    dialog.UpdateData(false);
}

// Why the figures cannot be taken, how old they are, and what OK does instead.
QString NotLiveText(const MapMeasurementDisplay& display)
{
    const std::optional<qint64> age = display.FiguresAgeSeconds();
    const QString since = age ? CSampleDlg::tr("The last figures are %1 s old.").arg(*age)
                              : CSampleDlg::tr("No figures have been measured yet.");
    return CSampleDlg::tr("No live figures: %1. %2 OK records this point as no coverage.")
        .arg(display.NotLiveReason(), since);
}

void TakeNameAndLocation(MapPoint& point, const CSampleDlg& dialog)
{
    point.m_strName = ToCp1252(dialog.m_strName);
    point.m_strLocation = ToCp1252(dialog.m_strLocation);
}

} // namespace

void CMapView::OnAddSamplePoint()
{
    AddSamplePointAt(CursorClientPos());
}

void CMapView::AddSamplePointAt(QPoint client)
{
    MapPoint* selection = m_document.m_pSelection;
    if (selection == nullptr) {
        CaptureSample(client);
    } else if (selection->m_nKind == PK_SAMPLE_POINT) {
        EditSample(*selection);
    }
}

// Only the name and the location change: what was measured, where and when stays.
void CMapView::EditSample(MapPoint& point)
{
    CSampleDlg dialog(this);
    FillDialog(dialog, point, m_document.m_extras.m_fPixelsPerMetre);
    if (!m_prompts.RunDialog(dialog)) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    TakeNameAndLocation(point, dialog);
    // Confirmed, the point is let go: the arrows move the keyboard cursor again.
    m_document.m_pSelection = nullptr;
    if (m_document.m_pCurrentSurvey != nullptr) {
        BuildColourMesh(*m_document.m_pCurrentSurvey);
        RenderMap();
    }
    PushStep(QStringLiteral("Edit Sample Point"), std::move(before));
}

// The gauge's full value is kept: the file holds 32 bits, and links above 32767 KB/s must not
// turn negative. Figures that are not live are never taken: the point records no coverage.
// The link facts of that moment are frozen with the figures, when the radio gave any.
MapPoint CMapView::FrozenSample(QPoint map) const
{
    const bool live = m_pDisplay->Live();
    MapPoint captured = MakeSamplePoint({}, {}, static_cast<std::int32_t>(std::time(nullptr)),
                                        live ? m_pDisplay->ThroughputValue() : 0,
                                        live ? m_pDisplay->StabilityValue() : kNoCoverageStability,
                                        map.x(), map.y());
    if (live) {
        captured.m_link = m_pDisplay->CurrentLinkFacts();
    }
    return captured;
}

// The figures are frozen before the dialog opens; the gauges may move while it is shown.
void CMapView::CaptureSample(QPoint client)
{
    QPoint map = client;
    ClientToMap(map);
    const bool live = m_pDisplay->Live();
    const MapPoint captured = FrozenSample(map);
    Survey* current = m_document.m_pCurrentSurvey;
    if (current == nullptr) {
        return;
    }
    CSampleDlg dialog(this);
    if (!live) {
        dialog.m_strNotLive = NotLiveText(*m_pDisplay);
    }
    FillDialog(dialog, captured, m_document.m_extras.m_fPixelsPerMetre);
    if (!m_prompts.RunDialog(dialog)) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    MapPoint& added = current->AddSample(captured);
    TakeNameAndLocation(added, dialog);
    // Recorded, the point is let go, so "record, arrow to the next place" never moves it.
    m_document.m_pSelection = nullptr;
    BuildColourMesh(*current);
    RenderMap();
    PushStep(QStringLiteral("Add Sample Point"), std::move(before));
}
