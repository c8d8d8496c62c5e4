#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/EchoBlock.h"
#include "reflector/core/EchoStatus.h"
#include "protocol/Tick.h"

// One accepted connection of the echo service, without the socket: received bytes go in, the
// echo comes out in chunks, and the 5000 ms guard runs on ticks the caller supplies.
//
// A session waits for a length, collects the payload, then echoes the whole block. While the
// echo is being written it takes no input, so a peer that never reads cannot make it buffer
// more than one block.
class CEchoSession final {
public:
    static constexpr Tick kGuardMs = 5000;
    static constexpr std::int32_t kDefaultMaxBlockSize = 64 * 1024 * 1024;

    // `statusSink` may be null: such a session reports nothing.
    CEchoSession(IStatusSink* statusSink, std::int32_t maxBlockSize);

    // Consumes received bytes up to the end of the next complete block and returns how many it
    // took; the rest must be offered again once AcceptsInput() is true.
    std::size_t OnReceive(std::span<const std::uint8_t> bytes, Tick now);

    bool AcceptsInput() const { return !m_bEchoing && !m_bRefused; }
    // The peer announced a length above the maximum or below 0: close the connection.
    bool Refused() const { return m_bRefused; }
    bool Echoing() const { return m_bEchoing; }

    // The next part of the echo not yet handed out, at most `maxBytes` long; empty when there is
    // none. The span stays valid until the next call on this session.
    std::span<const std::uint8_t> TakeEchoChunk(std::size_t maxBytes);
    // The socket has handed `bytes` of what it was given to the network.
    void OnEchoWritten(std::size_t bytes);

    // Gives up a length read or an echo that has not completed kGuardMs after it began.
    void OnTimer(Tick now);
    // Milliseconds until the running guard expires; nothing when no guard runs.
    std::optional<Tick> GuardRemaining(Tick now) const;

    // The connection has closed; a partly collected block is dropped.
    void OnClose();

private:
    void StartGuardTimer(Tick now);
    void StopGuardTimer() { m_bGuardRunning = false; }
    void StartEcho(Tick now);
    void FinishEcho();
    void Report(std::string_view text);

    IStatusSink* m_pStatusWnd;
    EchoBlockReader m_reader;
    bool m_bGuardRunning = false;
    Tick m_nGuardStart = 0;
    bool m_bRefused = false;

    bool m_bEchoing = false;
    std::vector<std::uint8_t> m_echo;
    std::size_t m_nHandedOut = 0;
    std::size_t m_nWritten = 0;
    // Bytes of an echo cut short by the guard that the socket still reports as written.
    std::size_t m_nAbandoned = 0;
};
