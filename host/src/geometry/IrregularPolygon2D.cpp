/*
 * Holds a polygon of one or more closed contours whose edges may be circular arcs, with 1-based
 * arrays: vertex 0 is unused, and contour c runs from contourEnds[c-1]+1 to contourEnds[c], its
 * last vertex repeating its first. The constructor checks the raw arrays and only then copies
 * them. Bounds, point tests and cuts work on each contour flattened into chords by
 * GetContourPoints, while areas add exact circular segments. The free functions work on
 * Polygon2DData: one builds a polygon to compute the bounding box, and the other turns the outline
 * counter-clockwise and the holes clockwise, then sorts the arcs.
 */
#include "Geometry/IrregularPolygon2D.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Geometry {

namespace {

constexpr double Pi = 3.14159265358979323846;
// How far a contour's last vertex may lie from its first in x or in y.
constexpr double ClosingTolerance = 1e-6;
// The distance from an edge within which a point counts as on the boundary.
constexpr double BoundaryTolerance = 1e-9;

// An arc's chords: one per 2 degrees of turn, at least two.
void AppendArcChords(const Coord& beg, const Coord& end, double angle, std::vector<Coord>& out)
{
    // A zero angle, a full turn or more, or coincident ends give no centre, and the arc is then
    // drawn as a straight edge to end.
    Coord centre;
    if (!ArcGetOrigo(beg, end, angle, &centre)) {
        out.push_back(end);
        return;
    }
    const double radius = std::hypot(beg.x - centre.x, beg.y - centre.y);
    const double start = std::atan2(beg.y - centre.y, beg.x - centre.x);
    // Pi / 90 is two degrees, so a 90-degree arc takes 45 steps: 44 points inside the arc, then
    // end; beg itself is never appended.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(angle) / (Pi / 90.0))));
    for (int i = 1; i < steps; ++i)
        out.push_back(ArcPoint(centre, radius, start + angle * i / steps));
    out.push_back(end);
}

// The straight part is the shoelace sum over x times dy, and each arc adds its circular segment r²
// (θ − sin θ) / 2 with the sign of its angle; a unit square run counter-clockwise gives 1, and a
// semicircular arc of radius 1 adds π / 2.
double ShoelaceWithArcs(const std::vector<Coord>& v, const std::vector<PolyArcRec>& arcs, std::uint32_t first,
                        std::uint32_t last)
{
    double twice = 0.0;
    for (std::uint32_t k = first + 1; k <= last; ++k)
        twice += (v[k].y - v[k - 1].y) * (v[k].x + v[k - 1].x);
    double area = twice / 2.0;
    for (const PolyArcRec& arc : arcs) {
        const std::uint32_t b = static_cast<std::uint32_t>(arc.begIndex);
        // Only arcs that start on a vertex of this contour, and not on its closing vertex, are
        // counted.
        if (b < first || b >= last)
            continue;
        Coord centre;
        if (!ArcGetOrigo(v[b], v[b + 1], arc.arcAngle, &centre))
            continue;
        const double r = std::hypot(v[b + 1].x - centre.x, v[b + 1].y - centre.y);
        area += (arc.arcAngle - std::sin(arc.arcAngle)) * r * r / 2.0;
    }
    return area;
}

// Reverses the contour's vertices in place, closing repeat included; an arc on edge b→b+1 then
// covers edge first+last−b−1 → first+last−b, run the other way, so its angle changes sign. With
// first 1 and last 5, an arc on edge 2→3 moves to edge 3→4.
void ReverseContour(Polygon2DData& data, std::uint32_t first, std::uint32_t last)
{
    std::reverse(data.vertices.begin() + first, data.vertices.begin() + last + 1);
    for (PolyArcRec& arc : data.arcs) {
        const std::uint32_t b = static_cast<std::uint32_t>(arc.begIndex);
        if (b < first || b >= last)
            continue;
        const std::uint32_t newBeg = first + last - b - 1;
        arc.begIndex = static_cast<std::int32_t>(newBeg);
        arc.endIndex = static_cast<std::int32_t>(newBeg + 1);
        arc.arcAngle = -arc.arcAngle;
    }
}

}  // namespace

