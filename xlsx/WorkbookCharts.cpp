// Charts of a workbook: anchored on a worksheet, or on a chartsheet of their own.
#include "Workbook.h"

namespace Xlsx {

CChart* CWorkbook::AddChart(CWorksheet& sheet, DrawingPoint from, DrawingPoint to, EChartTypes type)
{
    if (type == CHART_NONE || !OwnsSheet(&sheet) || !IsAnchorInSheet(from, to))
        return nullptr;
    CChart* chart = &NewChart(type);
    CDrawing::DrawingInfo info;
    info.chart = chart;
    info.anchorKind = CDrawing::ChartTwoCell;
    info.from = from;
    info.to = to;
    sheet.GetDrawing().AddObject(info);
    return chart;
}

CChartsheet* CWorkbook::CreateChartSheet(const UniString& title, EChartTypes type)
{
    if (type == CHART_NONE)
        return nullptr;
    CChart& chart = NewChart(type);
    // The chart's name is the sheet's name: it has to be one readers accept and no other
    // sheet may carry it.
    std::string name = NormalizeSheetName(title.Utf8());
    if (name.empty())
        name = chart.GetName().Utf8();
    name = m_SheetNames.Unique(name);
    m_SheetNames.Insert(name);
    chart.SetName(UniString(name));
    chart.m_Renamed = [this, &chart](const UniString& before) {
        Retitled(nullptr, before.Utf8(), chart.GetName().Utf8());
    };
    CDrawing& drawing = CreateDrawing();
    CDrawing::DrawingInfo info;
    info.chart = &chart;
    info.anchorKind = CDrawing::ChartAbsolute;
    drawing.AddObject(info);
    const size_t id = m_NextSheetId++;
    m_Chartsheets.push_back(std::make_unique<CChartsheet>(id, chart, drawing, *m_PathManager));
    m_OwnChartsheets.insert(m_Chartsheets.back().get());
    return m_Chartsheets.back().get();
}

CChart& CWorkbook::NewChart(EChartTypes type)
{
    m_Charts.push_back(std::make_unique<CChart>(m_Charts.size() + 1, type, *m_PathManager));
    m_Charts.back()->m_DataSheets = &m_OwnWorksheets;
    return *m_Charts.back();
}

}  // namespace Xlsx
