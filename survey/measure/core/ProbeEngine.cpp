#include "survey/measure/core/ProbeEngine.h"

#include <algorithm>
#include <limits>

#include "survey/measure/core/SampleStats.h"

namespace {

constexpr std::uint32_t kShortestKeptMs = 2000;
constexpr std::uint32_t kLongestKeptMs = 4000;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

} // namespace

ProbeEngine::ProbeEngine(const IClock& clock, SampleStats& stats) : m_clock(clock), m_stats(stats)
{
}

std::uint32_t ProbeEngine::Restart()
{
    m_reader.Clear();
    m_bInFlight = false;
    m_nBlockSize = std::min(kFirstBlockSize, m_nBlockCap);
    return m_nBlockSize;
}

void ProbeEngine::OnBlockSent()
{
    // Stamped before the first byte is written, so the time includes handing the block to the
    // network but not building it.
    m_dwSentTick = m_clock.Now();
    m_sentMicroseconds = m_clock.NowMicroseconds();
    m_bInFlight = true;
}

void ProbeEngine::OnConnectionLost()
{
    const bool refusedUnechoed =
        m_bInFlight && m_reader.WaitingForLength() && m_nBlockSize > m_nLargestEchoed;
    if (refusedUnechoed && m_nRefusedOnce != 0 && m_nBlockSize >= m_nRefusedOnce)
        // Below the limit: the largest block echoed, or half the refused one when none was.
        m_nBlockCap =
            m_nLargestEchoed != 0 ? m_nLargestEchoed : std::max(m_nBlockSize / 2, kMinBlockSize);
    m_nRefusedOnce = refusedUnechoed ? m_nBlockSize : 0;
    m_bInFlight = false;
}

ProbeEngine::Step ProbeEngine::Feed(std::span<const std::uint8_t> bytes)
{
    Step result;
    if (!bytes.empty())
        m_dwLastByteTick = m_clock.Now();
    while (!bytes.empty() && result.error.empty()) {
        if (!m_bInFlight) {
            result.error = std::to_string(bytes.size()) + " byte(s) while no block was in flight";
            break;
        }
        const EchoBlockReader::Step step = m_reader.Feed(bytes);
        bytes = bytes.subspan(step.consumed);
        if (step.event == EchoBlockReader::Event::BadLength)
            result.error = "an echo length no block can have (negative or above " +
                           std::to_string(kMaxBlockSize) + ")";
        else if (step.event == EchoBlockReader::Event::EmptyBlock || WrongLength())
            result.error = "an echo of " + std::to_string(m_reader.Length()) +
                           " bytes for a block of " + std::to_string(m_nBlockSize);
        else if (step.event == EchoBlockReader::Event::BlockComplete && !bytes.empty())
            result.error = std::to_string(bytes.size()) +
                           " byte(s) after the echo, before the next block was sent";
        else if (step.event == EchoBlockReader::Event::BlockComplete)
            result.sendLength = OnEchoComplete();
    }
    return result;
}

std::string ProbeEngine::StalledEcho() const
{
    if (!EchoUnderWay())
        return {};
    const Tick now = m_clock.Now();
    const std::string progress =
        std::to_string(m_reader.Received()) + " of " + std::to_string(m_nBlockSize) + " bytes back";
    if (now - m_dwLastByteTick >= kStoppedEchoMs)
        return "stopped in the middle of an echo (" + progress + ")";
    return "sends its echo a trickle at a time (" + progress + " after " +
           std::to_string((now - m_dwSentTick) / 1000) + " s)";
}

bool ProbeEngine::WrongLength() const
{
    return m_reader.Length() != 0 && static_cast<std::uint32_t>(m_reader.Length()) != m_nBlockSize;
}

std::uint32_t ProbeEngine::OnEchoComplete()
{
    const std::uint32_t elapsed = (m_clock.Now() - m_dwSentTick) / m_nDivisor;
    m_nLargestEchoed = std::max(m_nLargestEchoed, m_nBlockSize);
    if (elapsed <= kUntimeableMs && m_nBlockSize < m_nBlockCap)
        // Too short to time: a larger block makes the next round trip long enough.
        m_nBlockSize = std::min(m_nBlockSize * 2, m_nBlockCap);
    else
        MeasureInMicroseconds();
    m_reader.Clear();
    m_dwSentTick = 0;
    m_bInFlight = false;
    return m_nBlockSize;
}

// Whole milliseconds would overstate a fast link: at 64 MB/s the largest block's round trip
// counts 16 ms, and dropping the fraction adds up to a sixteenth to the rate.
void ProbeEngine::MeasureInMicroseconds()
{
    const MicroTick elapsedUs = (m_clock.NowMicroseconds() - m_sentMicroseconds) / m_nDivisor;
    const std::uint64_t rate = PerMillisecond(m_nBlockSize, elapsedUs);
    TakeSample(static_cast<std::uint32_t>(
                   std::min<std::uint64_t>(rate, std::numeric_limits<std::uint32_t>::max())),
               static_cast<std::uint32_t>(elapsedUs / kMicrosecondsPerMillisecond));
}

void ProbeEngine::TakeSample(std::uint32_t rate, std::uint32_t elapsed)
{
    m_stats.AddSample(rate);
    if (elapsed >= kShortestKeptMs && elapsed <= kLongestKeptMs)
        return;
    // Aim for a round trip of about one second at the rate just seen.
    const std::uint64_t oneSecond = std::uint64_t{rate} * 1000;
    m_nBlockSize = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(oneSecond, kMinBlockSize, m_nBlockCap));
}
