#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>
#include <QString>

#include "survey/shell/TutorialPages.h"

class HighlightOverlay;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

// A window of the program and the control on it that a page talks about.
struct TutorialHighlight {
    QWidget* target = nullptr;
    QWidget* control = nullptr;
};

// The frame's windows the pages point at; the tutorial knows them only through this.
using TutorialLocator = std::function<TutorialHighlight(TutorialTarget target, int control)>;

// "Tutorial": ten pages that walk through the program while it runs. It circles the control a
// page talks about with a red ellipse drawn over the live window, runs New and waits for
// "Survey Details", fills that in with the demonstration floor plan, and asks for the
// demonstration survey. It stays on top, and keeps the window it waits for out from under it.
class CTutorialDlg final : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 164;
    static constexpr int IDC_NEXT = 1042;
    static constexpr int IDC_PREVIOUS = 3;
    static constexpr int IDC_TEXT = 1050;
    static constexpr int kTimerMs = 1000;

    CTutorialDlg(TutorialLocator locator, QString demoFloorPlan, QWidget* parent = nullptr);
    ~CTutorialDlg() override;

    // Back to the intro page; the caller places and shows the dialog.
    void OnInitDialog();
    void OnNext();
    void OnPrevious();
    // One tick: find an awaited window, else draw the highlight again and keep the target clear.
    void OnTimer();

    int m_nPage = 0;
    bool m_bKeepClear = false;
    QPointer<QWidget> m_hTarget;
    QPointer<QWidget> m_hHighlight;
    QString m_strAwaitCaption;
    int m_nAwaitControl = 0;

    QPushButton& NextButton() const { return *m_pNext; }
    QPushButton& PreviousButton() const { return *m_pPrevious; }
    QLabel& PageText() const { return *m_pText; }
    // The intro page's controls (0), the picture page's (1) or the text page's (2) are shown.
    int ShownPageKind() const;
    // The ellipse, in the target's coordinates; empty when none is drawn.
    QRect HighlightRect() const;

Q_SIGNALS:
    void NewRequested();
    void OpenDemonstrationRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void BuildLayout();
    QWidget* BuildIntroPage();
    QWidget* BuildPicturePage();
    void SetUpPage();
    void StartWaiting(int control);
    void FillDetails();
    void DrawHighlight();
    void ClearHighlight();
    void KeepTargetClear();
    void Stop();

    TutorialLocator m_locate;
    QString m_strDemoFloorPlan;
    QTimer* m_nTimer = nullptr;
    // A child of the target: it goes when the target goes.
    QPointer<HighlightOverlay> m_pOverlay;
    QStackedWidget* m_pPages = nullptr;
    QLabel* m_pText = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pPrevious = nullptr;
    QPushButton* m_pClose = nullptr;
};
