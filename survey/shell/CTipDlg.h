#pragma once

#include <memory>

#include <QDialog>
#include <QString>

class ISettingsStore;
class IViewPrompts;
class QCheckBox;
class QLabel;
class QPushButton;
class TipsFile;

// "Tip of the Day": one tip of the tips file at a time. Construction reads the first tip (and
// so moves the stored position on, even when the dialog is not shown); "&Close" stores whether
// tips show at start-up, Escape leaves that as it was.
class CTipDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 103;
    static constexpr int IDC_STARTUP = 1001;
    static constexpr int IDC_NEXT_TIP = 1002;
    static constexpr int IDC_TIP = 1004;

    CTipDlg(ISettingsStore& store, IViewPrompts& prompts, const QString& tipsPath,
            QWidget* parent = nullptr);
    ~CTipDlg() override;

    void accept() override;
    void OnNextTip();

    bool m_bStartup = true;
    QString m_strTip;

    QLabel& TipLabel() const { return *m_pTip; }
    QCheckBox& StartupCheck() const { return *m_pStartup; }
    QPushButton& NextTipButton() const { return *m_pNextTip; }

private:
    void BuildLayout();
    void TakeTip();

    ISettingsStore& m_store;
    IViewPrompts& m_prompts;
    std::unique_ptr<TipsFile> m_pFile;
    QLabel* m_pTip = nullptr;
    QCheckBox* m_pStartup = nullptr;
    QPushButton* m_pNextTip = nullptr;
};
