// The project LCA data saved into the default values of the project's property definitions and
// read back: the exact texts written, what a second save does, random data through two
// save-and-read cycles, damaged texts, a decimal-comma locale, and saves the host refuses.
#include "LCAProjectData.hpp"
#include "LCAProperties.hpp"
#include "ProjectDriver.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <string>

using namespace Host;

namespace {

// The definitions that carry a key's marker, in group and definition order.
std::vector<PropertyDefinition*> DefinitionsOf(const char* key)
{
    // The key is matched with its quotes, inside the description and not as the whole of it, so
    // "mine: LCAID=\"PHASES\"" still matches. FLOORAREA does not match REFERENCE_FLOORAREA,
    // because the quote must come right before the key. It does not match FLOORAREA2 either,
    // because the quote must come right after it.
    std::vector<PropertyDefinition*> found;
    std::string marker = std::string("LCAID=\"") + key + "\"";
    // Every group of the live model is searched, not only the project group, so definitions a user
    // moved elsewhere are still found. The pointers stay valid only until a group or definition
    // vector of the model is changed.
    for (PropertyGroup& group : ProjectDriver::Model().propertyGroups)
        for (PropertyDefinition& def : group.definitions)
            if (def.description.find(marker) != std::string::npos)
                found.push_back(&def);
    return found;
}

// Returns the earliest match in group and definition order. It throws when nothing matches, so a
// test fails with the key's name instead of reading through an empty vector.
PropertyDefinition& DefinitionOf(const char* key)
{
    auto found = DefinitionsOf(key);
    if (found.empty())
        throw std::runtime_error(std::string("no definition of ") + key);
    return *found.front();
}

// The stored default value as text, whatever its type.
std::string Stored(const char* key)
{
    const PropertyDefinition& def = DefinitionOf(key);
    // A default with no items or several items is reported by its count, for example "<0 items>",
    // so it can never equal an expected text.
    if (def.defaultValue.items.size() != 1)
        return "<" + std::to_string(def.defaultValue.items.size()) + " items>";
    const Variant& v = def.defaultValue.items[0];
    // Integers and reals get a type prefix such as "int 50" or "real 0", so a number stored with
    // the wrong type never compares equal to the expected text. Strings come back bare, so ""
    // means an empty text item.
    switch (v.type) {
        case IntegerValue: return "int " + std::to_string(v.integer);
        case RealValue: return "real " + GS::ValueToUniString(v.real).ToUtf8();
        case StringValue: return v.text;
        default: return "<type " + std::to_string(v.type) + ">";
    }
}

// Replaces the default of every definition with the key by a single text item, whatever its type
// was. A key with no definition is passed over without error. Only the text changes; the value
// type stays as it was.
void SetStoredText(const char* key, const std::string& text)
{
    for (PropertyDefinition* def : DefinitionsOf(key))
        def->defaultValue.items = {Variant::Text(text)};
}

// Counts definitions over all groups. The tests use it to show that a save updated existing
// definitions instead of creating new ones.
size_t DefinitionCount()
{
    size_t n = 0;
    for (const PropertyGroup& group : ProjectDriver::Model().propertyGroups)
        n += group.definitions.size();
    return n;
}

// Flattens every field into one text, so two restored copies can be compared with one EXPECT_EQ
// and a failure shows the whole state. Doubles go through the same formatter as Stored, so only
// differences that change the printed text are caught here. That is why the random test also
// compares doubles exactly.
std::string Describe(const LCAProjectData& d)
{
    std::string s;
    auto num = [](double v) { return GS::ValueToUniString(v).ToUtf8(); };
    for (int i = 0; i < FloorSettingCount; ++i)
        s += "fs" + std::to_string(i) + "=" + num(d.floorSettings[i]) + " ";
    s += "\nlife=" + std::to_string(d.serviceLife) + " unit=" + std::to_string(d.standardsUnit) + "\nstandards:";
    // Standards and phases keep their order. Each name is printed in brackets, so an empty name or
    // a trailing space stays visible.
    for (const auto& p : d.gwpStandards)
        s += " [" + p.first.ToUtf8() + "]=" + num(p.second);
    s += "\nphases:";
    for (const auto& p : d.usedPhases)
        s += " [" + p.ToUtf8() + "]";
    s += "\neco:";
    for (const auto& [k, v] : d.floorSettingsEco)
        s += " " + std::to_string(k) + "=" + std::to_string(v);
    s += "\necoValues:";
    for (const auto& [k, v] : d.floorSettingsEcoValues)
        s += " " + std::to_string(k) + "=" + num(v);
    s += "\nmanual:";
    for (const auto& [k, v] : d.floorSettingsManualValues)
        s += " " + std::to_string(k) + "=" + num(v);
    s += "\nincluded:";
    for (const auto& [k, v] : d.elemIncluded)
        s += " " + std::to_string(k) + "=" + std::to_string(v);
    s += "\ncontrib:";
    for (const auto& [k, v] : d.elemContributions)
        s += " " + std::to_string(k) + "=" + num(v);
    s += "\ngwp:";
    for (const auto& [k, v] : d.elemGWPs)
        s += " " + std::to_string(k) + "=" + num(v);
    s += "\nlives:";
    for (const auto& [k, v] : d.elemServiceLives)
        s += " " + std::to_string(k) + "=" + std::to_string(v);
    s += "\ncolors:";
    // All four channels are printed, alpha included.
    for (const auto& [k, c] : d.elemColors)
        s += " " + std::to_string(k) + "=" + std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," +
             std::to_string(c.GetBlue()) + "," + std::to_string(c.GetAlpha());
    return s;
}

class ProjectDataStorage : public testing::Test {
protected:
    // Each test starts from a fresh empty project, so definitions written by one test never leak
    // into the next.
    void SetUp() override { ProjectDriver::NewProject(); }
};

// The texts written by the first save into an empty project, by key.
struct Golden {
    const char* key;
    const char* name;
    const char* text;
};

}  // namespace

