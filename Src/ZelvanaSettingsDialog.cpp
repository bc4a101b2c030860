/*
 * Edits a copy of the project's LCA data: the service period, six floor settings that are each
 * either typed or taken from the energy evaluation (Eco), the phases in use, and a list of named
 * GWP standards with their unit. Init copies the data from the global add-on object and fills the
 * controls. Each change message then writes straight into the copy. OK copies it back to the
 * add-on only while PropertiesReservation::Editable holds. The Teamwork row is shown only in
 * Teamwork projects. The resizer and the two list-resize routines keep the list columns and the
 * on-tab editors in line with the dialog's size.
 */
#include "ZelvanaSettingsDialog.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "PropertiesReservation.hpp"
#include "ResourceIds.hpp"
#include "TeamworkRow.hpp"
#include "UInterface.hpp"
#include "Zelvana.hpp"

#include <climits>
#include <initializer_list>

namespace {

using AddOnDialog::EnableItem;
using AddOnDialog::IsChecked;
using AddOnDialog::NumberText;
using AddOnDialog::ShowItem;
using AddOnDialog::Text;

using ResourceIds::PhasesStringList;  // stage names 1..7, codes 8..15, headers 16..19
// Item numbers in PhasesStringList. Stage names and phase codes are reached by an offset from
// their first entry.
constexpr Int32 StageNameFirst = 1;
constexpr Int32 PhaseCodeFirst = 8;
constexpr Int32 IdHeaderIndex = 16;
constexpr Int32 NameHeaderIndex = 17;
constexpr Int32 StandardNameHeader = 18;
constexpr Int32 StandardValueHeader = 19;
// The phase list always has eight rows, and PhaseStage needs exactly one entry per row.
constexpr short PhaseCount = 8;
// Stage name of each phase row, as an index into the stage names: C2 is a transport stage too.
constexpr Int32 PhaseStage[PhaseCount] = {0, 1, 2, 3, 1, 4, 5, 6};

// Margin handed to UInterface::UpdateOnTabItems when it places the editors over the standards
// list.
constexpr short TabEditMargin = 2;

// A shown header the user cannot click or resize, one column a tab field, justified in turn as
// `justifications` says.
void SetUpListColumns(short id, short list, std::initializer_list<short> justifications)
{
    // Header items and tab fields are numbered from 1, so the first justification goes to column
    // 1. Every column gets a minimum header size of 20.
    const short count = static_cast<short>(justifications.size());
    DGListSetHeaderFlags(id, list, true, false, false);
    DGListSetHeaderItemCount(id, list, count);
    DGListSetTabFieldCount(id, list, count);
    short column = 1;
    for (short justification : justifications) {
        DGListSetHeaderItemFlags(id, list, column, justification, false);
        DGListSetHeaderItemMinSize(id, list, column, 20);
        ++column;
    }
}

}  // namespace

const char ZelvanaSettingsDialog::dialogGuidText[] = "{7A724F36-9D95-4064-B85D-CB8092A0AA41}";

ZelvanaSettingsDialog::ZelvanaSettingsDialog() : CDialogBase(LayoutId)
{
    paletteGuid = APIGuidFromString(dialogGuidText);
}

ZelvanaSettingsDialog::~ZelvanaSettingsDialog() = default;

