#pragma once

#include <span>
#include <vector>

#include "survey/document/Survey.h"
#include "survey/mesh/CrossingRemoval.h"

// The triangles the rule's search meets among the remaining edges, in the order it meets them,
// less those of zero area (three points on one line, or two at one position), which fill nothing.
//
// The rule: for each edge (A, B) in list order, for each edge from there on through B with other
// point C, a triangle when some edge from that one on has the midpoint of A and C. It is searched
// by positions instead of by edges, so a line of points costs nothing for the triangles it cannot
// make. Points that share a position make the rule repeat a triangle; only its last occurrence is
// kept, which draws the same picture, since no later triangle changes where a repeat is drawn.
std::vector<GradientTriangle> FindTriangles(std::span<const MeshPoint> points,
                                            std::span<const PointPair> edges);
