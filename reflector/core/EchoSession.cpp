#include "reflector/core/EchoSession.h"

#include <algorithm>

CEchoSession::CEchoSession(IStatusSink* statusSink, std::int32_t maxBlockSize)
    : m_pStatusWnd(statusSink), m_reader(maxBlockSize)
{
}

std::size_t CEchoSession::OnReceive(std::span<const std::uint8_t> bytes, Tick now)
{
    std::size_t used = 0;
    while (used < bytes.size() && AcceptsInput()) {
        if (m_reader.WaitingForLength()) {
            Report(kStatusReceiving);
            StartGuardTimer(now);
        }
        const auto step = m_reader.Feed(bytes.subspan(used));
        used += step.consumed;
        switch (step.event) {
        case EchoBlockReader::Event::NeedMore:
            // Only the length read is guarded; collecting payload may take as long as it takes.
            if (m_reader.Length() != 0)
                StopGuardTimer();
            break;
        case EchoBlockReader::Event::EmptyBlock:
            StopGuardTimer();
            break;
        case EchoBlockReader::Event::BadLength:
            StopGuardTimer();
            m_bRefused = true;
            break;
        case EchoBlockReader::Event::BlockComplete:
            StartEcho(now);
            break;
        }
    }
    return used;
}

std::span<const std::uint8_t> CEchoSession::TakeEchoChunk(std::size_t maxBytes)
{
    if (!m_bEchoing)
        return {};
    const std::size_t take = std::min(maxBytes, m_echo.size() - m_nHandedOut);
    const auto chunk = std::span(m_echo).subspan(m_nHandedOut, take);
    m_nHandedOut += take;
    return chunk;
}

void CEchoSession::OnEchoWritten(std::size_t bytes)
{
    const std::size_t abandoned = std::min(bytes, m_nAbandoned);
    m_nAbandoned -= abandoned;
    if (!m_bEchoing)
        return;
    m_nWritten += bytes - abandoned;
    if (m_nWritten >= m_echo.size())
        FinishEcho();
}

void CEchoSession::OnTimer(Tick now)
{
    if (!m_bGuardRunning || TicksSince(m_nGuardStart, now) < kGuardMs)
        return;
    if (m_bEchoing) {
        // What was handed out stays sent; the rest of the block is dropped.
        m_nAbandoned += m_nHandedOut - m_nWritten;
        FinishEcho();
    } else {
        m_reader.Clear();
        StopGuardTimer();
    }
}

std::optional<Tick> CEchoSession::GuardRemaining(Tick now) const
{
    if (!m_bGuardRunning)
        return std::nullopt;
    const Tick elapsed = TicksSince(m_nGuardStart, now);
    return elapsed >= kGuardMs ? Tick{0} : kGuardMs - elapsed;
}

void CEchoSession::OnClose()
{
    Report(kStatusWaiting);
    StopGuardTimer();
    m_reader.Clear();
    m_echo = std::vector<std::uint8_t>();
    m_bEchoing = false;
}

void CEchoSession::StartGuardTimer(Tick now)
{
    m_bGuardRunning = true;
    m_nGuardStart = now;
}

void CEchoSession::StartEcho(Tick now)
{
    Report(ReflectingStatus(m_reader.Length()));
    m_echo = m_reader.TakeBlock();
    m_nHandedOut = 0;
    m_nWritten = 0;
    m_bEchoing = true;
    StartGuardTimer(now);
}

void CEchoSession::FinishEcho()
{
    StopGuardTimer();
    m_echo = std::vector<std::uint8_t>();
    m_bEchoing = false;
    Report(kStatusReflected);
}

void CEchoSession::Report(std::string_view text)
{
    if (m_pStatusWnd)
        m_pStatusWnd->SetStatus(text);
}
