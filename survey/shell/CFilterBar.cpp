/*
 * Builds the toolbar's controls, passes user actions on as signals and shows the state it is
 * given. CreateControls makes and wires the widgets; the setters then change them without sending
 * those signals back. The link picture depends on shared state: the ready and wireless flags, a
 * problem text and a facts text. SetLinkState, SetLinkProblem and SetLinkFacts each store their
 * part and call ShowLinkIcon, which works out picture and tool tip afresh, so the order in which
 * problem and facts arrive does not matter.
 */
#include "survey/shell/CFilterBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include "survey/resources/WavemapResources.h"

namespace {

constexpr int kLinkIconSize = 32;

QString LinkIconPath(int icon)
{
    // IDI_LINK_NONE has no case of its own and takes the default picture.
    switch (icon) {
    case IDI_LINK_WIRED_WIRED:
        return QStringLiteral(":/wavemap/icons/link_wired_wired.svg");
    case IDI_LINK_WIRED_WIRELESS:
        return QStringLiteral(":/wavemap/icons/link_wired_wireless.svg");
    case IDI_LINK_WIRELESS_WIRED:
        return QStringLiteral(":/wavemap/icons/link_wireless_wired.svg");
    case IDI_LINK_WIRELESS_WIRELESS:
        return QStringLiteral(":/wavemap/icons/link_wireless_wireless.svg");
    default:
        return QStringLiteral(":/wavemap/icons/link_none.svg");
    }
}

QString LinkIconToolTip(int icon)
{
    // Here the default stands for IDI_LINK_WIRELESS_WIRELESS, unlike in LinkIconPath, so a new
    // picture id needs a case in both functions.
    switch (icon) {
    case IDI_LINK_NONE:
        return CFilterBar::tr("No measurement is active");
    case IDI_LINK_WIRED_WIRED:
        return CFilterBar::tr("Measuring: this computer wired, far end wired");
    case IDI_LINK_WIRED_WIRELESS:
        return CFilterBar::tr("Measuring: this computer wired, far end wireless");
    case IDI_LINK_WIRELESS_WIRED:
        return CFilterBar::tr("Measuring: this computer wireless, far end wired");
    default:
        return CFilterBar::tr("Measuring: this computer wireless, far end wireless");
    }
}

// Push-like check and radio boxes: buttons that stay down while checked.
QToolButton* MakePushLike(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Wide enough for the longer of the two mode names, so "TCP/IP" and "Mac" get the same minimum
    // width; a longer text can still widen its button.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("TCP/IP")) + 16);
    return button;
}

} // namespace

int LinkIconFor(bool ready, bool localWireless, bool remoteWireless)
{
    // Without a ready link the two wireless flags are ignored. When ready, local wireless and
    // remote wired give IDI_LINK_WIRELESS_WIRED.
    if (!ready) {
        return IDI_LINK_NONE;
    }
    if (localWireless) {
        return remoteWireless ? IDI_LINK_WIRELESS_WIRELESS : IDI_LINK_WIRELESS_WIRED;
    }
    return remoteWireless ? IDI_LINK_WIRED_WIRELESS : IDI_LINK_WIRED_WIRED;
}

CFilterBar::CFilterBar(bool macModeAvailable, QWidget* parent)
    : QToolBar(tr("Filter Toolbar"), parent)
{
    // Comes before ShowLinkIcon, which loads its pictures from ":/wavemap" resource paths.
    InitWavemapResources();
    setObjectName(QStringLiteral("FilterBar"));
    CreateControls(macModeAvailable);
    // setChecked does not emit clicked, so this starting choice sends no TcpIpChosen.
    m_pTcpIp->setChecked(true);
    ShowLinkIcon();
}

