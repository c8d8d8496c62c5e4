// Access points on the map: command 2015 adds one at the mouse or edits the selected one in
// "AP Details", 2019 opens the selected point's dialog, 2017 and 2018 open the selected access
// point in the browser or a telnet client.
#include <algorithm>
#include <cstdint>
#include <memory>

#include <QString>

#include "survey/accesspoint/CAccessPointDlg.h"
#include "survey/accesspoint/ProgramLauncher.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/Cp1252Field.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/render/SurveyText.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr std::uint8_t kIpv4AddressBytes = 4;

QString PositionText(int x, int y)
{
    return QStringLiteral("%1 x %2").arg(QString::number(x), QString::number(y));
}

ApAddress FirstFourBytes(const MapPoint& point)
{
    return {point.m_abAddress[0], point.m_abAddress[1], point.m_abAddress[2], point.m_abAddress[3]};
}

const MapPoint* SelectedAccessPoint(const SurveyDocument& document)
{
    const MapPoint* selection = document.m_pSelection;
    return selection != nullptr && selection->m_nKind == PK_ACCESS_POINT ? selection : nullptr;
}

} // namespace

// Only an access point is edited here: a selected sample point has its own dialog.
void CMapView::OnAddAccessPoint()
{
    AddAccessPointAt(CursorClientPos());
}

void CMapView::AddAccessPointAt(QPoint client)
{
    MapPoint* selection = m_document.m_pSelection;
    if (selection == nullptr) {
        PlaceAccessPoint(client);
    } else if (selection->m_nKind == PK_ACCESS_POINT) {
        EditAccessPoint(*selection);
    }
}

std::unique_ptr<CAccessPointDlg> CMapView::NewAccessPointDialog()
{
    return std::make_unique<CAccessPointDlg>(
        ApDiscoverySettings{m_settings.ApManagerHost, m_settings.DefaultApPassword},
        [this](QDialog& password) { return m_prompts.RunDialog(password); }, this);
}

bool CMapView::RunAccessPointDialog(CAccessPointDlg& dialog)
{
    GuardCp1252(dialog.NameEdit());
    dialog.UpdateData(false);
    return m_prompts.RunDialog(dialog);
}

// An address that is not four bytes long is shown as 0.0.0.0 and kept as it is.
void CMapView::EditAccessPoint(MapPoint& point)
{
    const std::unique_ptr<CAccessPointDlg> shown = NewAccessPointDialog();
    CAccessPointDlg& dialog = *shown;
    const bool ipv4 = point.m_cbAddress == kIpv4AddressBytes;
    dialog.m_strName = FromCp1252(point.m_strName);
    dialog.m_strPosition = PositionText(point.m_x, point.m_y);
    if (ipv4) {
        dialog.m_abAddress = FirstFourBytes(point);
    }
    if (!RunAccessPointDialog(dialog)) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    point.m_strName = ToCp1252(dialog.m_strName);
    if (ipv4) {
        std::copy(dialog.m_abAddress.begin(), dialog.m_abAddress.end(), point.m_abAddress.begin());
    }
    // Confirmed, the point is let go: the arrows move the keyboard cursor again.
    m_document.m_pSelection = nullptr;
    PushStep(QStringLiteral("Edit Access Point"), std::move(before));
    RenderMap();
}

void CMapView::PlaceAccessPoint(QPoint client)
{
    QPoint map = client;
    ClientToMap(map);
    const std::unique_ptr<CAccessPointDlg> shown = NewAccessPointDialog();
    CAccessPointDlg& dialog = *shown;
    dialog.m_strPosition = PositionText(map.x(), map.y());
    if (!RunAccessPointDialog(dialog)) {
        return;
    }
    DocumentSnapshot before = Snapshot();
    m_document.AddAccessPoint(
        MakeAccessPoint(ToCp1252(dialog.m_strName), dialog.m_abAddress, map.x(), map.y()));
    m_document.m_pSelection = nullptr;
    PushStep(QStringLiteral("Add Access Point"), std::move(before));
    RenderMap();
}

void CMapView::OnEditSettings()
{
    const MapPoint* selection = m_document.m_pSelection;
    if (selection == nullptr) {
        return;
    }
    if (selection->m_nKind == PK_ACCESS_POINT) {
        OnAddAccessPoint();
    } else {
        OnAddSamplePoint();
    }
}

IProgramLauncher& CMapView::Launcher()
{
    static DesktopLauncher desktop;
    return m_pLauncher != nullptr ? *m_pLauncher : desktop;
}

void CMapView::OnWebConnect()
{
    if (const MapPoint* point = SelectedAccessPoint(m_document)) {
        if (const std::optional<QString> failure =
                LaunchWebInterface(Launcher(), FirstFourBytes(*point))) {
            Q_EMIT LaunchFailed(*failure);
        }
    }
}

void CMapView::OnTelnet()
{
    if (const MapPoint* point = SelectedAccessPoint(m_document)) {
        if (const std::optional<QString> failure =
                LaunchTelnet(Launcher(), FirstFourBytes(*point))) {
            Q_EMIT LaunchFailed(*failure);
        }
    }
}
