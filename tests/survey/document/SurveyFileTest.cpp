/*
 * Pins the survey file format at byte level, calling the reader and writer directly without a
 * window or the disk. Files come from a document through WriteSurveyFile, or are put together
 * field by field with PutLe32 and PutText where the writer would not produce the wanted shape.
 * ReadSurveyFile returns either contents or an error, and both sides are checked, including
 * whether an error means a damaged survey or a file of another sort. The last test covers the base
 * name taken from a path.
 */
#include <string>

#include <gtest/gtest.h>

#include "WorkedExample.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace {

// The 107 bytes are a 23-byte header (marker 4, title 4+3, size 8, empty overlay 4), a survey
// block of 53 (marker 4, record count 4, name 4+7, one sample record of 34) and an access point
// block of 31 (record count 4, one record of 27).
TEST(SurveyFileTest, WorkedExampleIsWrittenToTheExactBytes)
{
    SurveyDocument document;
    FillWorkedExample(document);
    const std::vector<std::uint8_t> bytes = WriteSurveyFile(document);
    EXPECT_EQ(bytes.size(), 107u);
    EXPECT_EQ(bytes, WorkedExampleBytes());
}

TEST(SurveyFileTest, WorkedExampleReadsBack)
{
    const SurveyFileResult result = ReadSurveyFile(WorkedExampleBytes(), "lab");
    const SurveyFileContents& contents = Contents(result);
    EXPECT_TRUE(contents.m_bCurrentLayout);
    EXPECT_EQ(contents.m_strTitle, "Lab");
    EXPECT_EQ(contents.m_nWidth, 660);
    EXPECT_EQ(contents.m_nHeight, 400);
    EXPECT_EQ(contents.m_strOverlayPath, "");
    ASSERT_EQ(contents.m_surveys.size(), 1u);
    EXPECT_EQ(contents.m_surveys[0].m_strName, "Default");
    ASSERT_EQ(contents.m_surveys[0].m_points.size(), 1u);
    EXPECT_TRUE(contents.m_surveys[0].m_points.front().SameRecord(
        MakeSamplePoint("P1", "", 1000000000, 150, -12, 100, 50)));
    ASSERT_EQ(contents.m_accessPoints.size(), 1u);
    EXPECT_EQ(AddressText(contents.m_accessPoints[0]), "10.1.2.3");
    EXPECT_TRUE(
        contents.m_accessPoints[0].SameRecord(MakeAccessPoint("AP", {10, 1, 2, 3}, 200, 80)));
}

// The kind stored in each record decides where a point goes, not the block it stands in. "Hall"
// therefore keeps one of its two records, and the other joins the access points.
TEST(SurveyFileTest, KindZeroInsideASurveyBlockBecomesAnAccessPoint)
{
    std::vector<std::uint8_t> file;
    PutLe32(file, FILE_MARKER);
    PutText(file, "T");
    PutLe32(file, 800);
    PutLe32(file, 600);
    PutText(file, "plan.bmp");
    PutLe32(file, BLOCK_NAMED);
    PutLe32(file, 2);
    PutText(file, "Hall");
    PutText(file, "AP1");
    PutText(file, "");
    PutLe32(file, PK_ACCESS_POINT);
    file.insert(file.end(), {4, 192, 168, 0, 1});
    PutLe32(file, 5);
    PutLe32(file, 6);
    PutText(file, "S1");
    PutText(file, "desk");
    PutLe32(file, PK_SAMPLE_POINT);
    // Time, throughput, stability, x and y, in file order.
    for (std::int32_t v : {77, 120, -3, 7, 8}) {
        PutLe32(file, v);
    }
    // A closing block with a record count of 0, which adds neither a survey nor an access point.
    PutLe32(file, 0);

    const SurveyFileResult result = ReadSurveyFile(file, "x");
    const SurveyFileContents& contents = Contents(result);
    EXPECT_EQ(contents.m_strOverlayPath, "plan.bmp");
    ASSERT_EQ(contents.m_accessPoints.size(), 1u);
    EXPECT_EQ(AddressText(contents.m_accessPoints[0]), "192.168.0.1");
    ASSERT_EQ(contents.m_surveys.size(), 1u);
    EXPECT_EQ(contents.m_surveys[0].m_strName, "Hall");
    ASSERT_EQ(contents.m_surveys[0].m_points.size(), 1u);
    EXPECT_TRUE(contents.m_surveys[0].m_points.front().SameRecord(
        MakeSamplePoint("S1", "desk", 77, 120, -3, 7, 8)));
}

// Text is stored with a byte count, so NULs and bytes above 0x7F must survive. The title runs
// through each of the 256 byte values and is long enough to show up a fixed-size buffer.
TEST(SurveyFileTest, LongRawTextIsReadWholeAndByteForByte)
{
    SurveyDocument document;
    for (int i = 0; i < 5000; ++i) {
        document.m_strTitle += static_cast<char>(i % 256);
    }
    document.m_strOverlayPath = std::string(3000, '\xE9');
    MapPoint odd;
    odd.m_nKind = PK_ACCESS_POINT;
    // Eleven is the longest address the reader accepts; a count of 12 is refused as damage.
    odd.m_cbAddress = 11;
    for (std::uint8_t i = 0; i < 11; ++i) {
        odd.m_abAddress[i] = static_cast<std::uint8_t>(200 + i);
    }
    document.AddAccessPoint(odd);

    const SurveyFileResult result = ReadSurveyFile(WriteSurveyFile(document), "x");
    const SurveyFileContents& contents = Contents(result);
    EXPECT_EQ(contents.m_strTitle, document.m_strTitle);
    EXPECT_EQ(contents.m_strOverlayPath, document.m_strOverlayPath);
    ASSERT_EQ(contents.m_accessPoints.size(), 1u);
    EXPECT_TRUE(contents.m_accessPoints[0].SameRecord(odd));
}

