#pragma once

#include <span>
#include <vector>

#include "survey/document/Survey.h"

// The triangles of the colour map for these vertex positions, in the order the search meets
// them: candidate edges between all points, crossings removed, then every joined triple.
std::vector<GradientTriangle> TriangulateVertices(std::span<const TriVertex> vertices);

// Rebuilds the survey's triangles from its vertex positions.
void Triangulate(Survey& survey);

// Rebuilds the vertices (one per sample point, in list order, colours left for ColourVertices)
// and then the triangles.
void BuildColourMesh(Survey& survey);
