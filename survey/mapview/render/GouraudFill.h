#pragma once

#include <span>

#include <QImage>

#include "survey/document/Survey.h"

// Fills the triangles in array order, each shaded linearly between its three vertex colours, so
// later triangles lie over earlier ones. Every pixel on or inside a triangle is drawn; triangles
// without area draw nothing. The target must be RGB32 or ARGB32.
void FillGouraudTriangles(QImage& target, std::span<const TriVertex> vertices,
                          std::span<const GradientTriangle> triangles);