// A file may end right after its title, and the size then falls back to 660 by 400. Ending partway
// through the size is an error instead.
TEST(SurveyFileTest, HeaderOnlyFilesOpenEmpty)
{
    std::vector<std::uint8_t> titleOnly;
    PutLe32(titleOnly, FILE_MARKER);
    PutText(titleOnly, "Lab");
    const SurveyFileResult shortResult = ReadSurveyFile(titleOnly, "x");
    const SurveyFileContents& contents = Contents(shortResult);
    EXPECT_EQ(contents.m_strTitle, "Lab");
    EXPECT_EQ(contents.m_nWidth, 660);
    EXPECT_EQ(contents.m_nHeight, 400);

    SurveyDocument document;
    document.AddSurvey("no points");
    const SurveyFileResult result = ReadSurveyFile(WriteSurveyFile(document), "x");
    EXPECT_TRUE(Contents(result).m_surveys.empty());
    EXPECT_TRUE(Contents(result).m_accessPoints.empty());
}

// The literal's bytes, NULs included.
template <std::size_t N> std::vector<std::uint8_t> Bytes(const char (&text)[N])
{
    // N counts the terminating NUL that the compiler adds, so it is left off. Taking the length
    // from the array type keeps the NULs inside the literal.
    return std::vector<std::uint8_t>(text, text + N - 1);
}

// An image opened by mistake is not called a damaged survey; a survey file that is damaged is.
TEST(SurveyFileTest, FilesThatAreNoSurveyFilesAreCalledThat)
{
    std::vector<std::uint8_t> earlierLayout;
    PutLe32(earlierLayout, 0x4d42); // "BM", as a marker the earlier layout ignores
    PutText(earlierLayout, "Old");
    // The header reads well and the fault comes in a block, at a record count of -3. That far in,
    // the file is taken for a damaged survey, even in the earlier layout.
    std::vector<std::uint8_t> earlierDamaged;
    PutLe32(earlierDamaged, 7);
    PutText(earlierDamaged, "Old");
    PutLe32(earlierDamaged, 660);
    PutLe32(earlierDamaged, 400);
    PutText(earlierDamaged, "");
    PutLe32(earlierDamaged, BLOCK_NAMED);
    PutLe32(earlierDamaged, -3);
    // Cut inside the floor-plan size. The current layout's marker is enough to call this damage,
    // whereas the earlier layout accepts other markers and so proves nothing by them.
    std::vector<std::uint8_t> currentDamaged = WorkedExampleBytes();
    currentDamaged.resize(13);

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason; // null: the file reads
        bool notSurvey;
    } cases[] = {
        {"PNG", Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0"), "it looks like a PNG image",
         true},
        {"JPEG", Bytes("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01"), "it looks like a JPEG image", true},
        {"PDF", Bytes("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj"), "it looks like a PDF document",
         true},
        {"text", Bytes("Floor 2 notes: the lab is at the far end.\n"), "it looks like text", true},
        {"unknown binary", Bytes("\x01\x02\x03\x04\xff\xff\xff\x7f\x05"), "it is not a survey file",
         true},
        {"earlier layout read whole", earlierLayout, nullptr, false},
        {"earlier layout damaged in a block", earlierDamaged, "negative record count -3", false},
        {"current layout damaged in the header", currentDamaged, "ends inside", false},
    };
    // The PNG case shows the path taken: its first four bytes pass as an earlier-layout marker,
    // and the next four, 0D 0A 1A 0A, give a title length of 0x0A1A0A0D, far past the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SurveyFileResult result = ReadSurveyFile(c.bytes, "x");
        const auto* error = std::get_if<SurveyFileError>(&result);
        if (c.reason == nullptr) {
            EXPECT_EQ(error, nullptr);
            continue;
        }
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->m_bNotSurveyFile, c.notSurvey);
        const std::string detail = DescribeLoadError(LoadErrorOf(*error));
        EXPECT_NE(detail.find(c.reason), std::string::npos) << detail;
        // Together with the next check, this makes sure that the message opens in one of the two
        // ways and matches the flag.
        EXPECT_EQ(detail.starts_with("it is not a survey file"), c.notSurvey) << detail;
        EXPECT_EQ(detail.starts_with("it is damaged ("), !c.notSurvey) << detail;
    }
}

// A block starts with a four-byte number, so a shorter rest cannot be one and is ignored. Four
// bytes would be read as a block.
TEST(SurveyFileTest, OneToThreeBytesAfterTheLastBlockAreNoBlock)
{
    for (const std::size_t extra : {1u, 2u, 3u}) {
        std::vector<std::uint8_t> bytes = WorkedExampleBytes();
        bytes.insert(bytes.end(), extra, 0xFF);
        const SurveyFileResult result = ReadSurveyFile(bytes, "lab");
        const SurveyFileContents& contents = Contents(result);
        EXPECT_EQ(contents.m_surveys.size(), 1u) << extra;
        EXPECT_EQ(contents.m_accessPoints.size(), 1u) << extra;
    }
}

// Both slash and backslash separate folders. A dot in a folder name is no extension, just the last
// extension is cut, and a path ending in a separator gives an empty name.
TEST(SurveyFileTest, BaseNameIsTheFileNameWithoutItsLastExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\sites\\floor2.dat", "floor2"},
        {"/sites/floor2.dat", "floor2"},
        {"floor2.dat", "floor2"},
        {"/a.b/plan", "plan"},
        {"dir\\plan.v2.dat", "plan.v2"},
        {"/sites/", ""},
    };
    for (const auto& [path, base] : cases) {
        EXPECT_EQ(SurveyBaseName(path), base) << path;
    }
}

} // namespace
