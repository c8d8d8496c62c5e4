/*
 * Tests MeasurementControl without network or real time: beacons, ticks and samples are fed in by
 * hand and a fake backend and a recording display keep what comes out. A beacon makes the control
 * ask the backend for a probe, set its divisor and start it; timer ticks then decide whether the
 * reflector is given up or the figures have grown old. The fake backend hands the probe's
 * statistics and event sink back to the test, which plays the probe through them. Two tables check
 * LiveWatch's age limit and the divisor on their own.
 */
#include "survey/measure/core/MeasurementControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "FakeClock.h"
#include "RecordingDisplay.h"
#include "survey/measure/core/LiveWatch.h"

namespace {

using testing::ElementsAre;

// Kept apart from the probe so that it can still be read after the control has destroyed the
// probe.
struct ProbeRecord {
    std::string address;
    std::uint32_t divisor = 0;
    bool destroyed = false;
};

class FakeProbe final : public IProbe {
public:
    explicit FakeProbe(ProbeRecord& record) : m_record(record) {}
    ~FakeProbe() override { m_record.destroyed = true; }
    void SetDivisor(std::uint32_t divisor) override { m_record.divisor = divisor; }
    void Start(const std::string& address) override { m_record.address = address; }

private:
    ProbeRecord& m_record;
};

class FakeBackend final : public IMeasurementBackend {
public:
    std::unique_ptr<IBeaconListener> CreateBeaconListener(IBeaconSink&) override
    {
        ++listeners;
        return std::make_unique<IBeaconListener>();
    }
    std::unique_ptr<IProbe> CreateProbe(SampleStats& stats, IProbeEvents& probeEvents) override
    {
        // The probe must fill the control's own statistics, not a copy, or its samples would never
        // reach the display.
        EXPECT_EQ(&stats, expectedStats);
        // Both pointers lead back to what the control passed in, so a test can add samples or
        // report a lost connection as the probe would.
        events = &probeEvents;
        probeStats = &stats;
        // Each record has its own allocation: the probe holds a reference to it, which has to stay
        // valid when the vector grows.
        probes.push_back(std::make_unique<ProbeRecord>());
        return std::make_unique<FakeProbe>(*probes.back());
    }
    bool DetectWirelessLink() override { return localWireless; }
    void StartBeaconWatch() override { watchRunning = true; }
    void StopBeaconWatch() override { watchRunning = false; }

    int listeners = 0;
    std::vector<std::unique_ptr<ProbeRecord>> probes;
    bool localWireless = false;
    bool watchRunning = false;
    const SampleStats* expectedStats = nullptr;
    IProbeEvents* events = nullptr;
    SampleStats* probeStats = nullptr;
};

class MeasurementControlTest : public testing::Test {
protected:
    // Set here because the control is built after the backend, and before a test can cause a probe
    // to be created.
    MeasurementControlTest() { m_backend.expectedStats = &m_control.Stats(); }

    // One Beacon watch tick after `ms` more milliseconds.
    void TickAfter(Tick ms)
    {
        // The clock moves first, so OnTimer sees the new time; one large step gives a single tick,
        // not one for each second.
        m_clock.Advance(ms);
        m_control.OnTimer();
    }

