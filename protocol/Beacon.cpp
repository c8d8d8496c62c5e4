#include "protocol/Beacon.h"

#include <cctype>

namespace {

constexpr std::string_view kPrefix = "Reflector:";

bool IsScanSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void SkipSpace(std::string_view text, std::size_t& pos)
{
    while (pos < text.size() && IsScanSpace(text[pos]))
        ++pos;
}

} // namespace

std::string FormatBeacon(std::string_view address, bool wireless)
{
    std::string text(kPrefix);
    text += address;
    text += ' ';
    text += wireless ? 'W' : 'L';
    return text;
}

std::optional<Beacon> ParseBeacon(std::string_view datagram)
{
    const std::string_view text = datagram.substr(0, datagram.find('\0'));
    if (!text.starts_with(kPrefix))
        return std::nullopt;

    std::size_t pos = kPrefix.size();
    SkipSpace(text, pos);
    const std::size_t tokenStart = pos;
    while (pos < text.size() && !IsScanSpace(text[pos]))
        ++pos;
    const std::size_t tokenLength = pos - tokenStart;
    if (tokenLength == 0 || tokenLength > kMaxBeaconAddressLength)
        return std::nullopt;

    SkipSpace(text, pos);
    if (pos >= text.size())
        return std::nullopt;

    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
    return Beacon{std::string(text.substr(tokenStart, tokenLength)), letter == 'W'};
}
