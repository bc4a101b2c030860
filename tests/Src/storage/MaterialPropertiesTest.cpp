// The LCA values of building materials and elements: the phase text, reading materials from
// the host and from the dialog's arrays, editing those arrays, and writing materials back with
// the classification, group and definitions they need.
#include "LCAClassification.hpp"
#include "LCAPhaseText.hpp"
#include "LCAProjectData.hpp"
#include "LCAProperties.hpp"
#include "ProjectDriver.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

using namespace Host;
using namespace LCAProperties;

namespace {

// The example project that the MaterialProperties fixture opens before each test, and that some
// MaterialWriter tests reopen after a new project.
const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

constexpr API_AttributeIndex Concrete = 1;     // A1-A3=245.3;C3=1.2;C4=0.85, m3, 60 years, 2400 kg/m3
constexpr API_AttributeIndex MineralWool = 3;  // A1-A3=1.28;C3=0.05, kg, 40 years
constexpr API_AttributeIndex Gypsum = 5;       // not classified: no LCA values

// Builds a PhaseSet from plain names; used both for reading from the host and for SumPhaseValues.
PhaseSet UsedPhases(std::initializer_list<const char*> names)
{
    GS::Array<GS::UniString> phases;
    for (const char* n : names)
        phases.Push(n);
    return PhaseSet(phases);
}

// Reads every property definition of a building material and then its values for those
// definitions; the error codes are ignored, so a failing read shows up as a short or empty array.
GS::Array<API_Property> ReadMaterial(API_AttributeIndex index)
{
    API_Attr_Head head;
    head.typeID = API_BuildingMaterialID;
    head.index = index;
    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_Property> properties;
    ACAPI_Attribute_GetPropertyDefinitions(head, API_PropertyDefinitionFilter_All, definitions);
    ACAPI_Attribute_GetPropertyValues(head, definitions, properties);
    return properties;
}

// The defaults are start values that the tests compare against: gwp begins at 0 because the reader
// adds to it, and years and density at -1 so an untouched field can be told apart from one set to
// 0.
struct MaterialValues {
    double gwp = 0.0;
    GS::UniString unit;
    int years = -1;
    double density = -1.0;
};

// The default phases A1-A3, C3 and C4 make Concrete's GWP 245.3 + 1.2 + 0.85 = 247.35.
MaterialValues FromHost(API_AttributeIndex index, std::initializer_list<const char*> phases = {"A1-A3", "C3", "C4"})
{
    MaterialValues v;
    GetBuildingMaterialProperties(index, UsedPhases(phases), v.gwp, v.unit, v.years, v.density);
    return v;
}

// Matches on the LCA ID parsed from the definition's description, not on its name, and returns the
// first match or nullptr.
const API_Property* Find(const GS::Array<API_Property>& props, ID id)
{
    for (const API_Property& p : props)
        if (Get_LCA_ID(p.definition.description) == id)
            return &p;
    return nullptr;
}

// The new material gets index size + 1, so materials added to an empty project get 1, 2 and so on,
// the indices the writer tests pass; the returned reference points into the vector and is
// invalidated by the next push_back.
Attribute& AddMaterial(const char* name)
{
    Project& p = ProjectDriver::Model();
    Attribute m;
    m.type = BuildingMaterialType;
    m.index = static_cast<int>(p.buildingMaterials.size()) + 1;
    m.guid = Guid::Generate();
    m.name = name;
    m.density = 500.0;
    p.buildingMaterials.push_back(m);
    return p.buildingMaterials.back();
}

// Counts across every group, so a definition made a second time shows up as 2 even when it sits in
// a group of its own.
size_t CountDefinitionsOf(ID id)
{
    size_t n = 0;
    for (const PropertyGroup& g : ProjectDriver::Model().propertyGroups)
        for (const PropertyDefinition& d : g.definitions)
            if (Get_LCA_ID(GS::UniString::FromUtf8(d.description)) == id)
                ++n;
    return n;
}

// Makes user 1 the current user among two members; the tests then give a reservation either to
// this user or to member 2.
void SetUpTeamwork()
{
    Project& p = ProjectDriver::Model();
    p.teamwork.enabled = true;
    p.teamwork.members = {{1, "me", "Me"}, {2, "other", "Other"}};
    p.info.userId = 1;
    p.AddMissingEssentials();
}

}  // namespace

// --- the phase text ------------------------------------------------------------------------