void ZelvanaSettingsDialog::Init()
{
    // With no add-on object, the dialog shows whatever projectData it already holds.
    const short id = GetDialogID();
    if (addOn != nullptr)
        projectData = addOn->projectData;

    DGSetItemValLong(id, PeriodEdit, projectData.serviceLife);
    // RefreshValues fills the six edits from each setting's stored Eco flag before the checkboxes
    // are set.
    RefreshValues();

    // The checkboxes must be set before the Set*InputEnable calls below, because those calls read
    // the boxes back and write the Eco flags and values from them.
    DGSetItemValLong(id, GrossFloorAreaCheck, projectData.IsGrossFloorAreaEco() ? 1 : 0);
    DGSetItemValLong(id, OperationalCO2Check, projectData.IsOperationalCO2EmissionEco() ? 1 : 0);
    DGSetItemValLong(id, ReferenceFloorAreaCheck, projectData.IsReferenceFloorAreaEco() ? 1 : 0);
    DGSetItemValLong(id, SolarPanelsCheck, projectData.IsSolarPanelsEco() ? 1 : 0);
    DGSetItemValLong(id, MaxSolarCheck, projectData.IsMaxSolarContribution() ? 1 : 0);
    DGSetItemValLong(id, ElectricityCheck, projectData.IsElectricityEco() ? 1 : 0);

    // The order matters. If both solar flags are stored as set, the panels call runs first and
    // clears the maximum box and its flag, so the panels win. The maximum call then sees its box
    // cleared and shows the panel controls again.
    SetSolarPanelsInputEnable();
    SetMaxSolarContributionInputEnable();
    SetElectricityContributionInputEnable();
    SetGrossFloorAreaInputEnable();
    SetOperationalCO2EmissionInputEnable();
    SetReferenceFloorAreaInputEnable();

    SetPhasesList();
    SetStandardList();
    // standardsUnit counts from 0 and the popup counts from 1. A stored unit outside the popup's
    // items leaves the popup's selection as it is.
    const int unit = projectData.standardsUnit;
    if (unit >= 0 && unit < DGPopUpGetItemCount(id, UnitPopUp))
        DGPopUpSelectItem(id, UnitPopUp, static_cast<short>(unit + 1));

    const bool teamwork = PropertiesReservation::InTeamwork();
    for (short item : {TeamworkButton, TeamworkIcon, TeamworkLabel, TeamworkText, TeamworkGroup})
        ShowItem(id, item, teamwork);
    if (!teamwork) {
        // The standards list takes the room of the hidden Teamwork row.
        short left, top, right, buttonBottom, rowBottom;
        // Only the bottom edges are used. For example, a button bottom of 300 and a Teamwork
        // button bottom of 340 move both buttons down 40 and make the list 40 taller.
        DGGetItemRect(id, AddButton, &left, &top, &right, &buttonBottom);
        DGGetItemRect(id, TeamworkButton, &left, &top, &right, &rowBottom);
        const short shift = static_cast<short>(rowBottom - buttonBottom);
        DGMoveItem(id, AddButton, 0, shift);
        DGMoveItem(id, RemoveButton, 0, shift);
        DGGrowItem(id, StandardsList, 0, shift);
    }

    // The row is drawn after the layout is final. Outside Teamwork, Update only enables OK.
    UpdateTWState();

    // The items are registered by their numbers with the adjustment values as given. The loop
    // below gives one shared adjustment to each listed item.
    resizer.Initialize();
    resizer.SetDialogId(id, true);
    static constexpr CDialogResizer::Adjustment adjustments[] = {
        {1, 1, 1, 0, 0},  {2, 1, 1, 0, 0},  {19, 0, 1, 1, 0}, {16, 1, 1, 0, 0}, {14, 0, 1, 0, 0}, {17, 0, 1, 0, 0},
        {15, 0, 1, 0, 0}, {18, 0, 1, 1, 0}, {12, 0, 1, 0, 0}, {13, 0, 1, 0, 0}, {6, 0, 0, 1, 1},  {11, 1, 0, 0, 0},
        {30, 1, 0, 0, 0}, {32, 0, 0, 1, 0}, {5, 0, 0, 1, 0},  {31, 0, 0, 1, 0}};
    resizer.AddAdjustableItems(id, adjustments);
    for (short item : {25, 9, 23, 27, 8, 7, 10, 21, 33, 34, 35, 42, 43, 44, 45, 46, 47, 37, 39, 41})
        resizer.AddAdjustableItem(id, item, 1, 0, 0, 0, false);

    // Nothing is selected in the freshly built standards list, so Remove would have no row to act
    // on.
    DGDisableItem(id, RemoveButton);
}

