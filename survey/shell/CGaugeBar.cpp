#include "survey/shell/CGaugeBar.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "survey/mapview/CMapView.h"
#include "survey/shell/CGauge.h"

CGaugeBar::CGaugeBar(MeasureKind kind, const QString& caption, QWidget* parent)
    : QDockWidget(caption, parent), m_nKind(kind)
{
    // The caption sits inside the bar, so the dock's own title bar would only repeat it.
    setTitleBarWidget(new QWidget(this));
    setFeatures(QDockWidget::NoDockWidgetFeatures);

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
    layout->addWidget(title);
    layout->addWidget(line);
    layout->addWidget(m_gauge, 1);
    setWidget(content);

    connect(m_gauge, &CGauge::Changed, this, &CGaugeBar::OnGaugeChanged);
}

void CGaugeBar::OnGaugeChanged()
{
    if (m_pMapView) {
        m_pMapView->OnGaugeChanged(m_nKind, *m_gauge);
    }
}
