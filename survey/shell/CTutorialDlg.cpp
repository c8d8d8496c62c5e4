/*
 * Walks the user through a table of pages and circles the control a page talks about on the
 * program's live windows. OnNext and OnPrevious change m_nPage and the buttons, then SetUpPage
 * drops the old highlight and runs the page's action. The target and control come from the locator
 * or, on a page that waits for a window, from OnTimer, which searches for its caption at each
 * tick. DrawHighlight then lays an overlay over the target. OnInitDialog must run before use,
 * since it starts the timer; Stop ends timer and highlight.
 */
#include "survey/shell/CTutorialDlg.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "survey/resources/WavemapResources.h"

namespace {

constexpr int kIntroPage = 0;
constexpr int kPicturePage = 1;
constexpr int kTextPage = 2;
constexpr int kLastPage = kTutorialPageCount - 1;
// The stroke is centred on the outline, so a pen of 3 reaches 1.5 pixels outwards; pulling the
// ellipse in by 2 keeps it inside the control's rectangle.
constexpr int kShrink = 2;
constexpr int kPenWidth = 3;

// Compared with window titles as it stands, so it must equal the dialog's title exactly; otherwise
// the tutorial goes on waiting.
const QString kSurveyDetails = QStringLiteral("Survey Details");

QWidget* FindTopLevel(const QString& caption)
{
    // Hidden windows are passed over, so a dialog that was closed but not deleted does not count
    // as open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == caption) {
            return window;
        }
    }
    return nullptr;
}

// The texts name buttons as their labels are written ("'&Close'"); a label shows no mnemonic.
QString WithoutMnemonics(QString text)
{
    return text.remove(u'&');
}

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// A transparent sheet over the target window on which the ellipse is drawn; clicks go through.
class HighlightOverlay final : public QWidget {
public:
    explicit HighlightOverlay(QWidget* target) : QWidget(target)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    void Circle(const QRect& ellipse)
    {
        m_ellipse = ellipse;
        // The sheet is fitted to the target on each call, so a resized window is covered again
        // after the next tick. A child added to a shown parent stays hidden until show(), and
        // raise() puts it above newer siblings.
        setGeometry(parentWidget()->rect());
        raise();
        show();
        update();
    }

    QRect Ellipse() const { return m_ellipse; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, kPenWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(m_ellipse);
    }

private:
    QRect m_ellipse;
};

CTutorialDlg::CTutorialDlg(TutorialLocator locator, QString demoFloorPlan, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_locate(std::move(locator)),
      m_strDemoFloorPlan(std::move(demoFloorPlan))
{
    InitWavemapResources();
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Tutorial"));
    setWindowIcon(QIcon(QStringLiteral(":/wavemap/icons/wavemap.svg")));
    setModal(false);
    BuildLayout();
    m_nTimer = new QTimer(this);
    connect(m_nTimer, &QTimer::timeout, this, &CTutorialDlg::OnTimer);
    connect(m_pNext, &QPushButton::clicked, this, &CTutorialDlg::OnNext);
    connect(m_pPrevious, &QPushButton::clicked, this, &CTutorialDlg::OnPrevious);
}

// The overlay is a child of the target window, not of this dialog, so it would stay on screen if
// it were not deleted here.
CTutorialDlg::~CTutorialDlg()
{
    ClearHighlight();
}

void CTutorialDlg::BuildLayout()
{
    m_pNext = new QPushButton(tr("&Next ->"), this);
    m_pNext->setObjectName(QString::number(IDC_NEXT));
    m_pNext->setDefault(true);
    m_pPrevious = new QPushButton(tr("<- &Previous"), this);
    m_pPrevious->setObjectName(QString::number(IDC_PREVIOUS));
    m_pPrevious->setAutoDefault(false);
    m_pClose = new QPushButton(tr("&Close"), this);
    m_pClose->setAutoDefault(false);
    connect(m_pClose, &QPushButton::clicked, this, &CTutorialDlg::reject);

    m_pText = WrappedLabel(QString(), this);
    m_pText->setObjectName(QString::number(IDC_TEXT));
    m_pPages = new QStackedWidget(this);
    // insertWidget appends when the index is past the end, so the pages must go in ascending order
    // to land on the index their constant names.
    m_pPages->insertWidget(kIntroPage, BuildIntroPage());
    m_pPages->insertWidget(kPicturePage, BuildPicturePage());
    m_pPages->insertWidget(kTextPage, m_pText);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pPrevious);
    buttons->addWidget(m_pNext);
    buttons->addStretch(1);
    buttons->addWidget(m_pClose);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(line);
    layout->addWidget(m_pPages, 1);
    setFixedSize(560, 440);
}

