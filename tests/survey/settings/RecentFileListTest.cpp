#include "survey/settings/RecentFileList.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"

#include <gtest/gtest.h>

TEST(RecentFileList, NewestFirstWithoutDuplicatesAndAtMostTen)
{
    RecentFileList list;
    for (int i = 1; i <= 12; ++i) {
        list.Add("/s/" + std::to_string(i) + ".dat");
    }
    ASSERT_EQ(list.Count(), 10u);
    EXPECT_EQ(list.Entry(0), "/s/12.dat");
    EXPECT_EQ(list.Entry(9), "/s/3.dat");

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
    [](const testing::TestParamInfo<AbbreviateCase>& info) {
        return "Case" + std::to_string(info.index);
    });
