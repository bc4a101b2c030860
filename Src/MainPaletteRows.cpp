// The category rows, the TOTAL row and the values the charts and reports read.
//
// Every value lands in a member first (row values, column sums, cell texts, colours), and the
// list shows those members while the palette is open; a closed palette still gets its members
// refreshed, because the reports read them without opening it.
//
// Nothing here divides by a period below one year or a floor area that is (nearly) zero: such
// a value makes the dependent columns "-" and 0, so no text, chart or report ever sees an
// infinite or undefined number.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "ResourceIds.hpp"
#include "Zelvana.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

using ResourceIds::PaletteStringList;
// Indexes into the palette string list. Header and unit texts are read at consecutive indexes from
// their first index, and each category name sits at CategoryNameIndex plus its category number.
constexpr Int32 HeaderFirstIndex = 1;    // "Col." .. "GWP per area per year"
constexpr Int32 UnitFirstIndex = 8;      // "(year)" .. "(kg CO2-eq/m2/a)"
constexpr Int32 CategoryNameIndex = 13;  // + category
constexpr Int32 TotalIndex = 20;
constexpr Int32 ServiceLifeAlertIndex = 24;

// Check-box images built into the dialog manager.
constexpr GSResModule BuiltInIconModule = -4;
// Tab 4 of a category row that has a share check box shows one of these two images, chosen from
// the category's stored check-box status.
constexpr short CheckedIcon = -3;
constexpr short UncheckedIcon = -4;

constexpr short UnitsRowStatus = 2;

// Reads one text of the palette string list by its index.
GS::UniString PaletteText(Int32 index)
{
    return AddOnDialog::Text(PaletteStringList, index);
}

GS::UniString Dash()
{
    return GS::UniString("-");
}

GS::UniString IntText(int value)
{
    return GS::UniString(std::to_string(value));
}

// Formats the local wall-clock time as "YYYY-MM-DD HH:MM". The sixteen characters fit the 32-byte
// buffer. This stamp becomes lastUpdateTime, which placed report objects also read.
GS::UniString CurrentTimeText()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return GS::UniString(text);
}

// Returns true only strictly inside (-AreaEpsilon, AreaEpsilon). A divisor exactly at the epsilon
// still counts as usable.
bool IsNearlyZero(double value)
{
    return value > -MainPalette::AreaEpsilon && value < MainPalette::AreaEpsilon;
}

}  // namespace

// Infinite or NaN values become "-". Every finite value is formatted with two decimals through the
// dialog manager's real-number conversion.
GS::UniString MainPalette::NumberText(double value)
{
    if (!std::isfinite(value))
        return Dash();
    DGUnitData unit{};
    unit.realDecimals = 2;
    return DGDoubleToStringUnit(&unit, value, DG_ET_REAL);
}

