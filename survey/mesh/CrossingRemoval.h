#pragma once

#include <span>
#include <vector>

#include "survey/mesh/MeshGeometry.h"

// The candidate edges between every pair of points, newest pair first (by the earlier point's
// index descending, then the later one's), less those removed for crossings: repeatedly the edge
// crossed by the most others (the earliest on a tie) goes, together with every edge of the same
// midpoint, until no two edges cross.
//
// Crossings are counted once; a removal then only updates the edges that cross a removed edge,
// found through per-line bit sets of the points on each side, and the next edge to remove comes
// from block maxima of the counts instead of a scan of all pairs.
std::vector<MeshEdge> RemainingEdges(std::span<const MeshPoint> points);
