/*
 * Writes one chart part of a workbook. AddSeries checks each series and files it under the main or
 * the second diagram. Save then writes chartSpace: a style block for readers with and without c14,
 * the title, the plot area, the legend and the fills. Inside the plot area the diagram writers run
 * before the axis writers, because they set sourceLinked on the x axis whose categories they refer
 * to. Series numbers run on from the main diagram into the second one.
 */
#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PackageNames.h"
#include "PathManager.h"
#include "XMLWriter.h"
#include "XlsxDef.h"

namespace Xlsx {

namespace {

// Writes an empty element holding only a "val" attribute.
void Val(XMLWriter& w, const char* tag, const char* value)
{
    w.TagL(tag).Attr("val", value).EndL();
}

template <typename T>
void Val(XMLWriter& w, const char* tag, T value)
{
    w.TagL(tag).Attr("val", value).EndL();
}

// Booleans are written as "1" or "0".
void Flag(XMLWriter& w, const char* tag, bool value)
{
    Val(w, tag, value ? "1" : "0");
}

bool RangeSet(CellCoord to)
{
    // A range whose end corner is row 0 and column 0 counts as not set.
    return !(to.row == 0 && to.col == 0);
}

// A corner outside the sheet ("$A0", "$XFE1", a row past the last) makes a reference no
// reader resolves: the series would show nothing.
bool InSheet(CellCoord c)
{
    // Rows count from 1 and columns from 0.
    return c.row >= 1 && c.row <= kMaxRows && c.col < kMaxColumns;
}

// Line widths in EMU; readers accept 0 .. 20116800 (1584 points).
constexpr double kEmuPerPoint = 12700;
constexpr double kMaxLineWidthEmu = 1584 * kEmuPerPoint;

// For example, 1.5 points becomes 19050 EMU, and 2000 points is capped at 20116800. NaN and
// negative widths fail the test below and give 0.
double LineWidthEmu(double points)
{
    const double emu = std::floor(points * kEmuPerPoint);
    if (!(emu >= 0))
        return 0;
    return std::min(emu, kMaxLineWidthEmu);
}

// Any value other than 1 to 3 is written as a solid line.
const char* DashName(uint32_t dash)
{
    switch (dash) {
        case 1: return "sysDot";
        case 2: return "sysDash";
        case 3: return "dash";
        default: return "solid";
    }
}

// Any value other than 1 to 4 is written as no marker.
const char* MarkerSymbol(uint32_t type)
{
    switch (type) {
        case 1: return "diamond";
        case 2: return "circle";
        case 3: return "square";
        case 4: return "triangle";
        default: return "none";
    }
}

// Pie and doughnut diagrams have no axes; no other type is written at all.
bool HasAxes(EChartTypes type)
{
    return type == CHART_LINE || type == CHART_BAR || type == CHART_SCATTER;
}

}  // namespace

CChart::CChart(size_t index, EChartTypes type, PathManager& pathManager) : CChart(index, type)
{
    // Save needs the path manager to open its part; the two-argument constructor leaves it null.
    m_PathManager = &pathManager;
}

CChart::CChart(size_t index, EChartTypes type) : m_Index(index)
{
    diagramm.typeMain = type;
    // Axis ids only need to be unique within the chart; the series refer to them.
    xAxis.id = 100;
    yAxis.id = 101;
    x2Axis.id = 102;
    y2Axis.id = 103;
    xAxis.pos = POS_BOTTOM;
    yAxis.pos = POS_LEFT;
    x2Axis.pos = POS_TOP;
    y2Axis.pos = POS_RIGHT;
    // Cross value 2 is "max" in Axis::cross, so the secondary axes cross the primary ones at their
    // far end.
    x2Axis.cross = 2;
    y2Axis.cross = 2;
    yAxis.sourceLinked = true;
    y2Axis.sourceLinked = true;
}

bool CChart::IsColor(const std::string& color)
{
    // For example, "FF0000" passes, while "#FF0000" and "F00" do not; which characters count as
    // digits is what IsHexDigits decides.
    return color.size() == 6 && IsHexDigits(color);
}

std::string CChart::CellRangeString(const std::string& sheetTitle, CellCoord from, CellCoord to)
{
    // A title holding an apostrophe would end the quoted name early and break the formula.
    std::string quoted;
    for (char c : sheetTitle) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    // For example, the title "It's" gives 'It''s'!$ followed by the two corners.
    return "'" + quoted + "'!$" + from.ToString() + ":$" + to.ToString();
}

bool CChart::AddSeries(const Series& series, bool mainDiagram)
{
    if (series.valSheet == nullptr || !RangeSet(series.valAxisTo))
        return false;
    // The diagram's type at the time of adding decides the scatter rule, which is why the types
    // must be set first.
    const EChartTypes target = mainDiagram ? diagramm.typeMain : diagramm.typeAdditional;
    const bool categories = series.catSheet != nullptr && RangeSet(series.catAxisTo);
    if (target == CHART_SCATTER && !categories)
        return false;
    if (!InSheet(series.valAxisFrom) || !InSheet(series.valAxisTo) ||
        (categories && (!InSheet(series.catAxisFrom) || !InSheet(series.catAxisTo))))
        return false;
    // A reference to a sheet the file does not hold, or one without cells, shows nothing.
    if (m_DataSheets != nullptr &&
        (m_DataSheets->count(series.valSheet) == 0 || (categories && m_DataSheets->count(series.catSheet) == 0)))
        return false;
    (mainDiagram ? m_Main : m_Second).push_back(series);
    return true;
}

bool CChart::Save()
{
    if (m_Main.empty() || m_PathManager == nullptr)
        return false;
    // A chart without a diagram has nothing a reader could show; no part is written, and the
    // workbook's save fails instead of packing a chart that readers reject.
    if (!HasAxes(diagramm.typeMain) && diagramm.typeMain != CHART_PIE && diagramm.typeMain != CHART_DOUGHNUT)
        return false;

    // The part's name follows the index: index 3 writes /xl/charts/chart3.xml.
    XMLWriter w = m_PathManager->OpenPart("/xl/charts/chart" + std::to_string(m_Index) + ".xml");
    w.Tag("c:chartSpace").Attr("xmlns:c", ns_c).Attr("xmlns:a", ns_a).Attr("xmlns:r", ns_relationships_chart);
    Val(w, "c:date1904", "0");
    Val(w, "c:lang", "en-US");
    Val(w, "c:roundedCorners", "0");
    // Readers that know the c14 namespace take the Choice's style, and all others take the
    // Fallback's.
    w.Tag("mc:AlternateContent").Attr("xmlns:mc", ns_markup_compatibility);
    w.Tag("mc:Choice").Attr("Requires", "c14").Attr("xmlns:c14", ns_c14);
    Val(w, "c14:style", "102");
    w.End("mc:Choice");
    w.Tag("mc:Fallback");
    Val(w, "c:style", "2");
    w.End("mc:Fallback");
    w.End("mc:AlternateContent");

    w.Tag("c:chart");
    if (!diagramm.name.empty())
        AddTitle(w, diagramm.name, diagramm.nameSize, false);
    Val(w, "c:autoTitleDeleted", "0");
    w.Tag("c:plotArea");
    w.TagL("c:layout").EndL();

    // A second diagram shares the plot area only when both diagrams have axes: a pie
    // beside axes, or axes referred to but never written, is not a chart readers accept.
    const bool second = !m_Second.empty() && HasAxes(diagramm.typeAdditional) && HasAxes(diagramm.typeMain);
    // The second diagram's series are numbered on from the main ones: with 3 main series, they
    // take 0 to 2 and the second diagram starts at 3.
    AddDiagram(w, diagramm.typeMain, xAxis, yAxis.id, m_Main, 0);
    if (second)
        AddDiagram(w, diagramm.typeAdditional, x2Axis, y2Axis.id, m_Second, m_Main.size());
    // The axes are written only after the diagrams, so that the sourceLinked flags those diagrams
    // set are already in place.
    if (HasAxes(diagramm.typeMain)) {
        AddXAxis(w, xAxis, yAxis.id, diagramm.typeMain == CHART_SCATTER);
        AddYAxis(w, yAxis, xAxis.id);
        if (second) {
            // Each secondary axis names the other secondary axis as the one it crosses, just as
            // the primary axes do.
            AddXAxis(w, x2Axis, y2Axis.id, diagramm.typeAdditional == CHART_SCATTER);
            AddYAxis(w, y2Axis, x2Axis.id);
        }
    }
    AddTableData(w, diagramm.tableData);
    AddAreaFill(w, diagramm.areaFill);
    w.End("c:plotArea");
    AddLegend(w, diagramm.legend_pos);
    Val(w, "c:plotVisOnly", diagramm.plotHidden ? "0" : "1");
    // A value other than 0 to 2 writes no dispBlanksAs, which leaves the choice to the reader.
    switch (diagramm.blanksAs) {
        case 0: Val(w, "c:dispBlanksAs", "gap"); break;
        case 1: Val(w, "c:dispBlanksAs", "zero"); break;
        case 2: Val(w, "c:dispBlanksAs", "span"); break;
        default: break;
    }
    Val(w, "c:showDLblsOverMax", "0");
    w.End("c:chart");
    AddAreaFill(w, diagramm.chartFill);
    w.End("c:chartSpace");
    return w.Close();
}

void CChart::AddDiagram(XMLWriter& w, EChartTypes type, Axis& x, uint32_t yAxisId, const std::vector<Series>& list,
                        size_t first)
{
    switch (type) {
        case CHART_LINE: AddLineChart(w, x, yAxisId, list, first); break;
        case CHART_BAR: AddBarChart(w, x, yAxisId, list, first); break;
        case CHART_SCATTER:
            xAxis.sourceLinked = true;
            AddScatterChart(w, x.id, yAxisId, list, first);
            break;
        case CHART_PIE: AddPieChart(w, x, list, first, false); break;
        case CHART_DOUGHNUT: AddPieChart(w, x, list, first, true); break;
        // Any other type writes no diagram element.
        default: break;
    }
}

void CChart::AddSeriesHead(XMLWriter& w, size_t index)
{
    w.Tag("c:ser");
    Val(w, "c:idx", index);
    // Both idx and order take the running index. The c:ser opened here is closed by the caller.
    Val(w, "c:order", index);
}

// The title is written as a literal: a reference form would need a formula the chart
// does not have.
void CChart::AddSeriesTitle(XMLWriter& w, const Series& s)
{
    if (s.title.empty())
        return;
    w.Tag("c:tx").TagOnlyContent("c:v", s.title).End("c:tx");
}

void CChart::AddSeriesLine(XMLWriter& w, const Series& s)
{
    w.Tag("c:spPr");
    // With no line, a width of 28000 is still written alongside noFill; every other style takes
    // its width from LineWidthEmu.
    if (s.lineStyle == 0) {
        w.Tag("a:ln").Attr("w", "28000").TagL("a:noFill").EndL().End("a:ln");
    } else {
        w.Tag("a:ln").Attr("w", LineWidthEmu(s.lineWidth));
        if (IsColor(s.color))
            w.Tag("a:solidFill").TagL("a:srgbClr").Attr("val", s.color).EndL().End("a:solidFill");
        w.TagL("a:prstDash").Attr("val", DashName(s.dashType)).EndL();
        w.End("a:ln");
    }
    w.End("c:spPr");
}

void CChart::AddReference(XMLWriter& w, const char* tag, const CSheet* sheet, CellCoord from, CellCoord to)
{
    w.Tag(tag).Tag("c:numRef");
    // A null sheet would give an empty quoted name, but AddSeries has already refused a series
    // without a values sheet.
    w.TagOnlyContent("c:f", CellRangeString(sheet ? sheet->GetTitle().Utf8() : std::string(), from, to));
    w.End("c:numRef").End(tag);
}

void CChart::AddMarker(XMLWriter& w, const Series& s, const char* symbol)
{
    w.Tag("c:marker");
    Val(w, "c:symbol", symbol);
    // Readers accept marker sizes 2 to 72.
    Val(w, "c:size", std::clamp<uint64_t>(s.marker.size, 2, 72));
    const bool fill = IsColor(s.marker.fillColor);
    const bool line = IsColor(s.marker.lineColor);
    // The shape properties are written only when at least one colour is valid; the marker's line
    // width is then written even when only the fill colour is valid.
    if (fill || line) {
        w.Tag("c:spPr");
        if (fill)
            w.Tag("a:solidFill").TagL("a:srgbClr").Attr("val", s.marker.fillColor).EndL().End("a:solidFill");
        w.Tag("a:ln").Attr("w", LineWidthEmu(s.marker.lineWidth));
        if (line)
            w.Tag("a:solidFill").TagL("a:srgbClr").Attr("val", s.marker.lineColor).EndL().End("a:solidFill");
        w.End("a:ln");
        w.End("c:spPr");
    }
    w.End("c:marker");
}

void CChart::AddDataLabels(XMLWriter& w, const DataLabels& labels, bool withLeaderLines)
{
    w.Tag("c:dLbls");
    Flag(w, "c:showLegendKey", labels.showLegendKey);
    Flag(w, "c:showVal", labels.showVal);
    Flag(w, "c:showCatName", labels.showCatName);
    Flag(w, "c:showSerName", labels.showSerName);
    Flag(w, "c:showPercent", labels.showPercent);
    Flag(w, "c:showBubbleSize", labels.showBubbleSize);
    // Only the pie and doughnut writers pass true.
    if (withLeaderLines)
        Flag(w, "c:showLeaderLines", labels.showLeaderLines);
    w.End("c:dLbls");
}

void CChart::AddLineChart(XMLWriter& w, Axis& x, uint32_t yAxisId, const std::vector<Series>& list, size_t first)
{
    w.Tag("c:lineChart");
    Val(w, "c:grouping", "standard");
    Val(w, "c:varyColors", "0");
    size_t index = first;
    for (const Series& s : list) {
        AddSeriesHead(w, index++);
        AddSeriesTitle(w, s);
        AddSeriesLine(w, s);
        AddMarker(w, s, MarkerSymbol(s.marker.type));
        if (s.catSheet != nullptr && RangeSet(s.catAxisTo)) {
            AddReference(w, "c:cat", s.catSheet, s.catAxisFrom, s.catAxisTo);
            // The axis is marked as linked to its source as soon as one series refers to
            // categories.
            x.sourceLinked = true;
        }
        AddReference(w, "c:val", s.valSheet, s.valAxisFrom, s.valAxisTo);
        Flag(w, "c:smooth", s.lineStyle == 2);
        w.End("c:ser");
    }
    AddDataLabels(w, diagramm.dataLabels, false);
    Val(w, "c:marker", "1");
    Val(w, "c:smooth", "0");
    Val(w, "c:axId", x.id);
    Val(w, "c:axId", yAxisId);
    w.End("c:lineChart");
}

void CChart::AddBarChart(XMLWriter& w, Axis& x, uint32_t yAxisId, const std::vector<Series>& list, size_t first)
{
    w.Tag("c:barChart");
    // The direction is required; an unknown one is drawn as columns.
    Val(w, "c:barDir", diagramm.barDir == BAR_ROW ? "bar" : "col");
    switch (diagramm.barGroup) {
        case BAR_CLUSTERED: Val(w, "c:grouping", "clustered"); break;
        case BAR_STACKED: Val(w, "c:grouping", "stacked"); break;
        case BAR_PERCENT_STACKED: Val(w, "c:grouping", "percentStacked"); break;
        default: break;
    }
    // varyColors 1 lets a reader give each point its own colour.
    Val(w, "c:varyColors", "1");
    size_t index = first;
    for (const Series& s : list) {
        AddSeriesHead(w, index++);
        AddSeriesTitle(w, s);
        // barFill 2, or barFill 1 without a valid colour, writes no fill, which leaves the colour
        // to the reader.
        const bool solid = s.barFill == 1 && IsColor(s.color);
        if (solid)
            w.Tag("c:spPr")
                .Tag("a:solidFill")
                .TagL("a:srgbClr")
                .Attr("val", s.color)
                .EndL()
                .End("a:solidFill")
                .End("c:spPr");
        else if (s.barFill == 0)
            w.Tag("c:spPr").TagL("a:noFill").EndL().End("c:spPr");
        Flag(w, "c:invertIfNegative", s.invertIfNegative);
        if (s.catSheet != nullptr && RangeSet(s.catAxisTo)) {
            AddReference(w, "c:cat", s.catSheet, s.catAxisFrom, s.catAxisTo);
            x.sourceLinked = true;
        }
        AddReference(w, "c:val", s.valSheet, s.valAxisFrom, s.valAxisTo);
        // The colour for negative bars is written only alongside a valid solid fill and a valid
        // invertColor.
        if (s.invertIfNegative && solid && IsColor(s.invertColor)) {
            w.Tag("c:extLst");
            w.Tag("c:ext").Attr("uri", "{6F2FDCE9-48DA-4B69-8628-5D25D57E5C99}").Attr("xmlns:c14", ns_c14);
            w.Tag("c14:invertSolidFillFmt").Tag("c14:spPr").Attr("xmlns:c14", ns_c14);
            w.Tag("a:solidFill").TagL("a:srgbClr").Attr("val", s.invertColor).EndL().End("a:solidFill");
            w.End("c14:spPr").End("c14:invertSolidFillFmt");
            w.End("c:ext");
            w.End("c:extLst");
        }
        w.End("c:ser");
    }
    // The bar diagram's labels come from the first series' settings rather than from
    // diagramm.dataLabels; an empty list writes no label element.
    if (!list.empty())
        AddDataLabels(w, list.front().dataLabels, false);
    Val(w, "c:axId", x.id);
    Val(w, "c:axId", yAxisId);
    w.End("c:barChart");
}

void CChart::AddScatterChart(XMLWriter& w, uint32_t xAxisId, uint32_t yAxisId, const std::vector<Series>& list,
                             size_t first)
{
    w.Tag("c:scatterChart");
    // The style is required; an unknown one is drawn with straight lines.
    Val(w, "c:scatterStyle", diagramm.scatterStyle == SCATTER_SMOOTH_MARKER ? "smoothMarker" : "lineMarker");
    Val(w, "c:varyColors", "0");
    size_t index = first;
    for (const Series& s : list) {
        AddSeriesHead(w, index++);
        AddSeriesTitle(w, s);
        AddSeriesLine(w, s);
        // Only the lineMarker style draws markers; smoothMarker writes every series with no
        // marker.
        AddMarker(w, s, diagramm.scatterStyle == SCATTER_LINE_MARKER ? MarkerSymbol(s.marker.type) : "none");
        // A series added before the diagram became a scatter may lack x values; it is drawn
        // against 1, 2, 3 ... rather than against a reference to no sheet.
        if (s.catSheet != nullptr && RangeSet(s.catAxisTo))
            AddReference(w, "c:xVal", s.catSheet, s.catAxisFrom, s.catAxisTo);
        AddReference(w, "c:yVal", s.valSheet, s.valAxisFrom, s.valAxisTo);
        Flag(w, "c:smooth", s.lineStyle == 2);
        w.End("c:ser");
    }
    AddDataLabels(w, diagramm.dataLabels, false);
    Val(w, "c:axId", xAxisId);
    Val(w, "c:axId", yAxisId);
    w.End("c:scatterChart");
}

void CChart::AddPieChart(XMLWriter& w, Axis& x, const std::vector<Series>& list, size_t first, bool doughnut)
{
    const char* tag = doughnut ? "c:doughnutChart" : "c:pieChart";
    w.Tag(tag);
    Val(w, "c:varyColors", "1");
    size_t index = first;
    for (const Series& s : list) {
        AddSeriesHead(w, index++);
        AddSeriesTitle(w, s);
        // Each pie series writes its own labels, with leader lines, before its data references.
        AddDataLabels(w, s.dataLabels, true);
        if (s.catSheet != nullptr && RangeSet(s.catAxisTo)) {
            AddReference(w, "c:cat", s.catSheet, s.catAxisFrom, s.catAxisTo);
            x.sourceLinked = true;
        }
        AddReference(w, "c:val", s.valSheet, s.valAxisFrom, s.valAxisTo);
        w.End("c:ser");
    }
    AddDataLabels(w, diagramm.dataLabels, true);
    // Readers accept start angles 0 to 360 and holes of 1 to 90 percent; an angle past a
    // full turn points where the same angle less that turn does.
    const unsigned angle = diagramm.firstSliceAng;
    // For example, 725 is written as 5, while 360 stays 360.
    Val(w, "c:firstSliceAng", angle <= 360 ? angle : angle % 360);
    if (doughnut)
        Val(w, "c:holeSize", std::clamp<uint32_t>(diagramm.holeSize, 1, 90));
    w.End(tag);
}

}  // namespace Xlsx