// Rebuilds every member the charts and reports read, and copies it into the list only while the
// palette is open. With keepRows the existing rows only get new texts. Otherwise the list is
// emptied and refilled with the units row, one row per category and the TOTAL row, in the order of
// the insertions below.
void MainPalette::RefreshElementList(bool keepRows)
{
    if (addOn == nullptr)
        return;
    const short id = GetDialogID();
    const bool open = IsOpen();
    const LCAProjectData& data = addOn->projectData;

    cellTexts.Clear();
    categoryColors.Clear();

    lastUpdateTime = CurrentTimeText();
    // Remembers the selected row so it can be selected again after a rebuild; 0 means nothing was
    // selected.
    short selected = 0;
    // Rewriting texts needs the rows in place; a list that lost them is rebuilt instead.
    if (open && keepRows && DGListGetItemCount(id, ElementListItem) != TotalRow)
        keepRows = false;
    if (open) {
        DGSetItemText(id, LastUpdateTextItem, lastUpdateTime);
        selected = DGListGetSelected(id, ElementListItem, 1);
        // Drawing stays off until all rows are written, so the list is not repainted row by row.
        DGListDisableDraw(id, ElementListItem);
        if (!keepRows) {
            DGListDeleteItem(id, ElementListItem, DG_ALL_ITEMS);
            DGListInsertItem(id, ElementListItem, DG_LIST_BOTTOM);
        }
    }
    // The three GWP columns are summed from scratch on each refresh. Each category's FinishRow
    // adds to them, and SetTotal reads them after the loop.
    columnSums[0] = columnSums[1] = columnSums[2] = 0.0;

    // cellTexts starts with the header texts, then the units row: two empty cells followed by the
    // five unit texts.
    for (Int32 i = 0; i < CellColumns; ++i)
        cellTexts.Push(PaletteText(HeaderFirstIndex + i));
    cellTexts.Push(GS::UniString());
    cellTexts.Push(GS::UniString());
    // These are the list tabs that receive the five unit texts, in the order of the unit strings.
    const short unitTabs[5] = {3, 5, 6, 7, 8};
    for (Int32 i = 0; i < 5; ++i) {
        GS::UniString unitText = PaletteText(UnitFirstIndex + i);
        cellTexts.Push(unitText);
        if (open)
            DGListSetTabItemText(id, ElementListItem, UnitsRow, unitTabs[i], unitText);
    }
    if (open)
        DGListSetItemStatus(id, ElementListItem, UnitsRow, UnitsRowStatus);

    // Each category pushes its red, green and blue components to categoryColors, so category c's
    // colour starts at index 3c.
    for (int c = 0; c < LCAElemTypeCount; ++c) {
        const LCAElemType type = static_cast<LCAElemType>(c);
        const Gfx::Color color = data.GetColor(type);
        categoryColors.Push(color.GetRed());
        categoryColors.Push(color.GetGreen());
        categoryColors.Push(color.GetBlue());
        if (open) {
            if (!keepRows)
                DGListInsertItem(id, ElementListItem, DG_LIST_BOTTOM);
            // Only categories from Inventory onward have a share check box. Their icon is reset on
            // every refresh so it follows the stored status.
            if (c >= Inventory) {
                DG::Icon icon(BuiltInIconModule, data.GetCheckBoxStatus(type) ? CheckedIcon : UncheckedIcon);
                DGListSetTabItemIcon(id, ElementListItem, static_cast<short>(CategoryFirstRow + c), 4, icon);
            }
        }
        switch (type) {
            case OperatingEmission: SetOperatingEmission(c); break;
            case BuildingComponents: SetBuildingComponents(c); break;
            // The setters do not read the third argument.
            case Doors: SetDoors(c, type, 0.0); break;
            case Windows: SetWindows(c, type, 0.0); break;
            case Inventory: SetInventory(c, type, 0.0); break;
            case Installations: SetInstallations(c, type, 0.0); break;
            case BuildingProcess: SetBuildingProcess(c, type); break;
        }
    }

    // This last inserted row is the TOTAL row that SetTotal fills.
    if (open && !keepRows)
        DGListInsertItem(id, ElementListItem, DG_LIST_BOTTOM);
    // SetTotal needs the sums of all categories. The chart data is refreshed only after every row
    // value is final.
    SetTotal();
    RefreshChartData();

    if (open) {
        // A kept list keeps its selection on its own; only a rebuilt list gets the remembered row
        // back.
        if (!keepRows && selected > 0)
            DGListSelectItem(id, ElementListItem, selected);
        DGListEnableDraw(id, ElementListItem);
        DGRedrawItem(id, ElementListItem);
        DGRedrawItem(id, PieChartItem);
        DGRedrawItem(id, BarChartItem);
    }
}

