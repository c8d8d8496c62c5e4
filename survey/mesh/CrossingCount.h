#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

#include "survey/mesh/AngularOrder.h"

// Crossings counted through the angular orders.
//
// Seen from a point p off the line of a segment ab, an edge (p, q) whose line separates a and b
// heads either into the angle apb or away from it. A crossing edge heads into the angle from both
// of its ends; an edge that stops short heads in from its far end and away from its near one; any
// other edge does neither. So half the sum over both ends of (into the angle - away from it)
// tells whether an edge crosses ab, and a point inside ab takes back what its edges add at their
// other ends. Around p, "into the angle" and "away from it" are each one circular range of
// positions.

// True when every coordinate lies within 2^30 of zero: differences then fit 32 bits and their
// products 64.
bool FitsNarrowArithmetic(std::span<const MeshPoint> points);

// The most points whose crossing counts and marks fit the counting's 32-bit sums: each sum
// stays within 2 n^2 < 2^31.
inline constexpr std::size_t kMaxCountedPoints = 32767;

// For every pair of points, newest pair first (by the earlier point's index descending, then the
// later one's), how many edges between all the points properly cross it; nothing once a stop is
// requested. More than kMaxCountedPoints points throw std::length_error.
std::vector<std::int32_t> FirstCrossingCounts(const AngularOrder& order,
                                              const std::stop_token& stop);

// How every point sees the segment being marked, worked out for all points in one pass, which
// the compiler does in vectors, before any mark is written.
struct SegmentViews {
    explicit SegmentViews(std::span<const MeshPoint> points);

    // How a point lies to the segment: off its line, strictly inside it, or neither (at an end,
    // or on the line beyond one). As wide as a view, so that both fill the same vector lanes.
    enum Lie : std::int64_t { kElsewhere, kOffTheLine, kInside };

    // The points' coordinates.
    std::vector<std::int32_t> x;
    std::vector<std::int32_t> y;
    // By point, off the line: the view of the end from which the angle at the point runs
    // counter-clockwise to the other, and the other's (AngularOrder::View, as one word).
    std::vector<std::uint64_t> lead;
    std::vector<std::uint64_t> trail;
    std::vector<Lie> lie;
};

// The segments removed so far, kept as per-point marks over the angular orders, so that how many
// of them cross an edge is read off at its two ends.
template <typename Wide> class RemovedSegments final {
public:
    RemovedSegments(std::span<const MeshPoint> points, const AngularOrder& order);

    void Add(std::size_t a, std::size_t b);
    // How many of the removed segments properly cross the edge between p and q, at distinct
    // positions, given where each lies around the other.
    std::int32_t CrossingsOf(std::size_t p, AngularOrder::Position qAroundP, std::size_t q,
                             AngularOrder::Position pAroundQ) const;

private:
    std::int32_t MarkAt(std::size_t centre, std::size_t position) const;

    std::span<const MeshPoint> m_points;
    const AngularOrder& m_order;
    std::size_t m_stride;
    // Differences of the marks along each order, from position 0 to one past the last, so that
    // they add up to nothing; a range that wraps round is marked as its complement, less one
    // everywhere, which the row's offset gives back.
    std::vector<std::int32_t> m_steps;
    std::vector<std::int32_t> m_offsets;
    SegmentViews m_seen;
};
