/*
 * Gives screen readers the reading, range and colour thresholds of a CGauge.
 * InstallGaugeAccessibility registers a factory with Qt, which then makes a GaugeAccessible for a
 * gauge when one is asked for. Its functions read the gauge at each call and keep no copy.
 */
#include "survey/shell/GaugeAccessible.h"

#include "survey/shell/CGauge.h"

namespace {

QAccessibleInterface* GaugeFactory(const QString& className, QObject* object)
{
    // Null for another class lets Qt go on to its other factories and defaults.
    if (className == QLatin1String("CGauge") && object->isWidgetType()) {
        return new GaugeAccessible(static_cast<CGauge*>(object));
    }
    return nullptr;
}

} // namespace

// A level read by screen readers as such, with its value, minimum and maximum.
GaugeAccessible::GaugeAccessible(CGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar)
{
}

const CGauge& GaugeAccessible::Gauge() const
{
    return *static_cast<const CGauge*>(object());
}

QString GaugeAccessible::text(QAccessible::Text t) const
{
    const CGauge& gauge = Gauge();
    switch (t) {
    case QAccessible::Name:
        return gauge.accessibleName().isEmpty() ? CGauge::tr("Gauge") : gauge.accessibleName();
    case QAccessible::Value:
        return gauge.IsLive() ? CGauge::tr("%1 KB/s").arg(gauge.ReadoutText())
                              : CGauge::tr("not measured");
    case QAccessible::Description:
        return CGauge::tr("Scale %1 to %2 KB/s, colour range %3 to %4 KB/s")
            .arg(QString::number(gauge.GetRangeMin()), QString::number(gauge.GetRangeMax()),
                 QString::number(std::min(gauge.GetThresholdMin(), gauge.GetThresholdMax())),
                 QString::number(std::max(gauge.GetThresholdMin(), gauge.GetThresholdMax())));
    default:
        return QAccessibleWidget::text(t);
    }
}

void* GaugeAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Qt reaches the value functions below only through this cast.
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QVariant GaugeAccessible::currentValue() const
{
    return Gauge().GetValue();
}

// Does nothing, so assistive tools cannot change the reading.
void GaugeAccessible::setCurrentValue(const QVariant&) {}

QVariant GaugeAccessible::maximumValue() const
{
    return Gauge().GetRangeMax();
}

QVariant GaugeAccessible::minimumValue() const
{
    return Gauge().GetRangeMin();
}

QVariant GaugeAccessible::minimumStepSize() const
{
    return 1;
}

void InstallGaugeAccessibility()
{
    // A static is initialised once, so repeated calls install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(GaugeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
