/*
 * Checks how tips are read from a text file one after another, across readers that are opened and
 * closed in turn. A TipsFile shows a tip as soon as it is constructed, and ReadNextTip moves on,
 * wrapping at the end of the file. The place reached and the file's time stamp are kept in the
 * settings store, which is how the next reader knows where to go on.
 */
#include "survey/settings/TipsFile.h"

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"

namespace {

namespace fs = std::filesystem;

// Names the file after the running test, so tests do not share one. The store outlives the readers
// within a test and is the one thing that links them.
class TipsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = fs::path(testing::TempDir()) /
               (std::string("tips-") +
                testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    }
    void TearDown() override { fs::remove(path); }

    void Write(const std::string& text)
    {
        // Binary mode writes the bytes as given, which the expected offsets depend on. The
        // temporary stream is closed at the end of the statement, before a reader opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // What successive readers show, each reading `perReader` tips before it is closed.
    std::vector<std::string> Read(int readers, int perReader)
    {
        std::vector<std::string> shown;
        for (int r = 0; r < readers; ++r) {
            TipsFile tips(store, path);
            for (int i = 0; i < perReader; ++i) {
                // The constructor has already read the first tip; calling ReadNextTip for it as
                // well would skip one.
                if (i > 0) {
                    tips.ReadNextTip();
                }
                shown.push_back(tips.Tip());
            }
        }
        return shown;
    }

    fs::path path;
    InMemorySettingsStore store;
};

TEST_F(TipsFileTest, CommentsBlankAndIndentedLinesAreSkipped)
{
    Write("; a comment\n\n  indented\n\tindented too\none\n;x\ntwo\n");
    EXPECT_EQ(Read(1, 3), (std::vector<std::string>{"one\n", "two\n", "one\n"}));
}

TEST_F(TipsFileTest, TheNextReaderGoesOnAfterTheLastTipRead)
{
    Write("one\ntwo\nthree\n");
    // Two tips, close, reopen: the third; then the file wraps to the first.
    EXPECT_EQ(Read(1, 2), (std::vector<std::string>{"one\n", "two\n"}));
    EXPECT_EQ(Read(2, 1), (std::vector<std::string>{"three\n", "one\n"}));
    // The last reader showed "one\n", which is 4 bytes long, so the stored offset is the start of
    // "two".
    EXPECT_EQ(store.ReadInt(kTipSection, "FilePos"), 4);
}

TEST_F(TipsFileTest, ANewFileStampOrAnOffsetPastTheEndStartsAgain)
{
    Write("one\ntwo\nthree\n");
    Read(1, 2);
    // The offset in the store still points at "three"; the stamp that no longer matches the file
    // is what sends the reader back to "one".
    store.WriteString(kTipSection, "TimeStamp", "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(Read(1, 1), (std::vector<std::string>{"one\n"}));
    EXPECT_EQ(store.ReadString(kTipSection, "TimeStamp"), TipsFile::StampOf(path));

    // The file is 14 bytes long, so this offset lies far past its end.
    store.WriteInt(kTipSection, "FilePos", 5000);
    EXPECT_EQ(Read(1, 1), (std::vector<std::string>{"one\n"}));
}

TEST_F(TipsFileTest, ALineLongerThanTheLimitCountsAsSeveral)
{
    Write(std::string(1200, 'a') + "\n");
    TipsFile tips(store, path);
    // One read takes at most 999 characters. Of the 1200, the other 201 and the line end come as
    // the next tip.
    EXPECT_EQ(tips.Tip(), std::string(999, 'a'));
    tips.ReadNextTip();
    EXPECT_EQ(tips.Tip(), std::string(201, 'a') + "\n");
}

TEST_F(TipsFileTest, AFileWithoutTipsEndsTheSearch)
{
    // Wrapping round such a file would never meet a tip, so the search has to stop by itself, in
    // the constructor and in ReadNextTip alike.
    for (const char* text : {"", "; only\n  comments\n\n", "\t\t\n"}) {
        SCOPED_TRACE(text);
        Write(text);
        TipsFile tips(store, path);
        EXPECT_EQ(tips.GetStatus(), TipsFile::Status::NoTips);
        EXPECT_EQ(tips.Tip(), "");
        tips.ReadNextTip();
        EXPECT_EQ(tips.GetStatus(), TipsFile::Status::NoTips);
    }
}

TEST_F(TipsFileTest, AMissingFileIsReportedAndWritesNoPosition)
{
    {
        TipsFile tips(store, path.string() + ".absent");
        EXPECT_EQ(tips.GetStatus(), TipsFile::Status::Missing);
        EXPECT_FALSE(tips.IsOpen());
    }
    EXPECT_FALSE(store.Contains(kTipSection, "FilePos"));
}

TEST_F(TipsFileTest, ANegativeStoredOffsetIsTroubleAndReadsFromTheStart)
{
    Write("one\ntwo\n");
    // This read leaves the file's current stamp in the store, so the offset below is the one thing
    // wrong with the stored position.
    Read(1, 1);
    store.WriteInt(kTipSection, "FilePos", -7);
    TipsFile tips(store, path);
    EXPECT_TRUE(tips.HadTrouble());
    EXPECT_EQ(tips.Tip(), "one\n");
}

} // namespace
