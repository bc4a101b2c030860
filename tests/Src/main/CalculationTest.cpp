// The GWP calculation over a hand-computed model, and the category rows derived from it.
//
// Every expected number below was worked out by hand from the model and settings in
// HandComputedModel(); the quantities are chosen so that each step is exact in binary
// floating point, so the results are compared to the last digit.
#include "LCAModelBuilder.hpp"
#include "TestAddOn.hpp"

#include "ProcessWindowDriver.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using LCAModel::ElementValues;
using LCAModel::Skin;

// Indices of the hand-computed model.
constexpr int Concrete = 1;    // m3, A1-A3=100;C3=10;C4=5 -> 110 (C4 is not a used phase), 60 years
constexpr int Insulation = 2;  // m2, A1-A3=4;A1-A3=1;C3=0,5 -> 5.5 (both A1-A3 count), 30 years
constexpr int Steel = 3;       // kg, 7850 kg/m3, A1-A3=2;C3=0.25 -> 2.25, 25 years
constexpr int Timber = 4;      // no unit stored (m3), A1-A3=50, no service life
constexpr int Plaster = 5;     // no LCA values at all
constexpr int Structure = 2;   // layers
constexpr int Finishes = 3;

struct HandModel {
    LCAModel::Builder builder;
    Host::Guid window, door, excluded, hidden;
};

void HandComputedModel(HandModel& m)
{
    LCAModel::Builder& b = m.builder;
    b.AddLayer("Structure");
    b.AddLayer("Finishes");
    b.AddMaterial("Concrete", 2400, "A1-A3=100;C3=10;C4=5", "m3", 60);
    b.AddMaterial("Insulation", 30, "A1-A3=4;A1-A3=1;C3=0,5", "m2", 30);
    b.AddMaterial("Steel", 7850, "A1-A3=2;C3=0.25", "kg", 25);
    b.AddMaterial("Timber", 500, "A1-A3=50", "", std::nullopt);
    b.AddMaterial("Plaster", 1200, "", "", std::nullopt, false);

    // wall without LCA values: 100 %. Concrete 110 * 2 * 1 = 220; insulation 5.5 * 10 m2 * 2 = 110
    b.AddElement(Host::WallElement, Structure, {{Concrete, 2.0, 10.0}, {Insulation, 0.5, 10.0}});
    // wall at 50 %: concrete 0.5 * 110 * 1 = 55; timber 0.5 * 50 * 0.4 = 10 (no replacement factor)
    b.AddElement(Host::WallElement, Structure, {{Concrete, 1.0, 5.0}, {Timber, 0.4, 5.0}}, {std::nullopt, true, 50.0});
    // slab: concrete 330; insulation 5.5 * 20 * 2 = 220; plaster 0 (still listed)
    b.AddElement(Host::SlabElement, Finishes, {{Concrete, 3.0, 20.0}, {Insulation, 2.0, 20.0}, {Plaster, 0.3, 20.0}});
    // beam: steel 2.25 * 0.0625 m3 * 7850 kg/m3 * 2 = 2207.8125
    b.AddElement(Host::BeamElement, Structure, {{Steel, 0.0625, 1.0}});
    // window and door count their own GWP; their skins must not be read
    m.window = b.AddElement(Host::WindowElement, Finishes, {{Concrete, 5.0, 5.0}}, {200.0, std::nullopt, 50.0});
    m.door = b.AddElement(Host::DoorElement, Finishes, {{Steel, 1.0, 1.0}}, {80.0, std::nullopt, std::nullopt});
    // excluded wall and a slab not shown in 3D: nothing
    m.excluded = b.AddElement(Host::WallElement, Structure, {{Concrete, 10.0, 1.0}}, {999.0, false, std::nullopt});
    m.hidden = b.AddElement(Host::SlabElement, Structure, {{Concrete, 7.0, 1.0}}, {}, false);
    // column: timber 50 * 1 = 50
    b.AddElement(Host::ColumnElement, Finishes, {{Timber, 1.0, 0.5}});
}

