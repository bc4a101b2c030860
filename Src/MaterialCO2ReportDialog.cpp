// The material CO2 report dialog. Its rows come from the main object's per-layer material
// table, which a fresh calculation refills at every opening; they stay in the object so that
// the palette can write them into placed report objects later.
#include "MaterialCO2ReportDialog.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "MainPalette.hpp"
#include "PlacedReportObjects.hpp"
#include "ResourceIds.hpp"
#include "UInterface.hpp"
#include "Zelvana.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

using AddOnDialog::Text;

namespace {

using ResourceIds::MaterialReportStringList;
// Texts of the material report string list. The headers of three tabs are read from
// LayerHeaderIndex onward.
constexpr Int32 DefaultSettingsIndex = 1;
constexpr Int32 FavoritePrefixIndex = 2;
constexpr Int32 LayerHeaderIndex = 3;
constexpr Int32 TotalIndex = 6;
constexpr Int32 PartMissingIndex = 5;
using ResourceIds::PaletteStringList;
constexpr Int32 PlaceUndoIndex = 22;
constexpr Int32 PlacePromptIndex = 23;

// The fourth tab is owner-drawn and holds each row's bar.
constexpr short TabCount = 4;
constexpr short BarTab = 4;
// Grey levels of the bars: the darker one for layer rows, the lighter one for material rows.
constexpr short LayerGrey = 115;
constexpr short MaterialGrey = 209;

struct Header {
    short flags;
    short minSize;
};
// Header flags and minimum width for each tab, with tab t at index t-1. Only the value tab is
// right-aligned.
const Header Headers[TabCount] = {
    {DG_IS_TRUNCEND, 80}, {DG_IS_TRUNCEND, 80}, {DG_IS_TRUNCEND | DG_IS_RIGHT, 100}, {DG_IS_TRUNCEND, 80}};

// Returns the name of a layer or building material attribute by index, or an empty text when the
// attribute cannot be read.
GS::UniString AttributeName(API_AttrTypeID type, int index)
{
    API_Attribute attribute{};
    attribute.header.typeID = type;
    attribute.header.index = index;
    GS::UniString name;
    attribute.header.uniStringNamePtr = &name;
    if (ACAPI_Attribute_Get(&attribute) != NoError)
        return GS::UniString();
    return name;
}

// Report values are shown with three decimals.
GS::UniString ValueText(double value)
{
    return DGDoubleToString(value, 3);
}

}  // namespace

const char MaterialCO2ReportDialog::dialogGuidText[] = "{97D8CF2D-F0AA-4F5B-B1AC-865794D0E69F}";

// The dialog GUID is parsed from dialogGuidText once, at construction.
MaterialCO2ReportDialog::MaterialCO2ReportDialog() : CDialogBase(LayoutId)
{
    paletteGuid = APIGuidFromString(dialogGuidText);
}

MaterialCO2ReportDialog::~MaterialCO2ReportDialog() = default;

