/*
 * Copies, compares and builds map points, whose meaningful fields depend on m_nKind. Name,
 * location, kind and position count for every point; the address counts only for access points,
 * and the time, throughput, stability and link only for sample points. Assignment and SameRecord
 * follow the same split, so a copy always matches its source, and a field added to one must be
 * added to the other.
 */
#include "survey/document/MapPoint.h"

#include <algorithm>

MapPoint::MapPoint() : m_tLogged(0), m_nThroughput(0), m_nStability(0) {}

// Runs the default constructor first, because assignment skips the fields that do not belong to
// the kind being copied.
MapPoint::MapPoint(const MapPoint& other) : MapPoint()
{
    *this = other;
}

MapPoint& MapPoint::operator=(const MapPoint& other)
{
    if (this == &other) {
        return *this;
    }
    m_strName = other.m_strName;
    m_strLocation = other.m_strLocation;
    m_nKind = other.m_nKind;
    // Tests the kind just copied. Assigning an access point over a sample point leaves the old
    // throughput in place, where SameRecord ignores it.
    if (m_nKind == PK_ACCESS_POINT) {
        m_cbAddress = other.m_cbAddress;
        // Bounds the copy by the array even if the stored length is larger; the length itself is
        // copied unchanged.
        const std::size_t count = std::min<std::size_t>(m_cbAddress, kMaxAddressBytes);
        std::copy_n(other.m_abAddress.begin(), count, m_abAddress.begin());
    } else if (m_nKind == PK_SAMPLE_POINT) {
        m_tLogged = other.m_tLogged;
        m_nThroughput = other.m_nThroughput;
        m_nStability = other.m_nStability;
        m_link = other.m_link;
    }
    m_x = other.m_x;
    m_y = other.m_y;
    return *this;
}

bool MapPoint::SameRecord(const MapPoint& other) const
{
    if (m_strName != other.m_strName || m_strLocation != other.m_strLocation ||
        m_nKind != other.m_nKind || m_x != other.m_x || m_y != other.m_y) {
        return false;
    }
    if (m_nKind == PK_ACCESS_POINT) {
        const std::size_t count = std::min<std::size_t>(m_cbAddress, kMaxAddressBytes);
        // Lengths are compared first, so the count taken from this point also fits the other.
        // Bytes past the length are ignored.
        return m_cbAddress == other.m_cbAddress &&
               std::equal(m_abAddress.begin(), m_abAddress.begin() + count,
                          other.m_abAddress.begin());
    }
    if (m_nKind == PK_SAMPLE_POINT) {
        return m_tLogged == other.m_tLogged && m_nThroughput == other.m_nThroughput &&
               m_nStability == other.m_nStability && m_link == other.m_link;
    }
    // A point of another kind has only the common fields to compare.
    return true;
}

bool IsNoCoverage(const MapPoint& point)
{
    // Zero throughput alone is not enough: the stability must also hold the marker value.
    return point.m_nKind == PK_SAMPLE_POINT && point.m_nThroughput == 0 &&
           point.m_nStability == kNoCoverageStability;
}

MapPoint MakeSamplePoint(std::string name, std::string location, std::int32_t logged,
                         std::int32_t throughput, std::int32_t stability, std::int32_t x,
                         std::int32_t y)
{
    MapPoint point;
    point.m_strName = std::move(name);
    point.m_strLocation = std::move(location);
    point.m_nKind = PK_SAMPLE_POINT;
    point.m_tLogged = logged;
    point.m_nThroughput = throughput;
    point.m_nStability = stability;
    point.m_x = x;
    point.m_y = y;
    return point;
}

MapPoint MakeAccessPoint(std::string name, std::array<std::uint8_t, 4> address, std::int32_t x,
                         std::int32_t y)
{
    MapPoint point;
    point.m_strName = std::move(name);
    point.m_nKind = PK_ACCESS_POINT;
    // The length is 4, and must be set for copies and comparisons to include the address bytes.
    point.m_cbAddress = static_cast<std::uint8_t>(address.size());
    std::copy(address.begin(), address.end(), point.m_abAddress.begin());
    point.m_x = x;
    point.m_y = y;
    return point;
}

std::string AddressText(const MapPoint& accessPoint)
{
    std::string text;
    // Writes the first four bytes whatever the kind or m_cbAddress says.
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(accessPoint.m_abAddress[i]);
    }
    return text;
}
