/*
 * Supplies the built-in ranges and thresholds of the three measures and stores the user's changes
 * to them. LeftDefaults governs storage: only when it is set are the other values written or read.
 * The Default fields are not stored; they are captured when a built-in measure is made, and
 * RestoreDefaults goes back to them.
 */
#include "survey/settings/MeasureSettings.h"

#include <utility>

#include "survey/settings/ISettingsStore.h"

namespace {

MeasureSettings MakeBuiltIn(std::string name, std::int32_t rangeMin, std::int32_t rangeMax,
                            std::int32_t thresholdMin, std::int32_t thresholdMax)
{
    MeasureSettings m;
    m.Name = std::move(name);
    m.RangeMin = rangeMin;
    m.RangeMax = rangeMax;
    m.ThresholdMin = thresholdMin;
    m.ThresholdMax = thresholdMax;
    // Must follow the assignments above, or RestoreDefaults would bring back zeros.
    m.CaptureDefaults();
    return m;
}

std::int32_t ReadNumber(const ISettingsStore& store, std::string_view section,
                        std::string_view name)
{
    return store.ReadInt(section, name).value_or(0);
}

} // namespace

MeasureSettings MeasureSettings::BuiltInThroughput()
{
    return MakeBuiltIn("Throughput", 0, 200, 115, 150);
}

// Stability is shown negated, so that a higher value is better on both measures.
MeasureSettings MeasureSettings::BuiltInStability()
{
    // Negating swaps the ends: 0 to 40 becomes -40 to 0, and 10 and 30 become the upper threshold
    // -10 and the lower -30.
    return MakeBuiltIn("Stability", -40, 0, -30, -10);
}

MeasureSettings MeasureSettings::BuiltInSignal()
{
    return MakeBuiltIn("Signal", -90, -30, -75, -67);
}

void MeasureSettings::LoadMeasure(const ISettingsStore& store, std::string_view section)
{
    LeftDefaults = store.ReadInt(section, "LeftDefaults").value_or(0) != 0;
    // The fields stay as they are, so a fresh object keeps its built-in values.
    if (!LeftDefaults) {
        return;
    }
    // A value missing here reads as 0 or empty, not as the built-in value.
    Name = store.ReadString(section, "Name").value_or(std::string());
    RangeMin = ReadNumber(store, section, "RangeMin");
    RangeMax = ReadNumber(store, section, "RangeMax");
    ThresholdMin = ReadNumber(store, section, "ThresholdMin");
    ThresholdMax = ReadNumber(store, section, "ThresholdMax");
    AllowInteract = store.ReadInt(section, "AllowInteract").value_or(0) != 0;
}

void MeasureSettings::SaveMeasure(ISettingsStore& store, std::string_view section) const
{
    store.WriteInt(section, "LeftDefaults", LeftDefaults ? 1 : 0);
    // Code that changes a range must also set LeftDefaults, or the change is not saved. Numbers
    // from an earlier save may stay in the store, but LoadMeasure ignores them while the flag is
    // 0.
    if (!LeftDefaults) {
        return;
    }
    store.WriteString(section, "Name", Name);
    store.WriteInt(section, "RangeMin", RangeMin);
    store.WriteInt(section, "RangeMax", RangeMax);
    store.WriteInt(section, "ThresholdMin", ThresholdMin);
    store.WriteInt(section, "ThresholdMax", ThresholdMax);
    store.WriteInt(section, "AllowInteract", AllowInteract ? 1 : 0);
}

// Name is not captured, so RestoreDefaults leaves it alone.
void MeasureSettings::CaptureDefaults()
{
    DefaultRangeMin = RangeMin;
    DefaultRangeMax = RangeMax;
    DefaultThresholdMin = ThresholdMin;
    DefaultThresholdMax = ThresholdMax;
    DefaultAllowInteract = AllowInteract;
}

void MeasureSettings::RestoreDefaults()
{
    RangeMin = DefaultRangeMin;
    RangeMax = DefaultRangeMax;
    ThresholdMin = DefaultThresholdMin;
    ThresholdMax = DefaultThresholdMax;
    AllowInteract = DefaultAllowInteract;
    // Makes the next save store 0 for the flag, so later loads keep the built-in values.
    LeftDefaults = false;
}
