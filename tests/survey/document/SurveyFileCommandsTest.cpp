/*
 * Exercises opening, importing and saving surveys from the document's side, with real files in a
 * scratch folder and a recording window in place of the user interface. A test fills a
 * SurveyDocument, hands LoadSurveyFile or SaveSurveyFile a path and a FakeWindow, then compares
 * the window's call log, the document's serialised snapshot and the bytes on disk. The order these
 * tests hold the load to is: ask about unsaved changes, check the whole file, and touch the
 * document last. A snapshot leaves out the modified flag, the path and the current survey, so
 * tests check those separately.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WorkedExample.h"
#include "survey/document/FileIo.h"
#include "survey/document/ISurveyWindow.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/SurveyFile.h"

namespace fs = std::filesystem;

namespace {

// Records the window-side steps and applies the header as the map view does.
class FakeWindow final : public ISurveyWindow {
public:
    explicit FakeWindow(SurveyDocument& document) : m_document(document) {}

    // What SaveModified returns. A test replaces it to play Cancel, or to change the document the
    // way the user's answer would. Returning true is not enough for a load to go on: the document
    // must also no longer be modified.
    std::function<bool()> m_answer = [] { return true; };
    // The steps in call order, each with its argument joined on, so one comparison checks a whole
    // sequence and an extra or misplaced call fails the test.
    std::vector<std::string> m_calls;
    // Empty until a load fails. Tests assert that it is set before they dereference it, since
    // reading an empty optional is undefined.
    std::optional<SurveyLoadError> m_loadError;

    bool SaveModified() override
    {
        m_calls.push_back("SaveModified");
        return m_answer();
    }
    void ClearSurveyEntries() override { m_calls.push_back("ClearSurveyEntries"); }
    void AddSurveyEntry(Survey& survey) override { m_calls.push_back("Entry " + survey.m_strName); }
    void SelectSurveyEntry(Survey& survey) override
    {
        m_calls.push_back("Select " + survey.m_strName);
    }
    void BuildColourMesh(Survey& survey) override { m_calls.push_back("Mesh " + survey.m_strName); }
    void AddRecentFile(const std::string& path) override { m_calls.push_back("Recent " + path); }
    // The header of an opened file reaches the document through this call. Without these
    // assignments the title, size and overlay path would be missing when a test compares the
    // opened document with the saved one.
    void SetSurveyDetails(const std::string& title, std::int32_t width, std::int32_t height,
                          const std::string& overlayPath) override
    {
        m_calls.push_back("Details " + title);
        m_document.m_strTitle = title;
        m_document.m_nWidth = width;
        m_document.m_nHeight = height;
        m_document.m_strOverlayPath = overlayPath;
    }
    void RenderMap() override { m_calls.push_back("RenderMap"); }
    void ShowError(const std::string& message) override { m_calls.push_back("Error " + message); }
    // Keeps the detail and passes the headline on as a window without a detail pane does.
    void ShowLoadError(const std::string& message, const SurveyLoadError& error) override
    {
        // Copied, so the reason and offset can still be read after the load has returned. The base
        // call then brings the headline to ShowError, which puts it in m_calls.
        m_loadError = error;
        ISurveyWindow::ShowLoadError(message, error);
    }

private:
    // Must outlive the window, so each test declares its document first.
    SurveyDocument& m_document;
};

class SurveyFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() /
                ("document_tests_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that was killed may have left a folder with the same name, and some tests count
        // the files in it.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // Creates missing parent folders too, which a name such as "sites/floor2.dat" needs. PathOf
    // only joins the names and creates nothing.
    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::string path = PathOf(name);
        fs::create_directories(fs::path(path).parent_path());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller can open it by the returned path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static std::vector<std::uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Picks the vector's iterator-range constructor. A file that cannot be opened gives an
        // empty vector, not an error.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_dir;
};

// Everything a document holds, the empty surveys included.
std::vector<std::uint8_t> Snapshot(const SurveyDocument& document)
{
    return WriteSurveyFile(document);
}

// Keeps the stored order, so a comparison checks the order of the surveys as well as their names.
std::vector<std::string> SurveyNames(const SurveyDocument& document)
{
    std::vector<std::string> names;
    for (const Survey& survey : document.m_surveys) {
        names.push_back(survey.m_strName);
    }
    return names;
}

// Covers the cases a round trip could lose: title bytes that are not valid UTF-8, a survey without
// points between two that have some, an empty location, a negative coordinate, and addresses of
// four and of six bytes.
void FillRichDocument(SurveyDocument& document)
{
    document.m_strTitle = "Second floor \xE9t\xE9";
    document.m_nWidth = 1024;
    document.m_nHeight = 768;
    document.m_strOverlayPath = "/plans/floor2.bmp";
    Survey& morning = document.AddSurvey("Morning");
    morning.AddSample(MakeSamplePoint("M1", "desk 4", 1700000000, 140, -8, 10, 20));
    morning.AddSample(MakeSamplePoint("M2", "", 1700000100, 90, -30, 400, 300));
    document.AddSurvey("Empty");
    Survey& evening = document.AddSurvey("Evening");
    evening.AddSample(MakeSamplePoint("E1", "lobby", 1700009000, 200, 0, -5, 7));
    document.AddAccessPoint(MakeAccessPoint("AP-1", {10, 0, 0, 1}, 50, 60));
    // Filled in by hand to get a six-byte address, F0 to F5. Bytes above 0x7F would show up any
    // sign extension on the way through the file.
    MapPoint wide;
    wide.m_nKind = PK_ACCESS_POINT;
    wide.m_strName = "AP-6";
    wide.m_cbAddress = 6;
    for (std::uint8_t i = 0; i < 6; ++i) {
        wide.m_abAddress[i] = static_cast<std::uint8_t>(0xF0 + i);
    }
    document.AddAccessPoint(wide);
    // Set last so that the document counts as having unsaved work. Tests that need an unmodified
    // one clear the flag themselves.
    document.m_bModified = true;
}

TEST_F(SurveyFileCommandsTest, SaveThenOpenKeepsEverythingButEmptySurveys)
{
    SurveyDocument saved;
    FillRichDocument(saved);
    FakeWindow saveWindow(saved);
    const std::string path = PathOf("rich.dat");
    // A successful save clears the modified flag and adds the path to the recent files; the log
    // shows no other window step.
    ASSERT_TRUE(saved.SaveSurveyFile(path, saveWindow));
    EXPECT_FALSE(saved.m_bModified);
    EXPECT_EQ(saveWindow.m_calls, std::vector<std::string>{"Recent " + path});
    EXPECT_EQ(ReadBytes(path), Snapshot(saved));

    SurveyDocument opened;
    // A survey the load has to replace. The document is not modified, so SaveModified must not
    // appear among the calls.
    opened.AddSurvey("Default");
    FakeWindow openWindow(opened);
    ASSERT_TRUE(opened.LoadSurveyFile(path, false, openWindow));

    // Each survey is listed and then meshed, the last one loaded is selected, and the header comes
    // after the recent-file entry. "Empty" has no entry, because surveys without points are
    // dropped on reading.
    const std::vector<std::string> expectedCalls = {
        "ClearSurveyEntries", "Entry Evening",  "Mesh Evening",   "Entry Morning",
        "Mesh Morning",       "Select Morning", "Recent " + path, "Details " + saved.m_strTitle};
    EXPECT_EQ(openWindow.m_calls, expectedCalls);
    EXPECT_EQ(opened.m_strPathName, path);
    EXPECT_FALSE(opened.m_bModified);
    ASSERT_NE(opened.m_pCurrentSurvey, nullptr);
    EXPECT_EQ(opened.m_pCurrentSurvey->m_strName, "Morning");

    // The saved document still holds "Empty", so it is taken out before the two snapshots are
    // compared. The loop must stop right after the removal, which leaves its iterator pointing at
    // a removed survey.
    for (auto it = saved.m_surveys.begin(); it != saved.m_surveys.end(); ++it) {
        if (it->m_points.empty()) {
            saved.RemoveSurvey(&*it);
            break;
        }
    }
    EXPECT_EQ(Snapshot(opened), Snapshot(saved));
}

TEST_F(SurveyFileCommandsTest, OnlySurveyWithoutPointsOpensWithNoSurveyAndNoCurrent)
{
    SurveyDocument saved;
    saved.m_strTitle = "Bare";
    saved.AddSurvey("Default");
    const std::string path = WriteBytes("bare.dat", WriteSurveyFile(saved));

    SurveyDocument opened;
    FillWorkedExample(opened);
    // Points at a survey that the load is about to destroy. The pointer has to become null, as
    // there is no new survey to take its place and the old address would dangle.
    opened.m_pCurrentSurvey = &opened.m_surveys.front();
    FakeWindow window(opened);
    ASSERT_TRUE(opened.LoadSurveyFile(path, false, window));
    EXPECT_TRUE(opened.m_surveys.empty());
    EXPECT_TRUE(opened.m_accessPoints.empty());
    EXPECT_EQ(opened.m_pCurrentSurvey, nullptr);
    EXPECT_EQ(window.m_calls,
              (std::vector<std::string>{"ClearSurveyEntries", "Recent " + path, "Details Bare"}));
}

// The earlier layout stores no survey names, locations or sample times. A survey is therefore
// named after the file, and the missing fields read back as an empty location and time 0.
TEST_F(SurveyFileCommandsTest, EarlierLayoutNamesUnnamedSurveysFromTheBaseName)
{
    std::vector<std::uint8_t> file;
    PutLe32(file, 7); // any marker other than -2 means the earlier layout
    PutText(file, "Old");
    PutLe32(file, 660);
    PutLe32(file, 400);
    PutText(file, "");
    // Two blocks of one record each. A block here starts directly with its record count, with no
    // marker or name before it.
    for (std::int32_t block = 0; block < 2; ++block) {
        PutLe32(file, 1);
        PutText(file, "P");
        PutLe32(file, PK_SAMPLE_POINT);
        // Throughput, stability, x and y. The first block gets throughput 120 and the second 121,
        // which tells the two surveys apart below.
        for (std::int32_t v : {120 + block, -4, 30, 40}) {
            PutLe32(file, v);
        }
    }
    PutLe32(file, 1);
    PutText(file, "AP");
    PutLe32(file, PK_ACCESS_POINT);
    // The address count 4 comes first, then the four address bytes.
    file.insert(file.end(), {4, 10, 1, 2, 3});
    PutLe32(file, 1);
    PutLe32(file, 2);

    // Where the backslash is no separator for the file system, the first name makes one oddly
    // named file in the scratch folder. The base name must still be cut at the backslash, giving
    // "floor2" both times.
    for (const std::string name : {"C:\\sites\\floor2.dat", "sites/floor2.dat"}) {
        const std::string path = WriteBytes(name, file);
        SurveyDocument document;
        FakeWindow window(document);
        ASSERT_TRUE(document.LoadSurveyFile(path, false, window)) << name;
        // The second unnamed survey gets the base name with 1 appended, "floor21", so the two
        // names differ.
        EXPECT_EQ(SurveyNames(document), (std::vector<std::string>{"floor2", "floor21"})) << name;
        const MapPoint& second = document.m_surveys.back().m_points.front();
        EXPECT_TRUE(second.SameRecord(MakeSamplePoint("P", "", 0, 121, -4, 30, 40)));
        ASSERT_EQ(document.m_accessPoints.size(), 1u);
        EXPECT_EQ(AddressText(document.m_accessPoints.front()), "10.1.2.3");
        EXPECT_EQ(document.m_strTitle, "Old");
    }
}

// An import adds the file's surveys behind the existing ones and selects the last of them. Title
// and path stay those of the open document, so there is no clearing, no recent-file entry and no
// header step, just a final redraw.
TEST_F(SurveyFileCommandsTest, ImportAddsSurveysAndReplacesAccessPoints)
{
    SurveyDocument other;
    other.m_strTitle = "Other";
    other.AddSurvey("Second").AddSample(MakeSamplePoint("b", "", 1, 2, 3, 4, 5));
    other.AddSurvey("First").AddSample(MakeSamplePoint("a", "", 1, 2, 3, 4, 5));
    const std::string path = WriteBytes("other.dat", WriteSurveyFile(other));

    SurveyDocument document;
    FillWorkedExample(document);
    document.m_strPathName = "/surveys/lab.dat";
    FakeWindow window(document);
    ASSERT_TRUE(document.LoadSurveyFile(path, true, window));

    EXPECT_EQ(SurveyNames(document), (std::vector<std::string>{"Default", "First", "Second"}));
    ASSERT_NE(document.m_pCurrentSurvey, nullptr);
    EXPECT_EQ(document.m_pCurrentSurvey, &document.m_surveys.back());
    // The imported file has no access points, and replacing means that the one from the worked
    // example goes as well.
    EXPECT_TRUE(document.m_accessPoints.empty());
    EXPECT_EQ(document.m_strTitle, "Lab");
    EXPECT_EQ(document.m_strPathName, "/surveys/lab.dat");
    const std::vector<std::string> expectedCalls = {"Entry First", "Mesh First",    "Entry Second",
                                                    "Mesh Second", "Select Second", "RenderMap"};
    EXPECT_EQ(window.m_calls, expectedCalls);
}

// Each case damages the worked example; offsets are those of its fields.
struct Damage {
    // Shown when an expectation fails, to tell which case it was.
    const char* name;
    // A part of the expected reason, searched for as a substring.
    const char* reason;
    // Edits a fresh copy of the worked example, so the cases do not build on each other.
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

// Overwrites four bytes in place. The length and the offsets of later fields stay the same, so
// exactly one field is damaged.
void SetLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    std::vector<std::uint8_t> encoded;
    PutLe32(encoded, value);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<long>(offset));
}

TEST_F(SurveyFileCommandsTest, DamagedFilesAreRefusedWholeAndChangeNothing)
{
    // Offsets used: title count 4, floor-plan width 11, record count 27, point name count 42,
    // point kind 52, access point block 76, address count 94. A record count of 2 at 27 makes the
    // reader take the block at 76 for a second record: its count 1 becomes a name length, the byte
    // at 80 the name, and bytes 81 to 84 (0, 0, 0, 'A') a location length of 0x41000000, which
    // runs past the end.
    const Damage damages[] = {
        {"empty file", "ends inside the header", [](auto& b) { b.clear(); }},
        {"ends inside the header", "ends inside the floor-plan size",
         [](auto& b) { b.resize(13); }},
        {"ends inside a record", "ends inside the point position",
         [](auto& b) { b.resize(b.size() - 3); }},
        {"ends inside a block header", "ends inside the block header",
         [](auto& b) { b.resize(30); }},
        {"four stray bytes after the last block", "ends inside the point name",
         [](auto& b) {
             // Four bytes are enough to be read as a block with one record, whose name is then
             // missing. One to three stray bytes are ignored instead.
             b.insert(b.end(), {1, 0, 0, 0});
         }},
        {"negative title count", "negative byte count -1 for the title",
         [](auto& b) { SetLe32(b, 4, -1); }},
        {"title count past the end", "runs past the end", [](auto& b) { SetLe32(b, 4, 5000); }},
        {"negative name count", "count -7 for the point name", [](auto& b) { SetLe32(b, 42, -7); }},
        {"address count above 11", "address count 12 is above 11", [](auto& b) { b[94] = 12; }},
        {"unknown kind", "unknown point kind 2", [](auto& b) { SetLe32(b, 52, 2); }},
        {"record count that cannot be met", "runs past the end",
         [](auto& b) { SetLe32(b, 27, 2); }},
        {"negative block count", "negative record count -5", [](auto& b) { SetLe32(b, 76, -5); }},
    };
    for (const Damage& damage : damages) {
        std::vector<std::uint8_t> bytes = WorkedExampleBytes();
        damage.apply(bytes);
        // Read directly first, so that the reason and offset the window receives can be compared
        // with the reader's own.
        const SurveyFileResult result = ReadSurveyFile(bytes, "damaged");
        const auto* error = std::get_if<SurveyFileError>(&result);
        ASSERT_NE(error, nullptr) << damage.name;
        EXPECT_NE(error->m_strReason.find(damage.reason), std::string::npos)
            << damage.name << ": " << error->m_strReason;
        const std::string path = WriteBytes("damaged.dat", bytes);

        SurveyDocument document;
        FillRichDocument(document);
        // With the flag still set, the load would call SaveModified and the expected log below
        // would not match.
        document.m_bModified = false;
        document.m_strPathName = "/surveys/before.dat";
        document.m_pCurrentSurvey = &document.m_surveys.back();
        const std::vector<std::uint8_t> before = Snapshot(document);
        FakeWindow window(document);

        EXPECT_FALSE(document.LoadSurveyFile(path, false, window)) << damage.name;
        // The error is the single window step. ClearSurveyEntries is absent, so the file was
        // judged before anything on screen or in the document was replaced.
        EXPECT_EQ(window.m_calls,
                  std::vector<std::string>{"Error Unable to load file " + path + "."})
            << damage.name;
        ASSERT_TRUE(window.m_loadError) << damage.name;
        EXPECT_EQ(window.m_loadError->m_strReason, error->m_strReason) << damage.name;
        EXPECT_EQ(window.m_loadError->m_nOffset, error->m_nOffset) << damage.name;
        EXPECT_EQ(Snapshot(document), before) << damage.name;
        EXPECT_EQ(document.m_strPathName, "/surveys/before.dat") << damage.name;
        EXPECT_EQ(document.m_pCurrentSurvey, &document.m_surveys.back()) << damage.name;
    }
}

TEST_F(SurveyFileCommandsTest, MissingFileAfterAnsweringNoKeepsContentsAndPath)
{
    SurveyDocument document;
    FillRichDocument(document);
    document.m_strPathName = "/surveys/before.dat";
    const std::vector<std::uint8_t> before = Snapshot(document);
    FakeWindow window(document);
    // Plays the answer No: the changes are given up, so the flag is cleared and the load may go
    // on. It stays cleared even though the load then fails, while the contents are kept.
    window.m_answer = [&document] {
        document.m_bModified = false;
        return true;
    };
    const std::string missing = PathOf("gone.dat");
    EXPECT_FALSE(document.LoadSurveyFile(missing, false, window));
    EXPECT_FALSE(document.m_bModified);
    EXPECT_EQ(Snapshot(document), before);
    EXPECT_EQ(document.m_strPathName, "/surveys/before.dat");
    EXPECT_EQ(window.m_calls.back(), "Error Unable to load file " + missing + ".");
    ASSERT_TRUE(window.m_loadError);
    EXPECT_EQ(DescribeLoadError(*window.m_loadError), "it does not exist");
}

// Needs no files, so it is a plain TEST without the scratch folder. The two initialisers are the
// reason and the byte offset.
TEST(DescribeLoadErrorTest, DamageNamesTheReaderReasonAndOffset)
{
    EXPECT_EQ(DescribeLoadError({"unknown point kind 2", 52}),
              "it is damaged (unknown point kind 2, at byte 52)");
}

// A FIFO would hang the reader and a device would fill memory: both are refused unread.
TEST_F(SurveyFileCommandsTest, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const std::string fifo = PathOf("fifo.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = WriteBytes("large.dat", WorkedExampleBytes());
    // Grows the file to one byte above the limit, so it is the size that gets it refused.
    fs::resize_file(large, kMaxSurveyFileBytes + 1);
    const std::pair<std::string, FileRefusal> cases[] = {
        {fifo, FileRefusal::NotAFile},
        {"/dev/zero", FileRefusal::NotAFile},
        {m_dir.string(), FileRefusal::NotAFile},
        {large, FileRefusal::TooLarge},
        {PathOf("gone.dat"), FileRefusal::NotFound},
    };
    for (const auto& [path, refusal] : cases) {
        const auto read = ReadWholeFile(path, kMaxSurveyFileBytes);
        ASSERT_TRUE(std::holds_alternative<FileRefusal>(read)) << path;
        EXPECT_EQ(std::get<FileRefusal>(read), refusal) << path;
    }
    // The limit is inclusive: the worked example has 107 bytes, so it is read with a limit of 107
    // and refused with 106.
    const auto small = ReadWholeFile(WriteBytes("lab.dat", WorkedExampleBytes()), 107);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(small));
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(small), WorkedExampleBytes());
    EXPECT_EQ(std::get<FileRefusal>(ReadWholeFile(PathOf("lab.dat"), 106)), FileRefusal::TooLarge);

    SurveyDocument document;
    FakeWindow window(document);
    EXPECT_FALSE(document.LoadSurveyFile(fifo, false, window));
    EXPECT_EQ(window.m_calls.back(), "Error Unable to load file " + fifo + ".");
    ASSERT_TRUE(window.m_loadError);
    EXPECT_EQ(DescribeLoadError(*window.m_loadError),
              "it is not a regular file (a folder, device or pipe)");
}

// The load must look at both the returned answer and the modified flag. In either case it stops
// after the question, before any error or change, and the unsaved work is still marked as such.
TEST_F(SurveyFileCommandsTest, CancelledOrFailedSaveQuestionStopsTheLoad)
{
    const std::string path = WriteBytes("lab.dat", WorkedExampleBytes());
    const std::function<bool()> answers[] = {
        [] { return false; }, // Cancel
        [] { return true; },  // Yes, but the save was cancelled: still modified
    };
    for (const auto& answer : answers) {
        SurveyDocument document;
        FillRichDocument(document);
        const std::vector<std::uint8_t> before = Snapshot(document);
        FakeWindow window(document);
        window.m_answer = answer;
        EXPECT_FALSE(document.LoadSurveyFile(path, false, window));
        EXPECT_EQ(window.m_calls, std::vector<std::string>{"SaveModified"});
        EXPECT_EQ(Snapshot(document), before);
        EXPECT_TRUE(document.m_bModified);
    }
}

TEST_F(SurveyFileCommandsTest, SaveReplacesTheFileAndLeavesNoTemporaryBehind)
{
    // An existing file with other contents and narrow permissions: the save has to replace the
    // first and keep the second.
    const std::string path = WriteBytes("lab.dat", {1, 2, 3});
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    SurveyDocument document;
    FillWorkedExample(document);
    FakeWindow window(document);
    ASSERT_TRUE(document.SaveSurveyFile(path, window));
    EXPECT_EQ(ReadBytes(path), WorkedExampleBytes());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // One entry in the folder means that the file written beside the target was renamed or
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(SurveyFileCommandsTest, SaveIntoMissingFolderSaysWhy)
{
    // PathOf does not create "gone", so the save cannot create its temporary file there. The
    // system's own error text ends up in the message.
    const std::string path = PathOf("gone/lab.dat");
    SurveyDocument document;
    FillWorkedExample(document);
    FakeWindow window(document);
    EXPECT_FALSE(document.SaveSurveyFile(path, window));
    EXPECT_EQ(window.m_calls, std::vector<std::string>{
                                  "Error Unable to save file " + path +
                                  ": cannot create a file beside it: No such file or directory."});
}

// A file-size limit makes the write fail halfway, as a full disk would.
TEST_F(SurveyFileCommandsTest, FailedSaveKeepsThePreviousFile)
{
    const std::string path = WriteBytes("lab.dat", WorkedExampleBytes());
    SurveyDocument document;
    FillRichDocument(document);
    FakeWindow window(document);

    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered, so it can be raised again afterwards. The rich document's
    // header alone takes 53 bytes, and its surveys go well past 64.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later. The limit applies to the whole process, so it is
    // lifted before an expectation can write to a redirected log.
    const bool saved = document.SaveSurveyFile(path, window);
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(document.m_bModified);
    EXPECT_EQ(window.m_calls, std::vector<std::string>{"Error Unable to save file " + path +
                                                       ": cannot write it: File too large."});
    // The failed write went to the temporary file, so the old contents are intact, and the count
    // of one shows that the temporary was removed.
    EXPECT_EQ(ReadBytes(path), WorkedExampleBytes());
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

} // namespace
