#pragma once

#include <random>
#include <string>
#include <vector>

#include "survey/mesh/MeshGeometry.h"

// Small random point sets in the shapes that trouble a triangulation: stacked points, lines,
// shared midpoints and coordinates where 32-bit products overflow.
using Random = std::mt19937;

int Uniform(Random& random, int low, int high);

// A small grid makes duplicates, collinear runs and shared midpoints common.
std::vector<MeshPoint> GridPoints(Random& random, int count, int size);
// Pairs mirrored through one centre: many edges share the centre as midpoint.
std::vector<MeshPoint> MirroredPairs(Random& random, int count);
// Up to 13 points of one of the shapes, chosen at random.
std::vector<MeshPoint> RandomSet(Random& random);

std::string Describe(const std::vector<MeshPoint>& points);