    FakeClock m_clock;
    FakeBackend m_backend;
    RecordingDisplay m_display;
    // Last member, thus destroyed first: a probe it still owns writes to its record on
    // destruction, and the backend holds that record.
    MeasurementControl m_control{m_clock, m_backend, m_display};
};

TEST_F(MeasurementControlTest, FirstBeaconStartsOneProbeAndLaterOnesOnlyRenewTheDeadline)
{
    m_control.ListenForBeacons();
    EXPECT_EQ(m_backend.listeners, 1);
    m_control.OnBeacon("10.0.0.5", false);
    ASSERT_EQ(m_backend.probes.size(), 1u);
    EXPECT_EQ(m_backend.probes[0]->address, "10.0.0.5");
    EXPECT_TRUE(m_backend.watchRunning);
    EXPECT_THAT(m_display.links, ElementsAre(LinkState{true, false, false}));

    // A second reflector's Beacons keep the first one measured and change nothing else.
    for (int i = 0; i < 5; ++i) {
        TickAfter(1000);
        m_control.OnBeacon("10.0.0.9", true);
    }
    EXPECT_EQ(m_backend.probes.size(), 1u);
    EXPECT_FALSE(m_backend.probes[0]->destroyed);
    EXPECT_EQ(m_backend.probes[0]->divisor, 1u);
    EXPECT_EQ(m_control.Reflector(), "10.0.0.5");
    EXPECT_EQ(m_display.links.size(), 1u);
}

TEST_F(MeasurementControlTest, SilenceGivesUpWithOneZeroSampleAndALaterBeaconStartsAfresh)
{
    m_control.OnBeacon("10.0.0.5", false);
    TickAfter(1000);
    TickAfter(1000); // exactly at the deadline: not yet over
    EXPECT_FALSE(m_backend.probes[0]->destroyed);
    TickAfter(1000);
    EXPECT_TRUE(m_backend.probes[0]->destroyed);
    EXPECT_FALSE(m_backend.watchRunning);
    // The zero sample takes the remaining count from 11 to 10 and leaves both other figures at 0.
    EXPECT_THAT(m_display.figures, ElementsAre(Figures{10, 0, 0}));
    EXPECT_EQ(m_display.links.back(), (LinkState{false, false, false}));

    // Once given up, a further tick must not add another zero sample.
    TickAfter(1000);
    EXPECT_EQ(m_display.figures.size(), 1u);

    m_control.OnBeacon("10.0.0.7", false);
    ASSERT_EQ(m_backend.probes.size(), 2u);
    EXPECT_EQ(m_backend.probes[1]->address, "10.0.0.7");
    EXPECT_TRUE(m_backend.watchRunning);
    EXPECT_EQ(m_display.links.back(), (LinkState{true, false, false}));
}

TEST_F(MeasurementControlTest, DeadlineAcrossTheTickWrapIsNotOverEarly)
{
    // 0xFFFFFC00 + 2000 wraps to 0x3D0. After the first tick the clock reads 0xFFFFFFE8, which a
    // plain comparison would take as past the deadline; after the second it equals 0x3D0, not yet
    // over; after the third it is 0x7B8, and the probe goes.
    m_clock.Set(0xFFFFFC00u); // the deadline wraps to 0x3D0
    m_control.OnBeacon("10.0.0.5", false);
    TickAfter(1000);
    TickAfter(1000);
    EXPECT_FALSE(m_backend.probes[0]->destroyed);
    TickAfter(1000);
    EXPECT_TRUE(m_backend.probes[0]->destroyed);
}

TEST_F(MeasurementControlTest, ResetEmptiesTheWindowAndTellsTheDisplayButNoFigures)
{
    m_control.OnBeacon("10.0.0.5", false);
    // A single tick 3000 ms on passes the 2000 ms deadline, and the zero sample it causes is what
    // Reset then clears.
    TickAfter(3000);
    ASSERT_EQ(m_display.figures.size(), 1u);
    m_control.ResetMeasurement();
    EXPECT_EQ(m_display.resets, 1);
    EXPECT_EQ(m_display.figures.size(), 1u);
    EXPECT_EQ(m_control.Stats().Remaining(), 11);
}

TEST_F(MeasurementControlTest, NamedReflectorIsNeverGivenUpForWantOfBeacons)
{
    m_backend.localWireless = true;
    // A reflector named by the caller starts its probe at once, with no beacon needed; the
    // wireless local link alone makes the divisor 2.
    m_control.MeasureReflector("127.0.0.1", false);
    ASSERT_EQ(m_backend.probes.size(), 1u);
    EXPECT_EQ(m_backend.probes[0]->divisor, 2u);
    EXPECT_TRUE(m_backend.watchRunning) << "it still watches the figures' age";
    TickAfter(10000);
    EXPECT_FALSE(m_backend.probes[0]->destroyed);
    EXPECT_THAT(m_display.links, ElementsAre(LinkState{true, true, false}));
}

using Liveness = std::pair<bool, std::string>;

// What the display is told about the figures, from the first Beacon to a reflector given up:
// each change once, and never live on the zero sample of a reflector given up.
TEST_F(MeasurementControlTest, DisplayHearsWhetherTheFiguresAreLiveAndWhyNot)
{
    m_control.ListenForBeacons();
    m_control.OnBeacon("10.0.0.5", false);
    // The first sample makes the figures live. The six beacons that follow hold off the two-second
    // deadline, so what ends the liveness is the sample's age: 5000 ms at the fifth tick still
    // counts, 6000 ms at the sixth does not.
    m_backend.probeStats->AddSample(100);
    for (int second = 0; second < 6; ++second) {
        m_control.OnBeacon("10.0.0.5", false);
        TickAfter(1000);
    }
    m_backend.probeStats->AddSample(90);
    m_backend.events->OnConnectionLost("closed the connection");
    // The same loss reported twice must reach the display once.
    m_backend.events->OnConnectionLost("closed the connection");
    m_backend.probeStats->AddSample(95);
    m_control.ResetMeasurement();
    // The last beacon came 4000 ms before this tick. Giving up adds a zero sample, which must not
    // show as live.
    TickAfter(3000); // no more Beacons: given up

    const std::string reflector = "the reflector at 10.0.0.5";
    EXPECT_THAT(
        m_display.lives,
        ElementsAre(Liveness{false, "no reflector heard"},
                    Liveness{false, "waiting for the first echo from " + reflector},
                    Liveness{true, ""}, Liveness{false, "no echo from " + reflector + " for 6 s"},
                    Liveness{true, ""},
                    Liveness{false, "connection to " + reflector +
                                        " lost (closed the connection), reconnecting"},
                    Liveness{true, ""}, Liveness{false, "waiting for the first sample since Reset"},
                    Liveness{false, "no reflector heard"}));
    EXPECT_FALSE(m_control.Live());
}

// Samples are fed in the order listed and the question is put once, at askedAt.
struct FreshCase {
    const char* name;
    std::vector<Tick> samplesAt; // ms
    Tick askedAt;
    bool live;
};

class LiveWatchTable : public testing::TestWithParam<FreshCase> {};

TEST_P(LiveWatchTable, ASampleCountsForFiveSecondsOrTwiceTheLastGap)
{
    const FreshCase& c = GetParam();
    LiveWatch watch;
    for (const Tick at : c.samplesAt)
        watch.OnSample(at);
    EXPECT_EQ(watch.Live(c.askedAt), c.live);
}

// The limit is the larger of 5000 ms and twice the last gap. With samples at 0 and 8000 the gap is
// 8000, so the last one counts until 8000 + 16000 = 24000; this also needs the sample at tick 0 to
// count as one. From 0xFFFFF800 to 0x0800 only 4096 ms pass. In the last case the age of 6000 ms
// is over five seconds, so only the gap keeps it live.
INSTANTIATE_TEST_SUITE_P(
    Ages, LiveWatchTable,
    testing::Values(FreshCase{"NoSample", {}, 0, false},
                    FreshCase{"FiveSecondsOld", {1000}, 6000, true},
                    FreshCase{"JustOverFiveSeconds", {1000}, 6001, false},
                    FreshCase{"SlowRoundTripsLastLonger", {0, 8000}, 24000, true},
                    FreshCase{"SlowRoundTripsNotForEver", {0, 8000}, 24001, false},
                    FreshCase{"AcrossTheTickWrap", {0xFFFFF800u}, 0x0800u, true},
                    FreshCase{
                        "HugeGapDoesNotWrapShort", {0, 0xF0000000u}, 0xF0000000u + 6000, true}),
    [](const auto& test) { return test.param.name; });

// Each wireless link doubles the divisor: 1 with none, 2 with either, 4 with both.
struct DivisorCase {
    bool localWireless, reflectorWireless;
    std::uint32_t divisor;
};

// MeasurementControlTest already derives from testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class DivisorTable : public MeasurementControlTest,
                     public testing::WithParamInterface<DivisorCase> {};

TEST_P(DivisorTable, ProbeGetsTheDivisorAndTheIndicatorBothLinks)
{
    const auto c = GetParam();
    // Has to be set before the beacon, because the control asks for the local link when it starts
    // the probe.
    m_backend.localWireless = c.localWireless;
    m_control.OnBeacon("10.0.0.5", c.reflectorWireless);
    EXPECT_EQ(m_backend.probes.at(0)->divisor, c.divisor);
    EXPECT_THAT(m_display.links,
                ElementsAre(LinkState{true, c.localWireless, c.reflectorWireless}));
}

INSTANTIATE_TEST_SUITE_P(Links, DivisorTable,
                         testing::Values(DivisorCase{false, false, 1}, DivisorCase{true, false, 2},
                                         DivisorCase{false, true, 2}, DivisorCase{true, true, 4}),
                         [](const testing::TestParamInfo<DivisorCase>& test) {
                             // Gives names such as WiredToWireless; gtest requires them to be
                             // unique within the table.
                             return std::string(test.param.localWireless ? "Wireless" : "Wired") +
                                    "To" + (test.param.reflectorWireless ? "Wireless" : "Wired");
                         });

} // namespace
