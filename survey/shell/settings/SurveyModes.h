#pragma once

// What the map overlays; the value is the filter bar's combo index and the "ShowOverlay" setting.
enum class DisplayMode {
    None = 0,
    Throughput = 1,
    Stability = 2,
    Both = 3,
};

// Which measure a gauge bar shows.
enum class MeasureKind {
    Throughput = 1,
    Stability = 2,
};
