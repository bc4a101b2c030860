// Plane geometry of the stand-in host: boxes, segment intersection and arc polygons.
#include "Geometry/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace Geometry {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Arcs are laid down with edges whose middle stays within this distance of the circle.
constexpr double ArcTolerance = 0.1;
constexpr int MaxArcEdges = 4096;

double Cross(const Coord& o, const Coord& a, const Coord& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int Sign(double value)
{
    return value > 0.0 ? 1 : (value < 0.0 ? -1 : 0);
}

// Whether p, known to lie on the line of segment s, lies within its extent.
bool WithinExtent(const Sector& s, const Coord& p)
{
    return p.x >= std::min(s.c1.x, s.c2.x) && p.x <= std::max(s.c1.x, s.c2.x) && p.y >= std::min(s.c1.y, s.c2.y) &&
           p.y <= std::max(s.c1.y, s.c2.y);
}

double Distance2(const Coord& a, const Coord& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

Box2DData Normalized(const Box2DData& box)
{
    return Box2DData{std::min(box.xMin, box.xMax), std::min(box.yMin, box.yMax), std::max(box.xMin, box.xMax),
                     std::max(box.yMin, box.yMax)};
}

bool XSectors(const Sector& s1, const Sector& s2, Coord* xc)
{
    const int d1 = Sign(Cross(s2.c1, s2.c2, s1.c1));
    const int d2 = Sign(Cross(s2.c1, s2.c2, s1.c2));
    const int d3 = Sign(Cross(s1.c1, s1.c2, s2.c1));
    const int d4 = Sign(Cross(s1.c1, s1.c2, s2.c2));

    if (d1 * d2 < 0 && d3 * d4 < 0) {
        if (xc != nullptr) {
            const double a1 = Cross(s2.c1, s2.c2, s1.c1);
            const double a2 = Cross(s2.c1, s2.c2, s1.c2);
            const double t = a1 / (a1 - a2);
            *xc = Coord{s1.c1.x + t * (s1.c2.x - s1.c1.x), s1.c1.y + t * (s1.c2.y - s1.c1.y)};
        }
        return true;
    }

    // Touching and collinear cases: a common point is an end point of one of the segments.
    const Coord candidates[4] = {s1.c1, s1.c2, s2.c1, s2.c2};
    const bool onOther[4] = {d1 == 0 && WithinExtent(s2, s1.c1), d2 == 0 && WithinExtent(s2, s1.c2),
                             d3 == 0 && WithinExtent(s1, s2.c1), d4 == 0 && WithinExtent(s1, s2.c2)};
    bool found = false;
    Coord best;
    for (int i = 0; i < 4; ++i) {
        if (!onOther[i])
            continue;
        if (!found || Distance2(candidates[i], s1.c1) < Distance2(best, s1.c1))
            best = candidates[i];
        found = true;
    }
    if (found && xc != nullptr)
        *xc = best;
    return found;
}

Coord ArcPoint(const Coord& centre, double radius, double angle)
{
    return Coord{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

void Polygon2D::AddArc(const Coord& centre, double radius, double beginAngle, double sweep)
{
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(beginAngle) || !std::isfinite(sweep) ||
        !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;
    // The largest edge angle whose chord stays within the tolerance of the circle.
    const double cosine = std::clamp(1.0 - ArcTolerance / radius, -1.0, 1.0);
    const double maxStep = std::max(2.0 * std::acos(cosine), 2.0 * Pi / MaxArcEdges);
    const int edges = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)), 1, MaxArcEdges);
    for (int i = 0; i <= edges; ++i)
        points.push_back(ArcPoint(centre, radius, beginAngle + sweep * i / edges));
}

}  // namespace Geometry
