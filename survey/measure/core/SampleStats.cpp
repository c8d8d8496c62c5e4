/*
 * Keeps a window of the newest samples and hands the sink fresh figures after each one; the median
 * is worked out anew on each call and the deviation builds on it.
 */
#include "survey/measure/core/SampleStats.h"

#include <algorithm>
#include <functional>
#include <vector>

void SampleStats::AddSample(std::uint32_t value)
{
    m_samples.push_front(value);
    if (m_samples.size() > kWindowSize)
        m_samples.pop_back();
    const std::uint32_t throughput = GetThroughput();
    const std::uint32_t stability = GetStability();
    if (m_pSink)
        m_pSink->OnStats(Remaining(), static_cast<std::int32_t>(throughput),
                         static_cast<std::int32_t>(stability));
}

std::uint32_t SampleStats::GetThroughput() const
{
    if (m_samples.empty())
        return 0;
    std::vector<std::uint32_t> sorted(m_samples.begin(), m_samples.end());
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // The order is high to low, so an even count gives the lower of the middle two: 40, 30, 20, 10
    // gives 20.
    return sorted[sorted.size() / 2];
}

std::uint32_t SampleStats::GetStability() const
{
    const std::uint32_t median = GetThroughput();
    std::uint32_t sum = 0;
    for (const std::uint32_t sample : m_samples) {
        // The difference is read as a signed 32-bit number; negating in unsigned avoids overflow.
        const std::uint32_t difference = sample - median;
        sum += static_cast<std::int32_t>(difference) < 0 ? 0u - difference : difference;
    }
    // An empty window gives 0 without dividing by its size.
    return m_samples.empty() ? sum : sum / static_cast<std::uint32_t>(m_samples.size());
}
