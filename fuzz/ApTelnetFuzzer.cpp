#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "survey/accesspoint/core/ApReplies.h"
#include "survey/accesspoint/core/ApTelnetEngine.h"

namespace {

// The first byte splits the rest into pieces of that many bytes (at least one): the login is fed
// as the network might cut it, and each refused password is answered in turn, yes or no.
void DriveLogin(std::string_view input)
{
    const std::size_t pieceSize = input.empty() ? 1 : static_cast<unsigned char>(input[0]) + 1U;
    ApTelnetEngine engine("brantol", "config");
    bool answer = false;
    for (std::size_t at = 1; at < input.size(); at += pieceSize) {
        const ApTelnetEngine::Step step = engine.Feed(input.substr(at, pieceSize));
        if (step.askPassword) {
            answer = !answer;
            const std::string sent = engine.OnPasswordAnswer(
                answer ? std::optional<std::string>(input.substr(at)) : std::nullopt);
            if (sent.size() > ApTelnetEngine::kPasswordBufferSize + 1) {
                std::abort();
            }
        }
        if (step.reply && step.reply->size() > ApTelnetEngine::kMaxHeldText) {
            std::abort();
        }
    }
    const ApTelnetEngine::Step last = engine.OnQuiet();
    if (last.reply && last.reply->size() > ApTelnetEngine::kMaxHeldText) {
        std::abort();
    }
}

void ReadReplies(std::string_view input)
{
    std::string value;
    if (ExtractValue("AP_name", input, value) && value.size() > input.size()) {
        std::abort();
    }
    if (CleanApName(value).size() > kMaxApNameLength) {
        std::abort();
    }
    for (const ApAddress& address : ScanManagerReply(input)) {
        // Every address found reads back as itself.
        if (ParseDottedQuad(DottedQuad(address)) != address) {
            std::abort();
        }
    }
    if (ScanManagerReply(input).size() > kMaxManagerAddresses) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    DriveLogin(input);
    ReadReplies(input);
    return 0;
}
