#include "survey/accesspoint/core/ApTelnetEngine.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kBannerWord = "Corvane";
constexpr std::string_view kPasswordPrompt = "Password:";
constexpr std::string_view kOk = "OK\r\n";
constexpr std::string_view kLineEnd = "\r\n";

std::string Line(std::string_view text)
{
    return std::string(text) + std::string(kLineEnd);
}

// Skips line ends and whole lines of stars (the echo of a typed password).
std::size_t SkipEcho(std::string_view text)
{
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n'))
            ++at;
        std::size_t stars = at;
        while (stars < text.size() && text[stars] == '*')
            ++stars;
        if (stars == at || text.substr(stars, kLineEnd.size()) != kLineEnd)
            return at;
        at = stars + kLineEnd.size();
    }
}

} // namespace

ApTelnetEngine::ApTelnetEngine(std::string password, std::string command)
    : m_strPassword(std::move(password)), m_strCommand(std::move(command))
{
}

ApTelnetEngine::Step ApTelnetEngine::Feed(std::string_view piece)
{
    if (Finished())
        return {};
    const std::size_t room = kMaxHeldText - m_held.size();
    m_held.append(piece.substr(0, room));
    if (piece.size() > room && m_nState != kWaitingForReply) {
        Fail("the access point sent more than " + std::to_string(kMaxHeldText) +
             " bytes without the text the login waits for");
        return {};
    }
    // A reply that fills the bound is as whole as it gets.
    return Advance(m_held.size() == kMaxHeldText);
}

ApTelnetEngine::Step ApTelnetEngine::OnQuiet()
{
    return Finished() ? Step{} : Advance(true);
}

ApTelnetEngine::Step ApTelnetEngine::OnClosed()
{
    if (Finished())
        return {};
    if (m_nState == kWaitingForReply && !m_held.empty())
        return Advance(true);
    Fail("the access point closed the connection");
    return {};
}

void ApTelnetEngine::OnStalled()
{
    if (Finished())
        return;
    static constexpr const char* kWaitingFor[] = {"its banner", "the password prompt",
                                                  "the login result", "the reply"};
    Fail(std::string("the access point did not send ") + kWaitingFor[m_nState] + " within " +
         std::to_string(kStallMs / 1000) + " s");
}

void ApTelnetEngine::OnConnectionFailed(const std::string& reason)
{
    if (!Finished())
        Fail(reason);
}

ApTelnetEngine::Step ApTelnetEngine::Advance(bool quiet)
{
    Step step;
    for (;;) {
        bool moved = false;
        switch (m_nState) {
        case kWaitingForBanner:
            moved = FindBanner();
            break;
        case kWaitingForPrompt:
            moved = FindPrompt(step);
            break;
        case kLoggingIn:
            moved = FinishLogin(step, quiet);
            break;
        case kWaitingForReply:
            moved = FinishReply(step, quiet);
            break;
        default:
            break;
        }
        if (!moved || step.askPassword || Finished())
            return step;
    }
}

// The maker's banner follows other text: the word at the very start of the stream fails. Until
// it is found, the held text is the stream from its start.
bool ApTelnetEngine::FindBanner()
{
    const std::size_t at = m_held.find(kBannerWord);
    if (at == std::string::npos)
        return false;
    if (at == 0) {
        Fail("the access point's banner is not the maker's");
        return false;
    }
    m_held.erase(0, at + kBannerWord.size());
    m_nState = kWaitingForPrompt;
    return true;
}

bool ApTelnetEngine::FindPrompt(Step& step)
{
    const std::size_t at = m_held.find(kPasswordPrompt);
    if (at == std::string::npos)
        return false;
    m_held.erase(0, at + kPasswordPrompt.size());
    step.send += Line(m_strPassword);
    m_nState = kLoggingIn;
    return true;
}

// A login ends at a new password prompt (refused), at "OK" or, for access points that say
// something else, once they fall quiet after more than the echo of the password.
ApTelnetEngine::Login ApTelnetEngine::LoginOutcome(bool quiet, std::size_t& resultEnd) const
{
    if (const std::size_t at = m_held.find(kPasswordPrompt); at != std::string::npos) {
        resultEnd = at + kPasswordPrompt.size();
        return Login::Refused;
    }
    if (const std::size_t at = m_held.find(kOk); at != std::string::npos) {
        resultEnd = at + kOk.size();
        return Login::Succeeded;
    }
    if (!quiet || SkipEcho(m_held) == m_held.size())
        return Login::Wait;
    resultEnd = m_held.size();
    return Login::Succeeded;
}

bool ApTelnetEngine::FinishLogin(Step& step, bool quiet)
{
    std::size_t resultEnd = 0;
    const Login outcome = LoginOutcome(quiet, resultEnd);
    if (outcome == Login::Wait)
        return false;
    m_held.erase(0, resultEnd);
    if (outcome == Login::Refused) {
        step.askPassword = true;
        return true;
    }
    step.send += Line(m_strCommand);
    m_nState = kWaitingForReply;
    m_nHeldAtCommand = m_held.size();
    return true;
}

// Whole once nothing more comes after the command, when the connection closes, or at the
// bound: the service's prompt is not known, so only time can tell. Text that came with the login
// result (a prompt) leads the reply.
bool ApTelnetEngine::FinishReply(Step& step, bool quiet)
{
    if (m_held.size() <= m_nHeldAtCommand || !quiet)
        return false;
    step.reply = std::move(m_held);
    m_held.clear();
    m_nState = kFinished;
    return true;
}

std::string ApTelnetEngine::OnPasswordAnswer(const std::optional<std::string>& password)
{
    if (m_nState != kLoggingIn)
        return {};
    if (!password) {
        Fail("the access point refused the password");
        return {};
    }
    return Line(std::string_view(*password).substr(0, kPasswordBufferSize - 1));
}

void ApTelnetEngine::Fail(std::string reason)
{
    m_failure = std::move(reason);
    m_held.clear();
    m_nState = kFailed;
}
