/*
 * Turns timed samples and marked waypoints into named, placed map points. Samples wait in
 * m_pending with only their figures and a time until the next waypoint closes the segment;
 * PlacePending then puts each on the straight line at its share of the time walked. MarkWaypoint
 * and TogglePause together decide whether a pause lies inside a segment or breaks the line. All
 * times come from the caller and must be on one clock that does not run backwards.
 */
#include "survey/document/WalkTrack.h"

#include <algorithm>
#include <utility>

#include "survey/document/SurveyWalks.h"

namespace {

// Rounded to the nearest whole number, halves away from zero; `denominator` is above 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t half = denominator / 2;
    // 7 / 2 gives (7 + 1) / 2 = 4, and -7 / 2 gives -4; a plain division would cut both towards
    // zero.
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

// The time walked from the segment's start until `moment`, its pauses left out.
std::int64_t WalkedUntil(const WalkSegment& segment, std::int64_t moment)
{
    const std::int64_t until = std::clamp(moment, segment.startMs, segment.endMs);
    std::int64_t walked = until - segment.startMs;
    for (const WalkInterval& pause : segment.pauses) {
        // The clip matters for a line started by a click inside a pause, as its segment begins
        // later than the pause. In a segment from 0, a pause from 4000 to 6000 takes 1000 off at
        // moment 5000.
        const std::int64_t from = std::max(pause.start, segment.startMs);
        const std::int64_t to = std::min(pause.end, until);
        walked -= std::max<std::int64_t>(0, to - from);
    }
    return walked;
}

std::int32_t Along(std::int32_t from, std::int32_t to, std::int64_t walked, std::int64_t total)
{
    // Widened first, as the difference of two 32-bit coordinates may not fit in 32 bits. From 100
    // to 40 with 1000 of 4000 ms walked, -60 * 1000 / 4000 = -15 gives 85.
    const std::int64_t span = std::int64_t{to} - from;
    return static_cast<std::int32_t>(from + RoundedQuotient(span * walked, total));
}

} // namespace

std::vector<WalkPoint> PlaceOnSegment(const WalkSegment& segment,
                                      std::span<const std::int64_t> sampleMs)
{
    const std::int64_t total = WalkedUntil(segment, segment.endMs);
    std::vector<WalkPoint> places;
    places.reserve(sampleMs.size());
    for (const std::int64_t moment : sampleMs) {
        // Along divides by the total, so it must not be reached with 0.
        if (total <= 0) {
            places.push_back(segment.to);
            continue;
        }
        const std::int64_t walked = WalkedUntil(segment, moment);
        places.push_back({Along(segment.from.x, segment.to.x, walked, total),
                          Along(segment.from.y, segment.to.y, walked, total)});
    }
    return places;
}

void WalkTrack::Start(std::string name, WalkPoint at, std::int64_t nowMs)
{
    *this = WalkTrack();
    m_strName = std::move(name);
    StartLine(at, nowMs);
}

void WalkTrack::StartLine(WalkPoint at, std::int64_t nowMs)
{
    m_lines.push_back({at});
    m_lastWaypoint = at;
    m_lastWaypointMs = nowMs;
    m_pauses.clear();
    // A click in a pause starts the line but leaves the pause running until TogglePause ends it.
    if (m_state != State::Paused) {
        m_state = State::Walking;
    }
}

std::vector<MapPoint> WalkTrack::MarkWaypoint(WalkPoint at, std::int64_t nowMs)
{
    switch (m_state) {
    case State::Idle:
        return {};
    case State::AwaitingStart:
        StartLine(at, nowMs);
        return {};
    case State::Paused:
        // The first click in a pause at a waypoint finds the flag false, sets it and starts a
        // line; a second one ends a segment.
        if (!std::exchange(m_bLineOpenInPause, true)) {
            StartLine(at, nowMs);
            return {};
        }
        break;
    case State::Walking:
        break;
    }
    return PlacePending(at, nowMs);
}

std::vector<MapPoint> WalkTrack::PlacePending(WalkPoint to, std::int64_t nowMs)
{
    WalkSegment segment{m_lastWaypoint, to, m_lastWaypointMs, nowMs, std::move(m_pauses)};
    if (m_state == State::Paused) {
        segment.pauses.push_back({m_pauseStartMs, nowMs});
        // The rest of the pause belongs to the next segment.
        m_pauseStartMs = nowMs;
    }
    std::vector<std::int64_t> moments;
    moments.reserve(m_pending.size());
    for (const PendingSample& sample : m_pending) {
        moments.push_back(sample.takenMs);
    }
    const std::vector<WalkPoint> places = PlaceOnSegment(segment, moments);
    std::vector<MapPoint> placed;
    placed.reserve(m_pending.size());
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        MapPoint& point = placed.emplace_back(m_pending[i].figures);
        // The counter runs on over segments and line breaks, so no number comes twice in a walk.
        point.m_strName = WalkPointName(m_strName, m_nNextNumber++);
        point.m_strLocation = m_strName;
        point.m_x = places[i].x;
        point.m_y = places[i].y;
    }
    m_pending.clear();
    m_pauses.clear();
    m_lines.back().push_back(to);
    m_lastWaypoint = to;
    m_lastWaypointMs = nowMs;
    return placed;
}

bool WalkTrack::TakeSample(const MapPoint& figures, std::int64_t nowMs)
{
    if (m_state != State::Walking || m_pending.size() >= kMaxPendingSamples) {
        return false;
    }
    m_pending.push_back({figures, nowMs});
    return true;
}

void WalkTrack::TogglePause(std::int64_t nowMs)
{
    switch (m_state) {
    case State::Walking:
        m_state = State::Paused;
        m_pauseStartMs = nowMs;
        // With no sample waiting there is nothing left to place, so the line may break here.
        m_bLineOpenInPause = !m_pending.empty();
        break;
    case State::Paused:
        if (m_bLineOpenInPause) {
            m_pauses.push_back({m_pauseStartMs, nowMs});
            m_state = State::Walking;
        } else {
            // This pause is not stored: StartLine will start the clock afresh at the next click.
            m_state = State::AwaitingStart;
        }
        break;
    case State::Idle:
    case State::AwaitingStart:
        break;
    }
}

std::size_t WalkTrack::End()
{
    const std::size_t dropped = m_pending.size();
    *this = WalkTrack();
    return dropped;
}
