#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "survey/document/MapPoint.h"

// One colour-mesh vertex in the layout the triangle filler takes: position, then 16-bit colour
// channels with the 8-bit intensity in the high byte.
struct TriVertex {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;
};

// Three vertex indices of one mesh triangle.
struct GradientTriangle {
    std::uint32_t Vertex1 = 0;
    std::uint32_t Vertex2 = 0;
    std::uint32_t Vertex3 = 0;

    bool operator==(const GradientTriangle&) const = default;
};

// How the colour map joins the sample points: the classic rule, or a Delaunay triangulation in
// which points stacked on one spot count once, with their values averaged.
enum class MeshStyle : std::int32_t {
    Classic = 0,
    Smooth = 1,
};

// A named series of sample points with its colour-mesh cache, which is derived data and never
// saved. The points live in a list so references to them survive insertions and removals.
class Survey final {
public:
    Survey() = default;
    explicit Survey(std::string name) : m_strName(std::move(name)) {}

    std::string m_strName;
    std::list<MapPoint> m_points;
    // Whether the survey is drawn beneath the current one: a choice of this run, never saved.
    bool m_bShown = true;

    std::vector<TriVertex> m_pVertices;
    std::vector<GradientTriangle> m_pTriangles;
    // The style the triangles were built in, which the colouring follows.
    MeshStyle m_meshStyle = MeshStyle::Classic;
    std::int32_t m_cxLayer = 0;
    std::int32_t m_cyLayer = 0;

    MapPoint& AddSample(const MapPoint& point);
    void AppendSample(const MapPoint& point);
};
