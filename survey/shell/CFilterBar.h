#pragma once

#include <QToolBar>

class QAction;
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
// "Fit to window" and the choice between TCP/IP and Mac measurement. It emits what the user does
// and shows what it is given; of its own it keeps only the link state.
class CFilterBar final : public QToolBar {
    Q_OBJECT

public:
    static constexpr int IDC_DISPLAY_MODE = 1011;
    static constexpr int IDC_SAMPLES_REMAINING = 1021;
    static constexpr int IDC_RESET = 1010;
    static constexpr int IDC_LINK_INDICATOR = 1023;
    static constexpr int IDC_FIT_TO_WINDOW = 1024;
    static constexpr int IDC_TCPIP = 1096;
    static constexpr int IDC_MAC = 1097;
    static constexpr int IDC_WALK_STOP = 1099;
    static constexpr int IDC_SMOOTH_MAP = 1098;

    explicit CFilterBar(bool macModeAvailable, QWidget* parent = nullptr);

    // Set a control without telling anyone, as at start-up.
    void SelectDisplayMode(int index);
    // Checked for the smooth colour map, clear for the classic rule.
    void SetSmoothMap(bool smooth);
    void SetFitToWindow(bool fit);
    QWidget* Control(int id) const;
    int LinkIcon() const;
    bool IsFitToWindow() const;
    // Why "Mac" can or cannot be chosen.
    void SetMacToolTip(const QString& text);

public Q_SLOTS:
    // A count, or "--" while the statistics restart.
    void SetSamplesRemaining(const QString& text);
    void EnableReset(bool enable);
    // A call whose ready flag equals the current one changes nothing.
    void SetLinkState(bool ready, bool localWireless, bool remoteWireless);
    // Why the figures are not live; the picture shows no link and says why until it is empty.
    void SetLinkProblem(const QString& reason);
    // What the radio says of the link, one fact a line, added to the link picture's tool tip.
    void SetLinkFacts(const QString& details);
    // "Stop Walk" is offered while a walk goes on.
    void SetWalking(bool walking);

Q_SIGNALS:
    void DisplayModeChosen(int index);
    void SmoothMapChanged(bool smooth);
    void ResetClicked();
    void FitToWindowChanged(bool fit);
    void TcpIpChosen();
    void MacChosen();
    void StopWalkClicked();

private:
    void CreateControls(bool macModeAvailable);
    void ShowLinkIcon();

    QComboBox* m_pDisplayMode = nullptr;
    QLabel* m_pSamplesRemaining = nullptr;
    QToolButton* m_pReset = nullptr;
    QLabel* m_pLinkIndicator = nullptr;
    QCheckBox* m_pSmoothMap = nullptr;
    QCheckBox* m_pFitToWindow = nullptr;
    QToolButton* m_pTcpIp = nullptr;
    QToolButton* m_pMac = nullptr;
    QToolButton* m_pWalkStop = nullptr;
    // A widget on a toolbar is shown and hidden through its action.
    QAction* m_pWalkStopItem = nullptr;
    bool m_bReady = false;
    bool m_bLocalWireless = false;
    bool m_bReflectorWireless = false;
    QString m_strLinkProblem;
    QString m_strLinkFacts;
};
