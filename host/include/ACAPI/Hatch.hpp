// Fills drawn in the plan: the outline, the fill pattern and how the pattern lies.
#pragma once

#include "ACAPI/Attribute.hpp"
#include "ACAPI/Coordinates.hpp"
#include "ACAPI/ElementSettings.hpp"
#include "ACAPI/Optional.hpp"
#include "ACAPI/Polygon.hpp"

// How a fill pattern lies: its kind of placement, flags, the polygon edge it follows (0: none),
// its origin, the 2 x 2 matrix of its axes and, for radial patterns, the inner radius.
struct API_HatchOrientation {
    short type = 0;
    short flags = 0;
    Int32 referenceEdge = 0;
    API_Coord origin;
    double matrix00 = 1.0;
    double matrix10 = 0.0;
    double matrix01 = 0.0;
    double matrix11 = 1.0;
    double innerRadius = 0.0;
    friend bool operator==(const API_HatchOrientation&, const API_HatchOrientation&) = default;
};

struct API_HatchType {
    API_ExtendedPenType contourPen;
    API_ExtendedPenType fillPen;
    API_AttributeIndex fillIndex = 0;
    APIOptional<API_AttributeIndex> buildingMaterial;  // unset: a drafting fill
    APIOptional<short> backgroundPen;                  // unset: transparent
    API_HatchOrientation hatchOrientation;
    API_Polygon poly;
    API_LinkToSettings linkToSettings;
    friend bool operator==(const API_HatchType&, const API_HatchType&) = default;
};
