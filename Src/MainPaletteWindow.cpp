// The palette window: its initialisation, the list's columns, the editors placed on the
// selected row, the check boxes and colour swatches, the buttons, resizing and the Teamwork
// state of the settings button.
//
// Every edit goes into the project data and is stored into the project at once. The project
// data lives in property definitions, so in Teamwork an edit needs the properties reserved:
// without the reservation the editors, check boxes and colours do not take edits, and a store
// the project still refuses is reported and undone in memory, so the palette never shows a
// value the project does not hold.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "PropertiesReservation.hpp"
#include "ResourceIds.hpp"
#include "UACPlus.hpp"
#include "UInterface.hpp"
#include "Zelvana.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using AddOnDialog::EnableItem;
using AddOnDialog::Text;

using enum ResourceIds::Palette::ListTab;

using ResourceIds::PaletteMenuTextStringList;
using ResourceIds::PaletteStringList;
// Texts of the palette menu string list. The one at HidePaletteIndex is set when the palette
// initialises, and the one at ShowPaletteIndex when it closes.
constexpr Int32 ShowPaletteIndex = 1;
constexpr Int32 HidePaletteIndex = 2;

using ResourceIds::SettingsEditableIcon;
using ResourceIds::SettingsFreeIcon;
using ResourceIds::SettingsLockedIcon;
using ResourceIds::UpdateIcon;

// Margin passed to UInterface::UpdateOnTabItems for the editors placed on list tabs.
constexpr short TabEditMargin = 2;

// Describes one list tab's layout: header string, header flags, minimum width, cell justification,
// and whether a separator follows the tab. Columns holds one entry per tab, with tab t at index
// t-1.
struct Column {
    Int32 header;  // item of PaletteStringList, 0 for none
    short headerFlags;
    short minSize;
    short justification;
    bool separator;
};

const Column Columns[ListTabCount] = {
    {1, DG_IS_CENTER, 20, DG_IS_CENTER, true}, {2, DG_IS_LEFT, 75, DG_IS_LEFT, true},
    {3, DG_IS_CENTER, 40, DG_IS_RIGHT, true},  {0, DG_IS_CENTER, 25, DG_IS_CENTER, false},
    {4, DG_IS_CENTER, 40, DG_IS_RIGHT, true},  {5, DG_IS_CENTER, 40, DG_IS_RIGHT, true},
    {6, DG_IS_CENTER, 50, DG_IS_RIGHT, true},  {7, DG_IS_CENTER, 50, DG_IS_RIGHT, false},
};

// Rewrites the text of the first item of the add-on's palette menu.
void SetPaletteMenuText(Int32 index)
{
    API_MenuItemRef item;
    item.menuResID = Zelvana::PaletteMenu;
    item.itemIndex = 1;
    ACAPI_MenuItem_SetMenuItemText(&item, Text(PaletteMenuTextStringList, index));
}

// Category rows run from CategoryFirstRow up to, but not including, TotalRow. For such a row, the
// row minus CategoryFirstRow is the category number.
bool IsCategoryRow(short row)
{
    return row >= MainPalette::CategoryFirstRow && row < MainPalette::TotalRow;
}

// The product of reference floor area and period that turns a GWP into a GWP per area and
// year; 0 when either is (nearly) nothing, so that nothing divides by it.
double AreaYears(const LCAProjectData& data)
{
    // Example: an area of 400 and a 50-year period give 20000. An area of 0.0 or a period of 0
    // gives 0.
    const double areaYears = data.floorSettings[ReferenceFloorArea] * data.serviceLife;
    if (!std::isfinite(areaYears) || std::fabs(data.floorSettings[ReferenceFloorArea]) < MainPalette::AreaEpsilon ||
        data.serviceLife <= 0)
        return 0.0;
    return areaYears;
}

}  // namespace

