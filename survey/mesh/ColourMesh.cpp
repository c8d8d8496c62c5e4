#include "survey/mesh/ColourMesh.h"

#include <algorithm>
#include <unordered_map>

#include "survey/mesh/CrossingRemoval.h"
#include "survey/mesh/MeshGeometry.h"

namespace {

constexpr std::uint16_t kOpaque = 0xFF00;

std::uint64_t PointKey(MeshPoint p)
{
    return (std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32) | static_cast<std::uint32_t>(p.y);
}

struct SumsHash {
    std::size_t operator()(const EdgeSums& s) const
    {
        return std::hash<std::int64_t>()(s.x * 1000003 + s.y);
    }
};

using Positions = std::vector<std::uint32_t>;

// Where to look from: the first listed position at or after `from`.
Positions::const_iterator From(const Positions& positions, std::uint32_t from)
{
    return std::lower_bound(positions.begin(), positions.end(), from);
}

// For each edge (A, B) and each later-or-same edge through B with other point C, a triangle
// when some edge from there on has the midpoint of A and C. Indexed lookups replace the scans.
std::vector<GradientTriangle> FindTriangles(std::span<const MeshEdge> edges,
                                            std::span<const TriVertex> vertices)
{
    std::unordered_map<std::uint64_t, Positions> byPoint;
    std::unordered_map<EdgeSums, Positions, SumsHash> bySums;
    for (std::uint32_t k = 0; k < edges.size(); ++k) {
        byPoint[PointKey(edges[k].First())].push_back(k);
        if (edges[k].Second() != edges[k].First()) {
            byPoint[PointKey(edges[k].Second())].push_back(k);
        }
        bySums[SumsOf(edges[k])].push_back(k);
    }
    std::unordered_map<std::uint64_t, std::uint32_t> lastVertex;
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        lastVertex[PointKey({vertices[i].x, vertices[i].y})] = i;
    }

    std::vector<GradientTriangle> triangles;
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        const MeshPoint a = edges[i].First();
        const MeshPoint b = edges[i].Second();
        const Positions& throughB = byPoint.at(PointKey(b));
        for (auto j = From(throughB, i); j != throughB.end(); ++j) {
            const MeshEdge& e2 = edges[*j];
            const MeshPoint c = e2.First() == b ? e2.Second() : e2.First();
            const auto closing = bySums.find(SumsOf(a, c));
            if (closing != bySums.end() && From(closing->second, *j) != closing->second.end()) {
                triangles.push_back({lastVertex.at(PointKey(a)), lastVertex.at(PointKey(b)),
                                     lastVertex.at(PointKey(c))});
            }
        }
    }
    return triangles;
}

} // namespace

std::vector<GradientTriangle> TriangulateVertices(std::span<const TriVertex> vertices)
{
    std::vector<MeshPoint> points;
    points.reserve(vertices.size());
    for (const TriVertex& v : vertices) {
        points.push_back({v.x, v.y});
    }
    return FindTriangles(RemainingEdges(points), vertices);
}

void Triangulate(Survey& survey)
{
    survey.m_pTriangles = TriangulateVertices(survey.m_pVertices);
}

void BuildColourMesh(Survey& survey)
{
    survey.m_pVertices.clear();
    survey.m_pVertices.reserve(survey.m_points.size());
    for (const MapPoint& point : survey.m_points) {
        survey.m_pVertices.push_back({point.m_x, point.m_y, 0, 0, 0, kOpaque});
    }
    Triangulate(survey);
}
