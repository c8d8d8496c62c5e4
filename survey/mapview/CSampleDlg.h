#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// "Sample Details": the name and location of a sample point, editable, and what was captured
// with it, shown. The fields move to the controls on UpdateData(false) and the two editable
// ones back on OK.
class CSampleDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CSampleDlg(QWidget* parent = nullptr);

    void UpdateData(bool saveAndValidate);
    void accept() override;

    QString m_strName;
    QString m_strLocation;
    QString m_strLogged;
    QString m_strPosition;
    QString m_strThroughput;
    QString m_strStability;
    // What the radio saw when the point was taken, one fact a line; empty when nothing is known.
    QString m_strLink;
    // Why the figures are not live; when set it is shown and OK records no coverage.
    QString m_strNotLive;

private:
    QLineEdit* m_pName;
    QLineEdit* m_pLocation;
    QLabel* m_pLogged;
    QLabel* m_pPosition;
    QLabel* m_pThroughput;
    QLabel* m_pStability;
    QLabel* m_pLink;
    QLabel* m_pNotLive;
    QPushButton* m_pOk;
    QString m_strOkText; // the style's own, with its mnemonic
};
