#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

// "Rename Walk" or "Delete Walk": which walk of the current survey, and for a rename its new
// name, which may not be empty or another walk's.
class CWalkDlg final : public QDialog {
    Q_OBJECT

public:
    enum class Purpose { Rename, Delete };

    CWalkDlg(Purpose purpose, const QStringList& walks, QWidget* parent = nullptr);

    QString ChosenWalk() const;
    QString NewName() const;
    QComboBox& WalkCombo() const { return *m_pWalk; }
    QLineEdit& NameEdit() const { return *m_pName; }
    bool CanAccept() const;

private:
    void UpdateOk();

    QStringList m_walks;
    bool m_bRename;
    QComboBox* m_pWalk = nullptr;
    QLineEdit* m_pName = nullptr;
    QWidget* m_pOk = nullptr;
};
