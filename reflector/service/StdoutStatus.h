#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "reflector/core/EchoStatus.h"

// The headless status output: every line written at once without ever waiting. When nobody
// reads stdout (a pipe whose reader hangs), lines beyond a small backlog are dropped and counted,
// and the count is written as soon as the reader takes lines again. A reader that has gone (EPIPE)
// or a stdout that cannot be written at all ends the output for good.
class CStdoutStatus final : public IStatusSink {
public:
    CStdoutStatus();
    ~CStdoutStatus() override;
    CStdoutStatus(const CStdoutStatus&) = delete;
    CStdoutStatus& operator=(const CStdoutStatus&) = delete;

    void SetStatus(std::string_view text) override;
    // Writes what is waiting, as far as the reader takes it; call now and then.
    void Flush();
    // Called once with the error (EPIPE when the reader has gone) when stdout fails for good;
    // nothing is written after it.
    void SetFailureHandler(std::function<void(int error)> handler)
    {
        m_onFailed = std::move(handler);
    }

private:
    bool WriteSome();
    void Fail(int error);

    int m_fd = 1;
    bool m_bOwnFd = false;
    bool m_bSocket = false;
    std::string m_pending;
    std::uint64_t m_nDropped = 0;
    bool m_bFailed = false;
    std::function<void(int error)> m_onFailed;
};
