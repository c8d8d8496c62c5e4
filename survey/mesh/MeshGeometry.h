#pragma once

#include <cstdint>
#include <span>

#include "survey/document/Survey.h"

struct MeshPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const MeshPoint&) const = default;
};

// A segment between two sample positions, first the point that comes earlier in the survey.
struct MeshEdge {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    MeshPoint First() const { return {x1, y1}; }
    MeshPoint Second() const { return {x2, y2}; }
};

// Orientation of p2 seen from p0 towards p1: +1 or -1 by turn; for collinear points -1 when p2
// lies behind p0, +1 when beyond p1, else 0. Exact for any 32-bit coordinates.
int Ccw(MeshPoint p0, MeshPoint p1, MeshPoint p2);

// True only for a proper crossing: shared endpoints, touching or collinear segments never cross.
bool SegmentsCross(const MeshEdge& e, const MeshEdge& f);

// Index of the last vertex at p, or -1.
int FindVertex(std::span<const TriVertex> vertices, MeshPoint p);

// Endpoint sums: equal sums mean equal midpoints. 64-bit so no coordinate can overflow them.
struct EdgeSums {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const EdgeSums&) const = default;
};

inline EdgeSums SumsOf(const MeshEdge& e)
{
    return {std::int64_t{e.x1} + e.x2, std::int64_t{e.y1} + e.y2};
}

inline EdgeSums SumsOf(MeshPoint a, MeshPoint b)
{
    return {std::int64_t{a.x} + b.x, std::int64_t{a.y} + b.y};
}
