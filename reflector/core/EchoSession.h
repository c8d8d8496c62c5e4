#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "protocol/EchoBlock.h"
#include "protocol/Tick.h"
#include "reflector/core/EchoStatus.h"
#include "reflector/core/MemoryBudget.h"

// One accepted connection of the echo service, without the socket. The caller receives straight
// into ReceiveSpace() and sends straight from PendingEcho(), so a payload byte is copied only by
// the kernel; the guards run on ticks the caller supplies.
//
// A session waits for a length, collects the payload, then echoes the whole block. While the
// echo is being written it takes no input, so a peer that never reads cannot make it hold more
// than one block. The block buffer grows with the bytes that have arrived, never with the length
// a peer announces, and every growth is granted by the shared memory budget.
class CEchoSession final {
public:
    static constexpr Tick kGuardMs = 5000;
    static constexpr std::int32_t kDefaultMaxBlockSize = 64 * 1024 * 1024;
    static constexpr Tick kDefaultIdleMs = 180'000;

    struct Limits final {
        std::int32_t maxBlockSize = kDefaultMaxBlockSize;
        Tick idleMs = kDefaultIdleMs; // a connection that sends nothing at all is closed after this
    };

    enum class CloseReason { None, BadLength, OutOfMemory, PayloadStalled, IdleBeforeFirstByte };

    // `statusSink` may be null: such a session reports nothing.
    CEchoSession(IStatusSink* statusSink, CMemoryBudget& budget, const Limits& limits, Tick now);
    ~CEchoSession();
    CEchoSession(const CEchoSession&) = delete;
    CEchoSession& operator=(const CEchoSession&) = delete;

    // Where the next received bytes go: never past the end of the current length or block.
    // Empty while the echo is under way or once the connection must close.
    std::span<std::uint8_t> ReceiveSpace();
    void OnReceived(std::size_t count, Tick now);

    // The part of the echo not yet written; empty when no echo is under way.
    std::span<const std::uint8_t> PendingEcho() const;
    void OnEchoWritten(std::size_t count, Tick now);

    // Applies whichever guard has expired by `now`.
    void OnTimer(Tick now);
    // Milliseconds until the next guard expires; nothing when none runs.
    std::optional<Tick> NextTimeout(Tick now) const;

    bool Echoing() const { return m_state == State::Echoing; }
    bool ShouldClose() const { return m_closeReason != CloseReason::None; }
    CloseReason WhyClose() const { return m_closeReason; }
    std::size_t BufferCapacity() const { return m_nCapacity; }

    // The connection has closed; a partly collected block is dropped.
    void OnClose();

private:
    enum class State { WaitingForLength, CollectingPayload, Echoing, Closed };
    struct Guard final {
        Tick start;
        Tick duration;
    };

    std::optional<Guard> RunningGuard() const;
    void OnLengthBytes(std::size_t count, Tick now);
    void StartBlock(Tick now);
    bool Grow();
    void StartEcho(Tick now);
    void FinishEcho(Tick now);
    void FreeBuffer();
    void Refuse(CloseReason reason);
    std::size_t BlockBytes() const { return kEchoLengthSize + static_cast<std::size_t>(m_nLength); }
    void Report(std::string_view text);

    IStatusSink* m_pStatusWnd;
    CMemoryBudget& m_budget;
    Limits m_limits;
    State m_state = State::WaitingForLength;
    CloseReason m_closeReason = CloseReason::None;
    bool m_bHeardFrom = false;
    // When the current wait began: the connection, the length read, the echo or the last arrival.
    Tick m_nGuardStart;

    std::array<std::uint8_t, kEchoLengthSize> m_lengthBytes{};
    std::size_t m_nLengthBytes = 0;
    std::int32_t m_nLength = 0;
    std::int32_t m_nReceived = 0;
    std::size_t m_nEchoed = 0;
    // The whole block, length bytes first; kept between blocks of one connection for a while,
    // so that a steady stream of blocks does not grow a new buffer every time.
    std::uint8_t* m_pBuffer = nullptr;
    std::size_t m_nCapacity = 0;
};
