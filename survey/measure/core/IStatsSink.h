#pragma once

#include <cstdint>

// Receives every new pair of figures, synchronously, from SampleStats.
class IStatsSink {
public:
    virtual ~IStatsSink() = default;
    virtual void OnStats(std::int32_t remaining, std::int32_t throughput,
                         std::int32_t stability) = 0;
};
