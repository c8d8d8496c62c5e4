/*
 * Wraps one gauge in a dock panel under a bold caption and relays between it and the rest of the
 * program. Settings, values and the live state are passed down to the gauge, which holds the only
 * copy of them. Threshold moves made by the user come back up as a signal carrying the bar's kind,
 * so one slot can serve several bars.
 */
#include "survey/shell/CGaugeBar.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "survey/settings/MeasureSettings.h"
#include "survey/shell/CGauge.h"

CGaugeBar::CGaugeBar(MeasureKind kind, const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent), m_nKind(kind)
{
    // The caption sits inside the bar, so the dock's own title bar would only repeat it.
    setTitleBarWidget(new QWidget(this));
    // Closable only so that the View menu can show and hide it; it has no close button.
    setFeatures(QDockWidget::DockWidgetClosable);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->setSpacing(4);
    auto* title = new QLabel(caption, content);
    title->setAlignment(Qt::AlignHCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_gauge = new CGauge(content);
    m_gauge->setObjectName(QString::number(IDC_GAUGE));
    m_gauge->setAccessibleName(caption);
    if (kind == MeasureKind::Stability) {
        m_gauge->SetReadout(CGauge::Readout::Spread);
    }
    layout->addWidget(title);
    layout->addWidget(line);
    // The stretch factor gives the gauge all the spare height.
    layout->addWidget(m_gauge, 1);
    setWidget(content);

    // Changed carries no figures, so both thresholds are read back here.
    connect(m_gauge, &CGauge::Changed, this, [this] {
        Q_EMIT ThresholdsChanged(m_nKind, m_gauge->GetThresholdMin(), m_gauge->GetThresholdMax());
    });
}

// The gauge's setters do not emit Changed, so applying settings is not reported back as a user's
// edit.
void CGaugeBar::ApplySettings(const MeasureSettings& measure)
{
    m_gauge->SetRangeMin(measure.RangeMin);
    m_gauge->SetRangeMax(measure.RangeMax);
    m_gauge->SetThresholdMin(measure.ThresholdMin);
    m_gauge->SetThresholdMax(measure.ThresholdMax);
    m_gauge->SetInteractionLocked(!measure.AllowInteract);
    m_gauge->SetLeftDefaults(measure.LeftDefaults);
}

void CGaugeBar::SetValue(std::int32_t value)
{
    m_gauge->SetValue(value);
    // Emitted for a repeated value too, although the gauge itself ignores one.
    Q_EMIT ValueShown(value);
}

bool CGaugeBar::IsLive() const
{
    return m_gauge->IsLive();
}

void CGaugeBar::SetLive(bool live)
{
    // Compared before the gauge is updated, since afterwards the two would always match and
    // LiveChanged could not be limited to real changes.
    if (live == m_gauge->IsLive()) {
        return;
    }
    m_gauge->SetLive(live);
    Q_EMIT LiveChanged(live);
}
