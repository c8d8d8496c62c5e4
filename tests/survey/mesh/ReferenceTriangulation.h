#pragma once

#include <span>
#include <vector>

#include "survey/document/Survey.h"
#include "survey/mesh/MeshGeometry.h"

// The triangulation rule written out step by step, every pass counting all pairs of edges. Slow
// by design: it is the yardstick the fast implementation is checked against.
// One counting pass: the earliest of the most crossed edges and its count.
std::pair<std::size_t, int> ReferenceMostCrossed(std::span<const MeshEdge> edges);

std::vector<MeshEdge> ReferenceCandidateEdges(std::span<const TriVertex> vertices);
std::vector<MeshEdge> ReferenceRemainingEdges(std::span<const TriVertex> vertices);
std::vector<GradientTriangle> ReferenceTriangulate(std::span<const TriVertex> vertices);
// The triangle step of the rule alone, over edges already left.
std::vector<GradientTriangle> ReferenceTrianglesOf(std::span<const MeshEdge> edges,
                                                   std::span<const TriVertex> vertices);

// The rule's triangles as the mesh keeps them: those of zero area left out, and of a repeated
// triangle only its last occurrence.
std::vector<GradientTriangle> DrawnTriangles(std::span<const TriVertex> vertices,
                                             std::span<const GradientTriangle> triangles);

std::vector<TriVertex> VerticesAt(std::span<const MeshPoint> points);