TEST(PhaseText, DecodesEntriesAndSkipsBrokenOnes)
{
    // Each case lists what GetHashTableFromUniString stores and, separately, what SumPhaseValues
    // adds for A1-A3 and C3, since the two treat duplicates differently.
    struct Case {
        const char* text;
        const char* table;  // phase:value pairs as the table holds them
        double sumOfA1C3;   // what a reading from the host adds for A1-A3 and C3
    } cases[] = {
        {"A1-A3=10;C3=2,5;C4", "A1-A3:10 C3:2.5", 12.5},
        {"A1-A3=10;A1-A3=5", "A1-A3:10", 15.0},  // the table keeps the first; the sum counts both
        {"", "", 0.0},
        {";;=;==;A1-A3", ":0", 0.0},
        {"C3=x;A1-A3= 1.5 ;a1-a3=100", "C3:0 A1-A3:1.5 a1-a3:100", 1.5},
        {"B\\;1=2;A1-A3=1e3", "B;1:2 A1-A3:1000", 1000.0},
        {"A1-A3=inf;C3=1e400", "A1-A3:0 C3:0", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GS::HashTable<GS::UniString, double> table;
        GetHashTableFromUniString(GS::UniString(c.text), table);
        std::string described;
        // Describes the table in iteration order as "phase:value" pairs joined by spaces, so the
        // expected string also pins down the order.
        for (const auto& [phase, value] : table)
            described += (described.empty() ? "" : " ") + phase.ToUtf8() + ":" + GS::ValueToUniString(value).ToUtf8();
        EXPECT_EQ(described, c.table);
        EXPECT_EQ(SumPhaseValues(GS::UniString(c.text), UsedPhases({"A1-A3", "C3"})), c.sumOfA1C3);
    }
}

// Phase names compare exactly, with no trimming and no case folding, and a phase listed twice in
// the set still counts once.
TEST(PhaseText, SumsTheEntriesOfTheUsedPhasesHoweverTheyAreListed)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> phases;
        const char* text;
        double sum;
    } cases[] = {
        {"a phase listed twice counts once", {"A1-A3", "C3", "A1-A3"}, "A1-A3=1;C3=2;A1-A3=4", 7.0},
        {"no phases", {}, "A1-A3=1;=2", 0.0},
        {"the unnamed phase", {"", "C3"}, "=1;C3=2;A1-A3=4", 3.0},
        {"exact comparison", {"A1-A3", "C3"}, "a1-a3=1;C3 =2;A1-A3\\==4;C3=8", 8.0},
        {"escaped names", {"A;B", "C=D", "E\\"}, "A\\;B=1;C\\=D=2;E\\\\=4;A=8", 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SumPhaseValues(GS::UniString(c.text), UsedPhases(c.phases)), c.sum);
    }

    // Thousands of phases, most of the text's entries of phases not listed.
    GS::Array<GS::UniString> phases;
    // Phases P0, P3, …, P14997: 5000 names, each i*3.
    for (int i = 0; i < 5000; ++i)
        phases.Push(GS::UniString::Printf("P%d", i * 3));
    GS::UniString text;
    double expected = 0.0;
    // The text holds P0 to P11999 with values i % 13 + 1; only the 4000 entries whose index
    // divides by 3 are in the set, for example P3 with value 4, so expected adds just those.
    for (int i = 0; i < 12000; ++i) {
        const GS::UniString phase = GS::UniString::Printf("P%d", i);
        const int value = i % 13 + 1;
        text += GS::UniString::Printf("%s%s=%d", i > 0 ? ";" : "", phase.ToCStr().Get(), value);
        if (i % 3 == 0)  // one of the phases
            expected += value;
    }
    const PhaseSet set(phases);
    EXPECT_EQ(SumPhaseValues(text, set), expected);
    EXPECT_TRUE(set.Contains("P0"));
    // P14997 is the last phase in the set and appears in no entry of the text, so this checks the
    // set on its own; P14998 was never added.
    EXPECT_TRUE(set.Contains("P14997"));
    EXPECT_FALSE(set.Contains("P14998"));
    // An empty set contains not even the empty name.
    EXPECT_FALSE(PhaseSet().Contains(""));
}

// Values are written in the shortest form that reads back to the same double, and ';', '=' and '\'
// in a phase name are escaped with a backslash, so the round trip below gives equal keys and
// bit-equal values.
TEST(PhaseText, EncodesInTableOrderAndReadsBackExactly)
{
    GS::HashTable<GS::UniString, double> table;
    table.Add("A1-A3", 0.1 + 0.2);
    table.Add("B;6=x\\", -3.0);
    table.Add("C4", 1e-7);
    GS::UniString text;
    // Starts the text with something in it so the checks show the encoder replaces the text rather
    // than appending to it.
    text = "old";
    GetUniStringFromHashTable(table, text);
    EXPECT_EQ(text, "A1-A3=0.30000000000000004;B\\;6\\=x\\\\=-3;C4=1e-07");

    GS::HashTable<GS::UniString, double> back;
    GetHashTableFromUniString(text, back);
    ASSERT_EQ(back.GetSize(), 3u);
    EXPECT_EQ(back["A1-A3"], 0.1 + 0.2);
    EXPECT_EQ(back["B;6=x\\"], -3.0);
    EXPECT_EQ(back["C4"], 1e-7);

    // An empty table gives an empty text, even though the text held the encoded entries before.
    GetUniStringFromHashTable(GS::HashTable<GS::UniString, double>(), text);
    EXPECT_TRUE(text.IsEmpty());
}

