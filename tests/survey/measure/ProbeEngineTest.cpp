#include "survey/measure/core/ProbeEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "FakeClock.h"
#include "protocol/EchoBlock.h"
#include "survey/measure/core/SampleStats.h"

namespace {

using testing::ElementsAreArray;

// Drives an engine as its socket would, recording the raw samples it hands over.
class ProbeFixture {
public:
    explicit ProbeFixture(std::uint32_t divisor, Tick start = 1000)
    {
        m_clock.Set(start);
        m_engine.SetDivisor(divisor);
        m_stats.SetSink(&m_sink);
        m_inFlight = m_engine.Restart();
        m_engine.OnBlockSent();
    }

    // The echo of the block in flight comes back whole after `ms`; returns the next block.
    std::uint32_t EchoAfter(Tick ms, std::size_t pieceSize = SIZE_MAX)
    {
        m_clock.Advance(ms);
        return Echo(pieceSize);
    }

    std::uint32_t Echo(std::size_t pieceSize = SIZE_MAX)
    {
        const std::vector<std::uint8_t> echo = MakeEchoBlock(static_cast<std::int32_t>(m_inFlight));
        std::span<const std::uint8_t> rest(echo);
        std::uint32_t next = 0;
        while (!rest.empty()) {
            EXPECT_EQ(next, 0u) << "a block was asked for before the echo was complete";
            const auto piece = rest.first(std::min(pieceSize, rest.size()));
            const auto step = m_engine.Feed(piece);
            EXPECT_EQ(step.error, "");
            rest = rest.subspan(piece.size());
            next = step.sendLength;
        }
        m_inFlight = next;
        if (next != 0)
            m_engine.OnBlockSent();
        return next;
    }

    // A new connection after a loss: the engine starts over and the first block goes out.
    void Reconnect()
    {
        m_inFlight = m_engine.Restart();
        m_engine.OnBlockSent();
    }

    std::vector<std::uint32_t> Samples() const { return m_samples; }
    std::uint32_t InFlight() const { return m_inFlight; }

    FakeClock m_clock;
    ProbeEngine m_engine{m_clock, m_stats};

private:
    // Empties the window after each sample, so the throughput it reports is that sample alone.
    class Recorder final : public IStatsSink {
    public:
        Recorder(SampleStats& stats, std::vector<std::uint32_t>& out) : m_stats(stats), m_out(out)
        {
        }
        void OnStats(std::int32_t, std::int32_t throughput, std::int32_t) override
        {
            m_out.push_back(static_cast<std::uint32_t>(throughput));
            m_stats.Reset();
        }

    private:
        SampleStats& m_stats;
        std::vector<std::uint32_t>& m_out;
    };

