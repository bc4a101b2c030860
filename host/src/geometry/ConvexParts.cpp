// Ear clipping with holes joined to the outline by bridges.
//
// Each hole is joined to the ring through its rightmost vertex M: a ray from M towards +u
// meets the nearest ring edge at I; that edge's end P with the larger u can see M unless a
// reflex ring vertex lies inside the triangle M, I, P, in which case the one of those making
// the smallest angle with the ray is taken. The ring then runs ... P, M, hole ..., M, P ...,
// so one outline with two coincident cuts remains, and ears are cut from it one by one: a
// convex corner whose triangle holds no other ring vertex. Vertices standing where a corner
// of the triangle stands (the two ends of a bridge) do not block it.
#include "ConvexParts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Host {

namespace {

// Lengths in the model are metres; anything thinner than this is a straight line.
constexpr double Flat = 1e-12;

double Cross(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

double SignedArea(const std::vector<PlanePoint>& pts, const std::vector<int>& ring)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint& a = pts[ring[i]];
        const PlanePoint& b = pts[ring[(i + 1) % ring.size()]];
        sum += a.u * b.v - b.u * a.v;
    }
    return sum / 2.0;
}

bool Same(const PlanePoint& a, const PlanePoint& b)
{
    return a.u == b.u && a.v == b.v;
}

bool InTriangle(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b, const PlanePoint& c)
{
    return Cross(a, b, p) >= -Flat && Cross(b, c, p) >= -Flat && Cross(c, a, p) >= -Flat;
}

void Bridge(const std::vector<PlanePoint>& pts, std::vector<int>& ring, const std::vector<int>& hole)
{
    std::size_t m = 0;
    for (std::size_t i = 1; i < hole.size(); ++i)
        if (pts[hole[i]].u > pts[hole[m]].u)
            m = i;
    const PlanePoint& M = pts[hole[m]];
    double nearest = std::numeric_limits<double>::infinity();
    std::size_t visible = ring.size();
    PlanePoint hit;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint& a = pts[ring[i]];
        const PlanePoint& b = pts[ring[(i + 1) % ring.size()]];
        if ((a.v > M.v) == (b.v > M.v))
            continue;  // the edge does not cross the ray's line
        const double u = a.u + (M.v - a.v) * (b.u - a.u) / (b.v - a.v);
        if (u < M.u || u >= nearest)
            continue;
        nearest = u;
        hit = PlanePoint{u, M.v};
        visible = a.u > b.u ? i : (i + 1) % ring.size();
    }
    if (visible == ring.size())
        return;  // the hole is not inside the outline: left out
    // A reflex vertex inside M, I, P hides P; the one closest in angle to the ray is seen.
    const PlanePoint P = pts[ring[visible]];
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint& prev = pts[ring[(i + ring.size() - 1) % ring.size()]];
        const PlanePoint& cur = pts[ring[i]];
        const PlanePoint& next = pts[ring[(i + 1) % ring.size()]];
        if (i == visible || Cross(prev, cur, next) > Flat || Same(cur, P))
            continue;
        const bool inside = P.v > M.v ? InTriangle(cur, M, hit, P) : InTriangle(cur, M, P, hit);
        if (!inside)
            continue;
        const double angle = std::atan2(std::fabs(cur.v - M.v), cur.u - M.u);
        if (angle < best) {
            best = angle;
            visible = i;
        }
    }
    std::vector<int> joined(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(visible) + 1);
    for (std::size_t k = 0; k <= hole.size(); ++k)
        joined.push_back(hole[(m + k) % hole.size()]);
    joined.insert(joined.end(), ring.begin() + static_cast<std::ptrdiff_t>(visible), ring.end());
    ring = std::move(joined);
}

bool IsEar(const std::vector<PlanePoint>& pts, const std::vector<int>& ring, std::size_t i)
{
    const std::size_t n = ring.size();
    const PlanePoint& a = pts[ring[(i + n - 1) % n]];
    const PlanePoint& b = pts[ring[i]];
    const PlanePoint& c = pts[ring[(i + 1) % n]];
    if (Cross(a, b, c) <= Flat)
        return false;
    for (std::size_t k = 0; k < n; ++k) {
        const PlanePoint& p = pts[ring[k]];
        if (Same(p, a) || Same(p, b) || Same(p, c))
            continue;
        if (InTriangle(p, a, b, c))
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::vector<int>> ConvexParts(const std::vector<PlanePoint>& points,
                                          const std::vector<std::vector<int>>& contours)
{
    std::vector<std::vector<int>> parts;
    if (contours.empty() || contours.front().size() < 3)
        return parts;
    std::vector<int> ring = contours.front();
    const double area = SignedArea(points, ring);
    if (std::fabs(area) <= Flat)
        return parts;
    if (area < 0.0)
        std::reverse(ring.begin(), ring.end());
    std::vector<std::vector<int>> holes;
    for (std::size_t c = 1; c < contours.size(); ++c) {
        if (contours[c].size() < 3)
            continue;
        holes.push_back(contours[c]);
        if (SignedArea(points, holes.back()) > 0.0)
            std::reverse(holes.back().begin(), holes.back().end());
    }
    auto rightmost = [&](const std::vector<int>& h) {
        double u = -std::numeric_limits<double>::infinity();
        for (int i : h)
            u = std::max(u, points[i].u);
        return u;
    };
    std::sort(holes.begin(), holes.end(),
              [&](const std::vector<int>& a, const std::vector<int>& b) { return rightmost(a) > rightmost(b); });
    for (const std::vector<int>& hole : holes)
        Bridge(points, ring, hole);

    while (ring.size() > 3) {
        std::size_t ear = ring.size();
        for (std::size_t i = 0; i < ring.size() && ear == ring.size(); ++i)
            if (IsEar(points, ring, i))
                ear = i;
        if (ear == ring.size()) {
            // No clean ear (a ring that touches or crosses itself): drop a corner that is
            // not convex, or else the first, so that the loop ends.
            ear = 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const std::size_t n = ring.size();
                if (Cross(points[ring[(i + n - 1) % n]], points[ring[i]], points[ring[(i + 1) % n]]) <= Flat) {
                    ear = i;
                    break;
                }
            }
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
            continue;
        }
        const std::size_t n = ring.size();
        parts.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (ring.size() == 3 && Cross(points[ring[0]], points[ring[1]], points[ring[2]]) > Flat)
        parts.push_back(ring);
    return parts;
}

}  // namespace Host