void ZelvanaSettingsDialog::RefreshValues()
{
    const short id = GetDialogID();
    // edits[i] is matched with FloorSetting i, so this array must list the edits in the order of
    // the settings.
    const short edits[FloorSettingCount] = {GrossFloorAreaEdit, OperationalCO2Edit, ReferenceFloorAreaEdit,
                                            SolarPanelsEdit,    MaxSolarEdit,       ElectricityEdit};
    for (int i = 0; i < FloorSettingCount; ++i) {
        const FloorSetting setting = static_cast<FloorSetting>(i);
        DGSetItemValDouble(id, edits[i],
                           projectData.GetFloorSettingsValue(setting, projectData.IsFloorSettingsEco(setting)));
    }
    // Taken from the energy evaluation, the reference floor area is the gross floor area, in
    // what the rows divide by as much as in what the dialog shows.
    if (projectData.IsReferenceFloorAreaEco())
        projectData.floorSettings[ReferenceFloorArea] = projectData.GetFloorSettingsValue(ReferenceFloorArea, true);
}

// A checked box means Eco. The edit is locked, the Eco flag is stored, and the stored value is
// replaced by the value for the new mode before the edits are refilled.
void ZelvanaSettingsDialog::SetFloorSettingInputEnable(short checkBox, short edit, FloorSetting setting)
{
    const short id = GetDialogID();
    const bool eco = IsChecked(id, checkBox);
    EnableItem(id, edit, !eco);
    projectData.SetFloorSettingsEco(setting, eco);
    projectData.floorSettings[setting] = projectData.GetFloorSettingsValue(setting, eco);
    RefreshValues();
}

void ZelvanaSettingsDialog::SetGrossFloorAreaInputEnable()
{
    SetFloorSettingInputEnable(GrossFloorAreaCheck, GrossFloorAreaEdit, GrossFloorArea);
}

void ZelvanaSettingsDialog::SetOperationalCO2EmissionInputEnable()
{
    SetFloorSettingInputEnable(OperationalCO2Check, OperationalCO2Edit, OperationalCO2Emission);
}

void ZelvanaSettingsDialog::SetReferenceFloorAreaInputEnable()
{
    SetFloorSettingInputEnable(ReferenceFloorAreaCheck, ReferenceFloorAreaEdit, ReferenceFloorArea);
}

void ZelvanaSettingsDialog::SetElectricityContributionInputEnable()
{
    SetFloorSettingInputEnable(ElectricityCheck, ElectricityEdit, ElectricityFactor);
}

// The panels' production and the maximum solar contribution are two ways to state the solar
// credit; one excludes the other. Whichever box clears the other also clears its flag, so the
// stored data says what the dialog shows.
void ZelvanaSettingsDialog::SetSolarPanelsInputEnable()
{
    const short id = GetDialogID();
    // Only turning the panels box on affects the maximum. Turning it off leaves the maximum box
    // and edit as they are.
    if (IsChecked(id, SolarPanelsCheck)) {
        DGShowItem(id, SolarPanelsEdit);
        DGHideItem(id, MaxSolarEdit);
        DGSetItemValLong(id, MaxSolarCheck, 0);
        projectData.SetMaxSolarContribution(false);
        projectData.floorSettings[MaxSolarContribution] =
            projectData.GetFloorSettingsValue(MaxSolarContribution, false);
    }
    SetFloorSettingInputEnable(SolarPanelsCheck, SolarPanelsEdit, SolarPanels);
}