    SampleStats m_stats;
    std::vector<std::uint32_t> m_samples;
    Recorder m_sink{m_stats, m_samples};
    std::uint32_t m_inFlight = 0;
};

struct RoundTripCase {
    const char* name;
    std::uint32_t divisor;
    std::vector<Tick> roundTrips; // milliseconds, one per echo in turn
    std::vector<std::uint32_t> samples;
    std::uint32_t nextBlock;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundTrips : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrips, GiveTheseSamplesAndNextBlock)
{
    const auto& c = GetParam();
    ProbeFixture probe(c.divisor);
    for (const Tick ms : c.roundTrips)
        probe.EchoAfter(ms);
    EXPECT_THAT(probe.Samples(), ElementsAreArray(c.samples));
    EXPECT_EQ(probe.InFlight(), c.nextBlock);
    EXPECT_EQ(probe.m_engine.BlockSize(), c.nextBlock);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedFigures, RoundTrips,
    testing::Values(RoundTripCase{"HalfSecondDivisorTwo", 2, {500}, {262}, 262000},
                    RoundTripCase{"Elapsed3000KeepsSize", 1, {3000}, {21}, 0x10000},
                    RoundTripCase{"Elapsed2000KeepsSize", 1, {2000}, {32}, 0x10000},
                    RoundTripCase{"Elapsed4000KeepsSize", 1, {4000}, {16}, 0x10000},
                    RoundTripCase{"Elapsed1999Adapts", 1, {1999}, {32}, 32000},
                    RoundTripCase{"Elapsed4001Adapts", 1, {4001}, {16}, 16000},
                    // 262,000 bytes in 238 ms is 1100 bytes/ms: 1,100,000 is capped.
                    RoundTripCase{"Rate1100Caps", 2, {500, 476}, {262, 1100}, 0xFFFFF},
                    RoundTripCase{"Elapsed11Samples", 1, {11}, {5957}, 0xFFFFF},
                    RoundTripCase{"DivisorFourWith44ms", 4, {44}, {5957}, 0xFFFFF},
                    // Too short to time: no sample, and the next block is twice as large.
                    RoundTripCase{"Elapsed10GrowsBlock", 1, {10}, {}, 0x20000},
                    RoundTripCase{"DivisorFourWith43ms", 4, {43}, {}, 0x20000},
                    RoundTripCase{"GrowthStopsAtMaximum", 1, {1, 1, 1, 1}, {}, 0xFFFFF},
                    RoundTripCase{"GrowthThenTimed", 1, {5, 16}, {8192}, 0xFFFFF},
                    // A rate of 0 would ask for an empty block, which is never answered.
                    RoundTripCase{
                        "RateZeroKeepsMinimumBlock", 1, {70000}, {0}, ProbeEngine::kMinBlockSize},
                    RoundTripCase{"RateOneGivesOneSecond", 1, {65536}, {1}, 1000}),
    [](const auto& test) { return test.param.name; });

TEST(ProbeEngine, FirstBlockIs0x10000AndEveryRestartGoesBackToIt)
{
    ProbeFixture probe(1);
    EXPECT_EQ(probe.InFlight(), 0x10000u);
    EXPECT_EQ(MakeEchoBlock(static_cast<std::int32_t>(probe.InFlight())).size(), 65540u);
    probe.EchoAfter(500);
    ASSERT_EQ(probe.m_engine.BlockSize(), 131000u);
    EXPECT_EQ(probe.m_engine.Restart(), 0x10000u);
}

TEST(ProbeEngine, RoundTripAcrossTheTickWrapIsTimedRight)
{
    ProbeFixture probe(2, 0xFFFFFF00u);
    probe.EchoAfter(500);
    EXPECT_LT(probe.m_clock.Now(), 0x1000u);
    EXPECT_THAT(probe.Samples(), ElementsAreArray({262u}));
}

// Building a block (a megabyte's allocation and fill) is not part of its round trip.
TEST(ProbeEngine, SendTickIsStampedWhenTheBlockGoesOutAndClearedOnEcho)
{
    ProbeFixture probe(1, 5000);
    EXPECT_EQ(probe.m_engine.SentTick(), 5000u);
    probe.m_clock.Advance(3000);
    const auto echo = MakeEchoBlock(0x10000);
    ProbeEngine::Step step = probe.m_engine.Feed(std::span(echo).first(echo.size() - 1));
    EXPECT_EQ(step.sendLength, 0u);
    EXPECT_EQ(probe.m_engine.SentTick(), 5000u);
    step = probe.m_engine.Feed(std::span(echo).last(1));
    EXPECT_EQ(step.sendLength, 0x10000u);
    EXPECT_EQ(probe.m_engine.SentTick(), 0u);
    probe.m_clock.Advance(7);
    probe.m_engine.OnBlockSent();
    EXPECT_EQ(probe.m_engine.SentTick(), 8007u);
}

TEST(ProbeEngine, EchoInManyPiecesYieldsOneSample)
{
    ProbeFixture probe(1);
    probe.m_clock.Advance(3000);
    EXPECT_EQ(probe.Echo(7), 0x10000u);
    EXPECT_THAT(probe.Samples(), ElementsAreArray({21u}));
}

TEST(ProbeEngine, MaximumBlockTooShortToTimeIsMeasuredInMicroseconds)
{
    ProbeFixture probe(2);
    for (int i = 0; i < 4; ++i)
        probe.EchoAfter(1);
    ASSERT_EQ(probe.InFlight(), 0xFFFFFu);
    probe.m_clock.AdvanceMicroseconds(5000); // 2500 us after the divisor
    probe.Echo();
    EXPECT_THAT(probe.Samples(), ElementsAreArray({1048575u * 1000 / 2500}));
    EXPECT_EQ(probe.InFlight(), 0xFFFFFu);
}

// 64 MB/s each way: 32.77 ms of round trip, 16 whole ms after the divisor, which would read 65535.
TEST(ProbeEngine, FastRoundTripIsTimedToTheMicrosecond)
{
    ProbeFixture probe(2);
    for (int i = 0; i < 4; ++i)
        probe.EchoAfter(1);
    ASSERT_EQ(probe.InFlight(), 0xFFFFFu);
    probe.m_clock.Advance(32);
    probe.m_clock.AdvanceMicroseconds(768);
    probe.Echo();
    EXPECT_THAT(probe.Samples(), ElementsAreArray({1048575u * 1000 / 16384}));
}

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> reply; // what arrives while the first block is in flight
    const char* error;
};

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint8_t> Length(std::int32_t length)
{
    const auto bytes = EncodeEchoLength(length);
    return {bytes.begin(), bytes.end()};
}

// Whatever the reflector sends other than the echo of the block in flight ends the exchange
// with a reason, and gives no sample.
TEST(ProbeEngine, RepliesOtherThanTheEchoAreProtocolErrorsWithoutASample)
{
    const HostileCase cases[] = {
        {"one-byte echo", Concat(Length(1), {7}), "an echo of 1 bytes for a block of 65536"},
        {"empty echo", Length(0), "an echo of 0 bytes for a block of 65536"},
        {"negative length", Length(-1), "an echo length no block can have"},
        {"oversized length", Length(0x100000), "an echo length no block can have"},
        {"junk after the echo", Concat(MakeEchoBlock(0x10000), {1, 2}), "2 byte(s) after the echo"},
    };
    for (const HostileCase& c : cases) {
        ProbeFixture probe(1);
        probe.m_clock.Advance(3000);
        const ProbeEngine::Step step = probe.m_engine.Feed(c.reply);
        EXPECT_THAT(step.error, testing::HasSubstr(c.error)) << c.name;
        EXPECT_EQ(step.sendLength, 0u) << c.name;
        EXPECT_TRUE(probe.Samples().empty()) << c.name;
    }
}

