/*
 * Feeds hand-built frames to a FramePeer through a fake proxy and checks which ones it answers,
 * what the answers carry and how the others are counted. Frame builds the input, proxy.Deliver
 * hands it to the peer, and the answers collect in proxy.sent. Time comes from the shared g_nowUs,
 * which moves when a test adds to it and returns to zero whenever TestClock is called. The tests
 * activate a peer before they deliver frames to it.
 */
#include <gtest/gtest.h>

#include "protocol/ProxyFrame.h"
#include "reflector/core/FramePeer.h"
#include "tests/support/FakeFrameProxy.h"

namespace {

constexpr MacAddress kSurveyor{0x02, 0, 0, 0, 0, 0x77};

// The defaults give a full-size frame with the expected type and a unicast sender, so a test
// spells out just the part it is about.
std::vector<std::uint8_t> Frame(std::uint16_t marker, std::uint8_t type = kProxyFrameType,
                                const MacAddress& from = kSurveyor, std::uint32_t sequence = 0)
{
    ProxyFrame frame{};
    WriteProxyHeader(frame, FakeFrameProxy::kOwnMac, from, marker);
    WriteProxySequence(frame, sequence);
    frame[kProxyTypeOffset] = type;
    return {frame.begin(), frame.end()};
}

std::uint64_t g_nowUs = 0;

FramePeer::Clock TestClock()
{
    g_nowUs = 0;
    return [] { return g_nowUs; };
}

TEST(FramePeer, AnswersDiscoveryAndBurstDataToTheSenderWithItsLinkFlag)
{
    for (bool wireless : {false, true}) {
        FakeFrameProxy proxy;
        FramePeer peer(proxy, wireless, TestClock());
        ASSERT_TRUE(peer.Activate());
        for (std::uint16_t marker : {kMarkerDiscovery, kMarkerBurstData, kMarkerEndOfBurst})
            proxy.Deliver(Frame(marker));
        // This frame and the next differ from an answered one in a single field, the type or the
        // marker. Together with the end-of-burst frame, three of the five frames bring no answer,
        // which leaves 0xFFFF for discovery and 1482 for burst data.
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
    FramePeer idle(proxy, false, TestClock());
    EXPECT_FALSE(idle.Activate());
    proxy.adapterCount = 1;
    FramePeer peer(proxy, false, TestClock());
    ASSERT_TRUE(peer.Activate());
    // A refused answer counts as dropped and not as answered, so Answered() is 1 rather than 2
    // after the next frame.
    proxy.queueFull = true;
    proxy.Deliver(Frame(kMarkerBurstData));
    EXPECT_EQ(peer.Dropped(), 1u);
    proxy.queueFull = false;
    proxy.Deliver(Frame(kMarkerBurstData));
    EXPECT_EQ(peer.Answered(), 1u);
    proxy.Deliver(std::vector<std::uint8_t>(20, 0));
    EXPECT_EQ(peer.Answered(), 1u) << "too short to be a Mac-mode frame";
    auto fromGroup = Frame(kMarkerBurstData);
    // Byte 6 starts the source address in an Ethernet header, and the lowest bit of that byte
    // marks a group address.
    fromGroup[6] = 0x01;
    proxy.Deliver(fromGroup);
    EXPECT_EQ(peer.Answered(), 1u) << "a multicast source is not answered";
}

TEST(FramePeer, AnswersOnlyFullSizeFramesAndEchoesTheirSequenceNumber)
{
    FakeFrameProxy proxy;
    FramePeer peer(proxy, false, TestClock());
    ASSERT_TRUE(peer.Activate());
    const auto full = Frame(kMarkerBurstData, kProxyFrameType, kSurveyor, 0x00C0FFEE);
    // These are prefixes of a valid frame, so length is the sole reason to refuse them; the last
    // is one byte short.
    for (std::size_t length : {std::size_t{33}, std::size_t{60}, kProxyFrameSize - 1})
        proxy.Deliver(std::span(full).first(length));
    EXPECT_TRUE(proxy.sent.empty()) << "a short frame would make this host an amplifier";
    proxy.Deliver(full);
    ASSERT_EQ(proxy.sent.size(), 1u);
    EXPECT_EQ(ProxySequence(proxy.sent[0]), 0x00C0FFEEu);
    EXPECT_EQ(proxy.sent[0].size(), kProxyFrameSize);
}

TEST(FramePeer, EachSenderIsAnsweredAtMostAtTheFastestSurveysRate)
{
    FakeFrameProxy proxy;
    FramePeer peer(proxy, false, TestClock());
    ASSERT_TRUE(peer.Activate());
    constexpr MacAddress kOther{0x02, 0, 0, 0, 0, 0x78};
    const auto burst = Frame(kMarkerBurstData);
    // The clock stands still during this loop, so no allowance is earned back and the last 10
    // frames go over the rate.
    for (std::uint64_t i = 0; i < FramePeer::kAnswerBurst + 10; ++i)
        proxy.Deliver(burst);
    EXPECT_EQ(peer.Answered(), FramePeer::kAnswerBurst);
    EXPECT_EQ(peer.OverRate(), 10u);
    proxy.Deliver(Frame(kMarkerBurstData, kProxyFrameType, kOther));
    EXPECT_EQ(peer.Answered(), FramePeer::kAnswerBurst + 1) << "another sender has its own rate";
    g_nowUs += 1'000; // a millisecond earns 100 answers
    // The burst allowance is already spent, so 100 of these 150 frames are answered; the other
    // sender's one answer makes up the 101.
    for (int i = 0; i < 150; ++i)
        proxy.Deliver(burst);
    EXPECT_EQ(peer.Answered(), FramePeer::kAnswerBurst + 101);
}

} // namespace
