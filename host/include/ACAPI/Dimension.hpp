// Linear dimensions: the dimension line's look and its markers.
#pragma once

#include "ACAPI/ElementSettings.hpp"
#include "ACAPI/Polygon.hpp"

// The marks at the ends of a dimension line: shape, pen and size in millimetres.
struct API_MarkerData {
    short markerType = 0;
    short markerPen = 1;
    double markerSize = 2.0;
    friend bool operator==(const API_MarkerData&, const API_MarkerData&) = default;
};

struct API_DimensionType {
    API_ExtendedPenType linePen;
    API_MarkerData markerData;
    double witnessLength = 0.0;  // m
    short textPos = 0;           // above, on or below the line
    API_LinkToSettings linkToSettings;
    friend bool operator==(const API_DimensionType&, const API_DimensionType&) = default;
};
