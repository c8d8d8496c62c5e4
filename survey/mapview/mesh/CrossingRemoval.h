#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "survey/mapview/mesh/MeshGeometry.h"

// A candidate edge by the indices of its points, `first` earlier in the survey than `second`.
struct PointPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// Every pair of points, newest pair first: by first index descending, then second descending.
std::vector<PointPair> CandidatePairs(std::size_t pointCount);

// Repeatedly removes the edge crossed by the most others (the earliest on a tie) together with
// every edge of the same midpoint, until no two edges cross. Returns which edges remain.
//
// Crossings are counted once; a removal then only updates the edges that cross a removed edge,
// found through per-line bit sets of the points on each side, and the next edge to remove comes
// from block maxima of the counts instead of a scan of all pairs.
std::vector<bool> RemoveCrossingEdges(std::span<const MeshPoint> points,
                                      std::span<const PointPair> edges);
