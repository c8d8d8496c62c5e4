#include <gtest/gtest.h>

#include "protocol/ProxyFrame.h"
#include "reflector/core/FramePeer.h"
#include "tests/support/FakeFrameProxy.h"

namespace {

constexpr MacAddress kSurveyor{0x02, 0, 0, 0, 0, 0x77};

std::vector<std::uint8_t> Frame(std::uint16_t marker, std::uint8_t type = kProxyFrameType)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, FakeFrameProxy::kOwnMac, kSurveyor, marker);
    frame[kProxyTypeOffset] = type;
    return {frame.begin(), frame.end()};
}

TEST(FramePeer, AnswersDiscoveryAndBurstDataToTheSenderWithItsLinkFlag)
{
    for (bool wireless : {false, true}) {
        FakeFrameProxy proxy;
        FramePeer peer(proxy, wireless);
        ASSERT_TRUE(peer.Activate());
        for (std::uint16_t marker : {kMarkerDiscovery, kMarkerBurstData, kMarkerEndOfBurst})
            proxy.Deliver(Frame(marker));
        proxy.Deliver(Frame(kMarkerBurstData, 13));
        proxy.Deliver(Frame(77));
        EXPECT_EQ(proxy.SentMarkers(), (std::vector<std::uint16_t>{0xFFFF, 1482}));
        for (const auto& answer : proxy.sent) {
            EXPECT_EQ(answer.size(), kProxyFrameSize);
            EXPECT_EQ(DestinationMac(answer), kSurveyor);
            EXPECT_EQ(SourceMac(answer), FakeFrameProxy::kOwnMac);
            EXPECT_EQ(answer[kProxyTypeOffset], kProxyFrameType);
            EXPECT_EQ(answer[kProxyLinkFlagOffset], wireless ? 1 : 0);
        }
        EXPECT_TRUE(IsBurstAnswer(proxy.sent[1]));
        EXPECT_FALSE(IsBurstAnswer(proxy.sent[0])) << "a discovery answer is not counted";
    }
}

TEST(FramePeer, DropsAnswersTheProxyRefusesAndNeedsOneAdapter)
{
    FakeFrameProxy proxy;
    proxy.adapterCount = 2;
    FramePeer idle(proxy, false);
    EXPECT_FALSE(idle.Activate());
    proxy.adapterCount = 1;
    FramePeer peer(proxy, false);
    ASSERT_TRUE(peer.Activate());
    proxy.queueFull = true;
    proxy.Deliver(Frame(kMarkerBurstData));
    EXPECT_EQ(peer.Dropped(), 1u);
    proxy.queueFull = false;
    proxy.Deliver(Frame(kMarkerBurstData));
    EXPECT_EQ(peer.Answered(), 1u);
    proxy.Deliver(std::vector<std::uint8_t>(20, 0));
    EXPECT_EQ(peer.Answered(), 1u) << "too short to be a Mac-mode frame";
    auto fromGroup = Frame(kMarkerBurstData);
    fromGroup[6] = 0x01;
    proxy.Deliver(fromGroup);
    EXPECT_EQ(peer.Answered(), 1u) << "a multicast source is not answered";
}

} // namespace