QWidget* CTutorialDlg::BuildIntroPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        WrappedLabel(tr("Welcome to the Wavemap Tool tutorial.  This tutorial will:"), page));
    const QStringList bullets = {
        tr("Take you through all aspects of the application."),
        tr("Highlight different functional areas and how to use them."),
        tr("Cover survey creation and map layouts."),
        tr("Analysis of survey data to achieve an effective installation."),
    };
    auto* grid = new QGridLayout;
    const QPixmap bullet = QIcon(QStringLiteral(":/wavemap/pictures/check.svg")).pixmap(16, 16);
    for (int i = 0; i < bullets.size(); ++i) {
        auto* icon = new QLabel(page);
        icon->setPixmap(bullet);
        // The four bullets get the names 1046 to 1049; a fifth would take 1050, which is IDC_TEXT.
        icon->setObjectName(QString::number(1046 + i));
        grid->addWidget(icon, i, 0, Qt::AlignTop);
        grid->addWidget(WrappedLabel(bullets[i], page), i, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setContentsMargins(16, 8, 0, 8);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(
        WrappedLabel(WithoutMnemonics(tr("Now sit back, relax and press the '&Next ->' button at "
                                         "the top of this window when you're ready to continue.")),
                     page));
    return page;
}

QWidget* CTutorialDlg::BuildPicturePage()
{
    auto* page = new QWidget(this);
    auto* picture = new QLabel(page);
    picture->setPixmap(
        QIcon(QStringLiteral(":/wavemap/pictures/setup.svg")).pixmap(QSize(480, 190)));
    picture->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(picture);
    layout->addWidget(WrappedLabel(
        tr("As you can see above, the Wavemap Tool is designed to work on a wireless device.  "
           "Somewhere else on the network a Echomat is used in conjunction with the tool for "
           "acquiring metric information."),
        page));
    layout->addWidget(WrappedLabel(
        tr("The reflector sends back any data sent by the tool, this is timed and used to "
           "generate accurate statistics on throughput and data stability."),
        page));
    layout->addStretch(1);
    return page;
}

// State from an earlier run is wiped before the timer starts, so the first tick cannot search for
// an old caption or draw on an old window. The intro page is shown without SetUpPage, so no page
// action runs here.
void CTutorialDlg::OnInitDialog()
{
    ClearHighlight();
    m_nPage = 0;
    m_bKeepClear = false;
    m_strAwaitCaption.clear();
    m_pPages->setCurrentIndex(kIntroPage);
    m_pText->clear();
    m_pPrevious->setEnabled(false);
    m_pNext->setEnabled(true);
    m_pNext->setFocus();
    m_nTimer->start(kTimerMs);
}

int CTutorialDlg::ShownPageKind() const
{
    return m_pPages->currentIndex();
}

QRect CTutorialDlg::HighlightRect() const
{
    return m_pOverlay && m_pOverlay->isVisible() ? m_pOverlay->Ellipse() : QRect();
}

void CTutorialDlg::OnNext()
{
    if (m_nPage >= kLastPage) {
        return;
    }
    m_bKeepClear = false;
    ++m_nPage;
    // From page 2 on the same label is shown, and SetUpPage changes only its text.
    m_pPages->setCurrentIndex(m_nPage == 1 ? kPicturePage : kTextPage);
    if (m_nPage == kLastPage) {
        m_pNext->setEnabled(false);
        m_pClose->setFocus();
    }
    m_pPrevious->setEnabled(true);
    SetUpPage();
}

void CTutorialDlg::OnPrevious()
{
    if (m_nPage <= 0) {
        return;
    }
    m_bKeepClear = false;
    --m_nPage;
    m_pPages->setCurrentIndex(m_nPage == 0 ? kIntroPage
                                           : (m_nPage == 1 ? kPicturePage : kTextPage));
    m_pNext->setEnabled(true);
    if (m_nPage == 0) {
        m_pPrevious->setEnabled(false);
        m_pNext->setFocus();
    }
    SetUpPage();
}

void CTutorialDlg::SetUpPage()
{
    ClearHighlight();
    m_strAwaitCaption.clear();
    // There is no range check here: the early returns of OnNext and OnPrevious keep m_nPage
    // between 0 and kLastPage.
    const TutorialPage& page = TutorialPages()[static_cast<std::size_t>(m_nPage)];
    switch (page.action) {
    case TutorialAction::None:
        if (page.target != TutorialTarget::None && m_locate) {
            const TutorialHighlight found = m_locate(page.target, page.control);
            m_hTarget = found.target;
            m_hHighlight = found.control;
        }
        break;
    case TutorialAction::AwaitDetailsOrNew:
        StartWaiting(page.control);
        // StartWaiting has already searched once. A caption that is still set means no such window
        // is open, so New is requested; an open one is used as it is.
        if (!m_strAwaitCaption.isEmpty()) {
            // Posted, so that New's own modal run starts after this page is set up.
            QTimer::singleShot(0, this, &CTutorialDlg::NewRequested);
        }
        break;
    case TutorialAction::AwaitDetailsAndFill:
        StartWaiting(page.control);
        if (m_strAwaitCaption.isEmpty()) {
            FillDetails();
        }
        break;
    case TutorialAction::OpenDemonstration:
        if (QWidget* details = FindTopLevel(kSurveyDetails)) {
            // Queued like the request below, so this page is fully set up before the details
            // dialog closes.
            QMetaObject::invokeMethod(details, "reject", Qt::QueuedConnection);
        }
        QTimer::singleShot(0, this, &CTutorialDlg::OpenDemonstrationRequested);
        break;
    }
    DrawHighlight();
    m_pText->setText(WithoutMnemonics(QString::fromLatin1(page.text)));
}

// Calls OnTimer directly, so that a window already open is found now and not up to 1000 ms later.
// An empty m_strAwaitCaption on return tells the caller that m_hTarget is set.
void CTutorialDlg::StartWaiting(int control)
{
    m_bKeepClear = true;
    m_strAwaitCaption = kSurveyDetails;
    m_nAwaitControl = control;
    OnTimer();
}

// The floor-plan choice as the user would make it: the image mode, and the plan's name.
void CTutorialDlg::FillDetails()
{
    if (!m_hTarget) {
        return;
    }
    // Controls are found by object name, which is the control id in decimal; one that is missing
    // is skipped.
    if (auto* useImage =
            m_hTarget->findChild<QRadioButton*>(QString::number(IDC_TUTORIAL_USE_IMAGE))) {
        useImage->setChecked(true);
    }
    if (auto* path = m_hTarget->findChild<QLineEdit*>(QString::number(IDC_TUTORIAL_IMAGE_PATH))) {
        path->setText(m_strDemoFloorPlan);
    }
}

void CTutorialDlg::OnTimer()
{
    if (!m_strAwaitCaption.isEmpty()) {
        QWidget* window = FindTopLevel(m_strAwaitCaption);
        if (window == nullptr) {
            return;
        }
        m_hTarget = window;
        // An empty caption ends the wait, so later ticks draw and keep the target clear instead of
        // searching. If the window has no child with the awaited name, the highlight is null and
        // DrawHighlight does nothing.
        m_strAwaitCaption.clear();
        m_hHighlight = window->findChild<QWidget*>(QString::number(m_nAwaitControl));
        DrawHighlight();
        raise();
        activateWindow();
        return;
    }
    DrawHighlight();
    KeepTargetClear();
}

void CTutorialDlg::DrawHighlight()
{
    if (!m_hTarget || !m_hHighlight) {
        return;
    }
    if (!m_pOverlay || m_pOverlay->parentWidget() != m_hTarget) {
        delete m_pOverlay;
        m_pOverlay = new HighlightOverlay(m_hTarget);
    }
    // Both positions are taken in the top-level window and subtracted, which also works when the
    // target is only a part of that window. A control at (120, 80) in a target at (20, 50) gives
    // (100, 30); with a size of 80 by 24, the ellipse becomes 76 by 20 at (102, 32).
    const QRect control(m_hHighlight->mapTo(m_hTarget->window(), QPoint(0, 0)) -
                            m_hTarget->mapTo(m_hTarget->window(), QPoint(0, 0)),
                        m_hHighlight->size());
    m_pOverlay->Circle(control.adjusted(kShrink, kShrink, -kShrink, -kShrink));
}

void CTutorialDlg::ClearHighlight()
{
    delete m_pOverlay;
    m_pOverlay = nullptr;
    m_hTarget = nullptr;
    m_hHighlight = nullptr;
}

// The awaited window goes left until its right edge meets the overlap's left edge.
void CTutorialDlg::KeepTargetClear()
{
    // Only a page that waits for a window sets m_bKeepClear, and a target that is not a window of
    // its own is never moved.
    if (!m_bKeepClear || !m_hTarget || !m_hTarget->isWindow() || !m_hTarget->isVisible()) {
        return;
    }
    // With the target's frame at x 300 to 699 and the tutorial starting at x 500, the overlap
    // begins at 500 and left becomes 500 - 400 = 100, so the target then covers 100 to 499. A
    // target that starts right of the tutorial's left edge can need more than one tick.
    const QRect target = m_hTarget->frameGeometry();
    const QRect overlap = target.intersected(frameGeometry());
    if (overlap.isEmpty()) {
        return;
    }
    // Never past the screen's left edge, where the window could no longer be used.
    int left = overlap.left() - target.width();
    if (const QScreen* screen = m_hTarget->screen()) {
        left = std::max(left, screen->availableGeometry().left());
    }
    // A target already at its limit gets no further move on later ticks.
    if (left != target.left()) {
        m_hTarget->move(left, target.top());
    }
}

void CTutorialDlg::Stop()
{
    m_nTimer->stop();
    ClearHighlight();
}

void CTutorialDlg::closeEvent(QCloseEvent* event)
{
    // The base class goes on to reject and so to done, which calls Stop again; a second call finds
    // nothing left to delete.
    Stop();
    QDialog::closeEvent(event);
}

void CTutorialDlg::done(int result)
{
    // Close and Escape arrive here through reject without a close event, so the timer has to be
    // stopped here too.
    Stop();
    QDialog::done(result);
}
