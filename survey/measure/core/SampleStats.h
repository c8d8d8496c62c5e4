#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "survey/measure/core/IStatsSink.h"

// The window of the newest throughput samples (bytes per millisecond, shown as KB/s) and the
// two figures drawn from it: the median and the mean absolute deviation from it.
class SampleStats {
public:
    static constexpr std::size_t kWindowSize = 11;

    virtual ~SampleStats() = default;

    void SetSink(IStatsSink* sink) { m_pSink = sink; }
    void AddSample(std::uint32_t value);
    // Empties the window without telling the sink; the caller updates the display itself.
    void Reset() { m_samples.clear(); }

    std::uint32_t GetThroughput() const;
    std::uint32_t GetStability() const;
    std::int32_t Remaining() const
    {
        return static_cast<std::int32_t>(kWindowSize - m_samples.size());
    }

private:
    std::deque<std::uint32_t> m_samples; // newest first
    IStatsSink* m_pSink = nullptr;
};
