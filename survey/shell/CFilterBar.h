#pragma once

#include <QToolBar>

#include "survey/mapview/IFilterBar.h"

class AppSettings;
class CMapView;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// Link indicator pictures: not ready, then ready with each end wired or wireless.
inline constexpr int IDI_LINK_NONE = 146;
inline constexpr int IDI_LINK_WIRED_WIRED = 172;
inline constexpr int IDI_LINK_WIRED_WIRELESS = 173;
inline constexpr int IDI_LINK_WIRELESS_WIRED = 174;
inline constexpr int IDI_LINK_WIRELESS_WIRELESS = 175;

int LinkIconFor(bool ready, bool localWireless, bool remoteWireless);

// The one-line bar above the map: display mode, samples remaining, Reset, the link indicator,
// "Fit to window" and the choice between TCP/IP and Mac measurement. It forwards what the user
// does to the map view and the settings, and keeps only the link state.
class CFilterBar final : public QToolBar, public IFilterBar {
    Q_OBJECT

public:
    static constexpr int IDC_DISPLAY_MODE = 1011;
    static constexpr int IDC_SAMPLES_REMAINING = 1021;
    static constexpr int IDC_RESET = 1010;
    static constexpr int IDC_LINK_INDICATOR = 1023;
    static constexpr int IDC_FIT_TO_WINDOW = 1024;
    static constexpr int IDC_TCPIP = 1096;
    static constexpr int IDC_MAC = 1097;

    CFilterBar(AppSettings& settings, bool macModeAvailable, QWidget* parent = nullptr);

    void SetMapView(CMapView* mapView) { m_pMapView = mapView; }
    // Selects a display mode without telling anyone, as at start-up.
    void SelectDisplayMode(int index);
    QWidget* Control(int id) const;
    int LinkIcon() const;

    void SetSamplesRemaining(const QString& text) override;
    void EnableReset(bool enable) override;
    void SetLinkState(bool ready, bool localWireless, bool remoteWireless) override;
    bool IsFitToWindow() const override;

private:
    void CreateControls(bool macModeAvailable);
    void OnDisplayModeChosen(int index);
    void OnReset();
    void OnFitToWindow();
    void ShowLinkIcon();

    AppSettings& m_settings;
    CMapView* m_pMapView = nullptr;
    QComboBox* m_pDisplayMode = nullptr;
    QLabel* m_pSamplesRemaining = nullptr;
    QToolButton* m_pReset = nullptr;
    QLabel* m_pLinkIndicator = nullptr;
    QCheckBox* m_pFitToWindow = nullptr;
    QToolButton* m_pTcpIp = nullptr;
    QToolButton* m_pMac = nullptr;
    bool m_bReady = false;
    bool m_bLocalWireless = false;
    bool m_bReflectorWireless = false;
};
