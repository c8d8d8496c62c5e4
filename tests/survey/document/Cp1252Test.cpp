/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, with the lossless
 * flag starting at the opposite of the expected value so that a call that leaves it alone fails.
 */
#include <gtest/gtest.h>

#include "survey/document/Cp1252.h"

namespace {

TEST(Cp1252Test, EveryByteRoundTrips)
{
    // Byte 0 is in the string too, so both conversions must go by length and not stop at a NUL.
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Cp1252Test, KnownCharactersBothWays)
{
    // 0x81 has no character in the code page; it maps to the control U+0081, which lets it
    // round-trip.
    const std::pair<const char*, const char*> cases[] = {
        {"\x80", "\u20AC"}, {"\x9F", "\u0178"}, {"\xE9t\xE9", "\u00E9t\u00E9"},
        {"\x85", "\u2026"}, {"\x81", "\u0081"}, {"Lab 2", "Lab 2"},
    };
    for (const auto& [cp1252, utf8] : cases) {
        EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8);
        EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
    }
}

TEST(Cp1252Test, UnmappableAndMalformedBecomeQuestionMarks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\u4E2D", "?"},            // not in the code page
        {"a\xC3", "a?"},            // truncated sequence
        {"\xC0\xAF", "?"},          // overlong
        {"\xED\xA0\x80", "?"},      // surrogate
        {"\xF0\x9F\x98\x80x", "?x"} // outside the basic plane
    };
    for (const auto& [utf8, cp1252] : cases) {
        bool lossless = true;
        EXPECT_EQ(Utf8ToCp1252(utf8, &lossless), cp1252) << utf8;
        EXPECT_FALSE(lossless);
    }
}

} // namespace
