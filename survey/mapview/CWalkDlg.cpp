/*
 * Builds one dialog for two jobs, picking a walk to rename or one to delete, with the purpose
 * fixed at construction. In a rename the combo box fills the name field, and each change of that
 * field rechecks the OK button through UpdateOk and CanAccept. The dialog changes no survey
 * itself; it only reports the choice through ChosenWalk and NewName.
 */
#include "survey/mapview/CWalkDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "survey/mapview/Cp1252Field.h"

CWalkDlg::CWalkDlg(Purpose purpose, const QStringList& walks, QWidget* parent)
    : QDialog(parent), m_walks(walks), m_bRename(purpose == Purpose::Rename)
{
    const bool rename = m_bRename;
    setWindowTitle(rename ? tr("Rename Walk") : tr("Delete Walk"));
    auto* form = new QFormLayout(this);
    m_pWalk = new QComboBox(this);
    m_pWalk->setObjectName(QStringLiteral("Walk"));
    m_pWalk->addItems(walks);
    m_pWalk->setAccessibleName(tr("Walk"));
    auto* walkLabel = new QLabel(tr("&Walk:"), this);
    walkLabel->setBuddy(m_pWalk);
    form->addRow(walkLabel, m_pWalk);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("Name"));
    m_pName->setAccessibleName(tr("New name"));
    GuardCp1252(*m_pName);
    if (rename) {
        auto* nameLabel = new QLabel(tr("New &name:"), this);
        nameLabel->setBuddy(m_pName);
        form->addRow(nameLabel, m_pName);
    } else {
        // The field exists in both modes, so NameEdit and NewName have a control to work on even
        // in a delete.
        m_pName->hide();
        form->addRow(new QLabel(tr("Every sample point of this walk is removed from the survey; "
                                   "Undo brings them back."),
                                this));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (rename) {
        connect(m_pWalk, &QComboBox::currentTextChanged, m_pName, &QLineEdit::setText);
        connect(m_pName, &QLineEdit::textChanged, this, &CWalkDlg::UpdateOk);
        // The combo box made its first selection in addItems, before the connection existed, so
        // the first name is copied over by hand.
        m_pName->setText(m_pWalk->currentText());
    }
    // Needed even after the connections: a delete has none to UpdateOk, and with no walks the
    // setText above changes nothing and so sends no signal.
    UpdateOk();
}

QString CWalkDlg::ChosenWalk() const
{
    return m_pWalk->currentText();
}

QString CWalkDlg::NewName() const
{
    return m_pName->text().trimmed();
}

// Two walks of one name would become one walk with its numbers twice.
bool CWalkDlg::CanAccept() const
{
    if (m_pWalk->currentIndex() < 0) {
        return false;
    }
    if (!m_bRename) {
        return true;
    }
    const QString name = NewName();
    // With walks "A" and "B" and "A" chosen, "A " is trimmed to "A" and accepted, "B" is refused,
    // and "b" passes because the comparison is case-sensitive.
    return !name.isEmpty() && (name == ChosenWalk() || !m_walks.contains(name));
}

void CWalkDlg::UpdateOk()
{
    m_pOk->setEnabled(CanAccept());
}