bool ArcGetOrigo(const Coord& beg, const Coord& end, double angle, Coord* origo)
{
    // A positive angle turns counter-clockwise; the centre is written only when origo is not null.
    if (!std::isfinite(angle) || angle == 0.0 || std::fabs(angle) >= 2.0 * Pi)
        return false;
    const double dx = end.x - beg.x;
    const double dy = end.y - beg.y;
    const double chord = std::hypot(dx, dy);
    if (chord == 0.0)
        return false;
    // The centre lies on the chord's perpendicular bisector, left of the chord for a
    // counter-clockwise turn below half a circle.
    const double distance = (chord / 2.0) / std::tan(angle / 2.0);
    if (origo != nullptr) {
        origo->x = (beg.x + end.x) / 2.0 - dy / chord * distance;
        origo->y = (beg.y + end.y) / 2.0 + dx / chord * distance;
    }
    return true;
}

// A vertex count of zero leaves an empty polygon; otherwise every check must pass, or
// PolygonDataError is thrown before any member is filled. coords and ends hold nVertices+1 and
// nContours+1 entries, coords[0] being unused.
IrregularPolygon2DBase::IrregularPolygon2DBase(PolyFlags flags, std::uint32_t nVertices, const Coord* coords,
                                               std::uint32_t nArcs, const PolyArcRec* arcRecs, std::uint32_t nContours,
                                               const std::uint32_t* ends)
    : flags(flags)
{
    if (nVertices == 0)
        return;
    if (coords == nullptr || ends == nullptr || nContours == 0 || (nArcs > 0 && arcRecs == nullptr))
        throw PolygonDataError("polygon: missing vertices, contour ends or arcs");
    if (ends[0] != 0 || ends[nContours] != nVertices)
        throw PolygonDataError("polygon: the contour ends do not cover the vertices");
    for (std::uint32_t c = 1; c <= nContours; ++c) {
        // Each contour needs at least three vertex entries, counting its closing repeat.
        if (ends[c] < ends[c - 1] + 3)
            throw PolygonDataError("polygon: a contour of fewer than three vertices");
        const Coord& a = coords[ends[c - 1] + 1];
        const Coord& b = coords[ends[c]];
        if (std::fabs(a.x - b.x) > ClosingTolerance || std::fabs(a.y - b.y) > ClosingTolerance)
            throw PolygonDataError("polygon: a contour does not close");
    }
    for (std::uint32_t i = 1; i <= nVertices; ++i)
        if (!std::isfinite(coords[i].x) || !std::isfinite(coords[i].y))
            throw PolygonDataError("polygon: a vertex is not a finite number");
    for (std::uint32_t a = 0; a < nArcs; ++a) {
        const PolyArcRec& arc = arcRecs[a];
        // An arc must name an edge k→k+1 with both ends among the vertices.
        if (arc.begIndex < 1 || static_cast<std::uint32_t>(arc.begIndex) >= nVertices ||
            arc.endIndex != arc.begIndex + 1 || !std::isfinite(arc.arcAngle))
            throw PolygonDataError("polygon: an arc names no edge");
        // An arc that starts on a contour's last vertex would end on the next contour's first.
        for (std::uint32_t c = 1; c <= nContours; ++c)
            if (static_cast<std::uint32_t>(arc.begIndex) == ends[c])
                throw PolygonDataError("polygon: an arc joins two contours");
    }
    vertices.assign(coords, coords + nVertices + 1);
    vertices[0] = Coord{};
    arcs.assign(arcRecs, arcRecs + nArcs);
    contourEnds.assign(ends, ends + nContours + 1);
}