// Turns the category's stored GWP into the three displayed values. It writes the per-area members,
// adds all three values to columnSums and returns the texts. Example: a GWP of 12000 over an area
// of 400 with a 50-year period gives 30 per area and 0.6 per area and year.
void MainPalette::FinishRow(int category, double divisor, GS::UniString texts[3])
{
    // This is the project's period, not the category's own service life.
    const int period = addOn->projectData.serviceLife;
    // A value that cannot be computed counts as 0 and shows "-": a stored number that is not
    // finite, a (nearly) zero or undefined floor area, a period below one year.
    const bool hasGWP = std::isfinite(rowGWP[category]);
    if (!hasGWP)
        rowGWP[category] = 0.0;
    if (!std::isfinite(rowBaseGWP[category]))
        rowBaseGWP[category] = 0.0;
    double perArea = 0.0;
    double perAreaYear = 0.0;
    // A missing GWP also turns the dependent columns into "-", even when the area is usable.
    bool hasPerArea = hasGWP && std::isfinite(divisor) && !IsNearlyZero(divisor);
    if (hasPerArea) {
        perArea = rowGWP[category] / divisor;
        hasPerArea = std::isfinite(perArea);
        if (!hasPerArea)
            perArea = 0.0;
    }
    // The per-area-per-year value is computed only when the per-area value is. A period of 0 or
    // less leaves it as "-" and 0.
    const bool hasPerAreaYear = hasPerArea && period > 0;
    if (hasPerAreaYear)
        perAreaYear = perArea / period;
    rowGWPPerArea[category] = perArea;
    rowGWPPerAreaYear[category] = perAreaYear;

    // Values that cannot be computed were set to 0 above, so the sums stay finite.
    columnSums[0] += rowGWP[category];
    columnSums[1] += perArea;
    columnSums[2] += perAreaYear;

    texts[0] = hasGWP ? NumberText(rowGWP[category]) : Dash();
    texts[1] = hasPerArea ? NumberText(perArea) : Dash();
    texts[2] = hasPerAreaYear ? NumberText(perAreaYear) : Dash();
}

// Pushes the row's cell texts to cellTexts whether or not the palette is open; the first cell is
// always empty. The visible list gets the rest in tabs 2, 3 and 5 to 8. Tab 4 is left for the
// check-box icon that RefreshElementList sets.
void MainPalette::PutRow(short row, const GS::UniString& name, const GS::UniString& serviceLife,
                         const GS::UniString& contribution, const GS::UniString gwpTexts[3])
{
    const GS::UniString rowTexts[CellColumns] = {GS::UniString(), name,        serviceLife, contribution,
                                                 gwpTexts[0],     gwpTexts[1], gwpTexts[2]};
    for (const GS::UniString& text : rowTexts)
        cellTexts.Push(text);
    if (!IsOpen())
        return;
    const short tabs[CellColumns - 1] = {2, 3, 5, 6, 7, 8};
    for (int i = 0; i < CellColumns - 1; ++i)
        DGListSetTabItemText(GetDialogID(), ElementListItem, row, tabs[i], rowTexts[i + 1]);
}

// Gives a category's replacement count by passing the project period and the category's service
// life to Replacements. A service life below one year raises the alert and returns 0, which makes
// the row's GWP 0. Every refresh calls this again, so the alert comes back each time while the
// value stays below one.
int MainPalette::CategoryReplacements(LCAElemType type)
{
    const int serviceLife = addOn->projectData.GetServiceLife(type);
    if (serviceLife < 1) {
        AddOnDialog::AlertWarning(PaletteText(ServiceLifeAlertIndex));
        return 0;
    }
    return Replacements(addOn->projectData.serviceLife, serviceLife);
}

void MainPalette::SetOperatingEmission(int category)
{
    const LCAProjectData& data = addOn->projectData;
    // Solar GWP plus the yearly operational emission times the period. Example: 500 + 20 × 50 =
    // 1500. Only this row divides by gross floor area; every other row uses reference floor area.
    rowGWP[category] = data.GetSolarGWP() + data.floorSettings[OperationalCO2Emission] * data.serviceLife;
    GS::UniString texts[3];
    FinishRow(category, data.floorSettings[GrossFloorArea], texts);
    PutRow(static_cast<short>(CategoryFirstRow + category), PaletteText(CategoryNameIndex + category), Dash(), Dash(),
           texts);
}