// --- reading -------------------------------------------------------------------------------

class MaterialProperties : public testing::Test {
protected:
    void SetUp() override { ProjectDriver::OpenFile(examplePath); }
};

TEST_F(MaterialProperties, ReadsAMaterialFromTheHost)
{
    // Concrete's three phases are summed against the default phase set; DOUBLE_EQ allows for
    // rounding in the sum.
    MaterialValues concrete = FromHost(Concrete);
    EXPECT_DOUBLE_EQ(concrete.gwp, 245.3 + 1.2 + 0.85);
    EXPECT_EQ(concrete.unit, "m3");
    EXPECT_EQ(concrete.years, 60);
    EXPECT_EQ(concrete.density, 2400.0);

    MaterialValues wool = FromHost(MineralWool, {"C3"});
    EXPECT_DOUBLE_EQ(wool.gwp, 0.05);
    EXPECT_EQ(wool.unit, "kg");

    // The GWP adds to what the caller has; years and unit stay where the material has none.
    MaterialValues gypsum;
    // Gypsum has no LCA values: the GWP the caller passed in stays 7 and years and unit keep their
    // values, while density is still filled.
    gypsum.gwp = 7.0;
    gypsum.years = 33;
    gypsum.unit = "kg";
    GetBuildingMaterialProperties(Gypsum, UsedPhases({"A1-A3"}), gypsum.gwp, gypsum.unit, gypsum.years, gypsum.density);
    EXPECT_EQ(gypsum.gwp, 7.0);
    EXPECT_EQ(gypsum.years, 33);
    EXPECT_EQ(gypsum.unit, "kg");
    EXPECT_GT(gypsum.density, 0.0);

    // For an index with no material, the GWP stays 0, years stays -1, density becomes 0 and the
    // unit comes back as "m3".
    MaterialValues missing = FromHost(99);
    EXPECT_EQ(missing.gwp, 0.0);
    EXPECT_EQ(missing.unit, "m3");
    EXPECT_EQ(missing.years, -1);
    EXPECT_EQ(missing.density, 0.0);
}

TEST_F(MaterialProperties, ReadsTheDuplicatesOfAPhaseTheHostHolds)
{
    // Puts the same phase in the host's stored text twice, with a C4 entry that has no value.
    ProjectDriver::Model().FindAttribute(BuildingMaterialType, Concrete)->properties[0].value.items[0].text =
        "A1-A3=10;A1-A3=5;C4";
    // Reading from the host adds both duplicates: 10 + 5 = 15.
    EXPECT_EQ(FromHost(Concrete).gwp, 15.0);

    GS::Array<API_Property> props = ReadMaterial(Concrete);
    double gwp = -1;
    GS::UniString unit;
    // Reading one phase from an array takes only the first entry for it, 10, the same rule the
    // phase table keeps.
    GetBuildingMaterialProperties(props, "A1-A3", gwp, unit, nullptr);
    EXPECT_EQ(gwp, 10.0);
}

TEST_F(MaterialProperties, ReadsOnePhaseFromAnArray)
{
    GS::Array<API_Property> props = ReadMaterial(MineralWool);
    double gwp = -1;
    int years = -1;
    GS::UniString unit;
    GetBuildingMaterialProperties(props, "C3", gwp, unit, &years);
    EXPECT_EQ(gwp, 0.05);
    EXPECT_EQ(unit, "kg");
    EXPECT_EQ(years, 40);

    // A phase the text lacks sets gwp to 0 rather than leaving the caller's value.
    GetBuildingMaterialProperties(props, "C4", gwp, unit, &years);  // no such phase: 0
    EXPECT_EQ(gwp, 0.0);

    GS::Array<API_Property> none;
    unit.Clear();
    // With no properties at all, gwp and years become 0 and the unit "m3", whatever the caller
    // had.
    GetBuildingMaterialProperties(none, "C3", gwp, unit, &years);
    EXPECT_EQ(gwp, 0.0);
    EXPECT_EQ(years, 0);
    EXPECT_EQ(unit, "m3");
}

// --- editing in memory ---------------------------------------------------------------------