void ZelvanaSettingsDialog::SetMaxSolarContributionInputEnable()
{
    const short id = GetDialogID();
    // Unlike the other boxes, here a checked box enables its edit rather than locking it.
    const bool use = IsChecked(id, MaxSolarCheck);
    // Here the box switches the typed limit on: the edit follows the box.
    EnableItem(id, MaxSolarEdit, use);
    projectData.SetMaxSolarContribution(use);
    if (use) {
        DGShowItem(id, MaxSolarEdit);
        DGHideItem(id, SolarPanelsEdit);
        DGHideItem(id, SolarPanelsCheck);
        DGSetItemValLong(id, SolarPanelsCheck, 0);
        projectData.SetSolarPanelsEco(false);
        projectData.floorSettings[SolarPanels] = projectData.GetFloorSettingsValue(SolarPanels, false);
    } else {
        DGShowItem(id, SolarPanelsEdit);
        DGShowItem(id, SolarPanelsCheck);
        DGHideItem(id, MaxSolarEdit);
        EnableItem(id, SolarPanelsEdit, !IsChecked(id, SolarPanelsCheck));
    }
    // In both branches, the stored maximum is replaced by the value for the new state.
    projectData.floorSettings[MaxSolarContribution] = projectData.GetFloorSettingsValue(MaxSolarContribution, use);
    RefreshValues();
}

// The phase rows are rebuilt from scratch. Column 1's icon records whether a phase is used, and
// the click handler reads that icon back.
void ZelvanaSettingsDialog::SetPhasesList()
{
    const short id = GetDialogID();
    SetUpListColumns(id, PhasesList, {DG_IS_CENTER, DG_IS_CENTER, DG_IS_LEFT});
    PhasesListsResize();
    DGListSetHeaderItemText(id, PhasesList, 2, Text(PhasesStringList, IdHeaderIndex));
    DGListSetHeaderItemText(id, PhasesList, 3, Text(PhasesStringList, NameHeaderIndex));

    DGListDeleteItem(id, PhasesList, DG_ALL_ITEMS);
    for (short row = 1; row <= PhaseCount; ++row) {
        DGListInsertItem(id, PhasesList, DG_LIST_BOTTOM);
        // Row 5, for example, shows code item 8+4=12 and stage name item 1+PhaseStage[4]=2, which
        // is the same stage name as row 2.
        const GS::UniString code = Text(PhasesStringList, PhaseCodeFirst + row - 1);
        const bool used = projectData.IsPhaseUsed(code);
        DGListSetTabItemIcon(id, PhasesList, row, 1,
                             DG::Icon(DG_BUILTIN_MODULE, used ? DG_ICON_CHECKED : DG_ICON_UNCHECKED));
        DGListSetTabItemText(id, PhasesList, row, 2, code);
        DGListSetTabItemText(id, PhasesList, row, 3, Text(PhasesStringList, StageNameFirst + PhaseStage[row - 1]));
    }
}

void ZelvanaSettingsDialog::PhasesListsResize()
{
    const short id = GetDialogID();
    // The columns span 0–20, 21–70 and 71 to the list width. With a width of 300, the third header
    // is 230 wide.
    const short width = DGListGetItemWidth(id, PhasesList);
    DGListDisableDraw(id, PhasesList);
    DGListSetTabFieldData(id, PhasesList, 1, 0, 20, DG_IS_CENTER, DG_IS_NOTRUNC, false, true);
    DGListSetHeaderItemSize(id, PhasesList, 1, 20);
    DGListSetTabFieldData(id, PhasesList, 2, 21, 70, DG_IS_CENTER, DG_IS_NOTRUNC, false, true);
    DGListSetHeaderItemSize(id, PhasesList, 2, 50);
    DGListSetTabFieldData(id, PhasesList, 3, 71, width, DG_IS_LEFT, DG_IS_NOTRUNC, false, true);
    DGListSetHeaderItemSize(id, PhasesList, 3, static_cast<short>(width - 70));
    DGListEnableDraw(id, PhasesList);
    DGRedrawItem(id, PhasesList);
}

void ZelvanaSettingsDialog::SetStandardList()
{
    const short id = GetDialogID();
    SetUpListColumns(id, StandardsList, {DG_IS_LEFT, DG_IS_CENTER});
    StandardsListsResize();
    DGListSetHeaderItemText(id, StandardsList, 1, Text(PhasesStringList, StandardNameHeader));
    DGListSetHeaderItemText(id, StandardsList, 2, Text(PhasesStringList, StandardValueHeader));
    RefreshStandardsList(false);
}

