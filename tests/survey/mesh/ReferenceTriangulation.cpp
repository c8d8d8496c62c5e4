/*
 * Builds a triangulation by brute force, as a result to compare others with. All vertex pairs
 * become candidate edges; the most crossed edge is removed, pass after pass, until none is
 * crossed; the edges left are then joined into triangles. Edge order matters throughout, since it
 * settles ties and the order of the triangles. DrawnTriangles is a separate last step, left to the
 * caller.
 */
#include "ReferenceTriangulation.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// Edges match by what SumsOf gives, not by their end points, so different edges with equal sums
// are removed together and can stand in for each other when a triangle is closed.
bool SameSums(const MeshEdge& e, const MeshEdge& f)
{
    return SumsOf(e) == SumsOf(f);
}

} // namespace

std::pair<std::size_t, int> ReferenceMostCrossed(std::span<const MeshEdge> edges)
{
    std::size_t chosen = 0;
    int most = 0;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        int count = 0;
        for (std::size_t f = 0; f < edges.size(); ++f) {
            count += f != e && SegmentsCross(edges[e], edges[f]) ? 1 : 0;
        }
        // Strictly greater keeps the earliest edge on a tie. Without any crossing the result is
        // {0, 0}, so the index has a meaning only when the count is above zero.
        if (count > most) {
            most = count;
            chosen = e;
        }
    }
    return {chosen, most};
}

std::vector<MeshEdge> ReferenceCandidateEdges(std::span<const TriVertex> vertices)
{
    std::vector<MeshEdge> edges;
    const int n = static_cast<int>(vertices.size());
    // Both indices run downwards: three vertices give (1,2), (0,2), (0,1). Ties go to the earliest
    // edge, so another order could leave other edges.
    for (int i = n - 1; i >= 0; --i) {
        for (int j = n - 1; j > i; --j) {
            edges.push_back({vertices[i].x, vertices[i].y, vertices[j].x, vertices[j].y});
        }
    }
    return edges;
}

std::vector<MeshEdge> ReferenceRemainingEdges(std::span<const TriVertex> vertices)
{
    std::vector<MeshEdge> edges = ReferenceCandidateEdges(vertices);
    for (;;) {
        const auto [chosen, most] = ReferenceMostCrossed(edges);
        if (most == 0) {
            return edges;
        }
        // A copy, because erase_if moves elements while the predicate still reads this edge. The
        // edge matches itself, so each pass shortens the list and the loop ends.
        const MeshEdge removed = edges[chosen];
        std::erase_if(edges, [&removed](const MeshEdge& e) { return SameSums(e, removed); });
    }
}

std::vector<GradientTriangle> ReferenceTriangulate(std::span<const TriVertex> vertices)
{
    return ReferenceTrianglesOf(ReferenceRemainingEdges(vertices), vertices);
}

std::vector<GradientTriangle> ReferenceTrianglesOf(std::span<const MeshEdge> edges,
                                                   std::span<const TriVertex> vertices)
{
    std::vector<GradientTriangle> triangles;
    for (std::size_t e1 = 0; e1 < edges.size(); ++e1) {
        const MeshPoint a = edges[e1].First();
        const MeshPoint b = edges[e1].Second();
        // Starting at e1 itself makes c equal to a. For an edge between two stacked points that
        // gives a triangle without area, which DrawnTriangles drops.
        for (std::size_t e2 = e1; e2 < edges.size(); ++e2) {
            if (edges[e2].First() != b && edges[e2].Second() != b) {
                continue;
            }
            const MeshPoint c = edges[e2].First() == b ? edges[e2].Second() : edges[e2].First();
            const MeshEdge ac{a.x, a.y, c.x, c.y};
            for (std::size_t e3 = e2; e3 < edges.size(); ++e3) {
                if (SameSums(edges[e3], ac)) {
                    triangles.push_back({static_cast<std::uint32_t>(FindVertex(vertices, a)),
                                         static_cast<std::uint32_t>(FindVertex(vertices, b)),
                                         static_cast<std::uint32_t>(FindVertex(vertices, c))});
                    break;
                }
            }
        }
    }
    return triangles;
}

std::vector<GradientTriangle> DrawnTriangles(std::span<const TriVertex> vertices,
                                             std::span<const GradientTriangle> triangles)
{
    const auto zeroArea = [&](const GradientTriangle& t) {
        const TriVertex& a = vertices[t.Vertex1];
        const TriVertex& b = vertices[t.Vertex2];
        const TriVertex& c = vertices[t.Vertex3];
        using Wide = __int128;
        return (Wide{b.x} - a.x) * (Wide{c.y} - a.y) == (Wide{b.y} - a.y) * (Wide{c.x} - a.x);
    };
    std::vector<GradientTriangle> drawn;
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> seen;
    for (auto t = triangles.rbegin(); t != triangles.rend(); ++t) {
        // Going backwards, the first insert that succeeds is the last occurrence. The key keeps
        // the corner order, so (0,1,2) and (1,2,0) count as different triangles.
        if (!zeroArea(*t) && seen.insert({t->Vertex1, t->Vertex2, t->Vertex3}).second) {
            drawn.push_back(*t);
        }
    }
    std::reverse(drawn.begin(), drawn.end());
    return drawn;
}

std::vector<TriVertex> VerticesAt(std::span<const MeshPoint> points)
{
    std::vector<TriVertex> vertices;
    for (const MeshPoint& p : points) {
        vertices.push_back({p.x, p.y, 0, 0, 0, 0xFF00});
    }
    return vertices;
}
