/*
 * Drives a FrameProxyMeter by hand: a fake proxy collects the frames it sends and delivers made-up
 * answers, a fake clock moves only when told, and samples run through SampleStats to a recording
 * display. A test activates the meter, names a peer with a discovery answer and then answers
 * bursts; the last answer of a burst sends the next one within the same Deliver call. Silence is
 * noticed only in Tick. What a test finds in `sent` depends on when it was last cleared.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClock.h"
#include "RecordingDisplay.h"
#include "protocol/ProxyFrame.h"
#include "survey/measure/core/FrameProxyMeter.h"
#include "survey/measure/core/SampleStats.h"
#include "tests/support/FakeFrameProxy.h"

namespace {

constexpr MacAddress kPeer{0x02, 0x00, 0x00, 0x00, 0x00, 0x99};
constexpr MacAddress kStranger{0x02, 0x00, 0x00, 0x00, 0x00, 0x42};

// By default the answer comes from kPeer, goes to the adapter's own address and carries sequence
// 0, which stands for no number; a test changes single arguments to break single rules.
std::vector<std::uint8_t> Answer(std::uint16_t marker, bool peerWireless = false,
                                 const MacAddress& from = kPeer, std::uint8_t type = 12,
                                 std::uint32_t sequence = 0,
                                 const MacAddress& to = FakeFrameProxy::kOwnMac)
{
    ProxyFrame frame{};
    WriteProxyAnswer(frame, to, from, marker, peerWireless, sequence);
    // Written after WriteProxyAnswer so that a test's odd type stays in the frame.
    frame[kProxyTypeOffset] = type;
    return {frame.begin(), frame.end()};
}

// The first burst as the proxy sees it. It goes out in one piece only because its 50 frames stay
// below the first bound of 60 unanswered ones; longer bursts show up in parts.
std::vector<std::uint16_t> BurstMarkers()
{
    std::vector<std::uint16_t> markers(FrameProxyMeter::kBurstFrames, kMarkerBurstData);
    markers.push_back(kMarkerEndOfBurst);
    return markers;
}

std::vector<std::uint16_t> Join(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::uint16_t> kFlood(FrameProxyMeter::kFloodFrames, kMarkerDiscovery);

class FrameProxyMeterTest : public ::testing::Test {
protected:
    FrameProxyMeterTest() { stats.SetSink(&display); }

    FrameProxyMeter& Meter(bool localWireless = false)
    {
        // emplace destroys the previous meter before it builds the new one, so a test that loops
        // over cases gets a meter with no peer and no burst each time, on the same clock, proxy
        // and stats.
        meter.emplace(clock, stats, proxy, localWireless);
        return *meter;
    }

    // Activates and lets the peer answer discovery, so the first burst goes out.
    FrameProxyMeter& Discovered(bool localWireless = false)
    {
        FrameProxyMeter& m = Meter(localWireless);
        EXPECT_TRUE(m.Activate());
        proxy.Deliver(Answer(kMarkerDiscovery));
        // Drops the flood and the first burst, so `sent` shows only what later answers set off.
        proxy.sent.clear();
        return m;
    }

    // Answers every data frame of the current burst, the last one elapsedUs after it began;
    // afterwards `sent` holds what the next burst sent at once.
    void AnswerBurst(MicroTick elapsedUs, bool peerWireless = false)
    {
        const auto answer = Answer(kMarkerBurstData, peerWireless);
        // Counts from 1 to keep the last answer for after the clock has moved. The earlier answers
        // take no time, so elapsedUs is the length of the whole burst, provided nothing of it was
        // answered before.
        for (std::uint32_t i = 1; i < meter->BurstFrames(); ++i)
            proxy.Deliver(answer);
        proxy.sent.clear();
        clock.AdvanceMicroseconds(elapsedUs);
        proxy.Deliver(answer);
    }

    void Answers(int count, Tick spacingMs = 0, bool peerWireless = false)
    {
        // The clock moves before each answer, so the last one falls count x spacingMs after the
        // start: 50 answers at 4 ms make a burst of 200 ms.
        for (int i = 0; i < count; ++i) {
            clock.Advance(spacingMs);
            proxy.Deliver(Answer(kMarkerBurstData, peerWireless));
        }
    }

    std::vector<std::int32_t> Throughputs() const
    {
        std::vector<std::int32_t> values;
        for (const auto& [remaining, throughput, stability] : display.figures)
            values.push_back(throughput);
        return values;
    }

    FakeClock clock;
    FakeFrameProxy proxy;
    RecordingDisplay display;
    SampleStats stats;
    // Declared last and so destroyed first, while the clock, stats and proxy it was built with
    // still exist.
    std::optional<FrameProxyMeter> meter;
};

TEST_F(FrameProxyMeterTest, NeverActiveUnlessTheProxyServesExactlyOneAdapter)
{
    // Two adapters, no adapter, and a proxy that does not open although it has the one adapter:
    // each alone must keep the meter off and without a receiver.
    for (const auto& [open, adapters] :
         {std::pair{true, 2u}, std::pair{true, 0u}, std::pair{false, 1u}}) {
        proxy.open = open;
        proxy.adapterCount = adapters;
        FrameProxyMeter& m = Meter();
        EXPECT_FALSE(m.Activate());
        EXPECT_FALSE(m.IsActive());
        m.Tick();
        EXPECT_TRUE(proxy.sent.empty());
        EXPECT_EQ(proxy.receiver, nullptr);
        EXPECT_FALSE(m.Deactivate()) << "never opened";
    }
}

TEST_F(FrameProxyMeterTest, ActivationBroadcastsABoundedDiscoveryFromTheAdaptersAddress)
{
    FrameProxyMeter& m = Meter();
    ASSERT_TRUE(m.Activate());
    EXPECT_TRUE(m.Discovering());
    EXPECT_EQ(proxy.SentMarkers(), kFlood);
    for (const auto& frame : proxy.sent) {
        EXPECT_EQ(frame.size(), kProxyFrameSize);
        EXPECT_EQ(DestinationMac(frame), kBroadcastMac);
        EXPECT_EQ(SourceMac(frame), FakeFrameProxy::kOwnMac);
    }
    EXPECT_FALSE(m.Activate()) << "already active";
}

// Any other frame could name any station as the peer, and its answers would be counted.
TEST_F(FrameProxyMeterTest, OnlyADiscoveryAnswerSentToThisAdapterNamesThePeer)
{
    FrameProxyMeter& m = Meter();
    ASSERT_TRUE(m.Activate());
    proxy.sent.clear();
    // Each frame breaks one rule: sent to broadcast, sent to another station, wrong type, wrong
    // marker, and broadcast as the sender, which cannot be a peer. The answer delivered after the
    // loop keeps them all, and its sender becomes the peer.
    for (const auto& frame : {Answer(kMarkerDiscovery, false, kStranger, 12, 0, kBroadcastMac),
                              Answer(kMarkerDiscovery, false, kStranger, 12, 0, kPeer),
                              Answer(kMarkerDiscovery, false, kStranger, 0x55),
                              Answer(kMarkerBurstData, false, kStranger),
                              Answer(kMarkerDiscovery, false, kBroadcastMac)}) {
        proxy.Deliver(frame);
        EXPECT_TRUE(m.Discovering());
    }
    EXPECT_TRUE(proxy.sent.empty());
    proxy.Deliver(Answer(kMarkerDiscovery, false, kStranger));
    EXPECT_FALSE(m.Discovering());
    EXPECT_EQ(proxy.SentMarkers(), BurstMarkers());
    for (const auto& frame : proxy.sent)
        EXPECT_EQ(DestinationMac(frame), kStranger);
}

TEST_F(FrameProxyMeterTest, NumberedAnswersCountOnlyForFramesOfThisBurstNotYetAnswered)
{
    FrameProxyMeter& m = Meter();
    ASSERT_TRUE(m.Activate());
    proxy.sent.clear();
    proxy.Deliver(Answer(kMarkerDiscovery));
    std::vector<std::uint32_t> numbers;
    for (const auto& frame : proxy.sent)
        numbers.push_back(ProxySequence(frame));
    // 50 data frames and the end frame.
    ASSERT_EQ(numbers.size(), 51u);
    EXPECT_EQ(numbers.back(), 0u) << "the end frame carries none";
    for (std::size_t i = 1; i < 50; ++i)
        ASSERT_EQ(numbers[i], numbers[0] + i);
    // 0 means no number, so a data frame numbered 0 would look like one from a meter that does not
    // number.
    ASSERT_NE(numbers[0], 0u);
    const auto answer = [&](std::uint32_t sequence) {
        clock.Advance(4);
        proxy.Deliver(Answer(kMarkerBurstData, false, kPeer, 12, sequence));
    };
    answer(numbers[0]);
    answer(numbers[0]);      // again
    answer(numbers[0] + 50); // never sent
    answer(numbers[2]);      // one answer lost on the way is no fault
    answer(numbers[1]);      // but one that comes after a later one is
    EXPECT_EQ(m.Unsolicited(), 3u);
    // These 47 answers and the two accepted above, for numbers[0] and numbers[2], make 49.
    // numbers[1] came too late to count, so this burst cannot reach its fiftieth answer.
    for (std::size_t i = 3; i < 50; ++i)
        answer(numbers[i]);
    EXPECT_TRUE(display.figures.empty()) << "49 of 50 answered";
    EXPECT_TRUE(m.IsActive());
}

TEST_F(FrameProxyMeterTest, AnOlderPeerWithoutNumbersIsCountedUpToTheFramesSent)
{
    FrameProxyMeter& m = Meter();
    ASSERT_TRUE(m.Activate());
    // The burst is held back at the proxy while answers already arrive; without numbers the meter
    // can only compare their count with the frames that really went out.
    proxy.queueFull = true;
    proxy.Deliver(Answer(kMarkerDiscovery));
    Answers(5, 4);
    EXPECT_EQ(m.Unsolicited(), 5u) << "no frame of the burst has gone out yet";
    proxy.MakeReady();
    Answers(50, 4);
    EXPECT_EQ(Throughputs().size(), 1u);
    EXPECT_EQ(m.Unsolicited(), 5u);
}

// A forger that floods answers without seeing the discovery frames once became the peer.
TEST_F(FrameProxyMeterTest, APeerThatEchoesTheDiscoveryNumberIsHeldToNumbers)
{
    FrameProxyMeter& m = Meter();
    ASSERT_TRUE(m.Activate());
    // One number serves the whole flood, so an answer to any of its frames can prove that the peer
    // saw it.
    const std::uint32_t number = ProxySequence(proxy.sent.at(0));
    ASSERT_NE(number, 0u);
    for (const auto& frame : proxy.sent)
        EXPECT_EQ(ProxySequence(frame), number);
    proxy.Deliver(Answer(kMarkerDiscovery, false, kStranger, 12, number + 1));
    EXPECT_TRUE(m.Discovering()) << "a number this discovery never sent";
    proxy.sent.clear();
    proxy.Deliver(Answer(kMarkerDiscovery, false, kPeer, 12, number));
    ASSERT_FALSE(m.Discovering());
    std::vector<std::uint32_t> numbers;
    for (const auto& frame : proxy.sent)
        numbers.push_back(ProxySequence(frame));
    // These carry sequence 0. A peer that answered discovery without a number would have completed
    // the burst with them; this one has shown that it knows numbers, so all 50 are refused.
    Answers(50, 4);
    EXPECT_EQ(m.Unsolicited(), 50u) << "answers without a number are not this peer's";
    // Stops at kBurstFrames because the last entry of numbers belongs to the end frame, which is
    // not answered.
    for (std::size_t i = 0; i < FrameProxyMeter::kBurstFrames; ++i) {
        clock.Advance(4);
        proxy.Deliver(Answer(kMarkerBurstData, false, kPeer, 12, numbers[i]));
    }
    EXPECT_EQ(Throughputs().size(), 1u);
}

TEST_F(FrameProxyMeterTest, TooManyUnsolicitedFramesStopTheMeterAndSayWhy)
{
    FrameProxyMeter& m = Discovered();
    const auto forged = Answer(kMarkerBurstData, false, kStranger);
    // Exactly kMaxUnsolicited frames are borne; the next one stops the meter and sets the error
    // text.
    for (std::uint32_t i = 0; i < FrameProxyMeter::kMaxUnsolicited; ++i)
        proxy.Deliver(forged);
    EXPECT_TRUE(m.IsActive());
    EXPECT_TRUE(m.ProtocolError().empty());
    proxy.Deliver(forged);
    EXPECT_FALSE(m.IsActive());
    EXPECT_NE(m.ProtocolError().find("never sent"), std::string::npos) << m.ProtocolError();
    EXPECT_TRUE(display.figures.empty());
    ASSERT_TRUE(m.Activate());
    EXPECT_TRUE(m.ProtocolError().empty()) << "a new start forgets it";
}

TEST_F(FrameProxyMeterTest, FiftiethAnswerGivesTheHalvedSampleAndTheNextBurst)
{
    // Wireless here, wired peer: (151,400 bytes / 200 ms) x 2 / 2.
    FrameProxyMeter& m = Discovered(true);
    // 49 answers give nothing, however long they took: a sample comes only with the last answer,
    // here at 200 ms.
    Answers(49, 4);
    EXPECT_TRUE(display.figures.empty());
    Answers(1, 4);
    EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{757});
    EXPECT_EQ(m.Divisor(), 2u);
    EXPECT_FALSE(m.PeerWireless());
    EXPECT_EQ(proxy.SentMarkers(), BurstMarkers()) << "the next burst, as long: it was timed";
    EXPECT_EQ(m.BurstFrames(), FrameProxyMeter::kBurstFrames);
}

// 151,400 bytes of a 50-frame burst, timed to the microsecond; whole milliseconds would read
// 200,999 us as 200 ms.
TEST_F(FrameProxyMeterTest, SampleIsTheBurstsBytesOverItsMicroseconds)
{
    struct Case {
        MicroTick elapsedUs;
        bool local, peer;
        std::int32_t sample;
    };
    // The bytes count both directions: 50 frames x 1514 bytes x 2 = 151,400. The third case gives
    // 151,400 / 200.999 ms = 753.2, times divisor 2, halved, so 753 after cutting the fraction; a
    // time cut to 200 ms would give 757.
    for (const Case& c : {Case{200'000, false, false, 378}, Case{200'999, false, false, 376},
                          Case{200'999, true, false, 753}, Case{333'333, true, true, 908},
                          Case{800'000, false, true, 189}}) {
        display.figures.clear();
        stats.Reset();
        Discovered(c.local);
        AnswerBurst(c.elapsedUs, c.peer);
        EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{c.sample}) << c.elapsedUs;
    }
}

TEST_F(FrameProxyMeterTest, BurstDoublesWhileTooShortToTimeAndStopsAtTheCap)
{
    FrameProxyMeter& m = Discovered();
    std::vector<std::uint32_t> sizes;
    // The size limit ends the loop should the burst ever stop growing short of the cap.
    while (m.BurstFrames() < FrameProxyMeter::kMaxBurstFrames && sizes.size() < 20) {
        sizes.push_back(m.BurstFrames());
        // One microsecond short of the time needed, so the burst yields no sample and doubles.
        // After 12,800 frames doubling would give 25,600, which the cap cuts to 16,384.
        AnswerBurst(FrameProxyMeter::kTimedBurstUs - 1);
    }
    EXPECT_EQ(sizes, (std::vector<std::uint32_t>{50, 100, 200, 400, 800, 1600, 3200, 6400, 12800}));
    EXPECT_TRUE(display.figures.empty()) << "no burst lasted long enough to time";
    // At the cap even a short burst is timed: 2 x 16,384 frames of 1514 bytes in 1 ms, halved.
    AnswerBurst(1000);
    EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{24'805'376});
    EXPECT_EQ(m.BurstFrames(), FrameProxyMeter::kMaxBurstFrames);
}

TEST_F(FrameProxyMeterTest, BurstThatOutlastsItsTimeIsCutBackTowardsTwiceTheTarget)
{
    FrameProxyMeter& m = Discovered();
    // Three bursts of 1 ms are too short to time and grow the burst from 50 through 100 and 200 to
    // 400 frames.
    for (int i = 0; i < 3; ++i)
        AnswerBurst(1000);
    ASSERT_EQ(m.BurstFrames(), 400u);
    AnswerBurst(FrameProxyMeter::kLongestBurstUs);
    EXPECT_EQ(m.BurstFrames(), 400u) << "not yet too long";
    // 400 frames took twice the longest time, so at that rate 100 frames take half of it.
    AnswerBurst(2 * FrameProxyMeter::kLongestBurstUs);
    EXPECT_EQ(m.BurstFrames(), 100u) << "lasts about 400 ms at the rate just seen";
    AnswerBurst(100 * FrameProxyMeter::kLongestBurstUs);
    EXPECT_EQ(m.BurstFrames(), FrameProxyMeter::kBurstFrames) << "never below the first burst";
    EXPECT_EQ(display.figures.size(), 3u) << "each of the long bursts was timed";
}

TEST_F(FrameProxyMeterTest, UnansweredFramesStayWithinTheBoundAndTheEndFrameComesLast)
{
    FrameProxyMeter& m = Discovered();
    for (int i = 0; i < 3; ++i)
        AnswerBurst(1000);
    ASSERT_EQ(m.BurstFrames(), 400u);
    const std::uint32_t bound = m.FramesInFlightBound();
    ASSERT_LT(bound, 400u);
    EXPECT_EQ(proxy.SentMarkers(), std::vector<std::uint16_t>(bound, kMarkerBurstData));
    proxy.sent.clear();
    // With 400 frames and a bound of 240, the first 240 go out at once and these 159 answers
    // release one frame each. The next answer releases the 400th, and only then may the end frame
    // follow.
    Answers(static_cast<int>(400 - bound - 1));
    EXPECT_EQ(proxy.SentMarkers(), std::vector<std::uint16_t>(400 - bound - 1, kMarkerBurstData))
        << "one frame for each answer";
    proxy.sent.clear();
    Answers(1);
    EXPECT_EQ(proxy.SentMarkers(),
              (std::vector<std::uint16_t>{kMarkerBurstData, kMarkerEndOfBurst}));
}

// An older peer drops answers beyond 64 waiting; a current one queues the largest bound.
TEST_F(FrameProxyMeterTest, BoundGrowsAfterEachBurstThatReachedItAndHalvesAfterEachStall)
{
    FrameProxyMeter& m = Discovered();
    std::vector<std::uint32_t> bounds{m.FramesInFlightBound()};
    // The bursts have 50, 100, 200, 400, 800 and 1600 frames. Those of 100 and more reach the
    // bound and double it, until 480 would become 960 and is held at 512.
    for (int i = 0; i < 6; ++i) {
        AnswerBurst(1000);
        bounds.push_back(m.FramesInFlightBound());
    }
    EXPECT_EQ(bounds, (std::vector<std::uint32_t>{60, 60, 120, 240, 480, 512, 512}))
        << "the 50-frame burst never reached 60";
    bounds.clear();
    for (int i = 0; i < 5; ++i) {
        // One answer makes the burst a begun one, so the silence after it counts as a stall; with
        // no answer at all the tick would turn the meter off. Halving stops at 60, the first
        // bound.
        Answers(1, 1);
        clock.Advance(FrameProxyMeter::kStallMs + 1);
        m.Tick();
        bounds.push_back(m.FramesInFlightBound());
    }
    EXPECT_EQ(bounds, (std::vector<std::uint32_t>{256, 128, 64, 60, 60}));
    ASSERT_TRUE(m.Deactivate());
    ASSERT_TRUE(m.Activate());
    EXPECT_EQ(m.FramesInFlightBound(), FrameProxyMeter::kFirstFramesInFlight);
}

TEST_F(FrameProxyMeterTest, LostAnswerInAGrownBurstStallsAndRestartsAtTheSameSize)
{
    FrameProxyMeter& m = Discovered();
    for (int i = 0; i < 3; ++i)
        AnswerBurst(1000);
    // All but the last of the 400 frames are answered, 1 ms apart.
    Answers(399, 1);
    clock.Advance(FrameProxyMeter::kStallMs + 1);
    proxy.sent.clear();
    m.Tick();
    // The 399 answers' 1514 bytes over 399 ms: the frames still in flight count for nothing.
    EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{1514});
    EXPECT_EQ(m.FramesInFlightBound(), 120u) << "halved from 240";
    EXPECT_EQ(proxy.SentMarkers(), Join(kFlood, std::vector<std::uint16_t>(120, kMarkerBurstData)));
    EXPECT_EQ(m.BurstFrames(), 400u);
}

TEST_F(FrameProxyMeterTest, DivisorFollowsBothEndsLinks)
{
    struct Case {
        bool local, peer;
        std::uint32_t divisor;
        std::int32_t sample;
    };
    // A wireless link at either end doubles the figure, and two make it four times: 151,400 bytes
    // in 200 ms are 757, halved to 378, then 757 and 1514.
    for (const Case& c : {Case{false, false, 1, 378}, Case{true, false, 2, 757},
                          Case{false, true, 2, 757}, Case{true, true, 4, 1514}}) {
        display.figures.clear();
        stats.Reset();
        FrameProxyMeter& m = Discovered(c.local);
        Answers(50, 4, c.peer);
        EXPECT_EQ(m.Divisor(), c.divisor);
        EXPECT_EQ(m.PeerWireless(), c.peer);
        EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{c.sample});
    }
}

TEST_F(FrameProxyMeterTest, AnswersThatDoNotBelongToTheBurstAreNotCounted)
{
    Discovered();
    // 60 rounds are more than the 50 answers a burst needs, so if any one of the three kinds
    // counted, a sample would appear. The clock stands still meanwhile, which keeps the real burst
    // at 200 ms.
    for (int i = 0; i < 60; ++i) {
        proxy.Deliver(Answer(kMarkerBurstData, false, kPeer, 13));
        proxy.Deliver(Answer(kMarkerDiscovery));
        proxy.Deliver(Answer(kMarkerBurstData, false, kStranger));
    }
    EXPECT_TRUE(display.figures.empty());
    Answers(50, 4);
    EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{378});
}

// Counting the sent frames too, as the answered sample does, would read 908 here: six times what
// came back, and the more frames in flight the further off.
TEST_F(FrameProxyMeterTest, StalledBurstGivesOneSampleOfWhatCameBackAndARestart)
{
    FrameProxyMeter& m = Discovered();
    Answers(10, 10); // 15,140 bytes back over 100 ms
    clock.Advance(FrameProxyMeter::kStallMs);
    m.Tick();
    EXPECT_TRUE(display.figures.empty()) << "4000 ms is not yet a stall";
    proxy.sent.clear();
    // A stall needs more than 4000 ms since the last answer. Its sample ends at that answer, so
    // the silence is left out: 15,140 bytes / 100 ms = 151.
    clock.Advance(1);
    m.Tick();
    EXPECT_EQ(Throughputs(), std::vector<std::int32_t>{151});
    EXPECT_EQ(proxy.SentMarkers(), Join(kFlood, BurstMarkers()));
    // The restart keeps the peer: flood and burst both go to it directly, and the burst does not
    // wait for a new discovery answer.
    for (const auto& frame : proxy.sent)
        EXPECT_EQ(DestinationMac(frame), kPeer);
    EXPECT_TRUE(m.IsActive());
    Answers(50, 4);
    EXPECT_EQ(display.figures.size(), 2u) << "the restarted burst counts from zero";
}

// On a fast link a tick often falls between a burst's last answer and the next burst's first.
TEST_F(FrameProxyMeterTest, OnlyATickPeriodWithoutAnyAnswerDeactivates)
{
    FrameProxyMeter& m = Discovered();
    Answers(50, 4);
    // The next burst is out but unanswered. This tick passes because of the 50 answers before it;
    // the following one finds no answer since, and no begun burst to restart, and closes the
    // proxy.
    m.Tick();
    EXPECT_TRUE(m.IsActive()) << "the peer answered within this tick period";
    clock.Advance(2000);
    m.Tick();
    EXPECT_FALSE(m.IsActive());
    EXPECT_EQ(proxy.receiver, nullptr);
    EXPECT_TRUE(m.Activate()) << "the view starts it again";
}

TEST_F(FrameProxyMeterTest, StallWithinOneMillisecondGivesNoSample)
{
    FrameProxyMeter& m = Discovered();
    // The answer arrives at the instant the burst began, so the time to divide by would be 0. The
    // stall still restarts the burst and leaves the meter active.
    Answers(1, 0);
    clock.Advance(FrameProxyMeter::kStallMs + 1);
    m.Tick();
    EXPECT_TRUE(display.figures.empty()) << "a span of 0 gives no stall sample";
    EXPECT_TRUE(m.IsActive());
}

TEST_F(FrameProxyMeterTest, RefusedFramesWaitForTheProxyAndKeepTheirOrder)
{
    FrameProxyMeter& m = Meter();
    proxy.queueFull = true;
    ASSERT_TRUE(m.Activate());
    EXPECT_TRUE(proxy.sent.empty());
    proxy.MakeReady();
    EXPECT_EQ(proxy.SentMarkers(), kFlood);
    proxy.sent.clear();
    proxy.queueFull = true;
    // Names the peer while the proxy takes nothing, so the whole burst has to wait, with the end
    // frame still behind its 50 data frames.
    proxy.Deliver(Answer(kMarkerDiscovery));
    EXPECT_TRUE(proxy.sent.empty());
    proxy.MakeReady();
    EXPECT_EQ(proxy.SentMarkers(), BurstMarkers());
}

TEST_F(FrameProxyMeterTest, DeactivatedMeterSendsAndCountsNothing)
{
    FrameProxyMeter& m = Discovered();
    proxy.queueFull = true;
    Answers(49, 4);
    EXPECT_TRUE(m.Deactivate());
    EXPECT_FALSE(m.Deactivate());
    proxy.MakeReady();
    EXPECT_TRUE(proxy.sent.empty());
    // Handed to the meter directly, past the proxy. It would be the fiftieth answer, the one that
    // gives a sample and a new burst while the meter is active.
    m.OnFrame(Answer(kMarkerBurstData));
    m.Tick();
    EXPECT_TRUE(display.figures.empty());
}

} // namespace