// Returns the contour flattened to points with its first point repeated at the end, or nothing for
// an out-of-range contour; when several arcs share a start, the last one is used.
std::vector<Coord> IrregularPolygon2DBase::GetContourPoints(std::uint32_t contour) const
{
    std::vector<Coord> out;
    if (contour < 1 || contour > GetContourNum())
        return out;
    const std::uint32_t first = contourEnds[contour - 1] + 1;
    const std::uint32_t last = contourEnds[contour];
    out.push_back(vertices[first]);
    for (std::uint32_t k = first; k < last; ++k) {
        const PolyArcRec* arc = nullptr;
        for (const PolyArcRec& a : arcs)
            if (static_cast<std::uint32_t>(a.begIndex) == k)
                arc = &a;
        if (arc != nullptr)
            AppendArcChords(vertices[k], vertices[k + 1], arc->arcAngle, out);
        else
            out.push_back(vertices[k + 1]);
    }
    return out;
}

// The points are flattened, so arcs that bulge beyond their end vertices widen the box; an empty
// polygon returns a default box.
Box2DData IrregularPolygon2DBase::GetBoundBox() const
{
    Box2DData box;
    bool first = true;
    for (std::uint32_t c = 1; c <= GetContourNum(); ++c)
        for (const Coord& p : GetContourPoints(c)) {
            if (first) {
                box = {p.x, p.y, p.x, p.y};
                first = false;
            }
            box.xMin = std::min(box.xMin, p.x);
            box.yMin = std::min(box.yMin, p.y);
            box.xMax = std::max(box.xMax, p.x);
            box.yMax = std::max(box.yMax, p.y);
        }
    return box;
}

double IrregularPolygon2DBase::CalcContourSignedArea(std::uint32_t contour) const
{
    if (contour < 1 || contour > GetContourNum())
        return 0.0;
    return ShoelaceWithArcs(vertices, arcs, contourEnds[contour - 1] + 1, contourEnds[contour]);
}

double IrregularPolygon2DBase::CalcSignedArea() const
{
    double sum = 0.0;
    for (std::uint32_t c = 1; c <= GetContourNum(); ++c)
        sum += CalcContourSignedArea(c);
    return sum;
}

// Casts a ray towards +x over every contour's chords and flips inside at each crossing (even-odd),
// so holes count whatever their direction; a point near any edge returns OnBoundary at once.
RelativePosition IrregularPolygon2DBase::GetPosition(const Coord& point) const
{
    bool inside = false;
    for (std::uint32_t c = 1; c <= GetContourNum(); ++c) {
        const std::vector<Coord> pts = GetContourPoints(c);
        for (std::size_t k = 1; k < pts.size(); ++k) {
            const Coord& a = pts[k - 1];
            const Coord& b = pts[k];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            const double cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
            const double dot = (point.x - a.x) * (b.x - a.x) + (point.y - a.y) * (b.y - a.y);
            // The distance test is scaled by the edge length (at least 1) because the cross
            // product grows with it, and the dot product keeps the point's projection within the
            // edge.
            if (std::fabs(cross) <= BoundaryTolerance * std::max(len, 1.0) && dot >= -BoundaryTolerance &&
                dot <= len * len + BoundaryTolerance)
                return RelativePosition::OnBoundary;
            // The half-open test counts a vertex lying exactly on the ray for only one of its two
            // edges.
            if ((a.y > point.y) != (b.y > point.y)) {
                const double x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > point.x)
                    inside = !inside;
            }
        }
    }
    return inside ? RelativePosition::Inside : RelativePosition::Outside;
}

