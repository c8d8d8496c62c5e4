#include "survey/accesspoint/core/ApTelnetEngine.h"

#include <utility>

namespace {

constexpr std::string_view kBannerWord = "Corvane";
constexpr std::string_view kPrompt = "Password:";
constexpr std::string_view kStars = "*\r\n";
constexpr std::string_view kOk = "OK\r\n";
constexpr std::string_view kLineEnd = "\r\n";

bool Holds(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string Line(std::string_view text)
{
    return std::string(text) + std::string(kLineEnd);
}

} // namespace

ApTelnetEngine::ApTelnetEngine(std::string password, std::string command)
    : m_strPassword(std::move(password)), m_strCommand(std::move(command))
{
}

ApTelnetEngine::Step ApTelnetEngine::Feed(std::string_view piece)
{
    Step step;
    switch (m_nState) {
    case kWaitingForBanner: {
        // A text that begins with the word does not count: the maker's banner follows other text.
        const std::size_t at = piece.find(kBannerWord);
        m_nState = at != std::string_view::npos && at > 0 ? kWaitingForPrompt : kFailed;
        break;
    }
    case kWaitingForPrompt:
        if (Holds(piece, kPrompt)) {
            step.send = Line(m_strPassword);
            m_nState = kLoggingIn;
        } else {
            m_nState = kFailed;
        }
        break;
    case kLoggingIn:
        return AfterPassword(piece);
    case kWaitingForReply:
        step.reply = std::string(piece);
        m_nState = kFinished;
        break;
    default:
        break;
    }
    return step;
}

ApTelnetEngine::Step ApTelnetEngine::AfterPassword(std::string_view piece)
{
    Step step;
    if (Holds(piece, kStars) && !Holds(piece, kOk)) {
        return step; // the echo of the password as stars
    }
    if (Holds(piece, kPrompt)) {
        step.askPassword = true;
        return step;
    }
    step.send = Line(m_strCommand);
    m_nState = kWaitingForReply;
    return step;
}

std::string ApTelnetEngine::OnPasswordAnswer(const std::optional<std::string>& password)
{
    if (m_nState != kLoggingIn) {
        return {};
    }
    if (!password) {
        m_nState = kFailed;
        return {};
    }
    return Line(std::string_view(*password).substr(0, kPasswordBufferSize - 1));
}
