/*
 * Asks for one host to aim the beacons at, by name or by numeric address. The target is put
 * together only in accept, so it stays empty until OK, and the caller reads it after exec.
 */
#include "reflector/window/DirectPingDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "reflector/window/IpAddressEdit.h"

CDirectPingDlg::CDirectPingDlg(QWidget* parent)
    : QDialog(parent), m_nameEdit(new QLineEdit(this)), m_ctlAddress(new CIpAddressEdit(this))
{
    setWindowTitle(QStringLiteral("Direct Pings..."));
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_ctlAddress->setObjectName(QStringLiteral("address"));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDirectPingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDirectPingDlg::reject);

    auto* nameLabel = new QLabel(QStringLiteral("By Name:"), this);
    nameLabel->setBuddy(m_nameEdit);
    auto* addressLabel = new QLabel(QStringLiteral("By Address:"), this);
    addressLabel->setBuddy(m_ctlAddress);

    auto* layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(m_nameEdit, 0, 1);
    layout->addWidget(addressLabel, 1, 0);
    layout->addWidget(m_ctlAddress, 1, 1, Qt::AlignLeft);
    // Spans both rows, so the upright pair of buttons stands beside the two fields.
    layout->addWidget(buttons, 0, 2, 2, 1);
    layout->setColumnMinimumWidth(1, 180);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDirectPingDlg::accept()
{
    m_strTarget = m_nameEdit->text();
    // Blank address fields read as 0, so OK with nothing typed gives 0.0.0.0. The name is not
    // trimmed: a single space counts as a name.
    if (m_strTarget.isEmpty())
        m_strTarget = m_ctlAddress->Text();
    QDialog::accept();
}