// Collects, in ascending order, the other coordinate at which each chord crosses the line at `at`,
// for a horizontal or a vertical line.
std::vector<double> IrregularPolygon2DBase::Crossings(double at, bool horizontal) const
{
    std::vector<double> xs;
    for (std::uint32_t c = 1; c <= GetContourNum(); ++c) {
        const std::vector<Coord> pts = GetContourPoints(c);
        for (std::size_t k = 1; k < pts.size(); ++k) {
            const double a1 = horizontal ? pts[k - 1].y : pts[k - 1].x;
            const double a2 = horizontal ? pts[k].y : pts[k].x;
            const double b1 = horizontal ? pts[k - 1].x : pts[k - 1].y;
            const double b2 = horizontal ? pts[k].x : pts[k].y;
            if ((a1 > at) != (a2 > at))
                xs.push_back(b1 + (at - a1) * (b2 - b1) / (a2 - a1));
        }
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

std::vector<Sector> IrregularPolygon2DBase::CutHorizontal(double y) const
{
    std::vector<Sector> out;
    const std::vector<double> xs = Crossings(y, true);
    // Even-odd pairs of crossings bound the inside; a square from 0 to 10 with a hole from 4 to 6,
    // cut at 5, gives crossings 0, 4, 6 and 10, so the sectors 0–4 and 6–10. Zero-length pairs are
    // dropped.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
        if (xs[i + 1] > xs[i])
            out.push_back({{xs[i], y}, {xs[i + 1], y}});
    return out;
}

std::vector<Sector> IrregularPolygon2DBase::CutVertical(double x) const
{
    std::vector<Sector> out;
    const std::vector<double> ys = Crossings(x, false);
    for (std::size_t i = 0; i + 1 < ys.size(); i += 2)
        if (ys[i + 1] > ys[i])
            out.push_back({{x, ys[i]}, {x, ys[i + 1]}});
    return out;
}

void IrregularPolygon2DBase::ConvertToData(Polygon2DData& data) const
{
    // Resetting first returns every other field of data to its default.
    data = Polygon2DData{};
    data.flags = flags;
    data.vertices = vertices;
    data.arcs = arcs;
    data.contourEnds = contourEnds;
}

bool CalcPolygon2DDataBoundBox(Polygon2DData& data)
{
    if (data.vertices.size() <= 1 || data.contourEnds.size() < 2)
        return false;
    try {
        // Building the polygon runs all of the constructor's checks; invalid data returns false
        // and leaves status as it was.
        const IrregularPolygon2DBase poly(data.flags, static_cast<std::uint32_t>(data.vertices.size() - 1),
                                          data.vertices.data(), static_cast<std::uint32_t>(data.arcs.size()),
                                          data.arcs.data(), static_cast<std::uint32_t>(data.contourEnds.size() - 1),
                                          data.contourEnds.data());
        data.boundBox = poly.GetBoundBox();
    } catch (const PolygonDataError&) {
        return false;
    }
    data.status |= Polygon2DData::BoundBoxValid;
    return true;
}

bool NormalizePolygon2DData(Polygon2DData& data)
{
    if (data.vertices.size() <= 1 || data.contourEnds.size() < 2)
        return false;
    const std::uint32_t nContours = static_cast<std::uint32_t>(data.contourEnds.size() - 1);
    for (std::uint32_t c = 1; c <= nContours; ++c) {
        const std::uint32_t first = data.contourEnds[c - 1] + 1;
        const std::uint32_t last = data.contourEnds[c];
        // Only the contour ranges are checked here, not the closing vertices or the arcs.
        if (first > last || last >= data.vertices.size())
            return false;
        const double area = ShoelaceWithArcs(data.vertices, data.arcs, first, last);
        // The outline is made positive and the holes negative; a contour of zero area is left as
        // it is.
        if ((c == 1 && area < 0.0) || (c > 1 && area > 0.0))
            ReverseContour(data, first, last);
    }
    // Reversal renumbers arcs, so the arcs are sorted by their starting vertex afterwards.
    std::sort(data.arcs.begin(), data.arcs.end(),
              [](const PolyArcRec& a, const PolyArcRec& b) { return a.begIndex < b.begIndex; });
    data.status |= Polygon2DData::Normalized;
    return true;
}

}  // namespace Geometry