// Runs on DG_MSG_INIT. It refreshes the calculation, builds the list and sets up resizing. It then
// fills the settings pop-up with a default entry followed by the matching object favourites.
void MaterialCO2ReportDialog::Init()
{
    const short id = GetDialogID();
    {
        // Only to refill the main object's per-layer table; the palette's own results stay.
        MainPalette calculation;
        calculation.UpdateGWPValues();
    }

    SetList();
    UInterface::UpdateHeaderSizes(id, ReportList);
    DGListSetTabFieldOwnerDrawFlag(id, ReportList, BarTab, true);

    resizer.Initialize();
    resizer.SetDialogId(id, true);
    static constexpr CDialogResizer::Adjustment adjustments[] = {
        {CloseButton, 1, 1, 0, 0}, {PlaceButton, 1, 1, 0, 0}, {SettingsPopUp, 1, 1, 0, 0}, {ReportList, 0, 0, 1, 1}};
    resizer.AddAdjustableItems(id, adjustments);

    // Item 1 is the default-settings entry; DG_MSG_CLOSE treats every later item as a favourite.
    DGPopUpInsertItem(id, SettingsPopUp, DG_POPUP_BOTTOM);
    DGPopUpSetItemText(id, SettingsPopUp, DGPopUpGetItemCount(id, SettingsPopUp),
                       Text(MaterialReportStringList, DefaultSettingsIndex));

    short count = 0;
    GS::Array<GS::UniString> names;
    ACAPI_Favorite_GetNum(API_ElemType(API_ObjectID), &count, nullptr, &names);
    const GS::UniString prefix = Text(MaterialReportStringList, FavoritePrefixIndex);
    const GS::UniString partId(Zelvana::materialCO2ReportGDLGuid);
    // Lists only favourites whose library part identifier shares its first 38 characters with the
    // report part's identifier. The favourite's memo is disposed on every pass, whether or not the
    // favourite was found.
    for (const GS::UniString& name : names) {
        API_Favorite favorite;
        favorite.name = name;
        if (ACAPI_Favorite_Get(&favorite) == NoError) {
            API_LibPart part{};
            part.index = favorite.element.object.libInd;
            if (ACAPI_LibraryPart_Get(&part) == NoError &&
                GS::UniString(part.ownUnID).GetPrefix(38) == partId.GetPrefix(38)) {
                DGPopUpInsertItem(id, SettingsPopUp, DG_POPUP_BOTTOM);
                DGPopUpSetItemText(id, SettingsPopUp, DGPopUpGetItemCount(id, SettingsPopUp), prefix + name);
            }
        }
        ACAPI_DisposeElemMemoHdls(&favorite.memo);
    }

    API_WindowInfo window{};
    ACAPI_Window_GetCurrentWindow(&window);
    // Uses the same rule as the palette's place button: disabled in the 3D model window.
    AddOnDialog::EnableItem(id, PlaceButton, window.typeID != APIWind_3DModelID);
}

// Headers are set up before the tabs are laid out. The texts of the first three tabs are read from
// LayerHeaderIndex onward; the bar tab gets no header text.
void MaterialCO2ReportDialog::SetList()
{
    const short id = GetDialogID();
    DGListSetHeaderItemCount(id, ReportList, TabCount);
    DGListSetTabFieldCount(id, ReportList, TabCount);
    DGListSetHeaderFlags(id, ReportList, true, false, false);
    for (short tab = 1; tab <= TabCount; ++tab) {
        DGListSetHeaderItemFlags(id, ReportList, tab, Headers[tab - 1].flags, true);
        DGListSetHeaderItemMinSize(id, ReportList, tab, Headers[tab - 1].minSize);
    }
    ListResize();
    for (short tab = 1; tab < TabCount; ++tab)
        DGListSetHeaderItemText(id, ReportList, tab, Text(MaterialReportStringList, LayerHeaderIndex + tab - 1));
    RefreshList();
}

void MaterialCO2ReportDialog::ListResize()
{
    const short id = GetDialogID();
    const short w = DGListGetItemWidth(id, ReportList);
    // Example for a width of 700: the tabs span 0-250, 249-400, 399-500 and 505-700. On a narrow
    // list, negative edges are raised to 0.
    const short begins[TabCount] = {0, static_cast<short>(w - 451), static_cast<short>(w - 301),
                                    static_cast<short>(w - 195)};
    const short ends[TabCount] = {static_cast<short>(w - 450), static_cast<short>(w - 300), static_cast<short>(w - 200),
                                  w};
    DGListDisableDraw(id, ReportList);
    for (short tab = 1; tab <= TabCount; ++tab)
        DGListSetTabFieldData(id, ReportList, tab, std::max<short>(begins[tab - 1], 0),
                              std::max<short>(ends[tab - 1], 0), tab == 3 ? DG_IS_RIGHT : DG_IS_LEFT, DG_IS_TRUNCEND,
                              true, true);
    DGListEnableDraw(id, ReportList);
    DGRedrawItem(id, ReportList);
}

