#pragma once

#include <cstdint>

// A gauge as the map view drives it: the live value, the scale and the colour range.
// Value holds a full 32-bit figure so that fast links do not wrap into negative throughput.
class IGauge {
public:
    virtual ~IGauge() = default;

    virtual std::int32_t GetValue() const = 0;
    virtual void SetValue(std::int32_t value) = 0;
    virtual std::int16_t GetThresholdMax() const = 0;
    virtual void SetThresholdMax(std::int16_t value) = 0;
    virtual std::int16_t GetThresholdMin() const = 0;
    virtual void SetThresholdMin(std::int16_t value) = 0;
    virtual std::int16_t GetRangeMin() const = 0;
    virtual void SetRangeMin(std::int16_t value) = 0;
    virtual std::int16_t GetRangeMax() const = 0;
    virtual void SetRangeMax(std::int16_t value) = 0;
    virtual void SetInteractionLocked(bool locked) = 0;
    virtual void SetLeftDefaults(bool leftDefaults) = 0;
};
