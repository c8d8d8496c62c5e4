/*
 * Shows a small form that names a host, takes a masked password and, on OK, leaves the typed text
 * in a public member for the caller to read once the dialog has closed.
 */
#include "survey/accesspoint/CApPasswordDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CApPasswordDlg::CApPasswordDlg(const QString& host, QWidget* parent)
    : QDialog(parent), m_pHost(new QLabel(host, this)), m_pPassword(new QLineEdit(this))
{
    setWindowTitle(tr("Access Point Password"));
    m_pHost->setObjectName(QStringLiteral("1034"));
    // A QLabel guesses the format by default, so a host string that looked like markup would be
    // rendered instead of shown as it is.
    m_pHost->setTextFormat(Qt::PlainText);
    m_pPassword->setObjectName(QStringLiteral("1033"));
    m_pPassword->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Access Point:"), m_pHost);
    fields->addRow(tr("Password:"), m_pPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CApPasswordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CApPasswordDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void CApPasswordDlg::accept()
{
    // The text is copied before the base class closes the dialog. Cancel goes to reject, which
    // leaves m_strPassword empty.
    m_strPassword = m_pPassword->text();
    QDialog::accept();
}
