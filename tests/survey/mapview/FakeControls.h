#pragma once

#include <QString>

#include "survey/mapview/IFilterBar.h"
#include "survey/mapview/IGauge.h"

class FakeGauge final : public IGauge {
public:
    std::int32_t GetValue() const override { return value; }
    void SetValue(std::int32_t v) override { value = v; }
    std::int16_t GetThresholdMax() const override { return thresholdMax; }
    void SetThresholdMax(std::int16_t v) override { thresholdMax = v; }
    std::int16_t GetThresholdMin() const override { return thresholdMin; }
    void SetThresholdMin(std::int16_t v) override { thresholdMin = v; }
    std::int16_t GetRangeMin() const override { return rangeMin; }
    void SetRangeMin(std::int16_t v) override { rangeMin = v; }
    std::int16_t GetRangeMax() const override { return rangeMax; }
    void SetRangeMax(std::int16_t v) override { rangeMax = v; }
    void SetInteractionLocked(bool locked) override { interactionLocked = locked; }
    void SetLeftDefaults(bool left) override { leftDefaults = left; }

    /* The getters return these same fields, so a test can preset a value that the code under test
       then reads. */
    std::int32_t value = 0;
    std::int16_t thresholdMax = 0;
    std::int16_t thresholdMin = 0;
    std::int16_t rangeMin = 0;
    std::int16_t rangeMax = 0;
    bool interactionLocked = false;
    bool leftDefaults = false;
};

class FakeFilterBar final : public IFilterBar {
public:
    void SetSamplesRemaining(const QString& text) override { samplesRemaining = text; }
    void EnableReset(bool enable) override { resetEnabled = enable; }
    /* Only the first flag is kept; the other two are dropped, so a test cannot check them through
       this class. */
    void SetLinkState(bool r, bool, bool) override { ready = r; }
    bool IsFitToWindow() const override { return fitToWindow; }

    /* Holds this text until the first call of SetSamplesRemaining. */
    QString samplesRemaining = QStringLiteral("--");
    bool resetEnabled = false;
    bool ready = false;
    /* No setter of the interface reaches this one. A test sets it to choose what IsFitToWindow
       answers. */
    bool fitToWindow = false;
};