// Rebuilds only the members that placed report objects read, without touching any list.
void MaterialCO2ReportDialog::RefreshData()
{
    BuildReport(false);
}

// Rebuilds both the members and the visible list.
void MaterialCO2ReportDialog::RefreshList()
{
    BuildReport(true);
}

// Fills three members from the per-layer material table. rows gets each row's value and whether it
// is a layer row, reportTexts gets three texts per row, and reportValues gets the values. The
// total is then appended to the texts and values but not to rows. Without a dialog id, or when
// only the data is wanted, the list is left alone.
void MaterialCO2ReportDialog::BuildReport(bool fillList)
{
    const short id = fillList ? GetDialogID() : 0;
    fillList = fillList && id != 0;
    if (fillList) {
        DGListDisableDraw(id, ReportList);
        DGListDeleteItem(id, ReportList, DG_ALL_ITEMS);
    }
    rows.Clear();
    reportTexts.Clear();
    reportValues.Clear();

    // Each list row stores its index into rows as user data, which RedrawList uses to find the
    // bar's value. Layer rows write their text in tab 1 and material rows in tab 2.
    auto addRow = [&](const GS::UniString& layer, const GS::UniString& material, double value, bool layerRow) {
        rows.Push(GS::Pair<double, bool>(value, layerRow));
        const GS::UniString valueText = ValueText(value);
        reportTexts.Push(layer);
        reportTexts.Push(material);
        reportTexts.Push(valueText);
        reportValues.Push(value);
        if (!fillList)
            return;
        DGListInsertItem(id, ReportList, DG_LIST_BOTTOM);
        const short row = DGListGetItemCount(id, ReportList);
        DGListSetItemUserData(id, ReportList, row, static_cast<DGUserData>(rows.GetSize() - 1));
        DGListSetTabItemText(id, ReportList, row, layerRow ? 1 : 2, layerRow ? layer : material);
        DGListSetTabItemText(id, ReportList, row, 3, valueText);
        const short style = layerRow ? DG_IS_BOLD : DG_IS_PLAIN;
        DGListSetTabItemStyle(id, ReportList, row, layerRow ? 1 : 2, style);
        DGListSetTabItemStyle(id, ReportList, row, 3, style);
    };

    double total = 0.0;
    // Without an add-on, only the total row, with a value of 0, is produced.
    if (addOn != nullptr) {
        for (const auto& entry : addOn->layerMaterialGWP) {
            // The layer's sum is computed first so its bold row comes before the rows of its own
            // materials. Example: a layer with materials of 3 and 5 gives rows 8, 3 and 5, and
            // adds 8 to the total.
            double layerSum = 0.0;
            for (const auto& material : entry.second)
                layerSum += material.second;
            total += layerSum;
            addRow(AttributeName(API_LayerID, entry.first), GS::UniString(), layerSum, true);
            for (const auto& material : entry.second)
                addRow(GS::UniString(), AttributeName(API_BuildingMaterialID, material.first), material.second, false);
        }
    }

    const GS::UniString totalLabel = Text(MaterialReportStringList, TotalIndex);
    const GS::UniString totalText = ValueText(total);
    reportTexts.Push(totalLabel);
    reportTexts.Push(GS::UniString());
    reportTexts.Push(totalText);
    reportValues.Push(total);
    if (!fillList)
        return;
    // The separator and the total row get no user data and no entry in rows, so they draw no bar.
    DGListInsertSeparator(id, ReportList, DG_LIST_BOTTOM);
    DGListInsertItem(id, ReportList, DG_LIST_BOTTOM);
    const short row = DGListGetItemCount(id, ReportList);
    DGListSetTabItemText(id, ReportList, row, 1, totalLabel);
    DGListSetTabItemText(id, ReportList, row, 3, totalText);
    DGListSetTabItemStyle(id, ReportList, row, 1, DG_IS_BOLD);
    DGListSetTabItemStyle(id, ReportList, row, 3, DG_IS_BOLD);
    DGListEnableDraw(id, ReportList);
    DGRedrawItem(id, ReportList);
}