void ZelvanaSettingsDialog::StandardsListsResize()
{
    const short id = GetDialogID();
    // The value column is a fixed 100 wide on the right. With a width of 400, the name column
    // spans 0–300 and the value column spans 301–400.
    const short width = DGListGetItemWidth(id, StandardsList);
    DGListSetTabFieldData(id, StandardsList, 1, 0, static_cast<short>(width - 100), DG_IS_LEFT, DG_IS_NOTRUNC, false,
                          true);
    DGListSetHeaderItemSize(id, StandardsList, 1, static_cast<short>(width - 100));
    DGListSetTabFieldData(id, StandardsList, 2, static_cast<short>(width - 99), width, DG_IS_RIGHT, DG_IS_NOTRUNC,
                          false, true);
    DGListSetHeaderItemSize(id, StandardsList, 2, 100);
}

// With keepRows, only the texts of the existing rows are rewritten, so the selection and the
// on-tab editors stay put. That form needs the row count to equal gwpStandards' size. Without
// keepRows, the list is rebuilt.
void ZelvanaSettingsDialog::RefreshStandardsList(bool keepRows)
{
    const short id = GetDialogID();
    // The selection is read before a rebuild deletes the rows, so it can be restored afterwards if
    // it is still within the list.
    const short selected = DGListGetSelected(id, StandardsList, 1);
    DGListDisableDraw(id, StandardsList);
    if (!keepRows)
        DGListDeleteItem(id, StandardsList, DG_ALL_ITEMS);
    const USize count = projectData.gwpStandards.GetSize();
    for (UIndex i = 0; i < count; ++i) {
        const short row = static_cast<short>(i + 1);
        if (!keepRows)
            DGListInsertItem(id, StandardsList, DG_LIST_BOTTOM);
        DGListSetTabItemText(id, StandardsList, row, 1, projectData.gwpStandards[i].first);
        DGListSetTabItemText(id, StandardsList, row, 2, NumberText(projectData.gwpStandards[i].second));
    }
    // When Add has selected a new fourth row and pushed a fourth standard, selected is 4 and the
    // count is 4, so row 4 is selected again.
    if (!keepRows && selected > 0 && selected <= static_cast<short>(count))
        DGListSelectItem(id, StandardsList, selected);
    DGListEnableDraw(id, StandardsList);
    DGRedrawItem(id, StandardsList);
}

short ZelvanaSettingsDialog::SelectedStandardRow() const
{
    // Rows count from 1. The result is 0 when no row is selected or when the row lies past the
    // stored standards.
    const short row = DGListGetSelected(GetDialogID(), StandardsList, 1);
    if (row < 1 || static_cast<USize>(row) > projectData.gwpStandards.GetSize())
        return 0;
    return row;
}

void ZelvanaSettingsDialog::UpdateOnTabItems()
{
    const short id = GetDialogID();
    const short row = SelectedStandardRow();
    // Without a selected standard the editors have nothing to address.
    EnableItem(id, RemoveButton, row > 0);
    if (row == 0)
        return;
    // The list row is one more than the index in gwpStandards.
    const auto& standard = projectData.gwpStandards[row - 1];
    DGSetItemText(id, StandardNameEdit, standard.first);
    DGSetItemValDouble(id, StandardValueEdit, standard.second);
    // Binds the name and value edits to columns 1 and 2. Callers then let
    // UInterface::UpdateOnTabItems place them over the row.
    DGListSetDialItemOnTabField(id, StandardsList, 1, StandardNameEdit);
    DGListSetDialItemOnTabField(id, StandardsList, 2, StandardValueEdit);
}