// Period 50, phases A1-A3 and C3; gross floor area 200, operation 30 kg/a, reference floor
// area 160, solar panels 40 at 0.25 -> solar credit -500; doors 30 years, windows 50;
// inventory share 10 % over 25 years; installations manual 1200; construction 5 %.
void HandSettings(LCAProjectData& data)
{
    data.serviceLife = 50;
    data.usedPhases.Clear();
    data.usedPhases.Push("A1-A3");
    data.usedPhases.Push("C3");
    data.SetFloorSettingsValue(GrossFloorArea, false, 200.0);
    data.SetFloorSettingsValue(OperationalCO2Emission, false, 30.0);
    data.SetFloorSettingsValue(ReferenceFloorArea, false, 160.0);
    data.SetFloorSettingsValue(SolarPanels, false, 40.0);
    data.SetFloorSettingsValue(ElectricityFactor, false, 0.25);
    data.SetMaxSolarContribution(false);
    data.SetServiceLife(Doors, 30);
    data.SetServiceLife(Windows, 50);
    data.ChangeCheckBoxStatus(Inventory, true);
    data.SetContribution(Inventory, 10.0);
    data.SetServiceLife(Inventory, 25);
    data.ChangeCheckBoxStatus(Installations, false);
    data.SetGWP(Installations, 1200.0);
    data.ChangeCheckBoxStatus(BuildingProcess, true);
    data.SetContribution(BuildingProcess, 5.0);
}

class Calculation : public AddOnTest {};

TEST_F(Calculation, HandComputedModelGivesTheThreeSumsAndThePerLayerTable)
{
    HandModel m;
    HandComputedModel(m);
    Start(m.builder.project, HandSettings);

    addOn->palette.UpdateGWPValues();
    const MainPalette& p = addOn->palette;
    EXPECT_EQ(p.componentsSum, 3202.8125);
    EXPECT_EQ(p.windowsSum, 100.0);
    EXPECT_EQ(p.doorsSum, 80.0);

    // layer, then (material, GWP) in first-seen order
    const std::vector<std::pair<int, std::vector<std::pair<int, double>>>> expected = {
        {Structure, {{Concrete, 275.0}, {Insulation, 110.0}, {Timber, 10.0}, {Steel, 2207.8125}}},
        {Finishes, {{Concrete, 330.0}, {Insulation, 220.0}, {Plaster, 0.0}, {Timber, 50.0}}},
    };
    const LayerMaterialGWPTable& table = addOn->layerMaterialGWP;
    ASSERT_EQ(table.GetSize(), expected.size());
    double tableSum = 0.0;
    for (UIndex e = 0; e < table.GetSize(); ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        EXPECT_EQ(table[e].first, expected[e].first);
        ASSERT_EQ(table[e].second.GetSize(), expected[e].second.size());
        for (UIndex i = 0; i < table[e].second.GetSize(); ++i) {
            EXPECT_EQ(table[e].second[i].first, expected[e].second[i].first) << "pair " << i;
            EXPECT_EQ(table[e].second[i].second, expected[e].second[i].second) << "pair " << i;
            tableSum += table[e].second[i].second;
        }
    }
    EXPECT_EQ(tableSum, p.componentsSum);

    // A second run starts from zero.
    addOn->palette.UpdateGWPValues();
    EXPECT_EQ(addOn->palette.componentsSum, 3202.8125);
    EXPECT_EQ(addOn->layerMaterialGWP.GetSize(), 2u);
}