void CFilterBar::CreateControls(bool macModeAvailable)
{
    m_pDisplayMode = new QComboBox(this);
    // The order must match the DisplayMode values, because the index is what gets passed around:
    // "Signal" is item 4 as DisplayMode::Signal is 4. An item put in the middle would shift the
    // meaning of those after it.
    m_pDisplayMode->addItems({QStringLiteral("None"), QStringLiteral("Throughput"),
                              QStringLiteral("Stability"), QStringLiteral("Both"),
                              QStringLiteral("Signal"), QStringLiteral("Access point")});
    m_pDisplayMode->setAccessibleName(tr("Map overlay"));
    m_pSmoothMap = new QCheckBox(QStringLiteral("Smooth"), this);
    m_pSmoothMap->setToolTip(
        tr("A colour map of triangles that never overlap; clear for the classic rule"));
    m_pSamplesRemaining = new QLabel(QStringLiteral("--"), this);
    m_pSamplesRemaining->setIndent(6);
    // Room for four digits, so the controls to the right do not shift as the count falls from 1000
    // to 999.
    m_pSamplesRemaining->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    m_pReset = MakePushLike(QStringLiteral("Reset"), this);
    // A command, not a state: a push button to assistive technology, not a check box.
    m_pReset->setCheckable(false);
    // Stays disabled until EnableReset(true) is called.
    m_pReset->setEnabled(false);
    m_pLinkIndicator = new QLabel(this);
    m_pLinkIndicator->setFixedSize(kLinkIconSize, kLinkIconSize);
    m_pLinkIndicator->setAccessibleName(tr("Link"));
    m_pFitToWindow = new QCheckBox(QStringLiteral("Fit to window"), this);
    m_pTcpIp = MakePushLike(QStringLiteral("TCP/IP"), this);
    m_pMac = MakePushLike(QStringLiteral("Mac"), this);
    m_pMac->setEnabled(macModeAvailable);
    // A button group is exclusive by default: checking one mode clears the other, and a click on
    // the checked one leaves it down.
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_pTcpIp);
    modes->addButton(m_pMac);

    // The box's own name is its current text to a screen reader; the label says what it is.
    auto* displayModeLabel = new QLabel(QStringLiteral("Overlay:"), this);
    displayModeLabel->setBuddy(m_pDisplayMode);
    displayModeLabel->setIndent(4);
    addWidget(displayModeLabel);
    addWidget(m_pDisplayMode);
    addWidget(m_pSmoothMap);
    addSeparator();
    addWidget(new QLabel(QStringLiteral("Samples Remaining:"), this));
    addWidget(m_pSamplesRemaining);
    addWidget(m_pReset);
    addSeparator();
    addWidget(m_pLinkIndicator);
    addSeparator();
    addWidget(m_pFitToWindow);
    addSeparator();
    addWidget(m_pTcpIp);
    addWidget(m_pMac);
    m_pWalkStop = MakePushLike(tr("Stop Walk"), this);
    m_pWalkStop->setCheckable(false);
    m_pWalkStop->setToolTip(tr("End the walk (Esc on the map)"));
    // The action is kept because SetWalking needs it. Being last on the bar, the button can come
    // and go without moving the other controls.
    m_pWalkStopItem = addWidget(m_pWalkStop);
    m_pWalkStopItem->setVisible(false);
    // Toolbars flatten their buttons; these should look pressable even when not checked.
    for (QToolButton* button : {m_pReset, m_pTcpIp, m_pMac, m_pWalkStop}) {
        button->setAutoRaise(false);
    }

    // activated and clicked fire for user actions only. With currentIndexChanged or toggled,
    // SelectDisplayMode, SetSmoothMap and SetFitToWindow would be reported back as if the user had
    // acted.
    connect(m_pDisplayMode, &QComboBox::activated, this, &CFilterBar::DisplayModeChosen);
    connect(m_pSmoothMap, &QCheckBox::clicked, this, &CFilterBar::SmoothMapChanged);
    connect(m_pReset, &QToolButton::clicked, this, &CFilterBar::ResetClicked);
    connect(m_pFitToWindow, &QCheckBox::clicked, this, &CFilterBar::FitToWindowChanged);
    // clicked also comes when the mode is already checked, so receivers can get TcpIpChosen or
    // MacChosen again for an unchanged mode.
    connect(m_pTcpIp, &QToolButton::clicked, this, &CFilterBar::TcpIpChosen);
    connect(m_pMac, &QToolButton::clicked, this, &CFilterBar::MacChosen);
    connect(m_pWalkStop, &QToolButton::clicked, this, &CFilterBar::StopWalkClicked);
}

void CFilterBar::SelectDisplayMode(int index)
{
    m_pDisplayMode->setCurrentIndex(index);
}

