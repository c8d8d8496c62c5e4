#pragma once

#include <span>
#include <vector>

#include "survey/mesh/CrossingRemoval.h"

// The earlier crossing removal: exact counts for every edge, updated through per-line bit sets
// of the points on each side. Memory grows as the cube of the points, time as about their fourth
// power, but it is fast enough at a few hundred points to check sets the reference cannot.
std::vector<MeshEdge> BitsetRemainingEdges(std::span<const MeshPoint> points);
