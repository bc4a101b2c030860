// Geometry: the host's plane geometry. Points and segments in doubles, boxes, segment
// intersection, and polygons whose contour may follow circular arcs (the arc is laid down as
// a run of vertices fine enough that no edge strays more than a tenth of a pixel from it).
//
// Angles are in radians and run from the x axis towards the y axis. In a drawing context,
// whose y grows downwards, a positive sweep therefore turns clockwise on the screen.
#pragma once

#include <vector>

// A box given by its extreme coordinates; a drawing's boxes are normalised by whoever reads
// them (xMin may exceed xMax when the box was built from two corners).
struct Box2DData {
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
};

namespace Geometry {

struct Coord {
    double x = 0.0;
    double y = 0.0;
};

struct Sector {
    Coord c1;
    Coord c2;
};

// The box with xMin <= xMax and yMin <= yMax that covers the same area.
Box2DData Normalized(const Box2DData& box);

// Whether the two closed segments share a point (touching ends and overlapping collinear
// segments count). When they do and `xc` is given, it receives one common point: the crossing
// for segments that cross, the nearest common end point to s1.c1 otherwise. A segment of zero
// length is a point.
bool XSectors(const Sector& s1, const Sector& s2, Coord* xc = nullptr);

// The point at `angle` on the circle of `radius` around `centre`.
Coord ArcPoint(const Coord& centre, double radius, double angle);

class Polygon2D {
public:
    void AddPoint(const Coord& point) { points.push_back(point); }
    // The arc of the circle around `centre` from `beginAngle` over `sweep` (either sign), both
    // end points included. A radius of 0 or less, or an angle or sweep that is not a finite
    // number, adds nothing.
    void AddArc(const Coord& centre, double radius, double beginAngle, double sweep);

    const std::vector<Coord>& GetPoints() const { return points; }
    bool IsEmpty() const { return points.empty(); }

private:
    std::vector<Coord> points;  // the closed contour: the last point joins the first
};

}  // namespace Geometry
