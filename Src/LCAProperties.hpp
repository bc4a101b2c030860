// The add-on's vocabulary in the host's property system: the 19 property keys, what each
// belongs to (a building material, an element or the project), its value type, and how the
// add-on builds a definition for a key and recognises its own definitions.
//
// A definition is the add-on's when its description contains LCAID="<key>". Names and GUIDs
// are never used for that: users rename definitions, and GUIDs differ between projects.
#pragma once

#include "ACAPI/PropertyTypes.hpp"
#include "GS/UniString.hpp"
#include "LCAElemType.hpp"

namespace LCAProperties {

enum ID : int {
    NoID = -1,
    // building-material properties (scope 0)
    GWPPerUnit = 0,   // "GWP/UNIT": GWP per unit for each life-cycle phase, as text
    UnitType = 1,     // "UNITTYPE": "m3", "m2" or "kg", a single-choice enumeration
    ServiceYear = 2,  // "SERVICEYEAR"
    // element properties (scope 1)
    GWP = 3,            // "GWP"
    Include = 4,        // "INCLUDE"
    GWPPercentage = 5,  // "GWPPERCENTAGE"
    // project data, stored as definition defaults (scope 2)
    GWPStandards = 6,          // "GWP-STANDARDS"
    Phases = 7,                // "PHASES"
    ServiceLife = 8,           // "SERVICELIFE"
    Contribution = 9,          // "CONTRIBUTION"
    ElemLives = 10,            // "ELEMLIVES"
    ElemColors = 11,           // "ELEMCOLORS"
    FloorArea = 12,            // "FLOORAREA"
    OperationalEmission = 13,  // "OPERATIONAL_EMISSION"
    ReferenceFloorArea = 14,   // "REFERENCE_FLOORAREA"
    FloorSettings = 15,        // "FLOOR_SETTINGS"
    SolarPanels = 16,          // "SOLAR_PANELS"
    MaxSolarCont = 17,         // "MAX_SOLAR_CONT"
    ElectricitySFactor = 18    // "ELECTRICITY_S_FACTOR"
};

inline constexpr int IDCount = 19;

enum Scope : int { BuildingMaterialScope = 0, ElementScope = 1, ProjectScope = 2 };

struct PropertyData {
    GS::UniString key;
    int scope;
};

// Key and scope of every ID, in ID order.
extern const PropertyData propertyData[IDCount];

// The key of an ID ("GWP/UNIT", ...); an empty text outside 0 to 18.
GS::UniString GetKey(ID id);
// The scope of an ID; -1 outside 0 to 18.
int GetScope(ID id);

// The value type of an ID's property; API_PropertyUndefinedValueType outside 0 to 18.
API_VariantType GetLCAPropertyVariantType(ID id);

// The display name of an ID from the add-on's own string list; an empty text outside 0 to 18
// or when the text is missing from the resources.
GS::UniString GetDisplayName(ID id);

// The ID of the first LCAID="<key>" marker in `description`, compared exactly and
// case-sensitively with the keys; NoID when there is no marker, no closing quote or no such key.
ID Get_LCA_ID(const GS::UniString& description);

// The ID whose key equals `key` exactly; NoID when none does.
ID GetLCAPropertyID(const GS::UniString& key);

// The description marker the add-on writes for an ID: LCAID="<key>". Empty outside 0 to 18.
GS::UniString GetDescriptionMarker(ID id);

// Fills the fields of `definition` that the add-on controls: value type (and the default
// value's variant type), name, description, collection type and the editable-values flag;
// for "UNITTYPE" also the three possible values "m3", "m2", "kg" with fresh GUID keys, replacing
// any it had, and the default value "m3"; every other key gets a single value without options.
// GUID, group and availability are the caller's.
// Returns false, leaving `definition` untouched, for an ID outside 0 to 18.
bool FillPropertyDefinition(ID id, API_PropertyDefinition& definition);

// The stored name of a category; an empty text for a value outside 0 to 6.
GS::UniString GetElemTypeID(LCAElemType type);

}  // namespace LCAProperties

// The readers and writers of the values kept under these definitions.
#include "LCAElementProperties.hpp"
#include "LCAMaterialProperties.hpp"
#include "LCAPhaseText.hpp"
