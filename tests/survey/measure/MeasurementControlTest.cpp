#include "survey/measure/core/MeasurementControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "FakeClock.h"
#include "RecordingDisplay.h"

namespace {

using testing::ElementsAre;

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
    std::unique_ptr<IProbe> CreateProbe(SampleStats& stats) override
    {
        EXPECT_EQ(&stats, expectedStats);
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
};

class MeasurementControlTest : public testing::Test {
protected:
    MeasurementControlTest() { m_backend.expectedStats = &m_control.Stats(); }

    // One Beacon watch tick after `ms` more milliseconds.
    void TickAfter(Tick ms)
    {
        m_clock.Advance(ms);
        m_control.OnTimer();
    }

    FakeClock m_clock;
    FakeBackend m_backend;
    RecordingDisplay m_display;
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
    EXPECT_THAT(m_display.figures, ElementsAre(Figures{10, 0, 0}));
    EXPECT_EQ(m_display.links.back(), (LinkState{false, false, false}));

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
    TickAfter(3000);
    ASSERT_EQ(m_display.figures.size(), 1u);
    m_control.ResetMeasurement();
    EXPECT_EQ(m_display.resets, 1);
    EXPECT_EQ(m_display.figures.size(), 1u);
    EXPECT_EQ(m_control.Stats().Remaining(), 11);
}

TEST_F(MeasurementControlTest, NamedReflectorRunsWithoutBeaconWatch)
{
    m_backend.localWireless = true;
    m_control.MeasureReflector("127.0.0.1", false);
    ASSERT_EQ(m_backend.probes.size(), 1u);
    EXPECT_EQ(m_backend.probes[0]->divisor, 2u);
    EXPECT_FALSE(m_backend.watchRunning);
    TickAfter(10000);
    EXPECT_FALSE(m_backend.probes[0]->destroyed);
    EXPECT_THAT(m_display.links, ElementsAre(LinkState{true, true, false}));
}

struct DivisorCase {
    bool localWireless, reflectorWireless;
    std::uint32_t divisor;
};

class DivisorTable : public MeasurementControlTest,
                     public testing::WithParamInterface<DivisorCase> {};

TEST_P(DivisorTable, ProbeGetsTheDivisorAndTheIndicatorBothLinks)
{
    const auto c = GetParam();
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
                             return std::string(test.param.localWireless ? "Wireless" : "Wired") +
                                    "To" + (test.param.reflectorWireless ? "Wireless" : "Wired");
                         });

} // namespace