TEST_F(MaterialProperties, EditsTheArrayAndKeepsPhaseOrder)
{
    GS::Array<API_Property> props = ReadMaterial(Concrete);
    // The whole model is copied here so the check below can show that editing the array wrote
    // nothing to the host.
    Project before = ProjectDriver::Model();
    double four = 4.0, ten = 10.5;
    GS::UniString kg = "kg";
    int years = 25;
    // B4 is a phase Concrete does not have yet, so it is appended after the existing entries;
    // A1-A3 is then replaced where it stands.
    SetBuildingMaterialProperties(props, "B4", &four, &kg, &years);
    SetBuildingMaterialProperties(props, "A1-A3", &ten, nullptr, nullptr);
    EXPECT_EQ(ProjectDriver::Model(), before);  // memory only

    // The text keeps its earlier order, A1-A3 first with 10.5 and B4 last, and any edited value is
    // no longer marked as a default.
    EXPECT_EQ(Find(props, GWPPerUnit)->value.singleVariant.variant.uniStringValue, "A1-A3=10.5;C3=1.2;C4=0.85;B4=4");
    EXPECT_FALSE(Find(props, GWPPerUnit)->isDefault);
    EXPECT_EQ(Find(props, ServiceYear)->value.singleVariant.variant.intValue, 25);
    double gwp = 0;
    GS::UniString unit;
    int readYears = 0;
    GetBuildingMaterialProperties(props, "B4", gwp, unit, &readYears);
    EXPECT_EQ(gwp, 4.0);
    EXPECT_EQ(unit, "kg");
    EXPECT_EQ(readYears, 25);

    // A unit that is none of the possible values leaves the value but clears the default flag.
    API_Variant keyBefore = Find(props, UnitType)->value.singleVariant.variant;
    GS::UniString lbs = "lbs";
    // An empty phase with only a unit changes just the unit property.
    SetBuildingMaterialProperties(props, "", nullptr, &lbs, nullptr);
    EXPECT_EQ(Find(props, UnitType)->value.singleVariant.variant, keyBefore);
    EXPECT_FALSE(Find(props, UnitType)->isDefault);

    // An empty phase changes no GWP.
    GS::UniString text = Find(props, GWPPerUnit)->value.singleVariant.variant.uniStringValue;
    // The GWP text stays as it was, and the array still has its three properties, so an empty
    // phase neither adds nor drops an entry.
    SetBuildingMaterialProperties(props, "", &four, nullptr, nullptr);
    EXPECT_EQ(Find(props, GWPPerUnit)->value.singleVariant.variant.uniStringValue, text);
    EXPECT_EQ(props.GetSize(), 3u);
}

TEST_F(MaterialProperties, MissingPropertiesAreAddedWithTheProjectsOwnDefinitions)
{
    // An empty array, as Gypsum gives when it has no LCA values; the edit must add all three
    // properties, not only the one that changed.
    GS::Array<API_Property> props;  // as read for the unclassified gypsum board
    GS::UniString m2 = "m2";
    SetBuildingMaterialProperties(props, "", nullptr, &m2, nullptr);
    ASSERT_EQ(props.GetSize(), 3u);
    const API_Property* unit = Find(props, UnitType);
    ASSERT_NE(unit, nullptr);
    // The added properties use the definitions the example project already has, found by their LCA
    // IDs, and the unit value is one of that definition's own keys.
    EXPECT_EQ(ProjectDriver::FromApiGuid(unit->definition.guid).ToString(), "8D116ECE-1738-47D9-BD9C-172411E20B8F");
    EXPECT_EQ(ProjectDriver::FromApiGuid(unit->value.singleVariant.variant.guidValue).ToString(),
              "0FD630F1-F29D-4DA9-953F-48F1A09F76B5");
    // Only the unit was given, so the GWP property is added with its default value and keeps the
    // default flag.
    EXPECT_TRUE(Find(props, GWPPerUnit)->isDefault);  // untouched values stay defaults
    EXPECT_FALSE(unit->isDefault);
}

TEST(MaterialPropertiesEmpty, MissingPropertiesGetNewDefinitionsInAnEmptyProject)
{
    // With no definitions in the project, the three added properties get null definition and group
    // GUIDs; the writer creates the definitions when it writes.
    ProjectDriver::NewProject();
    GS::Array<API_Property> props;
    double gwp = 3.0;
    SetBuildingMaterialProperties(props, "A1-A3", &gwp, nullptr, nullptr);
    ASSERT_EQ(props.GetSize(), 3u);
    for (const API_Property& p : props) {
        EXPECT_TRUE(p.definition.guid.IsNull());
        EXPECT_TRUE(p.definition.groupGuid.IsNull());
        EXPECT_EQ(p.value.variantStatus, API_VariantStatusNormal);
    }
    // The unit is stored as a GUID-valued variant even before any definition exists.
    EXPECT_EQ(Find(props, UnitType)->value.singleVariant.variant.type, API_PropertyGuidValueType);
    EXPECT_EQ(Find(props, GWPPerUnit)->value.singleVariant.variant.uniStringValue, "A1-A3=3");
}

// --- writing -------------------------------------------------------------------------------

