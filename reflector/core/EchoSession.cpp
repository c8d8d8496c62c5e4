/*
 * Drives one echo connection as a state machine. The caller fills ReceiveSpace and reports the
 * count to OnReceived, which completes first the length and then the payload; StartEcho then opens
 * the block to PendingEcho, and OnEchoWritten counts it out until FinishEcho waits for the next
 * length. Each state has its own use of m_nGuardStart, which OnTimer checks. Buffer memory is
 * matched by a reservation in the shared budget, returned by FreeBuffer. Refuse is final: the
 * session takes no more input and the caller must act on ShouldClose.
 */
#include "reflector/core/EchoSession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The first buffer of a block; it doubles from there as bytes keep arriving.
constexpr std::size_t kFirstChunk = std::size_t{64} * 1024;

} // namespace

CEchoSession::CEchoSession(IStatusSink* statusSink, CMemoryBudget& budget, const Limits& limits,
                           Tick now)
    : m_pStatusWnd(statusSink), m_budget(budget), m_limits(limits), m_nGuardStart(now)
{
}

CEchoSession::~CEchoSession()
{
    FreeBuffer();
}

std::span<std::uint8_t> CEchoSession::ReceiveSpace()
{
    switch (m_state) {
    case State::WaitingForLength:
        // Offers only the rest of the length, so no payload byte can land here.
        return std::span(m_lengthBytes).subspan(m_nLengthBytes);
    case State::CollectingPayload: {
        const std::size_t filled = kEchoLengthSize + static_cast<std::size_t>(m_nReceived);
        // Growth happens here, before the read. If it is refused, the empty span comes with a
        // closed session, so ShouldClose has to be checked after this call.
        if (filled >= m_nCapacity && !Grow())
            return {};
        // A kept buffer may be larger than this block; without the limit a read could swallow the
        // next block's length.
        return {m_pBuffer + filled, std::min(m_nCapacity, BlockBytes()) - filled};
    }
    case State::Echoing:
    case State::Closed:
        break;
    }
    return {};
}

void CEchoSession::OnReceived(std::size_t count, Tick now)
{
    if (count == 0)
        return;
    m_bHeardFrom = true;
    if (m_state == State::WaitingForLength) {
        OnLengthBytes(count, now);
        return;
    }
    m_nReceived += static_cast<std::int32_t>(count);
    // Each arrival restarts the guard, so it measures silence and not the time of the whole block.
    m_nGuardStart = now;
    if (m_nReceived == m_nLength)
        StartEcho(now);
}

void CEchoSession::OnLengthBytes(std::size_t count, Tick now)
{
    // Only the first length byte starts the guard: a length that trickles in has 5000 ms in all.
    if (m_nLengthBytes == 0) {
        Report(kStatusReceiving);
        m_nGuardStart = now;
    }
    m_nLengthBytes += count;
    if (m_nLengthBytes < kEchoLengthSize)
        return;
    m_nLengthBytes = 0;
    m_nLength = DecodeEchoLength(m_lengthBytes);
    // A zero length is a complete block without payload: nothing is echoed.
    if (m_nLength == 0) {
        m_nGuardStart = now; // a kept buffer's time starts again
        return;
    }
    // Must come before BlockBytes() is used, where a negative length would become a huge unsigned
    // size.
    if (m_nLength < 0 || m_nLength > m_limits.maxBlockSize) {
        Refuse(CloseReason::BadLength);
        return;
    }
    StartBlock(now);
}

void CEchoSession::StartBlock(Tick now)
{
    // A kept buffer far larger than this block would hold memory the block never uses.
    if (m_nCapacity > std::max(kFirstChunk, 2 * BlockBytes()))
        FreeBuffer();
    // Without a buffer, the first Grow copies the length bytes instead.
    if (m_pBuffer)
        std::memcpy(m_pBuffer, m_lengthBytes.data(), kEchoLengthSize);
    m_nReceived = 0;
    m_nGuardStart = now;
    m_state = State::CollectingPayload;
}

bool CEchoSession::Grow()
{
    // Doubles up to the block's end: a block of 200000 bytes in all gets 65536, then 131072, then
    // 200000.
    const std::size_t capacity = std::min(BlockBytes(), std::max(kFirstChunk, 2 * m_nCapacity));
    // The old buffer counts until it is gone, so the budget holds even while realloc copies.
    if (!m_budget.TryReserve(capacity, BlockBytes())) {
        Refuse(CloseReason::OutOfMemory);
        return false;
    }
    auto* grown = static_cast<std::uint8_t*>(std::realloc(m_pBuffer, capacity));
    if (!grown) {
        // A failed realloc leaves the old buffer valid, so only the new reservation is returned
        // here; Refuse frees the old buffer with its own.
        m_budget.Release(capacity);
        Refuse(CloseReason::OutOfMemory);
        return false;
    }
    if (!m_pBuffer)
        std::memcpy(grown, m_lengthBytes.data(), kEchoLengthSize);
    m_budget.Release(m_nCapacity);
    m_pBuffer = grown;
    m_nCapacity = capacity;
    return true;
}

