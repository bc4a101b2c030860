// The add-on's dockable palette: the category list with its GWP values, the charts, and the
// buttons for settings, recalculation, the reports and the placing of the result object.
//
// The object also carries the results of the last calculation (the three accumulators) and
// of the last list refresh (row values, column sums, cell texts, category colours), which the
// charts, the placed report objects and the spreadsheet report read; nothing else recomputes
// them. The class is spread over nine files, one per concern, each named in the section
// headings below: MainPalette.cpp (construction), MainPaletteCalculation.cpp (the
// calculation), MainPaletteRows.cpp (the rows), MainPaletteExport.cpp (the spreadsheet
// report), MainPaletteChartReport.cpp (the report's native charts), MainPaletteWindow.cpp (the
// window and its messages), MainPaletteCharts.cpp (the charts in the window),
// MainPaletteChartImages.cpp (the charts as image files) and MainPalettePlacing.cpp (the
// placed report objects).
#pragma once

#include "ACAPinc.h"
#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "DG/ListBoxUpdateEventArg.hpp"
#include "DG/NativeContext.hpp"
#include "Geometry/Geometry.hpp"
#include "TE/Font.hpp"
#include "LCAElemType.hpp"
#include "MaterialCO2ReportDialog.hpp"
#include "ResourceIds.hpp"
#include "ZelvanaSettingsDialog.hpp"

#include <unordered_map>
#include <vector>

class ExcelStyles;
namespace Xlsx {
class CWorksheet;
}
namespace Xlsx {
class CWorkbook;
}

class MainPalette : public CDialogBase {
public:
    static constexpr short LayoutId = ResourceIds::Palette::Layout;
    static const char paletteGuidText[];

    // Items of the layout.
    using enum ResourceIds::Palette::Item;
    // Rows of the list: the units row, one per category from CategoryFirstRow, the total.
    static constexpr short UnitsRow = ResourceIds::Palette::UnitsRow;
    static constexpr short CategoryFirstRow = ResourceIds::Palette::CategoryFirstRow;
    static constexpr short TotalRow = ResourceIds::Palette::TotalRow;
    static_assert(TotalRow == CategoryFirstRow + LCAElemTypeCount, "one row per category before the total");
    static constexpr int CellColumns = 7;
    static constexpr int CellRows = 10;  // headers, units, seven categories, total
    // Floor areas closer to 0 than this count as none: the per-area values become "-" and 0.
    static constexpr double AreaEpsilon = 0.00001;

    MainPalette();  // MainPalette.cpp
    ~MainPalette() override;

    // Every message of the palette's window (MainPaletteWindow.cpp).
    short DialogHandler(short message, short dialId, short item, long long msgData) override;
    // The host's requests to disable and enable the palette's controls leave its items alone.
    void EnableControls() override {}
    void DisableControls() override {}

    // --- calculation (MainPaletteCalculation.cpp) -----------------------------------------------
    // Recomputes the accumulators and the main object's per-layer material table from every
    // element shown in 3D on the floor plan, with the host's process window.
    void UpdateGWPValues();
    // Adds one layer share `gwp` to the per-layer table under the element's layer and the
    // composite's building material.
    void CalculateGWP(API_Element& element, API_CompositeQuantity& composite, double gwp);
    // The replacement factor: how many times something of `serviceLife` years is built over
    // `period` years, the first time included: the period divided by the life, rounded up (1
    // for something that outlives the period). 0 when the period or the life is 0 or less.
    static int Replacements(int period, int serviceLife);

    // --- rows (MainPaletteRows.cpp) -------------------------------------------------------------
    // Turns the accumulators and the project data into the row values, column sums, cell
    // texts and colours, and, while the palette is open, into its list: keepRows false
    // rebuilds the rows, true rewrites the texts of the existing ones.
    void RefreshElementList(bool keepRows);
    void SetOperatingEmission(int category);
    void SetBuildingComponents(int category);
    void SetDoors(int category, LCAElemType type, double);
    void SetWindows(int category, LCAElemType type, double);
    void SetInventory(int category, LCAElemType type, double);
    void SetInstallations(int category, LCAElemType type, double);
    void SetBuildingProcess(int category, LCAElemType type);
    void SetTotal();
    // The list's number text: a fixed two-decimal form for every value; "-" for a value that
    // is not a finite number.
    static GS::UniString NumberText(double value);