namespace {

// What the material dialog does: edit an array read from the host, then write it.
GS::Array<API_Property> Edited(API_AttributeIndex index, const char* phase, double gwp, const char* unit, int years)
{
    // Each call sets phase, GWP, unit and years together, as the dialog does, and the material
    // index must exist in the current project.
    GS::Array<API_Property> props = ReadMaterial(index);
    GS::UniString unitText = unit;
    SetBuildingMaterialProperties(props, phase, &gwp, &unitText, &years);
    return props;
}

}  // namespace

TEST(MaterialWriter, CreatesWhatTheValuesNeedInAnEmptyProject)
{
    ProjectDriver::NewProject();
    AddMaterial("Steel");
    AddMaterial("Glass");
    // Both arrays are edited before either is written, as in the dialog: each has definitions
    // of its own, with unit keys of its own.
    GS::Array<API_Property> steel = Edited(1, "A1-A3", 10.0, "m2", 40);
    // Glass's array is made before steel's write creates any definitions, so both arrays carry
    // null definition GUIDs and unit keys of their own.
    GS::Array<API_Property> glass = Edited(2, "C3", 2.5, "kg", 15);

    // Passing true, the write succeeds with no undoable command around it; the second write passes
    // false and runs inside one.
    ASSERT_EQ(SetBuildingMaterialPropertiesInAC(1, steel, true), NoError);
    ASSERT_EQ(ACAPI_CallUndoableCommand("", [&] { return SetBuildingMaterialPropertiesInAC(2, glass, false); }),
              NoError);

    const Project& p = ProjectDriver::Model();
    ASSERT_EQ(p.classificationSystems.size(), 1u);
    EXPECT_EQ(p.classificationSystems[0].name, "LCA Classification System");
    EXPECT_EQ(p.classificationSystems[0].editionVersion, "26");
    ASSERT_EQ(p.classificationSystems[0].items.size(), 1u);
    EXPECT_EQ(p.classificationSystems[0].items[0].id, "LCA Building materials");
    ASSERT_EQ(p.propertyGroups.size(), 1u);
    EXPECT_EQ(p.propertyGroups[0].name, "LCA Material");
    // Three definitions in all: the second write finds the first write's definitions and does not
    // make a second set.
    EXPECT_EQ(p.propertyGroups[0].definitions.size(), 3u);  // shared by both materials
    for (const Attribute& m : p.buildingMaterials)
        EXPECT_EQ(m.classifications, std::vector<Guid>{p.classificationSystems[0].items[0].guid});

    // Reads both materials back with the default phases A1-A3, C3 and C4, so only the phase each
    // one set counts.
    MaterialValues s = FromHost(1), g = FromHost(2);
    EXPECT_EQ(s.gwp, 10.0);
    EXPECT_EQ(s.unit, "m2");
    EXPECT_EQ(s.years, 40);
    EXPECT_EQ(g.gwp, 2.5);
    EXPECT_EQ(g.unit, "kg");  // the second material's unit survives the first one's keys
    EXPECT_EQ(g.years, 15);
    // One undo step for each write, including the one passed true with no command around it.
    EXPECT_EQ(ProjectDriver::UndoSteps().size(), 2u);
}

TEST_F(MaterialProperties, WritesAClassifiedMaterialAndCreatesNothing)
{
    // Mineral Wool is already classified and the definitions exist, so writing it must not add a
    // property group.
    size_t groups = ProjectDriver::Model().propertyGroups.size();
    GS::Array<API_Property> props = Edited(MineralWool, "C4", 0.5, "m2", 45);
    ASSERT_EQ(SetBuildingMaterialPropertiesInAC(MineralWool, props, true), NoError);
    EXPECT_EQ(ProjectDriver::Model().propertyGroups.size(), groups);
    EXPECT_EQ(ProjectDriver::Model().classificationSystems[0].items.size(), 2u);
    MaterialValues wool = FromHost(MineralWool);
    // C4 is new for this material and is added to its existing A1-A3 and C3: 1.28 + 0.05 + 0.5.
    EXPECT_DOUBLE_EQ(wool.gwp, 1.28 + 0.05 + 0.5);
    EXPECT_EQ(wool.unit, "m2");
    EXPECT_EQ(wool.years, 45);

    // The unclassified board joins the add-on's classification and uses the same definitions.
    props = Edited(Gypsum, "A1-A3", 3.0, "m2", 50);
    ASSERT_EQ(SetBuildingMaterialPropertiesInAC(Gypsum, props, true), NoError);
    // Gypsum had no LCA values, yet its write leaves only one unit definition, so it reuses the
    // definitions that already exist.
    EXPECT_EQ(CountDefinitionsOf(UnitType), 1u);
    MaterialValues board = FromHost(Gypsum);
    EXPECT_EQ(board.gwp, 3.0);
    EXPECT_EQ(board.unit, "m2");
    EXPECT_EQ(board.years, 50);
}