TEST_F(Calculation, WindowsDoorsAndExcludedElementsAddNothingFromTheirSkins)
{
    // Only the openings and the excluded element carry skins: if any of them were read, the
    // components sum or the table would show it.
    HandModel m;
    LCAModel::Builder& b = m.builder;
    b.AddMaterial("Concrete", 2400, "A1-A3=100", "m3", std::nullopt);
    b.AddElement(Host::WindowElement, 1, {{1, 5.0, 5.0}}, {200.0, std::nullopt, 50.0});
    b.AddElement(Host::DoorElement, 1, {{1, 1.0, 1.0}}, {80.0, std::nullopt, std::nullopt});
    b.AddElement(Host::DoorElement, 1, {{1, 1.0, 1.0}}, {500.0, false, std::nullopt});
    b.AddElement(Host::WallElement, 1, {{1, 10.0, 1.0}}, {999.0, false, std::nullopt});
    Start(b.project, HandSettings);

    addOn->palette.UpdateGWPValues();
    EXPECT_EQ(addOn->palette.componentsSum, 0.0);
    EXPECT_EQ(addOn->palette.windowsSum, 100.0);
    EXPECT_EQ(addOn->palette.doorsSum, 80.0);
    EXPECT_EQ(addOn->layerMaterialGWP.GetSize(), 0u);
}

// The per-layer table as walking it from the start builds it: the first entry of a layer, the
// first pair of a material in it, new ones at the end.
using TableShares = std::vector<std::tuple<int, int, double>>;  // layer, material, GWP

std::vector<std::pair<int, std::vector<std::pair<int, double>>>> Described(const LayerMaterialGWPTable& table)
{
    std::vector<std::pair<int, std::vector<std::pair<int, double>>>> out;
    for (const auto& entry : table) {
        out.push_back({entry.first, {}});
        for (const auto& pair : entry.second)
            out.back().second.push_back({pair.first, pair.second});
    }
    return out;
}

void AddByWalking(std::vector<std::pair<int, std::vector<std::pair<int, double>>>>& table, int layer, int material,
                  double gwp)
{
    for (auto& entry : table) {
        if (entry.first != layer)
            continue;
        for (auto& pair : entry.second)
            if (pair.first == material) {
                pair.second += gwp;
                return;
            }
        entry.second.push_back({material, gwp});
        return;
    }
    table.push_back({layer, {{material, gwp}}});
}

void AddShares(MainPalette& palette, const TableShares& shares)
{
    for (const auto& [layer, material, gwp] : shares) {
        API_Element element{};
        element.header.layer = layer;
        API_CompositeQuantity composite{};
        composite.buildMatIndex = material;
        palette.CalculateGWP(element, composite, gwp);
    }
}

TEST_F(Calculation, PerLayerTableKeepsFirstSeenOrderOverManyLayersAndMaterials)
{
    HandModel m;
    HandComputedModel(m);
    Start(m.builder.project, HandSettings);
    addOn->palette.UpdateGWPValues();

    // Hundreds of layers and materials in a scrambled order, each pair seen several times.
    TableShares shares;
    for (int i = 0; i < 6000; ++i)
        shares.emplace_back(i * 37 % 401 + 1, i * 11 % 23 + 1, (i % 9) * 0.25);
    auto expected = Described(addOn->layerMaterialGWP);
    for (const auto& [layer, material, gwp] : shares)
        AddByWalking(expected, layer, material, gwp);
    AddShares(addOn->palette, shares);
    EXPECT_EQ(Described(addOn->layerMaterialGWP), expected);

    // The table changed behind the calculation: its entries in another order, a layer twice
    // (the first one takes the shares), a list emptied, and then the whole table cleared.
    LayerMaterialGWPTable& table = addOn->layerMaterialGWP;
    std::swap(table[0], table[1]);
    const auto first = table[0];
    table.Push(first);
    table[2].second.Clear();
    const TableShares after = {{table[0].first, Concrete, 1.0}, {table[1].first, Steel, 2.0},
                               {table[2].first, Timber, 4.0},   {table[2].first, Timber, 8.0},
                               {9999, Concrete, 16.0},          {table[0].first, 7777, 32.0}};
    expected = Described(table);
    for (const auto& [layer, material, gwp] : after)
        AddByWalking(expected, layer, material, gwp);
    AddShares(addOn->palette, after);
    EXPECT_EQ(Described(table), expected);

    table.Clear();
    AddShares(addOn->palette, after);
    expected.clear();
    for (const auto& [layer, material, gwp] : after)
        AddByWalking(expected, layer, material, gwp);
    EXPECT_EQ(Described(table), expected);
}

