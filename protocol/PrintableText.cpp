/*
 * Copies bytes 0x20 to 0x7E as they are and spells each other byte as four characters, so a
 * newline becomes \x0A.
 */
#include "protocol/PrintableText.h"

std::string PrintableText(std::string_view raw)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(raw.size());
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}
