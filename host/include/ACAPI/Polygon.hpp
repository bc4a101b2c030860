// Polygons of element memos: the counts of the header, arc records and the points of a
// mesh's level lines.
#pragma once

#include "GS/Definitions.hpp"

// Counts of a memo polygon: vertices (from 1, each contour's last repeating its first),
// contours and arcs.
struct API_Polygon {
    Int32 nCoords = 0;
    Int32 nSubPolys = 0;
    Int32 nArcs = 0;
    friend bool operator==(const API_Polygon&, const API_Polygon&) = default;
};

// The edge from vertex `begIndex` to `endIndex` (the next one) is an arc turning through
// `arcAngle` (positive: counter-clockwise).
struct API_PolyArc {
    Int32 begIndex = 0;
    Int32 endIndex = 0;
    double arcAngle = 0.0;
};

// A point of a mesh's level line.
struct API_MeshLevelCoord {
    struct Point {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    Point c;
    Int32 vertexID = 0;
};
