// Splits a plane polygon with holes into convex parts, for the host's 3D model access.
#pragma once

#include <vector>

namespace Host {

struct PlanePoint {
    double u = 0.0, v = 0.0;
};

// `contours` hold indexes into `points`: the first the outline, the others holes, each in
// either direction and without repeating its first point. Returns triangles of those indexes,
// each counter-clockwise in (u, v). Degenerate input (fewer than three points, a zero-area
// outline) gives no parts; a polygon that crosses itself gives what ear clipping makes of it.
std::vector<std::vector<int>> ConvexParts(const std::vector<PlanePoint>& points,
                                          const std::vector<std::vector<int>>& contours);

}  // namespace Host
