#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The login dialogue with an access point's telnet service, free of sockets. Each piece of
// received data advances the state by at most one step; the adapter sends what a step asks for
// and tells the owner what it reports. A refused password is a question for the owner: the step
// says so, and the answer comes back through OnPasswordAnswer.
class ApTelnetEngine final {
public:
    enum State : std::int32_t {
        kFailed = -1,
        kWaitingForBanner = 0,
        kWaitingForPrompt = 1,
        kLoggingIn = 2,
        kWaitingForReply = 3,
        kFinished = 4,
    };

    // The most the client reads at once, and the password buffer the owner fills.
    static constexpr std::size_t kReceiveSize = 4096;
    static constexpr std::size_t kPasswordBufferSize = 20;

    struct Step {
        std::string send;                 // bytes to send now, line end included; empty for none
        bool askPassword = false;         // the password was refused: ask the owner
        std::optional<std::string> reply; // the first piece after the command
    };

    ApTelnetEngine(std::string password, std::string command);

    Step Feed(std::string_view piece);
    // The owner's answer to a refused password: a text to try, or nothing, which fails the login.
    // Only the first kPasswordBufferSize - 1 bytes are sent. Returns what to send; the login
    // failed when the state is then kFailed.
    std::string OnPasswordAnswer(const std::optional<std::string>& password);

    std::int32_t State() const { return m_nState; }
    bool Finished() const { return m_nState == kFailed || m_nState == kFinished; }

private:
    Step AfterPassword(std::string_view piece);

    std::string m_strPassword;
    std::string m_strCommand;
    std::int32_t m_nState = kWaitingForBanner;
};
