// Types of the polygon helpers of UACPlus, and chain polygons: linked runs of points with a
// bounding box, for callers that gather outlines piece by piece.
#pragma once

#include "ACAPinc.h"
#include "Geometry/IrregularPolygon2D.hpp"

// Which contours of a polygon an area covers.
enum PolyCalc {
    PolyCalc_Outer = 0,            // the first contour alone
    PolyCalc_OuterMinusHoles = 1,  // the first contour less the others
    PolyCalc_Holes = 2             // the contours after the first
};

// Kinds of the nodes that UACPlus::GetPolyNodes lays down.
inline constexpr short PolyNode_Vertex = 1;                // a vertex of the polygon
inline constexpr short PolyNode_ContourStart = 3;          // the first vertex of a contour
inline constexpr short PolyNode_ArcInter = 15;             // a point laid down along an arc
inline constexpr short PolyNode_ArcInterAfterCorner = 79;  // the first such point after a near-right corner

struct chainPoly {
    chainPoly* next = nullptr;
    int capacity = 0;                      // pairs the buffer holds
    int count = 0;                         // pairs stored
    double* coords = nullptr;              // x, y pairs
    double box[4] = {0.0, 0.0, 0.0, 0.0};  // min x, min y, max x, max y
};

// A node with room for `capacity` pairs, linked after `prev` (when given) ahead of whatever
// followed it. Null for a negative capacity or no memory.
chainPoly* CreateNextPoly(chainPoly* prev, int capacity);
// Releases `first` and every node after it.
void FreeChainPolys(chainPoly* first);
void SetBoundBox(chainPoly* poly, double& x, double& y);
void AddToBoundBox(chainPoly* poly, double& x, double& y);