    // --- report (MainPaletteExport.cpp) ---------------------------------------------------------
    // Asks for a file and writes the report workbook of the last calculation and refresh.
    void ExportToXLSX();
    // Writes the cell at `column` (0 to 8) of one category row into the sheet's open row;
    // `firstCellStyle` is the ExcelStyles slot of the stage cell. Called once per column.
    void DrawLinesInXLSX(int column, const ExcelStyles& styles, int firstCellStyle, Xlsx::CWorksheet& sheet,
                         GS::UniString stage, GS::UniString type, double embodiedCarbon, double percentage,
                         double serviceLife, double replacement, double gwp, double gwpPerArea, double gwpPerAreaYear,
                         bool isTotal);

    // --- report charts (MainPaletteChartReport.cpp) ---------------------------------------------
    // Adds to `sheet` of `workbook` a pie chart over the seven category rows (B2:B8, G2:G8) and
    // a bar chart of the thresholds and actual impact over rows 40 to 39 + the bar data's
    // size (A, C, D; row 40 alone without bar data), which the caller fills. The two arrays are not read.
    void GeneratePieAndBarChart(GS::Array<GS::UniString> labels, GS::Array<int> values, Xlsx::CWorkbook& workbook,
                                Xlsx::CWorksheet& sheet);

    // --- window (MainPaletteWindow.cpp) ---------------------------------------------------------
    void Init();
    void Update();
    void UpdateTWState();
    void ChangePlaceButtonEnable();
    // The list's header and tab fields, and their geometry at the list's current width.
    void SetElementsList();
    void ListResize();
    // Places the editors on the selected category row with its values, enabled as far as
    // the row's check box and the Teamwork reservation allow.
    void UpdateOnTabItems();
    // Draws a row's colour swatch.
    void RedrawList(const DG::ListBoxUpdateEventArg& update);
    // The settings button's image: the Teamwork state of the project's properties.
    void SetSettingsTWIcon();

    // --- charts (MainPaletteCharts.cpp) ---------------------------------------------------------
    // pieValues from the rows' GWP, and barData rebuilt and sorted, with actualBar; called by
    // every refresh of the rows, so that whoever reads them sees the current calculation.
    void RefreshChartData();
    // The categories' percentages of the total GWP; empty when there is no positive total.
    void RefreshPieValues();
    // The pie of pieValues in `box`.
    void RedrawPieChart(NewDisplay::NativeContext& context, Box2DData box);
    // The bars of barData in `box`. Nothing but white without at least one standard.
    void RedrawBarChart(NewDisplay::NativeContext& context, Box2DData box);
    // barData by value, largest first; of equal values the later pair comes first.
    void SortStandardsInOrderDescValues();
    // The positions of barData's pairs in the order SortStandardsInOrderDescValues gives them.
    std::vector<UIndex> DescendingBarOrder() const;
    // barData := its pairs in `order`.
    void SortBars(const std::vector<UIndex>& order);
    // barData := the project's GWP standards, then "Actual impact" with the column sum of the
    // standards' unit (an empty label and 0 for a unit the palette does not know).
    void RebuildBarData();
    // A pie label: the percentage rounded to a whole number, "0%" for anything that rounds to it.
    static GS::UniString PercentText(double percent);
    // The dialog manager's font of `fontType` as a text-engine font.
    static TE::Font DialogFont(short fontType);

    // --- chart images (MainPaletteChartImages.cpp) ----------------------------------------------
    // The pie with its title and legend, and the bars with their title, as JPEG files in the
    // host's special folder 7. NoError, or the host's error when the folder or the file could
    // not be written.
    GSErrCode ExportPieChartImage();
    GSErrCode ExportBarChartImage();
    // The number of lines the text engine breaks the text into in `font`; `width` is not used.
    static double GetTextLineNum(const GS::UniString& text, const TE::Font& font, double width);

    // --- placed report objects (MainPalettePlacing.cpp) -----------------------------------------
    // Asks for a point and places the result report object there with the palette's data, in
    // one undoable step. Tells the user when the part is not loaded or the project refuses.
    void PlaceMainPaletteObject();
    // Writes the palette's texts, colours, chart data and time into the report parameters the
    // memo has; parameters it lacks are skipped.
    void UpdateMemo(API_ElementMemo& memo);
    // Rewrites the parameters of every placed result report object, and of every placed
    // material CO2 report object, whose "addon_update" is 1, in every database; each is one
    // undoable step, and the current database stays the current one.
    void UpdateAllPlacedResultReportObject();
    void UpdateAllPlacedMatCO2RepDialObject();
    // Appends the floor plan, then the worksheets, sections, elevations, interior elevations,
    // details, layouts and master layouts.
    void GetAllDatabases(GS::Array<API_WindowInfo>& databases);
    // The window type and the host's database query of each kind of database after the plan.
    void SetDatabaseTypesAndCommands(GS::Array<API_WindowTypeID>& types, GS::Array<API_DatabaseID>& queries);