TEST_F(Calculation, ReplacementsRoundThePeriodOverTheServiceLifeUp)
{
    struct Case {
        int period, serviceLife, replacements;
    };
    const Case cases[] = {
        {50, 30, 2}, {50, 50, 1}, {50, 60, 1}, {50, 25, 2},  {50, 1, 50},  {100, 30, 4}, {49, 50, 1},
        {1, 1, 1},   {51, 25, 3}, {0, 30, 0},  {-10, 30, 0}, {-60, 50, 0}, {50, 0, 0},   {50, -5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainPalette::Replacements(c.period, c.serviceLife), c.replacements)
            << "period " << c.period << ", service life " << c.serviceLife;
}

TEST_F(Calculation, LayerGWPFollowsUnitQuantityAndServiceLife)
{
    // One wall with one skin of 2 m3 (projected area 8 m2, density 3 kg/m3) and factor 10;
    // period 50.
    struct Case {
        const char* unit;
        std::optional<int> serviceLife;
        double density;
        double expected;
    };
    const Case cases[] = {
        {"m3", 30, 3.0, 40.0},  // 10 * 2 * factor 2
        {"m3", 50, 3.0, 20.0},  // factor 1
        {"m3", 60, 3.0, 20.0},  // outlives the period: once
        {"m3", 0, 3.0, 20.0},   // no service life: no factor
        {"m3", std::nullopt, 3.0, 20.0},
        {"m2", 50, 3.0, 80.0},  // 10 * 8 m2
        {"kg", 50, 3.0, 60.0},  // 10 * 2 m3 * 3 kg/m3
        {"kg", 50, 0.0, 0.0},   // no density: nothing
        {"M3", 50, 3.0, 60.0},  // not "m3": counted by weight
        {"", 50, 3.0, 20.0},    // no unit stored: m3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("unit ") + c.unit);
        LCAModel::Builder b({"m3", "m2", "kg", "M3"});
        b.AddMaterial("Material", c.density, "A1-A3=10", c.unit, c.serviceLife);
        b.AddElement(Host::WallElement, 1, {{1, 2.0, 8.0}});
        Start(b.project, HandSettings);
        addOn->palette.UpdateGWPValues();
        EXPECT_EQ(addOn->palette.componentsSum, c.expected);
        Stop();
    }
}

TEST_F(Calculation, AnElementWithoutLCAValuesCountsInFull)
{
    LCAModel::Builder b;
    b.AddMaterial("Concrete", 2400, "A1-A3=10", "m3", std::nullopt);
    b.AddElement(Host::WallElement, 1, {{1, 1.0, 1.0}});
    b.AddElement(Host::WallElement, 1, {{1, 1.0, 1.0}}, {std::nullopt, std::nullopt, 25.0});
    Start(b.project, HandSettings);
    addOn->palette.UpdateGWPValues();
    EXPECT_EQ(addOn->palette.componentsSum, 12.5);
}

// The process window opens with the element count, reports about 20 steps and closes.
TEST_F(Calculation, ProcessWindowReportsEverySthElement)
{
    struct Case {
        int elements;
        std::vector<Int32> values;  // after the initial 1, before the final count
    };
    auto every = [](int n, int step) {
        std::vector<Int32> values;
        for (int i = 0; i < n; i += step)
            values.push_back(i);
        return values;
    };
    const Case cases[] = {{0, {}}, {19, every(19, 1)}, {20, every(20, 1)}, {45, every(45, 2)}, {400, every(400, 20)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elements) + " elements");
        LCAModel::Builder b;
        for (int i = 0; i < c.elements; ++i)
            b.AddElement(Host::WallElement, 1, {});
        Start(b.project, HandSettings);
        Host::ProcessWindowDriver::ClearLog();
        addOn->palette.UpdateGWPValues();
        EXPECT_FALSE(Host::ProcessWindowDriver::IsOpen());

        using Event = Host::ProcessWindowDriver::Event;
        const std::vector<Event>& log = Host::ProcessWindowDriver::Log();
        ASSERT_EQ(log.size(), c.values.size() + 5);
        EXPECT_EQ(log[0].kind, Event::Open);
        EXPECT_EQ(log[0].text, "Zelvana Process");
        EXPECT_EQ(log[0].number, 1);
        EXPECT_EQ(log[1].kind, Event::Phase);
        EXPECT_EQ(log[1].text, "Calculating GWP values");
        EXPECT_EQ(log[1].number, c.elements);
        EXPECT_TRUE(log[1].flag);
        EXPECT_EQ(log[2].kind, Event::Value);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(log[3 + i].kind, Event::Value);
            EXPECT_EQ(log[3 + i].number, c.values[i]) << "update " << i;
        }
        EXPECT_EQ(log[log.size() - 2].kind, Event::Value);
        EXPECT_EQ(log[log.size() - 2].number, c.elements);
        EXPECT_EQ(log.back().kind, Event::Close);
        Stop();
    }
}