// Paints the bar cell of one report row. The bar starts at the zero position, grows right for
// positive values and left for negative ones, and is clamped inside the cell.
void MaterialCO2ReportDialog::RedrawList(const DG::ListBoxUpdateEventArg* update)
{
    const short id = GetDialogID();
    if (update == nullptr || rows.IsEmpty())
        return;
    const short row = update->GetListItem();
    // The separator and the total row carry no bar; only report rows have a pair.
    if (row < 1 || row >= DGListGetItemCount(id, ReportList) || static_cast<UIndex>(row) > rows.GetSize())
        return;
    const DGUserData index = DGListGetItemUserData(id, ReportList, row);
    if (index < 0 || static_cast<UIndex>(index) >= rows.GetSize())
        return;

    double min = std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::lowest();
    for (const auto& pair : rows) {
        min = std::min(min, pair.first);
        max = std::max(max, pair.first);
    }
    // The scale spans zero and every value, so that no bar, negative ones included, runs out
    // of its cell; with nothing but zeros there is no scale and no bar.
    const double range = std::max(max, 0.0) - std::min(min, 0.0);

    NewDisplay::NativeContext& context = update->GetDrawContext();
    const double left = std::min(update->GetLeft(), update->GetRight());
    const double right = std::max(update->GetLeft(), update->GetRight());
    const double top = std::min(update->GetTop(), update->GetBottom()) + 2.0;
    const double bottom = std::max(update->GetTop(), update->GetBottom()) - 2.0;
    const double width = right - left;

    const double cellTop = std::min(update->GetTop(), update->GetBottom());
    context.SetForeColor(Gfx::Color::White);
    context.FillRect(Box2DData{left, cellTop, right, cellTop + std::abs(update->GetHeight())});

    const double value = rows[static_cast<UIndex>(index)].first;
    if (range > 0.0 && std::isfinite(range) && bottom > top) {
        const double zero = min < 0.0 ? left + std::fabs(min) * (width - 4.0) / range + 6.0 : left + 5.0;
        double length = std::fabs(value) / range * (width - 10.0);
        if (std::fabs(value) == std::max(std::fabs(max), std::fabs(min)))
            length -= min < 0.0 ? 10.0 : 5.0;
        length = std::max(length, 0.0);
        double from = value < 0.0 ? zero - length : zero;
        double to = value < 0.0 ? zero : zero + length;
        from = std::clamp(from, left + 2.0, right - 2.0);
        to = std::clamp(to, left + 2.0, right - 2.0);
        // Each bar also gets a grey frame.
        const UChar grey = rows[static_cast<UIndex>(index)].second ? LayerGrey : MaterialGrey;
        const Box2DData bar{from, top, to, bottom};
        context.SetForeColor(Gfx::Color(grey, grey, grey));
        context.FillRect(bar);
        context.SetForeColor(Gfx::Color::Gray);
        context.FrameRect(bar);
    }
}

// Writes the report into a placed object's parameters: three column names, the flat array of three
// texts per row, the values including the total, and the palette's last update time as the date.
void MaterialCO2ReportDialog::UpdateMemo(API_ElementMemo& memo)
{
    GS::PagedArray<GS::UniString, 8> columns;
    for (Int32 i = 0; i < 3; ++i)
        columns.Push(Text(MaterialReportStringList, LayerHeaderIndex + i));
    PlacedReportObjects::SetArray(memo, "column_names", columns);
    PlacedReportObjects::SetArray(memo, "arr_texts", reportTexts);
    PlacedReportObjects::SetArray(memo, "barchart_data", reportValues);
    PlacedReportObjects::SetText(memo, "date", addOn != nullptr ? addOn->palette.lastUpdateTime : GS::UniString());
}

