/*
 * Exact integer tests of how points and segments lie to each other, and a vertex lookup by
 * position.
 */
#include "survey/mesh/MeshGeometry.h"

namespace {

// Wide enough for a product of two 33-bit coordinate differences and the sum of two of them.
using Wide = __int128;

} // namespace

int Ccw(MeshPoint p0, MeshPoint p1, MeshPoint p2)
{
    const Wide dx1 = Wide{p1.x} - p0.x;
    const Wide dy1 = Wide{p1.y} - p0.y;
    const Wide dx2 = Wide{p2.x} - p0.x;
    const Wide dy2 = Wide{p2.y} - p0.y;
    if (dx1 * dy2 > dy1 * dx2) {
        return 1;
    }
    if (dx1 * dy2 < dy1 * dx2) {
        return -1;
    }
    // All three points are on one line here. With p0 at (0,0) and p1 at (4,0), a p2 at x = -1
    // gives -1, at 2 gives 0 and at 6 gives 1.
    if (dx1 * dx2 < 0 || dy1 * dy2 < 0) {
        return -1;
    }
    return dx1 * dx1 + dy1 * dy1 < dx2 * dx2 + dy2 * dy2 ? 1 : 0;
}

bool SegmentsCross(const MeshEdge& e, const MeshEdge& f)
{
    // A shared end makes a product zero, so edges that merely meet there do not cross.
    return Ccw(e.First(), e.Second(), f.First()) * Ccw(e.First(), e.Second(), f.Second()) < 0 &&
           Ccw(f.First(), f.Second(), e.First()) * Ccw(f.First(), f.Second(), e.Second()) < 0;
}

int FindVertex(std::span<const TriVertex> vertices, MeshPoint p)
{
    for (std::size_t i = vertices.size(); i-- > 0;) {
        if (vertices[i].x == p.x && vertices[i].y == p.y) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