TEST(ProbeEngine, BytesWhileNoBlockIsInFlightAreAProtocolError)
{
    FakeClock clock;
    SampleStats stats;
    ProbeEngine engine(clock, stats);
    engine.Restart(); // asked for, not yet sent
    EXPECT_THAT(engine.Feed(std::vector<std::uint8_t>{0}).error,
                testing::HasSubstr("while no block was in flight"));
}

// Two connections, each lost on an unechoed block, after an echo of the first block or not.
void RefuseTwice(ProbeFixture& probe, bool echoFirst)
{
    for (int connection = 0; connection < 2; ++connection) {
        if (connection > 0)
            probe.Reconnect();
        if (echoFirst) {
            EXPECT_EQ(probe.EchoAfter(1), 0x20000u);
        }
        probe.m_engine.OnConnectionLost();
        if (connection == 0) {
            EXPECT_EQ(probe.m_engine.BlockCap(), ProbeEngine::kMaxBlockSize)
                << "one loss may be a restart";
        }
    }
}

// A reflector that closes the connection when blocks grow past its limit: every reconnection
// would grow into the same limit and never give a sample, so the next ones stay below it.
TEST(ProbeEngine, TwoConnectionsLostOnUnechoedLargerBlocksCapTheBlockSize)
{
    struct Case {
        const char* name;
        bool echoFirst;            // the 0x10000 block was echoed before each loss
        std::uint32_t expectedCap; // the largest block of the next connections
    };
    const Case cases[] = {
        {"refused after an echo: the largest echoed", true, 0x10000},
        {"refused at once: half the refused block", false, 0x8000},
    };
    for (const Case& c : cases) {
        ProbeFixture probe(1);
        RefuseTwice(probe, c.echoFirst);
        EXPECT_EQ(probe.m_engine.BlockCap(), c.expectedCap) << c.name;
        EXPECT_EQ(probe.m_engine.Restart(), std::min(0x10000u, c.expectedCap)) << c.name;
    }

    // At the cap, round trips too short to time are timed in microseconds instead of growing.
    ProbeFixture probe(1);
    RefuseTwice(probe, true);
    probe.Reconnect();
    probe.m_clock.AdvanceMicroseconds(500);
    EXPECT_EQ(probe.Echo(), 0x10000u);
    EXPECT_THAT(probe.Samples(), ElementsAreArray({0x10000u * 1000 / 500}));
}

// A reflector restarted while an echo was under way, or after echoing blocks of this size,
// has shown no limit: the block size may grow again as before.
TEST(ProbeEngine, ConnectionLostWithoutARefusedBlockKeepsTheMaximum)
{
    ProbeFixture partway(1);
    partway.m_clock.Advance(3000);
    const auto echo = MakeEchoBlock(0x10000);
    partway.m_engine.Feed(std::span(echo).first(100));
    partway.m_engine.OnConnectionLost();
    EXPECT_EQ(partway.m_engine.BlockCap(), ProbeEngine::kMaxBlockSize);

    ProbeFixture idle(1);
    idle.EchoAfter(3000); // a sample; the next block is no larger than the one echoed
    idle.m_engine.OnConnectionLost();
    EXPECT_EQ(idle.m_engine.BlockCap(), ProbeEngine::kMaxBlockSize);
}

} // namespace

// A reflector that stops partway, or sends a byte now and then, holds the probe without a
// sample; the user is told which, and how far the echo got.
TEST(ProbeEngine, AStalledEchoSaysWhetherItStoppedOrTrickles)
{
    ProbeFixture probe(1);
    EXPECT_EQ(probe.m_engine.StalledEcho(), "") << "nothing back yet";
    const std::vector<std::uint8_t> echo =
        MakeEchoBlock(static_cast<std::int32_t>(probe.InFlight()));
    probe.m_clock.Advance(1500);
    EXPECT_EQ(probe.m_engine.Feed(std::span(echo).first(104)).error, "");
    probe.m_clock.Advance(400);
    EXPECT_EQ(probe.m_engine.StalledEcho(),
              "sends its echo a trickle at a time (100 of 65536 bytes back after 1 s)");
    probe.m_clock.Advance(600);
    EXPECT_EQ(probe.m_engine.StalledEcho(),
              "stopped in the middle of an echo (100 of 65536 bytes back)");
    EXPECT_EQ(probe.m_engine.Feed(std::span(echo).subspan(104)).error, "");
    EXPECT_EQ(probe.m_engine.StalledEcho(), "") << "the echo came in full";
}