TEST_F(MaterialProperties, ARenamedDefinitionIsUsedAgainNotDuplicated)
{
    GS::Array<API_Property> props;
    GS::UniString kg = "kg";
    double gwp = 1.0;
    // Made as for an empty project: the definitions in the array are new ones.
    {
        // The array is built in a new, empty project so that its definitions have null GUIDs, and
        // only then is the example reopened.
        ProjectDriver::NewProject();
        SetBuildingMaterialProperties(props, "A1-A3", &gwp, &kg, nullptr);
        ProjectDriver::OpenFile(examplePath);
        // Renaming the existing unit definition means the writer can find it only by its
        // description, not by its name.
        for (PropertyGroup& g : ProjectDriver::Model().propertyGroups)
            for (PropertyDefinition& d : g.definitions)
                if (d.name == "GWP Unit Type")
                    d.name = "Einheit";
    }
    // A single definition of each kind afterwards shows that the renamed definition was used, not
    // a new one made under the old name.
    ASSERT_EQ(SetBuildingMaterialPropertiesInAC(Gypsum, props, true), NoError);
    EXPECT_EQ(CountDefinitionsOf(UnitType), 1u);
    EXPECT_EQ(CountDefinitionsOf(GWPPerUnit), 1u);
    EXPECT_EQ(FromHost(Gypsum).unit, "kg");
}

TEST_F(MaterialProperties, AUsersDefinitionOfTheSameNameIsNeverWrittenInto)
{
    // The add-on's unit definition is gone; the user has one of that name in the group.
    Project& p = ProjectDriver::Model();
    // Assumes the first group is the add-on's and still has another definition after the erase,
    // since mine copies its availability from group.definitions[0].
    PropertyGroup& group = p.propertyGroups[0];
    // Drops the add-on's unit definition and adds the user's own under the same name but with a
    // description that carries no LCA ID.
    std::erase_if(group.definitions, [](const PropertyDefinition& d) { return d.name == "GWP Unit Type"; });
    PropertyDefinition mine;
    mine.guid = Guid::Generate();
    mine.name = "GWP Unit Type";
    mine.description = "the user's";
    mine.availability = group.definitions[0].availability;
    mine.defaultValue.items = {Variant::Text("mine")};
    group.definitions.push_back(mine);
    // Materials lose every stored value whose definition is gone, so the model stays consistent
    // before the copy taken below.
    for (Attribute& m : p.buildingMaterials)
        std::erase_if(m.properties, [&](const StoredValue& v) { return !p.FindDefinition(v.definition); });
    Project before = p;

    GS::Array<API_Property> props = Edited(Concrete, "A1-A3", 1.0, "kg", 10);
    // The writer fails with a name clash rather than writing into the user's definition, and the
    // model afterwards equals the copy, so nothing was half-written.
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(Concrete, props, true), APIERR_NAMEALREADYUSED);
    EXPECT_EQ(ProjectDriver::Model(), before);
}

// A user who made the add-on's service-year definition read-only still gets the material's
// values written: the writer makes its definitions editable again.
TEST_F(MaterialProperties, AReadOnlyDefinitionIsMadeEditableAgain)
{
    // Makes the add-on's service-year definition read-only, found by its LCA ID.
    for (PropertyGroup& g : ProjectDriver::Model().propertyGroups)
        for (PropertyDefinition& d : g.definitions)
            if (Get_LCA_ID(GS::UniString::FromUtf8(d.description)) == ServiceYear)
                d.editable = false;
    GS::Array<API_Property> props = Edited(Concrete, "A1-A3", 1.0, "kg", 10);
    // The write goes through even though the service-year definition was read-only.
    ASSERT_EQ(SetBuildingMaterialPropertiesInAC(Concrete, props, true), NoError);
    EXPECT_EQ(FromHost(Concrete).years, 10);
    EXPECT_EQ(FromHost(Concrete).unit, "kg");
    for (const PropertyGroup& g : ProjectDriver::Model().propertyGroups)
        for (const PropertyDefinition& d : g.definitions)
            if (Get_LCA_ID(GS::UniString::FromUtf8(d.description)) == ServiceYear) {
                // After the write every service-year definition is editable again.
                EXPECT_TRUE(d.editable);
            }
}

