#pragma once

#include <string_view>

// Section names of the settings store; subsections are separated by '/'.
inline constexpr std::string_view kSettingsSection = "Settings";
inline constexpr std::string_view kThroughputSection = "Settings/Throughput";
inline constexpr std::string_view kStabilitySection = "Settings/Stability";
inline constexpr std::string_view kSignalSection = "Settings/Signal";
inline constexpr std::string_view kRecentFilesSection = "Settings/MRU";
inline constexpr std::string_view kTipSection = "Tip";