// Runs on DG_MSG_INIT. Values are recalculated before the list is built, and the editors are
// hidden before they are attached to tabs.
void MainPalette::Init()
{
    const short id = GetDialogID();

    RefreshChartData();

    SetPaletteMenuText(HidePaletteIndex);

    UpdateGWPValues();
    SetSettingsTWIcon();

    resizer.Initialize();
    resizer.SetDialogId(id, true);
    // Each entry ties a dialog item to how it follows the palette's growth. AdjustItems applies
    // the entries now and again on every DG_MSG_GROW.
    static constexpr CDialogResizer::Adjustment adjustments[] = {
        {ElementListItem, 0, 0, 1, 0},      {ThresholdText, 0.25, 0, 0, 0}, {SettingsButton, 0, 1, 0, 0},
        {UpdateButton, 1, 1, 0, 0},         {ReportButton, 1, 1, 0, 0},     {LastUpdateLabel, 1, 1, 0, 0},
        {LastUpdateTextItem, 1, 1, 0, 0},   {PieChartItem, 0, 0, 0.25, 1},  {BarChartItem, 0.25, 0, 0.75, 1},
        {MaterialReportButton, 0, 1, 0, 0}, {PlaceButtonItem, 0, 1, 0, 0}};
    resizer.AddAdjustableItems(id, adjustments);
    resizer.AdjustItems(false, nullptr, nullptr);

    DGUserSetBackgroundColor(id, PieChartItem, 0xFFFF, 0xFFFF, 0xFFFF);
    DGUserSetBackgroundColor(id, BarChartItem, 0xFFFF, 0xFFFF, 0xFFFF);

    // Relies on the editor item ids running contiguously from ServiceLifeEdit to
    // GWPPerAreaYearEdit.
    for (short item = ServiceLifeEdit; item <= GWPPerAreaYearEdit; ++item)
        DGHideItem(id, item);
    UInterface::UpdateOnTabItems(id, ElementListItem, TabEditMargin);
    UInterface::UpdateOnTabItems(id, ElementListItem, TabEditMargin);

    SetElementsList();
    // The colour tab is owner-drawn: RedrawList paints its cells on DG_MSG_UPDATE.
    DGListSetTabFieldOwnerDrawFlag(id, ElementListItem, ColourTab, true);
    RefreshElementList(false);

    ChangePlaceButtonEnable();
}

// Sets the header and tab counts, the header flags, the minimum widths and the header texts from
// Columns. It then lays out the tabs, fills the rows and sets the update button's image. Tabs with
// 0 as header in Columns get no header text.
void MainPalette::SetElementsList()
{
    const short id = GetDialogID();
    DGHideItem(id, ServiceLifeEdit);
    DGListSetHeaderItemCount(id, ElementListItem, ListTabCount);
    DGListSetTabFieldCount(id, ElementListItem, ListTabCount);
    DGListSetHeaderFlags(id, ElementListItem, true, false, false);
    for (short tab = 1; tab <= ListTabCount; ++tab) {
        const Column& column = Columns[tab - 1];
        DGListSetHeaderItemFlags(id, ElementListItem, tab, column.headerFlags, false);
        DGListSetHeaderItemMinSize(id, ElementListItem, tab, column.minSize);
        if (column.header != 0)
            DGListSetHeaderItemText(id, ElementListItem, tab, Text(PaletteStringList, column.header));
    }
    ListResize();
    RefreshElementList(false);
    DGHideItem(id, HiddenIcon);
    DGSetItemImage(id, UpdateButton, DG::Icon(ACAPI_GetOwnResModule(), UpdateIcon));
}

void MainPalette::ListResize()
{
    const short id = GetDialogID();
    // Example for a width of 900: tabs start at 0, 40, 320, 420, 445, 545, 645 and 745. The type
    // column takes 280 = 900 - 620, which matches its header size.
    const short w = DGListGetItemWidth(id, ElementListItem);
    // Fixed columns measured from the right edge; the type column takes what is left.
    const short begins[ListTabCount + 1] = {0,
                                            40,
                                            static_cast<short>(w - 580),
                                            static_cast<short>(w - 480),
                                            static_cast<short>(w - 455),
                                            static_cast<short>(w - 355),
                                            static_cast<short>(w - 255),
                                            static_cast<short>(w - 155),
                                            w};
    const short headerSizes[ListTabCount] = {40, static_cast<short>(w - 620), 100, 25, 100, 100, 100, 155};
    for (short tab = 1; tab <= ListTabCount; ++tab) {
        const Column& column = Columns[tab - 1];
        DGListSetTabFieldData(id, ElementListItem, tab, begins[tab - 1], begins[tab], column.justification,
                              DG_IS_NOTRUNC, column.separator, true);
        DGListSetHeaderItemSize(id, ElementListItem, tab, headerSizes[tab - 1]);
    }
}

// Handles the update button. It recomputes the GWP values, rebuilds the list, and then writes the
// new values into every placed report object.
void MainPalette::Update()
{
    UpdateGWPValues();
    RefreshElementList(false);
    UpdateAllPlacedMatCO2RepDialObject();
    UpdateAllPlacedResultReportObject();
    // The recalculation reads the project data again: the editors on the selected row show
    // what the project holds now.
    if (IsOpen())
        UpdateOnTabItems();
}

// Called when the Teamwork reservation may have changed. The editors are re-enabled from the
// reservation and the settings icon follows its status.
void MainPalette::UpdateTWState()
{
    UpdateOnTabItems();
    SetSettingsTWIcon();
}

