#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "protocol/EchoBlock.h"
#include "survey/measure/core/Clock.h"

class SampleStats;

// The probe's measuring step, free of sockets: it is told when a connection is up and fed the
// echo's bytes, and it says which block to send next and hands each sample to the statistics.
// One block is in flight at a time. The block's payload carries no meaning, so every block sent
// is a fresh one of the length asked for.
class ProbeEngine final {
public:
    static constexpr std::uint32_t kFirstBlockSize = 0x10000;
    static constexpr auto kMaxBlockSize = static_cast<std::uint32_t>(kMaxProbeBlockSize);
    // A block that takes one second at the smallest rate a sample can show (1 byte/ms). Without
    // a floor a rate of 0 would ask for an empty block, which the reflector never answers.
    static constexpr std::uint32_t kMinBlockSize = 1000;
    // Round trips of this many milliseconds or fewer (after the divisor) are too short to time.
    static constexpr std::uint32_t kUntimeableMs = 10;

    struct Step {
        std::size_t consumed = 0;
        std::uint32_t sendLength = 0;  // payload length of the block to send now; 0 for none
        bool broken = false;           // the peer sent a length no block of ours can have
    };

    ProbeEngine(const IClock& clock, SampleStats& stats);

    void SetDivisor(std::uint32_t divisor) { m_nDivisor = divisor == 0 ? 1 : divisor; }

    // A new connection: any partial echo is dropped and measuring starts over with the first
    // block size. Returns the payload length of the block to send.
    std::uint32_t Restart();

    // Consumes echo bytes up to the end of the current echo; call again with the rest.
    Step Feed(std::span<const std::uint8_t> bytes);

    std::uint32_t BlockSize() const { return m_nBlockSize; }
    std::uint32_t Divisor() const { return m_nDivisor; }
    Tick SentTick() const { return m_dwSentTick; }

private:
    std::uint32_t SendBlock();
    std::uint32_t OnEchoComplete();
    void MeasureInMicroseconds();
    void TakeSample(std::uint32_t rate, std::uint32_t elapsed);

    const IClock& m_clock;
    SampleStats& m_stats;
    std::uint32_t m_nDivisor = 1;
    std::uint32_t m_nBlockSize = kFirstBlockSize;
    Tick m_dwSentTick = 0;
    MicroTick m_sentMicroseconds = 0;
    EchoBlockReader m_reader{kMaxProbeBlockSize};
};
