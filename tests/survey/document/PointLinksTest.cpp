/*
 * Checks that link facts attached to sample points survive writing and reading a survey file.
 * Facts travel in extension payloads beside the points, so the tests either set m_link and write
 * the document, or encode payloads from one document and plant them in m_extras.m_kept of another.
 * The second way imitates a writer that carried the payloads along unread while points were
 * deleted, renamed or moved, and it also lets a test damage the bytes. FillSurveys gives both
 * documents the same points, whose figures are what ties a fact to its point.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "survey/document/ByteCodec.h"
#include "survey/document/PointLinks.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sets a value in each fact the damage offsets below count on; changing the SSID's length or
// leaving out a fact before the signal moves kFirstSignal.
LinkFacts FullFacts()
{
    LinkFacts facts;
    // The explicit length keeps the zero byte and the three letters after it; built from the bare
    // literal, the string would end at four bytes.
    facts.m_strSsid = std::string("Caf\xe9\0net", 8);
    facts.m_bssid = MacAddress{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    facts.m_mac = MacAddress{0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0xee};
    facts.m_nFrequencyMhz = 5180;
    facts.m_nWidthMhz = 80;
    facts.m_nSignalDbm = -61;
    facts.m_nSignalAvgDbm = -60;
    facts.m_nNoiseDbm = -95;
    facts.m_tx = LinkRate{8667, 9, 2, 80, true};
    // The two empty optionals check that a rate with parts missing comes back with them still
    // missing.
    facts.m_rx = LinkRate{540, std::nullopt, std::nullopt, 20, false};
    facts.m_nConnectedSeconds = 3600;
    // A zero that is present must not come back as an absent value.
    facts.m_nTxRetries = 0;
    // Above 2147483647, so a signed 32-bit step on the way would change it.
    facts.m_nTxFailed = 4000000000u;
    return facts;
}

// The cast narrows to eight bits, so dbm has to stay within -128 to 127; the tests pass -30 to
// -90.
LinkFacts SignalOnly(int dbm)
{
    LinkFacts facts;
    facts.m_bssid = MacAddress{0x02, 0, 0, 0, 0, 9};
    facts.m_nSignalDbm = static_cast<std::int8_t>(dbm);
    return facts;
}

// Two surveys with an empty one between them, which is not read back: the ordinal skips it.
void FillSurveys(SurveyDocument& document)
{
    // The points differ in their figures, not only in their names, so that a fact can be matched
    // to exactly one of them after edits.
    Survey& first = document.AppendSurvey(Survey("Ground"));
    first.AppendSample(MakeSamplePoint("A", "", 100, 900, -20, 10, 10));
    first.AppendSample(MakeSamplePoint("B", "", 101, 800, -25, 20, 10));
    first.AppendSample(MakeSamplePoint("C", "", 102, 700, -30, 30, 10));
    document.AppendSurvey(Survey("Empty"));
    Survey& second = document.AppendSurvey(Survey("First floor"));
    second.AppendSample(MakeSamplePoint("D", "", 103, 0, kNoCoverageStability, 40, 10));
    second.AppendSample(MakeSamplePoint("E", "", 104, 600, -35, 50, 10));
}

// Counts surveys as the document holds them, the empty one included: D is survey 2, point 0.
// Neither index is checked, so both must exist.
MapPoint& PointAt(std::list<Survey>& surveys, std::size_t survey, std::size_t point)
{
    return *std::next(std::next(surveys.begin(), survey)->m_points.begin(), point);
}

// Counts surveys as read back, without the empty one, so D is survey 1 here. A missing survey
// throws from at(), but the point index is unchecked.
const MapPoint& PointAt(const SurveyFileContents& contents, std::size_t survey, std::size_t point)
{
    return *std::next(contents.m_surveys.at(survey).m_points.begin(), point);
}

// A failed read is recorded as a test failure and yields empty contents, so the caller goes on;
// size assertions after it keep a test from indexing surveys that are not there.
SurveyFileContents Read(const Bytes& bytes, ExtensionSupport support = ExtensionSupport::On)
{
    SurveyFileResult result = ReadSurveyFile(bytes, "lab", support);
    auto* contents = std::get_if<SurveyFileContents>(&result);
    EXPECT_NE(contents, nullptr);
    return contents != nullptr ? std::move(*contents) : SurveyFileContents{};
}

TEST(PointLinksTest, FactsComeBackOnTheirPointsAndWriteTheSameBytes)
{
    SurveyDocument document;
    FillSurveys(document);
    PointAt(document.m_surveys, 0, 0).m_link = FullFacts();
    PointAt(document.m_surveys, 0, 2).m_link = SignalOnly(-80);
    // Facts that are present but all empty differ from no facts at all, and the file must keep the
    // two apart.
    PointAt(document.m_surveys, 2, 1).m_link = LinkFacts{};
    const Bytes bytes = WriteSurveyFile(document);

    const SurveyFileContents contents = Read(bytes);
    EXPECT_TRUE(contents.m_extensionProblems.empty());
    ASSERT_EQ(contents.m_surveys.size(), 2u);
    EXPECT_EQ(PointAt(contents, 0, 0).m_link, FullFacts());
    EXPECT_EQ(PointAt(contents, 0, 1).m_link, std::nullopt);
    EXPECT_EQ(PointAt(contents, 0, 2).m_link, SignalOnly(-80));
    EXPECT_EQ(PointAt(contents, 1, 0).m_link, std::nullopt);
    EXPECT_EQ(PointAt(contents, 1, 1).m_link, LinkFacts{});
    // The payload was understood and its facts moved to the points; were it also kept, the next
    // write would carry it along as an unread one.
    EXPECT_TRUE(contents.m_extras.m_kept.empty());

    // Read back, the document writes the bytes it would have written without the empty survey.
    SurveyDocument again;
    for (const Survey& survey : contents.m_surveys) {
        again.AppendSurvey(survey);
    }
    document.m_surveys.erase(std::next(document.m_surveys.begin()));
    EXPECT_EQ(WriteSurveyFile(again), WriteSurveyFile(document));
}

TEST(PointLinksTest, AnEarlierReaderReadsTheSamePointsAndNoFacts)
{
    SurveyDocument document;
    FillSurveys(document);
    PointAt(document.m_surveys, 0, 1).m_link = FullFacts();
    SurveyDocument plain;
    FillSurveys(plain);

    // Off stands for a reader that knows nothing of extensions. It must neither see the payload as
    // a survey nor report it.
    const SurveyFileContents earlier = Read(WriteSurveyFile(document), ExtensionSupport::Off);
    const SurveyFileContents before = Read(WriteSurveyFile(plain));
    ASSERT_EQ(earlier.m_surveys.size(), before.m_surveys.size());
    for (std::size_t s = 0; s < earlier.m_surveys.size(); ++s) {
        EXPECT_EQ(earlier.m_surveys[s].m_strName, before.m_surveys[s].m_strName);
        ASSERT_EQ(earlier.m_surveys[s].m_points.size(), before.m_surveys[s].m_points.size());
        for (std::size_t p = 0; p < earlier.m_surveys[s].m_points.size(); ++p) {
            EXPECT_TRUE(PointAt(earlier, s, p).SameRecord(PointAt(before, s, p)));
        }
    }
    EXPECT_TRUE(earlier.m_extensionProblems.empty());
}

// A version that keeps the payload unread while its user deletes and moves points: each fact
// follows its point's figures, and those of a deleted point are reported, not given to another.
TEST(PointLinksTest, FactsKeptByAnEarlierWriterFindTheirPointsAfterEdits)
{
    SurveyDocument document;
    FillSurveys(document);
    PointAt(document.m_surveys, 0, 0).m_link = SignalOnly(-50);
    PointAt(document.m_surveys, 0, 2).m_link = SignalOnly(-70);
    PointAt(document.m_surveys, 2, 1).m_link = SignalOnly(-90);
    // Encoded before the edits, so the records still hold the old positions: A at survey 0 point
    // 0, C at 0, 2 and E at the second survey read back, point 1.
    const std::vector<ExtensionPayload> payloads = EncodePointLinks(document.m_surveys);

    SurveyDocument edited;
    FillSurveys(edited);
    auto& ground = std::next(edited.m_surveys.begin(), 0)->m_points;
    ground.pop_front();                                  // A deleted
    edited.m_surveys.front().m_strName = "Ground floor"; // renamed
    auto& upper = std::next(edited.m_surveys.begin(), 2)->m_points;
    // Splicing relinks the node within the list, so E moves with its figures unchanged.
    upper.splice(upper.begin(), upper, std::next(upper.begin())); // E moved before D
    // The edited points carry no facts of their own, so whatever is read back comes from these
    // payloads.
    edited.m_extras.m_kept = payloads;

    const SurveyFileContents contents = Read(WriteSurveyFile(edited));
    // B now sits where A was recorded. Its figures differ from A's, so it must not inherit the
    // -50; C has moved from index 2 to 1 and keeps its -70.
    EXPECT_EQ(PointAt(contents, 0, 0).m_link, std::nullopt);
    EXPECT_EQ(PointAt(contents, 0, 1).m_link, SignalOnly(-70));
    EXPECT_EQ(PointAt(contents, 1, 0).m_link, SignalOnly(-90));
    EXPECT_EQ(PointAt(contents, 1, 1).m_link, std::nullopt);
    ASSERT_EQ(contents.m_extensionProblems.size(), 1u);
    EXPECT_EQ(contents.m_extensionProblems[0].m_strReason,
              "link facts of 1 sample points no longer in the file");
}

// Every record of a large survey whose points were put in reverse order finds its point by its
// figures alone, in every one of the payloads an earlier writer kept.
TEST(PointLinksTest, FactsFindTheirPointsInALargeReorderedSurvey)
{
    constexpr int kPoints = 20000;
    SurveyDocument document;
    Survey& survey = document.AppendSurvey(Survey("Walked"));
    // Each point gets its own time and its own position: i = 1700 lies at x 100, y 2. The signal
    // runs from -30 to -89 and repeats every 60 points.
    for (int i = 0; i < kPoints; ++i) {
        survey.AppendSample(MakeSamplePoint("", "", i, 500, -20, i % 800, i / 800));
        survey.m_points.back().m_link = SignalOnly(-30 - (i % 60));
    }
    SurveyDocument reordered;
    reordered.AppendSurvey(survey).m_points.reverse();
    for (MapPoint& point : reordered.m_surveys.front().m_points) {
        // Clears the copied facts, so that only the kept payloads can bring them back.
        point.m_link.reset();
    }
    reordered.m_extras.m_kept = EncodePointLinks(document.m_surveys);
    // Guards the test itself: with a single payload it would not show that matching works across
    // several.
    ASSERT_GT(reordered.m_extras.m_kept.size(), 1u);

    const SurveyFileContents contents = Read(WriteSurveyFile(reordered));
    EXPECT_TRUE(contents.m_extensionProblems.empty());
    ASSERT_EQ(contents.m_surveys.size(), 1u);
    for (const MapPoint& point : contents.m_surveys.front().m_points) {
        // The time logged is the i the point was made with, so it gives the expected signal
        // whatever the order. The assertion stops at the first mismatch instead of printing
        // thousands.
        ASSERT_EQ(point.m_link, SignalOnly(-30 - (point.m_tLogged % 60)));
    }
}

// One way to spoil an encoded payload, with a fragment of the reason the reader must then report.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* problem;
};

class PointLinksDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(PointLinksDamage, IsDroppedWholeAndReported)
{
    SurveyDocument document;
    FillSurveys(document);
    PointAt(document.m_surveys, 0, 0).m_link = FullFacts();
    PointAt(document.m_surveys, 0, 1).m_link = SignalOnly(-70);
    std::vector<ExtensionPayload> payloads = EncodePointLinks(document.m_surveys);
    // The offsets used by the damage functions count from the start of this one payload.
    ASSERT_EQ(payloads.size(), 1u);
    GetParam().damage(payloads[0].m_bytes);
    SurveyDocument carrier;
    FillSurveys(carrier);
    carrier.m_extras.m_kept = payloads;

    const SurveyFileContents contents = Read(WriteSurveyFile(carrier));
    ASSERT_EQ(contents.m_surveys.size(), 2u);
    for (const Survey& survey : contents.m_surveys) {
        for (const MapPoint& point : survey.m_points) {
            // Covers B as well, whose own record most of the cases leave intact: one bad record
            // discards the whole payload, and the points are still read.
            EXPECT_FALSE(point.m_link);
        }
    }
    ASSERT_EQ(contents.m_extensionProblems.size(), 1u);
    EXPECT_NE(contents.m_extensionProblems[0].m_strReason.find(GetParam().problem),
              std::string::npos)
        << contents.m_extensionProblems[0].m_strReason;
}

// Offsets into the first record: ordinal, index, five figures, then the facts' presence bits.
constexpr std::size_t kPresence = 4 * 7;
// The presence bits take two bytes, which puts the SSID's length at 28 + 2 = 30.
constexpr std::size_t kSsidLength = kPresence + 2;
// Past the length (4), the SSID of FullFacts (8), two addresses (6 each), frequency (4) and width
// (2): 30 + 30 = 60.
constexpr std::size_t kFirstSignal = kSsidLength + 4 + 8 + 6 + 6 + 4 + 2;

// LongSsid declares 33 bytes, one more than an SSID may have, though that many do follow in the
// payload. HugeSsid sets the top byte of the little-endian length, making it 2130706440, which
// must be refused before anything is read or allocated by it.
INSTANTIATE_TEST_SUITE_P(
    Payloads, PointLinksDamage,
    testing::Values(DamageCase{"Truncated", [](Bytes& b) { b.resize(b.size() - 3); }, "damaged"},
                    DamageCase{"UnknownFact", [](Bytes& b) { b[kPresence + 1] |= 0x80; },
                               "does not know"},
                    DamageCase{"LongSsid", [](Bytes& b) { b[kSsidLength] = 33; }, "damaged"},
                    DamageCase{"HugeSsid", [](Bytes& b) { b[kSsidLength + 3] = 0x7f; }, "damaged"},
                    DamageCase{"PositiveSignal", [](Bytes& b) { b[kFirstSignal] = 12; }, "bounds"}),
    [](const testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

} // namespace