// A default-constructed LCAProjectData saved into an empty project must create exactly one custom
// group. Its definitions must appear in table order with these names, markers and defaults.
TEST_F(ProjectDataStorage, FirstSaveOfTheDefaultsWritesTheseTexts)
{
    LCAProjectData data;
    ASSERT_EQ(data.StoreToACProperties(), NoError);

    // Fresh data writes empty texts for the standards and the floor settings. The floor-related
    // reals start at 0, except ELECTRICITY_S_FACTOR, which starts at 0.053.
    const Golden golden[] = {
        {"GWP-STANDARDS", "GWP Standards", ""},
        {"PHASES", "Used Phases", "A1-A3;C3;C4"},
        {"SERVICELIFE", "Considered Service Life", "int 50"},
        {"CONTRIBUTION", "Element Contributions",
         "Inventory_contribution=1;Installations_contribution=1;BuildingProcess_contribution=1;"
         "Inventory=5;Installations=10;BuildingProcess=10"},
        {"ELEMLIVES", "Element Service Lives", "Inventory=30;Installations=25;Windows=25;Doors=25"},
        {"ELEMCOLORS", "Element Colors",
         "OperatingEmission=77,109,179;BuildingComponents=226,130,43;Doors=127,127,127;Windows=244,198,38;"
         "Inventory=102,152,210;Installations=121,173,70;BuildingProcess=48,72,127"},
        {"FLOORAREA", "Gross Floor Area", "real 0"},
        {"OPERATIONAL_EMISSION", "Operational CO\u2082 Emission", "real 0"},
        {"REFERENCE_FLOORAREA", "Reference Floor Area", "real 0"},
        {"FLOOR_SETTINGS", "Floor Settings", ""},
        {"SOLAR_PANELS", "Solar Panels", "real 0"},
        {"MAX_SOLAR_CONT", "Max Solar Contribution", "real 0"},
        {"ELECTRICITY_S_FACTOR", "Electricity", "real 0.053"},
    };

    const auto& groups = ProjectDriver::Model().propertyGroups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "LCA Project");
    EXPECT_EQ(groups[0].type, CustomGroup);
    // The table has 13 rows, the same count later tests expect after a save.
    ASSERT_EQ(groups[0].definitions.size(), std::size(golden));
    for (size_t i = 0; i < std::size(golden); ++i) {
        const PropertyDefinition& def = groups[0].definitions[i];
        SCOPED_TRACE(golden[i].key);
        EXPECT_EQ(def.name, golden[i].name);
        std::string marker = std::string("LCAID=\"") + golden[i].key + "\"";
        // Only the standards definition carries a second attribute, LCAUNIT, which records the
        // unit of its numbers. Default data writes GWP_KG_M2_A.
        if (std::string(golden[i].key) == "GWP-STANDARDS")
            EXPECT_EQ(def.description, marker + " LCAUNIT=\"GWP_KG_M2_A\"");
        else
            EXPECT_EQ(def.description, marker);
        EXPECT_EQ(def.collectionType, SingleCollection);
        EXPECT_TRUE(def.editable);
        EXPECT_EQ(Stored(golden[i].key), golden[i].text);
    }
    // The whole first save must be recorded as exactly one undo step, not one per definition.
    EXPECT_EQ(ProjectDriver::UndoSteps(), std::vector<std::string>{"Undo"});
}

TEST_F(ProjectDataStorage, FilledDataIsWrittenWithEscapedNamesAndShortestNumbers)
{
    LCAProjectData data;
    data.standardsUnit = LCAProjectData::StandardsPerArea;
    // Names are split on ';' and '=' and use '\\' as the escape, so "a;b=c\\d" must be written as
    // a\;b\=c\\d. 1e-300 checks that tiny numbers keep their exponent instead of printing as 0.
    data.gwpStandards.Push({"Passive house", 12.5});
    data.gwpStandards.Push({"a;b=c\\d", 0.1});
    data.gwpStandards.Push({"tiny", 1e-300});
    // Phases start as A1-A3;C3;C4, so they are cleared first to write only these two.
    data.usedPhases.Clear();
    data.usedPhases.Push("A1-A3");
    data.usedPhases.Push("B;6");
    data.serviceLife = 60;
    // Element GWPs share the contribution text. Doors_gwp is appended after the default entries.
    // 1234.0625 is exact in binary, so its shortest text is exact too.
    data.SetGWP(Doors, 1234.0625);
    // In the floor settings text, true writes the _E value, false writes the _M value, and the eco
    // switch writes _C=1. The separate FLOORAREA real below receives the manual value, 100.25, not
    // 120, even with eco switched on.
    data.SetFloorSettingsValue(GrossFloorArea, true, 120.0);
    data.SetFloorSettingsValue(GrossFloorArea, false, 100.25);
    data.SetGrossFloorAreaEco(true);
    // 1/3 is written as 0.3333333333333333, the shortest text that reads back as the same double.
    // The restore check at the end proves that.
    data.SetFloorSettingsValue(ElectricityFactor, false, 1.0 / 3.0);
    ASSERT_EQ(data.StoreToACProperties(), NoError);

    // StandardsPerArea is marked GWP_KG_M2, without the _A that default data writes.
    EXPECT_EQ(DefinitionOf("GWP-STANDARDS").description, "LCAID=\"GWP-STANDARDS\" LCAUNIT=\"GWP_KG_M2\"");
    EXPECT_EQ(Stored("GWP-STANDARDS"), "Passive house=12.5;a\\;b\\=c\\\\d=0.1;tiny=1e-300");
    EXPECT_EQ(Stored("PHASES"), "A1-A3;B\\;6");
    EXPECT_EQ(Stored("SERVICELIFE"), "int 60");
    EXPECT_EQ(Stored("CONTRIBUTION"),
              "Inventory_contribution=1;Installations_contribution=1;BuildingProcess_contribution=1;"
              "Inventory=5;Installations=10;BuildingProcess=10;Doors_gwp=1234.0625");
    EXPECT_EQ(Stored("FLOOR_SETTINGS"),
              "FLOORAREA_E=120;FLOORAREA_M=100.25;ELECTRICITY_S_FACTOR_M=0.3333333333333333;FLOORAREA_C=1");
    EXPECT_EQ(Stored("FLOORAREA"), "real 100.25");
    EXPECT_EQ(Stored("ELECTRICITY_S_FACTOR"), "real 0.3333333333333333");

    // Reading back removes the escapes and returns every double bit for bit, even 1e-300 and 1/3.
    LCAProjectData back;
    ASSERT_EQ(back.RestoreFromACProperties(), NoError);
    ASSERT_EQ(back.gwpStandards.GetSize(), 3u);
    EXPECT_EQ(back.gwpStandards[1].first, "a;b=c\\d");
    EXPECT_EQ(back.gwpStandards[2].second, 1e-300);
    EXPECT_EQ(back.standardsUnit, LCAProjectData::StandardsPerArea);
    ASSERT_EQ(back.usedPhases.GetSize(), 2u);
    EXPECT_EQ(back.usedPhases[1], "B;6");
    EXPECT_EQ(back.GetFloorSettingsValue(ElectricityFactor, false), 1.0 / 3.0);
}

