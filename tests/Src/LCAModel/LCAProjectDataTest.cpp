/*
 * Tests LCAProjectData's defaults, the per-category tables and the fallbacks their getters use
 * when an entry is missing, name lookups and the list of used phases. It also covers the floor
 * settings: a current-value array, eco and manual value tables, and per-setting eco flags that
 * decide which table GetFloorSettingsValue reads. The solar credit, Reset and copy assignment are
 * tested last. Entries turns a hash table into a vector of pairs in stored order, so order is
 * compared as well as content.
 */
#include "LCAProjectData.hpp"
#include "HashTableEntries.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zelvana_test::Entries;

TEST(LCAProjectData, NewObjectHoldsTheDefaults)
{
    LCAProjectData d;
    EXPECT_EQ(d.serviceLife, 50);
    EXPECT_EQ(d.standardsUnit, 2);
    EXPECT_EQ(d.usedPhases, (GS::Array<GS::UniString>{"A1-A3", "C3", "C4"}));
    // The first five current values start at zero; the electricity factor alone has a default.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.floorSettings[i], 0.0);
    EXPECT_EQ(d.floorSettings[ElectricityFactor], 0.053);
    // With production and area both zero, the solar credit is zero.
    EXPECT_EQ(d.GetSolarGWP(), 0.0);
    EXPECT_TRUE(d.gwpStandards.IsEmpty());
    EXPECT_TRUE(d.floorSettingsEco.IsEmpty());
    EXPECT_TRUE(d.floorSettingsEcoValues.IsEmpty());
    EXPECT_TRUE(d.floorSettingsManualValues.IsEmpty());
    EXPECT_TRUE(d.elemGWPs.IsEmpty());

    EXPECT_EQ(Entries(d.elemIncluded), (std::vector<std::pair<LCAElemType, bool>>{
                                           {Inventory, true}, {Installations, true}, {BuildingProcess, true}}));
    EXPECT_EQ(Entries(d.elemContributions), (std::vector<std::pair<LCAElemType, double>>{
                                                {Inventory, 5.0}, {Installations, 10.0}, {BuildingProcess, 10.0}}));
    // Stored in this order, so the order is part of the default.
    EXPECT_EQ(Entries(d.elemServiceLives), (std::vector<std::pair<LCAElemType, int>>{
                                               {Inventory, 30}, {Installations, 25}, {Windows, 25}, {Doors, 25}}));
    const Gfx::Color colours[] = {{77, 109, 179},  {226, 130, 43}, {127, 127, 127}, {244, 198, 38},
                                  {102, 152, 210}, {121, 173, 70}, {48, 72, 127}};
    ASSERT_EQ(d.elemColors.GetSize(), 7u);
    int i = 0;
    // The colours come out keyed by types 0 to 6 in order, each with the listed RGB and full
    // alpha.
    for (const auto& [type, colour] : d.elemColors) {
        EXPECT_EQ(type, i);
        EXPECT_EQ(colour, colours[i]);
        EXPECT_EQ(colour.GetAlpha(), 255);
        ++i;
    }
}

TEST(LCAProjectData, CategoryGettersFallBackWhenEntryMissing)
{
    LCAProjectData d;
    // Deleting Doors from the colour table shows the getter's fallback; the other getters fall
    // back for types their tables never held.
    d.elemColors.Delete(Doors);
    // A missing colour reads as white, GWP, service life and contribution read as 0, and the
    // checkbox as false; the invalid type -1 is white too.
    EXPECT_EQ(d.GetColor(Doors), Gfx::Color::White);
    EXPECT_EQ(d.GetGWP(Doors), 0.0);
    EXPECT_EQ(d.GetServiceLife(BuildingComponents), 0);
    EXPECT_FALSE(d.GetCheckBoxStatus(Doors));
    EXPECT_EQ(d.GetContribution(Doors), 0.0);
    EXPECT_EQ(d.GetColor(static_cast<LCAElemType>(-1)), Gfx::Color::White);

    d.SetServiceLife(Inventory, 40);           // overwrite in place
    // A new key goes to the end and existing keys keep their places.
    d.SetServiceLife(BuildingComponents, 60);  // new: at the end
    EXPECT_EQ(Entries(d.elemServiceLives),
              (std::vector<std::pair<LCAElemType, int>>{
                  {Inventory, 40}, {Installations, 25}, {Windows, 25}, {Doors, 25}, {BuildingComponents, 60}}));
    d.ChangeCheckBoxStatus(Inventory, false);
    EXPECT_FALSE(d.GetCheckBoxStatus(Inventory));
}

