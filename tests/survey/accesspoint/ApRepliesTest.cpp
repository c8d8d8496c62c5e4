/*
 * Pins down how text replies are read: a value after its key, dotted addresses, lists of addresses
 * and names. Each test passes literal input to free functions and compares the results, with no
 * state shared between tests.
 */
#include <gtest/gtest.h>

#include "survey/accesspoint/core/ApReplies.h"

TEST(ExtractValue, ReadsFromOneCharacterAfterTheColonToTheLineEnd)
{
    const struct {
        const char* text;
        bool found;
        const char* value;
    } cases[] = {
        {"AP_name: Lobby\r\n", true, "Lobby"},
        {"Model: X\r\nAP_name: Lobby\r\nChannel: 6\r\n", true, "Lobby"},
        {"AP_name:Lobby\r\n", true, "obby"}, // the character after the colon is always skipped
        {"AP_name: Lobby", true, ""},        // no CR LF after it
        {"AP_name:", true, ""},              // the text ends at the colon
        {"AP_name: Lobby\nx\r\n", true, "Lobby\nx"},
        {"AP_name Lobby\r\n", false, "unchanged"},
        {"", false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The preset text shows that ExtractValue leaves its output alone when the key is not
        // found, and sets it to empty when the key is there without a usable value.
        std::string value = "unchanged";
        EXPECT_EQ(ExtractValue("AP_name", c.text, value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ParseDottedQuad, AcceptsOnlyFourDecimalOctets)
{
    EXPECT_EQ(ParseDottedQuad("10.1.2.3"), (ApAddress{10, 1, 2, 3}));
    EXPECT_EQ(ParseDottedQuad("010.0.0.5"), (ApAddress{10, 0, 0, 5})) << "a leading 0 is decimal";
    EXPECT_EQ(ParseDottedQuad("255.255.255.255"), (ApAddress{255, 255, 255, 255}));
    // Refused are too few or too many parts, empty parts, a value above 255, four digits even when
    // they make 1, signs and trailing characters.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.3", "1.2.3.", ".1.2.3",
                            "0001.2.3.4", "1.2.3.4x", "-1.2.3.4", "1.2.3.+4"}) {
        EXPECT_FALSE(ParseDottedQuad(bad).has_value()) << bad;
    }
}

TEST(PackAddress, PutsTheFirstOctetInTheHighestByte)
{
    // 10, 1, 2, 3 become the bytes 0A 01 02 03; the other way, C0 A8 00 01 gives 192.168.0.1.
    EXPECT_EQ(PackAddress({10, 1, 2, 3}), 0x0A010203U);
    EXPECT_EQ(UnpackAddress(0xC0A80001U), (ApAddress{192, 168, 0, 1}));
    EXPECT_EQ(DottedQuad({10, 0, 0, 5}), "10.0.0.5");
}

TEST(ScanManagerReply, TakesTheAddressThatEndsEachLine)
{
    // Three of the seven lines count. An address may stand alone or follow other text, but it must
    // be valid and directly followed by CR LF, which the last line lacks.
    const std::string reply = "arp table\r\n"
                              "lobby 00:11:22:33:44:55 10.0.0.5\r\n"
                              "10.0.0.6\r\n"
                              "entry ends in a letter 10.0.0.7x\r\n"
                              "octal-looking 010.0.0.8\r\n"
                              "too big 10.0.0.256\r\n"
                              "no line end 10.0.0.9";
    const std::vector<ApAddress> expected = {{10, 0, 0, 5}, {10, 0, 0, 6}, {10, 0, 0, 8}};
    EXPECT_EQ(ScanManagerReply(reply), expected);
    EXPECT_TRUE(ScanManagerReply("\r\n\r\n1\r\n").empty());
}

TEST(ScanManagerReply, OnlyUnicastHostsAreTaken)
{
    // The first octet decides: 0 and everything from 224 up are left out, while 1, 127 and 223
    // stay.
    const std::string reply = "0.0.0.0\r\n0.1.2.3\r\n255.255.255.255\r\n224.0.0.1\r\n"
                              "239.255.255.250\r\n240.0.0.1\r\n1.0.0.1\r\n223.255.255.254\r\n"
                              "127.0.0.1\r\n";
    const std::vector<ApAddress> expected = {{1, 0, 0, 1}, {223, 255, 255, 254}, {127, 0, 0, 1}};
    EXPECT_EQ(ScanManagerReply(reply), expected);
}

TEST(ScanManagerReply, StopsAtTheBound)
{
    std::string reply;
    for (int i = 0; i < 1000; ++i) {
        reply += "10.0." + std::to_string(i / 250) + '.' + std::to_string(i % 250) + "\r\n";
    }
    const std::vector<ApAddress> addresses = ScanManagerReply(reply);
    ASSERT_EQ(addresses.size(), kMaxManagerAddresses);
    EXPECT_EQ(addresses.back(), (ApAddress{10, 0, 1, 5}));
}

TEST(CleanApName, DropsControlBytesAndCutsLongNames)
{
    // Only the control bytes go; the printable rest of the escape sequence, "[2J", stays in the
    // name.
    EXPECT_EQ(CleanApName("Lob\x1b[2Jby\x7f\t"), "Lob[2Jby");
    EXPECT_EQ(CleanApName("Caf\xe9"), "Caf\xe9") << "code page 1252 letters stay";
    EXPECT_EQ(CleanApName(std::string(500, 'x')).size(), kMaxApNameLength);
}
