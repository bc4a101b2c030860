/*
 * Maps the add-on's property IDs to their key texts, scopes and value types through one constexpr
 * table indexed by ID, and builds and reads the LCAID="<key>" description markers. Every lookup
 * first checks the ID with IsValid and gives an empty text, -1 or the undefined value type outside
 * 0 to 18. Get_LCA_ID finds the marker, reads up to the next quote and matches that text exactly
 * against the table, so a marker written by GetDescriptionMarker reads back as the same ID.
 * FillPropertyDefinition writes the definition's controlled fields from the same table.
 */
#include "LCAProperties.hpp"

#include "ACAPI/Resources.hpp"
#include "GS/Guid.hpp"
#include "ResourceIds.hpp"

namespace LCAProperties {

namespace {

// One row of Keys: the key text written into markers, the scope the property belongs to and the
// host value type of its definition.
struct KeyInfo {
    const char16_t* key;
    int scope;
    API_VariantType type;
};

// The one table every function reads; constant-initialised, so it is usable from any other
// static initialiser.
constexpr KeyInfo Keys[IDCount] = {
    {u"GWP/UNIT", BuildingMaterialScope, API_PropertyStringValueType},
    {u"UNITTYPE", BuildingMaterialScope, API_PropertyStringValueType},
    {u"SERVICEYEAR", BuildingMaterialScope, API_PropertyIntegerValueType},
    {u"GWP", ElementScope, API_PropertyRealValueType},
    {u"INCLUDE", ElementScope, API_PropertyBooleanValueType},
    {u"GWPPERCENTAGE", ElementScope, API_PropertyRealValueType},
    {u"GWP-STANDARDS", ProjectScope, API_PropertyStringValueType},
    {u"PHASES", ProjectScope, API_PropertyStringValueType},
    {u"SERVICELIFE", ProjectScope, API_PropertyIntegerValueType},
    {u"CONTRIBUTION", ProjectScope, API_PropertyStringValueType},
    {u"ELEMLIVES", ProjectScope, API_PropertyStringValueType},
    {u"ELEMCOLORS", ProjectScope, API_PropertyStringValueType},
    {u"FLOORAREA", ProjectScope, API_PropertyRealValueType},
    {u"OPERATIONAL_EMISSION", ProjectScope, API_PropertyRealValueType},
    {u"REFERENCE_FLOORAREA", ProjectScope, API_PropertyRealValueType},
    {u"FLOOR_SETTINGS", ProjectScope, API_PropertyStringValueType},
    {u"SOLAR_PANELS", ProjectScope, API_PropertyRealValueType},
    {u"MAX_SOLAR_CONT", ProjectScope, API_PropertyRealValueType},
    {u"ELECTRICITY_S_FACTOR", ProjectScope, API_PropertyRealValueType},
};

constexpr const char16_t* UnitTexts[] = {u"m3", u"m2", u"kg"};

constexpr const char16_t* MarkerStart = u"LCAID=\"";
// Must equal the length of MarkerStart; Get_LCA_ID skips this many characters after the marker's
// start to reach the key.
constexpr UIndex MarkerLength = 7;

bool IsValid(int id)
{
    return id >= 0 && id < IDCount;
}

API_Variant GuidVariant(const API_Guid& guid)
{
    API_Variant v;
    v.type = API_PropertyGuidValueType;
    v.guidValue = guid;
    return v;
}

API_Variant TextVariant(const GS::UniString& text)
{
    API_Variant v;
    v.type = API_PropertyStringValueType;
    v.uniStringValue = text;
    return v;
}

}  // namespace

// Row i copies the key and scope of Keys[i], so the two tables stay in ID order and a row added to
// Keys needs one here too.
const PropertyData propertyData[IDCount] = {
    {Keys[0].key, Keys[0].scope},   {Keys[1].key, Keys[1].scope},   {Keys[2].key, Keys[2].scope},
    {Keys[3].key, Keys[3].scope},   {Keys[4].key, Keys[4].scope},   {Keys[5].key, Keys[5].scope},
    {Keys[6].key, Keys[6].scope},   {Keys[7].key, Keys[7].scope},   {Keys[8].key, Keys[8].scope},
    {Keys[9].key, Keys[9].scope},   {Keys[10].key, Keys[10].scope}, {Keys[11].key, Keys[11].scope},
    {Keys[12].key, Keys[12].scope}, {Keys[13].key, Keys[13].scope}, {Keys[14].key, Keys[14].scope},
    {Keys[15].key, Keys[15].scope}, {Keys[16].key, Keys[16].scope}, {Keys[17].key, Keys[17].scope},
    {Keys[18].key, Keys[18].scope},
};

GS::UniString GetKey(ID id)
{
    return IsValid(id) ? GS::UniString(Keys[id].key) : GS::UniString();
}

int GetScope(ID id)
{
    return IsValid(id) ? Keys[id].scope : -1;
}

API_VariantType GetLCAPropertyVariantType(ID id)
{
    return IsValid(id) ? Keys[id].type : API_PropertyUndefinedValueType;
}

GS::UniString GetDisplayName(ID id)
{
    GS::UniString name;
    if (IsValid(id))
        RSGetIndString(&name, ResourceIds::PropertyNameStringList, id + 6,
                       ACAPI_GetOwnResModule());  // empty when missing
    return name;
}

ID Get_LCA_ID(const GS::UniString& description)
{
    UIndex start = description.FindFirst(GS::UniString(MarkerStart));
    if (start == GS::MaxUIndex)
        return NoID;
    // For a description `a LCAID="PHASES" b` the key starts right after the opening quote and ends
    // at the next quote, giving PHASES and so ID 7; a later LCAUNIT marker is never reached.
    UIndex keyStart = start + MarkerLength;
    UIndex keyEnd = description.FindFirst(u'"', keyStart);
    if (keyEnd == GS::MaxUIndex)
        return NoID;
    return GetLCAPropertyID(description.GetSubstring(keyStart, keyEnd - keyStart));
}

ID GetLCAPropertyID(const GS::UniString& key)
{
    // Linear over the 19 keys with whole-text equality, so "GWP" gives 3 and never matches the
    // longer "GWP/UNIT".
    for (int id = 0; id < IDCount; ++id) {
        if (key == GS::UniString(Keys[id].key))
            return static_cast<ID>(id);
    }
    return NoID;
}

GS::UniString GetDescriptionMarker(ID id)
{
    if (!IsValid(id))
        return GS::UniString();
    return GS::UniString(MarkerStart) + GS::UniString(Keys[id].key) + u'"';
}

bool FillPropertyDefinition(ID id, API_PropertyDefinition& definition)
{
    if (!IsValid(id))
        return false;
    // The default value's variant type is set together with the value type so the two agree; the
    // value itself stays as the caller set it, except for the unit type below.
    definition.valueType = Keys[id].type;
    definition.defaultValue.basicValue.singleVariant.variant.type = Keys[id].type;
    definition.name = GetDisplayName(id);
    definition.description = GetDescriptionMarker(id);
    definition.collectionType = API_PropertySingleCollectionType;
    definition.canValueBeEditable = true;
    // Options belong to enumerations only: a definition the user turned into one gets its
    // single value back without them, or the host would refuse it. A refill of the unit type
    // replaces its values instead of listing every unit twice.
    definition.possibleEnumValues.Clear();

    if (id == UnitType) {
        definition.collectionType = API_PropertySingleChoiceEnumerationCollectionType;
        definition.measureType = API_PropertyDefaultMeasureType;
        for (const char16_t* unit : UnitTexts) {
            API_SingleEnumerationVariant value;
            // Each fill makes new GUID keys, so the default set below points at this call's "m3"
            // option and not at one from an earlier fill.
            value.keyVariant = GuidVariant(GS::GenerateGuid());
            value.displayVariant = TextVariant(GS::UniString(unit));
            definition.possibleEnumValues.Push(value);
        }
        API_PropertyValue& defaultValue = definition.defaultValue.basicValue;
        // An enumeration's default is the key variant of one of its options, here the first, "m3".
        defaultValue.singleVariant.variant = definition.possibleEnumValues[0].keyVariant;
        defaultValue.variantStatus = API_VariantStatusNormal;
    }
    return true;
}

GS::UniString GetElemTypeID(LCAElemType type)
{
    return GetLCAElemTypeName(type);
}

}  // namespace LCAProperties
