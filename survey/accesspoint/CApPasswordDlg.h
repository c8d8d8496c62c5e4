#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// "Access Point Password": asks for the password of the host named on it when the one tried
// was refused. The typed text is kept in m_strPassword on OK and never shown.
class CApPasswordDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CApPasswordDlg(const QString& host, QWidget* parent = nullptr);

    void accept() override;

    QString m_strPassword;

private:
    QLabel* m_pHost;
    QLineEdit* m_pPassword;
};
