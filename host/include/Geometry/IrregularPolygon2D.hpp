// Geometry: polygons of one or more contours whose edges may be circular arcs, as the host's
// element memos hold them, their multi-polygon container and their plain data form.
//
// Layout shared with the memos: vertices are counted from 1 (entry 0 is not a vertex); a
// contour ends at the index stored for it in the contour-end list (entry 0 is 0) and its last
// vertex repeats its first; an arc record names the edge from its start vertex to the next
// vertex and the signed angle it turns through (positive: counter-clockwise).
#pragma once

#include "Geometry/Geometry.hpp"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Geometry {

using PolyFlags = std::uint32_t;
// The flag set the add-on creates its polygons with.
inline constexpr PolyFlags PolyCreateFlags_Default = 0x3D;

struct PolyArcRec {
    std::int32_t begIndex = 0;
    std::int32_t endIndex = 0;
    double arcAngle = 0.0;
};

// Raised by a polygon built from contour ends, arcs or vertices that do not fit together.
class PolygonDataError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The centre of the arc from `beg` to `end` turning through `angle`. False (origo untouched)
// for a zero or non-finite angle, a full turn or more, or ends that coincide.
bool ArcGetOrigo(const Coord& beg, const Coord& end, double angle, Coord* origo);

enum class RelativePosition { Outside, OnBoundary, Inside };

// Plain data of a polygon in the memo layout.
struct Polygon2DData {
    static constexpr std::uint32_t BoundBoxValid = 0x1;
    static constexpr std::uint32_t Normalized = 0x2;

    std::uint32_t status = 0;
    PolyFlags flags = 0;
    Box2DData boundBox;
    std::vector<Coord> vertices;  // entry 0 unused
    std::vector<PolyArcRec> arcs;
    std::vector<std::uint32_t> contourEnds;  // entry 0 is 0
};

// Computes the box of the data's vertices and arcs. False for data without vertices.
bool CalcPolygon2DDataBoundBox(Polygon2DData& data);
// Turns the first contour counter-clockwise and every later one clockwise, arcs with them.
// False for data without vertices or with contour ends that do not fit.
bool NormalizePolygon2DData(Polygon2DData& data);

class IrregularPolygon2DBase {
public:
    explicit IrregularPolygon2DBase(PolyFlags flags = PolyCreateFlags_Default) : flags(flags) {}
    // `coords` holds nVertices + 1 entries (entry 0 skipped), `contourEnds` nContours + 1.
    // Throws PolygonDataError when the parts do not fit together.
    IrregularPolygon2DBase(PolyFlags flags, std::uint32_t nVertices, const Coord* coords, std::uint32_t nArcs,
                           const PolyArcRec* arcs, std::uint32_t nContours, const std::uint32_t* contourEnds);

    PolyFlags GetFlags() const { return flags; }
    bool IsEmpty() const { return vertices.size() <= 1; }
    std::uint32_t GetVertexNum() const
    {
        return vertices.empty() ? 0 : static_cast<std::uint32_t>(vertices.size() - 1);
    }
    std::uint32_t GetArcNum() const { return static_cast<std::uint32_t>(arcs.size()); }
    std::uint32_t GetContourNum() const
    {
        return contourEnds.empty() ? 0 : static_cast<std::uint32_t>(contourEnds.size() - 1);
    }
    const Coord& GetVertex(std::uint32_t index) const { return vertices.at(index); }          // from 1
    const PolyArcRec& GetArc(std::uint32_t index) const { return arcs.at(index); }            // from 0
    std::uint32_t GetContourEnd(std::uint32_t index) const { return contourEnds.at(index); }  // 0: 0

    Box2DData GetBoundBox() const;
    // Sum of the contours' signed areas (counter-clockwise positive), arcs included.
    double CalcSignedArea() const;
    double CalcContourSignedArea(std::uint32_t contour) const;  // contour from 1
    RelativePosition GetPosition(const Coord& point) const;
    // The parts of the horizontal (or vertical) line through `point` that lie inside, in
    // increasing order along the line.
    std::vector<Sector> CutHorizontal(double y) const;
    std::vector<Sector> CutVertical(double x) const;
    // The contour as straight edges: arcs laid down as runs of short chords; closed (the last
    // point repeats the first).
    std::vector<Coord> GetContourPoints(std::uint32_t contour) const;
    void ConvertToData(Polygon2DData& data) const;

private:
    std::vector<double> Crossings(double at, bool horizontal) const;

    PolyFlags flags;
    std::vector<Coord> vertices;
    std::vector<PolyArcRec> arcs;
    std::vector<std::uint32_t> contourEnds;
};

class CustomIrregularPolygon2D : public IrregularPolygon2DBase {
public:
    using IrregularPolygon2DBase::IrregularPolygon2DBase;
};

// A polygon of straight edges only.
class CustomPolygon2D : public IrregularPolygon2DBase {
public:
    explicit CustomPolygon2D(PolyFlags flags = PolyCreateFlags_Default) : IrregularPolygon2DBase(flags) {}
    CustomPolygon2D(PolyFlags flags, std::uint32_t nVertices, const Coord* coords, std::uint32_t nContours,
                    const std::uint32_t* contourEnds)
        : IrregularPolygon2DBase(flags, nVertices, coords, 0, nullptr, nContours, contourEnds)
    {}
};

class CustomMultiIrregularPolygon2D {
public:
    void Push(const CustomIrregularPolygon2D& polygon) { polygons.push_back(polygon); }
    void Clear() { polygons.clear(); }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(polygons.size()); }
    bool IsEmpty() const { return polygons.empty(); }
    const CustomIrregularPolygon2D& operator[](std::uint32_t index) const { return polygons.at(index); }
    auto begin() const { return polygons.begin(); }
    auto end() const { return polygons.end(); }

private:
    std::vector<CustomIrregularPolygon2D> polygons;
};

}  // namespace Geometry
