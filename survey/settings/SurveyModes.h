#pragma once

// What the map overlays; the value is the filter bar's combo index and the "ShowOverlay" setting.
enum class DisplayMode {
    None = 0,
    Throughput = 1,
    Stability = 2,
    Both = 3,
    // The signal each sample point's radio saw, and which access point (BSSID) served it.
    Signal = 4,
    AccessPoint = 5,
};
inline constexpr int kDisplayModeCount = static_cast<int>(DisplayMode::AccessPoint) + 1;

// What a double-click on empty map adds, or nothing in Save Mode; the value is the "EditMode"
// setting.
enum class EditMode {
    AddAccessPoint = 0,
    AddSamplePoint = 1,
    SaveMode = 2,
    // Clicks mark where the surveyor stands while samples are taken on the way.
    Walk = 3,
};

// Which measure a gauge bar shows.
enum class MeasureKind {
    Throughput = 1,
    Stability = 2,
};
