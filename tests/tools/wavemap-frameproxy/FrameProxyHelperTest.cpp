#include <vector>

#include <gtest/gtest.h>

#include "PacketLink.h"
#include "ProxyLoop.h"
#include "protocol/ProxyFrame.h"

namespace {

constexpr MacAddress kOwn{0x02, 0, 0, 0, 0, 1};
constexpr MacAddress kPeer{0x02, 0, 0, 0, 0, 2};

TEST(InterfaceName, OnlyKernelStyleNamesPass)
{
    for (const char* good : {"eth0", "veth-mac.1", "wlp2s0", "br_0"})
        EXPECT_TRUE(IsValidInterfaceName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "eth0 ", "sixteen_chars_xx", "-x\n"})
        EXPECT_FALSE(IsValidInterfaceName(bad)) << bad;
}

TEST(FramePolicy, OnlyOwnMacModeFramesLeaveAndOnlyMacModeFramesEnter)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, kPeer, kOwn, kMarkerBurstData);
    EXPECT_TRUE(MayLeave(frame, kOwn));
    EXPECT_TRUE(MayEnter(frame));
    EXPECT_FALSE(MayLeave(frame, kPeer)) << "forged source address";
    EXPECT_FALSE(MayLeave(std::span(frame).first(32), kOwn)) << "too short";
    std::vector<std::uint8_t> longer(frame.begin(), frame.end());
    longer.push_back(0);
    EXPECT_FALSE(MayLeave(longer, kOwn)) << "longer than a frame";
    ProxyFrame ip = frame;
    ip[12] = 0x08; // IPv4 EtherType
    ip[13] = 0x00;
    EXPECT_FALSE(MayLeave(ip, kOwn));
    EXPECT_FALSE(MayEnter(ip));
    ProxyFrame otherSnap = frame;
    otherSnap[17] = 0x00;
    EXPECT_FALSE(MayLeave(otherSnap, kOwn));
    EXPECT_FALSE(MayEnter(otherSnap));
}

} // namespace