TEST_F(Calculation, WithoutAMainObjectNothingIsCalculated)
{
    LCAModel::Builder b;
    b.AddMaterial("Concrete", 2400, "A1-A3=10", "m3", std::nullopt);
    b.AddElement(Host::WallElement, 1, {{1, 1.0, 1.0}});
    Host::ProjectDriver::OpenProject(b.project);
    Host::ProcessWindowDriver::ClearLog();
    MainPalette palette;
    palette.componentsSum = 5.0;
    palette.UpdateGWPValues();
    palette.RefreshElementList(false);
    EXPECT_EQ(palette.componentsSum, 5.0);
    EXPECT_EQ(palette.cellTexts.GetSize(), 0u);
    EXPECT_TRUE(Host::ProcessWindowDriver::Log().empty());
}

TEST_F(Calculation, RunsOnTheFloorPlanAndGoesBackToTheCurrentDatabase)
{
    LCAModel::Builder b;
    b.AddMaterial("Concrete", 2400, "A1-A3=10", "m3", std::nullopt);
    b.AddElement(Host::WallElement, 1, {{1, 1.0, 1.0}});
    Host::Database section;
    section.guid = Host::Guid::Generate();
    section.type = Host::SectionWindow;
    section.name = "S-01";
    b.project.databases.push_back(section);
    // an element of the section's own database does not count
    Host::Guid other = b.AddElement(Host::WallElement, 1, {{1, 5.0, 1.0}});
    b.project.FindElement(other)->database = section.guid;
    Start(b.project, HandSettings);

    Host::ProjectDriver::SetCurrentWindow(Host::SectionWindow, section.guid);
    addOn->palette.UpdateGWPValues();
    EXPECT_EQ(addOn->palette.componentsSum, 10.0);
    EXPECT_EQ(Host::ProjectDriver::CurrentDatabase(), section.guid);
}

// --- rows ---------------------------------------------------------------------------------

class Rows : public AddOnTest {
protected:
    void Calculate(const Settings& settings)
    {
        HandModel m;
        HandComputedModel(m);
        Start(m.builder.project, settings);
        addOn->palette.UpdateGWPValues();
        addOn->palette.RefreshElementList(false);
    }

    std::string Cell(int row, int column) const
    {
        const auto& texts = addOn->palette.cellTexts;
        const UIndex index = static_cast<UIndex>((row - 1) * MainPalette::CellColumns + column - 1);
        return index < texts.GetSize() ? texts[index].ToCStr().Get() : std::string("<missing>");
    }

