/*
 * Builds the sample form and moves its texts between public string members and the controls. The
 * constructor copies no values, so a caller fills the members and then calls UpdateData(false) to
 * show them. OK runs accept, which reads the name and location back before the dialog closes;
 * Cancel leaves the members as they were. A reason for figures that are not live changes both what
 * is shown and the wording of OK.
 */
#include "survey/mapview/CSampleDlg.h"
#include "survey/mapview/Cp1252Field.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Controls carry their resource numbers as object names.
template <typename Control> Control* NamedControl(const char* id, QWidget* parent)
{
    // The parent owns the control and deletes it, so the members hold plain pointers.
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(id));
    return control;
}

} // namespace

CSampleDlg::CSampleDlg(QWidget* parent)
    : QDialog(parent), m_pName(NamedControl<QLineEdit>("1084", this)),
      m_pLocation(NamedControl<QLineEdit>("1029", this)),
      m_pLogged(NamedControl<QLabel>("1085", this)),
      m_pPosition(NamedControl<QLabel>("1086", this)),
      m_pThroughput(NamedControl<QLabel>("1027", this)),
      m_pStability(NamedControl<QLabel>("1028", this)), m_pLink(NamedControl<QLabel>("Link", this)),
      m_pNotLive(NamedControl<QLabel>("NotLive", this))
{
    setWindowTitle(tr("Sample Details"));
    GuardCp1252(*m_pName);
    GuardCp1252(*m_pLocation);
    auto* fields = new QFormLayout;
    fields->addRow(tr("Name:"), m_pName);
    fields->addRow(tr("Location:"), m_pLocation);

    auto* group = new QGroupBox(tr("Point"), this);
    auto* captured = new QFormLayout(group);
    m_pLogged->setAlignment(Qt::AlignCenter);
    captured->addRow(m_pLogged);
    captured->addRow(tr("Map Position:"), m_pPosition);
    captured->addRow(tr("Throughput:"), m_pThroughput);
    captured->addRow(tr("Stability:"), m_pStability);
    m_pLink->setTextInteractionFlags(Qt::TextSelectableByMouse);
    captured->addRow(tr("Link:"), m_pLink);

    m_pNotLive->setWordWrap(true);
    // Hidden until UpdateData(false) finds a reason to show.
    m_pNotLive->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setDefault(true);
    // UpdateData overwrites the button's text, so the original is kept for a later fill without a
    // reason.
    m_strOkText = m_pOk->text();
    connect(buttons, &QDialogButtonBox::accepted, this, &CSampleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSampleDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_pNotLive);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

// With true the two edit fields are read; with false every control is written, and an empty link
// is shown as "not recorded" without changing the member.
void CSampleDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_strName = m_pName->text();
        m_strLocation = m_pLocation->text();
        return;
    }
    m_pName->setText(m_strName);
    m_pLocation->setText(m_strLocation);
    m_pLogged->setText(m_strLogged);
    m_pPosition->setText(m_strPosition);
    m_pThroughput->setText(m_strThroughput);
    m_pStability->setText(m_strStability);
    m_pLink->setText(m_strLink.isEmpty() ? tr("not recorded") : m_strLink);
    m_pNotLive->setText(m_strNotLive);
    m_pNotLive->setVisible(!m_strNotLive.isEmpty());
    m_pOk->setText(m_strNotLive.isEmpty() ? m_strOkText : tr("Record as &No Coverage"));
}

void CSampleDlg::accept()
{
    // The members are brought up to date first, because QDialog::accept closes the dialog and
    // sends its signals, and listeners may read them.
    UpdateData(true);
    QDialog::accept();
}