TEST(LCAProjectData, ElemNamesAndLookups)
{
    for (int i = 0; i < LCAElemTypeCount; ++i) {
        // Names and types map both ways for every valid index.
        EXPECT_EQ(LCAProjectData::GetElemType(LCAProjectData::elemNames[i]), i);
        EXPECT_EQ(LCAProjectData::GetElemId(static_cast<LCAElemType>(i)), LCAProjectData::elemNames[i]);
    }
    // Name lookup is case-sensitive, and an unknown or empty name gives -1.
    EXPECT_EQ(LCAProjectData::GetElemType("doors"), -1);
    EXPECT_EQ(LCAProjectData::GetElemType(""), -1);
    // Types outside the table, such as 7 and -1, give an empty id.
    EXPECT_TRUE(LCAProjectData::GetElemId(static_cast<LCAElemType>(7)).IsEmpty());
    EXPECT_TRUE(LCAProjectData::GetElemId(static_cast<LCAElemType>(-1)).IsEmpty());
}

TEST(LCAProjectData, PhaseUse)
{
    LCAProjectData d;
    // Adding a phase already present changes nothing, so the second call leaves the list as it
    // was.
    d.SetPhaseUse("C3", true);
    d.SetPhaseUse("C3", true);
    EXPECT_EQ(d.usedPhases, (GS::Array<GS::UniString>{"A1-A3", "C3", "C4"}));
    // Removing a phase that is absent does nothing; an added phase goes to the end.
    d.SetPhaseUse("X", false);
    EXPECT_EQ(d.usedPhases.GetSize(), 3u);
    d.SetPhaseUse("D", true);
    EXPECT_EQ(d.usedPhases.GetLast(), "D");
    d.usedPhases.Push("C3");
    d.SetPhaseUse("C3", false);  // only the first occurrence goes
    EXPECT_EQ(d.usedPhases, (GS::Array<GS::UniString>{"A1-A3", "C4", "D", "C3"}));
    // The duplicate C3 pushed at the end survives, and the check is case-sensitive.
    EXPECT_TRUE(d.IsPhaseUsed("C3"));
    EXPECT_FALSE(d.IsPhaseUsed("c3"));
}