void CEchoSession::StartEcho(Tick now)
{
    Report(ReflectingStatus(m_nLength));
    m_nEchoed = 0;
    m_nGuardStart = now;
    m_state = State::Echoing;
}

std::span<const std::uint8_t> CEchoSession::PendingEcho() const
{
    if (m_state != State::Echoing)
        return {};
    // Counted from the start of the buffer, so the length bytes are echoed too.
    return {m_pBuffer + m_nEchoed, BlockBytes() - m_nEchoed};
}

void CEchoSession::OnEchoWritten(std::size_t count, Tick now)
{
    // A write reported after the timer has ended the echo must not count towards a later one.
    if (m_state != State::Echoing)
        return;
    // The guard is not restarted, so the whole echo has 5000 ms from StartEcho, however steadily
    // it moves.
    m_nEchoed += count;
    if (m_nEchoed >= BlockBytes())
        FinishEcho(now);
}

// Keeps the buffer for the next block; the guard started here frees it if none begins in time.
void CEchoSession::FinishEcho(Tick now)
{
    m_nLength = 0;
    m_nReceived = 0;
    m_nEchoed = 0;
    m_nGuardStart = now;
    m_state = State::WaitingForLength;
    Report(kStatusReflected);
}

std::optional<CEchoSession::Guard> CEchoSession::RunningGuard() const
{
    switch (m_state) {
    case State::WaitingForLength:
        if (!m_bHeardFrom)
            return Guard{m_nGuardStart, m_limits.idleMs};
        if (m_nLengthBytes > 0 || m_pBuffer)
            return Guard{m_nGuardStart, kGuardMs};
        // A peer that has sent something and holds no buffer may stay quiet without limit.
        return std::nullopt;
    case State::CollectingPayload:
    case State::Echoing:
        return Guard{m_nGuardStart, kGuardMs};
    case State::Closed:
        break;
    }
    return std::nullopt;
}

std::optional<Tick> CEchoSession::NextTimeout(Tick now) const
{
    const auto guard = RunningGuard();
    if (!guard)
        return std::nullopt;
    // Holds across the wrap: from 4294967290 to 10 is 16 ms.
    const Tick elapsed = TicksSince(guard->start, now);
    return elapsed >= guard->duration ? Tick{0} : guard->duration - elapsed;
}

void CEchoSession::OnTimer(Tick now)
{
    const auto guard = RunningGuard();
    if (!guard || TicksSince(guard->start, now) < guard->duration)
        return;
    switch (m_state) {
    case State::WaitingForLength:
        if (!m_bHeardFrom)
            Refuse(CloseReason::IdleBeforeFirstByte);
        else if (m_nLengthBytes > 0)
            m_nLengthBytes = 0; // the stale bytes are dropped; the next four are a new length
        else
            FreeBuffer();
        break;
    case State::CollectingPayload:
        // The block can never complete now, and the stream has lost its framing with it.
        Refuse(CloseReason::PayloadStalled);
        break;
    case State::Echoing:
        // What was written stays sent; the rest of the block is dropped.
        FinishEcho(now);
        break;
    case State::Closed:
        break;
    }
}

// Leaves m_closeReason alone, so WhyClose() still answers afterwards.
void CEchoSession::OnClose()
{
    Report(kStatusWaiting);
    FreeBuffer();
    m_state = State::Closed;
}

void CEchoSession::FreeBuffer()
{
    std::free(m_pBuffer);
    // Needs the old capacity, so it comes before the reset; the zero left behind makes a second
    // call return nothing more.
    m_budget.Release(m_nCapacity);
    m_pBuffer = nullptr;
    m_nCapacity = 0;
}

void CEchoSession::Refuse(CloseReason reason)
{
    m_closeReason = reason;
    m_nLength = 0;
    m_nLengthBytes = 0;
    FreeBuffer();
    m_state = State::Closed;
}

void CEchoSession::Report(std::string_view text)
{
    if (m_pStatusWnd)
        m_pStatusWnd->SetStatus(text);
}