// The place button is disabled while the current window is the 3D model window and enabled in any
// other window.
void MainPalette::ChangePlaceButtonEnable()
{
    API_WindowInfo window{};
    ACAPI_Window_GetCurrentWindow(&window);
    EnableItem(GetDialogID(), PlaceButtonItem, window.typeID != APIWind_3DModelID);
}

// Outside Teamwork the button keeps its image. Inside Teamwork, an editable status maps to the
// editable icon, a free status to the free icon, and every other status to the locked icon.
void MainPalette::SetSettingsTWIcon()
{
    if (!PropertiesReservation::InTeamwork())
        return;
    short icon;
    switch (PropertiesReservation::Status()) {
        case APILockableStatus_Editable: icon = SettingsEditableIcon; break;
        case APILockableStatus_Free: icon = SettingsFreeIcon; break;
        default: icon = SettingsLockedIcon; break;
    }
    DGSetItemImage(GetDialogID(), SettingsButton, DG::Icon(ACAPI_GetOwnResModule(), icon));
}

// Attaches to the selected row only the editors its category allows. It fills them from the
// project data and enables them according to the reservation. A tab whose flag is false gets item
// 0 instead of an editor, and any row that is not a category row gets no editor at all.
void MainPalette::UpdateOnTabItems()
{
    const short id = GetDialogID();
    const LCAProjectData& data = addOn->projectData;
    const short row = DGListGetSelected(id, ElementListItem, 1);

    bool serviceLife = false, contribution = false, gwp = false;
    LCAElemType type = OperatingEmission;
    if (row >= CategoryFirstRow && row < DGListGetItemCount(id, ElementListItem) && IsCategoryRow(row)) {
        type = static_cast<LCAElemType>(row - CategoryFirstRow);
        const bool share = data.GetCheckBoxStatus(type);
        // Doors and windows edit only their service life. Operating emission and building
        // components edit nothing.
        switch (type) {
            case Doors:
            case Windows: serviceLife = true; break;
            case Inventory:
            case Installations:
                // Without the share the row is a typed GWP: it has no service life to edit.
                serviceLife = share;
                contribution = share;
                gwp = !share;
                break;
            case BuildingProcess:
                contribution = share;
                gwp = !share;
                break;
            default: break;
        }
    }

    if (serviceLife)
        DGSetItemValLong(id, ServiceLifeEdit, data.GetServiceLife(type));
    if (contribution)
        DGSetItemValDouble(id, ContributionEdit, data.GetContribution(type));
    // Computed even without a GWP editor, because it also decides whether the per-area-per-year
    // editor may be enabled.
    const double areaYears = AreaYears(data);
    if (gwp) {
        DGSetItemValDouble(id, GWPEdit, data.GetGWP(type));
        // Example: a GWP of 20000 over 20000 area-years shows 1. Without area-years the editor
        // shows 0 and stays disabled.
        DGSetItemValDouble(id, GWPPerAreaYearEdit, areaYears != 0.0 ? data.GetGWP(type) / areaYears : 0.0);
    }

    const bool editable = PropertiesReservation::Editable();
    EnableItem(id, ServiceLifeEdit, editable);
    EnableItem(id, ContributionEdit, editable && contribution);
    EnableItem(id, GWPEdit, editable && gwp);
    // Without a reference floor area or a period there is no per-area-per-year value to type.
    EnableItem(id, GWPPerAreaYearEdit, editable && gwp && areaYears != 0.0);

    DGListSetDialItemOnTabField(id, ElementListItem, ServiceLifeTab, serviceLife ? ServiceLifeEdit : 0);
    DGListSetDialItemOnTabField(id, ElementListItem, ContributionTab, contribution ? ContributionEdit : 0);
    DGListSetDialItemOnTabField(id, ElementListItem, GWPTab, gwp ? GWPEdit : 0);
    DGListSetDialItemOnTabField(id, ElementListItem, GWPPerAreaYearTab, gwp ? GWPPerAreaYearEdit : 0);
}

// Paints the owner-drawn colour cell of one row: a category row gets its stored colour, and the
// units and TOTAL rows get white. The min and abs calls accept a cell whose edges arrive in either
// order.
void MainPalette::RedrawList(const DG::ListBoxUpdateEventArg& update)
{
    const short row = update.GetListItem();
    const Gfx::Color color = IsCategoryRow(row)
                                 ? addOn->projectData.GetColor(static_cast<LCAElemType>(row - CategoryFirstRow))
                                 : Gfx::Color::White;
    NewDisplay::NativeContext& context = update.GetDrawContext();
    const double left = std::min(update.GetLeft(), update.GetRight());
    const double top = std::min(update.GetTop(), update.GetBottom());
    context.SetForeColor(color);
    context.FillRect(Box2DData{left, top, left + std::abs(update.GetWidth()), top + std::abs(update.GetHeight())});
}

