#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

#include "survey/mesh/MeshGeometry.h"

// Around every point, the other points sorted by direction (counter-clockwise from the positive
// x axis); points at the same position as the centre have no direction and are left out. For a
// point q seen from a centre p it gives the range of positions that share q's direction and the
// range of those in the opposite direction, so that the points strictly inside an angle at p are
// one circular range of positions.
class AngularOrder final {
public:
    using Position = std::uint16_t;
    static constexpr std::size_t kMaxPoints = 65535;

    // Left unfinished once a stop is requested.
    AngularOrder(std::span<const MeshPoint> points, std::stop_token stop);

    std::size_t PointCount() const { return m_n; }
    // Number of points with a direction from `centre`.
    Position Size(std::size_t centre) const { return m_size[centre]; }

    // Where q lies around `centre`.
    Position At(std::size_t q, std::size_t centre) const { return m_at[q * m_n + centre]; }

    // For q, by centre: where q's direction begins and ends around the centre, and where the
    // opposite direction does. The rows run over the centres, so one point's row is read front
    // to back when every centre looks at it.
    std::span<const Position> FirstRow(std::size_t q) const { return Row(m_first, q); }
    std::span<const Position> EndRow(std::size_t q) const { return Row(m_end, q); }
    std::span<const Position> OppositeFirstRow(std::size_t q) const
    {
        return Row(m_oppositeFirst, q);
    }
    std::span<const Position> OppositeEndRow(std::size_t q) const { return Row(m_oppositeEnd, q); }

private:
    std::span<const Position> Row(const std::vector<Position>& table, std::size_t q) const
    {
        return std::span(table).subspan(q * m_n, m_n);
    }
    void SortAround(std::span<const MeshPoint> points, std::size_t centre);

    std::size_t m_n;
    std::vector<Position> m_size;
    std::vector<Position> m_at;
    std::vector<Position> m_first;
    std::vector<Position> m_end;
    std::vector<Position> m_oppositeFirst;
    std::vector<Position> m_oppositeEnd;
};
