/*
 * Checks the recent file list: its order and limit, its storage as numbered values, the shortening
 * of paths for display, and when two paths count as one file. Add puts a path in front and drops
 * an older entry for the same file; WriteList and ReadList carry that order through File1 to
 * File10, with File1 the newest.
 */
#include "survey/settings/RecentFileList.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

TEST(RecentFileList, NewestFirstWithoutDuplicatesAndAtMostTen)
{
    RecentFileList list;
    // Twelve additions overflow the ten places, so the two oldest, 1 and 2, fall off and 3 is left
    // last.
    for (int i = 1; i <= 12; ++i) {
        list.Add("/s/" + std::to_string(i) + ".dat");
    }
    ASSERT_EQ(list.Count(), 10u);
    EXPECT_EQ(list.Entry(0), "/s/12.dat");
    EXPECT_EQ(list.Entry(9), "/s/3.dat");

    // Adding a path already listed moves it to the front, so the count stays at ten and nothing
    // falls off the end.
    list.Add("/s/7.dat");
    EXPECT_EQ(list.Count(), 10u);
    EXPECT_EQ(list.Entry(0), "/s/7.dat");
    EXPECT_EQ(list.Entry(1), "/s/12.dat");
}

TEST(RecentFileList, RoundTripsThroughFile1ToFile10)
{
    RecentFileList list;
    list.Add("/a/one.dat");
    list.Add("/a/two.dat");
    InMemorySettingsStore store;
    // Left over from a longer list. WriteList has to clear the numbers it does not fill, or this
    // entry would come back on the next read.
    store.WriteString(kRecentFilesSection, "File5", "/stale.dat");
    list.WriteList(store, kRecentFilesSection);

    EXPECT_EQ(store.ReadString(kRecentFilesSection, "File1"), "/a/two.dat");
    EXPECT_EQ(store.ReadString(kRecentFilesSection, "File2"), "/a/one.dat");
    EXPECT_FALSE(store.Contains(kRecentFilesSection, "File3"));
    EXPECT_FALSE(store.Contains(kRecentFilesSection, "File5"));

    RecentFileList read;
    read.ReadList(store, kRecentFilesSection);
    ASSERT_EQ(read.Count(), 2u);
    EXPECT_EQ(read.Entry(0), "/a/two.dat");
    EXPECT_EQ(read.Entry(1), "/a/one.dat");
}

TEST(RecentFileList, ReadingSkipsGapsAndKeepsOrder)
{
    InMemorySettingsStore store;
    store.WriteString(kRecentFilesSection, "File2", "/b.dat");
    // An empty value counts as a gap just like a missing one, and File11 lies past the last number
    // that is read.
    store.WriteString(kRecentFilesSection, "File4", "");
    store.WriteString(kRecentFilesSection, "File10", "/j.dat");
    store.WriteString(kRecentFilesSection, "File11", "/beyond.dat");
    RecentFileList list;
    list.ReadList(store, kRecentFilesSection);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Entry(0), "/b.dat");
    EXPECT_EQ(list.Entry(1), "/j.dat");
}

struct AbbreviateCase {
    std::string path;
    std::string shown;
};

class AbbreviatePathTest : public testing::TestWithParam<AbbreviateCase> {};

// Folders next to the file name are kept while they fit. "/.../surveys/site-b/floor.dat" has 29
// characters, and "/work" would make it 34; "/.../a-very-long-site/floor.dat" would have 31, so
// that folder goes as well. A relative path keeps its first folder. A file name too long by itself
// is cut to 27 characters plus the dots.
TEST_P(AbbreviatePathTest, FitsInThirtyCharacters)
{
    const std::string shown = AbbreviatePath(GetParam().path, 30);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_LE(shown.size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AbbreviatePathTest,
    testing::Values(
        AbbreviateCase{"/home/ana/floor.dat", "/home/ana/floor.dat"},
        AbbreviateCase{"/home/ana/work/surveys/site-b/floor.dat", "/.../surveys/site-b/floor.dat"},
        AbbreviateCase{"/home/ana/work/surveys/a-very-long-site/floor.dat", "/.../floor.dat"},
        AbbreviateCase{"/srv/a-file-name-that-is-far-too-long.dat",
                       "a-file-name-that-is-far-too..."},
        AbbreviateCase{"relative/folders/deep/inside/floor.dat", "relative/.../inside/floor.dat"}),
    [](const testing::TestParamInfo<AbbreviateCase>& test) {
        // GoogleTest allows only letters, digits and underscores in these names, so the index is
        // used and not the path.
        return "Case" + std::to_string(test.index);
    });

// An entry written by an older version as a relative path, or reached through a link, is the same
// file as its canonical spelling and is not listed twice.
TEST(RecentFileList, TwoSpellingsOfOneFileAreOneEntry)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("recent-" + std::to_string(::getpid()));
    // The folder "sub" has to exist for "sub/.." to resolve on disk.
    fs::create_directories(folder / "sub");
    const fs::path file = folder / "site.dat";
    std::ofstream(file) << "x";
    fs::create_symlink(file, folder / "link.dat");

    RecentFileList list;
    list.Add((folder / "sub" / ".." / "site.dat").string());
    list.Add((folder / "link.dat").string());
    list.Add(file.string());
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Entry(0), file.string()) << "the newest spelling is kept";

    list.Add((folder / "missing.dat").string());
    list.Add((folder / "other-missing.dat").string());
    EXPECT_EQ(list.Count(), 3u) << "files that do not exist are told apart by their text";
    fs::remove_all(folder);
}
