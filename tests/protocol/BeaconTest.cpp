/*
 * Checks the text beacon "Reflector:<address> <letter>" in both directions: formatting it, parsing
 * it and explaining why a datagram is refused. The parser is driven by a table of datagrams that
 * pins down how white space, letter case, NUL bytes and the address length are treated. Only W in
 * either case means wireless; another letter still parses, as wired.
 */
#include "protocol/Beacon.h"

#include <gtest/gtest.h>

TEST(FormatBeacon, WritesPrefixAddressSpaceAndLinkLetter)
{
    EXPECT_EQ(FormatBeacon("10.0.0.5", true), "Reflector:10.0.0.5 W");
    // 10 bytes of prefix, 8 of address, then the space and the letter make 20; the longest dotted
    // address has 15 bytes and gives 27.
    EXPECT_EQ(FormatBeacon("10.0.0.5", true).size(), 20u);
    EXPECT_EQ(FormatBeacon("192.168.1.37", false), "Reflector:192.168.1.37 L");
    EXPECT_EQ(FormatBeacon("255.255.255.255", false).size(), 27u);
}

// When matches is false, address and wireless are not compared and only fill the row.
struct ParseCase {
    const char* name;
    std::string datagram;
    bool matches;
    std::string address;
    bool wireless;
};

class ParseBeaconTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseBeaconTest, FollowsScanSemantics)
{
    const ParseCase& c = GetParam();
    const auto beacon = ParseBeacon(c.datagram);
    // Has to be an ASSERT: going on after a mismatch would dereference an empty optional.
    ASSERT_EQ(beacon.has_value(), c.matches);
    if (c.matches) {
        EXPECT_EQ(beacon->address, c.address);
        EXPECT_EQ(beacon->wireless, c.wireless);
    }
}

// An address of 19 characters is taken and one of 20 refuses the whole datagram instead of being
// cut. The two NUL rows pass an explicit length, because a plain literal would end at the NUL and
// the bytes behind it would never reach the parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBeaconTest,
    testing::Values(
        ParseCase{"Wireless", "Reflector:10.0.0.5 W", true, "10.0.0.5", true},
        ParseCase{"LowerW", "Reflector:10.0.0.5 w", true, "10.0.0.5", true},
        ParseCase{"Wired", "Reflector:10.0.0.5 L", true, "10.0.0.5", false},
        ParseCase{"LowerL", "Reflector:10.0.0.5 l", true, "10.0.0.5", false},
        ParseCase{"OtherLetter", "Reflector:10.0.0.5 x", true, "10.0.0.5", false},
        ParseCase{"HostName", "Reflector:echo-host W", true, "echo-host", true},
        ParseCase{"ExtraWhiteSpace", "Reflector: \t10.0.0.5 \n W", true, "10.0.0.5", true},
        ParseCase{"NoSpaceBeforeLetterTakesNextChar", "Reflector:1.2.3.4\tW", true, "1.2.3.4",
                  true},
        ParseCase{"TrailingTextIgnored", "Reflector:1.2.3.4 Wxyz", true, "1.2.3.4", true},
        ParseCase{"TokenOf19", "Reflector:" + std::string(19, 'a') + " W", true,
                  std::string(19, 'a'), true},
        ParseCase{"TokenOf20", "Reflector:" + std::string(20, 'a') + " W", false, "", false},
        ParseCase{"NoLetter", "Reflector:10.0.0.5", false, "", false},
        ParseCase{"NoLetterAfterSpace", "Reflector:10.0.0.5   ", false, "", false},
        ParseCase{"NoAddress", "Reflector:", false, "", false},
        ParseCase{"WrongCase", "reflector:10.0.0.5 W", false, "", false},
        ParseCase{"SpaceBeforeColon", "Reflector :10.0.0.5 W", false, "", false},
        ParseCase{"Empty", "", false, "", false},
        ParseCase{"EndsAtNul", std::string("Reflector:1.2.3.4\0 W", 20), false, "", false},
        ParseCase{"NulAfterLetter", std::string("Reflector:1.2.3.4 W\0junk", 24), true, "1.2.3.4",
                  true}),
    [](const testing::TestParamInfo<ParseCase>& test) { return std::string(test.param.name); });

TEST(ParseBeacon, NeverReadsPastTheDatagram)
{
    // The view ends right after the address: the letter beyond it must not be seen.
    const std::string storage = "Reflector:1.2.3.4 W";
    // Keeps 17 of the 19 bytes; the space and the letter stay in memory right behind the view,
    // where a parser that expects a terminator would find them.
    EXPECT_FALSE(ParseBeacon(std::string_view(storage).substr(0, storage.size() - 2)).has_value());
}

TEST(BeaconRefusal, SaysWhyADatagramThatStartsAsABeaconIsNotOne)
{
    // The first address is 27 bytes of terminal control sequences. Comparing the whole reason
    // shows that none of the sender's bytes are repeated in it.
    const std::pair<std::string, std::string> cases[] = {
        {"Reflector:\x1b]0;owned-terminal\x07\x1b[2J\x1b[3J L",
         "its address is longer than 19 bytes"},
        {"Reflector:   ", "it names no address"},
        {"Reflector:10.0.0.5", "no link letter follows its address"},
        {"Reflector:10.0.0.5 W", ""},
        {"junk on the port", ""},
    };
    for (const auto& [datagram, reason] : cases) {
        // An empty reason does not mean a valid beacon: text without the prefix gets one too.
        EXPECT_EQ(BeaconRefusal(datagram), reason) << datagram;
    }
}