TEST_F(ProjectDataStorage, SecondSaveChangesTheSameDefinitionsAndCreatesNothing)
{
    LCAProjectData data;
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    // A copy, not a reference, so the group and definition guids of the first save survive the
    // second save for comparison.
    Project first = ProjectDriver::Model();

    data.serviceLife = 75;
    // A newly used phase is appended after the existing ones, giving A1-A3;C3;C4;B4.
    data.SetPhaseUse("B4", true);
    ASSERT_EQ(data.StoreToACProperties(), NoError);

    const Project& second = ProjectDriver::Model();
    ASSERT_EQ(second.propertyGroups.size(), 1u);
    // The second save must update the same group and the same definitions, in the same order,
    // instead of replacing them.
    EXPECT_EQ(second.propertyGroups[0].guid, first.propertyGroups[0].guid);
    ASSERT_EQ(second.propertyGroups[0].definitions.size(), first.propertyGroups[0].definitions.size());
    for (size_t i = 0; i < first.propertyGroups[0].definitions.size(); ++i)
        EXPECT_EQ(second.propertyGroups[0].definitions[i].guid, first.propertyGroups[0].definitions[i].guid);
    EXPECT_EQ(Stored("SERVICELIFE"), "int 75");
    EXPECT_EQ(Stored("PHASES"), "A1-A3;C3;C4;B4");

    // Storing what is stored changes nothing at all.
    Project before = ProjectDriver::Model();
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    // The whole project is compared, so even an identical rewrite that changed a guid, an order or
    // an undo record would fail.
    EXPECT_EQ(ProjectDriver::Model(), before);
}

TEST_F(ProjectDataStorage, DefinitionsAreFoundByMarkerAndGetTheirNamesBack)
{
    LCAProjectData data;
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    // The user renames the group, renames a definition and adds to its description, and
    // moves another one into a group of their own.
    Project& p = ProjectDriver::Model();
    p.propertyGroups[0].name = "My LCA";
    PropertyDefinition& phases = DefinitionOf("PHASES");
    phases.name = "Phasen";
    // The marker is kept but wrapped in the user's text, so the definition is still found by its
    // substring match.
    phases.description = "mine: LCAID=\"PHASES\"";
    PropertyGroup other;
    other.guid = Guid::Generate();
    other.name = "Other";
    other.definitions.push_back(DefinitionOf("SOLAR_PANELS"));
    // The copy is removed from the project group by guid, so the copy in "Other" is the only
    // SOLAR_PANELS definition left.
    std::erase_if(p.propertyGroups[0].definitions,
                  [&](const PropertyDefinition& d) { return d.guid == other.definitions[0].guid; });
    p.propertyGroups.push_back(other);
    size_t count = DefinitionCount();

    data.SetFloorSettingsValue(SolarPanels, false, 7.5);
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    // Although SOLAR_PANELS lives in another group, the save finds it and creates no replacement.
    EXPECT_EQ(DefinitionCount(), count);
    EXPECT_EQ(ProjectDriver::Model().propertyGroups.size(), 2u);
    // A save restores the canonical name and a description holding only the marker, undoing the
    // user's edits.
    EXPECT_EQ(DefinitionOf("PHASES").name, "Used Phases");
    EXPECT_EQ(DefinitionOf("PHASES").description, "LCAID=\"PHASES\"");
    // The project group is the one the project definitions are found in: all end up there.
    EXPECT_EQ(ProjectDriver::Model().propertyGroups[0].definitions.size(), 13u);
    // The user's group is kept, now empty, not deleted.
    EXPECT_TRUE(ProjectDriver::Model().propertyGroups[1].definitions.empty());
    EXPECT_EQ(Stored("SOLAR_PANELS"), "real 7.5");
}

