/*
 * Checks how link readings turn into text, how a frequency maps to its channel, and that the MAC
 * parser takes only the full colon form.
 */
#include <gtest/gtest.h>

#include "survey/linkfacts/LinkFacts.h"

namespace {

TEST(LinkFacts, ChannelsOfTheBands)
{
    // Most channels follow steps of 5 MHz from the start of their band: (2472 - 2407) / 5 = 13,
    // (5180 - 5000) / 5 = 36, (7115 - 5950) / 5 = 233. 2484 and 5935 lie off these steps and need
    // cases of their own.
    const std::pair<std::uint32_t, std::optional<int>> cases[] = {{2412, 1},
                                                                  {2472, 13},
                                                                  {2484, 14},
                                                                  {5180, 36},
                                                                  {5825, 165},
                                                                  {5935, 2},
                                                                  {5955, 1},
                                                                  {7115, 233},
                                                                  {58320, 1},
                                                                  {2400, std::nullopt},
                                                                  {5940, std::nullopt},
                                                                  {3000, std::nullopt}};
    for (const auto& [mhz, channel] : cases) {
        EXPECT_EQ(ChannelOfFrequency(mhz), channel) << mhz;
    }
}

TEST(LinkFacts, TextsUseTrueMinusAndCleanTheSsid)
{
    // The literal is split because a hex escape takes every hex digit that follows and would
    // swallow the 61.
    EXPECT_EQ(SignalText(-61), "\xe2\x88\x92"
                               "61 dBm");
    // Rates are in tenths of a Mbit/s.
    EXPECT_EQ(BitrateText(8667), "866.7 Mbit/s");
    EXPECT_EQ(RateText(LinkRate{8667, 9, 2, 80, true}),
              "866.7 Mbit/s (MCS 9, 2 streams, 80 MHz, short guard)");
    LinkReading reading{LinkStatus::Wireless, {}, {}};
    // Eight bytes holding a lone 0xE9, which is not valid UTF-8, and an escape character that a
    // terminal would obey; both must come out as visible \x text.
    reading.m_facts.m_strSsid = std::string("Caf\xe9\x1b[2J", 8);
    reading.m_facts.m_bssid = MacAddress{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    reading.m_facts.m_nFrequencyMhz = 2437;
    reading.m_facts.m_nSignalDbm = -67;
    // The empty fields drop out, brackets included.
    reading.m_facts.m_tx = LinkRate{1440, {}, {}, {}, false};
    EXPECT_EQ(LinkShortText(reading), "Caf\\xE9\\x1B[2J  02:11:22:33:44:55  ch 6  \xe2\x88\x92"
                                      "67 dBm  tx 144.0 Mbit/s");
    EXPECT_EQ(LinkShortText({LinkStatus::NotWireless, "not wireless", {}}), "not wireless");
}

TEST(LinkFacts, MacTextReadsBackAndRefusesAnythingElse)
{
    const MacAddress mac{0x02, 0xab, 0x00, 0xff, 0x10, 0x9c};
    EXPECT_EQ(ParseMacText(MacText(mac)), mac);
    EXPECT_EQ(ParseMacText("02:AB:00:FF:10:9C"), mac);
    for (const char* bad :
         {"", "02:ab:00:ff:10", "02:ab:00:ff:10:9g", "02-ab-00-ff-10-9c", "02:ab:00:ff:10:9c:"}) {
        EXPECT_FALSE(ParseMacText(bad)) << bad;
    }
}

} // namespace