// Writes the whole project data to the properties. If that fails, it restores the copy taken
// before the edit and shows the alert, so the palette then shows what the project holds. Callers
// refresh the list in both cases.
bool MainPalette::StoreEdit(const LCAProjectData& before)
{
    if (addOn->projectData.StoreToACProperties() == NoError)
        return true;
    addOn->projectData = before;
    AddOnDialog::AlertStoreFailed();
    return false;
}

// Applies one editor's value to the selected category. The data is copied first so StoreEdit can
// roll it back, and storing happens only when the service life, contribution or GWP actually
// changed. The list is rewritten in place and the editors are refilled either way, so a refused or
// dropped value is replaced by the stored one.
void MainPalette::EditSelectedCategory(short item)
{
    const short id = GetDialogID();
    const short row = DGListGetSelected(id, ElementListItem, 1);
    if (!IsCategoryRow(row))
        return;
    const LCAElemType type = static_cast<LCAElemType>(row - CategoryFirstRow);
    LCAProjectData& data = addOn->projectData;
    const LCAProjectData before = data;
    switch (item) {
        case ServiceLifeEdit: {
            // The editor value is clamped into int range before it is stored; for example,
            // 3000000000 becomes INT32_MAX.
            const long long years = DGGetItemValLong(id, ServiceLifeEdit);
            data.SetServiceLife(type, years > INT32_MAX   ? INT32_MAX
                                      : years < INT32_MIN ? INT32_MIN
                                                          : static_cast<int>(years));
            break;
        }
        case ContributionEdit: data.SetContribution(type, DGGetItemValDouble(id, ContributionEdit)); break;
        case GWPEdit: data.SetGWP(type, DGGetItemValDouble(id, GWPEdit)); break;
        case GWPPerAreaYearEdit: {
            // The stored value is a GWP: the typed value times reference floor area and
            // period. Without either there is no product, and a product beyond the numbers
            // is no GWP either: the stored GWP stays and the editor shows it again.
            const double areaYears = AreaYears(data);
            if (areaYears == 0.0)
                break;
            // Example: typing 0.5 with 20000 area-years stores a GWP of 10000.
            const double gwp = DGGetItemValDouble(id, GWPPerAreaYearEdit) * areaYears;
            if (std::isfinite(gwp))
                data.SetGWP(type, gwp);
            break;
        }
        // A message from any other item changes nothing and skips the refresh.
        default: return;
    }
    if (data.GetServiceLife(type) != before.GetServiceLife(type) ||
        data.GetContribution(type) != before.GetContribution(type) || data.GetGWP(type) != before.GetGWP(type))
        StoreEdit(before);
    RefreshElementList(true);
    UpdateOnTabItems();
}

