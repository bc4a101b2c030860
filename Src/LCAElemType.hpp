// The seven result categories, in the palette's row order. Each is stored everywhere by its
// name (GetLCAElemTypeName), never by its number.
#pragma once

#include "GS/UniString.hpp"

enum LCAElemType : int {
    OperatingEmission = 0,  // operational energy use
    BuildingComponents = 1,
    Doors = 2,
    Windows = 3,
    Inventory = 4,
    Installations = 5,
    BuildingProcess = 6  // construction process
};

inline constexpr int LCAElemTypeCount = 7;

// The stored name of a category ("OperatingEmission", ...); an empty text for a value outside
// 0 to 6.
GS::UniString GetLCAElemTypeName(int type);
