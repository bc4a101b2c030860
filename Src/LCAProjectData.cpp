/*
 * Implements the project settings value: Reset fills the defaults, and the per-category getters
 * read hash tables through ValueOr, so an absent category yields a fallback without adding an
 * entry. The quantity accessors keep separate Eco and manual tables beside the floorSettings array
 * of current values. GetSolarGWP reads only that array, so it sees whichever value of each
 * quantity was set last.
 */
#include "LCAProjectData.hpp"

// Entry i is the name of category i, so the list follows LCAElemType order.
const GS::UniString LCAProjectData::elemNames[LCAElemTypeCount] = {
    "OperatingEmission", "BuildingComponents", "Doors", "Windows", "Inventory", "Installations", "BuildingProcess",
};

namespace {

constexpr double DefaultElectricityFactor = 0.053;  // kg CO2 per kWh
constexpr int DefaultServiceLife = 50;

template <typename K, typename V>
V ValueOr(const GS::HashTable<K, V>& table, K key, V fallback)
{
    const V* value = table.GetPtr(key);
    return value != nullptr ? *value : fallback;
}

}  // namespace

// floorSettings is zeroed first so no member is read uninitialised; Reset then sets every default.
LCAProjectData::LCAProjectData() : floorSettings{}, serviceLife(0), standardsUnit(0)
{
    Reset();
}

void LCAProjectData::Reset()
{
    for (int i = 0; i < FloorSettingCount; ++i)
        floorSettings[i] = 0.0;
    floorSettings[ElectricityFactor] = DefaultElectricityFactor;
    serviceLife = DefaultServiceLife;
    standardsUnit = StandardsPerAreaPerYear;

    // Each table is cleared before its defaults are put, so repeated resets give the same entries
    // in the same stored order.
    usedPhases.Clear();
    usedPhases.Push("A1-A3");
    usedPhases.Push("C3");
    usedPhases.Push("C4");

    floorSettingsEco.Clear();
    floorSettingsEcoValues.Clear();
    floorSettingsManualValues.Clear();

    elemIncluded.Clear();
    // Only these three categories get an inclusion entry; the others read false until they are
    // set.
    elemIncluded.Put(Inventory, true);
    elemIncluded.Put(Installations, true);
    elemIncluded.Put(BuildingProcess, true);

    elemContributions.Clear();
    elemContributions.Put(Inventory, 5.0);
    elemContributions.Put(Installations, 10.0);
    elemContributions.Put(BuildingProcess, 10.0);

    // Operating emission, building components and building process get no service life entry and
    // read 0.
    elemServiceLives.Clear();
    elemServiceLives.Put(Inventory, 30);
    elemServiceLives.Put(Installations, 25);
    elemServiceLives.Put(Windows, 25);
    elemServiceLives.Put(Doors, 25);

    elemColors.Clear();
    elemColors.Put(OperatingEmission, Gfx::Color(77, 109, 179));
    elemColors.Put(BuildingComponents, Gfx::Color(226, 130, 43));
    elemColors.Put(Doors, Gfx::Color(127, 127, 127));
    elemColors.Put(Windows, Gfx::Color(244, 198, 38));
    elemColors.Put(Inventory, Gfx::Color(102, 152, 210));
    elemColors.Put(Installations, Gfx::Color(121, 173, 70));
    elemColors.Put(BuildingProcess, Gfx::Color(48, 72, 127));
    // gwpStandards and elemGWPs are kept: they are results and user thresholds, not settings
    // that a reset should lose.
}

LCAElemType LCAProjectData::GetElemType(const GS::UniString& name)
{
    for (int i = 0; i < LCAElemTypeCount; ++i) {
        if (GetLCAElemTypeName(i) == name)
            return static_cast<LCAElemType>(i);
    }
    // An unknown name gives -1, which is no valid category; callers must check it before using it
    // as a key or index.
    return static_cast<LCAElemType>(-1);
}

GS::UniString LCAProjectData::GetElemId(LCAElemType type)
{
    return GetLCAElemTypeName(type);
}