// Dispatches the palette's messages. DG_CLOSEBOX returns 2 after reporting the state change; every
// other message returns 0.
short MainPalette::DialogHandler(short message, short dialId, short item, long long msgData)
{
    switch (message) {
        case DG_MSG_INIT: Init(); break;
        case DG_MSG_CLOSE: SetPaletteMenuText(ShowPaletteIndex); break;
        case DG_MSG_CLICK:
            switch (item) {
                case ElementListItem: {
                    // For list clicks, msgData points to a DGListMsgData that holds the clicked
                    // row and tab.
                    const auto* list = reinterpret_cast<const DGListMsgData*>(msgData);
                    if (list == nullptr || list->tabField != CheckBoxTab)
                        break;
                    const short row = list->row;
                    // Only the rows from Inventory to BuildingProcess have the check box. These
                    // are the same rows that RefreshElementList gives icons.
                    if (row < CategoryFirstRow + Inventory || row > CategoryFirstRow + BuildingProcess)
                        break;
                    // The check box is stored project data like the editors' values.
                    if (!PropertiesReservation::Editable())
                        break;
                    const LCAElemType type = static_cast<LCAElemType>(row - CategoryFirstRow);
                    const LCAProjectData before = addOn->projectData;
                    // Toggling the share changes which editors the row gets, so the list and the
                    // editors are refreshed after storing.
                    addOn->projectData.ChangeCheckBoxStatus(type, !addOn->projectData.GetCheckBoxStatus(type));
                    StoreEdit(before);
                    RefreshElementList(true);
                    UpdateOnTabItems();
                    UInterface::UpdateOnTabItems(dialId, ElementListItem, TabEditMargin);
                    UpdateOnTabItems();
                    break;
                }
                case SettingsButton: addOn->ChangeSettings(); break;
                case UpdateButton: Update(); break;
                case ReportButton: ExportToXLSX(); break;
                // A modal result of 1 comes from the report dialog's place button. In that case
                // the object is placed from the rows that dialog has just built.
                case MaterialReportButton:
                    if (materialCO2ReportDialog.MakeModalDialog() == 1)
                        materialCO2ReportDialog.PlaceListObject();
                    break;
                case PlaceButtonItem: PlaceMainPaletteObject(); break;
                case DG_CLOSEBOX: DialogStateChanged(GetDialogID(), false, false); return 2;
                default: break;
            }
            break;
        case DG_MSG_DOUBLECLICK: {
            if (item != ElementListItem)
                break;
            const auto* list = reinterpret_cast<const DGListMsgData*>(msgData);
            if (list == nullptr || list->tabField != ColourTab || !IsCategoryRow(list->row))
                break;
            if (!PropertiesReservation::Editable())
                break;
            const LCAElemType type = static_cast<LCAElemType>(list->row - CategoryFirstRow);
            const Gfx::Color old = addOn->projectData.GetColor(type);
            // The colour picker uses 16-bit channels and Gfx::Color uses 8-bit ones. For example,
            // 200 becomes 51200 on the way in, and 51200 / 256 = 200 on the way back. The old
            // alpha is kept.
            DGRGBColor picked{static_cast<unsigned short>(old.GetRed() * 256),
                              static_cast<unsigned short>(old.GetGreen() * 256),
                              static_cast<unsigned short>(old.GetBlue() * 256)};
            // Any result other than 1 leaves the colour unchanged.
            if (DGGetColor(GS::UniString(), &picked) != 1)
                break;
            const LCAProjectData before = addOn->projectData;
            addOn->projectData.SetColor(type, Gfx::Color(static_cast<UChar>(picked.red / 256),
                                                         static_cast<UChar>(picked.green / 256),
                                                         static_cast<UChar>(picked.blue / 256), old.GetAlpha()));
            StoreEdit(before);
            DGRedrawItem(dialId, ElementListItem);
            // Refreshing the members makes categoryColors and the chart data carry the new colour.
            RefreshElementList(false);
            break;
        }
        case DG_MSG_CHANGE:
            switch (item) {
                case ServiceLifeEdit:
                case ContributionEdit:
                case GWPEdit:
                case GWPPerAreaYearEdit: EditSelectedCategory(item); break;
                // A new selection moves the editors to the newly selected row.
                case ElementListItem:
                    UpdateOnTabItems();
                    UInterface::UpdateOnTabItems(dialId, ElementListItem, TabEditMargin);
                    break;
                default: break;
            }
            break;
        // Chart drawing is off while the items move. Afterwards the list tabs are laid out again
        // for the new width, the charts are redrawn, and the editors are placed back on their
        // tabs.
        case DG_MSG_GROW:
            DGBeginMoveGrowItems(dialId);
            DGDisableDraw(dialId, BarChartItem);
            DGDisableDraw(dialId, PieChartItem);
            resizer.AdjustItems(true, nullptr, nullptr);
            DGEnableDraw(dialId, PieChartItem);
            DGEnableDraw(dialId, BarChartItem);
            DGEndMoveGrowItems(dialId);
            ListResize();
            DGUserRedrawItem(dialId, PieChartItem, false, true);
            DGUserRedrawItem(dialId, BarChartItem, false, true);
            UInterface::UpdateOnTabItems(dialId, ElementListItem, TabEditMargin);
            break;
        case DG_MSG_UPDATE:
            // A msgData of 0 carries no draw data and is ignored. List updates arrive for the
            // owner-drawn colour tab.
            if (item == ElementListItem && msgData != 0) {
                RedrawList(*reinterpret_cast<const DG::ListBoxUpdateEventArg*>(msgData));
                SetSettingsTWIcon();
            } else if ((item == PieChartItem || item == BarChartItem) && msgData != 0) {
                // The charts are user items; their update data gives the context and the rectangle
                // to draw in.
                const auto* update = reinterpret_cast<const DGUserUpdateData*>(msgData);
                if (update->context == nullptr)
                    break;
                const Box2DData box{static_cast<double>(update->left), static_cast<double>(update->top),
                                    static_cast<double>(update->right), static_cast<double>(update->bottom)};
                if (item == PieChartItem)
                    RedrawPieChart(*update->context, box);
                else
                    RedrawBarChart(*update->context, box);
            }
            break;
        default: break;
    }
    return 0;
}