// A user who turned a project definition into an option set gets a plain text definition back
// at the next save, instead of a save the host refuses every time.
TEST_F(ProjectDataStorage, ADefinitionTurnedIntoOptionsIsSavedAsPlainTextAgain)
{
    LCAProjectData data;
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    PropertyDefinition& phases = DefinitionOf("PHASES");
    Guid first = Guid::Generate();
    // The definition becomes an option set whose default is an option key rather than text.
    phases.collectionType = SingleEnumCollection;
    phases.enumValues = {EnumValue{first, "A1-A3"}, EnumValue{Guid::Generate(), "C3"}};
    phases.defaultValue.items = {Variant::Key(first)};

    data.SetPhaseUse("D", true);
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    // The collection type goes back to single and the options are dropped. The text comes from the
    // data's own phases plus D, not from the option that was stored.
    EXPECT_EQ(DefinitionOf("PHASES").collectionType, SingleCollection);
    EXPECT_TRUE(DefinitionOf("PHASES").enumValues.empty());
    EXPECT_EQ(Stored("PHASES"), "A1-A3;C3;C4;D");
    LCAProjectData back;
    // The restore result is not checked; only the four phases read back matter here.
    back.RestoreFromACProperties();
    EXPECT_EQ(back.usedPhases.GetSize(), 4u);
}

TEST_F(ProjectDataStorage, DuplicateDefinitionsSaveIntoTheFirstAndReadInOrder)
{
    LCAProjectData data;
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    Project& p = ProjectDriver::Model();
    PropertyGroup extra;
    extra.guid = Guid::Generate();
    extra.name = "Copy";
    // The copy keeps the PHASES marker in its description but gets its own guid, so both
    // definitions are found by the key.
    PropertyDefinition copy = DefinitionOf("PHASES");
    copy.guid = Guid::Generate();
    copy.defaultValue.items = {Variant::Text("X1;X2")};
    extra.definitions.push_back(copy);
    p.propertyGroups.push_back(extra);

    LCAProjectData back;
    // Restore reads every matching definition in group order, so the copy in the later group is
    // read last.
    back.RestoreFromACProperties();
    ASSERT_EQ(back.usedPhases.GetSize(), 2u);  // the later definition's text ends in memory
    EXPECT_EQ(back.usedPhases[0], "X1");

    data.SetPhaseUse("D", true);
    // The save writes only into the first match, the one in the project group, and leaves the
    // copy's text untouched.
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    auto both = DefinitionsOf("PHASES");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->defaultValue.items[0].text, "A1-A3;C3;C4;D");
    EXPECT_EQ(both[1]->defaultValue.items[0].text, "X1;X2");
}

// --- random data ---------------------------------------------------------------------------

namespace {

GS::UniString RandomName(std::mt19937& rng)
{
    // The pieces mix letters, digits, space, punctuation, the separators ';' '=' ',' and the
    // escape '\\' with non-ASCII characters. That tests escaping and text conversion together. A
    // name can be empty when the length drawn is 0.
    static const char16_t pieces[] = u"aZ09 ;=\\,._-\u00E4\u20AC\u4E2D";
    std::uniform_int_distribution<int> length(0, 8);
    // std::size counts the array's terminating zero, so the highest usable index is size - 2.
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 2);
    GS::UniString name;
    for (int i = length(rng); i > 0; --i)
        name += pieces[pick(rng)];
    // One name in ten gets a character beyond 16 bits, which takes a surrogate pair in char16_t.
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
        name += GS::UniString(u"\U0001F600");
    return name;
}

double RandomNumber(std::mt19937& rng)
{
    // Six shapes of number. They are zero, integers, ordinary reals, powers of two from about
    // 2^-1001 to 2^1000, subnormals up to 100 × denorm_min, and negatives in (-1, 0], including
    // -0.0 when the draw is 0.
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: return 0.0;
        case 1: return std::uniform_int_distribution<int>(-1000, 1000)(rng);
        case 2: return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        case 3:
            return std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(rng),
                              std::uniform_int_distribution<int>(-1000, 1000)(rng));
        case 4: return std::numeric_limits<double>::denorm_min() * std::uniform_int_distribution<int>(1, 100)(rng);
        default: return -std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    }
}

LCAProjectData RandomData(std::mt19937& rng)
{
    auto coin = [&] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
    auto category = [&] { return static_cast<LCAElemType>(std::uniform_int_distribution<int>(0, 6)(rng)); };
    auto setting = [&] { return static_cast<FloorSetting>(std::uniform_int_distribution<int>(0, 5)(rng)); };
    auto count = [&] { return std::uniform_int_distribution<int>(0, 9)(rng); };

    // The default tables are cleared, so after a restore only the random entries can appear in
    // them.
    LCAProjectData d;
    d.elemIncluded.Clear();
    d.elemContributions.Clear();
    d.elemServiceLives.Clear();
    d.elemColors.Clear();
    d.usedPhases.Clear();
    // Service lives can be negative, and the unit takes each of 0, 1 and 2.
    d.serviceLife = std::uniform_int_distribution<int>(-5, 500)(rng);
    d.standardsUnit = std::uniform_int_distribution<int>(0, 2)(rng);
    for (double& v : d.floorSettings)
        v = RandomNumber(rng);
    for (int i = count(); i > 0; --i)
        d.gwpStandards.Push({RandomName(rng), RandomNumber(rng)});
    for (int i = count(); i > 0; --i)
        d.usedPhases.Push(RandomName(rng));
    // Every round puts into every table under independently drawn keys. Repeated keys overwrite,
    // so a table ends with at most the round count of entries.
    for (int i = count(); i > 0; --i) {
        d.floorSettingsEco.Put(setting(), coin());
        d.floorSettingsEcoValues.Put(setting(), RandomNumber(rng));
        d.floorSettingsManualValues.Put(setting(), RandomNumber(rng));
        d.ChangeCheckBoxStatus(category(), coin());
        d.SetContribution(category(), RandomNumber(rng));
        d.SetGWP(category(), RandomNumber(rng));
        d.SetServiceLife(category(), std::uniform_int_distribution<int>(-100, 1000)(rng));
        // Alpha stays 255 because the colour text holds three channels, as the golden ELEMCOLORS
        // shows, so no other alpha could come back.
        auto byte = [&] { return static_cast<UChar>(std::uniform_int_distribution<int>(0, 255)(rng)); };
        d.SetColor(category(), Gfx::Color(byte(), byte(), byte(), 255));
    }
    return d;
}

}  // namespace