void CFilterBar::SetSmoothMap(bool smooth)
{
    m_pSmoothMap->setChecked(smooth);
}

void CFilterBar::SetFitToWindow(bool fit)
{
    m_pFitToWindow->setChecked(fit);
}

QWidget* CFilterBar::Control(int id) const
{
    // The bar keeps ownership of the widget returned. An id that is not listed gives a null
    // pointer, which callers must expect.
    switch (id) {
    case IDC_DISPLAY_MODE:
        return m_pDisplayMode;
    case IDC_SAMPLES_REMAINING:
        return m_pSamplesRemaining;
    case IDC_RESET:
        return m_pReset;
    case IDC_LINK_INDICATOR:
        return m_pLinkIndicator;
    case IDC_FIT_TO_WINDOW:
        return m_pFitToWindow;
    case IDC_TCPIP:
        return m_pTcpIp;
    case IDC_MAC:
        return m_pMac;
    case IDC_WALK_STOP:
        return m_pWalkStop;
    case IDC_SMOOTH_MAP:
        return m_pSmoothMap;
    default:
        return nullptr;
    }
}

int CFilterBar::LinkIcon() const
{
    // A problem hides a ready link without clearing the flags. A ready link with a wireless local
    // and a wired far end shows IDI_LINK_NONE while a problem is set, and IDI_LINK_WIRELESS_WIRED
    // again once the text is empty.
    return LinkIconFor(m_bReady && m_strLinkProblem.isEmpty(), m_bLocalWireless,
                       m_bReflectorWireless);
}

void CFilterBar::SetSamplesRemaining(const QString& text)
{
    m_pSamplesRemaining->setText(text);
}

void CFilterBar::SetWalking(bool walking)
{
    m_pWalkStopItem->setVisible(walking);
}

void CFilterBar::EnableReset(bool enable)
{
    m_pReset->setEnabled(enable);
}

void CFilterBar::SetLinkState(bool ready, bool localWireless, bool remoteWireless)
{
    // The wireless flags are taken over only when ready flips. To show a changed end on a ready
    // link, the caller has to pass ready as false first and then true.
    if (ready == m_bReady) {
        return;
    }
    m_bReady = ready;
    m_bLocalWireless = localWireless;
    m_bReflectorWireless = remoteWireless;
    ShowLinkIcon();
}

void CFilterBar::SetLinkProblem(const QString& reason)
{
    // An unchanged reason skips the redraw, so the caller may repeat it freely. An empty one ends
    // the problem.
    if (reason == m_strLinkProblem) {
        return;
    }
    m_strLinkProblem = reason;
    ShowLinkIcon();
}

void CFilterBar::SetLinkFacts(const QString& details)
{
    // There is no comparison here, so each call renews picture, tool tip and accessible
    // description.
    m_strLinkFacts = details;
    ShowLinkIcon();
}

void CFilterBar::SetMacToolTip(const QString& text)
{
    m_pMac->setToolTip(text);
}

bool CFilterBar::IsFitToWindow() const
{
    // Read from the box itself; there is no second copy to keep in step.
    return m_pFitToWindow->isChecked();
}

void CFilterBar::ShowLinkIcon()
{
    const int icon = LinkIcon();
    // A problem forces IDI_LINK_NONE, whose usual text would hide the reason, so the reason
    // replaces it. "No reply" with the fact "Channel 6" gives "Not measuring: No reply" and
    // "Channel 6" on the next line.
    QString text = m_strLinkProblem.isEmpty() ? LinkIconToolTip(icon)
                                              : tr("Not measuring: %1").arg(m_strLinkProblem);
    if (!m_strLinkFacts.isEmpty()) {
        // Appended after arg has run, so a percent sign in the facts is not taken for a
        // placeholder.
        text += QLatin1Char('\n') + m_strLinkFacts;
    }
    m_pLinkIndicator->setPixmap(QIcon(LinkIconPath(icon)).pixmap(kLinkIconSize, kLinkIconSize));
    m_pLinkIndicator->setToolTip(text);
    // Read out whenever it changes: the picture alone says nothing to a screen reader.
    m_pLinkIndicator->setAccessibleDescription(text);
}
