/*
 * Pins down which IPv4 address the host picks for itself, how it is written as text, and which
 * broadcast target and announced address follow from it. The choice and broadcast cases are tables
 * run through parameterised tests; the others are direct comparisons. Lookup results, interfaces
 * and netmasks are passed in as plain values instead of being read from the machine.
 */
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

TEST(HostAddressText, BytesAreUnsigned)
{
    EXPECT_EQ(FormatAddress({192, 168, 1, 37}), "192.168.1.37");
    // Read as signed char, bytes above 127 would come out negative, 200 as -56 for instance.
    EXPECT_EQ(FormatAddress({200, 129, 255, 128}), "200.129.255.128");
    EXPECT_EQ(FormatAddress({0, 0, 0, 0}), "0.0.0.0");
}

struct BroadcastCase {
    const char* name;
    Ipv4Bytes address;
    // Empty when the netmask is not known; the expected target then ends in .255, as it would for
    // a /24.
    std::optional<Ipv4Bytes> netmask;
    const char* expected;
};

class SubnetBroadcastTargetTest : public ::testing::TestWithParam<BroadcastCase> {};

TEST_P(SubnetBroadcastTargetTest, SetsEveryHostBitOfTheRealNetmask)
{
    const BroadcastCase& c = GetParam();
    EXPECT_EQ(SubnetBroadcastTarget(c.address, c.netmask), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubnetBroadcastTargetTest,
    ::testing::Values(
        BroadcastCase{"Slash8", {10, 20, 30, 40}, Ipv4Bytes{255, 0, 0, 0}, "10.255.255.255"},
        BroadcastCase{"Slash16", {172, 16, 5, 9}, Ipv4Bytes{255, 255, 0, 0}, "172.16.255.255"},
        BroadcastCase{"Slash24", {192, 168, 1, 37}, Ipv4Bytes{255, 255, 255, 0}, "192.168.1.255"},
        BroadcastCase{
            "Slash25LowerHalf", {192, 168, 1, 37}, Ipv4Bytes{255, 255, 255, 128}, "192.168.1.127"},
        BroadcastCase{
            "Slash25UpperHalf", {200, 129, 7, 200}, Ipv4Bytes{255, 255, 255, 128}, "200.129.7.255"},
        BroadcastCase{"Slash30", {192, 168, 1, 37}, Ipv4Bytes{255, 255, 255, 252}, "192.168.1.39"},
        BroadcastCase{
            "Slash31HasNone", {192, 168, 1, 36}, Ipv4Bytes{255, 255, 255, 254}, "255.255.255.255"},
        BroadcastCase{
            "Slash32HasNone", {192, 168, 1, 37}, Ipv4Bytes{255, 255, 255, 255}, "255.255.255.255"},
        BroadcastCase{"LoopbackSlash8", {127, 0, 0, 1}, Ipv4Bytes{255, 0, 0, 0}, "127.255.255.255"},
        BroadcastCase{"UnknownNetmask", {172, 16, 5, 9}, std::nullopt, "172.16.5.255"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AnnouncedAddress, ALoopbackTargetHearsTheLoopbackAddress)
{
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "192.168.1.255"), "192.168.1.37");
    // A host name that is not localhost leaves the host's own address in place.
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "echo-peer"), "192.168.1.37");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "127.1.2.3"), "127.0.0.1");
    EXPECT_EQ(AnnouncedAddress("192.168.1.37", "localhost"), "127.0.0.1");
}

} // namespace
