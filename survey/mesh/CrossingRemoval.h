#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "survey/mesh/MeshGeometry.h"

// A candidate edge by the indices of its points, `first` earlier in the survey than `second`.
struct PointPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    bool operator==(const PointPair&) const = default;
};

// Every pair of points, newest pair first: by the earlier point's index descending, then the
// later one's.
std::vector<PointPair> CandidatePairs(std::size_t pointCount);

// The candidate edges between every pair of points, newest pair first (by the earlier point's
// index descending, then the later one's), less those removed for crossings: repeatedly the edge
// crossed by the most others (the earliest on a tie) goes, together with every edge of the same
// midpoint, until no two edges cross.
//
// Counts only fall, so a count once known stays a bound: edges wait in buckets by bound and are
// brought up to date only when the highest bucket is reached; one goes when its exact count still
// reaches the bucket's, since no other can be higher.
// Memory grows as the square of the number of points.
std::vector<PointPair> RemainingPairs(std::span<const MeshPoint> points);
// The same, given up (nothing) as soon as a stop is requested.
std::optional<std::vector<PointPair>> RemainingPairs(std::span<const MeshPoint> points,
                                                     const std::stop_token& stop);

// The same edges by their end points.
std::vector<MeshEdge> RemainingEdges(std::span<const MeshPoint> points);
