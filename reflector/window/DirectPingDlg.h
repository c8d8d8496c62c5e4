#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class CIpAddressEdit;

// Dialog 131, "Direct Pings...": aims the beacons at one host instead of the subnet.
class CDirectPingDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CDirectPingDlg(QWidget* parent = nullptr);

    // The chosen target once the dialog has ended with OK.
    const QString& Target() const { return m_strTarget; }

    // OnOK: a name typed in "By Name:" wins; otherwise the four address fields.
    void accept() override;

private:
    QString m_strTarget;
    QLineEdit* m_nameEdit;
    CIpAddressEdit* m_ctlAddress;
};
