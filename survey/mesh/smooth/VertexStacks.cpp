/*
 * Sorts the vertex indices so that equal positions become neighbours, then passes the first index
 * of each run on to the rest of that run.
 */
#include "survey/mesh/smooth/VertexStacks.h"

#include <algorithm>
#include <numeric>
#include <tuple>

std::vector<std::uint32_t> FirstOfEachStack(std::span<const TriVertex> vertices)
{
    std::vector<std::uint32_t> order(vertices.size());
    std::iota(order.begin(), order.end(), 0u);
    // By position, then by index, so each stack starts with its first vertex.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::tie(vertices[a].x, vertices[a].y, a) <
               std::tie(vertices[b].x, vertices[b].y, b);
    });
    std::vector<std::uint32_t> first(vertices.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const bool stacked = i > 0 && vertices[order[i]].x == vertices[order[i - 1]].x &&
                             vertices[order[i]].y == vertices[order[i - 1]].y;
        // The entry before in the run is already resolved, so indices 2, 5 and 9 at one position
        // all get 2.
        first[order[i]] = stacked ? first[order[i - 1]] : order[i];
    }
    return first;
}
