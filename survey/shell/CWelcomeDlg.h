#pragma once

#include <array>

#include <QDialog>

class QCheckBox;
class QRadioButton;

// "Welcome to the Wavemap Tool": what a survey needs, and what to do first. Closing it in any
// way emits the command of the chosen action (none for "just start") before the modal run ends;
// only "&Next ->" takes the never-ask box.
class CWelcomeDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 157;
    static constexpr int IDC_NEVER_ASK = 1035;
    static constexpr int IDC_FIRST_CHOICE = 1036;
    static constexpr int kChoices = 4;

    explicit CWelcomeDlg(QWidget* parent = nullptr);

    // Checks the radio button of m_nChoice.
    void OnInitDialog();
    void accept() override;
    void done(int result) override;

    // The command sent for a choice; 0 for none.
    static int CommandOf(int choice);

    int m_nChoice = 0;
    bool m_bNeverAsk = false;

    QRadioButton& ChoiceButton(int choice) const;
    QCheckBox& NeverAskCheck() const { return *m_pNeverAsk; }

Q_SIGNALS:
    void CommandChosen(int id);

private:
    void BuildLayout();

    std::array<QRadioButton*, kChoices> m_choices{};
    QCheckBox* m_pNeverAsk = nullptr;
};
