/*
 * Builds a repeatable triangle list from survey vertices. Stacked vertices are first reduced to
 * one index per position, and CGAL triangulates what remains, carrying each original index along
 * as vertex info. The faces come back in an order that is CGAL's own, so each triangle is turned
 * to a fixed start and the list is sorted before it is returned.
 */
#include "survey/mesh/smooth/SmoothMesh.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include "survey/mesh/smooth/VertexStacks.h"

namespace {

// Exact predicates decide every orientation and circle test; no new point is ever constructed,
// so inexact constructions cost nothing in correctness.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::uint32_t, Kernel>;
using DataStructure =
    CGAL::Triangulation_data_structure_2<VertexBase, CGAL::Triangulation_face_base_2<Kernel>>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

// The same triangle, turned to start at its lowest index.
GradientTriangle StartingAtLowest(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Only rotations are used, since swapping two corners would reverse the turn: (7, 2, 5)
    // becomes (2, 5, 7).
    if (b < a && b < c) {
        return {b, c, a};
    }
    if (c < a && c < b) {
        return {c, a, b};
    }
    return {a, b, c};
}

bool Before(const GradientTriangle& l, const GradientTriangle& r)
{
    return std::tie(l.Vertex1, l.Vertex2, l.Vertex3) < std::tie(r.Vertex1, r.Vertex2, r.Vertex3);
}

} // namespace

std::vector<GradientTriangle> DelaunayTriangles(std::span<const TriVertex> vertices)
{
    if (vertices.size() < 3 || vertices.size() > kMaxSmoothMeshVertices) {
        return {};
    }
    const std::vector<std::uint32_t> first = FirstOfEachStack(vertices);
    std::vector<std::pair<Kernel::Point_2, std::uint32_t>> points;
    points.reserve(vertices.size());
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        // One index per position goes in, so the info read back from a face is the first vertex of
        // its stack.
        if (first[i] == i) {
            // 32-bit integers are exact in a double.
            points.emplace_back(Kernel::Point_2(vertices[i].x, vertices[i].y), i);
        }
    }
    Delaunay triangulation;
    triangulation.insert(points.begin(), points.end());
    std::vector<GradientTriangle> triangles;
    // Dimension 2 needs three positions off one line; below that there are no finite faces to
    // list.
    if (triangulation.dimension() < 2) {
        return triangles;
    }
    triangles.reserve(triangulation.number_of_faces());
    for (const auto face : triangulation.finite_face_handles()) {
        triangles.push_back(StartingAtLowest(face->vertex(0)->info(), face->vertex(1)->info(),
                                             face->vertex(2)->info()));
    }
    std::sort(triangles.begin(), triangles.end(), Before);
    return triangles;
}
