#pragma once

#include <cstdint>

#include <QObject>

#include "survey/measure/core/MeasurementParts.h"

class IFilterBar;
class IGauge;

// Shows the live figures: throughput and the negated stability on the gauges, the samples still
// needed on the filter bar, and the link indicator. Figures that arrive on another thread are
// posted to the window thread before they touch a control.
class MapMeasurementDisplay final : public QObject, public IMeasurementDisplay {
    Q_OBJECT

public:
    MapMeasurementDisplay(IGauge& throughputGauge, IGauge& stabilityGauge, IFilterBar& filterBar,
                          QObject* parent = nullptr);

    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override;
    void SetLinkState(bool ready, bool localWireless, bool remoteWireless) override;
    void OnMeasurementReset() override;

private:
    void ShowStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability);

    IGauge& m_throughputGauge;
    IGauge& m_stabilityGauge;
    IFilterBar& m_filterBar;
};
