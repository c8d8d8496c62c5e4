/*
 * Checks how the interface that carries traffic is found in a Linux route table and whether that
 * interface is wireless. The table tests pass text straight to the parsers. The fixture tests
 * build a small directory tree with a route file and one directory per interface, then let the
 * detection read it through LinkPaths. A wireless link needs both a default route and a marker
 * directory on the interface of that route.
 */
#include "protocol/LinkDetection.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

class LinkFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test works in a directory named after itself; emptying it first keeps files of an
        // earlier run from deciding the result.
        m_root = std::filesystem::path(testing::TempDir()) /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "net");
        // The route file is only named here. It exists once WriteRoutes has run, which the test
        // without a route table relies on.
        m_paths = {m_root / "route", m_root / "net"};
    }

    void WriteRoutes(const std::string& rows)
    {
        std::ofstream(m_paths.routeTable) << kHeader << rows;
    }
    // The marker is a subdirectory such as "wireless"; without one the interface counts as wired.
    void AddInterface(const std::string& name, const char* marker = nullptr)
    {
        std::filesystem::create_directories(m_paths.netClass / name);
        if (marker)
            std::filesystem::create_directories(m_paths.netClass / name / marker);
    }

    std::filesystem::path m_root;
    LinkPaths m_paths;
};

} // namespace

TEST(DefaultRouteInterface, PicksTheUpDefaultRouteWithTheLowestMetric)
{
    const std::string table = std::string(kHeader) +
                              "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                              "wlan0\t00000000\t010200C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                              "eth1\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
                              "usb0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                              "garbage line\n";
    // eth1 has the lowest metric, 0, but its flags 0002 lack the up bit 0001. Of the default
    // routes that are up, usb0 with 100 beats wlan0 with 600.
    EXPECT_EQ(DefaultRouteInterface(table), "usb0");
    EXPECT_EQ(DefaultRouteInterface(std::string(kHeader)), std::nullopt);
    EXPECT_EQ(DefaultRouteInterface(""), std::nullopt);
}

TEST(RouteInterface, LongestPrefixThenLowestMetric)
{
    const std::string table = std::string(kHeader) +
                              "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                              "wlan0\t000000C0\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"
                              "eth2\t000200C0\t00000000\t0000\t0\t0\t0\t80FFFFFF\t0\t0\t0\n"
                              "usb0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                              "eth1\t00000000\t010200C0\t0003\t0\t0\t50\t00000000\t0\t0\t0\n";
    // Loopback gives "lo" although the table has no row for it; an IPv6 address gives nothing,
    // like text that is no address.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"192.0.2.7", "eth0"},   // the /25 on eth2 is down
        {"192.7.7.7", "wlan0"},  // only the /8 and the defaults match
        {"203.0.113.9", "eth1"}, // the default of lower metric
        {"127.0.0.1", "lo"},     {"not an address", std::nullopt}, {"::1", std::nullopt}};
    for (const auto& [address, iface] : cases) {
        EXPECT_EQ(RouteInterface(table, address), iface) << address;
    }
    EXPECT_EQ(RouteInterface(std::string(kHeader), "203.0.113.9"), std::nullopt);
}

TEST_F(LinkFixture, WirelessWhenTheDefaultRouteInterfaceIsWireless)
{
    WriteRoutes("wlan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    AddInterface("wlan0", "wireless");
    EXPECT_TRUE(DetectWirelessLink(m_paths));
}

TEST_F(LinkFixture, WirelessWhenTheInterfaceHasAPhy)
{
    WriteRoutes("wlp2s0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    // This marker alone is enough; there is no "wireless" directory here.
    AddInterface("wlp2s0", "phy80211");
    EXPECT_TRUE(DetectWirelessLink(m_paths));
}

TEST_F(LinkFixture, WiredWhenAWirelessCardDoesNotCarryTheDefaultRoute)
{
    WriteRoutes("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                "wlan0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
    AddInterface("eth0");
    AddInterface("wlan0", "wireless");
    EXPECT_FALSE(DetectWirelessLink(m_paths));
}

TEST_F(LinkFixture, WiredWithoutARouteTable)
{
    EXPECT_FALSE(DetectWirelessLink(m_paths));
}

TEST(ParseLinkChoice, AcceptsOnlyTheTwoWords)
{
    EXPECT_EQ(ParseLinkChoice("wireless"), true);
    // The result is an optional, and an empty one does not equal false, so this line tells "wired"
    // from a refused word.
    EXPECT_EQ(ParseLinkChoice("wired"), false);
    EXPECT_EQ(ParseLinkChoice("Wired"), std::nullopt);
    EXPECT_EQ(ParseLinkChoice(""), std::nullopt);
}
