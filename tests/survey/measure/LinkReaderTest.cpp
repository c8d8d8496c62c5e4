/*
 * Reads single interfaces through LinkReader and checks the state, the reason and the facts that
 * come back. Loopback, one end of a veth pair and names that belong to no interface cover the
 * answers without a radio. The last test needs three environment variables that describe a joined
 * link, and is skipped when one is unset.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "survey/measure/link/LinkReader.h"

// Against the real kernel, inside a network namespace of the test's own: only loopback and what
// the test adds are there, and none of it is wireless.
namespace {

TEST(LinkReader, LoopbackIsNotWirelessAndSaysNothingElse)
{
    LinkReader reader;
    // Capturing starts after the reader is built, so only output written during the five reads
    // counts; repeating them shows that one reader can be used again and stays quiet.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5; ++i) {
        const LinkReading reading = reader.Read("lo");
        EXPECT_EQ(reading.m_state, LinkStatus::NotWireless) << reading.m_strReason;
        EXPECT_TRUE(reading.m_strReason.starts_with("not wireless")) << reading.m_strReason;
        EXPECT_EQ(reading.m_facts, LinkFacts{});
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LinkReader, VethIsNotWireless)
{
    if (std::system("ip link add wmveth0 type veth peer name wmveth1 2>/dev/null") != 0) {
        GTEST_SKIP() << "no veth pair can be made here";
    }
    LinkReader reader;
    const LinkReading reading = reader.Read("wmveth0");
    // Deleting one end of a veth pair removes its peer too, so the name is free for the next run.
    EXPECT_EQ(std::system("ip link del wmveth0"), 0);
    EXPECT_EQ(reading.m_state, LinkStatus::NotWireless) << reading.m_strReason;
}

TEST(LinkReader, AnInterfaceThatIsNotThereIsNamed)
{
    LinkReader reader;
    // Linux interface names hold at most 15 characters, so the 64 cannot exist; for the empty name
    // the expected reason ends in the space after "named".
    for (const std::string& name :
         {std::string("wm-absent0"), std::string(64, 'x'), std::string()}) {
        const LinkReading reading = reader.Read(name);
        EXPECT_EQ(reading.m_state, LinkStatus::Unreadable);
        EXPECT_EQ(reading.m_strReason, "no interface named " + name);
    }
}

} // namespace

// Run by hwsim-e2e.sh once two simulated radios are joined: the facts the kernel gives end to end.
TEST(LinkReader, SimulatedRadioGivesItsLink)
{
    const char* station = std::getenv("WAVEMAP_HWSIM_STATION");
    const char* ssid = std::getenv("WAVEMAP_HWSIM_SSID");
    const char* bssid = std::getenv("WAVEMAP_HWSIM_BSSID");
    if (station == nullptr || ssid == nullptr || bssid == nullptr) {
        GTEST_SKIP() << "only with simulated radios (hwsim-e2e.sh)";
    }
    LinkReader reader;
    const LinkReading reading = reader.Read(station);
    ASSERT_EQ(reading.m_state, LinkStatus::Wireless) << reading.m_strReason;
    const LinkFacts& facts = reading.m_facts;
    EXPECT_EQ(facts.m_strSsid, ssid);
    EXPECT_EQ(facts.m_bssid, ParseMacText(bssid));
    EXPECT_EQ(facts.m_nFrequencyMhz, 2437u);
    // Must stop the test when empty, because the next line dereferences the optional.
    ASSERT_TRUE(facts.m_nSignalDbm);
    EXPECT_TRUE(ValidSignalDbm(*facts.m_nSignalDbm));
    EXPECT_TRUE(facts.m_tx);
    EXPECT_TRUE(facts.m_nConnectedSeconds);
}
