/*
 * Checks how one measure's values move between the built-in set, a settings store and a second set
 * of Default fields. LeftDefaults steers both directions: while it is false, LoadMeasure keeps the
 * values in hand and SaveMeasure writes nothing but the flag; once it is true, the other values
 * are read and written too. CaptureDefaults and RestoreDefaults copy between the live fields and
 * the Default ones without a store.
 */
#include "survey/settings/MeasureSettings.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"

#include <gtest/gtest.h>

namespace {

// Fills the section as an earlier save would have. The numbers differ from the built-in throughput
// measure (10 to 900 against 0 to 200), so a load that took place can be told from one that was
// skipped.
void WriteMeasure(InMemorySettingsStore& store, int leftDefaults)
{
    store.WriteInt(kThroughputSection, "LeftDefaults", leftDefaults);
    store.WriteString(kThroughputSection, "Name", "Throughput");
    store.WriteInt(kThroughputSection, "RangeMin", 10);
    store.WriteInt(kThroughputSection, "RangeMax", 900);
    store.WriteInt(kThroughputSection, "ThresholdMin", 300);
    store.WriteInt(kThroughputSection, "ThresholdMax", 600);
    store.WriteInt(kThroughputSection, "AllowInteract", 1);
}

} // namespace

TEST(MeasureSettings, BuiltInValues)
{
    const MeasureSettings t = MeasureSettings::BuiltInThroughput();
    EXPECT_EQ(t.Name, "Throughput");
    EXPECT_EQ(t.RangeMin, 0);
    EXPECT_EQ(t.RangeMax, 200);
    EXPECT_EQ(t.ThresholdMin, 115);
    EXPECT_EQ(t.ThresholdMax, 150);
    EXPECT_FALSE(t.AllowInteract);
    EXPECT_FALSE(t.LeftDefaults);

    const MeasureSettings s = MeasureSettings::BuiltInStability();
    EXPECT_EQ(s.Name, "Stability");
    EXPECT_EQ(s.RangeMin, -40);
    EXPECT_EQ(s.RangeMax, 0);
    EXPECT_EQ(s.ThresholdMin, -30);
    EXPECT_EQ(s.ThresholdMax, -10);
    EXPECT_EQ(s.DefaultRangeMin, -40);
    EXPECT_EQ(s.DefaultThresholdMax, -10);
}

TEST(MeasureSettings, StoredValuesAreIgnoredUntilTheDefaultsAreLeft)
{
    InMemorySettingsStore store;
    WriteMeasure(store, 0);
    MeasureSettings m = MeasureSettings::BuiltInThroughput();
    m.LoadMeasure(store, kThroughputSection);
    EXPECT_EQ(m, MeasureSettings::BuiltInThroughput());

    WriteMeasure(store, 1);
    m.LoadMeasure(store, kThroughputSection);
    EXPECT_TRUE(m.LeftDefaults);
    EXPECT_EQ(m.RangeMin, 10);
    EXPECT_EQ(m.RangeMax, 900);
    EXPECT_EQ(m.ThresholdMin, 300);
    EXPECT_EQ(m.ThresholdMax, 600);
    EXPECT_TRUE(m.AllowInteract);
    EXPECT_EQ(m.DefaultRangeMax, 200) << "loading never changes the default copy";
    EXPECT_EQ(m.DefaultThresholdMin, 115);
}

TEST(MeasureSettings, AMissingValueReadsZeroNotTheBuiltIn)
{
    InMemorySettingsStore store;
    WriteMeasure(store, 1);
    // The flag is still 1, so the load goes ahead and RangeMax ends at 0 instead of keeping the
    // 200 it held before.
    store.RemoveValue(kThroughputSection, "RangeMax");
    store.RemoveValue(kThroughputSection, "Name");
    MeasureSettings m = MeasureSettings::BuiltInThroughput();
    m.LoadMeasure(store, kThroughputSection);
    EXPECT_EQ(m.RangeMax, 0);
    EXPECT_EQ(m.Name, "");
    EXPECT_EQ(m.RangeMin, 10);
}

TEST(MeasureSettings, NegativeValuesRoundTripAndWideValuesAreKeptWhole)
{
    MeasureSettings m = MeasureSettings::BuiltInStability();
    // Without this, SaveMeasure would store the flag alone and leave no numbers to read back.
    m.LeftDefaults = true;
    InMemorySettingsStore store;
    m.SaveMeasure(store, kStabilitySection);
    EXPECT_EQ(store.ReadInt(kStabilitySection, "RangeMin"), -40);
    // The same bits as an unsigned number: 2^32 - 40 = 4294967256 = 0xFFFFFFD8.
    EXPECT_EQ(static_cast<std::uint32_t>(*store.ReadInt(kStabilitySection, "RangeMin")),
              0xFFFFFFD8u);

    MeasureSettings loaded;
    loaded.LoadMeasure(store, kStabilitySection);
    EXPECT_EQ(loaded.RangeMin, -40);
    EXPECT_EQ(loaded.ThresholdMin, -30);
    EXPECT_EQ(loaded.ThresholdMax, -10);
    EXPECT_EQ(loaded.Name, "Stability");

    // 70000 does not fit in 16 bits and -2'000'000'000 just fits in 32, so narrowing on the way
    // through the store would change them.
    store.WriteInt(kStabilitySection, "RangeMax", 70000);
    store.WriteInt(kStabilitySection, "ThresholdMin", -2'000'000'000);
    loaded.LoadMeasure(store, kStabilitySection);
    EXPECT_EQ(loaded.RangeMax, 70000);
    EXPECT_EQ(loaded.ThresholdMin, -2'000'000'000);
}

TEST(MeasureSettings, SavingWithoutLeftDefaultsWritesOnlyTheFlag)
{
    InMemorySettingsStore store;
    WriteMeasure(store, 1);
    MeasureSettings m = MeasureSettings::BuiltInThroughput();
    // Turns the stored flag from 1 to 0, which is enough for a later load to ignore the 900 left
    // behind.
    m.SaveMeasure(store, kThroughputSection);
    EXPECT_EQ(store.ReadInt(kThroughputSection, "LeftDefaults"), 0);
    EXPECT_EQ(store.ReadInt(kThroughputSection, "RangeMax"), 900) << "older values stay stored";

    InMemorySettingsStore fresh;
    m.SaveMeasure(fresh, kThroughputSection);
    EXPECT_EQ(fresh.Values().size(), 1u);
}

TEST(MeasureSettings, RestoreDefaultsUndoesEditsAndClearsLeftDefaults)
{
    MeasureSettings m = MeasureSettings::BuiltInThroughput();
    m.RangeMax = 500;
    m.ThresholdMin = 1;
    m.AllowInteract = true;
    m.LeftDefaults = true;
    m.RestoreDefaults();
    EXPECT_EQ(m, MeasureSettings::BuiltInThroughput());

    m.RangeMax = 400;
    // Makes 400 the value to go back to in place of the built-in 200, so the edit to 7 is undone
    // to 400.
    m.CaptureDefaults();
    m.RangeMax = 7;
    m.RestoreDefaults();
    EXPECT_EQ(m.RangeMax, 400);
}
