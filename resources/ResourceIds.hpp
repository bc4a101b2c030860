// The ids of the add-on's resources: its string lists (strings/*.txt), its window layouts and
// their items (layouts/<id>.json), its icons (icons/<id>.png) and its menus. The add-on and the
// `zelvana` command take every id from here, so a list or an item has one name everywhere.
// The indexes of the texts inside a list stay with the code that reads them.
//
// Plain constants without any host type, so that a host program can use them without seeing
// the add-on's code.
#pragma once

namespace ResourceIds {

// --- menus ---------------------------------------------------------------------------------
// Each menu is a string list (title, then item text) and the id the host addresses it by.
enum MenuId : short {
    PaletteMenu = 32500,
    BuildingMaterialsMenu = 32501,
    SettingsMenu = 32502,
    InfoMenu = 32503,
    MaterialCO2ReportMenu = 32504
};
// The string list of each menu's prompt.
enum MenuPromptId : short {
    PaletteMenuPrompt = 32510,
    BuildingMaterialsMenuPrompt = 32511,
    SettingsMenuPrompt = 32512,
    InfoMenuPrompt = 32513,
    MaterialCO2ReportMenuPrompt = 32514
};

// --- string lists --------------------------------------------------------------------------
inline constexpr short PaletteMenuTextStringList = 32540;  // "Show Palette", "Hide Palette"
inline constexpr short AddOnNameStringList = 32542;        // name and description for the host
inline constexpr short AlertStringList = 32550;            // alert titles, buttons and texts; progress texts
inline constexpr short ExportTargetStringList = 32555;     // offered to the energy-evaluation add-on
inline constexpr short PropertyNameStringList = 32556;     // property containers (1 to 5), display names (key + 6)
inline constexpr short ReportStringList = 32557;           // the spreadsheet report and the charts
inline constexpr short PhasesStringList = 32600;           // life-cycle stages, phase codes, settings headers
inline constexpr short PaletteStringList = 32601;          // the palette and the placing of report objects
inline constexpr short MaterialsDialogStringList = 32602;  // the building-material dialog
inline constexpr short ReportHeaderStringList = 32606;     // header row of the report sheet
inline constexpr short TeamworkStringList = 32607;         // the Teamwork row of the dialogs
inline constexpr short WebPageStringList = 32608;          // the product's web page
inline constexpr short MaterialReportStringList = 32609;   // the material CO2 report dialog
inline constexpr short MaterialHeaderStringList = 32610;   // header row of the material sheet

// --- icons ---------------------------------------------------------------------------------
inline constexpr short TeamworkReservedByOtherIcon = 32690;
inline constexpr short TeamworkFreeIcon = 32691;
inline constexpr short TeamworkEditableIcon = 32692;
inline constexpr short SettingsLockedIcon = 32693;  // the palette's settings button
inline constexpr short SettingsFreeIcon = 32694;
inline constexpr short SettingsEditableIcon = 32695;
inline constexpr short UpdateIcon = 32696;  // "Update results"

// --- windows: a layout and its items -------------------------------------------------------
namespace Palette {
inline constexpr short Layout = 32406;
enum Item : short {
    ServiceLifeEdit = 1,
    ContributionEdit = 2,
    GWPEdit = 3,
    GWPPerAreaYearEdit = 4,
    ElementListItem = 5,
    ThresholdText = 8,
    SettingsButton = 9,
    UpdateButton = 10,
    ReportButton = 11,
    HiddenIcon = 12,
    LastUpdateLabel = 13,
    LastUpdateTextItem = 14,
    PieChartItem = 15,
    BarChartItem = 16,
    MaterialReportButton = 17,
    PlaceButtonItem = 18
};
// The category list's tab fields and rows: the units row, one row per category from
// CategoryFirstRow (seven categories), then the total. The command reads its figures by them.
enum ListTab : short {
    ColourTab = 1,
    TypeTab = 2,
    ServiceLifeTab = 3,
    CheckBoxTab = 4,
    ContributionTab = 5,
    GWPTab = 6,
    GWPPerAreaTab = 7,
    GWPPerAreaYearTab = 8,
    ListTabCount = 8
};
inline constexpr short UnitsRow = 1;
inline constexpr short CategoryFirstRow = 2;
inline constexpr short TotalRow = 9;
}  // namespace Palette

namespace MaterialsDialog {
inline constexpr short Layout = 32407;
enum Item : short {
    OKButton = 1,
    CancelButton = 2,
    SearchEdit = 3,
    ClearSearchButton = 4,
    MaterialList = 5,
    EditableText = 6,
    PhasesLabel = 7,
    PhaseValueEdit = 8,
    PhaseList = 9,
    TeamworkButton = 10,
    TeamworkIcon = 11,
    TeamworkText = 12,
    TeamworkLabel = 13,
    TeamworkGroup = 14,
    VerticalSeparator = 15,
    HorizontalSeparator = 16,
    ServiceLifeLabel = 17,
    ServiceLifeEdit = 18,
    YearsLabel = 19,
    UnitLabel = 20,
    UnitPopUp = 21
};
}  // namespace MaterialsDialog

namespace SettingsDialog {
inline constexpr short Layout = 32408;
enum Item : short {
    OKButton = 1,
    CancelButton = 2,
    StandardNameEdit = 3,
    StandardValueEdit = 4,
    PhasesList = 5,
    StandardsList = 6,
    PeriodEdit = 7,
    GrossFloorAreaEdit = 8,
    OperationalCO2Edit = 9,
    ReferenceFloorAreaEdit = 10,
    UnitPopUp = 11,
    AddButton = 12,
    RemoveButton = 13,
    TeamworkIcon = 14,
    TeamworkText = 15,
    TeamworkButton = 16,
    TeamworkLabel = 17,
    TeamworkGroup = 18,
    GrossFloorAreaCheck = 33,
    OperationalCO2Check = 34,
    ReferenceFloorAreaCheck = 35,
    SolarPanelsCheck = 42,
    MaxSolarCheck = 43,
    ElectricityCheck = 44,
    SolarPanelsEdit = 45,
    MaxSolarEdit = 46,
    ElectricityEdit = 47
};
}  // namespace SettingsDialog

namespace MaterialReport {
inline constexpr short Layout = 32409;
enum Item : short { PlaceButton = 1, CloseButton = 2, ReportList = 3, SettingsPopUp = 4 };
}  // namespace MaterialReport

}  // namespace ResourceIds