TEST_F(ProjectDataStorage, RandomDataSurvivesSaveAndRestore)
{
    // A fixed seed makes every failing round reproducible. Each of the 60 rounds starts in a new
    // project.
    std::mt19937 rng(20261212);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ProjectDriver::NewProject();
        LCAProjectData original = RandomData(rng);
        ASSERT_EQ(original.StoreToACProperties(), NoError);
        LCAProjectData first;
        ASSERT_EQ(first.RestoreFromACProperties(), NoError);
        ASSERT_EQ(first.StoreToACProperties(), NoError);
        LCAProjectData second;
        ASSERT_EQ(second.RestoreFromACProperties(), NoError);
        // Two cycles must agree. Whatever the first restore produced must survive a second save
        // and restore unchanged, which catches writes that only lose data on the second pass.
        ASSERT_EQ(Describe(second), Describe(first));

        // What a restore takes whole must equal what was saved.
        EXPECT_EQ(first.serviceLife, original.serviceLife);
        if (!original.gwpStandards.IsEmpty()) {  // (without standards the unit is not read)
            EXPECT_EQ(first.standardsUnit, original.standardsUnit);
        }
        ASSERT_EQ(first.gwpStandards.GetSize(), original.gwpStandards.GetSize());
        for (UIndex i = 0; i < original.gwpStandards.GetSize(); ++i) {
            EXPECT_EQ(first.gwpStandards[i].first, original.gwpStandards[i].first);
            EXPECT_EQ(first.gwpStandards[i].second, original.gwpStandards[i].second);
        }
        if (!(original.usedPhases.GetSize() == 1 && original.usedPhases[0].IsEmpty())) {
            // (one empty phase is stored as the empty text, which reads as no phase)
            ASSERT_EQ(first.usedPhases.GetSize(), original.usedPhases.GetSize());
            for (UIndex i = 0; i < original.usedPhases.GetSize(); ++i)
                EXPECT_EQ(first.usedPhases[i], original.usedPhases[i]);
        }
        // For these tables, only the original keys are checked through the getters. Sizes are
        // compared only for service lives and colours.
        for (const auto& [k, v] : original.elemContributions)
            EXPECT_EQ(first.GetContribution(k), v);
        for (const auto& [k, v] : original.elemGWPs)
            EXPECT_EQ(first.GetGWP(k), v);
        for (const auto& [k, v] : original.elemIncluded)
            EXPECT_EQ(first.GetCheckBoxStatus(k), v);
        EXPECT_EQ(first.elemServiceLives.GetSize(), original.elemServiceLives.GetSize());
        for (const auto& [k, v] : original.elemServiceLives)
            EXPECT_EQ(first.GetServiceLife(k), v);
        EXPECT_EQ(first.elemColors.GetSize(), original.elemColors.GetSize());
        for (const auto& [k, v] : original.elemColors)
            EXPECT_EQ(first.GetColor(k), v);
        for (const auto& [k, v] : original.floorSettingsManualValues)
            EXPECT_EQ(first.floorSettingsManualValues[k], v);
        for (const auto& [k, v] : original.floorSettingsEcoValues)
            EXPECT_EQ(first.floorSettingsEcoValues[k], v);
        for (const auto& [k, v] : original.floorSettingsEco)
            EXPECT_EQ(first.IsFloorSettingsEco(k), v);
        // All six floor settings are compared exactly, subnormals and -0.0 included.
        for (int s : {0, 1, 2, 3, 4, 5})
            EXPECT_EQ(first.floorSettings[s], original.floorSettings[s]);
    }
}

TEST_F(ProjectDataStorage, NumbersAreWrittenWithAPointUnderADecimalCommaLocale)
{
    // Both the C locale and the global C++ locale are switched, so number formatting through
    // either library sees the decimal comma.
    const char* name = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (name == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)";
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    char buffer[32];
    // This proves the comma is in effect; otherwise the test would pass without exercising
    // anything.
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2,5");  // the locale really is in effect

    std::mt19937 rng(7);
    LCAProjectData original = RandomData(rng);
    // Known values are added on top of random data, so the written text can be searched for
    // "Limit=2.5".
    original.gwpStandards.Push({"Limit", 2.5});
    original.SetFloorSettingsValue(GrossFloorArea, false, 1234.5);
    // Results are only captured while the locale is switched. An ASSERT here would return early
    // and leave later tests running under the decimal comma.
    GSErrCode stored = original.StoreToACProperties();
    std::string standards = Stored("GWP-STANDARDS");
    LCAProjectData first;
    first.RestoreFromACProperties();
    first.StoreToACProperties();
    LCAProjectData second;
    second.RestoreFromACProperties();

    // The locales are restored before any check runs.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(stored, NoError);
    EXPECT_NE(standards.find("Limit=2.5"), std::string::npos) << standards;
    EXPECT_EQ(first.gwpStandards.GetLast().second, 2.5);
    EXPECT_EQ(first.GetFloorSettingsValue(GrossFloorArea, false), 1234.5);
    EXPECT_EQ(Describe(second), Describe(first));
}

// --- damaged texts -------------------------------------------------------------------------

namespace {

// One damaged text written into one definition.
struct BadText {
    const char* key;
    const char* text;
    // What the restored data must show, as checked by `check`.
    std::function<void(const LCAProjectData&)> check;
};

}  // namespace

