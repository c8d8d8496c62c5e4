#include "survey/mesh/ColourMesh.h"

#include "survey/mesh/CrossingRemoval.h"
#include "survey/mesh/TriangleSearch.h"

namespace {

constexpr std::uint16_t kOpaque = 0xFF00;

} // namespace

std::vector<GradientTriangle> TriangulateVertices(std::span<const TriVertex> vertices)
{
    if (vertices.size() > kMaxMeshVertices) {
        return {};
    }
    std::vector<MeshPoint> points;
    points.reserve(vertices.size());
    for (const TriVertex& v : vertices) {
        points.push_back({v.x, v.y});
    }
    return FindTriangles(points, RemainingPairs(points));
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
