#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "survey/linkfacts/LinkFacts.h"

// The numbers are stored in survey files.
enum PointKind : std::int32_t {
    PK_ACCESS_POINT = 0,
    PK_SAMPLE_POINT = 1,
};

inline constexpr std::size_t kMaxAddressBytes = 11;

// One record for both kinds of point. The twelve bytes after the kind are read one of two ways,
// chosen by the kind, so copying takes only the group the kind names.
class MapPoint final {
public:
    MapPoint();
    MapPoint(const MapPoint& other);
    MapPoint& operator=(const MapPoint& other);

    std::string m_strName;
    std::string m_strLocation;
    std::int32_t m_nKind = PK_SAMPLE_POINT;
    union {
        // The constructor gives these their first values: a default here would make the union
        // unconstructible.
        // NOLINTBEGIN(modernize-use-default-member-init)
        struct {
            std::int32_t m_tLogged;
            std::int32_t m_nThroughput;
            std::int32_t m_nStability;
        };
        // NOLINTEND(modernize-use-default-member-init)
        struct {
            std::uint8_t m_cbAddress;
            std::array<std::uint8_t, kMaxAddressBytes> m_abAddress;
        };
    };
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    // What the radio saw when a sample point was taken; the layout has no field for it, so files
    // carry it in an extension.
    std::optional<LinkFacts> m_link;

    // Field-wise comparison of what a copy carries: the group the kind names, and nothing else.
    bool SameRecord(const MapPoint& other) const;
};

static_assert(sizeof(std::array<std::uint8_t, kMaxAddressBytes>) + 1 == 3 * sizeof(std::int32_t));

// A sample point as the map's sample dialog records one.
MapPoint MakeSamplePoint(std::string name, std::string location, std::int32_t logged,
                         std::int32_t throughput, std::int32_t stability, std::int32_t x,
                         std::int32_t y);

// The stability of a sample point recorded where no measurement was live, with throughput 0: the
// widest spread a file can hold (negated as stability is stored, without reaching the one value
// whose negation overflows), so the point reads as the worst on every colour map and scale.
inline constexpr std::int32_t kNoCoverageStability = -2147483647;

bool IsNoCoverage(const MapPoint& point);

// An access point with a four-byte address, first octet first.
MapPoint MakeAccessPoint(std::string name, std::array<std::uint8_t, 4> address, std::int32_t x,
                         std::int32_t y);

// "a.b.c.d" from the first four address bytes, as the map labels show it.
std::string AddressText(const MapPoint& accessPoint);