// Places a report object from the chosen favourite, or otherwise from the object defaults with the
// report part's parameters, and fills it through UpdateMemo. It returns early when the library
// part cannot be found.
void MaterialCO2ReportDialog::PlaceListObject()
{
    API_LibPart part{};
    if (!PlacedReportObjects::FindPartOrTell(Zelvana::materialCO2ReportGDLGuid, part, PartMissingIndex))
        return;

    API_Element element{};
    API_ElementMemo memo{};
    bool fromFavorite = false;
    if (!favoriteName.IsEmpty()) {
        API_Favorite favorite;
        favorite.name = favoriteName;
        favorite.memoMask = APIMemoMask_AddPars;
        favorite.element.object.libInd = part.index;
        if (ACAPI_Favorite_Get(&favorite) == NoError) {
            element = favorite.element;
            // The memo handles move to the local memo. Clearing the favourite's copy keeps the
            // following dispose from freeing them, and the final dispose below frees them once.
            memo = favorite.memo;
            favorite.memo = API_ElementMemo{};
            fromFavorite = true;
        }
        ACAPI_DisposeElemMemoHdls(&favorite.memo);
    }
    // Without a favourite the object tool's defaults give the element settings, but the
    // parameters are the report part's own: the defaults may be those of any other part.
    if (!fromFavorite) {
        element = API_Element{};
        element.header.type = API_ElemType(API_ObjectID);
        ACAPI_Element_GetDefaults(&element, &memo);
        PlacedReportObjects::LoadPartParameters(memo, part.index);
    } else if (memo.params == nullptr) {
        PlacedReportObjects::LoadPartParameters(memo, part.index);
    }

    PlacedReportObjects::PlaceAtClickedPoint(element, memo, part.index, Text(PaletteStringList, PlacePromptIndex),
                                             Text(PaletteStringList, PlaceUndoIndex),
                                             [this](API_ElementMemo& m) { UpdateMemo(m); });
    ACAPI_DisposeElemMemoHdls(&memo);
}

// Returns 1 for the place button and 2 for close. MainPalette places the object only when the
// modal result is 1. DG_MSG_CLOSE records the chosen favourite for PlaceListObject.
short MaterialCO2ReportDialog::DialogHandler(short message, short dialId, short item, long long msgData)
{
    switch (message) {
        case DG_MSG_INIT: Init(); break;
        case DG_MSG_CLOSE: {
            favoriteName = GS::UniString();
            const short selected = DGPopUpGetSelected(dialId, SettingsPopUp);
            // Favourite entries read as prefix plus name, so the name is the text after the
            // prefix. An entry no longer than the prefix leaves the name empty, and the defaults
            // are used.
            if (selected >= 2) {
                const GS::UniString text = DGPopUpGetItemText(dialId, SettingsPopUp, selected);
                const USize prefix = Text(MaterialReportStringList, FavoritePrefixIndex).GetLength();
                if (text.GetLength() > prefix)
                    favoriteName = text.GetSubstring(prefix);
            }
            return 2;
        }
        case DG_MSG_CLICK:
            if (item == PlaceButton)
                return 1;
            if (item == CloseButton)
                return 2;
            break;
        // After the items move, the list tabs and header sizes follow the new width.
        case DG_MSG_RESIZE:
            DGBeginMoveGrowItems(dialId);
            resizer.AdjustItems(true, nullptr, nullptr);
            DGEndMoveGrowItems(dialId);
            ListResize();
            UInterface::UpdateHeaderSizes(dialId, ReportList);
            break;
        case DG_MSG_UPDATE:
            if (item == ReportList && msgData != 0)
                RedrawList(reinterpret_cast<const DG::ListBoxUpdateEventArg*>(msgData));
            break;
        default: break;
    }
    return 0;
}
