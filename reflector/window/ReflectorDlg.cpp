/*
 * Shows what the reflector is doing and lets the user adjust it once at start-up. The constructor
 * only lays out rows with placeholder texts; OnInitDialog then applies the choices, registers the
 * window as status sink, starts the beacon and fills in the real values. From then on the
 * reflector's status lines arrive through SetStatus. The reflector has to have tried to listen
 * before OnInitDialog, which shows the outcome.
 */
#include "reflector/window/ReflectorDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "reflector/net/Reflector.h"
#include "reflector/resources/EchomatIcon.h"
#include "reflector/window/StartupChoices.h"

namespace {

// The labels start without a parent; adding them to a layout that is already set on the dialog
// makes the dialog their owner.
QLabel* AddRow(QGridLayout* layout, int row, const QString& caption, const QString& initialText,
               const QString& name)
{
    auto* captionLabel = new QLabel(caption);
    auto* valueLabel = new QLabel(initialText);
    valueLabel->setObjectName(name);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(captionLabel, row, 0);
    layout->addWidget(valueLabel, row, 1);
    return valueLabel;
}

// Without the echo service no Beacon goes out, and the status line says why and what to do.
QString NoServiceStatus(const QString& reason)
{
    return QStringLiteral("Cannot listen on port 0x1234: %1. No beacons are sent. Close the "
                          "program that holds the port, then start Echomat again.")
        .arg(reason);
}

} // namespace

CReflectorDlg::CReflectorDlg(CReflector& reflector, IStartupChoices& choices, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_reflector(reflector), m_choices(choices), m_hIcon(EchomatIcon())
{
    setWindowTitle(QStringLiteral("Echomat"));

    auto* layout = new QGridLayout(this);
    m_status = AddRow(layout, 0, QStringLiteral("Status:"),
                      QStringLiteral("Listening... on port 0x1234"), QStringLiteral("status"));
    m_broadcast = AddRow(layout, 1, QStringLiteral("Broadcast:"),
                         QStringLiteral("Broadcast Address"), QStringLiteral("broadcast"));
    m_link = AddRow(layout, 2, QStringLiteral("Link:"), QStringLiteral("Wired to wired network."),
                    QStringLiteral("link"));

    auto* exit = new QPushButton(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("exit"));
    // The default button takes Enter; Escape and the close box reach reject through QDialog
    // itself.
    exit->setDefault(true);
    connect(exit, &QPushButton::clicked, this, &CReflectorDlg::reject);
    // The window's own label text, part of its design; --version prints the release instead.
    auto* version = new QLabel(QStringLiteral("v1.02"));
    version->setObjectName(QStringLiteral("version"));
    version->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    layout->addWidget(exit, 0, 2, Qt::AlignTop);
    layout->addWidget(version, 2, 2);
    layout->setColumnStretch(1, 1);
    layout->setHorizontalSpacing(12);
    // Wide enough for the longest status line, so the window never jumps while it changes.
    layout->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral(
                                         "Pinging port 0x4444.  Listening on port 0x1234.")));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CReflectorDlg::~CReflectorDlg()
{
    // The reflector is only borrowed and holds a pointer to this window, so the pointer must go
    // before the labels do.
    m_reflector.StopBeacon();
    m_reflector.SetStatusWnd(nullptr);
}

void CReflectorDlg::OnInitDialog()
{
    // Comes first, so that the beacon starts with the chosen link and target.
    ApplyStartupChoices();
    setWindowIcon(m_hIcon); // what the task bar and a minimised window show
    m_reflector.SetStatusWnd(this);
    m_reflector.StartBeacon();
    if (m_reflector.Listening()) {
        m_status->setText(QString::fromStdString(ListeningStatus()));
    } else {
        // The failure text is far longer than the column, which is measured for the usual status
        // lines.
        m_status->setWordWrap(true);
        m_status->setText(NoServiceStatus(m_reflector.ListenError()));
    }
    // Read after the choices, so a direct ping target shows up here in place of the broadcast
    // address.
    m_broadcast->setText(QString::fromStdString(m_reflector.BeaconTarget()));
    m_link->setText(m_reflector.Wireless() ? QStringLiteral("Wireless link detected")
                                           : QStringLiteral("Wired link detected"));
}

void CReflectorDlg::ApplyStartupChoices()
{
    // Read once: letting go of Ctrl while the Shift question is open does not lose the second
    // question.
    const Qt::KeyboardModifiers held = m_choices.HeldModifiers();
    if (held.testFlag(Qt::ShiftModifier)) {
        // Yes announces a wired link and No a wireless one, whatever was set before. Any other
        // answer keeps the present setting.
        switch (m_choices.AskForceWired(this)) {
        case QMessageBox::Yes:
            m_reflector.SetWireless(false);
            break;
        case QMessageBox::No:
            m_reflector.SetWireless(true);
            break;
        default:
            break;
        }
    }
    if (held.testFlag(Qt::ControlModifier)) {
        // A cancelled dialog gives no value and leaves the target as it was.
        if (const auto target = m_choices.AskDirectPingTarget(this))
            m_reflector.SetBeaconTarget(target->toStdString());
    }
}

void CReflectorDlg::SetStatus(std::string_view text)
{
    // A string_view need not end in a null byte, so its length is passed along.
    m_status->setText(QString::fromLatin1(text.data(), qsizetype(text.size())));
}
