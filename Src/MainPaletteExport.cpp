// The palette's spreadsheet report: the category table of the last calculation and the table
// of GWP per layer and building material, written as an .xlsx workbook to a file the user
// chooses. The export reads what the last calculation and list refresh left in the palette
// and in the main object; it never recalculates and changes neither the model nor the
// project data.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "ExcelStyles.hpp"
#include "ResourceIds.hpp"
#include "UACPlus.hpp"
#include "UInterface.hpp"
#include "USystem.hpp"
#include "Zelvana.hpp"

#include "DG.h"
#include "DG/FileDialog.hpp"
#include "FTM/FileTypeManager.hpp"
#include "IO/Location.hpp"
#include "Workbook.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using AddOnDialog::Text;

namespace {

using ResourceIds::AlertStringList;
using ResourceIds::MaterialHeaderStringList;
using ResourceIds::MaterialReportStringList;
using ResourceIds::ReportHeaderStringList;
using ResourceIds::ReportStringList;

constexpr int ReportColumns = 9;
constexpr int MaterialColumns = 3;
constexpr float DefaultColumnWidth = 30.0f;
constexpr float MaxColumnWidth = 255.0f;  // the widest column a spreadsheet accepts
// Shorter file names (extension included) are taken for a user who forgot to type a name.
constexpr USize MinFileNameLength = 6;
// How much of a shortened name the warning quotes: enough to recognise it.
constexpr USize QuotedNameLength = 40;
const GS::UniString Ellipsis = GS::UniString::FromCodePoint(0x2026);

// Every text reaches the workbook as UTF-8, whatever the platform's narrow encoding, and
// whole: a name holding U+0000 is not cut there.
std::string Utf8(const GS::UniString& text)
{
    const auto utf8 = text.ToCStr(GS::CC_UTF8);
    return std::string(utf8.Get(), utf8.GetLength());
}

// Only a finite, positive figure is worth showing in the descriptive columns; everything
// else (0, negative, or a quotient by a zero period or service life) is left blank.
bool IsShownValue(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The column width from the last entry of the header list; anything that is not a usable
// width falls back to the layout's 30.
float ColumnWidthFrom(const GS::UniString& text)
{
    double width = 0.0;
    if (!GS::UniStringToValue(text, width) || !std::isfinite(width) || width <= 0.0 || width > MaxColumnWidth)
        return DefaultColumnWidth;
    return static_cast<float>(width);
}

std::vector<Xlsx::ColumnWidth> ColumnWidths(int count, float width)
{
    std::vector<Xlsx::ColumnWidth> widths;
    for (int i = 0; i < count; ++i)
        widths.push_back(Xlsx::ColumnWidth{static_cast<uint32_t>(i), static_cast<uint32_t>(i), width});
    return widths;
}

// The attribute's full name; an attribute that cannot be read gives an empty name.
GS::UniString AttributeName(API_AttrTypeID type, int index)
{
    API_Attribute attribute{};
    GS::UniString name;
    attribute.header.typeID = type;
    attribute.header.index = index;
    attribute.header.uniStringNamePtr = &name;
    if (ACAPI_Attribute_Get(&attribute) != NoError)
        return GS::UniString();
    return name;
}

// Why a workbook that was written completely could not be saved: a sheet that ran past the
// row limit (its rows beyond it were refused), or nothing the export can tell.
GS::UniString RowLimitReason(const Xlsx::CWorksheet* sheets[], int count, const GS::UniString sheetNames[])
{
    for (int i = 0; i < count; ++i) {
        Xlsx::CellCoord last;
        sheets[i]->GetCurrentCellCoord(last);
        if (last.row > Xlsx::kMaxRows) {
            GS::UniString reason = Text(ReportStringList, 32);
            reason.ReplaceAll("^1", sheetNames[i]);
            return reason;
        }
    }
    return GS::UniString();
}

// The name as a cell can hold it: a name longer than a cell (kMaxCellText UTF-16 units) would
// cost the user the whole report, so it is cut, visibly, with "…" as its last character, and
// kept in `shortened` (once, however many layers use it) for the warning. A character of two
// units is never cut in half.
GS::UniString FitInCell(const GS::UniString& name, GS::Array<GS::UniString>& shortened)
{
    if (name.GetLength() <= Xlsx::kMaxCellText)
        return name;
    USize kept = static_cast<USize>(Xlsx::kMaxCellText) - Ellipsis.GetLength();
    if (name[kept - 1] >= 0xD800 && name[kept - 1] <= 0xDBFF)
        --kept;
    if (!shortened.Contains(name))
        shortened.Push(name);
    return name.GetPrefix(kept) + Ellipsis;
}

// Tells the user which names the report shows shortened: the first, quoted as far as it is
// recognisable, and how many there were.
void WarnAboutShortenedNames(const GS::Array<GS::UniString>& shortened)
{
    if (shortened.IsEmpty())
        return;
    GS::UniString text = Text(ReportStringList, 33);
    text.ReplaceAll("^1", shortened[0].GetPrefix(QuotedNameLength) + Ellipsis);
    text.ReplaceAll("^2", GS::UniString::Printf("%u", static_cast<unsigned>(shortened.GetSize())));
    AddOnDialog::AlertWarning(text);
}

// A material sheet figure as the sheet holds it. A sum run past what a number holds (or
// infinity less infinity) would read as an error cell; it counts 0, as the building components
// row that sums the same layers counts it on the first sheet.
double MaterialFigure(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// P / service life as a plain quotient; no quotient exists for a life of 0 or less.
double ReplacementQuotient(double period, double serviceLife)
{
    return serviceLife > 0.0 ? period / serviceLife : 0.0;
}

// Asks for the report's file. False when the user cancels, or names a file too short to be
// meant, which the user is told about; nothing is written then.
bool AskForReportFile(IO::Location& location)
{
    DG::FileDialog dialog(DG::FileDialog::Save, true);
    dialog.SelectFile(IO::Location(Text(ReportStringList, 1)), true);
    FTM::FileTypeManager fileTypes("MyManager");
    const FTM::FileType workbookType(nullptr, "xlsx", 0, 0, 0, nullptr, nullptr, true);
    const FTM::TypeID workbookTypeId = fileTypes.SearchForType(workbookType, FTM::RootGroup);
    dialog.AddFilterGroupChildren(FTM::UnknownGroup, 0);
    dialog.AddFilterTypeChildren(FTM::UnknownGroup, 0);
    dialog.AddFilter(workbookTypeId, 0);
    dialog.SelectFilter(1);
    dialog.SetTitle(Text(ReportStringList, 2));
    if (!dialog.Invoke() || dialog.GetSelectionCount() == 0)
        return false;
    location = dialog.GetSelectedFile(0);

    if (location.GetLastLocalName().GetLength() < MinFileNameLength) {
        DGAlert(-1, Text(AlertStringList, 7), Text(ReportStringList, 31), GS::UniString(), Text(AlertStringList, 1));
        return false;
    }
    return true;
}

// Saves the workbook at `location` and tells the user how that went; on success the user may
// open the file at once.
void SaveAndTell(Xlsx::CWorkbook& workbook, const IO::Location& location, const Xlsx::CWorksheet* report,
                 const Xlsx::CWorksheet* materials)
{
    std::wstring widePath;
    const bool saved = UACPlus::UniString2wstring(location.ToDisplayText(), widePath) && workbook.Save(widePath);
    if (!saved) {
        // The user learns which sheet was too long; without such a reason the alert is as ever.
        const Xlsx::CWorksheet* sheets[] = {report, materials};
        const GS::UniString sheetNames[] = {Text(ReportStringList, 3), Text(ReportStringList, 30)};
        GS::UniString reason = RowLimitReason(sheets, 2, sheetNames);
        // Otherwise the system's words for the failure the writer met (a full disk, a name too
        // long), taken when it happened.
        if (reason.IsEmpty() && workbook.SaveError() != 0) {
            reason = GS::UniString(std::strerror(workbook.SaveError()));
            // A file size limit binds every file alike; naming the folder would mislead.
            if (workbook.SaveErrorInTemporaryFolder() && workbook.SaveError() != EFBIG) {
                GS::UniString where = Text(ReportStringList, 34);
                where.ReplaceAll("^1", GS::UniString(Xlsx::PathManager::TempRoot()));
                where.ReplaceAll("^2", reason);
                reason = where;
            }
        }
        if (reason.IsEmpty())
            UInterface::AlertBox(-1, ReportStringList, 3, 19, UInterface::NoText, 20, UInterface::NoText,
                                 UInterface::NoText, ACAPI_GetOwnResModule(), RST_Localised);
        else
            DGAlert(-1, Text(ReportStringList, 3), Text(ReportStringList, 19), reason, Text(ReportStringList, 20));
        return;
    }
    if (UInterface::AlertBox(-3, ReportStringList, 2, 18, UInterface::NoText, 29, 28, UInterface::NoText,
                             ACAPI_GetOwnResModule(), RST_Localised) == 1)
        USystem::RunProgram(Utf8(location.ToDisplayText()).c_str());
}

}  // namespace

void MainPalette::DrawLinesInXLSX(int column, const ExcelStyles& styles, int firstCellStyle, Xlsx::CWorksheet& sheet,
                                  GS::UniString stage, GS::UniString type, double embodiedCarbon, double percentage,
                                  double serviceLife, double replacement, double gwp, double gwpPerArea,
                                  double gwpPerAreaYear, bool isTotal)
{
    switch (column) {
        case 0: sheet.AddCell(Utf8(stage), styles[firstCellStyle]); break;
        case 1: sheet.AddCell(Utf8(type), styles[ExcelStyles::BorderedText]); break;
        case 2:
        case 3:
        case 4:
        case 5: {
            const double values[] = {embodiedCarbon, percentage, serviceLife, replacement};
            const double value = values[column - 2];
            if (IsShownValue(value))
                sheet.AddCell(value, styles[ExcelStyles::Number]);
            else
                sheet.AddCell("", styles[ExcelStyles::BorderedText]);
            break;
        }
        case 6:
        case 7:
        case 8: {
            const double values[] = {gwp, gwpPerArea, gwpPerAreaYear};
            const double value = values[column - 6];
            const int style =
                !isTotal ? ExcelStyles::Number : (column == 8 ? ExcelStyles::TotalPerYear : ExcelStyles::Total);
            // A per-area or per-year figure over a zero area or period has no value: a blank
            // bordered cell rather than an error cell in the middle of the table.
            if (std::isfinite(value))
                sheet.AddCell(value, styles[style]);
            else
                sheet.AddCell("", styles[style]);
            break;
        }
        default: break;
    }
}

void MainPalette::ExportToXLSX()
{
    IO::Location location;
    if (!AskForReportFile(location))
        return;

    Xlsx::CWorkbook workbook{Xlsx::UniString()};
    const ExcelStyles styles(workbook);

    GS::Array<GS::UniString> headerTexts, materialHeaderTexts;
    RSGetStringList(ReportHeaderStringList, ACAPI_GetOwnResModule(), &headerTexts);
    RSGetStringList(MaterialHeaderStringList, ACAPI_GetOwnResModule(), &materialHeaderTexts);
    const float width =
        headerTexts.IsEmpty() ? DefaultColumnWidth : ColumnWidthFrom(headerTexts[headerTexts.GetSize() - 1]);

    // Both sheets exist before any row is written, so the workbook's order is report, materials.
    Xlsx::CWorksheet* report =
        workbook.AddSheet(Utf8(Text(ReportStringList, 3)), ColumnWidths(ReportColumns, width), false);
    Xlsx::CWorksheet* materials =
        workbook.AddSheet(Utf8(Text(ReportStringList, 30)), ColumnWidths(MaterialColumns, width), false);

    WriteCategorySheet(*report, styles, headerTexts);
    WarnAboutShortenedNames(WriteMaterialSheet(*materials, styles, materialHeaderTexts));
    SaveAndTell(workbook, location, report, materials);
}

void MainPalette::WriteCategorySheet(Xlsx::CWorksheet& report, const ExcelStyles& styles,
                                     const GS::Array<GS::UniString>& headerTexts)
{
    report.BeginRow(0.0);
    for (int i = 0; i < ReportColumns; ++i) {
        const GS::UniString text = static_cast<USize>(i) + 1 < headerTexts.GetSize() ? headerTexts[i] : GS::UniString();
        report.AddCell(Utf8(text), styles[i == 0 ? ExcelStyles::Plain : ExcelStyles::Header]);
    }
    report.EndRow();

    const LCAProjectData& data = addOn->projectData;
    const double period = static_cast<double>(data.serviceLife);
    auto life = [&](LCAElemType c) { return static_cast<double>(data.GetServiceLife(c)); };

    struct Row {
        Int32 stageText;  // 0: empty
        int stageStyle;
        Int32 typeText;
        double embodied, percentage, serviceLife, replacement;
        int category;  // -1: the TOTAL row
    };
    const Row rows[] = {
        {14, ExcelStyles::Header, 4, data.floorSettings[OperationalCO2Emission], 0.0, 0.0, 0.0, OperatingEmission},
        {15, ExcelStyles::Stage, 5, componentsSum, 0.0, period, ReplacementQuotient(period, period),
         BuildingComponents},
        {16, ExcelStyles::Stage, 6, doorsSum, 0.0, life(Doors), ReplacementQuotient(period, life(Doors)), Doors},
        {0, ExcelStyles::Stage, 7, windowsSum, 0.0, life(Windows), ReplacementQuotient(period, life(Windows)), Windows},
        {0, ExcelStyles::Stage, 8, rowBaseGWP[Inventory], data.GetContribution(Inventory), life(Inventory),
         ReplacementQuotient(period, life(Inventory)), Inventory},
        {0, ExcelStyles::Stage, 9, rowBaseGWP[Installations], data.GetContribution(Installations), life(Installations),
         ReplacementQuotient(period, life(Installations)), Installations},
        {17, ExcelStyles::Header, 10, rowBaseGWP[BuildingProcess], data.GetContribution(BuildingProcess), 0.0, 0.0,
         BuildingProcess},
        {0, ExcelStyles::Plain, 11, 0.0, 0.0, 0.0, 0.0, -1},
    };
    for (const Row& row : rows) {
        const bool total = row.category < 0;
        const double gwp = total ? columnSums[0] : rowGWP[row.category];
        const double area = total ? columnSums[1] : rowGWPPerArea[row.category];
        const double year = total ? columnSums[2] : rowGWPPerAreaYear[row.category];
        const GS::UniString stage = row.stageText != 0 ? Text(ReportStringList, row.stageText) : GS::UniString();
        const GS::UniString type = Text(ReportStringList, row.typeText);
        report.BeginRow(0.0);
        for (int column = 0; column < ReportColumns; ++column)
            DrawLinesInXLSX(column, styles, row.stageStyle, report, stage, type, row.embodied, row.percentage,
                            row.serviceLife, row.replacement, gwp, area, year, total);
        report.EndRow();
    }

    report.BeginRow(0.0);
    report.EndRow();
    const struct {
        Int32 label;
        double value;
    } summary[] = {{12, period}, {13, data.floorSettings[GrossFloorArea]}};
    for (const auto& line : summary) {
        report.BeginRow(0.0);
        report.currentColumn = 1;
        report.AddCell(Utf8(Text(ReportStringList, line.label)), styles[ExcelStyles::Header]);
        if (std::isfinite(line.value))
            report.AddCell(line.value, styles[ExcelStyles::Number]);
        else
            report.AddCell("", styles[ExcelStyles::Number]);
        report.EndRow();
    }
}

GS::Array<GS::UniString> MainPalette::WriteMaterialSheet(Xlsx::CWorksheet& materials, const ExcelStyles& styles,
                                                         const GS::Array<GS::UniString>& headerTexts)
{
    GS::Array<GS::UniString> shortened;
    materials.BeginRow(0.0);
    for (int i = 0; i < MaterialColumns; ++i) {
        const GS::UniString text = static_cast<USize>(i) < headerTexts.GetSize() ? headerTexts[i] : GS::UniString();
        materials.AddCell(Utf8(text), styles[ExcelStyles::Header]);
    }
    materials.EndRow();

    double grandTotal = 0.0;
    for (const auto& layer : addOn->layerMaterialGWP) {
        materials.BeginRow(0.0);
        materials.AddCell(Utf8(FitInCell(AttributeName(API_LayerID, layer.first), shortened)),
                          styles[ExcelStyles::Plain]);
        materials.EndRow();

        double layerSum = 0.0;
        for (const auto& material : layer.second) {
            materials.BeginRow(0.0);
            materials.currentColumn = 1;
            materials.AddCell(Utf8(FitInCell(AttributeName(API_BuildingMaterialID, material.first), shortened)),
                              styles[ExcelStyles::Plain]);
            materials.AddCell(MaterialFigure(material.second), styles[ExcelStyles::MaterialNumber]);
            materials.EndRow();
            layerSum += material.second;
        }
        materials.BeginRow(0.0);
        materials.currentColumn = 2;
        materials.AddCell(MaterialFigure(layerSum), styles[ExcelStyles::MaterialTotal]);
        materials.EndRow();
        grandTotal += layerSum;
    }
    materials.BeginRow(0.0);
    materials.AddCell(Utf8(Text(MaterialReportStringList, 6)), styles[ExcelStyles::TotalLabel]);
    materials.currentColumn = 2;
    // The Total stands for the building components row, which adds the same layer figures in
    // the model's order: near the largest number one order of adding can run past it while the
    // other does not, so where either did, the Total is the row's figure (0 when the row's sum
    // ran past it too).
    const double total = std::isfinite(grandTotal) && std::isfinite(componentsSum)
                             ? grandTotal
                             : MaterialFigure(rowGWP[BuildingComponents]);
    materials.AddCell(total, styles[ExcelStyles::MaterialTotal]);
    materials.EndRow();
    return shortened;
}
