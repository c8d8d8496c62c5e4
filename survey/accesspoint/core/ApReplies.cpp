/*
 * Turns reply text into values: the text after a key, a list of addresses and a name fit for
 * display. Malformed input gives false, nullopt or a skipped line, never a partly filled address.
 * Addresses are held as four octets and converted to dotted text or one packed number on demand.
 * The functions keep no state between calls.
 */
#include "survey/accesspoint/core/ApReplies.h"

#include <charconv>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

std::optional<std::uint8_t> ParseOctet(std::string_view text)
{
    if (text.empty() || text.size() > 3) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" yields 12 without an
    // error; comparing end with the end of the text refuses it.
    if (error != std::errc() || end != text.data() + text.size() || value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::string_view AddressRunBefore(std::string_view text, std::size_t lineEnd)
{
    std::size_t start = lineEnd;
    while (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == '.')) {
        --start;
    }
    return text.substr(start, lineEnd - start);
}

} // namespace

bool ExtractValue(std::string_view key, std::string_view text, std::string& value)
{
    // The first match counts. With key "Name" and text "Name: Roof" before a CR LF, the marker is
    // 5 long, so start is 6, end is 10 and the value is "Roof".
    const std::string marker = std::string(key) + ':';
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) {
        return false;
    }
    // The character after the colon, normally a space, is skipped whatever it is.
    const std::size_t start = at + marker.size() + 1;
    // If the text ends at the colon, start lies one past its size; the value is then empty and the
    // key still counts as found.
    const std::size_t end = start <= text.size() ? text.find(kLineEnd, start) : std::string::npos;
    value = end == std::string_view::npos ? std::string()
                                          : std::string(text.substr(start, end - start));
    return true;
}

std::optional<ApAddress> ParseDottedQuad(std::string_view text)
{
    ApAddress address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i + 1 == address.size();
        // The last part must have no dot after it and the earlier ones must: "10.0.0" fails on the
        // third pass, "10.0.0.7.1" on the fourth.
        if (last != (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const std::optional<std::uint8_t> octet = ParseOctet(text.substr(0, dot));
        if (!octet) {
            return std::nullopt;
        }
        address[i] = *octet;
        text = last ? std::string_view() : text.substr(dot + 1);
    }
    return address;
}

std::string DottedQuad(const ApAddress& address)
{
    return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
           std::to_string(address[2]) + '.' + std::to_string(address[3]);
}

std::uint32_t PackAddress(const ApAddress& address)
{
    return (std::uint32_t{address[0]} << 24) | (std::uint32_t{address[1]} << 16) |
           (std::uint32_t{address[2]} << 8) | std::uint32_t{address[3]};
}

ApAddress UnpackAddress(std::uint32_t packed)
{
    return {static_cast<std::uint8_t>(packed >> 24), static_cast<std::uint8_t>(packed >> 16),
            static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed)};
}

bool IsUnicastHost(const ApAddress& address)
{
    constexpr std::uint8_t kFirstMulticast = 224;
    return address[0] != 0 && address[0] < kFirstMulticast;
}

std::vector<ApAddress> ScanManagerReply(std::string_view text)
{
    std::vector<ApAddress> addresses;
    for (std::size_t at = text.find(kLineEnd); at != std::string_view::npos;
         at = text.find(kLineEnd, at + 1)) {
        // The test for 0 keeps the look at the previous character inside the text. A line with a
        // space after its address is passed over.
        if (at == 0 || !IsDigit(text[at - 1])) {
            continue;
        }
        const std::optional<ApAddress> address = ParseDottedQuad(AddressRunBefore(text, at));
        if (address && IsUnicastHost(*address)) {
            addresses.push_back(*address);
            // The limit counts accepted addresses, not lines. Duplicates are kept and count too.
            if (addresses.size() == kMaxManagerAddresses) {
                break;
            }
        }
    }
    return addresses;
}

std::string CleanApName(std::string_view name)
{
    std::string clean;
    for (const char c : name) {
        // Tested before each byte and against the cleaned text, so dropped control bytes do not
        // use up the length.
        if (clean.size() == kMaxApNameLength) {
            break;
        }
        if (!IsControl(c)) {
            clean.push_back(c);
        }
    }
    return clean;
}