TEST_F(MaterialProperties, WritesAreRefusedOutsideACommandAndWithoutReservation)
{
    Project before = ProjectDriver::Model();
    GS::Array<API_Property> props = Edited(Concrete, "A1-A3", 1.0, "kg", 10);
    // Passing false outside an undoable command is refused, for a classified material as well as
    // an unclassified one, and the model is left unchanged.
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(Concrete, props, false), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(ProjectDriver::Model(), before);
    props = Edited(Gypsum, "A1-A3", 1.0, "kg", 10);
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(Gypsum, props, false), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(ProjectDriver::Model(), before);

    SetUpTeamwork();
    // Member 2 holds the materials' reservation, so the current user may not write.
    ASSERT_TRUE(ProjectDriver::SetLockableOwner("BuildingMaterials", 2));
    before = ProjectDriver::Model();
    props = Edited(Concrete, "A1-A3", 1.0, "kg", 10);
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(Concrete, props, true), APIERR_NOACCESSRIGHT);
    EXPECT_EQ(ProjectDriver::Model(), before);

    // The materials' set suffices for values under existing definitions...
    ASSERT_TRUE(ProjectDriver::SetLockableOwner("BuildingMaterials", 1));
    // The props edited before the switch are written now, once user 1 holds the materials'
    // reservation; no other reservation is needed for this.
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(Concrete, props, true), NoError);
    EXPECT_EQ(FromHost(Concrete).unit, "kg");
    // ... and for classifying a material that had none.
    props = Edited(Gypsum, "A1-A3", 1.0, "kg", 10);
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(Gypsum, props, true), NoError);
    EXPECT_EQ(FromHost(Gypsum).unit, "kg");
}

// In an empty project the write has to create the definitions, and that needs the classifications
// and properties reservation as well as the materials one.
TEST(MaterialWriter, NewDefinitionsNeedThePropertiesReservation)
{
    ProjectDriver::NewProject();
    SetUpTeamwork();
    AddMaterial("Steel");
    ASSERT_TRUE(ProjectDriver::SetLockableOwner("BuildingMaterials", 1));
    Project before = ProjectDriver::Model();
    GS::Array<API_Property> props = Edited(1, "A1-A3", 10.0, "m2", 40);
    // Refused while only the materials are reserved, and the model is left unchanged.
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(1, props, true), APIERR_NOACCESSRIGHT);
    EXPECT_EQ(ProjectDriver::Model(), before);
    ASSERT_TRUE(ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 1));
    EXPECT_EQ(SetBuildingMaterialPropertiesInAC(1, props, true), NoError);
    EXPECT_EQ(FromHost(1).unit, "m2");
}

// --- elements ------------------------------------------------------------------------------

