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
    AngularOrder(std::span<const MeshPoint> points, const std::stop_token& stop);

    std::size_t PointCount() const { return m_n; }
    // Number of points with a direction from `centre`.
    Position Size(std::size_t centre) const { return m_size[centre]; }

    // Where q lies around `centre`.
    Position At(std::size_t q, std::size_t centre) const { return m_at[q * m_n + centre]; }

    // How q is seen from a centre: where q's direction begins and ends around the centre, and
    // where the opposite direction does.
    struct View {
        Position first = 0;
        Position end = 0;
        Position oppositeFirst = 0;
        Position oppositeEnd = 0;
    };
    // For q, by centre. The row runs over the centres, so one point's row is read front to back
    // when every centre looks at it.
    std::span<const View> ViewRow(std::size_t q) const
    {
        return std::span(m_views).subspan(q * m_n, m_n);
    }

private:
    // A point seen from a centre.
    struct Seen;
    void SortAround(std::span<const MeshPoint> points, std::size_t centre, std::vector<Seen>& seen);

    std::size_t m_n;
    std::vector<Position> m_size;
    std::vector<Position> m_at;
    std::vector<View> m_views;
};
