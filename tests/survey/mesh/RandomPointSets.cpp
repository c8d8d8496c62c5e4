/*
 * Makes the random point sets for the mesh tests, with shapes that provoke special cases: stacked
 * points, lines, shared midpoints and coordinates at the limits of int. RandomSet picks a size and
 * one of the generators, which draw from the caller's Random, so the same seed and order of calls
 * repeat the same sets.
 */
#include "RandomPointSets.h"

#include <algorithm>
#include <climits>

namespace {

std::vector<MeshPoint> CollinearRun(Random& random, int count)
{
    std::vector<MeshPoint> points = GridPoints(random, count / 3, 50);
    const MeshPoint start{Uniform(random, -20, 20), Uniform(random, -20, 20)};
    const MeshPoint step{Uniform(random, -5, 5), Uniform(random, -5, 5)};
    // A third of the points lie on the grid, the rest on the line: 13 gives 4 and 9. Only 13
    // values of k exist, so points may stack, and a zero step stacks the whole run. Random
    // insertion mixes the line into the index order.
    for (int i = static_cast<int>(points.size()); i < count; ++i) {
        const int k = Uniform(random, -4, 8);
        points.insert(points.begin() + Uniform(random, 0, static_cast<int>(points.size())),
                      {start.x + k * step.x, start.y + k * step.y});
    }
    return points;
}

std::vector<MeshPoint> HugeCoordinates(Random& random, int count)
{
    std::vector<MeshPoint> points;
    const std::int32_t picks[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    for (int i = 0; i < count; ++i) {
        points.push_back({picks[Uniform(random, 0, 6)], picks[Uniform(random, 0, 6)]});
    }
    return points;
}

} // namespace

// Both ends are included, and low must not exceed high.
int Uniform(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::vector<MeshPoint> GridPoints(Random& random, int count, int size)
{
    std::vector<MeshPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({Uniform(random, 0, size), Uniform(random, 0, size)});
    }
    return points;
}

std::vector<MeshPoint> MirroredPairs(Random& random, int count)
{
    std::vector<MeshPoint> points;
    const MeshPoint centre{Uniform(random, -30, 30), Uniform(random, -30, 30)};
    // Points come two at a time, so an odd count gives one more: 13 returns 14. About three in
    // four partners mirror through the centre, so their segments meet at one point.
    while (static_cast<int>(points.size()) < count) {
        const MeshPoint d{Uniform(random, -25, 25), Uniform(random, -25, 25)};
        points.push_back({centre.x + d.x, centre.y + d.y});
        if (Uniform(random, 0, 3) > 0) {
            points.push_back({centre.x - d.x, centre.y - d.y});
        } else {
            points.push_back({Uniform(random, -60, 60), Uniform(random, -60, 60)});
        }
    }
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

std::vector<MeshPoint> RandomSet(Random& random)
{
    const int count = Uniform(random, 0, 13);
    switch (Uniform(random, 0, 4)) {
    // Only 25 positions exist here, so stacks and lines are common.
    case 0:
        return GridPoints(random, count, 4);
    case 1:
        return GridPoints(random, count, 1000);
    case 2:
        return CollinearRun(random, count);
    case 3:
        return MirroredPairs(random, count);
    default:
        return HugeCoordinates(random, count);
    }
}

std::string Describe(const std::vector<MeshPoint>& points)
{
    std::string text;
    for (const MeshPoint& p : points) {
        text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
    }
    return text;
}
