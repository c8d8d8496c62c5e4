#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "survey/document/Survey.h"

// Above this many vertices the rule's mesh is left empty: its memory grows as the square of the
// count and its time faster still, and a survey file could name any number of points. The smooth
// mesh has a cap of its own (kMaxSmoothMeshVertices).
constexpr std::size_t kMaxMeshVertices = 4000;

// The triangles of the colour map for these vertex positions, in the order the search meets
// them: candidate edges between all points, crossings removed, then every joined triple of
// non-zero area.
std::vector<GradientTriangle> TriangulateVertices(std::span<const TriVertex> vertices);
// The same, given up (nothing) as soon as a stop is requested.
std::optional<std::vector<GradientTriangle>>
TriangulateVertices(std::span<const TriVertex> vertices, const std::stop_token& stop);

// The triangles of either style; the smooth one is quick enough to run to the end once started.
std::optional<std::vector<GradientTriangle>>
TriangulateVertices(std::span<const TriVertex> vertices, MeshStyle style,
                    const std::stop_token& stop);

// A vertex for each sample point of the survey, in list order, colours left for ColourVertices.
std::vector<TriVertex> VerticesOf(const Survey& survey);

// Rebuilds the vertices (one per sample point, in list order, colours left for ColourVertices)
// and then the triangles, in the rule's style unless another is named.
void BuildColourMesh(Survey& survey, MeshStyle style = MeshStyle::Classic);