// Which table a floor setting is read from: (setting, eco flag of the read, Eco flag of the
// gross floor area, what the tables hold) -> value.
TEST(LCAProjectData, FloorSettingLookups)
{
    // Reading ReferenceFloorArea in eco mode follows the gross-area eco flag: with the flag on it
    // reads the eco table (120), with it off the manual table (100), and a missing entry falls
    // back to the current gross area (90). A manual read of the reference reads its own manual key
    // (33). GrossFloorArea reads the eco table for eco reads and the manual table otherwise, again
    // falling back to 90.
    struct Case {
        const char* name;
        FloorSetting setting;
        bool eco;
        bool grossAreaEcoFlag;
        bool manualHasKey0;
        bool ecoHasKey0;
        double expected;
    } cases[] = {
        {"reference in eco mode, gross area manual", ReferenceFloorArea, true, false, true, true, 100},
        {"reference in eco mode, gross area from eco", ReferenceFloorArea, true, true, true, true, 120},
        {"reference in eco mode, no table entry", ReferenceFloorArea, true, true, false, false, 90},
        {"reference in eco mode, flag off, only eco entry", ReferenceFloorArea, true, false, false, true, 90},
        {"reference manual reads its own key", ReferenceFloorArea, false, true, true, true, 33},
        {"gross area manual", GrossFloorArea, false, true, true, true, 100},
        {"gross area eco", GrossFloorArea, true, false, true, true, 120},
        {"gross area eco without entry", GrossFloorArea, true, false, true, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LCAProjectData d;
        // The current gross area, 90, is the fallback every case can reach.
        d.floorSettings[GrossFloorArea] = 90;
        if (c.manualHasKey0)
            d.floorSettingsManualValues.Put(GrossFloorArea, 100);
        if (c.ecoHasKey0)
            d.floorSettingsEcoValues.Put(GrossFloorArea, 120);
        // Present in every case, but only the manual reference read uses it.
        d.floorSettingsManualValues.Put(ReferenceFloorArea, 33);
        d.SetGrossFloorAreaEco(c.grossAreaEcoFlag);
        EXPECT_EQ(d.GetFloorSettingsValue(c.setting, c.eco), c.expected);
    }

    LCAProjectData d;
    // Settings outside the range read as 0 in both modes.
    EXPECT_EQ(d.GetFloorSettingsValue(static_cast<FloorSetting>(6), false), 0.0);
    EXPECT_EQ(d.GetFloorSettingsValue(static_cast<FloorSetting>(-1), true), 0.0);
}

TEST(LCAProjectData, SettingAFloorValueMakesItCurrent)
{
    LCAProjectData d;
    // The value goes into the eco table and into the current array, while the eco flag stays
    // untouched.
    d.SetFloorSettingsValue(OperationalCO2Emission, true, 7);
    // With no manual entry, a manual read falls back to the current value, 7.
    EXPECT_EQ(d.GetFloorSettingsValue(OperationalCO2Emission, false), 7);  // no manual entry: the current value
    EXPECT_EQ(d.floorSettingsEcoValues.Get(OperationalCO2Emission), 7);
    EXPECT_FALSE(d.floorSettingsManualValues.ContainsKey(OperationalCO2Emission));
    EXPECT_FALSE(d.IsOperationalCO2EmissionEco());  // the flag is the caller's

    d.SetFloorSettingsValue(OperationalCO2Emission, false, 3);
    // A manual write leaves the eco table alone, so an eco read still gives 7.
    EXPECT_EQ(d.GetFloorSettingsValue(OperationalCO2Emission, true), 7);
    EXPECT_EQ(d.GetFloorSettingsValue(OperationalCO2Emission, false), 3);
    EXPECT_EQ(d.floorSettings[OperationalCO2Emission], 3);
    EXPECT_EQ(d.floorSettings[ElectricityFactor], 0.053);  // the others keep theirs

    d.SetFloorSettingsValue(static_cast<FloorSetting>(6), false, 5);  // out of range: table only
    EXPECT_EQ(d.floorSettingsManualValues.Get(static_cast<FloorSetting>(6)), 5);
}

TEST(LCAProjectData, EcoFlags)
{
    LCAProjectData d;
    EXPECT_FALSE(d.IsSolarPanelsEco());
    // Each flag is stored under its setting in the order it was first set; the generic
    // IsFloorSettingsEco reads the same table as the named getters.
    d.SetSolarPanelsEco(true);
    d.SetMaxSolarContribution(true);
    d.SetElectricityEco(false);
    EXPECT_TRUE(d.IsFloorSettingsEco(SolarPanels));
    EXPECT_TRUE(d.IsMaxSolarContribution());
    EXPECT_FALSE(d.IsElectricityEco());
    EXPECT_EQ(Entries(d.floorSettingsEco),
              (std::vector<std::pair<FloorSetting, bool>>{
                  {SolarPanels, true}, {MaxSolarContribution, true}, {ElectricityFactor, false}}));
}

TEST(LCAProjectData, SolarCreditInBothModes)
{
    LCAProjectData d;
    d.serviceLife = 60;
    d.floorSettings[GrossFloorArea] = 200;                  // m2
    d.floorSettings[SolarPanels] = 5000;                    // kWh/a
    d.floorSettings[MaxSolarContribution] = 15;             // kWh/m2/a
    d.floorSettings[ElectricityFactor] = 0.4;               // kg CO2/kWh
    // Without the limit: -(5000 × 0.4 × 60) = -120000.
    EXPECT_DOUBLE_EQ(d.GetSolarGWP(), -(5000 * 0.4 * 60));  // production x factor x years
    d.SetMaxSolarContribution(true);
    // With the limit: -(15 × 200 × 0.4 × 60) = -72000, which replaces the production figure.
    EXPECT_DOUBLE_EQ(d.GetSolarGWP(), -(15 * 200 * 0.4 * 60));  // limit x area x factor x years
    d.SetMaxSolarContribution(false);
    EXPECT_DOUBLE_EQ(d.GetSolarGWP(), -(5000 * 0.4 * 60));
    // Read from the current values, not through the Eco/manual tables.
    d.floorSettingsManualValues.Put(SolarPanels, 1);
    EXPECT_DOUBLE_EQ(d.GetSolarGWP(), -(5000 * 0.4 * 60));
}

TEST(LCAProjectData, ResetKeepsStandardsAndCategoryGWP)
{
    // Reset restores every default shown in the first test but keeps the GWP standards and the
    // per-category GWP values.
    LCAProjectData d;
    d.gwpStandards.Push({"Limit", 12.5});
    d.SetGWP(Doors, 42);
    d.serviceLife = 80;
    d.standardsUnit = 0;
    d.SetFloorSettingsValue(GrossFloorArea, true, 120);
    d.SetGrossFloorAreaEco(true);
    d.SetContribution(Inventory, 99);
    d.usedPhases.Clear();
    d.Reset();
    EXPECT_EQ(d.gwpStandards.GetSize(), 1u);
    EXPECT_EQ(d.gwpStandards[0].second, 12.5);
    EXPECT_EQ(d.GetGWP(Doors), 42);
    EXPECT_EQ(d.serviceLife, 50);
    EXPECT_EQ(d.standardsUnit, 2);
    EXPECT_EQ(d.floorSettings[GrossFloorArea], 0.0);
    EXPECT_TRUE(d.floorSettingsEcoValues.IsEmpty());
    // The eco flag goes as well as the eco table, so reads return to manual lookups.
    EXPECT_FALSE(d.IsGrossFloorAreaEco());
    EXPECT_EQ(d.GetContribution(Inventory), 5.0);
    EXPECT_EQ(d.usedPhases.GetSize(), 3u);
}

// The settings dialog edits a copy and assigns it back: neither side may see the other's
// later changes.
TEST(LCAProjectData, CopiesAreIndependent)
{
    // The assignment must copy each table and array deeply, in both directions.
    LCAProjectData live;
    live.gwpStandards.Push({"A", 1});
    live.SetGWP(Windows, 3);
    LCAProjectData work;
    // Assignment, not copy construction, as the dialog's copy is made.
    work = live;
    work.gwpStandards[0].first = "B";
    work.SetPhaseUse("D", true);
    work.SetColor(Doors, Gfx::Color(1, 2, 3));
    work.SetFloorSettingsValue(SolarPanels, false, 10);
    work.SetElectricityEco(true);
    work.SetGWP(Windows, 4);
    work.serviceLife = 10;
    EXPECT_EQ(live.gwpStandards[0].first, "A");
    EXPECT_FALSE(live.IsPhaseUsed("D"));
    // live keeps its default Doors colour.
    EXPECT_EQ(live.GetColor(Doors), Gfx::Color(127, 127, 127));
    EXPECT_EQ(live.floorSettings[SolarPanels], 0.0);
    EXPECT_FALSE(live.IsElectricityEco());
    EXPECT_EQ(live.GetGWP(Windows), 3);
    EXPECT_EQ(live.serviceLife, 50);

    live = work;
    EXPECT_EQ(live.gwpStandards[0].first, "B");
    // The manual value written in the copy arrives with the assignment and is read through the
    // manual table.
    EXPECT_EQ(live.GetFloorSettingsValue(SolarPanels, false), 10);
    EXPECT_EQ(live.GetGWP(Windows), 4);
    EXPECT_EQ(live.serviceLife, 10);
    EXPECT_TRUE(live.IsElectricityEco());
}

}  // namespace
