// The six project quantities ("floor settings"), each with the key it is stored under.
#pragma once

#include "GS/UniString.hpp"

enum FloorSetting : int {
    GrossFloorArea = 0,          // "FLOORAREA"
    OperationalCO2Emission = 1,  // "OPERATIONAL_EMISSION"
    ReferenceFloorArea = 2,      // "REFERENCE_FLOORAREA"
    SolarPanels = 3,             // "SOLAR_PANELS", production of the solar panels
    MaxSolarContribution = 4,    // "MAX_SOLAR_CONT"
    ElectricityFactor = 5        // "ELECTRICITY_S_FACTOR", emission factor of electricity
};

inline constexpr int FloorSettingCount = 6;

// The stored key of a quantity; an empty text for a value outside 0 to 5.
GS::UniString GetFloorSettingKey(int setting);