    // --- members, in construction order ---------------------------------------------------------
    ZelvanaSettingsDialog settingsDialog;  // the palette's own; the Settings button uses the main object's
    CDialogResizer resizer;
    MaterialCO2ReportDialog materialCO2ReportDialog;

    double columnSums[3] = {0.0, 0.0, 0.0};  // GWP, per area, per area and year
    double rowGWP[LCAElemTypeCount] = {};
    double rowGWPPerArea[LCAElemTypeCount] = {};
    double rowGWPPerAreaYear[LCAElemTypeCount] = {};
    // Inventory, installations, construction process: their share before the replacement factor.
    double rowBaseGWP[LCAElemTypeCount] = {};
    double componentsSum = 0.0;
    double windowsSum = 0.0;
    double doorsSum = 0.0;

    GS::PagedArray<double> pieValues;
    GS::PagedArray<GS::UniString> cellTexts;  // CellRows rows of CellColumns texts after a refresh
    GS::PagedArray<double> categoryColors;    // red, green, blue of each category
    GS::UniString lastUpdateTime;
    GS::Array<GS::Pair<GS::UniString, double>> barData;  // sorted, largest first
    Int32 actualBar = -1;                                // position of the actual impact in barData; -1 none

private:
    // --- calculation (MainPaletteCalculation.cpp) -----------------------------------------------
    // Where each key of a list of (key, value) pairs first stands: the main object's per-layer
    // table by layer, and each layer's list by material. A model may spread its elements over
    // thousands of layers and materials, and walking the table for every layer share grows with
    // the square of them. The index follows its list as CalculateGWP appends to it (nothing else
    // writes the table; UpdateGWPValues clears it and the index together), and starts over when
    // it sees the list changed behind it: shorter than it has read, or a key's place holding
    // another key. A key written in place of another it has not been asked for goes unseen.
    struct KeyIndex {
        std::unordered_map<int, UIndex> places;
        UIndex seen = 0;      // entries of the list the map covers
        UIndex restarts = 0;  // times the map was dropped and made again
        // The position of the first entry whose key is `key`; GS::MaxUIndex when there is none.
        template <typename List>
        UIndex Find(const List& list, int key);
    };
    KeyIndex layerIndex;
    std::vector<KeyIndex> materialIndexes;  // one per entry of the per-layer table

    // --- rows (MainPaletteRows.cpp) -------------------------------------------------------------
    // Fills the per-area values of a row from its rowGWP and adds the row to the column
    // sums; returns the texts of tabs 6 to 8.
    void FinishRow(int category, double divisor, GS::UniString texts[3]);
    // Writes one row's texts into the list (while open) and into cellTexts.
    void PutRow(short row, const GS::UniString& name, const GS::UniString& serviceLife,
                const GS::UniString& contribution, const GS::UniString gwpTexts[3]);
    // The service-life alert and the replacement factor of categories 2 to 5.
    int CategoryReplacements(LCAElemType type);
    // A row whose GWP is `sum` times the replacement factor of the service life of `type`.
    void SetReplacedRow(int category, LCAElemType type, double sum);
    bool IsOpen() const { return GetDialogType() != 0; }

    // --- window (MainPaletteWindow.cpp) ---------------------------------------------------------
    // Stores the project data after an edit in the window. When the project refuses it, the
    // user is told and the data goes back to `before`; false then.
    bool StoreEdit(const LCAProjectData& before);
    // A change of one of the editors on the selected row.
    void EditSelectedCategory(short item);

    // --- report (MainPaletteExport.cpp) ---------------------------------------------------------
    // Sheet 1: the header row, the eight category rows and the period and area below them.
    void WriteCategorySheet(Xlsx::CWorksheet& report, const ExcelStyles& styles,
                            const GS::Array<GS::UniString>& headerTexts);
    // Sheet 2: GWP per layer and building material, a sum per layer and the grand total.
    // Returns the names too long for a cell, which the sheet shows shortened.
    GS::Array<GS::UniString> WriteMaterialSheet(Xlsx::CWorksheet& materials, const ExcelStyles& styles,
                                                const GS::Array<GS::UniString>& headerTexts);
};