// Each case saves fresh data, replaces one definition's text, then restores into new data, so
// anything not in the damaged text shows its default.
TEST_F(ProjectDataStorage, DamagedTextsReadAsFarAsTheyGo)
{
    const BadText cases[] = {
        {"GWP-STANDARDS", "a=1;b;c=2=3;=4;d=x;e=1,5",
         [](const LCAProjectData& d) {
             ASSERT_EQ(d.gwpStandards.GetSize(), 4u);
             EXPECT_EQ(d.gwpStandards[0].first, "a");
             EXPECT_EQ(d.gwpStandards[1].first, "");
             EXPECT_EQ(d.gwpStandards[1].second, 4.0);
             EXPECT_EQ(d.gwpStandards[2].second, 0.0);  // not a number
             EXPECT_EQ(d.gwpStandards[3].second, 1.5);  // decimal comma
         }},
        {"GWP-STANDARDS", "x=nan;y=inf;z=1e999;w= 2 ",
         [](const LCAProjectData& d) {
             ASSERT_EQ(d.gwpStandards.GetSize(), 4u);
             EXPECT_EQ(d.gwpStandards[0].second, 0.0);
             EXPECT_EQ(d.gwpStandards[1].second, 0.0);
             EXPECT_EQ(d.gwpStandards[2].second, 0.0);
             EXPECT_EQ(d.gwpStandards[3].second, 2.0);
         }},
        {"PHASES", "", [](const LCAProjectData& d) { EXPECT_TRUE(d.usedPhases.IsEmpty()); }},
        {"PHASES", "A;;B\\",
         [](const LCAProjectData& d) {
             ASSERT_EQ(d.usedPhases.GetSize(), 3u);
             EXPECT_EQ(d.usedPhases[1], "");
             EXPECT_EQ(d.usedPhases[2], "B\\");
         }},
        {"CONTRIBUTION", "Doors=12,5",
         [](const LCAProjectData& d) {
             EXPECT_EQ(d.GetContribution(Doors), 12.5);
             EXPECT_EQ(d.elemContributions.GetSize(), 1u);  // the others were cleared
             EXPECT_TRUE(d.GetCheckBoxStatus(Inventory));   // ... but not the included flags
         }},
        {"CONTRIBUTION",
         "Bogus=5;Bogus_gwp=3;Bogus_contribution=1;Doors_gwp_gwp=2;=1;Doors_contribution=0;Windows_gwp=x",
         [](const LCAProjectData& d) {
             EXPECT_TRUE(d.elemContributions.IsEmpty());  // unknown categories are dropped
             EXPECT_FALSE(d.GetCheckBoxStatus(Doors));
             EXPECT_EQ(d.elemGWPs.GetSize(), 1u);
             EXPECT_EQ(d.GetGWP(Windows), 0.0);
             for (const auto& [k, v] : d.elemIncluded)
                 EXPECT_TRUE(k >= 0 && k < LCAElemTypeCount);
         }},
        {"ELEMLIVES", "Doors=12.7;Windows=x;Inventory;Nope=3;Installations=1,9",
         [](const LCAProjectData& d) {
             EXPECT_EQ(d.GetServiceLife(Doors), 12);
             EXPECT_EQ(d.GetServiceLife(Windows), 0);
             EXPECT_EQ(d.GetServiceLife(Installations), 1);
             EXPECT_EQ(d.elemServiceLives.GetSize(), 3u);
         }},
        {"ELEMLIVES", "Doors=4294967321;Windows=1e10;Inventory=-2147483649;Installations=2147483647,9",
         [](const LCAProjectData& d) {
             // Beyond the integer range a number does not convert: 0, never its low bits.
             EXPECT_EQ(d.GetServiceLife(Doors), 0);
             EXPECT_EQ(d.GetServiceLife(Windows), 0);
             EXPECT_EQ(d.GetServiceLife(Inventory), 0);
             EXPECT_EQ(d.GetServiceLife(Installations), 2147483647);
         }},
        {"ELEMCOLORS", "Doors=4294967340,20,30;Windows=10000000001,-257,511",
         [](const LCAProjectData& d) {
             EXPECT_EQ(d.GetColor(Doors), Gfx::Color(0, 20, 30, 255));
             EXPECT_EQ(d.GetColor(Windows), Gfx::Color(0, 255, 255, 255));
         }},
        {"ELEMCOLORS", "Doors=300,20,30;Windows=1,2;Inventory=1,2,3,4;Installations=-1,x,256;Nope=1,2,3",
         [](const LCAProjectData& d) {
             EXPECT_EQ(d.GetColor(Doors), Gfx::Color(44, 20, 30, 255));
             EXPECT_EQ(d.GetColor(Windows), Gfx::Color::White);
             EXPECT_EQ(d.GetColor(Inventory), Gfx::Color::White);
             EXPECT_EQ(d.GetColor(Installations), Gfx::Color(255, 0, 0, 255));
             EXPECT_EQ(d.elemColors.GetSize(), 2u);
         }},
        {"FLOOR_SETTINGS",
         "FLOORAREA_E=120;FLOORAREA_M=100;FLOORAREA_C=1;SOLAR_PANELS_C=true;NOPE_E=1;FLOORAREA_X=3;FLOORAREA_M",
         [](const LCAProjectData& d) {
             EXPECT_EQ(d.GetFloorSettingsValue(GrossFloorArea, true), 120.0);
             EXPECT_EQ(d.GetFloorSettingsValue(GrossFloorArea, false), 100.0);
             EXPECT_TRUE(d.IsGrossFloorAreaEco());
             EXPECT_FALSE(d.IsSolarPanelsEco());
             EXPECT_EQ(d.floorSettingsEco.GetSize(), 2u);
         }},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.text);
        ProjectDriver::NewProject();
        LCAProjectData data;
        ASSERT_EQ(data.StoreToACProperties(), NoError);
        // The damaged text is written after a normal save, so every other definition holds valid
        // default data.
        SetStoredText(c.key, c.text);
        LCAProjectData back;
        ASSERT_EQ(back.RestoreFromACProperties(), NoError);
        c.check(back);
    }
}