int LCAProjectData::GetServiceLife(LCAElemType type) const
{
    return ValueOr(elemServiceLives, type, 0);
}
void LCAProjectData::SetServiceLife(LCAElemType type, int years)
{
    elemServiceLives.Put(type, years);
}
bool LCAProjectData::GetCheckBoxStatus(LCAElemType type) const
{
    return ValueOr(elemIncluded, type, false);
}
void LCAProjectData::ChangeCheckBoxStatus(LCAElemType type, bool included)
{
    elemIncluded.Put(type, included);
}
double LCAProjectData::GetContribution(LCAElemType type) const
{
    return ValueOr(elemContributions, type, 0.0);
}
void LCAProjectData::SetContribution(LCAElemType type, double percentage)
{
    elemContributions.Put(type, percentage);
}
double LCAProjectData::GetGWP(LCAElemType type) const
{
    return ValueOr(elemGWPs, type, 0.0);
}
void LCAProjectData::SetGWP(LCAElemType type, double gwp)
{
    elemGWPs.Put(type, gwp);
}
Gfx::Color LCAProjectData::GetColor(LCAElemType type) const
{
    return ValueOr(elemColors, type, Gfx::Color::White);
}
void LCAProjectData::SetColor(LCAElemType type, const Gfx::Color& color)
{
    elemColors.Put(type, color);
}

bool LCAProjectData::IsPhaseUsed(const GS::UniString& phase) const
{
    return usedPhases.Contains(phase);
}

void LCAProjectData::SetPhaseUse(const GS::UniString& phase, bool use)
{
    if (use) {
        // The check keeps an appended phase from being listed twice; removal drops only the first
        // occurrence.
        if (!usedPhases.Contains(phase))
            usedPhases.Push(phase);
    } else {
        usedPhases.DeleteFirst(phase);
    }
}

bool LCAProjectData::IsFloorSettingsEco(FloorSetting setting) const
{
    return ValueOr(floorSettingsEco, setting, false);
}

void LCAProjectData::SetFloorSettingsEco(FloorSetting setting, bool eco)
{
    floorSettingsEco.Put(setting, eco);
}

double LCAProjectData::GetFloorSettingsValue(FloorSetting setting, bool eco) const
{
    FloorSetting key = setting;
    bool fromEco = eco;
    // Example: eco true with GrossFloorArea's Eco flag false reads the manual table under
    // GrossFloorArea, and falls back to floorSettings[GrossFloorArea] when that entry is missing.
    if (setting == ReferenceFloorArea && eco) {
        key = GrossFloorArea;
        fromEco = IsFloorSettingsEco(GrossFloorArea);
    }
    const GS::HashTable<FloorSetting, double>& table = fromEco ? floorSettingsEcoValues : floorSettingsManualValues;
    if (const double* value = table.GetPtr(key))
        return *value;
    // The guard keeps an out-of-range key from indexing past the array.
    if (key < 0 || key >= FloorSettingCount)
        return 0.0;
    return floorSettings[key];
}

void LCAProjectData::SetFloorSettingsValue(FloorSetting setting, bool eco, double value)
{
    (eco ? floorSettingsEcoValues : floorSettingsManualValues).Put(setting, value);
    // The current value is updated from either table, so floorSettings holds the last value set,
    // Eco or manual.
    if (setting >= 0 && setting < FloorSettingCount)
        floorSettings[setting] = value;
}

double LCAProjectData::GetSolarGWP() const
{
    const double years = static_cast<double>(serviceLife);
    const double electricity = floorSettings[ElectricityFactor];
    // Example with serviceLife 50 and electricity factor 0.053: switch on, limit 2 and gross floor
    // area 500 give 50 × 0.053 × −1000 = −2650; switch off, 1000 from the panels gives the same
    // −2650.
    if (IsMaxSolarContribution())
        return years * (electricity * (-(floorSettings[MaxSolarContribution] * floorSettings[GrossFloorArea])));
    return years * (-(floorSettings[SolarPanels]) * electricity);
}