    // No member that charts, reports or the spreadsheet read may hold an undefined value.
    void ExpectAllFinite() const
    {
        const MainPalette& p = addOn->palette;
        for (int c = 0; c < LCAElemTypeCount; ++c) {
            EXPECT_TRUE(std::isfinite(p.rowGWP[c])) << c;
            EXPECT_TRUE(std::isfinite(p.rowGWPPerArea[c])) << c;
            EXPECT_TRUE(std::isfinite(p.rowGWPPerAreaYear[c])) << c;
            EXPECT_TRUE(std::isfinite(p.rowBaseGWP[c])) << c;
        }
        for (double sum : p.columnSums)
            EXPECT_TRUE(std::isfinite(sum));
        for (UIndex i = 0; i < p.cellTexts.GetSize(); ++i) {
            const std::string text = p.cellTexts[i].ToCStr().Get();
            EXPECT_EQ(text.find("inf"), std::string::npos) << text;
            EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        }
    }
};

TEST_F(Rows, HandComputedModelGivesTheRowValuesAndTexts)
{
    Calculate(HandSettings);
    const MainPalette& p = addOn->palette;

    struct Row {
        double gwp, perArea, perAreaYear;
    };
    // per area: GFA 200 for the first row, RFA 160 for the others; per year: / 50
    const Row rows[LCAElemTypeCount] = {
        {1000.0, 5.0, 0.1},                           // -500 + 30 * 50
        {3202.8125, 20.017578125, 0.4003515625},      // components
        {160.0, 1.0, 0.02},                           // doors 80 * 2
        {100.0, 0.625, 0.0125},                       // windows 100 * 1
        {676.5625, 4.228515625, 0.0845703125},        // (3202.8125 + 80 + 100) * 10 % * 2
        {1200.0, 7.5, 0.15},                          // manual
        {169.140625, 1.05712890625, 0.021142578125},  // 3382.8125 * 5 %, no replacement factor
    };
    double sums[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < LCAElemTypeCount; ++c) {
        SCOPED_TRACE("category " + std::to_string(c));
        EXPECT_EQ(p.rowGWP[c], rows[c].gwp);
        EXPECT_EQ(p.rowGWPPerArea[c], rows[c].perArea);
        EXPECT_EQ(p.rowGWPPerAreaYear[c], rows[c].perAreaYear);
        sums[0] += rows[c].gwp;
        sums[1] += rows[c].perArea;
        sums[2] += rows[c].perAreaYear;
    }
    EXPECT_EQ(p.rowBaseGWP[Inventory], 338.28125);
    EXPECT_EQ(p.rowBaseGWP[Installations], 1200.0);
    EXPECT_EQ(p.rowBaseGWP[BuildingProcess], 169.140625);
    EXPECT_EQ(p.columnSums[0], 6508.515625);
    EXPECT_EQ(p.columnSums[1], 39.42822265625);
    EXPECT_EQ(p.columnSums[2], sums[2]);
    EXPECT_EQ(sums[0], 6508.515625);

    ASSERT_EQ(p.cellTexts.GetSize(), 70u);
    ASSERT_EQ(p.categoryColors.GetSize(), 21u);
    const std::vector<std::vector<std::string>> texts = {
        {"Col.", "Type", "Service life", "Contribution", "GWP", "GWP per area", "GWP per area per year"},
        {"", "", "(year)", "(%)", "(kg CO2-eq)", "(kg CO2-eq/m2)", "(kg CO2-eq/m2/a)"},
        {"", "Operational energy use (B6)", "-", "-", "1000.00", "5.00", "0.10"},
        {"", "Building components", "-", "-", "3202.81", "20.02", "0.40"},
        {"", "Doors", "30", "-", "160.00", "1.00", "0.02"},
        {"", "Windows", "50", "-", "100.00", "0.62", "0.01"},
        {"", "Inventory", "25", "10.00", "676.56", "4.23", "0.08"},
        {"", "Installations", "-", "-", "1200.00", "7.50", "0.15"},
        {"", "Construction process (A4, A5)", "-", "5.00", "169.14", "1.06", "0.02"},
        {"", "TOTAL", "-", "-", "6508.52", "39.43", "0.79"},
    };
    for (int row = 1; row <= 10; ++row)
        for (int column = 1; column <= 7; ++column)
            EXPECT_EQ(Cell(row, column), texts[row - 1][column - 1]) << "row " << row << ", column " << column;

    // colours: red, green, blue of each category in order
    const Gfx::Color first = addOn->projectData.GetColor(OperatingEmission);
    const Gfx::Color last = addOn->projectData.GetColor(BuildingProcess);
    EXPECT_EQ(p.categoryColors[0], first.GetRed());
    EXPECT_EQ(p.categoryColors[1], first.GetGreen());
    EXPECT_EQ(p.categoryColors[2], first.GetBlue());
    EXPECT_EQ(p.categoryColors[20], last.GetBlue());
    EXPECT_FALSE(p.lastUpdateTime.IsEmpty());
    EXPECT_TRUE(DialogDriver::Alerts().empty());
}

