#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "survey/document/Survey.h"

// For each vertex, the index of the first vertex at the same position: points stacked on one
// spot count once, through the first of them, which is the newest sample.
std::vector<std::uint32_t> FirstOfEachStack(std::span<const TriVertex> vertices);
