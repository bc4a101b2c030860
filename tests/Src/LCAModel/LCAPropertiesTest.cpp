/*
 * Tests of the LCA property catalogue, checked against a local table. Get_LCA_ID is expected to
 * find a key's ID from the first LCAID="…" marker in a description, and GetLCAPropertyID from a
 * bare key. FillPropertyDefinition is expected to write the catalogue's name, marker, value type
 * and collection type into an API_PropertyDefinition. The round-trip test walks every ID through
 * these functions and compares each result with its table row. The other tests cover refilling a
 * definition a user has edited, the UnitType enumeration, IDs outside the range, and the names of
 * the LCAElemType categories.
 */
#include "LCAProperties.hpp"

#include "GS/Guid.hpp"
#include "GS/HashSet.hpp"

#include <gtest/gtest.h>

namespace {

using namespace LCAProperties;

// Each case pairs a description with its expected ID, or -1 when nothing is recognised. Only the
// first LCAID=" marker counts, and its quoted text must equal a key exactly: no spaces, no single
// quotes, no lower case. For example, "LCAID=\"GWP\" LCAID=\"PHASES\"" gives 3, GWP's row in
// Table, and not 7.
TEST(LCAProperties, RecognisesOnlyTheFirstWellFormedMarker)
{
    struct Case {
        const char16_t* description;
        int id;
    } cases[] = {
        {u"LCAID=\"GWP\"", 3},
        {u"LCAID=\"gwp\"", -1},  // keys are case-sensitive
        {u"LCAID=\"GWP", -1},    // no closing quote
        {u"x LCAID=\"PHASES\" y", 7},
        {u"LCAID=\"GWP\" LCAID=\"PHASES\"", 3},    // the first marker only
        {u"LCAID=\"NOPE\" LCAID=\"PHASES\"", -1},  // ... even when it names no key
        {u"LCAID=\"GWP\"LCAID=\"PHASES\"", 3},
        {u"LCAID=\"GWP/UNIT\"", 0},
        {u"LCAID=\"ELECTRICITY_S_FACTOR\"", 18},
        {u"LCAID=\"GWP-STANDARDS\" LCAUNIT=\"GWP_KG_M2\"", 6},
        {u"", -1},
        {u"GWP", -1},
        {u"LCAID=\"\"", -1},
        {u"LCAID=\"GWP \"", -1},
        {u"LCAID= \"GWP\"", -1},
        {u"lcaid=\"GWP\"", -1},
        {u"LCAID='GWP'", -1},
        {u"LCAID=\"", -1},
        {u"\u00E9\U0001F600 LCAID=\"INCLUDE\" \u00E9", 4},
    };
    for (const Case& c : cases) {
        // The trace prints the description as UTF-8, so a failing case can be told apart in the
        // output, including the one with non-ASCII characters around the marker.
        SCOPED_TRACE(GS::UniString(c.description).ToUtf8());
        EXPECT_EQ(Get_LCA_ID(GS::UniString(c.description)), c.id);
    }
}

// Keys match only exactly: a different case, a trailing space or an empty string give NoID.
TEST(LCAProperties, KeysMatchExactly)
{
    EXPECT_EQ(GetLCAPropertyID("SERVICELIFE"), ServiceLife);
    EXPECT_EQ(GetLCAPropertyID("servicelife"), NoID);
    EXPECT_EQ(GetLCAPropertyID("SERVICELIFE "), NoID);
    EXPECT_EQ(GetLCAPropertyID(""), NoID);
}

// One row of what the catalogue must hold for an ID. The scope is compared only with
// propertyData's own number.
struct Expected {
    const char* key;
    int scope;
    API_VariantType type;
    const char16_t* displayName;
};

// Row i must describe static_cast<ID>(i), so the rows follow the order of the ID enumeration, and
// a new ID needs its row at the same place. The 19 rows run from index 0 to 18.
const Expected Table[IDCount] = {
    {"GWP/UNIT", 0, API_PropertyStringValueType, u"GWP (kg/unit)"},
    {"UNITTYPE", 0, API_PropertyStringValueType, u"GWP Unit Type"},
    {"SERVICEYEAR", 0, API_PropertyIntegerValueType, u"Service Year"},
    {"GWP", 1, API_PropertyRealValueType, u"GWP (kg)"},
    {"INCLUDE", 1, API_PropertyBooleanValueType, u"Include"},
    {"GWPPERCENTAGE", 1, API_PropertyRealValueType, u"Percentage"},
    {"GWP-STANDARDS", 2, API_PropertyStringValueType, u"GWP Standards"},
    {"PHASES", 2, API_PropertyStringValueType, u"Used Phases"},
    {"SERVICELIFE", 2, API_PropertyIntegerValueType, u"Considered Service Life"},
    {"CONTRIBUTION", 2, API_PropertyStringValueType, u"Element Contributions"},
    {"ELEMLIVES", 2, API_PropertyStringValueType, u"Element Service Lives"},
    {"ELEMCOLORS", 2, API_PropertyStringValueType, u"Element Colors"},
    {"FLOORAREA", 2, API_PropertyRealValueType, u"Gross Floor Area"},
    {"OPERATIONAL_EMISSION", 2, API_PropertyRealValueType, u"Operational CO\u2082 Emission"},
    {"REFERENCE_FLOORAREA", 2, API_PropertyRealValueType, u"Reference Floor Area"},
    {"FLOOR_SETTINGS", 2, API_PropertyStringValueType, u"Floor Settings"},
    {"SOLAR_PANELS", 2, API_PropertyRealValueType, u"Solar Panels"},
    {"MAX_SOLAR_CONT", 2, API_PropertyRealValueType, u"Max Solar Contribution"},
    {"ELECTRICITY_S_FACTOR", 2, API_PropertyRealValueType, u"Electricity"},
};

// Every ID builds a definition that the recogniser maps back to the same ID, with the table's
// key, scope, value type and display name.
TEST(LCAProperties, EveryIdRoundTripsThroughItsDefinition)
{
    for (int i = 0; i < IDCount; ++i) {
        const ID id = static_cast<ID>(i);
        SCOPED_TRACE(Table[i].key);
        EXPECT_EQ(propertyData[i].key, Table[i].key);
        EXPECT_EQ(propertyData[i].scope, Table[i].scope);
        EXPECT_EQ(GetLCAPropertyVariantType(id), Table[i].type);
        EXPECT_EQ(GetDisplayName(id).GetUnits(), Table[i].displayName);

        API_PropertyDefinition def;
        ASSERT_TRUE(FillPropertyDefinition(id, def));
        // The description is the bare marker, so feeding it back into Get_LCA_ID must return the
        // same ID.
        EXPECT_EQ(def.description, GS::UniString("LCAID=\"") + Table[i].key + "\"");
        EXPECT_EQ(Get_LCA_ID(def.description), id);
        EXPECT_EQ(GetLCAPropertyID(GS::UniString(Table[i].key)), id);
        EXPECT_EQ(def.name.GetUnits(), Table[i].displayName);
        EXPECT_EQ(def.valueType, Table[i].type);
        EXPECT_TRUE(def.canValueBeEditable);
        EXPECT_TRUE(def.guid.IsNull());  // the caller's to set
        EXPECT_TRUE(def.groupGuid.IsNull());
        // UnitType is the only choice enumeration, and its default is a GUID key. Every other ID
        // gets a single value whose default carries the table's type and has no options.
        if (id == UnitType) {
            EXPECT_EQ(def.collectionType, API_PropertySingleChoiceEnumerationCollectionType);
            EXPECT_EQ(def.defaultValue.basicValue.singleVariant.variant.type, API_PropertyGuidValueType);
        } else {
            EXPECT_EQ(def.collectionType, API_PropertySingleCollectionType);
            EXPECT_EQ(def.defaultValue.basicValue.singleVariant.variant.type, Table[i].type);
            EXPECT_TRUE(def.possibleEnumValues.IsEmpty());
        }
    }
}

// A user who renamed a definition and edited its description gets the add-on's name and bare
// marker back, while GUID, group and availability stay.
TEST(LCAProperties, RefillRewritesOnlyTheAddOnsFields)
{
    // A definition as a user might leave it: it has a GUID, a group and availability, is renamed,
    // and its marker sits among notes. Its value type, collection type and one option do not match
    // ELEMLIVES.
    API_PropertyDefinition def;
    def.guid = APIGuidFromString("{11111111-2222-3333-4444-555555555555}");
    def.groupGuid = APIGuidFromString("{66666666-2222-3333-4444-555555555555}");
    def.availability.Push(APIGuidFromString("{77777777-2222-3333-4444-555555555555}"));
    def.name = "My renamed property";
    def.description = "notes LCAID=\"ELEMLIVES\" more notes";
    def.valueType = API_PropertyIntegerValueType;
    def.collectionType = API_PropertySingleChoiceEnumerationCollectionType;
    API_SingleEnumerationVariant option;
    option.keyVariant.type = API_PropertyGuidValueType;
    option.keyVariant.guidValue = GS::GenerateGuid();
    option.displayVariant.type = API_PropertyStringValueType;
    option.displayVariant.uniStringValue = "Doors=25";
    def.possibleEnumValues.Push(option);

    // The ID comes from the marker inside the notes, ELEMLIVES at index 10. The refill replaces
    // the add-on's fields and must keep the caller's GUID, group and availability, which are
    // checked below.
    ASSERT_TRUE(FillPropertyDefinition(Get_LCA_ID(def.description), def));
    EXPECT_EQ(def.name, "Element Service Lives");
    EXPECT_EQ(def.description, "LCAID=\"ELEMLIVES\"");
    EXPECT_EQ(def.valueType, API_PropertyStringValueType);
    EXPECT_EQ(def.collectionType, API_PropertySingleCollectionType);
    EXPECT_TRUE(def.possibleEnumValues.IsEmpty());  // options of a single value would be refused
    EXPECT_EQ(APIGuidToString(def.guid), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(APIGuidToString(def.groupGuid), "{66666666-2222-3333-4444-555555555555}");
    EXPECT_EQ(def.availability.GetSize(), 1u);
}

// Two fresh fills of UnitType must each list m3, m2 and kg, and the six GUID keys must all differ.
TEST(LCAProperties, UnitTypeGetsFreshKeysAndNoDuplicatesOnRefill)
{
    API_PropertyDefinition a, b;
    ASSERT_TRUE(FillPropertyDefinition(UnitType, a));
    ASSERT_TRUE(FillPropertyDefinition(UnitType, b));
    ASSERT_EQ(a.possibleEnumValues.GetSize(), 3u);
    ASSERT_EQ(b.possibleEnumValues.GetSize(), 3u);
    EXPECT_EQ(a.measureType, API_PropertyDefaultMeasureType);

    GS::HashSet<API_Guid> keys;
    const char* texts[] = {"m3", "m2", "kg"};
    // Each definition's keys go into the same set, so a key repeated within or across the
    // definitions makes Add return false.
    for (const API_PropertyDefinition* def : {&a, &b}) {
        for (UIndex i = 0; i < 3; ++i) {
            const API_SingleEnumerationVariant& v = def->possibleEnumValues[i];
            EXPECT_EQ(v.keyVariant.type, API_PropertyGuidValueType);
            EXPECT_FALSE(v.keyVariant.guidValue.IsNull());
            EXPECT_TRUE(keys.Add(v.keyVariant.guidValue));  // no two definitions share a key
            EXPECT_EQ(v.displayVariant.type, API_PropertyStringValueType);
            EXPECT_EQ(v.displayVariant.uniStringValue, texts[i]);
        }
        // The default is "m3".
        EXPECT_EQ(def->defaultValue.basicValue.singleVariant.variant.guidValue,
                  def->possibleEnumValues[0].keyVariant.guidValue);
        // The default counts only when its status is normal, not just when its GUID is set.
        EXPECT_EQ(def->defaultValue.basicValue.variantStatus, API_VariantStatusNormal);
    }

    // Refilling the same definition replaces its values instead of listing each unit twice.
    API_Guid oldFirst = a.possibleEnumValues[0].keyVariant.guidValue;
    // Refilling a must replace its three options rather than append to them. The keys are new, and
    // the default moves to the new first key.
    ASSERT_TRUE(FillPropertyDefinition(UnitType, a));
    ASSERT_EQ(a.possibleEnumValues.GetSize(), 3u);
    EXPECT_EQ(a.possibleEnumValues[2].displayVariant.uniStringValue, "kg");
    EXPECT_NE(a.possibleEnumValues[0].keyVariant.guidValue, oldFirst);
    EXPECT_EQ(a.defaultValue.basicValue.singleVariant.variant.guidValue, a.possibleEnumValues[0].keyVariant.guidValue);
}

TEST(LCAProperties, IdsOutsideTheTableAreRejectedAtBothEnds)
{
    // -1 and 19 lie just outside 0..18, and -100 and 1000 lie far outside it. Every accessor must
    // give its empty value for them.
    for (int bad : {-1, 19, -100, 1000}) {
        SCOPED_TRACE(bad);
        const ID id = static_cast<ID>(bad);
        EXPECT_EQ(GetLCAPropertyVariantType(id), API_PropertyUndefinedValueType);
        EXPECT_TRUE(GetDisplayName(id).IsEmpty());
        EXPECT_TRUE(GetKey(id).IsEmpty());
        EXPECT_EQ(GetScope(id), -1);
        API_PropertyDefinition def;
        def.name = "untouched";
        // A rejected ID returns false and leaves the definition as it was: the name is kept and
        // the description stays empty.
        EXPECT_FALSE(FillPropertyDefinition(id, def));
        EXPECT_EQ(def.name, "untouched");
        EXPECT_TRUE(def.description.IsEmpty());
    }
}

// The seven names follow the order of LCAElemType. Index 7 and index -1 lie just outside that
// order and give an empty string.
TEST(LCAProperties, CategoryNames)
{
    const char* names[] = {"OperatingEmission", "BuildingComponents", "Doors",          "Windows",
                           "Inventory",         "Installations",      "BuildingProcess"};
    for (int i = 0; i < LCAElemTypeCount; ++i)
        EXPECT_EQ(GetElemTypeID(static_cast<LCAElemType>(i)), names[i]);
    EXPECT_TRUE(GetElemTypeID(static_cast<LCAElemType>(7)).IsEmpty());
    EXPECT_TRUE(GetElemTypeID(static_cast<LCAElemType>(-1)).IsEmpty());
}

}  // namespace