void ZelvanaSettingsDialog::UpdateTWState()
{
    // The function itself is passed rather than its result, so each update looks up the set again.
    // Passing OKButton lets the row decide whether OK is enabled.
    TeamworkRow::Update(GetDialogID(), PropertiesReservation::SetGuid,
                        {TeamworkIcon, TeamworkText, TeamworkButton, OKButton});
}

void ZelvanaSettingsDialog::ReleaseReserveProperiesTW()
{
    // An offline toggle returns false, and the row keeps what the button's first refresh showed.
    if (TeamworkRow::ToggleReservation(PropertiesReservation::SetGuid))
        UpdateTWState();
}

void ZelvanaSettingsDialog::SetEnableEditing(bool enable)
{
    // Only OK is switched. The other controls stay editable whatever is passed.
    EnableItem(GetDialogID(), OKButton, enable);
}

short ZelvanaSettingsDialog::DialogHandler(short message, short dialId, short item, long long msgData)
{
    switch (message) {
        case DG_MSG_INIT: Init(); return 0;
        // The close box counts as a cancel. The caller accepts only the result 1.
        case DG_MSG_CLOSE: return 2;
        case DG_MSG_CLICK:
            switch (item) {
                case OKButton:
                    // The caller stores the data at once: a reservation lost since the row was
                    // last shown (without the host telling) would make that store fail, so
                    // the row shows the truth and the dialog stays open instead.
                    if (!PropertiesReservation::Editable()) {
                        UpdateTWState();
                        return 0;
                    }
                    // The copy goes back to the add-on before 1 is returned. The caller then takes
                    // settingsDialog.projectData and stores it.
                    if (addOn != nullptr)
                        addOn->projectData = projectData;
                    return 1;
                case CancelButton: return 2;
                case PhasesList: {
                    const auto* list = reinterpret_cast<const DGListMsgData*>(msgData);
                    // A click counts only when it hits the icon column of an existing row. Clicks
                    // on the code or name column do nothing.
                    if (list == nullptr || list->row < 1 || list->row > DGListGetItemCount(dialId, PhasesList) ||
                        list->tabField != 1)
                        break;
                    // The current state is read from the icon itself, so the icon and projectData
                    // must be kept changing together.
                    const bool used =
                        DGListGetTabItemIcon(dialId, PhasesList, list->row, 1).GetResourceId() == DG_ICON_CHECKED;
                    DGListSetTabItemIcon(dialId, PhasesList, list->row, 1,
                                         DG::Icon(DG_BUILTIN_MODULE, used ? DG_ICON_UNCHECKED : DG_ICON_CHECKED));
                    // The phase is named by its code in column 2, not by its row number.
                    projectData.SetPhaseUse(DGListGetTabItemText(dialId, PhasesList, list->row, 2), !used);
                    break;
                }
                case AddButton: {
                    // The new row is selected before the rebuild, so RefreshStandardsList reads it
                    // as the selection and selects it again. The new empty entry at value 0 is
                    // then open in the editors.
                    DGListInsertItem(dialId, StandardsList, DG_LIST_BOTTOM);
                    DGListSelectItem(dialId, StandardsList, DGListGetItemCount(dialId, StandardsList));
                    projectData.gwpStandards.Push(GS::Pair<GS::UniString, double>(GS::UniString(), 0.0));
                    RefreshStandardsList(false);
                    UpdateOnTabItems();
                    UInterface::UpdateOnTabItems(dialId, StandardsList, TabEditMargin);
                    break;
                }
                case RemoveButton: {
                    const short row = SelectedStandardRow();
                    if (row == 0)
                        break;
                    // The list row and the standard are removed together, so row numbers still
                    // match indices.
                    DGListDeleteItem(dialId, StandardsList, row);
                    projectData.gwpStandards.Delete(static_cast<UIndex>(row - 1));
                    // Remove stays disabled until a list change message runs UpdateOnTabItems
                    // again.
                    DGDisableItem(dialId, RemoveButton);
                    break;
                }
                case TeamworkButton:
                    // The row is redrawn before the toggle too, so an offline project still shows
                    // the current state.
                    UpdateTWState();
                    ReleaseReserveProperiesTW();
                    break;
                default: break;
            }
            return 0;
        case DG_MSG_CHANGE:
            switch (item) {
                case GrossFloorAreaCheck: SetGrossFloorAreaInputEnable(); break;
                case OperationalCO2Check: SetOperationalCO2EmissionInputEnable(); break;
                case ReferenceFloorAreaCheck: SetReferenceFloorAreaInputEnable(); break;
                case SolarPanelsCheck: SetSolarPanelsInputEnable(); break;
                case MaxSolarCheck: SetMaxSolarContributionInputEnable(); break;
                case ElectricityCheck: SetElectricityContributionInputEnable(); break;
                case GrossFloorAreaEdit:
                case OperationalCO2Edit:
                case ReferenceFloorAreaEdit:
                case SolarPanelsEdit:
                case MaxSolarEdit:
                case ElectricityEdit: {
                    // The first three edits map by their offset from GrossFloorAreaEdit onto
                    // settings from 0, and the rest by their offset from SolarPanelsEdit onto
                    // settings from SolarPanels. This works only while each group's ids run
                    // consecutively in the order of the settings.
                    const FloorSetting setting = item <= ReferenceFloorAreaEdit
                                                     ? static_cast<FloorSetting>(item - GrossFloorAreaEdit)
                                                     : static_cast<FloorSetting>(SolarPanels + item - SolarPanelsEdit);
                    // The typed value is stored under the setting's current mode.
                    projectData.SetFloorSettingsValue(setting, projectData.IsFloorSettingsEco(setting),
                                                      DGGetItemValDouble(dialId, item));
                    // In Eco mode the reference floor area follows the gross floor area.
                    if (item == GrossFloorAreaEdit)
                        RefreshValues();
                    break;
                }
                case StandardNameEdit:
                case StandardValueEdit: {
                    // Typing changes a standard only while a valid row is selected. The keepRows
                    // refresh leaves that row and its editors in place.
                    const short row = SelectedStandardRow();
                    if (row == 0)
                        break;
                    auto& standard = projectData.gwpStandards[row - 1];
                    if (item == StandardNameEdit)
                        standard.first = DGGetItemText(dialId, StandardNameEdit);
                    else
                        standard.second = DGGetItemValDouble(dialId, StandardValueEdit);
                    RefreshStandardsList(true);
                    break;
                }
                case StandardsList:
                    // A new selection moves the editors onto the chosen row, or disables Remove
                    // when none is selected.
                    UpdateOnTabItems();
                    UInterface::UpdateOnTabItems(dialId, StandardsList, TabEditMargin);
                    break;
                case PeriodEdit: {
                    // Every per-year value divides by the period, and replacement factors count
                    // over it: less than one year is refused and the field shows the period again.
                    const long long period = DGGetItemValLong(dialId, PeriodEdit);
                    // The upper bound keeps the cast to int in range. A refused value brings back
                    // the stored period.
                    if (period < 1 || period > INT_MAX)
                        DGSetItemValLong(dialId, PeriodEdit, projectData.serviceLife);
                    else
                        projectData.serviceLife = static_cast<int>(period);
                    break;
                }
                // The popup counts from 1 and the stored unit counts from 0.
                case UnitPopUp: projectData.standardsUnit = DGPopUpGetSelected(dialId, UnitPopUp) - 1; break;
                default: break;
            }
            return 0;
        case DG_MSG_RESIZE:
            // The column widths depend on the list widths, so they are recomputed after the
            // resizer has moved the items. The editors are then placed over the new columns.
            resizer.AdjustItems(false, nullptr, nullptr);
            PhasesListsResize();
            StandardsListsResize();
            UInterface::UpdateOnTabItems(dialId, StandardsList, TabEditMargin);
            return 0;
        default: return 0;
    }
}
