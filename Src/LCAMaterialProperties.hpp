// The LCA values of building materials: GWP per unit for each life-cycle phase ("GWP/UNIT"),
// the unit they count per ("UNITTYPE": "m3", "m2" or "kg") and the service life
// ("SERVICEYEAR"), kept as property values of the material attributes. Read for the GWP
// calculation and the material dialog, edited in memory by the dialog, written back to the
// host with whatever classification, group and definitions the values need.
#pragma once

#include "ACAPinc.h"
#include "GS/Array.hpp"
#include "GS/UniString.hpp"
#include "LCAPhaseText.hpp"

namespace LCAProperties {

// Reads one material from the host. `gwp` is increased by the material's values of the
// `usedPhases` (every matching entry counts; the set is made once for a calculation over many
// materials); `unit` and `years` keep the caller's values where the material has no such
// property, but an empty unit ends as "m3"; `density` is the material's density in kg/m3, 0
// when it cannot be read.
void GetBuildingMaterialProperties(API_AttributeIndex material, const PhaseSet& usedPhases, double& gwp,
                                   GS::UniString& unit, int& years, double& density);

// The same from an in-memory property array, for one phase: `gwp` (and `years` when given)
// start from 0; an empty unit ends as "m3".
void GetBuildingMaterialProperties(const GS::Array<API_Property>& props, const GS::UniString& phase, double& gwp,
                                   GS::UniString& unit, int* years);

// Changes, in memory only, each value whose pointer is not null: the GWP of `phase` (ignored
// for an empty phase), the unit (by its display text; a text that is no unit leaves the value
// as it was) and the service years. Missing material properties are added to the array first,
// in the group and availability of the add-on's material definitions when the project has any.
// A changed value is no longer the definition's default.
void SetBuildingMaterialProperties(GS::Array<API_Property>& props, const GS::UniString& phase, double* gwp,
                                   GS::UniString* unit, int* years);

// Writes the material's properties to the host: creates what they need (the add-on's
// classification system and item, the "LCA Material" group, missing definitions), classifies
// the material and writes the values. With `undoable` the write is an undoable command of its
// own; without, the caller must already be inside one. Returns the first host error that made
// a property impossible to write (NoError when all were written).
GSErrCode SetBuildingMaterialPropertiesInAC(API_AttributeIndex material, const GS::Array<API_Property>& props,
                                            bool undoable);

}  // namespace LCAProperties
