// The main frame's side of what a survey keeps beyond the layout: the gauges show the open
// survey's colour scale, a survey opened with a scale other than the user's offers it as the
// user's defaults, and on a plan with a scale the status bar tells the cursor's place in metres.
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "survey/mapview/CMapView.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CZoomBox.h"

namespace {

constexpr int kNoteMs = 10000;

void SetRange(MeasureSettings& measure, const GaugeRange& range)
{
    measure.RangeMin = range.RangeMin;
    measure.RangeMax = range.RangeMax;
    measure.ThresholdMin = range.ThresholdMin;
    measure.ThresholdMax = range.ThresholdMax;
}

} // namespace

MeasureSettings CMainFrame::ShownMeasure(MeasureKind kind) const
{
    MeasureSettings shown =
        kind == MeasureKind::Throughput ? m_settings.m_throughput : m_settings.m_stability;
    SetRange(shown, m_pMapView->SurveyRange(kind));
    return shown;
}

void CMainFrame::CreateScaleNotice()
{
    m_pScaleNotice = new QWidget(statusBar());
    m_pScaleNotice->setObjectName(QStringLiteral("ScaleNotice"));
    auto* text = new QLabel(tr("This survey has a colour scale of its own."), m_pScaleNotice);
    auto* adopt = new QToolButton(m_pScaleNotice);
    adopt->setObjectName(QStringLiteral("AdoptScale"));
    adopt->setText(tr("Use It for New Surveys"));
    connect(adopt, &QToolButton::clicked, this, &CMainFrame::AdoptSurveyColourScale);
    auto* keep = new QToolButton(m_pScaleNotice);
    keep->setObjectName(QStringLiteral("KeepScale"));
    keep->setText(tr("Keep Mine"));
    connect(keep, &QToolButton::clicked, m_pScaleNotice, &QWidget::hide);
    auto* layout = new QHBoxLayout(m_pScaleNotice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    layout->addWidget(adopt);
    layout->addWidget(keep);
    m_pScaleNotice->hide();
    statusBar()->addWidget(m_pScaleNotice);
}

void CMainFrame::ConnectColourScale()
{
    connect(m_pMapView, &CMapView::ColourScaleChanged, this, &CMainFrame::ShowSurveyColourScale);
    connect(m_pMapView, &CMapView::SurveyColourScaleOffered, m_pScaleNotice, &QWidget::show);
    connect(m_pMapView, &CMapView::StatusNote, this,
            [this](const QString& text) { statusBar()->showMessage(text, kNoteMs); });
    connect(m_pMapView, &CMapView::CursorPositionChanged, m_pPositionPane, &QLabel::setText);
}

void CMainFrame::CreatePositionPane()
{
    m_pPositionPane = new QLabel(statusBar());
    m_pPositionPane->setObjectName(QStringLiteral("PositionPane"));
    statusBar()->addPermanentWidget(m_pPositionPane);
    auto* zoom = new CZoomBox(statusBar());
    auto* label = new QLabel(tr("Zoom:"), statusBar());
    label->setBuddy(zoom);
    statusBar()->addPermanentWidget(label);
    statusBar()->addPermanentWidget(zoom);
    connect(m_pMapView, &CMapView::ZoomChanged, zoom, &CZoomBox::ShowZoom);
    connect(zoom, &CZoomBox::ZoomChosen, m_pMapView, &CMapView::SetZoomPercent);
    connect(zoom, &CZoomBox::FitChosen, m_pMapView, [this] { m_pMapView->SetFitToWindow(true); });
}

void CMainFrame::ShowSurveyColourScale()
{
    m_pThroughputBar->ApplySettings(ShownMeasure(MeasureKind::Throughput));
    m_pStabilityBar->ApplySettings(ShownMeasure(MeasureKind::Stability));
}

// The survey's scale becomes the user's own; it is theirs now, not the built-in one.
void CMainFrame::AdoptSurveyColourScale()
{
    for (const MeasureKind kind : {MeasureKind::Throughput, MeasureKind::Stability}) {
        MeasureSettings& measure = m_settings.Measure(kind);
        SetRange(measure, m_pMapView->SurveyRange(kind));
        measure.LeftDefaults = true;
    }
    m_pScaleNotice->hide();
    ApplyMeasures();
}

// What the Settings dialog shows for a measure is the open survey's scale; only a scale the user
// changed there becomes both the survey's and the user's.
void CMainFrame::TakeEditedScales(const MeasureSettings& shownThroughput,
                                  const MeasureSettings& editedThroughput,
                                  const MeasureSettings& shownStability,
                                  const MeasureSettings& editedStability)
{
    SurveyColourScale survey{m_pMapView->SurveyRange(MeasureKind::Throughput),
                             m_pMapView->SurveyRange(MeasureKind::Stability)};
    const auto take = [](MeasureSettings& own, const MeasureSettings& shown,
                         const MeasureSettings& edited, GaugeRange& surveyRange) {
        const GaugeRange ownRange = RangeOf(own);
        own = edited;
        if (RangeOf(edited) == RangeOf(shown)) {
            SetRange(own, ownRange);
        } else {
            surveyRange = RangeOf(edited);
        }
    };
    take(m_settings.m_throughput, shownThroughput, editedThroughput, survey.m_throughput);
    take(m_settings.m_stability, shownStability, editedStability, survey.m_stability);
    ApplyMeasures();
    if (RangeOf(editedThroughput) != RangeOf(shownThroughput) ||
        RangeOf(editedStability) != RangeOf(shownStability)) {
        m_pMapView->SetSurveyColourScale(survey);
    }
}
