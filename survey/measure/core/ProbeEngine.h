#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "protocol/EchoBlock.h"
#include "survey/measure/core/Clock.h"

class SampleStats;

// The probe's measuring step, free of sockets: it is told when a connection is up and when a
// block has gone out, it is fed the echo's bytes, and it says which block to send next and hands
// each sample to the statistics. One block is in flight at a time: bytes while none is, or an
// echo of another length than the block sent, are a protocol error that ends the exchange.
class ProbeEngine final {
public:
    static constexpr std::uint32_t kFirstBlockSize = 0x10000;
    static constexpr auto kMaxBlockSize = static_cast<std::uint32_t>(kMaxProbeBlockSize);
    // A block that takes one second at the smallest rate a sample can show (1 byte/ms). Without
    // a floor a rate of 0 would ask for an empty block, which the reflector never answers.
    static constexpr std::uint32_t kMinBlockSize = 1000;
    // Round trips of this many milliseconds or fewer (after the divisor) are too short to time.
    static constexpr std::uint32_t kUntimeableMs = 10;
    // An echo under way with no byte for this long has stopped rather than slowed down.
    static constexpr Tick kStoppedEchoMs = 1000;

    struct Step {
        std::uint32_t sendLength = 0; // payload length of the block to send now; 0 for none
        std::string error;            // what the reflector did wrong; the exchange is over
    };

    ProbeEngine(const IClock& clock, SampleStats& stats);

    void SetDivisor(std::uint32_t divisor) { m_nDivisor = divisor == 0 ? 1 : divisor; }

    // A new connection: any partial echo is dropped and measuring starts over with the first
    // block size. Returns the payload length of the block to send.
    std::uint32_t Restart();
    // The block asked for is built and its first byte about to be written: its round trip starts.
    void OnBlockSent();
    // The reflector closed the connection. One that closes twice on a block larger than any it
    // echoed refuses blocks of that size, so later connections keep below it instead of losing
    // every connection to the same growth; a single close may be a restart, which limits nothing.
    void OnConnectionLost();

    // Takes every byte that arrived together. Bytes after a complete echo arrived before the
    // next block could be sent, so they too are a protocol error, and that echo gives no sample.
    Step Feed(std::span<const std::uint8_t> bytes);

    std::uint32_t BlockSize() const { return m_nBlockSize; }
    std::uint32_t BlockCap() const { return m_nBlockCap; }
    // Part of the echo of the block in flight has arrived.
    bool EchoUnderWay() const { return m_bInFlight && !m_reader.WaitingForLength(); }
    // Why no sample comes while part of an echo is in: the reflector stopped in the middle of it,
    // or sends it a trickle at a time. Empty while no echo is under way.
    std::string StalledEcho() const;
    std::uint32_t Divisor() const { return m_nDivisor; }
    Tick SentTick() const { return m_dwSentTick; }

private:
    bool WrongLength() const;
    std::uint32_t OnEchoComplete();
    void MeasureInMicroseconds();
    void TakeSample(std::uint32_t rate, std::uint32_t elapsed);

    const IClock& m_clock;
    SampleStats& m_stats;
    std::uint32_t m_nDivisor = 1;
    std::uint32_t m_nBlockSize = kFirstBlockSize;
    std::uint32_t m_nBlockCap = kMaxBlockSize;
    std::uint32_t m_nLargestEchoed = 0;
    std::uint32_t m_nRefusedOnce = 0; // an unechoed block the last connection was lost on
    Tick m_dwSentTick = 0;
    Tick m_dwLastByteTick = 0;
    MicroTick m_sentMicroseconds = 0;
    bool m_bInFlight = false;
    EchoBlockReader m_reader{kMaxProbeBlockSize};
};
