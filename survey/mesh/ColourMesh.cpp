/*
 * Turns a survey's sample points into the vertices and triangles of its colour map. The classic
 * style passes bare positions through edge selection to the triangle search, the smooth one goes
 * to the Delaunay code. BuildColourMesh stores vertices, triangles and style together, because
 * later colouring depends on all three agreeing.
 */
#include "survey/mesh/ColourMesh.h"

#include "survey/mesh/CrossingRemoval.h"
#include "survey/mesh/TriangleSearch.h"
#include "survey/mesh/smooth/SmoothMesh.h"

namespace {

constexpr std::uint16_t kOpaque = 0xFF00;

} // namespace

std::optional<std::vector<GradientTriangle>>
TriangulateVertices(std::span<const TriVertex> vertices, const std::stop_token& stop)
{
    // Too many vertices yield an empty list, which callers can tell from the nullopt of a stopped
    // run.
    if (vertices.size() > kMaxMeshVertices) {
        return std::vector<GradientTriangle>();
    }
    std::vector<MeshPoint> points;
    points.reserve(vertices.size());
    for (const TriVertex& v : vertices) {
        points.push_back({v.x, v.y});
    }
    const std::optional<std::vector<PointPair>> edges = RemainingPairs(points, stop);
    if (!edges) {
        return std::nullopt;
    }
    return FindTriangles(points, *edges);
}

std::vector<GradientTriangle> TriangulateVertices(std::span<const TriVertex> vertices)
{
    // A default stop token can never request a stop, so the optional holds a value.
    return *TriangulateVertices(vertices, {});
}

std::optional<std::vector<GradientTriangle>>
TriangulateVertices(std::span<const TriVertex> vertices, MeshStyle style,
                    const std::stop_token& stop)
{
    if (style == MeshStyle::Smooth) {
        return DelaunayTriangles(vertices);
    }
    return TriangulateVertices(vertices, stop);
}

std::vector<TriVertex> VerticesOf(const Survey& survey)
{
    std::vector<TriVertex> vertices;
    vertices.reserve(survey.m_points.size());
    for (const MapPoint& point : survey.m_points) {
        vertices.push_back({point.m_x, point.m_y, 0, 0, 0, kOpaque});
    }
    return vertices;
}

void BuildColourMesh(Survey& survey, MeshStyle style)
{
    survey.m_pVertices = VerticesOf(survey);
    survey.m_pTriangles = *TriangulateVertices(survey.m_pVertices, style, {});
    survey.m_meshStyle = style;
}
