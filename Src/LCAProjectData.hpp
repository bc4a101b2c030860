// The project-wide settings of the life-cycle assessment: the six project quantities (typed by
// hand or taken from the energy evaluation), the considered service life, the GWP thresholds
// and their unit, the life-cycle phases that count, and per result category whether it is
// included, its contribution, GWP, service life and colour.
//
// A plain value: copies are independent (dialogs edit a copy and assign it back on OK). All
// tables keep insertion order, which is the order they are stored in the project.
#pragma once

#include "ACAPI/Errors.hpp"
#include "FloorSetting.hpp"
#include "GS/Array.hpp"
#include "GS/HashTable.hpp"
#include "GS/Pair.hpp"
#include "GS/UniString.hpp"
#include "Gfx/Color.hpp"
#include "LCAElemType.hpp"

class LCAProjectData {
public:
    // Units of the GWP standards.
    enum StandardsUnit : int {
        StandardsTotal = 0,          // kg CO2eq
        StandardsPerArea = 1,        // kg CO2eq/m2
        StandardsPerAreaPerYear = 2  // kg CO2eq/m2/a
    };

    LCAProjectData();

    // Back to the defaults. The GWP standards and the category GWP values are kept.
    void Reset();

    // The category of a stored name (exact comparison); -1 when no category has that name.
    static LCAElemType GetElemType(const GS::UniString& name);
    // The stored name of a category; an empty text outside 0 to 6.
    static GS::UniString GetElemId(LCAElemType type);

    // Per category. A getter gives 0, false, 0.0, 0.0 and white for a category without an
    // entry; a setter overwrites the entry or adds it at the end.
    int GetServiceLife(LCAElemType type) const;
    void SetServiceLife(LCAElemType type, int years);
    bool GetCheckBoxStatus(LCAElemType type) const;
    void ChangeCheckBoxStatus(LCAElemType type, bool included);
    double GetContribution(LCAElemType type) const;
    void SetContribution(LCAElemType type, double percentage);
    double GetGWP(LCAElemType type) const;
    void SetGWP(LCAElemType type, double gwp);
    Gfx::Color GetColor(LCAElemType type) const;
    void SetColor(LCAElemType type, const Gfx::Color& color);

    // Used life-cycle phases (exact comparison). Using an absent phase appends it; not using a
    // present one removes its first occurrence.
    bool IsPhaseUsed(const GS::UniString& phase) const;
    void SetPhaseUse(const GS::UniString& phase, bool use);

    // Whether a quantity comes from the energy evaluation ("Eco"); false when never set.
    bool IsFloorSettingsEco(FloorSetting setting) const;
    void SetFloorSettingsEco(FloorSetting setting, bool eco);
    bool IsGrossFloorAreaEco() const { return IsFloorSettingsEco(GrossFloorArea); }
    void SetGrossFloorAreaEco(bool eco) { SetFloorSettingsEco(GrossFloorArea, eco); }
    bool IsOperationalCO2EmissionEco() const { return IsFloorSettingsEco(OperationalCO2Emission); }
    void SetOperationalCO2EmissionEco(bool eco) { SetFloorSettingsEco(OperationalCO2Emission, eco); }
    bool IsReferenceFloorAreaEco() const { return IsFloorSettingsEco(ReferenceFloorArea); }
    void SetReferenceFloorAreaEco(bool eco) { SetFloorSettingsEco(ReferenceFloorArea, eco); }
    bool IsSolarPanelsEco() const { return IsFloorSettingsEco(SolarPanels); }
    void SetSolarPanelsEco(bool eco) { SetFloorSettingsEco(SolarPanels, eco); }
    // The flag of the maximum solar contribution switches the limit of the solar credit on.
    bool IsMaxSolarContribution() const { return IsFloorSettingsEco(MaxSolarContribution); }
    void SetMaxSolarContribution(bool use) { SetFloorSettingsEco(MaxSolarContribution, use); }
    bool IsElectricityEco() const { return IsFloorSettingsEco(ElectricityFactor); }
    void SetElectricityEco(bool eco) { SetFloorSettingsEco(ElectricityFactor, eco); }

    // The value of a quantity from the Eco values (eco) or the manual values. In Eco mode the
    // reference floor area is the gross floor area, read from the table its own Eco flag
    // chooses. A table without the entry falls back to the current value floorSettings[key]
    // (0.0 for a key outside 0 to 5).
    double GetFloorSettingsValue(FloorSetting setting, bool eco) const;
    // Stores the value in the Eco or the manual values, and makes it the current value. The
    // Eco flag is the caller's to set.
    void SetFloorSettingsValue(FloorSetting setting, bool eco, double value);

    // The (negative) GWP credit of solar electricity over the considered service life: with
    // the maximum-solar-contribution switch on, the contribution limit times the gross floor
    // area; otherwise the panels' production; times the electricity factor and the years.
    double GetSolarGWP() const;

    // Saving into and reading from the project's property definitions; defined with the
    // storage code (LCAProjectDataStorage.cpp). Saving runs as one undoable command and returns
    // the host's first refusal (nothing is then changed); reading returns the host's error
    // when it cannot list the property groups.
    GSErrCode StoreToACProperties();
    GSErrCode RestoreFromACProperties();

    // The stored names of the categories, in LCAElemType order.
    static const GS::UniString elemNames[LCAElemTypeCount];

    // --- the data, in the order it is declared and copied ---
    double floorSettings[FloorSettingCount];                  // current value of each quantity (last one set)
    int serviceLife;                                          // considered service life in years
    int standardsUnit;                                        // StandardsUnit of the GWP standards
    GS::Array<GS::Pair<GS::UniString, double>> gwpStandards;  // (name, threshold), user order
    GS::Array<GS::UniString> usedPhases;
    GS::HashTable<FloorSetting, bool> floorSettingsEco;             // quantity comes from the energy evaluation
    GS::HashTable<FloorSetting, double> floorSettingsEcoValues;     // values from the energy evaluation
    GS::HashTable<FloorSetting, double> floorSettingsManualValues;  // values typed by hand
    GS::HashTable<LCAElemType, bool> elemIncluded;
    GS::HashTable<LCAElemType, double> elemContributions;  // percent
    GS::HashTable<LCAElemType, double> elemGWPs;
    GS::HashTable<LCAElemType, int> elemServiceLives;  // years
    GS::HashTable<LCAElemType, Gfx::Color> elemColors;
};
