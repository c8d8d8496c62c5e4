/*
 * Shows one tip at a time from a tips file and keeps the choice of showing tips at start-up. The
 * constructor does the reading, so creating the dialog without running it still opens the file,
 * and m_bStartup then tells the caller whether to run it. TakeTip turns the file's state into
 * m_strTip, for the first tip and again after Next Tip. The choice is written back in accept.
 */
#include "survey/shell/CTipDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "survey/mapview/IViewPrompts.h"
#include "survey/render/SurveyText.h"
#include "survey/settings/ISettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/settings/TipsFile.h"

namespace {

const QString kNoFile = QStringLiteral("Tips file does not exist in the prescribed directory");
const QString kTrouble = QStringLiteral("Trouble reading the tips file");
const QString kNoTips = QStringLiteral("The tips file holds no tips: every line in it is blank, "
                                       "indented or a comment.");

} // namespace

CTipDlg::CTipDlg(ISettingsStore& store, IViewPrompts& prompts, const QString& tipsPath,
                 QWidget* parent)
    : QDialog(parent), m_store(store), m_prompts(prompts)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Tip of the Day"));
    // Stored the other way round: 0 or no entry means show tips, 1 means don't.
    m_bStartup = m_store.ReadInt(kTipSection, "StartUp").value_or(0) == 0;
    m_pFile = std::make_unique<TipsFile>(m_store, QFile::encodeName(tipsPath).toStdString());
    if (m_pFile->HadTrouble()) {
        m_prompts.Ask(this, QMessageBox::Warning, kTrouble, QMessageBox::Ok);
    }
    // Comes before BuildLayout, which creates the label with m_strTip already in it; the check box
    // and button used below exist only after BuildLayout.
    TakeTip();
    BuildLayout();
    m_pStartup->setChecked(m_bStartup);
    m_pNextTip->setEnabled(m_pFile->GetStatus() == TipsFile::Status::Ready);
    connect(m_pNextTip, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
}

CTipDlg::~CTipDlg() = default;

void CTipDlg::BuildLayout()
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    auto* icon = new QLabel(frame);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* heading = new QLabel(tr("Did you know..."), frame);
    QFont headingFont = heading->font();
    // Scaled from the current font, so a 10 point font gives a 14 point heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    m_pTip = new QLabel(m_strTip, frame);
    m_pTip->setObjectName(QString::number(IDC_TIP));
    m_pTip->setWordWrap(true);
    m_pTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pTip->setMinimumSize(360, 110);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(heading, 1);
    auto* inside = new QVBoxLayout(frame);
    inside->addLayout(top);
    inside->addWidget(m_pTip, 1);

    m_pStartup = new QCheckBox(tr("&Show Tips on StartUp"), this);
    m_pStartup->setObjectName(QString::number(IDC_STARTUP));
    m_pNextTip = new QPushButton(tr("&Next Tip"), this);
    m_pNextTip->setObjectName(QString::number(IDC_NEXT_TIP));
    // Keeps Enter on Close, the default button, even after Next Tip has been clicked.
    m_pNextTip->setAutoDefault(false);
    auto* close = new QPushButton(tr("&Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &CTipDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pStartup, 1);
    buttons->addWidget(m_pNextTip);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
}

// Reads nothing itself, only turns the present status into text. Without a tip to show, the label
// gets a message saying why.
void CTipDlg::TakeTip()
{
    switch (m_pFile->GetStatus()) {
    case TipsFile::Status::Missing:
        m_strTip = kNoFile;
        break;
    case TipsFile::Status::NoTips:
        m_strTip = kNoTips;
        break;
    case TipsFile::Status::Ready:
        m_strTip = FromCp1252(m_pFile->Tip()).trimmed();
        break;
    }
}

void CTipDlg::OnNextTip()
{
    m_pFile->ReadNextTip();
    TakeTip();
    m_pTip->setText(m_strTip);
    // Checked again because the status may have changed with the read; once it isn't Ready the
    // button goes grey and the label shows the message.
    m_pNextTip->setEnabled(m_pFile->GetStatus() == TipsFile::Status::Ready);
}

// The box is saved here, not when it is toggled. m_bStartup is updated too, so it agrees with the
// stored value after the dialog closes.
void CTipDlg::accept()
{
    m_bStartup = m_pStartup->isChecked();
    m_store.WriteInt(kTipSection, "StartUp", m_bStartup ? 0 : 1);
    QDialog::accept();
}