TEST_F(Rows, TheOpenListShowsTheCellTextsAndKeepsItsSelection)
{
    Calculate(HandSettings);
    API_MenuParams menu;
    menu.menuItemRef = {Zelvana::PaletteMenu, 1};
    addOn->MenuHandler(&menu);
    const short id = DialogDriver::FindDialog(MainPalette::LayoutId);
    ASSERT_NE(id, 0);

    auto check = [&]() {
        const auto list = DialogDriver::GetList(id, MainPalette::ElementListItem);
        ASSERT_TRUE(list.has_value());
        ASSERT_EQ(list->rows.size(), 9u);
        EXPECT_EQ(list->rows[0].status, 2);
        EXPECT_EQ(list->rows[8].style, 16);
        // list tabs 2, 3, 5, 6, 7, 8 show cell columns 2 to 7 of the rows below the headers
        const short tabs[] = {2, 3, 5, 6, 7, 8};
        for (short row = 2; row <= 9; ++row)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(DialogDriver::CellText(id, MainPalette::ElementListItem, row, tabs[i]), Cell(row + 1, i + 2))
                    << "row " << row << ", tab " << tabs[i];
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(DialogDriver::CellText(id, MainPalette::ElementListItem, 1, tabs[i]), Cell(2, i + 2));
        EXPECT_EQ(DialogDriver::GetItem(id, MainPalette::LastUpdateTextItem)->text,
                  addOn->palette.lastUpdateTime.ToCStr().Get());
    };
    check();
    ASSERT_TRUE(DialogDriver::SelectRows(id, MainPalette::ElementListItem, {4}));
    for (bool keepRows : {false, true}) {
        SCOPED_TRACE(keepRows ? "keeping the rows" : "rebuilding the rows");
        addOn->projectData.SetServiceLife(Doors, 50);
        addOn->palette.RefreshElementList(keepRows);
        check();
        EXPECT_EQ(Cell(5, 3), "50");
        EXPECT_TRUE(DialogDriver::GetList(id, MainPalette::ElementListItem)->rows[3].selected);
    }
}

TEST_F(Rows, NearlyZeroFloorAreasShowDashesAndCountZero)
{
    struct Case {
        double referenceArea;
        bool divides;
    };
    for (const Case c : {Case{0.0, false}, Case{0.000005, false}, Case{-0.000005, false}, Case{0.00002, true}}) {
        SCOPED_TRACE("reference floor area " + std::to_string(c.referenceArea));
        Calculate([&](LCAProjectData& data) {
            HandSettings(data);
            data.SetFloorSettingsValue(ReferenceFloorArea, false, c.referenceArea);
        });
        const MainPalette& p = addOn->palette;
        EXPECT_EQ(p.rowGWPPerArea[OperatingEmission], 5.0);  // the gross floor area still divides
        for (int c2 = BuildingComponents; c2 < LCAElemTypeCount; ++c2) {
            if (c.divides) {
                EXPECT_NE(Cell(c2 + 3, 6), "-");
                continue;
            }
            EXPECT_EQ(p.rowGWPPerArea[c2], 0.0);
            EXPECT_EQ(p.rowGWPPerAreaYear[c2], 0.0);
            EXPECT_EQ(Cell(c2 + 3, 6), "-");
            EXPECT_EQ(Cell(c2 + 3, 7), "-");
            EXPECT_NE(Cell(c2 + 3, 5), "-");  // the GWP itself still shows
        }
        if (!c.divides) {
            EXPECT_EQ(p.columnSums[1], 5.0);
            EXPECT_EQ(p.columnSums[2], 0.1);
        }
        ExpectAllFinite();
        Stop();
    }
}

