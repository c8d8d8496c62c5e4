#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "survey/document/Survey.h"

// Above this many vertices the smooth mesh is left empty, so a hostile file cannot hold the map
// for long: 100,000 points take about a fifth of a second off the window thread and a few
// megabytes, and are far more than a walk around any building records.
constexpr std::size_t kMaxSmoothMeshVertices = 100000;

// The Delaunay triangulation of the vertex positions: no triangle overlaps another, together
// they cover the points' convex hull, and no point lies inside any triangle's circumcircle.
// Vertices at one position count once, through the first of them (FirstOfEachStack); points
// all on one line give no triangles. Every triangle turns positively in map coordinates
// (Ccw = +1; clockwise on screen, where y runs downwards); each starts at its lowest index and
// the triangles are sorted, so the same points always give the same list.
std::vector<GradientTriangle> DelaunayTriangles(std::span<const TriVertex> vertices);
