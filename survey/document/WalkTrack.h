#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "survey/document/MapPoint.h"

// A place on the floor plan, in map coordinates.
struct WalkPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const WalkPoint&) const = default;
};

// A stretch of the walk's clock, in milliseconds, start included, end excluded.
struct WalkInterval {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The straight line walked between two waypoints, the moments they were marked, and the pauses
// taken on the way.
struct WalkSegment {
    WalkPoint from;
    WalkPoint to;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    std::vector<WalkInterval> pauses;
};

// Where each sample taken on a segment lies: at the share of the segment's walking time (its
// pauses left out) that had passed when it was taken, rounded to the nearest pixel. A surveyor at
// a steady pace was there then. A segment walked in no time puts its samples on its end.
std::vector<WalkPoint> PlaceOnSegment(const WalkSegment& segment,
                                      std::span<const std::int64_t> sampleMs);

// One walk while it is done: its lines of waypoints, the samples taken since the last waypoint
// (figures and time, no place yet), and the pauses among them. A waypoint places those samples
// on the segment that it ends and names them by walk and number. A pause taken right at a
// waypoint breaks the line: the surveyor may go elsewhere, and the first click in the pause or
// after it starts a new line where they then stand. Samples are taken only while a line is being
// walked.
class WalkTrack final {
public:
    enum class State {
        Idle,
        // Resumed after a break in the line: the next click starts the new line.
        AwaitingStart,
        Walking,
        Paused,
    };

    // Samples waiting for a waypoint are bounded: hours at the shortest interval.
    static constexpr std::size_t kMaxPendingSamples = 50000;

    void Start(std::string name, WalkPoint at, std::int64_t nowMs);
    // The samples placed on the segment the waypoint ends, in time order; none when it starts a
    // new line.
    std::vector<MapPoint> MarkWaypoint(WalkPoint at, std::int64_t nowMs);
    // False when no line is being walked, or the bound is reached.
    bool TakeSample(const MapPoint& figures, std::int64_t nowMs);
    void TogglePause(std::int64_t nowMs);
    // The number of samples that no waypoint placed, which are dropped.
    std::size_t End();

    State GetState() const { return m_state; }
    bool IsActive() const { return m_state != State::Idle; }
    const std::string& Name() const { return m_strName; }
    std::size_t SamplesSinceWaypoint() const { return m_pending.size(); }
    // Every line walked so far, each its waypoints in order.
    const std::vector<std::vector<WalkPoint>>& Lines() const { return m_lines; }

private:
    struct PendingSample {
        MapPoint figures;
        std::int64_t takenMs = 0;
    };

    void StartLine(WalkPoint at, std::int64_t nowMs);
    std::vector<MapPoint> PlacePending(WalkPoint to, std::int64_t nowMs);

    State m_state = State::Idle;
    std::string m_strName;
    int m_nNextNumber = 1;
    WalkPoint m_lastWaypoint;
    std::int64_t m_lastWaypointMs = 0;
    std::vector<PendingSample> m_pending;
    std::vector<WalkInterval> m_pauses;
    std::int64_t m_pauseStartMs = 0;
    // Whether the line goes on through the pause: samples were waiting, or a click in the pause
    // said where the surveyor stands.
    bool m_bLineOpenInPause = false;
    std::vector<std::vector<WalkPoint>> m_lines;
};
