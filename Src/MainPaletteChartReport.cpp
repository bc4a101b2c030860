// The report's pie and bar charts as native spreadsheet charts on the report sheet: the pie
// over the seven category rows of the category table, the bar chart over the threshold rows
// the caller writes from row 40 on (A: label, C: actual value, D: threshold value).
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "LCAProjectData.hpp"
#include "ResourceIds.hpp"
#include "Zelvana.hpp"

#include "Workbook.h"

#include <algorithm>
#include <string>

namespace {

using ResourceIds::ReportStringList;
// The caller writes the bar chart's rows from here on (A: label, C: actual, D: threshold).
constexpr uint32_t FirstBarRow = 40;

GS::UniString Text(Int32 index)
{
    return AddOnDialog::Text(ReportStringList, index);
}

std::string Utf8(const GS::UniString& text)
{
    return std::string(text.ToCStr(GS::CC_UTF8).Get());
}

// The unit of the GWP standards names the pie's series; an unknown unit leaves it unnamed.
std::string PieTitle(int standardsUnit)
{
    switch (standardsUnit) {
        case LCAProjectData::StandardsTotal: return Utf8(Text(21));
        case LCAProjectData::StandardsPerArea: return Utf8(Text(22));
        case LCAProjectData::StandardsPerAreaPerYear: return Utf8(Text(23));
        default: return std::string();
    }
}

}  // namespace

void MainPalette::GeneratePieAndBarChart(GS::Array<GS::UniString>, GS::Array<int>, Xlsx::CWorkbook& workbook,
                                         Xlsx::CWorksheet& sheet)
{
    using Xlsx::CChart;
    using Xlsx::CellCoord;

    const int standardsUnit = addOn != nullptr ? addOn->projectData.standardsUnit : -1;

    if (CChart* pie = workbook.AddChart(sheet, {0, 0, 16, 0}, {4, 0, 35, 0}, Xlsx::CHART_PIE)) {
        CChart::Series series;
        series.catSheet = &sheet;
        series.catAxisFrom = CellCoord(2, 1);
        series.catAxisTo = CellCoord(8, 1);
        series.valSheet = &sheet;
        series.valAxisFrom = CellCoord(2, 6);
        series.valAxisTo = CellCoord(8, 6);
        series.dataLabels.showPercent = true;
        series.title = Xlsx::UniString(PieTitle(standardsUnit));
        pie->diagramm.legend_pos = CChart::POS_LEFT;
        pie->diagramm.firstSliceAng = 0;
        pie->AddSeries(series, true);
    }

    if (CChart* bar = workbook.AddChart(sheet, {4, 0, 16, 0}, {9, 0, 35, 0}, Xlsx::CHART_BAR)) {
        // One row per bar from FirstBarRow on; without bars the series still covers that row.
        const auto lastRow = static_cast<uint32_t>(FirstBarRow + std::max<USize>(barData.GetSize(), 1) - 1);
        CChart::Series series;
        series.catSheet = &sheet;
        series.catAxisFrom = CellCoord(FirstBarRow, 0);
        series.catAxisTo = CellCoord(lastRow, 0);
        series.valSheet = &sheet;
        series.title = Xlsx::UniString(Utf8(Text(24)));
        series.dataLabels.showVal = true;
        series.barFill = 1;
        CChart::Series thresholds = series;
        thresholds.valAxisFrom = CellCoord(FirstBarRow, 3);
        thresholds.valAxisTo = CellCoord(lastRow, 3);
        thresholds.color = "C9C9C9";
        CChart::Series actual = series;
        actual.valAxisFrom = CellCoord(FirstBarRow, 2);
        actual.valAxisTo = CellCoord(lastRow, 2);
        actual.color = "203764";
        bar->diagramm.typeMain = Xlsx::CHART_BAR;
        bar->diagramm.legend_pos = CChart::POS_NONE;
        bar->diagramm.barDir = CChart::BAR_COLUMN;
        bar->diagramm.barGroup = CChart::BAR_CLUSTERED;
        for (CChart::Axis* axis : {&bar->xAxis, &bar->yAxis, &bar->x2Axis, &bar->y2Axis})
            axis->pos = CChart::POS_NONE;
        bar->AddSeries(thresholds, true);
        bar->AddSeries(actual, true);
    }
}
