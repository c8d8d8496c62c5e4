#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The login dialogue with an access point's telnet service, free of sockets and clocks. It
// keeps what has arrived (bounded) and advances as far as the text allows, so the same bytes
// give the same dialogue however the network cuts them. The adapter sends what a step asks for,
// tells the owner what it reports, and says when the peer has closed, fallen quiet or stalled.
// A refused password is a question for the owner: the step says so, and the answer comes back
// through OnPasswordAnswer.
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
    // Text held while a step waits for the rest of what it looks for; also the longest reply.
    static constexpr std::size_t kMaxHeldText = std::size_t{64} * 1024;
    // A reply is whole once nothing more has come for this long; so is a login result that
    // says neither "OK" nor "Password:".
    static constexpr int kQuietMs = 500;
    // A login or command that goes no further for this long ends.
    static constexpr int kStallMs = 10'000;

    struct Step {
        std::string send;                 // bytes to send now, line end included; empty for none
        bool askPassword = false;         // the password was refused: ask the owner
        std::optional<std::string> reply; // the whole reply to the command
    };

    ApTelnetEngine(std::string password, std::string command);

    Step Feed(std::string_view piece);
    // Nothing has arrived for kQuietMs.
    Step OnQuiet();
    // The access point closed the connection: a reply under way is whole; anything else failed.
    Step OnClosed();
    // Nothing moved the dialogue on for kStallMs.
    void OnStalled();
    // The connection could not be made or broke, for the reason given.
    void OnConnectionFailed(const std::string& reason);
    // The owner's answer to a refused password: a text to try, or nothing, which fails the login.
    // Only the first kPasswordBufferSize - 1 bytes are sent. Returns what to send; the login
    // failed when the state is then kFailed.
    std::string OnPasswordAnswer(const std::optional<std::string>& password);

    std::int32_t State() const { return m_nState; }
    bool Finished() const { return m_nState == kFailed || m_nState == kFinished; }
    // Why the dialogue failed, for people; empty unless it did.
    const std::string& FailureReason() const { return m_failure; }

private:
    enum class Login { Wait, Refused, Succeeded };

    Step Advance(bool quiet);
    bool FindBanner();
    bool FindPrompt(Step& step);
    bool FinishLogin(Step& step, bool quiet);
    bool FinishReply(Step& step, bool quiet);
    Login LoginOutcome(bool quiet, std::size_t& resultEnd) const;
    void Fail(std::string reason);

    std::string m_strPassword;
    std::string m_strCommand;
    std::int32_t m_nState = kWaitingForBanner;
    std::string m_held;
    // Held text that came before the command was sent, and so is no reply to it.
    std::size_t m_nHeldAtCommand = 0;
    std::string m_failure;
};