TEST_F(MaterialProperties, ReadsAndWritesElementValues)
{
    // For the elements without LCA values and the unknown GUID, the expected values are the
    // caller's start values -1, false and -2, which shows the reader leaves all three untouched.
    struct Case {
        const char* guid;
        double gwp;
        bool include;
        double percentage;
    } cases[] = {
        {"58D5563D-AB2C-431E-A315-128862C33A4F", 0.0, true, 100.0},  // the definitions' defaults
        {"5AFFB229-7631-4992-B0CE-583505C6AF07", 0.0, true, 80.0},
        {"7E62AA0A-1DF9-4D78-9C65-39382B0537E6", 0.0, false, 100.0},
        {"7F1B103C-DF15-42B0-AAB4-77D26415479C", 180.0, true, 50.0},
        {"65DC9F50-3F63-4F83-BD05-61E6211C70CF", -1.0, false, -2.0},  // no LCA values: the caller's
        {"00000000-0000-0000-0000-000000000001", -1.0, false, -2.0},  // no such element
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        API_Guid guid = ProjectDriver::ToApiGuid(*Guid::Parse(c.guid));
        double gwp = -1.0, percentage = -2.0;
        bool include = false;
        // Every case starts from the same start values, so a case that reads nothing shows them
        // unchanged.
        GetElementProperties(guid, gwp, include, percentage);
        EXPECT_EQ(gwp, c.gwp);
        EXPECT_EQ(include, c.include);
        EXPECT_EQ(percentage, c.percentage);
    }

    API_Guid wall = ProjectDriver::ToApiGuid(*Guid::Parse("5AFFB229-7631-4992-B0CE-583505C6AF07"));
    Project before = ProjectDriver::Model();
    // Writing an element's GWP outside an undoable command is refused and the model stays
    // unchanged.
    EXPECT_EQ(SetElementProperties(wall, 12.5), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(ProjectDriver::Model(), before);
    ASSERT_EQ(ACAPI_CallUndoableCommand("GWP", [&] { return SetElementProperties(wall, 12.5); }), NoError);
    double gwp = 0, percentage = 0;
    bool include = false;
    GetElementProperties(wall, gwp, include, percentage);
    EXPECT_EQ(gwp, 12.5);
    // Only the GWP is written: the 80 percent share and the include flag stay as they were.
    EXPECT_EQ(percentage, 80.0);  // the others untouched
    EXPECT_TRUE(include);

    API_Guid mesh = ProjectDriver::ToApiGuid(*Guid::Parse("65DC9F50-3F63-4F83-BD05-61E6211C70CF"));
    // An element without the LCA properties cannot take a GWP.
    EXPECT_EQ(ACAPI_CallUndoableCommand("GWP", [&] { return SetElementProperties(mesh, 1.0); }), APIERR_BADPROPERTY);
}

// Each element property counts by its definition's description as it stands at the read, however
// it changed since the last one: through the ACAPI, rolled back, straight in the lists to a text
// of the same length, and with elements of other definitions read in between.
TEST_F(MaterialProperties, ElementValuesFollowTheirDefinitionsDescriptions)
{
    const API_Guid wall = ProjectDriver::ToApiGuid(*Guid::Parse("5AFFB229-7631-4992-B0CE-583505C6AF07"));
    const API_Guid mesh = ProjectDriver::ToApiGuid(*Guid::Parse("65DC9F50-3F63-4F83-BD05-61E6211C70CF"));
    // The percentage definition whose description the test rewrites.
    const Guid percentageGuid = *Guid::Parse("AE97BA94-D0ED-482F-8F6D-05584EF8AA38");
    auto percentage = [](const API_Guid& element) {
        double gwp = -1.0, share = -2.0;
        bool include = false;
        GetElementProperties(element, gwp, include, share);
        return share;
    };
    // Rewrites the percentage definition's description inside an undoable command whose body
    // returns result, so APIERR_CANCEL rolls the change back and NoError keeps it.
    auto change = [&](const char* description, GSErrCode result) {
        API_PropertyDefinition d;
        d.guid = ProjectDriver::ToApiGuid(percentageGuid);
        ASSERT_EQ(ACAPI_Property_GetPropertyDefinition(d), NoError);
        d.description = GS::UniString(description);
        EXPECT_EQ(ACAPI_CallUndoableCommand("describe",
                                            [&] {
                                                EXPECT_EQ(ACAPI_Property_ChangePropertyDefinition(d), NoError);
                                                return result;
                                            }),
                  result);
    };
    EXPECT_EQ(percentage(wall), 80.0);
    // With a description that has no LCA ID, the share is no longer found and the caller's -2
    // comes back.
    change("the share that counts", NoError);
    EXPECT_EQ(percentage(wall), -2.0);
    // The change is cancelled, so the description stays the one without an ID and the share is
    // still not found.
    change("LCAID=\"GWPPERCENTAGE\"", APIERR_CANCEL);
    EXPECT_EQ(percentage(wall), -2.0);
    change("LCAID=\"GWPPERCENTAGE\"", NoError);
    EXPECT_EQ(percentage(wall), 80.0);

    // Edits the model directly, with no ACAPI call, so no change notice comes with it.
    PropertyDefinition& definition = *ProjectDriver::Model().FindDefinition(percentageGuid);
    // Changing one letter keeps the length, so only the text itself shows that it changed.
    definition.description = "LCAID=\"GWPPERCENTAGX\"";
    EXPECT_EQ(percentage(wall), -2.0);
    definition.description = "LCAID=\"GWPPERCENTAGE\"";
    EXPECT_EQ(percentage(wall), 80.0);
    // A read of an element without these properties comes in between, and the wall's next read
    // must still find 80.
    EXPECT_EQ(percentage(mesh), -2.0);
    EXPECT_EQ(percentage(wall), 80.0);
}

TEST(MaterialWriter, WhatTheAddOnWroteSurvivesSavingAndLoading)
{
    ProjectDriver::NewProject();
    AddMaterial("Steel");
    // 0.1 + 0.2 is not exactly 0.3, so reading it back equal after a save checks that no digits
    // are lost.
    GS::Array<API_Property> steel = Edited(1, "A1-A3", 0.1 + 0.2, "kg", 40);
    ASSERT_EQ(SetBuildingMaterialPropertiesInAC(1, steel, true), NoError);
    LCAProjectData data;
    // A standard name with a ';' and a very small value, to check that both come back exactly
    // after the save.
    data.gwpStandards.Push({"x;y", 1e-9});
    ASSERT_EQ(data.StoreToACProperties(), NoError);

    std::string text = ModelFile::Serialize(ProjectDriver::Model());
    Project loaded = ModelFile::Parse(text, "saved.json");
    // Parsing what was serialized gives an equal model, and serializing that model again gives the
    // same text.
    EXPECT_EQ(loaded, ProjectDriver::Model());
    EXPECT_EQ(ModelFile::Serialize(loaded), text);

    // Opens the parsed copy, so the checks below read what was loaded, not the model in memory.
    ProjectDriver::OpenProject(loaded);
    EXPECT_EQ(FromHost(1).gwp, 0.1 + 0.2);
    EXPECT_EQ(FromHost(1).unit, "kg");
    LCAProjectData back;
    // Restoring into a fresh object shows the standards came from the loaded project's properties.
    back.RestoreFromACProperties();
    ASSERT_EQ(back.gwpStandards.GetSize(), 1u);
    EXPECT_EQ(back.gwpStandards[0].first, "x;y");
    EXPECT_EQ(back.gwpStandards[0].second, 1e-9);
}