TEST_F(Rows, APeriodBelowOneYearNeverGivesUndefinedValues)
{
    for (int period : {0, -5}) {
        SCOPED_TRACE("period " + std::to_string(period));
        Calculate([&](LCAProjectData& data) {
            HandSettings(data);
            data.serviceLife = period;
        });
        ASSERT_EQ(addOn->projectData.serviceLife, period);
        const MainPalette& p = addOn->palette;
        for (int c = 0; c < LCAElemTypeCount; ++c) {
            EXPECT_EQ(p.rowGWPPerAreaYear[c], 0.0);
            EXPECT_EQ(Cell(c + 3, 7), "-");
        }
        // nothing is replaced over no period: materials with a service life count nothing
        EXPECT_EQ(p.rowGWP[Doors], 0.0);
        EXPECT_EQ(p.componentsSum, 10.0 + 50.0);  // timber has no service life and counts once
        ExpectAllFinite();
        Stop();
    }
}

TEST_F(Rows, AServiceLifeBelowOneWarnsAtEveryRefreshAndCountsZero)
{
    Calculate([](LCAProjectData& data) {
        HandSettings(data);
        data.SetServiceLife(Doors, 0);
        data.SetServiceLife(Installations, -1);  // its check box is off: warned all the same
    });
    const MainPalette& p = addOn->palette;
    EXPECT_EQ(p.rowGWP[Doors], 0.0);
    EXPECT_EQ(p.rowGWP[Installations], 1200.0);
    auto alerts = DialogDriver::Alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, "Warning");
    EXPECT_EQ(alerts[0].largeText, "Service life canot be less than 1!");
    EXPECT_EQ(alerts[0].smallText, "");
    EXPECT_EQ(alerts[0].buttons[0], "OK");

    addOn->palette.RefreshElementList(false);
    EXPECT_EQ(DialogDriver::Alerts().size(), 4u);
    ExpectAllFinite();
}

TEST_F(Rows, InventoryWithoutShareUsesTheManualGWPWithoutReplacements)
{
    Calculate([](LCAProjectData& data) {
        HandSettings(data);
        data.ChangeCheckBoxStatus(Inventory, false);
        data.SetGWP(Inventory, 480.0);
        data.ChangeCheckBoxStatus(BuildingProcess, false);
        data.SetGWP(BuildingProcess, 64.0);
    });
    const MainPalette& p = addOn->palette;
    EXPECT_EQ(p.rowGWP[Inventory], 480.0);
    EXPECT_EQ(p.rowBaseGWP[Inventory], 480.0);
    EXPECT_EQ(Cell(7, 3), "-");
    EXPECT_EQ(Cell(7, 4), "-");
    EXPECT_EQ(p.rowGWP[BuildingProcess], 64.0);
    EXPECT_EQ(Cell(9, 4), "-");
}

TEST_F(Rows, StoredValuesThatAreNotNumbersShowDashes)
{
    // The project may hold anything a user typed into the definitions' defaults; a value that
    // is not a finite number must not reach a sum.
    Calculate(HandSettings);
    addOn->projectData.SetGWP(Installations, std::nan(""));
    addOn->projectData.SetFloorSettingsValue(GrossFloorArea, false, INFINITY);
    addOn->palette.RefreshElementList(false);
    EXPECT_EQ(Cell(8, 5), "-");
    EXPECT_EQ(Cell(3, 6), "-");
    ExpectAllFinite();
}

}  // namespace