TEST_F(ProjectDataStorage, GarbageInAnyTextNeverBreaksASaveAndReadCycle)
{
    // Separators, escapes and commas without content, suffixes without a category, multibyte text
    // and repeated keys. Each is tried in every text definition.
    const char* garbage[] = {"\\",
                             "=",
                             ";",
                             ";;;",
                             "==",
                             "\\;",
                             "a=\\",
                             "\\\\=\\=",
                             "=;=;",
                             ",,,",
                             "Doors=,,",
                             "Doors_gwp",
                             "_gwp=1",
                             "_contribution=1",
                             "FLOORAREA_",
                             "\xF0\x9F\x98\x80=\xE2\x82\xAC",
                             "Doors=1;Doors=2;Doors=3"};
    const char* keys[] = {"GWP-STANDARDS", "PHASES", "CONTRIBUTION", "ELEMLIVES", "ELEMCOLORS", "FLOOR_SETTINGS"};
    for (const char* key : keys)
        for (const char* text : garbage) {
            SCOPED_TRACE(std::string(key) + ": " + text);
            ProjectDriver::NewProject();
            LCAProjectData data;
            ASSERT_EQ(data.StoreToACProperties(), NoError);
            SetStoredText(key, text);
            LCAProjectData first;
            // The first restore's result is left unchecked. Only the next save must succeed and
            // the cycle after it must be stable.
            first.RestoreFromACProperties();
            ASSERT_EQ(first.StoreToACProperties(), NoError);
            LCAProjectData second;
            second.RestoreFromACProperties();
            EXPECT_EQ(Describe(second), Describe(first));
        }
}

TEST_F(ProjectDataStorage, ValueOfAnotherTypeReadsAsZeroOrEmpty)
{
    LCAProjectData data;
    data.serviceLife = 80;
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    PropertyDefinition& life = DefinitionOf("SERVICELIFE");
    // Swapping the value types makes SERVICELIFE hold the text "80" and PHASES hold the integer 3.
    life.valueType = StringValue;
    life.defaultValue.items = {Variant::Text("80")};
    PropertyDefinition& phases = DefinitionOf("PHASES");
    phases.valueType = IntegerValue;
    phases.defaultValue.items = {Variant::Integer(3)};

    LCAProjectData back;
    back.RestoreFromACProperties();
    // The text "80" is not converted to an integer, and the integer 3 gives no phases.
    EXPECT_EQ(back.serviceLife, 0);
    EXPECT_TRUE(back.usedPhases.IsEmpty());

    // The next save puts the right types back.
    ASSERT_EQ(back.StoreToACProperties(), NoError);
    EXPECT_EQ(DefinitionOf("SERVICELIFE").valueType, IntegerValue);
    EXPECT_EQ(DefinitionOf("PHASES").valueType, StringValue);
}

TEST_F(ProjectDataStorage, StandardsUnitIsKeptAndOlderMarkersStillRead)
{
    // unit -1 means the unit must stay at the value preset before the restore.
    struct Case {
        const char* description;
        const char* text;
        int unit;
    } cases[] = {
        {"LCAID=\"GWP-STANDARDS\" LCAUNIT=\"GWP_KG_M2\"", "a=1", 1},
        {"LCAID=\"GWP-STANDARDS\" LCAUNIT=\"GWP_KG\"", "a=1", 0},
        {"LCAID=\"GWP-STANDARDS\" LCAUNIT=\"OTHER\"", "a=1", 2},
        {"LCAID=\"GWP-STANDARDS\" LCAUNIT=\"GWP_KG", "a=1", -1},  // no closing quote: unchanged
        {"LCAID=\"GWP-STANDARDS\"", "a=1", -1},
        {"LCAID=\"GWP-STANDARDS\" LCAUNIT=\"GWP_KG\"", "", -1},  // no standards: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ProjectDriver::NewProject();
        LCAProjectData data;
        ASSERT_EQ(data.StoreToACProperties(), NoError);
        DefinitionOf("GWP-STANDARDS").description = c.description;
        SetStoredText("GWP-STANDARDS", c.text);
        LCAProjectData back;
        // The unit is preset to 1, so a restore that leaves it alone shows 1.
        back.standardsUnit = 1;
        back.RestoreFromACProperties();
        // GWP_KG gives 0, not the 1 of GWP_KG_M2, so the unit is matched on the whole quoted
        // value. The unknown OTHER reads as 2.
        EXPECT_EQ(back.standardsUnit, c.unit < 0 ? 1 : c.unit);
    }
    // And a save keeps the unit of its standards for the next reading.
    for (int unit : {0, 1, 2}) {
        ProjectDriver::NewProject();
        LCAProjectData data;
        data.gwpStandards.Push(GS::Pair<GS::UniString, double>("a", 1.0));
        data.standardsUnit = unit;
        ASSERT_EQ(data.StoreToACProperties(), NoError);
        LCAProjectData back;
        // The unit is preset to a different value before the restore, so a restore that ignored
        // the marker would fail the check.
        back.standardsUnit = (unit + 1) % 3;
        back.RestoreFromACProperties();
        EXPECT_EQ(back.standardsUnit, unit);
    }
}

