/*
 * Drives MacModeControl with a clock moved by hand, a fake frame proxy and a display that records
 * what it is told. A test calls OnMacWatch to start the meter, delivers a discovery answer so that
 * a peer is found, then burst answers that become timed samples, and calls OnTick to let silence
 * or old figures be noticed. The recorded links, figures and liveness messages are then compared,
 * so both the order of calls and the clock steps between them matter.
 */
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "RecordingDisplay.h"
#include "protocol/ProxyFrame.h"
#include "survey/measure/core/MacModeControl.h"
#include "tests/support/FakeFrameProxy.h"

namespace {

constexpr MacAddress kPeer{0x02, 0, 0, 0, 0, 0x99};

// Builds the bytes of a peer's answer to the proxy's own address, ready for Deliver. The last flag
// marks the peer as wireless: after such an answer the third field of LinkState turns true.
std::vector<std::uint8_t> Answer(std::uint16_t marker, const MacAddress& from = kPeer)
{
    ProxyFrame frame{};
    WriteProxyAnswer(frame, FakeFrameProxy::kOwnMac, from, marker, true);
    return {frame.begin(), frame.end()};
}

// A wired computer's control whose meter has found its peer.
class DiscoveredMacModeControl : public ::testing::Test {
protected:
    DiscoveredMacModeControl()
    {
        // The meter has to be started before the answer is delivered, otherwise no discovery is
        // waiting for it.
        control.OnMacWatch();
        proxy.Deliver(Answer(kMarkerDiscovery));
    }

    FakeClock clock;
    FakeFrameProxy proxy;
    RecordingDisplay display;
    // Declared last because it holds references to the three above: it is built after them and
    // destroyed before them.
    MacModeControl control{clock, proxy, display, false};
};

TEST(MacModeControl, WatchShowsTheMeterAndRestartsItWhenItStopped)
{
    FakeClock clock;
    FakeFrameProxy proxy;
    RecordingDisplay display;
    MacModeControl control(clock, proxy, display, true);

    EXPECT_TRUE(control.OnMacWatch());
    // The second field is the constructor's last argument, this computer's own link; the first
    // turns true only once the peer has answered.
    EXPECT_EQ(display.links.back(), (LinkState{false, true, false}));
    proxy.Deliver(Answer(kMarkerDiscovery));
    for (int i = 0; i < 50; ++i) {
        clock.Advance(4); // 200 ms: long enough to time
        proxy.Deliver(Answer(kMarkerBurstData));
    }
    ASSERT_EQ(display.figures.size(), 1u);
    EXPECT_EQ(std::get<0>(display.figures.back()), 10) << "the view's statistics are fed";
    EXPECT_FALSE(control.OnMacWatch()) << "already active";
    EXPECT_EQ(display.links.back(), (LinkState{true, true, true}));

    EXPECT_TRUE(control.OnTick()) << "the peer answered within the tick period";
    clock.Advance(FrameProxyMeter::kTickPeriodMs);
    EXPECT_FALSE(control.OnTick()) << "a whole tick period without an answer: the meter stops";
    EXPECT_TRUE(control.OnMacWatch());
    // The restarted meter has no peer yet, but what was learned of the peer's link is kept, so the
    // third field stays true.
    EXPECT_EQ(display.links.back(), (LinkState{false, true, true}));

    control.ResetMeasurement();
    EXPECT_EQ(display.resets, 1);
    // An empty window counts 11 remaining; the single sample above had brought it to 10.
    EXPECT_EQ(control.Stats().Remaining(), 11);

    using Liveness = std::pair<bool, std::string>;
    // Neither the restart nor the Reset adds an entry, because the figures were already not live.
    EXPECT_EQ(display.lives, (std::vector<Liveness>{{false, "no Mac-mode peer answers"},
                                                    {true, ""},
                                                    {false, "no Mac-mode peer answers"}}))
        << "live from the first sample until the meter stopped, each change told once";
}

// A sample that stays away while the peer still answers (a burst that outlasts its time) is
// no measurement of now either.
TEST_F(DiscoveredMacModeControl, FiguresGoStaleWhenSamplesStopAndResetWaitsForTheNext)
{
    for (int i = 0; i < 50; ++i) {
        clock.Advance(4);
        proxy.Deliver(Answer(kMarkerBurstData));
    }
    ASSERT_EQ(display.lives.back(), (std::pair<bool, std::string>{true, ""}));
    // Each second brings an answer, so the meter does not stop for silence; only the age of the
    // last sample grows, to 6 s at the last tick.
    for (int second = 0; second < 6; ++second) {
        clock.Advance(1000);
        proxy.Deliver(Answer(kMarkerBurstData)); // answered, but the burst never completes
        control.OnTick();
    }
    EXPECT_EQ(display.lives.back(),
              (std::pair<bool, std::string>{false, "no sample from the Mac-mode peer for 6 s"}));

    for (int i = 0; i < 100; ++i) {
        clock.Advance(4);
        proxy.Deliver(Answer(kMarkerBurstData));
    }
    ASSERT_TRUE(display.lives.back().first) << "samples again";
    control.ResetMeasurement();
    EXPECT_EQ(display.lives.back(),
              (std::pair<bool, std::string>{false, "waiting for the first sample since Reset"}));
}

TEST(MacModeControl, WatchKeepsTryingWhileTheProxyCannotServe)
{
    FakeClock clock;
    FakeFrameProxy proxy;
    proxy.open = false;
    RecordingDisplay display;
    MacModeControl control(clock, proxy, display, false);
    EXPECT_FALSE(control.OnMacWatch());
    EXPECT_FALSE(control.OnMacWatch());
    EXPECT_TRUE(proxy.sent.empty());
    proxy.open = true;
    EXPECT_TRUE(control.OnMacWatch());
    // Each of the three calls shows the link state once, the two that failed included.
    EXPECT_EQ(display.links, (std::vector<LinkState>(3, LinkState{false, false, false})));
}

TEST_F(DiscoveredMacModeControl, APeerThatForgesAnswersIsSaidUntilTheFiguresAreLiveAgain)
{
    constexpr MacAddress kForger{0x02, 0, 0, 0, 0, 0x66};
    // The loop includes the bound, so it delivers one answer more than kMaxUnsolicited, from an
    // address other than the discovered peer's.
    for (std::uint32_t i = 0; i <= FrameProxyMeter::kMaxUnsolicited; ++i)
        proxy.Deliver(Answer(kMarkerBurstData, kForger));
    control.OnTick();
    ASSERT_FALSE(display.lives.back().first);
    EXPECT_NE(display.lives.back().second.find("never sent"), std::string::npos)
        << display.lives.back().second;
    const auto told = display.lives.size();
    EXPECT_TRUE(control.OnMacWatch()) << "started again";
    EXPECT_EQ(display.lives.size(), told) << "the reason stays until the figures are live";
}

} // namespace
