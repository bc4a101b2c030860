// The report library-part objects in the plan: placing the result report object at a point the
// user clicks, and rewriting the parameters of every placed result report and material CO2
// report object that asks for it ("addon_update" 1) after a recalculation.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "PlacedReportObjects.hpp"
#include "ResourceIds.hpp"
#include "UACPlus.hpp"
#include "Zelvana.hpp"

#include <functional>

using AddOnDialog::Text;

namespace {

constexpr Int32 PartMissingIndex = 8;
using ResourceIds::PaletteStringList;
constexpr Int32 PlacePromptIndex = 25;
constexpr Int32 PlaceUndoIndex = 26;
constexpr Int32 ResultUndoIndex = 27;
constexpr Int32 MaterialUndoIndex = 21;

// Palette items whose texts head the placed object's table and charts.
constexpr short PaletteNameItems[] = {6, 7, 8};

// Copies a paged array of any page size, element by element and in order, into the page-8 type
// that every memo array below is built from; an empty input gives an empty array.
template <typename T, USize Page>
GS::PagedArray<T, 8> ToParamValues(const GS::PagedArray<T, Page>& values)
{
    GS::PagedArray<T, 8> out;
    for (UIndex i = 0; i < values.GetSize(); ++i)
        out.Push(values[i]);
    return out;
}

}  // namespace

// Appends and does not clear: each window type is pushed in the same step as the query that lists
// its databases, so types[k] and queries[k] always belong together.
void MainPalette::SetDatabaseTypesAndCommands(GS::Array<API_WindowTypeID>& types, GS::Array<API_DatabaseID>& queries)
{
    static constexpr std::pair<API_WindowTypeID, API_DatabaseID> kinds[] = {
        {APIWind_WorksheetID, APIDb_GetWorksheetDatabasesID},
        {APIWind_SectionID, APIDb_GetSectionDatabasesID},
        {APIWind_ElevationID, APIDb_GetElevationDatabasesID},
        {APIWind_InteriorElevationID, APIDb_GetInteriorElevationDatabasesID},
        {APIWind_DetailID, APIDb_GetDetailDatabasesID},
        {APIWind_LayoutID, APIDb_GetLayoutDatabasesID},
        {APIWind_MasterLayoutID, APIDb_GetMasterLayoutDatabasesID}};
    for (const auto& [type, query] : kinds) {
        types.Push(type);
        queries.Push(query);
    }
}

// Gathers the floor plan plus every database of the kinds listed above, and leaves the database
// that was current on entry current again.
void MainPalette::GetAllDatabases(GS::Array<API_WindowInfo>& databases)
{
    API_DatabaseInfo current{};
    ACAPI_Database_GetCurrentDatabase(&current);

    API_WindowInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    ACAPI_Database_ChangeCurrentDatabase(&floorPlan);
    databases.Push(floorPlan);

    GS::Array<API_WindowTypeID> types;
    GS::Array<API_DatabaseID> queries;
    SetDatabaseTypesAndCommands(types, queries);
    // Bounded by both sizes, so arrays that were not empty when passed in cannot pair a type with
    // another kind's query.
    for (UIndex k = 0; k < types.GetSize() && k < queries.GetSize(); ++k) {
        GS::Array<API_DatabaseUnId> ids;
        // A kind whose query fails adds nothing, and the loop goes on to the next kind.
        if (ACAPI_Database(queries[k], &ids) != NoError)
            continue;
        for (const API_DatabaseUnId& id : ids) {
            API_WindowInfo info{};
            info.typeID = types[k];
            info.databaseUnId = id;
            databases.Push(info);
        }
    }

    // Reached however many queries failed, so the caller's current database is restored.
    ACAPI_Database_ChangeCurrentDatabase(&current);
}

