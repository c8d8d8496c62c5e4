#pragma once

#include <QAccessibleWidget>

class CGauge;

// What a screen reader hears of a gauge: the measure as its name (the widget's accessible name),
// the value with its unit, and the scale and colour range as its description; the value also
// through the value interface.
class GaugeAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(CGauge* gauge);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    // Only the user's clicks and the settings move a gauge.
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    const CGauge& Gauge() const;
};

// Lets Qt's accessibility find GaugeAccessible for every gauge; calling it again is harmless.
void InstallGaugeAccessibility();