void MainPalette::SetBuildingComponents(int category)
{
    rowGWP[category] = componentsSum;
    GS::UniString texts[3];
    FinishRow(category, addOn->projectData.floorSettings[ReferenceFloorArea], texts);
    PutRow(static_cast<short>(CategoryFirstRow + category), PaletteText(CategoryNameIndex + category), Dash(), Dash(),
           texts);
}

// Used by both doors and windows: the category's summed GWP times its replacement count, shown
// with the category's own service life.
void MainPalette::SetReplacedRow(int category, LCAElemType type, double sum)
{
    rowGWP[category] = sum * CategoryReplacements(type);
    GS::UniString texts[3];
    FinishRow(category, addOn->projectData.floorSettings[ReferenceFloorArea], texts);
    PutRow(static_cast<short>(CategoryFirstRow + category), PaletteText(CategoryNameIndex + category),
           IntText(addOn->projectData.GetServiceLife(type)), Dash(), texts);
}

void MainPalette::SetDoors(int category, LCAElemType type, double)
{
    SetReplacedRow(category, type, doorsSum);
}

void MainPalette::SetWindows(int category, LCAElemType type, double)
{
    SetReplacedRow(category, type, windowsSum);
}

void MainPalette::SetInventory(int category, LCAElemType type, double)
{
    const LCAProjectData& data = addOn->projectData;
    // The alert comes up for a bad service life whether or not the share is in use.
    const int replacements = CategoryReplacements(type);
    const bool share = data.GetCheckBoxStatus(type);
    // With the share on, the base is a percentage of components, doors and windows together, which
    // is then multiplied by the replacement count. Example: sums of 10000 at 5 % give a base of
    // 500, and with 2 replacements a GWP of 1000. With the share off, the typed GWP is both the
    // base and the result.
    if (share) {
        rowBaseGWP[category] = (componentsSum + doorsSum + windowsSum) * data.GetContribution(type) / 100.0;
        rowGWP[category] = rowBaseGWP[category] * replacements;
    } else {
        rowBaseGWP[category] = rowGWP[category] = data.GetGWP(type);
    }
    GS::UniString texts[3];
    FinishRow(category, data.floorSettings[ReferenceFloorArea], texts);
    PutRow(static_cast<short>(CategoryFirstRow + category), PaletteText(CategoryNameIndex + category),
           share ? IntText(data.GetServiceLife(type)) : Dash(), share ? NumberText(data.GetContribution(type)) : Dash(),
           texts);
}

// Installations follow exactly the inventory rules.
void MainPalette::SetInstallations(int category, LCAElemType type, double value)
{
    SetInventory(category, type, value);
}

// Works like SetInventory but without replacements. The share's GWP is the percentage alone, and
// no service life is shown.
void MainPalette::SetBuildingProcess(int category, LCAElemType type)
{
    const LCAProjectData& data = addOn->projectData;
    const bool share = data.GetCheckBoxStatus(type);
    if (share)
        rowBaseGWP[category] = rowGWP[category] =
            (componentsSum + doorsSum + windowsSum) * data.GetContribution(type) / 100.0;
    else
        rowBaseGWP[category] = rowGWP[category] = data.GetGWP(type);
    GS::UniString texts[3];
    FinishRow(category, data.floorSettings[ReferenceFloorArea], texts);
    PutRow(static_cast<short>(CategoryFirstRow + category), PaletteText(CategoryNameIndex + category), Dash(),
           share ? NumberText(data.GetContribution(type)) : Dash(), texts);
}

// Writes the summed columns as the TOTAL row. The sums are always formatted as numbers, so rows
// shown as "-" add 0 to the total rather than making it "-".
void MainPalette::SetTotal()
{
    const GS::UniString sums[3] = {NumberText(columnSums[0]), NumberText(columnSums[1]), NumberText(columnSums[2])};
    PutRow(TotalRow, PaletteText(TotalIndex), Dash(), Dash(), sums);
    if (IsOpen())
        DGListSetItemStyle(GetDialogID(), ElementListItem, TotalRow, DG_IS_BOLD);
}
