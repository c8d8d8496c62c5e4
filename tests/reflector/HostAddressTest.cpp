#include "reflector/core/HostAddress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ChoiceCase {
    const char* name;
    std::vector<Ipv4Bytes> lookedUp;
    std::vector<Ipv4Bytes> interfaces;
    std::optional<Ipv4Bytes> expected;
};

class ChooseHostAddressTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseHostAddressTest, PrefersAddressesAPeerCanReach)
{
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(ChooseHostAddress(c.lookedUp, c.interfaces), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseHostAddressTest,
    ::testing::Values(
        ChoiceCase{"LookupFirst",
                   {{192, 168, 1, 37}, {10, 0, 0, 1}},
                   {{10, 0, 0, 1}},
                   Ipv4Bytes{192, 168, 1, 37}},
        ChoiceCase{"LookupSkipsLoopback",
                   {{127, 0, 1, 1}, {192, 168, 1, 37}},
                   {},
                   Ipv4Bytes{192, 168, 1, 37}},
        ChoiceCase{"DebianHostNameFallsToInterface",
                   {{127, 0, 1, 1}},
                   {{127, 0, 0, 1}, {10, 0, 0, 5}},
                   Ipv4Bytes{10, 0, 0, 5}},
        ChoiceCase{
            "OnlyLoopbackKeepsLookup", {{127, 0, 1, 1}}, {{127, 0, 0, 1}}, Ipv4Bytes{127, 0, 1, 1}},
        ChoiceCase{"NoLookupTakesInterface", {}, {{127, 0, 0, 1}}, Ipv4Bytes{127, 0, 0, 1}},
        ChoiceCase{"Nothing", {}, {}, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HostAddressText, BytesAreUnsignedAndTheTargetIsAlwaysABC255)
{
    EXPECT_EQ(FormatAddress({192, 168, 1, 37}), "192.168.1.37");
    EXPECT_EQ(SubnetBroadcastTarget({192, 168, 1, 37}), "192.168.1.255");
    EXPECT_EQ(FormatAddress({200, 129, 255, 128}), "200.129.255.128");
    EXPECT_EQ(SubnetBroadcastTarget({200, 129, 255, 128}), "200.129.255.255");
    EXPECT_EQ(FormatAddress({0, 0, 0, 0}), "0.0.0.0");
}

TEST(AnnouncedAddress, ALoopbackTargetHearsTheLoopbackAddress)
{
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "192.168.1.255"), "192.168.1.37");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "echo-peer"), "192.168.1.37");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "127.1.2.3"), "127.0.0.1");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "localhost"), "127.0.0.1");
}

} // namespace
