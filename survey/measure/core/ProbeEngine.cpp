#include "survey/measure/core/ProbeEngine.h"

#include <algorithm>
#include <limits>

#include "survey/measure/core/SampleStats.h"

namespace {

constexpr std::uint32_t kShortestKeptMs = 2000;
constexpr std::uint32_t kLongestKeptMs = 4000;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

}  // namespace

ProbeEngine::ProbeEngine(const IClock& clock, SampleStats& stats) : m_clock(clock), m_stats(stats) {}

std::uint32_t ProbeEngine::Restart()
{
    m_reader.Clear();
    m_nBlockSize = kFirstBlockSize;
    return SendBlock();
}

std::uint32_t ProbeEngine::SendBlock()
{
    // Stamped before the send, so the time includes handing the block to the network.
    m_dwSentTick = m_clock.Now();
    m_sentMicroseconds = m_clock.NowMicroseconds();
    return m_nBlockSize;
}

ProbeEngine::Step ProbeEngine::Feed(std::span<const std::uint8_t> bytes)
{
    const EchoBlockReader::Step step = m_reader.Feed(bytes);
    switch (step.event) {
    case EchoBlockReader::Event::BlockComplete:
        m_reader.Clear();
        return {step.consumed, OnEchoComplete(), false};
    case EchoBlockReader::Event::BadLength:
        return {step.consumed, 0, true};
    case EchoBlockReader::Event::NeedMore:
    case EchoBlockReader::Event::EmptyBlock:
        break;
    }
    return {step.consumed, 0, false};
}

std::uint32_t ProbeEngine::OnEchoComplete()
{
    const std::uint32_t elapsed = (m_clock.Now() - m_dwSentTick) / m_nDivisor;
    m_dwSentTick = 0;
    if (elapsed > kUntimeableMs)
        TakeSample(m_nBlockSize / elapsed, elapsed);
    else if (m_nBlockSize < kMaxBlockSize)
        // Too short to time: a larger block makes the next round trip long enough.
        m_nBlockSize = std::min(m_nBlockSize * 2, kMaxBlockSize);
    else
        MeasureInMicroseconds();
    return SendBlock();
}

void ProbeEngine::MeasureInMicroseconds()
{
    const std::uint64_t elapsedUs =
        std::max<std::uint64_t>((m_clock.NowMicroseconds() - m_sentMicroseconds) / m_nDivisor, 1);
    const std::uint64_t rate = std::uint64_t{m_nBlockSize} * kMicrosecondsPerMillisecond / elapsedUs;
    TakeSample(static_cast<std::uint32_t>(std::min<std::uint64_t>(rate, std::numeric_limits<std::uint32_t>::max())),
               static_cast<std::uint32_t>(elapsedUs / kMicrosecondsPerMillisecond));
}

void ProbeEngine::TakeSample(std::uint32_t rate, std::uint32_t elapsed)
{
    m_stats.AddSample(rate);
    if (elapsed >= kShortestKeptMs && elapsed <= kLongestKeptMs)
        return;
    // Aim for a round trip of about one second at the rate just seen.
    const std::uint64_t oneSecond = std::uint64_t{rate} * 1000;
    m_nBlockSize = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(oneSecond, kMinBlockSize, kMaxBlockSize));
}
