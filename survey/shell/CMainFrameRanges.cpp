// The main frame's side of the gauges' scales: fitting both to the link measured now, and the
// status bar's offer to do so once the throughput has outgrown its gauge.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QToolButton>

#include "survey/mapview/CMapView.h"
#include "survey/settings/RangeFit.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/LeaveDefaults.h"

namespace {

constexpr int kFitMessageMs = 10000;

// Digits grouped the same way on every desktop, so that a large figure reads at a glance.
QString Figure(std::int32_t value)
{
    return QLocale(QLocale::English).toString(value);
}

} // namespace

void CMainFrame::CreateRangeNotice()
{
    m_pRangeNotice = new QWidget(statusBar());
    m_pRangeNotice->setObjectName(QStringLiteral("RangeNotice"));
    m_pRangeNoticeText = new QLabel(m_pRangeNotice);
    auto* fit = new QToolButton(m_pRangeNotice);
    fit->setDefaultAction(m_actions.at(ID_VIEW_FIT_RANGES));
    auto* dismiss = new QToolButton(m_pRangeNotice);
    dismiss->setText(tr("Dismiss"));
    connect(dismiss, &QToolButton::clicked, m_pRangeNotice, &QWidget::hide);
    auto* layout = new QHBoxLayout(m_pRangeNotice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pRangeNoticeText);
    layout->addWidget(fit);
    layout->addWidget(dismiss);
    m_pRangeNotice->hide();
    statusBar()->addWidget(m_pRangeNotice);
}

QString CMainFrame::RangeNoticeText() const
{
    return m_pRangeNotice->isHidden() ? QString() : m_pRangeNoticeText->text();
}

void CMainFrame::ConnectRanges()
{
    for (CGaugeBar* bar : {m_pThroughputBar, m_pStabilityBar}) {
        connect(bar, &CGaugeBar::LiveChanged, this, &CMainFrame::UpdateFitRangesEnabled);
    }
    connect(m_pThroughputBar, &CGaugeBar::ValueShown, this, &CMainFrame::NoteThroughput);
    UpdateFitRangesEnabled();
}

// A gauge that is not live holds a stale figure, which is no ground for a scale.
void CMainFrame::UpdateFitRangesEnabled()
{
    m_actions.at(ID_VIEW_FIT_RANGES)
        ->setEnabled(m_pThroughputBar->IsLive() && m_pStabilityBar->IsLive());
}

void CMainFrame::NoteThroughput(std::int32_t value)
{
    const CGauge& gauge = m_pThroughputBar->Gauge();
    if (m_bRangeNoticeGiven || !gauge.IsLive() || !OutgrowsRange(value, gauge.GetRangeMax())) {
        return;
    }
    m_bRangeNoticeGiven = true;
    m_pRangeNoticeText->setText(
        tr("This link reads %1 KB/s; the gauge shows %2\u2013%3 KB/s. Fit the ranges to this link?")
            .arg(Figure(value), Figure(gauge.GetRangeMin()), Figure(gauge.GetRangeMax())));
    m_pRangeNotice->show();
}

void CMainFrame::ApplyMeasures()
{
    ShowSurveyColourScale();
    m_bRangeNoticeGiven = false;
    m_pRangeNotice->hide();
}

// Both scales change in one step, after one question when either measure is still on its
// built-in values; a measure whose values do not change keeps its state.
void CMainFrame::OnFitRanges()
{
    const std::optional<FittedScale> throughput =
        FitScale(MeasureKind::Throughput, m_pThroughputBar->Gauge().GetValue());
    const std::optional<FittedScale> stability =
        FitScale(MeasureKind::Stability, m_pStabilityBar->Gauge().GetValue());
    if (!throughput || !stability) {
        statusBar()->showMessage(tr("The throughput gauge reads nothing yet; fit the ranges "
                                    "once a link has been measured."),
                                 kFitMessageMs);
        return;
    }
    MeasureSettings fittedThroughput = WithScale(m_settings.m_throughput, *throughput);
    MeasureSettings fittedStability = WithScale(m_settings.m_stability, *stability);
    const bool leaveThroughput = NeedsLeaveFromDefaults(m_settings.m_throughput, fittedThroughput);
    const bool leaveStability = NeedsLeaveFromDefaults(m_settings.m_stability, fittedStability);
    if ((leaveThroughput || leaveStability) && !AskLeaveDefaults(m_prompts, this)) {
        return;
    }
    fittedThroughput.LeftDefaults = fittedThroughput.LeftDefaults || leaveThroughput;
    fittedStability.LeftDefaults = fittedStability.LeftDefaults || leaveStability;
    m_settings.m_throughput = fittedThroughput;
    m_settings.m_stability = fittedStability;
    // The survey being measured takes the fitted scale with the user.
    m_pMapView->SetSurveyColourScale(UserColourScale(m_settings));
    ApplyMeasures();
    m_pMapView->RenderMap();
}
