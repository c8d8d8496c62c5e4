/*
 * Drives echo sessions in memory, with no socket and no clock: the tests play the socket and pass
 * the time in themselves. Bytes enter through ReceiveSpace and OnReceived, the answer leaves
 * through PendingEcho and OnEchoWritten, and OnTimer is called at chosen ticks to probe the time
 * limits. Sessions draw their buffers from a CMemoryBudget, which some tests share between
 * sessions to see what happens when it runs short. A session takes no input while an echo is
 * pending, so tests that send several blocks drain in between.
 */
#include "reflector/core/EchoSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// Copies each line into a string of its own, because the string_view is not known to outlive the
// call.
struct RecordingSink final : IStatusSink {
    void SetStatus(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

// The result is length + 4 bytes: the length field made by MakeEchoBlock, then a payload that
// counts up from seed and wraps after 255. Block(3, 0x40) carries 40 41 42, so a lost, repeated or
// swapped byte shows up when the echo is compared.
Bytes Block(std::int32_t length, std::uint8_t seed = 1)
{
    Bytes block = MakeEchoBlock(length);
    std::iota(block.begin() + 4, block.end(), seed);
    return block;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Offers bytes the way the socket does: received into the session's own space, at most `piece`
// at a time. Returns how many the session took.
std::size_t Feed(CEchoSession& session, std::span<const std::uint8_t> bytes, Tick now,
                 std::size_t piece = SIZE_MAX)
{
    std::size_t used = 0;
    while (used < bytes.size()) {
        // Asked for again on every round, because OnReceived can change where and how much the
        // session wants next. Empty space means that it takes nothing now: an echo is pending or
        // the session is closing.
        const auto space = session.ReceiveSpace();
        if (space.empty())
            break;
        // The piece size is an upper bound; the session's own space can cut a read shorter.
        const std::size_t count = std::min({space.size(), bytes.size() - used, piece});
        std::memcpy(space.data(), bytes.data() + used, count);
        session.OnReceived(count, now);
        used += count;
    }
    return used;
}

// Writes the whole pending echo in chunks of `chunk` bytes, as a socket would take it.
Bytes DrainEcho(CEchoSession& session, std::size_t chunk = 4096, Tick now = 0)
{
    Bytes echo;
    for (auto part = session.PendingEcho(); !part.empty(); part = session.PendingEcho()) {
        const auto taken = part.first(std::min(chunk, part.size()));
        // Copied before OnEchoWritten, since the span views memory that the session may reuse once
        // the bytes are reported as written.
        echo.insert(echo.end(), taken.begin(), taken.end());
        session.OnEchoWritten(taken.size(), now);
    }
    return echo;
}

// The session is declared last because it works with the sink and the budget: members are
// destroyed in reverse order, so both outlive it. The budget of 1 GiB is far above what these
// tests use, and the session's time starts at tick 0.
class EchoSessionTest : public ::testing::Test {
protected:
    // 1 MiB of payload; the four length bytes do not count towards it.
    static constexpr std::int32_t kMax = 0x100000;

    RecordingSink sink;
    CMemoryBudget budget{std::size_t{1} << 30};
    CEchoSession session{&sink, budget, {kMax, 60'000}, 0};
};

TEST_F(EchoSessionTest, BlockInManyPiecesIsEchoedOnceWithItsStatusLines)
{
    // 65,536 payload bytes and 4 length bytes make 65,540, so the loop feeds 65 pieces of 1000 and
    // a last one of 540.
    const Bytes block = Block(0x10000);
    for (std::size_t at = 0; at < block.size(); at += 1000) {
        const auto piece =
            std::span(block).subspan(at, std::min<std::size_t>(1000, block.size() - at));
        ASSERT_EQ(Feed(session, piece, 0), piece.size());
        if (at + piece.size() < block.size()) {
            ASSERT_TRUE(session.PendingEcho().empty()) << "echo before the last piece, at " << at;
        }
    }
    // One "Receiving" line for all 66 pieces, and the size is that of the payload alone: 65,536 /
    // 1024 = 64.
    EXPECT_THAT(sink.lines,
                ElementsAre("Receiving data....", "Reflecting data.... 64 KB data block"));
    EXPECT_TRUE(session.ReceiveSpace().empty()) << "input taken while the echo is under way";

    EXPECT_EQ(DrainEcho(session), block);
    EXPECT_THAT(sink.lines,
                ElementsAre("Receiving data....", "Reflecting data.... 64 KB data block",
                            "Data reflected..."));
    EXPECT_FALSE(session.ReceiveSpace().empty());
    EXPECT_TRUE(session.PendingEcho().empty());
}

TEST_F(EchoSessionTest, EveryReadSplitOfLengthAndPayloadGivesTheSameSingleEcho)
{
    const Bytes block = Block(40, 3);
    const Bytes next = Block(5, 9);
    // 44 + 9 = 53 bytes, so the splits run from 1 to 52 and also fall inside the second block.
    const Bytes stream = Concat(block, next);
    for (std::size_t split = 1; split < stream.size(); ++split) {
        CEchoSession split2(nullptr, budget, {kMax, 60'000}, 0);
        // From split 44 on, this call already stops at the end of the first block, whose pending
        // echo blocks further input.
        const std::size_t used = Feed(split2, std::span(stream).first(split), 0);
        if (split < block.size()) {
            ASSERT_EQ(used, split);
            ASSERT_TRUE(split2.PendingEcho().empty()) << "split " << split;
            // The whole rest is offered but only the first block's share is taken: at split 10, 34
            // of the remaining 43 bytes.
            ASSERT_EQ(Feed(split2, std::span(stream).subspan(split), 0), block.size() - split);
        }
        ASSERT_EQ(DrainEcho(split2, 7), block) << "split " << split;
        // The second block is offered again from its first byte, now one byte at a time, so a byte
        // of it swallowed earlier would spoil its length.
        ASSERT_EQ(Feed(split2, std::span(stream).subspan(block.size()), 0, 1), next.size());
        ASSERT_EQ(DrainEcho(split2), next) << "split " << split;
    }
}

TEST_F(EchoSessionTest, BlocksLargerThanTheFirstBufferSurviveEveryGrowthAtAnyReadSize)
{
    // Reads that end just before, at and after each point where the buffer doubles.
    const Bytes block = Block(300'000, 5);
    // Feed treats these as upper bounds, so a piece larger than the free space becomes a read that
    // fills the buffer exactly.
    for (const std::size_t piece : {std::size_t{1} << 16, (std::size_t{1} << 16) - 5,
                                    std::size_t{4093}, (std::size_t{1} << 17) + 3, block.size()}) {
        CEchoSession grower(nullptr, budget, {kMax, 60'000}, 0);
        ASSERT_EQ(Feed(grower, block, 0, piece), block.size()) << "piece " << piece;
        EXPECT_EQ(DrainEcho(grower, 65'536), block) << "piece " << piece;
    }
}

TEST_F(EchoSessionTest, ReportsTheBlockInWholeKilobytesRoundedDown)
{
    for (const auto& [length, text] : std::vector<std::pair<std::int32_t, std::string>>{
             {1, "Reflecting data.... 0 KB data block"},
             {1023, "Reflecting data.... 0 KB data block"},
             {1024, "Reflecting data.... 1 KB data block"},
             {0xFFFFF, "Reflecting data.... 1023 KB data block"}}) {
        // Drops the lines of the previous round, including the "Data reflected..." that its drain
        // added.
        sink.lines.clear();
        Feed(session, Block(length), 0);
        // Counted before the drain, so the block has produced its receiving and reflecting lines
        // and no third one yet.
        ASSERT_EQ(sink.lines.size(), 2u);
        EXPECT_EQ(sink.lines[1], text) << "length " << length;
        DrainEcho(session);
    }
}

TEST_F(EchoSessionTest, ZeroLengthGetsNoAnswerAndTheNextFourBytesAreALength)
{
    const Bytes stream = Concat(Block(0), Block(3, 0x40));
    // All 11 bytes go in at one call: the zero length leaves no echo pending, so nothing holds
    // back the 7 bytes of the next block.
    EXPECT_EQ(Feed(session, stream, 0), stream.size());
    EXPECT_EQ(DrainEcho(session), Block(3, 0x40));
    // The zero length counts as a block begun, hence two "Receiving" lines but one "Reflecting"
    // line.
    EXPECT_THAT(sink.lines,
                ElementsAre("Receiving data....", "Receiving data....",
                            "Reflecting data.... 0 KB data block", "Data reflected..."));
}

TEST_F(EchoSessionTest, TakesNoInputUntilTheWholeEchoIsWritten)
{
    const Bytes first = Block(100, 1);
    const Bytes second = Block(50, 9);
    const Bytes stream = Concat(first, second);

    const std::size_t used = Feed(session, stream, 0);
    // 104 of the 158 bytes offered: input stops exactly at the end of the first block.
    ASSERT_EQ(used, first.size());
    ASSERT_EQ(session.PendingEcho().size(), first.size());
    // 60 of 104 bytes are written, which leaves 44 pending. The session must keep refusing input,
    // since the unsent part is still in its buffer.
    session.OnEchoWritten(60, 0);
    EXPECT_TRUE(session.ReceiveSpace().empty())
        << "echo counted complete before the socket took it";
    EXPECT_TRUE(std::equal(first.begin() + 60, first.end(), session.PendingEcho().begin()));
    session.OnEchoWritten(first.size() - 60, 0);
    ASSERT_TRUE(session.PendingEcho().empty());

    EXPECT_EQ(Feed(session, std::span(stream).subspan(used), 0), second.size());
    EXPECT_EQ(DrainEcho(session), second);
}

TEST_F(EchoSessionTest, ClosesOnLengthsAboveTheMaximumOrBelowZeroAndTakesExactlyTheMaximum)
{
    for (const std::int32_t length : {kMax + 1, -1, INT32_MIN, INT32_MAX}) {
        CEchoSession refusing(&sink, budget, {kMax, 60'000}, 0);
        // The four length bytes alone decide; no payload is needed for the refusal.
        Feed(refusing, EncodeEchoLength(length), 0);
        EXPECT_EQ(refusing.WhyClose(), CEchoSession::CloseReason::BadLength) << length;
        EXPECT_TRUE(refusing.ReceiveSpace().empty()) << length;
        EXPECT_TRUE(refusing.PendingEcho().empty()) << length;
    }
    // 1000 payload bytes against a limit of 1000: the comparison must leave out the length field,
    // or the 1004 bytes would be refused.
    CEchoSession atLimit(&sink, budget, {1000, 60'000}, 0);
    const Bytes block = Block(1000);
    Feed(atLimit, block, 0);
    EXPECT_FALSE(atLimit.ShouldClose());
    EXPECT_EQ(DrainEcho(atLimit), block);
    // 1000 + 4 bytes. The budget is the fixture's, so this also shows that the refused sessions
    // above left nothing charged.
    EXPECT_EQ(budget.InUse(), 1004u) << "the buffer is kept for the next block";
}

TEST_F(EchoSessionTest, LengthReadGivesUpAfterFiveSecondsAndWaitsForANewLength)
{
    // 0xFFFFF000 lies 4096 ticks before the wrap, so start + 5000 is tick 904. Elapsed time has to
    // come from unsigned subtraction; comparing the ticks themselves would go wrong here.
    for (const Tick start : {Tick{1000}, Tick{0xFFFFF000}}) { // the second one wraps
        CEchoSession guarded(&sink, budget, {kMax, 60'000}, start);
        const Bytes stale = {0x55, 0x55};
        Feed(guarded, stale, start);
        // NextTimeout returns the remaining wait, not a point in time: 5000 - 1000 = 4000.
        EXPECT_EQ(guarded.NextTimeout(start + 1000), Tick{4000});

        guarded.OnTimer(start + 4999);
        ASSERT_EQ(guarded.NextTimeout(start + 4999), Tick{1}) << "gave up early";
        guarded.OnTimer(start + 5000);
        // No timer is left: the session has already received bytes, so the idle limit for silent
        // connections no longer applies.
        EXPECT_FALSE(guarded.NextTimeout(start + 5000).has_value());
        EXPECT_FALSE(guarded.ShouldClose());

        // The two stale bytes are gone: the next four bytes are a whole new length.
        Feed(guarded, Block(2, 7), start + 6000);
        // 4 length bytes and 2 of payload. Had the stale bytes stayed, they would have formed a
        // wrong length with the first two new ones.
        EXPECT_EQ(guarded.PendingEcho().size(), 6u) << "start " << start;
    }
}

TEST_F(EchoSessionTest, PayloadThatStopsArrivingForFiveSecondsClosesAndFreesItsBuffer)
{
    const Bytes block = Block(200'000);
    Feed(session, std::span(block).first(100), 0);
    Feed(session, std::span(block).subspan(100, 100'000),
         4000); // still arriving: the guard starts again
    // The guard runs from the last arrival at 4000 and ends at 9000. Counted from the first bytes
    // at 0, it would have closed the session at 5000.
    session.OnTimer(8999);
    ASSERT_FALSE(session.ShouldClose()) << "cut short while bytes kept coming";
    EXPECT_GT(budget.InUse(), 100'000u);

    session.OnTimer(9000);
    EXPECT_EQ(session.WhyClose(), CEchoSession::CloseReason::PayloadStalled);
    // The buffer goes back inside OnTimer, while the session object still exists.
    EXPECT_EQ(budget.InUse(), 0u);
}

TEST_F(EchoSessionTest, EchoSendGivesUpAfterFiveSecondsAndStillReportsReflected)
{
    Feed(session, Block(10000), 100);
    // Progress does not extend this limit, unlike the one for arriving payload: it still ends at
    // 100 + 5000 = 5100, not at 5200.
    session.OnEchoWritten(4000, 200);

    session.OnTimer(5099);
    EXPECT_FALSE(session.PendingEcho().empty());
    session.OnTimer(5100);
    // 6004 of the 10,004 bytes were not sent, yet the status line is the same as after a full
    // echo.
    EXPECT_EQ(sink.lines.back(), "Data reflected...");
    EXPECT_TRUE(session.PendingEcho().empty()) << "the rest of the block must be dropped";
    EXPECT_FALSE(session.ShouldClose());

    const Bytes next = Block(10, 3);
    // The connection stays usable, and the dropped rest must not appear in front of the next echo.
    Feed(session, next, 6000);
    EXPECT_EQ(DrainEcho(session), next);
}

TEST_F(EchoSessionTest, ConnectionThatNeverSendsIsClosedAfterTheIdleTime)
{
    CEchoSession idle(&sink, budget, {kMax, 180'000}, 500);
    EXPECT_EQ(idle.NextTimeout(500), Tick{180'000});
    // The limit counts from the session's start tick: 500 + 180,000 = 180,500.
    idle.OnTimer(180'499);
    EXPECT_FALSE(idle.ShouldClose());
    idle.OnTimer(180'500);
    EXPECT_EQ(idle.WhyClose(), CEchoSession::CloseReason::IdleBeforeFirstByte);

    CEchoSession talker(&sink, budget, {kMax, 180'000}, 500);
    const Bytes block = Block(3);
    Feed(talker, block, 1000);
    DrainEcho(talker, 4096, 1000);
    // Far beyond the idle limit. The bytes received at 1000 lifted it for good.
    talker.OnTimer(1'000'000);
    EXPECT_FALSE(talker.ShouldClose())
        << "a connection that has spoken waits for its next block for ever";
}

TEST_F(EchoSessionTest, CloseReportsWaitingAndDropsAPartialBlock)
{
    const Bytes block = Block(1000);
    Feed(session, std::span(block).first(500), 0);
    session.OnClose();
    EXPECT_EQ(sink.lines.back(), "Waiting on port 0x1234....");
    EXPECT_TRUE(session.PendingEcho().empty());
    EXPECT_EQ(budget.InUse(), 0u);
}

// Announces `length` and sends `payload` bytes of it, or as many as the session takes.
void FeedPartialBlock(CEchoSession& session, std::int32_t length, std::size_t payload)
{
    // One shared 1 MiB source, so that announcing and sending up to 64 MiB needs no payload of
    // that size in the test.
    static const Bytes zeros(1 << 20);
    Feed(session, EncodeEchoLength(length), 0);
    for (std::size_t sent = 0; sent < payload;) {
        const std::size_t count = std::min(payload - sent, zeros.size());
        // A short count means that the session has stopped taking input, usually because it is
        // closing. The helper returns quietly, and callers find out through ShouldClose or
        // WhyClose.
        if (Feed(session, std::span(zeros).first(count), 0) < count)
            return;
        sent += count;
    }
}

TEST(EchoSessionMemory, BufferGrowsWithArrivedBytesNotWithTheAnnouncedLength)
{
    CMemoryBudget budget(std::size_t{1} << 30);
    CEchoSession session(nullptr, budget, {CEchoSession::kDefaultMaxBlockSize, 60'000}, 0);
    FeedPartialBlock(session, 64 << 20, 10);
    EXPECT_LE(session.BufferCapacity(), 64u * 1024)
        << "a 64 MiB announcement reserved memory ahead";
    // Brings the payload to exactly 1 MiB of the 64 announced. The capacity may be at most twice
    // the bytes that have arrived, length field included.
    Feed(session, Bytes((1 << 20) - 10), 0);
    EXPECT_LE(session.BufferCapacity(), 2u * ((1 << 20) + 4));
    // The budget is charged for the whole capacity, not just for the filled part.
    EXPECT_EQ(budget.InUse(), session.BufferCapacity());
}

TEST(EchoSessionMemory, BudgetIsNeverExceededAndARefusedConnectionGivesItsShareBack)
{
    // Room for the holder's 256 KiB buffer while the 128 KiB one it replaces still counts.
    CMemoryBudget budget(400'000);
    const CEchoSession::Limits limits{1 << 20, 60'000};
    CEchoSession holder(nullptr, budget, limits, 0);
    CEchoSession latecomer(nullptr, budget, limits, 0);
    // 200,004 bytes need the 256 KiB buffer. During the move both buffers count: 262,144 + 131,072
    // = 393,216, just under 400,000.
    FeedPartialBlock(holder, 1 << 20, 200'000);
    EXPECT_FALSE(holder.ShouldClose());
    EXPECT_LE(budget.InUse(), 400'000u);

    // 137,856 bytes are free. A first 64 KiB buffer fits, but 128 KiB beside it would need
    // 196,608, so the growth is refused.
    FeedPartialBlock(latecomer, 1 << 20, 100'000);
    EXPECT_EQ(latecomer.WhyClose(), CEchoSession::CloseReason::OutOfMemory);
    EXPECT_LE(budget.InUse(), 400'000u);

    // Passing 256 KiB would take a 512 KiB buffer, more than the entire budget even with the
    // latecomer's share returned.
    Feed(holder, Bytes(400'000), 0);
    EXPECT_EQ(holder.WhyClose(), CEchoSession::CloseReason::OutOfMemory)
        << "a block larger than the budget";
    // Both session objects are still alive, so the zero comes from closing and not from their
    // destructors.
    EXPECT_EQ(budget.InUse(), 0u);
}

TEST(EchoSessionMemory, HonestLoadsFitTheDefaultBudget)
{
    CMemoryBudget budget(
        DefaultMemoryBudget(std::uint64_t{4} << 30, CEchoSession::kDefaultMaxBlockSize));
    std::vector<std::unique_ptr<CEchoSession>> sessions;
    // Every block held at once, all but its last byte arrived: a largest block, 200 of the
    // survey program's first size and 8 of its largest.
    for (const auto& [length, clients] : std::vector<std::pair<std::int32_t, int>>{
             {CEchoSession::kDefaultMaxBlockSize, 1}, {64 * 1024, 200}, {kMaxProbeBlockSize, 8}}) {
        for (int i = 0; i < clients; ++i) {
            sessions.push_back(
                std::make_unique<CEchoSession>(nullptr, budget, CEchoSession::Limits{}, 0));
            // One byte short keeps each block incomplete, so its buffer stays in use while the
            // other sessions fill theirs.
            FeedPartialBlock(*sessions.back(), length, std::size_t(length) - 1);
            ASSERT_FALSE(sessions.back()->ShouldClose()) << length << " bytes, client " << i;
        }
    }
}

TEST(EchoSessionMemory, HugeBlocksFillingTheDefaultBudgetLeaveRoomForASurvey)
{
    const std::size_t limit =
        DefaultMemoryBudget(std::uint64_t{16} << 30, CEchoSession::kDefaultMaxBlockSize);
    // The second argument sets part of the limit aside for blocks of survey size, which larger
    // blocks may not use.
    CMemoryBudget budget(limit, ProbeBlockReserve(limit, CEchoSession::kDefaultMaxBlockSize));
    std::vector<std::unique_ptr<CEchoSession>> attackers;
    // Adds sessions until the budget refuses one. They stay in the vector, so the buffers of those
    // that fitted remain charged during the survey below.
    do {
        attackers.push_back(
            std::make_unique<CEchoSession>(nullptr, budget, CEchoSession::Limits{}, 0));
        FeedPartialBlock(*attackers.back(), CEchoSession::kDefaultMaxBlockSize,
                         CEchoSession::kDefaultMaxBlockSize - 1);
    } while (!attackers.back()->ShouldClose());
    // At least a quarter of the limit must still be free, which is the reserve that
    // ProbeBlockReserve grants on a budget this large.
    EXPECT_LE(budget.InUse(), limit - limit / 4);

    std::vector<std::unique_ptr<CEchoSession>> surveys;
    for (int i = 0; i < 8; ++i) {
        surveys.push_back(
            std::make_unique<CEchoSession>(nullptr, budget, CEchoSession::Limits{}, 0));
        FeedPartialBlock(*surveys.back(), kMaxProbeBlockSize, kMaxProbeBlockSize);
        EXPECT_FALSE(surveys.back()->ShouldClose()) << "survey client " << i;
    }
}

TEST(MemoryBudget, ReserveForSurveyBlocksNeverStopsALargestBlockFromGrowing)
{
    constexpr std::size_t GiB = std::size_t{1} << 30;
    const std::int32_t largest = 64 << 20;
    // The reserve is a quarter of the limit, but no more than the limit has above the minimum for
    // one largest block: nothing at the minimum itself, 100 bytes at 100 above it.
    EXPECT_EQ(ProbeBlockReserve(GiB, largest), GiB / 4);
    EXPECT_EQ(ProbeBlockReserve(MinimumMemoryBudget(largest), largest), 0u);
    EXPECT_EQ(ProbeBlockReserve(MinimumMemoryBudget(largest) + 100, largest), 100u);

    const std::size_t limit = MinimumMemoryBudget(largest) + 100;
    CMemoryBudget budget(limit, ProbeBlockReserve(limit, largest));
    CEchoSession session(nullptr, budget, {largest, 60'000}, 0);
    // With the reserve of 100 taken off, exactly the minimum is left for a largest block, and that
    // must be enough for every growth step.
    FeedPartialBlock(session, largest, largest);
    EXPECT_FALSE(session.ShouldClose());
}

TEST(EchoSessionMemory, KeptBufferIsFreedAfterFiveQuietSecondsOrForAMuchSmallerBlock)
{
    CMemoryBudget budget(std::size_t{1} << 30);
    CEchoSession session(nullptr, budget, {1 << 22, 60'000}, 0);
    const Bytes large = Block(1 << 20);
    Feed(session, large, 0);
    DrainEcho(session, 1 << 20, 100);
    EXPECT_GE(budget.InUse(), large.size());
    // Only 100 ticks after the last echo, so the five-second rule cannot be what frees the large
    // buffer; the small length does it.
    Feed(session, Block(10), 200);
    EXPECT_LE(budget.InUse(), 64u * 1024) << "a 1 MiB buffer kept for a 10-byte block";
    DrainEcho(session, 4096, 300);

    // The quiet time counts from the end of the latest echo at 300, so the buffer goes at 5300.
    // Freeing it leaves the session open with no timer pending.
    EXPECT_EQ(session.NextTimeout(300), Tick{5000});
    session.OnTimer(5300);
    EXPECT_EQ(budget.InUse(), 0u);
    EXPECT_FALSE(session.ShouldClose());
    EXPECT_FALSE(session.NextTimeout(5300).has_value());
}

TEST(EchoSessionWithoutWindow, ReportsNothingAndStillEchoes)
{
    CMemoryBudget budget(1 << 20);
    CEchoSession session(nullptr, budget, {100, 60'000}, 0);
    const Bytes block = Block(10);
    Feed(session, block, 0);
    EXPECT_EQ(DrainEcho(session), block);
}

TEST(EchoStatus, ListeningLineNamesBothPortsInHex)
{
    EXPECT_EQ(ListeningStatus(), "Pinging port 0x4444.  Listening on port 0x1234.");
}

TEST(MemoryBudget, DefaultIsAGibibyteOrAQuarterOfTheMemoryButHoldsALargestBlockWhileItGrows)
{
    constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
    // A quarter of 16 GiB is 4 GiB, which the 1 GiB ceiling cuts down; a quarter of 2 GiB is below
    // the ceiling and stands.
    EXPECT_EQ(DefaultMemoryBudget(16 * GiB, 64 << 20), GiB);
    EXPECT_EQ(DefaultMemoryBudget(2 * GiB, 64 << 20), GiB / 2);
    // The floor wins over the quarter: 32 MiB could not hold a 64 MiB block. It is twice the block
    // with its length field, because the old and the new buffer both count while it grows.
    EXPECT_EQ(DefaultMemoryBudget(128 << 20, 64 << 20), 2 * ((64u << 20) + 4));
    // The floor also wins over the 1 GiB ceiling. The sum is done in size_t, as INT32_MAX + 4 does
    // not fit an int.
    EXPECT_EQ(DefaultMemoryBudget(16 * GiB, INT32_MAX), 2 * (std::size_t{INT32_MAX} + 4));

    const std::int32_t largest = 1 << 20;
    CMemoryBudget budget(MinimumMemoryBudget(largest));
    CEchoSession session(nullptr, budget, {largest, 60'000}, 0);
    // Runs a real session through every growth step at the smallest budget allowed for its block
    // size.
    FeedPartialBlock(session, largest, largest);
    EXPECT_FALSE(session.ShouldClose());
}

} // namespace
