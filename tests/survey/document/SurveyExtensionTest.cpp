/*
 * Checks the extension blocks that carry a scale, a colour scale, site facts and payloads of
 * unknown type in a survey file. Each block has the form of a survey without points, whose name
 * string holds a marker, a header and part of a payload. The helpers build files by appending such
 * names to the bytes of the worked example, either encoded from SurveyExtras or made by hand with
 * a wrong header. The tests then read a file with extension support on and off, and compare the
 * surveys, the extras and the reported problems.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "WorkedExample.h"
#include "survey/document/ByteCodec.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the layout's own fields hold, which extensions must never change.
void ExpectSameLayoutFields(const SurveyFileContents& a, const SurveyFileContents& b)
{
    EXPECT_EQ(a.m_strTitle, b.m_strTitle);
    EXPECT_EQ(a.m_nWidth, b.m_nWidth);
    EXPECT_EQ(a.m_nHeight, b.m_nHeight);
    EXPECT_EQ(a.m_strOverlayPath, b.m_strOverlayPath);
    // An assertion returns from this helper only, not from the test that called it; it is needed
    // before b is indexed with a's count.
    ASSERT_EQ(a.m_surveys.size(), b.m_surveys.size());
    for (std::size_t i = 0; i < a.m_surveys.size(); ++i) {
        EXPECT_EQ(a.m_surveys[i].m_strName, b.m_surveys[i].m_strName);
        // With both ends given, lists of different length compare unequal instead of being read
        // past their end.
        EXPECT_TRUE(
            std::equal(a.m_surveys[i].m_points.begin(), a.m_surveys[i].m_points.end(),
                       b.m_surveys[i].m_points.begin(), b.m_surveys[i].m_points.end(),
                       [](const MapPoint& p, const MapPoint& q) { return p.SameRecord(q); }));
    }
    EXPECT_TRUE(std::equal(a.m_accessPoints.begin(), a.m_accessPoints.end(),
                           b.m_accessPoints.begin(), b.m_accessPoints.end(),
                           [](const MapPoint& p, const MapPoint& q) { return p.SameRecord(q); }));
}

// Writes what an empty survey looks like in the file: the block kind, a zero and the name, with no
// points.
void PutBlock(Bytes& file, const std::string& name)
{
    PutInt32(file, BLOCK_NAMED);
    PutInt32(file, 0);
    PutString(file, name);
}

// An extension block's name string with a header of the caller's choosing.
std::string RawBlock(std::uint16_t type, std::uint16_t index, std::uint16_t count,
                     std::uint32_t length, const std::string& part, std::uint8_t layout = 1)
{
    // The marker begins with a zero byte, so it is copied by its range and not as a C string. The
    // header is 16 bytes: marker 4, layout 1, version 1, three 16-bit fields and the 32-bit
    // length.
    Bytes name(kExtensionMarker.begin(), kExtensionMarker.end());
    name.push_back(layout);
    name.push_back(1);
    PutUInt16(name, type);
    PutUInt16(name, index);
    PutUInt16(name, count);
    // The cast keeps the bit pattern, so 0xFFFFFFF0 is written as F0 FF FF FF. The length is not
    // checked against the part, which lets a case declare a wrong one.
    PutInt32(name, static_cast<std::int32_t>(length));
    name.insert(name.end(), part.begin(), part.end());
    return {name.begin(), name.end()};
}

// Blocks go after the complete worked example, so their offsets start at its size.
Bytes WithBlocks(const std::vector<std::string>& names)
{
    Bytes file = WorkedExampleBytes();
    for (const std::string& name : names) {
        PutBlock(file, name);
    }
    return file;
}

// Gives the block names in file order. A payload too long for one block adds several.
std::vector<std::string> BlocksOf(const SurveyExtras& extras)
{
    std::vector<std::string> names;
    for (const ExtensionPayload& payload : EncodeExtras(extras)) {
        const auto more = ExtensionBlockNames(payload);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

SurveyExtras Scale(double pixelsPerMetre)
{
    SurveyExtras extras;
    extras.m_fPixelsPerMetre = pixelsPerMetre;
    return extras;
}

// Sets all three known types, which are encoded in the order scale, colour scale, site facts; the
// file cases pick blocks out of the result by that index.
SurveyExtras FullExtras()
{
    SurveyExtras extras = Scale(40.0);
    extras.m_colourScale = SurveyColourScale{{0, 300, 115, 150}, {-40, 0, -30, -10}};
    extras.m_site = {"Head office", "Ground floor", "Acme Ltd", "J. Caf\xe9", "Lift lobby\r\nok"};
    return extras;
}

// Notes of the greatest length need three blocks, and the zero byte among them must survive being
// split and joined.
SurveyExtras LongNotes()
{
    SurveyExtras extras;
    extras.m_site.m_strNotes = std::string(kMaxSiteNotesBytes, 'n');
    extras.m_site.m_strNotes[1500] = '\0';
    return extras;
}

// Type 0x7001 stands for one this reader does not know, which has to be carried along unchanged
// with its version.
SurveyExtras Unknown()
{
    SurveyExtras extras;
    extras.m_kept.push_back({0x7001, 3, {1, 2, 3, 4, 5}});
    return extras;
}

// Pins the bytes on disk, so that a change in the writer and the reader together cannot pass
// unnoticed. The name is 16 bytes of header and 8 of payload, hence 24, and 40.0 is the
// little-endian double 0x4044000000000000.
TEST(SurveyExtensionTest, ScaleBlockHasTheDocumentedBytes)
{
    const std::vector<std::string> names = BlocksOf(Scale(40.0));
    ASSERT_EQ(names.size(), 1u);
    Bytes block;
    PutBlock(block, names[0]);
    const Bytes expected = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
                            0x18, 0x00, 0x00, 0x00,                          // -1, 0, 24 bytes
                            0x00, 0x57, 0x4D, 0x58, 0x01, 0x01, 0x01, 0x00,  // marker, 1, 1, type 1
                            0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00,  // part 0 of 1, 8 bytes
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x40}; // 40.0
    EXPECT_EQ(block, expected);
}

// The extras to save, and how many blocks they must take.
struct RoundTripCase {
    const char* name;
    SurveyExtras extras;
    std::size_t blocks;
};

class ExtensionRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ExtensionRoundTrip, SaveThenOpenGivesTheSameExtrasAndTheSameSurveys)
{
    SurveyDocument document;
    FillWorkedExample(document);
    document.m_extras = GetParam().extras;
    const Bytes bytes = WriteSurveyFile(document);
    const SurveyFileResult read = ReadSurveyFile(bytes, "lab");
    const SurveyFileContents& contents = Contents(read);
    EXPECT_EQ(contents.m_extras, GetParam().extras);
    EXPECT_TRUE(contents.m_extensionProblems.empty());
    // The surveys must equal those of the example without extensions, so the added blocks have not
    // turned into surveys.
    ExpectSameLayoutFields(contents, Contents(ReadSurveyFile(WorkedExampleBytes(), "lab")));
    EXPECT_EQ(BlocksOf(GetParam().extras).size(), GetParam().blocks);
    for (const std::string& name : BlocksOf(GetParam().extras)) {
        EXPECT_LE(name.size(), kMaxExtensionBlockBytes);
    }
    // The file read back is written again to the same bytes.
    document.m_extras = contents.m_extras;
    // Only the extras are replaced by those read back, so the bytes match just when the extras
    // were read without loss and are written in the same order.
    EXPECT_EQ(WriteSurveyFile(document), bytes);
}

// The scale has more digits than the application would show, so a rounded value would fail. The
// names become part of the test names, where gtest wants them unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Extensions, ExtensionRoundTrip,
                         testing::Values(RoundTripCase{"Scale", Scale(12.345678), 1},
                                         RoundTripCase{"ColourScale",
                                                       [] {
                                                           SurveyExtras extras;
                                                           extras.m_colourScale = SurveyColourScale{
                                                               {0, 20000, 9000, 15000},
                                                               {-900, 0, -500, -100}};
                                                           return extras;
                                                       }(),
                                                       1},
                                         RoundTripCase{"SiteFacts",
                                                       [] {
                                                           SurveyExtras extras;
                                                           extras.m_site.m_strSurveyor = "\xc5sa";
                                                           return extras;
                                                       }(),
                                                       1},
                                         RoundTripCase{"All", FullExtras(), 3},
                                         RoundTripCase{"SplitNotes", LongNotes(), 3},
                                         RoundTripCase{"UnknownKept", Unknown(), 1}),
                         [](const testing::TestParamInfo<RoundTripCase>& param) {
                             return param.param.name;
                         });

TEST(SurveyExtensionTest, ADocumentWithoutExtensionsIsWrittenAsBefore)
{
    SurveyDocument document;
    FillWorkedExample(document);
    EXPECT_EQ(WriteSurveyFile(document), WorkedExampleBytes());
}

// Otherwise the file would hold two payloads of the type Scale, the document's own and the stale
// one. The kept payload of another type is still written, though it is empty.
TEST(SurveyExtensionTest, AValueOfTheDocumentReplacesAKeptBlockOfItsType)
{
    SurveyExtras extras = Scale(40.0);
    extras.m_kept.push_back({static_cast<std::uint16_t>(ExtensionType::Scale), 2, {9}});
    extras.m_kept.push_back({0x7001, 1, {}});
    const std::vector<ExtensionPayload> payloads = EncodeExtras(extras);
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0].m_nVersion, kKnownExtensionVersion);
    EXPECT_EQ(payloads[1].m_nType, 0x7001);
}

TEST(SurveyExtensionTest, ANewerVersionOfAKnownTypeIsKeptUnread)
{
    // Three bytes cannot be a scale, so trying to read them would be reported or fail instead of
    // keeping them.
    std::string newer = RawBlock(1, 0, 1, 3, "abc");
    // Index 5 is the version, after four bytes of marker and one of layout.
    newer[5] = 2;
    const SurveyFileResult read = ReadSurveyFile(WithBlocks({newer}), "lab");
    const SurveyFileContents& contents = Contents(read);
    EXPECT_FALSE(contents.m_extras.m_fPixelsPerMetre);
    ASSERT_EQ(contents.m_extras.m_kept.size(), 1u);
    EXPECT_EQ(contents.m_extras.m_kept[0], (ExtensionPayload{1, 2, {'a', 'b', 'c'}}));
}

std::string Repeat(char c, std::size_t count)
{
    return std::string(count, c);
}

// Blocks to append, the extras that must come out of them and the problems in the order they are
// reported.
struct FileCase {
    const char* name;
    std::vector<std::string> blocks;
    SurveyExtras expected;
    std::vector<std::string> problems; // a word each problem's reason contains
};

std::vector<FileCase> FileCases()
{
    const std::vector<std::string> full = BlocksOf(FullExtras());
    const std::vector<std::string> split = BlocksOf(LongNotes());
    std::vector<FileCase> cases;
    cases.push_back({"None", {}, {}, {}});
    cases.push_back({"One", BlocksOf(Scale(40.0)), Scale(40.0), {}});
    cases.push_back({"Several", full, FullExtras(), {}});
    cases.push_back({"UnknownType",
                     {RawBlock(0x7001, 0, 1, 2, "xy")},
                     [] {
                         SurveyExtras extras;
                         extras.m_kept.push_back({0x7001, 1, {'x', 'y'}});
                         return extras;
                     }(),
                     {}});
    // Nine bytes are declared and eight are there. The intact scale after it must still be read: a
    // bad block costs only itself.
    cases.push_back({"DamagedLength",
                     {RawBlock(1, 0, 1, 9, "12345678"), full[0]},
                     Scale(40.0),
                     {"declares 9 bytes"}});
    // The part is as long as a block allows, 1008 + 16 = 1024 bytes, so only the declared length
    // is at fault. It must be refused on sight, not waited for or allocated, and the colour scale
    // after it is read.
    cases.push_back({"HugeDeclaredLength",
                     {RawBlock(3, 0, 2, 0xFFFFFFF0u, Repeat('s', 1008)), full[1]},
                     [] {
                         SurveyExtras extras;
                         extras.m_colourScale = FullExtras().m_colourScale;
                         return extras;
                     }(),
                     {"more than"}});
    cases.push_back({"SplitPayload", split, LongNotes(), {}});
    // Two problems come from one gap: the first part is never completed, and the last one has
    // nothing it continues.
    cases.push_back({"SplitPayloadMissingItsMiddle",
                     {split[0], split[2], full[0]},
                     Scale(40.0),
                     {"lacks the parts", "does not follow"}});
    // 1009 bytes and the header make 1025, one too many, though the declared length agrees with
    // the part.
    cases.push_back(
        {"BlockOverTheBound", {RawBlock(9, 0, 1, 1009, Repeat('b', 1009))}, {}, {"bound"}});
    // Five bytes: the marker makes it an extension, but the header ends after the layout.
    cases.push_back({"ShortHeader", {std::string(kExtensionMarker) + "\x01"}, {}, {"shorter"}});
    cases.push_back({"UnknownLayout", {RawBlock(1, 0, 1, 0, "", 7)}, {}, {"layout 7"}});
    // Encoding does not check the range, so the block is well formed and it is the reader that
    // turns the value down.
    cases.push_back({"ScaleOutOfBounds", BlocksOf(Scale(1e9)), {}, {"scale is damaged"}});
    return cases;
}

class ExtensionFileTable : public testing::TestWithParam<FileCase> {};

// Holds for good and bad blocks alike: the surveys read the same with support on, with support off
// and without the blocks. With support off nothing is reported either.
TEST_P(ExtensionFileTable, LayoutRulesReadTheSameAndExtensionsAreReadOrReported)
{
    const Bytes file = WithBlocks(GetParam().blocks);
    const SurveyFileResult withSupport = ReadSurveyFile(file, "lab");
    const SurveyFileResult layoutRulesOnly = ReadSurveyFile(file, "lab", ExtensionSupport::Off);
    const SurveyFileContents& on = Contents(withSupport);
    const SurveyFileContents& off = Contents(layoutRulesOnly);
    ExpectSameLayoutFields(on, off);
    ExpectSameLayoutFields(on, Contents(ReadSurveyFile(WorkedExampleBytes(), "lab")));
    EXPECT_EQ(off.m_extras, SurveyExtras{});
    EXPECT_TRUE(off.m_extensionProblems.empty());

    EXPECT_EQ(on.m_extras, GetParam().expected);
    // Asserted first because the loop indexes the reported problems by the expected ones.
    ASSERT_EQ(on.m_extensionProblems.size(), GetParam().problems.size());
    for (std::size_t i = 0; i < GetParam().problems.size(); ++i) {
        EXPECT_NE(on.m_extensionProblems[i].m_strReason.find(GetParam().problems[i]),
                  std::string::npos)
            << on.m_extensionProblems[i].m_strReason;
        // Each problem must point into the appended blocks, not at the example before them.
        EXPECT_GE(on.m_extensionProblems[i].m_nOffset, WorkedExampleBytes().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ExtensionFileTable, testing::ValuesIn(FileCases()),
                         [](const testing::TestParamInfo<FileCase>& param) {
                             return param.param.name;
                         });

TEST(SurveyExtensionTest, ABlockBetweenSurveysChangesNeitherTheirOrderNorTheCurrentSurvey)
{
    SurveyDocument document;
    FillWorkedExample(document);
    // This survey is written but not read back. Its place in the middle is where the extension
    // will go, with Last behind it.
    document.AppendSurvey(Survey("Empty"));
    Survey& last = document.AppendSurvey(Survey("Last"));
    last.AppendSample(MakeSamplePoint("P2", "", 0, 1, -1, 5, 5));
    // An extension written where an empty survey sits reads as that empty survey did.
    Bytes file = WriteSurveyFile(document);
    Bytes extended = file;
    const std::string name = BlocksOf(Scale(40.0))[0];
    const std::string empty = "Empty";
    const auto at = std::search(extended.begin(), extended.end(), empty.begin(), empty.end());
    ASSERT_NE(at, extended.end());
    extended.erase(at - 4, at + static_cast<std::ptrdiff_t>(empty.size()));
    Bytes counted;
    PutString(counted, name);
    extended.insert(at - 4, counted.begin(), counted.end());

    // The unaltered file is the yardstick: in one the empty survey is skipped, in the other the
    // extension, and the surveys around them must agree.
    const SurveyFileResult plain = ReadSurveyFile(file, "lab");
    const SurveyFileResult read = ReadSurveyFile(extended, "lab");
    ExpectSameLayoutFields(Contents(read), Contents(plain));
    EXPECT_EQ(Contents(read).m_extras, Scale(40.0));
    // The survey of the worked example and Last; the block has not become a third.
    ASSERT_EQ(Contents(read).m_surveys.size(), 2u);
    EXPECT_EQ(Contents(read).m_surveys.back().m_strName, "Last");
}

TEST(SurveyExtensionTest, TheEarlierLayoutHasNoExtensions)
{
    // Marker 0 and no location or time stamp in the point records.
    Bytes earlier;
    // Written by hand, field by field, since WriteSurveyFile writes the later layout.
    PutLe32(earlier, 0);
    PutText(earlier, "Old");
    PutLe32(earlier, 660);
    PutLe32(earlier, 400);
    PutText(earlier, "");
    // The same block yields a scale in the later layout. Here it is just a survey without points,
    // so it is skipped with no extras and no problem reported.
    PutBlock(earlier, BlocksOf(Scale(40.0))[0]);
    const SurveyFileResult read = ReadSurveyFile(earlier, "old");
    EXPECT_EQ(Contents(read).m_extras, SurveyExtras{});
    EXPECT_TRUE(Contents(read).m_extensionProblems.empty());
    EXPECT_TRUE(Contents(read).m_surveys.empty());
}

// Having no points is part of what makes a block an extension. A survey that holds a sample is
// kept as a survey even when its name is a valid scale block, so no measurements are lost to a
// name.
TEST(SurveyExtensionTest, ABlockWithPointsIsASurveyWhateverItsName)
{
    SurveyDocument document;
    Survey& survey = document.AddSurvey(BlocksOf(Scale(40.0))[0]);
    survey.AppendSample(MakeSamplePoint("P", "", 0, 1, -1, 5, 5));
    const SurveyFileResult read = ReadSurveyFile(WriteSurveyFile(document), "x");
    ASSERT_EQ(Contents(read).m_surveys.size(), 1u);
    EXPECT_EQ(Contents(read).m_extras, SurveyExtras{});
}

} // namespace