TEST_F(ProjectDataStorage, ReadingAProjectWithoutDefinitionsKeepsTheDataButClearsTheFloorTables)
{
    LCAProjectData data;
    data.serviceLife = 70;
    data.SetFloorSettingsValue(GrossFloorArea, false, 5.0);
    data.SetGrossFloorAreaEco(true);
    // A fresh project has no definitions, yet the restore reports success. It keeps serviceLife
    // and the floorSettings array but clears the manual value and eco tables.
    ASSERT_EQ(data.RestoreFromACProperties(), NoError);
    EXPECT_EQ(data.serviceLife, 70);
    EXPECT_EQ(data.floorSettings[GrossFloorArea], 5.0);
    EXPECT_TRUE(data.floorSettingsManualValues.IsEmpty());
    EXPECT_TRUE(data.floorSettingsEco.IsEmpty());
}

// --- refusals ------------------------------------------------------------------------------

TEST_F(ProjectDataStorage, SaveInsideAnotherCommandIsRefusedAndChangesNothing)
{
    Project before = ProjectDriver::Model();
    LCAProjectData data;
    GSErrCode inner = NoError;
    // The save runs inside another undoable command. It is refused, while the outer command still
    // succeeds because its callback returns NoError.
    GSErrCode outer = ACAPI_CallUndoableCommand("outer", [&] {
        inner = data.StoreToACProperties();
        return NoError;
    });
    EXPECT_EQ(outer, NoError);
    EXPECT_EQ(inner, APIERR_REFUSEDCMD);
    // The refused save must leave the project exactly as it was.
    EXPECT_EQ(ProjectDriver::Model(), before);
}

TEST_F(ProjectDataStorage, TeamworkSaveNeedsTheReservationAndReportsItsRefusal)
{
    Project& p = ProjectDriver::Model();
    p.teamwork.enabled = true;
    // Two members, with the current user being member 1.
    p.teamwork.members = {{1, "me", "Me"}, {2, "other", "Other"}};
    p.info.userId = 1;
    p.AddMissingEssentials();
    Project before = p;

    LCAProjectData data;
    // Without a reservation the save is refused and nothing is written.
    EXPECT_EQ(data.StoreToACProperties(), APIERR_NOACCESSRIGHT);  // free, but not reserved
    EXPECT_EQ(ProjectDriver::Model(), before);

    // Owned by member 2, the lockable still refuses the save for member 1.
    ASSERT_TRUE(ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 2));
    before = ProjectDriver::Model();
    EXPECT_EQ(data.StoreToACProperties(), APIERR_NOACCESSRIGHT);
    EXPECT_EQ(ProjectDriver::Model(), before);

    ASSERT_TRUE(ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 0));
    // Only after member 1 reserves the lockable does the save succeed and create all 13
    // definitions.
    ASSERT_EQ(ACAPI_Teamwork_ReserveLockable(ACAPI_Teamwork_FindLockableObjectSet("ClassificationsAndProperties")),
              NoError);
    EXPECT_EQ(data.StoreToACProperties(), NoError);
    EXPECT_EQ(DefinitionCount(), 13u);
}

TEST_F(ProjectDataStorage, AFailedDefinitionRollsTheWholeSaveBack)
{
    LCAProjectData data;
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    // A definition of the user's own bears the name the add-on needs for a lost one.
    Project& p = ProjectDriver::Model();
    auto& defs = p.propertyGroups[0].definitions;
    // ELEMLIVES is removed, so the next save must create it again under the name "Element Service
    // Lives".
    std::erase_if(defs, [](const PropertyDefinition& d) { return d.description == "LCAID=\"ELEMLIVES\""; });
    PropertyDefinition mine;
    mine.guid = Guid::Generate();
    mine.name = "Element Service Lives";
    mine.description = "the user's";
    mine.defaultValue.items = {Variant::Text("mine")};
    // The user's definition holds that name but no marker, so it is not found as ELEMLIVES, and
    // the new one clashes with its name.
    defs.push_back(mine);
    Project before = p;

    data.serviceLife = 99;
    // The failed creation undoes every change of the save, including the service life written to
    // another definition.
    EXPECT_EQ(data.StoreToACProperties(), APIERR_NAMEALREADYUSED);
    EXPECT_EQ(ProjectDriver::Model(), before);
}

// A plain TEST without the fixture: the opened example file, not a new project, supplies the
// definitions.
TEST(ExampleProject, HoldsTheSettingsItsUserSaved)
{
    ProjectDriver::OpenFile(std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json");
    LCAProjectData data;
    ASSERT_EQ(data.RestoreFromACProperties(), NoError);
    EXPECT_EQ(data.serviceLife, 50);
    EXPECT_EQ(data.standardsUnit, LCAProjectData::StandardsPerAreaPerYear);
    ASSERT_EQ(data.gwpStandards.GetSize(), 3u);
    EXPECT_EQ(data.gwpStandards[1].first, "Low energy");
    EXPECT_EQ(data.gwpStandards[1].second, 14.0);
    EXPECT_EQ(data.GetGWP(Installations), 4200.0);
    EXPECT_EQ(data.GetServiceLife(BuildingComponents), 60);
    EXPECT_EQ(data.GetFloorSettingsValue(GrossFloorArea, false), 142.5);
    EXPECT_EQ(data.GetFloorSettingsValue(ReferenceFloorArea, false), 128.0);
    EXPECT_FALSE(data.IsGrossFloorAreaEco());

    // Saving again uses the definitions the file holds.
    size_t count = DefinitionCount();
    // The guid of the last group is kept, to prove the save reused the file's project group
    // instead of making one.
    std::string group = ProjectDriver::Model().propertyGroups.back().guid.ToString();
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    EXPECT_EQ(DefinitionCount(), count);
    // The file's phases text is written back unchanged.
    EXPECT_EQ(DefinitionOf("PHASES").defaultValue.items[0].text, "A1-A3;C3;C4");
    EXPECT_EQ(ProjectDriver::Model().propertyGroups.back().guid.ToString(), group);
}
