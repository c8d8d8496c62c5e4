/*
 * Converts text between code page 1252 and UTF-8, one character at a time, with a Unicode code
 * point as the middle step. Both directions share the table for bytes 0x80 to 0x9F: indexed by
 * byte on the way out, searched by code point on the way back. Malformed input never stops a
 * conversion; it becomes '?' and clears the lossless flag.
 */
#include "survey/document/Cp1252.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePoint(std::uint8_t byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte);
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Three bytes are enough here, as the largest code point CodePoint returns is 0x2122.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// -1 when the code point has no byte in the code page.
int ByteFor(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    // Finds U+20AC at index 0, which gives byte 0x80. U+0080 itself is not in the table, so it
    // yields -1.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

// Decodes one UTF-8 sequence at `pos`, advancing it; returns U+FFFF for a malformed one.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    // U+FFFF has no byte in the code page, so ByteFor turns it into -1 like any other character
    // that does not fit.
    constexpr char32_t kMalformed = 0xFFFF;
    const auto lead = static_cast<std::uint8_t>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, c = lead & 0x07;
    } else {
        return kMalformed;
    }
    for (int i = 0; i < length; ++i) {
        if (pos >= text.size() || (static_cast<std::uint8_t>(text[pos]) & 0xC0) != 0x80) {
            // The offending byte is not consumed, so a valid character after a cut-off sequence is
            // still decoded.
            return kMalformed;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (static_cast<std::uint8_t>(text[pos++]) & 0x3F);
    }
    // Smallest code point that needs this many continuation bytes. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
    const bool overlong = c < kSmallest[static_cast<std::size_t>(length)];
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return overlong || surrogate || c > 0x10FFFF ? kMalformed : c;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        AppendUtf8(out, CodePoint(static_cast<std::uint8_t>(byte)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, bool* lossless)
{
    std::string out;
    out.reserve(utf8.size());
    bool kept = true;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // DecodeUtf8 consumes at least the lead byte, so the loop always ends.
        const int byte = ByteFor(DecodeUtf8(utf8, pos));
        kept = kept && byte >= 0;
        out += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    if (lossless != nullptr) {
        *lossless = kept;
    }
    return out;
}
