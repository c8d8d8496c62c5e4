/*
 * Writes the reflector's announcement and reads it back. Both public readers run the same scan,
 * which yields either a Beacon or a reason; ParseBeacon keeps the one and BeaconRefusal the other,
 * so they cannot disagree about a datagram.
 */
#include "protocol/Beacon.h"

#include <cctype>
#include <utility>
#include <variant>

namespace {

constexpr std::string_view kPrefix = "Reflector:";

bool IsScanSpace(char c)
{
    // std::isspace is undefined for negative values, which a plain char above 0x7F can be.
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

namespace {

// The Beacon, or why a datagram that starts as one is refused; an empty reason for a datagram
// that is no Beacon at all.
std::variant<Beacon, std::string> ReadBeacon(std::string_view datagram)
{
    // Without a NUL, find() returns npos and substr() keeps the whole datagram.
    const std::string_view text = datagram.substr(0, datagram.find('\0'));
    if (!text.starts_with(kPrefix))
        return std::string();

    std::size_t pos = kPrefix.size();
    SkipSpace(text, pos);
    const std::size_t tokenStart = pos;
    while (pos < text.size() && !IsScanSpace(text[pos]))
        ++pos;
    const std::size_t tokenLength = pos - tokenStart;
    if (tokenLength == 0)
        return std::string("it names no address");
    if (tokenLength > kMaxBeaconAddressLength)
        return "its address is longer than " + std::to_string(kMaxBeaconAddressLength) + " bytes";

    SkipSpace(text, pos);
    if (pos >= text.size())
        return std::string("no link letter follows its address");

    // One character decides: 'w' and 'W' mean wireless, anything else wired, and whatever follows
    // it is ignored.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
    return Beacon{std::string(text.substr(tokenStart, tokenLength)), letter == 'W'};
}

} // namespace

std::optional<Beacon> ParseBeacon(std::string_view datagram)
{
    auto read = ReadBeacon(datagram);
    if (auto* beacon = std::get_if<Beacon>(&read))
        return std::move(*beacon);
    return std::nullopt;
}

std::string BeaconRefusal(std::string_view datagram)
{
    auto read = ReadBeacon(datagram);
    if (auto* reason = std::get_if<std::string>(&read))
        return std::move(*reason);
    return {};
}