// Fills an object's memo from what the palette already holds (table texts, colours, pie and bar
// figures, update time); nothing is recalculated here.
void MainPalette::UpdateMemo(API_ElementMemo& memo)
{
    GS::PagedArray<double, 8> colorNumbers;
    // One number per category colour, counting from 1: three colours give 1, 2, 3.
    for (UIndex i = 1; i <= categoryColors.GetSize(); ++i)
        colorNumbers.Push(static_cast<double>(i));

    GS::PagedArray<GS::UniString, 8> names;
    const short id = GetDialogID();
    // Without an open palette (dialog id 0) the names are empty, but there are still three of
    // them, so the array length does not change.
    for (short item : PaletteNameItems)
        names.Push(id != 0 ? DGGetItemText(id, item) : GS::UniString());

    GS::PagedArray<GS::UniString, 8> barTexts;
    GS::PagedArray<double, 8> barValues;
    // Each bar pair is split into two parallel arrays of equal length, kept in the same order.
    for (const auto& bar : barData) {
        barTexts.Push(bar.first);
        barValues.Push(bar.second);
    }

    GS::PagedArray<GS::UniString, 8> tableTexts = ToParamValues(cellTexts);
    GS::PagedArray<double, 8> typeColors = ToParamValues(categoryColors);
    GS::PagedArray<double, 8> pie = ToParamValues(pieValues);

    PlacedReportObjects::SetArray(memo, "arr_palette_names", names);
    PlacedReportObjects::SetArray(memo, "arr_table_text", tableTexts);
    PlacedReportObjects::SetArray(memo, "arr_type_color", typeColors);
    PlacedReportObjects::SetArray(memo, "arr_pie_values", pie);
    PlacedReportObjects::SetArray(memo, "arr_pie_colors", colorNumbers);
    PlacedReportObjects::SetArray(memo, "arr_bar_values", barValues);
    PlacedReportObjects::SetArray(memo, "arr_bar_texts", barTexts);
    PlacedReportObjects::SetText(memo, "date", lastUpdateTime);
}

void MainPalette::PlaceMainPaletteObject()
{
    API_LibPart part{};
    // The memo is not yet filled when this returns, so nothing has to be disposed on this path.
    if (!PlacedReportObjects::FindPartOrTell(Zelvana::mainPaletteGDLGuid, part, PartMissingIndex))
        return;

    API_Element element{};
    API_ElementMemo memo{};
    element.header.type = API_ElemType(API_ObjectID);
    // The object defaults come first, and the part's own parameters are loaded over them.
    ACAPI_Element_GetDefaults(&element, &memo);
    PlacedReportObjects::LoadPartParameters(memo, part.index);

    const GS::UniString prompt = Text(PaletteStringList, PlacePromptIndex);
    PlacedReportObjects::PlaceAtClickedPoint(element, memo, part.index, prompt, Text(PaletteStringList, PlaceUndoIndex),
                                             [this](API_ElementMemo& m) { UpdateMemo(m); });
    // The memo handles are freed after placing, whether or not a point was clicked.
    ACAPI_DisposeElemMemoHdls(&memo);
}

void MainPalette::UpdateAllPlacedResultReportObject()
{
    // The element list is refreshed first, so the memos written next carry its current figures.
    RefreshElementList(false);
    PlacedReportObjects::RefreshPlaced(*this, Zelvana::mainPaletteGDLGuid, Text(PaletteStringList, ResultUndoIndex),
                                       [this](API_ElementMemo& memo) { UpdateMemo(memo); });
}

void MainPalette::UpdateAllPlacedMatCO2RepDialObject()
{
    // The dialog's data is refreshed before any placed material object is rewritten from it.
    materialCO2ReportDialog.RefreshData();
    PlacedReportObjects::RefreshPlaced(*this, Zelvana::materialCO2ReportGDLGuid,
                                       Text(PaletteStringList, MaterialUndoIndex),
                                       [this](API_ElementMemo& memo) { materialCO2ReportDialog.UpdateMemo(memo); });
}
