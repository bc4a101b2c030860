// Chart parts byte for byte, the package around them, and whole workbooks with charts and
// chartsheets read back by the independent checker, openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <fstream>

#include "Chart.h"
#include "Chartsheet.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

// The fixed opening that every expected chart part starts with: the chartSpace element and its
// namespaces, then the date system, language, rounded-corner flag and style (a c14 style with a
// plain fallback). It leaves c:chartSpace open and does not open c:chart, so each expectation
// supplies c:chart itself; that is where a title or the autoTitleDeleted flag appears.
const std::string kHead =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<c:date1904 val=\"0\"/><c:lang val=\"en-US\"/><c:roundedCorners val=\"0\"/>"
    "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
    "<mc:Choice Requires=\"c14\" xmlns:c14=\"http://schemas.microsoft.com/office/drawing/2007/8/2/chart\">"
    "<c14:style val=\"102\"/></mc:Choice><mc:Fallback><c:style val=\"2\"/></mc:Fallback></mc:AlternateContent>";
// The fixed ending of every expected part: visible cells only, blanks as gaps, then the closing
// c:chart and c:chartSpace. Tests that change plotHidden or blanksAs check their own strings
// instead of this one.
const std::string kTail =
    "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/><c:showDLblsOverMax val=\"0\"/></c:chart></c:chartSpace>";

// Builds the expected c:dLbls block; only showVal and showPercent vary. The pie expectation uses
// it twice, once inside the series and once at the pieChart level.
std::string Labels(bool val, bool percent, bool leaderLines)
{
    std::string s = "<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"";
    s += val ? "1" : "0";
    s += "\"/><c:showCatName val=\"0\"/><c:showSerName val=\"0\"/><c:showPercent val=\"";
    s += percent ? "1" : "0";
    s += "\"/><c:showBubbleSize val=\"0\"/>";
    // Leader lines are written only where the caller asks: the pie expects them, the bar chart's
    // labels do not.
    if (leaderLines)
        s += "<c:showLeaderLines val=\"0\"/>";
    return s + "</c:dLbls>";
}

// A sheet that only has a title, as the chart sees any sheet.
class TitledSheet : public CSheet {
public:
    // The title is copied into the member, so the literal passed in need not outlive the sheet.
    explicit TitledSheet(const char* title) : CSheet(1), m_Title(title) {}
    const UniString& GetTitle() const override { return m_Title; }

private:
    // GetTitle hands out a reference to this member, and series hold a pointer to the sheet, so
    // the sheet must outlive every chart that references it. The fixture's sheet lives as long as
    // the test.
    UniString m_Title;
};

// A series whose categories and values come from one sheet. Corners are inclusive {row, column}
// pairs: rows are written as given and columns count from zero, so {2, 0} to {5, 0} becomes
// $A2:$A5, as ChartRange.Text shows.
CChart::Series MakeSeries(const CSheet& sheet, CellCoord catFrom, CellCoord catTo, CellCoord valFrom, CellCoord valTo)
{
    CChart::Series s;
    // Only the pointer is stored, so the caller keeps the sheet alive for as long as the chart is
    // in use.
    s.catSheet = &sheet;
    s.catAxisFrom = catFrom;
    s.catAxisTo = catTo;
    s.valSheet = &sheet;
    s.valAxisFrom = valFrom;
    s.valAxisTo = valTo;
    return s;
}

class ChartTest : public ::testing::Test {
protected:
    // The folder this test writes into. The chart parts land under paths.BasePath(), and
    // paths.Parts() lists what was written there.
    XlsxTest::ScratchFolder scratch{"chart"};
    PathManager paths;
    // The sheet every fixture series points at. Its title shows in references as 'Data', escaped
    // in the XML as &apos;Data&apos;.
    TitledSheet data{"Data"};

    // The chart part as written, without the declaration.
    std::string Part(CChart& chart)
    {
        // Part saves the chart first, so a chart that Save refuses fails here rather than silently
        // returning stale bytes.
        EXPECT_TRUE(chart.Save());
        // The file name is chart<index>.xml. Each chart in a test needs its own index, or a later
        // save would overwrite the part an earlier one wrote.
        const std::string bytes =
            XlsxTest::ReadFile(paths.BasePath() + "/xl/charts/chart" + std::to_string(chart.GetIndex()) + ".xml");
        const std::string decl = XlsxTest::Declaration();
        // Every part must begin with the XML declaration; the rest is compared without it.
        EXPECT_EQ(bytes.substr(0, decl.size()), decl);
        // std::min keeps substr from throwing std::out_of_range when the read comes back shorter
        // than the declaration (for example empty). The comparison then fails through the EXPECT
        // above and an empty string.
        return bytes.substr(std::min(decl.size(), bytes.size()));
    }
};

TEST_F(ChartTest, PieChartPart)
{
    // Pie with one series: categories in column B (index 1), values in column G (index 6), rows 2
    // to 8.
    CChart chart(1, CHART_PIE, paths);
    CChart::Series s = MakeSeries(data, {2, 1}, {8, 1}, {2, 6}, {8, 6});
    s.title = UniString("kg CO2eq");
    // Percent labels set on the series appear in the series' own dLbls. The pieChart-level dLbls,
    // written after the series, shows neither value nor percent.
    s.dataLabels.showPercent = true;
    // POS_LEFT is written as legendPos "l"; overlay stays 1 here, unlike POS_RIGHT_OUTSIDE in
    // AxesTitlesLegendAndFills.
    chart.diagramm.legend_pos = CChart::POS_LEFT;
    // true adds to the main diagram; false, used later, adds to the second one.
    ASSERT_TRUE(chart.AddSeries(s, true));
    EXPECT_EQ(Part(chart), kHead +
                               "<c:chart><c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/><c:pieChart>"
                               "<c:varyColors val=\"1\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>"
                               "<c:tx><c:v>kg CO2eq</c:v></c:tx>" +
                               Labels(false, true, true) +
                               "<c:cat><c:numRef><c:f>&apos;Data&apos;!$B2:$B8</c:f></c:numRef></c:cat>"
                               "<c:val><c:numRef><c:f>&apos;Data&apos;!$G2:$G8</c:f></c:numRef></c:val></c:ser>" +
                               Labels(false, false, true) +
                               "<c:firstSliceAng val=\"0\"/></c:pieChart></c:plotArea>"
                               "<c:legend><c:legendPos val=\"l\"/><c:layout/><c:overlay val=\"1\"/></c:legend>" +
                               kTail);
    // Saving one chart writes exactly one part and no drawing or relationship parts; those come
    // from the workbook.
    EXPECT_EQ(paths.Parts(), std::vector<std::string>{"/xl/charts/chart1.xml"});
}

// The report's threshold chart: two solid series, no legend, every axis hidden.
TEST_F(ChartTest, BarChartPartWithHiddenAxes)
{
    // The index 2 only names the part chart2.xml; nothing else in the expectation depends on it.
    CChart chart(2, CHART_BAR, paths);
    chart.diagramm.legend_pos = CChart::POS_NONE;
    // All four axes are hidden through pos = POS_NONE. The expected part then has delete val="1"
    // on both the category and the value axis, while their ids 100 and 101 stay in place.
    for (CChart::Axis* axis : {&chart.xAxis, &chart.yAxis, &chart.x2Axis, &chart.y2Axis})
        axis->pos = CChart::POS_NONE;
    // Categories come from column A, rows 40 to 42, and values from column D (index 3).
    CChart::Series s = MakeSeries(data, {40, 0}, {42, 0}, {40, 3}, {42, 3});
    s.title = UniString("Threshold");
    // barFill 1 gives the series a solid fill in its colour, written as a:solidFill inside c:spPr.
    s.barFill = 1;
    s.color = "C9C9C9";
    s.dataLabels.showVal = true;
    // AddSeries stores a copy of s: after the next three lines change s, the first series still
    // expects column D and C9C9C9, and only the second gets column C and 203764.
    ASSERT_TRUE(chart.AddSeries(s, true));
    s.valAxisFrom = {40, 2};
    s.valAxisTo = {42, 2};
    s.color = "203764";
    ASSERT_TRUE(chart.AddSeries(s, true));
    // Expected text of one bar series. idx and order both equal the series' position, and
    // invertIfNegative val="1" is written even though no invert colour is set.
    auto ser = [](int i, const char* color, const char* col) {
        const std::string n = std::to_string(i);
        return "<c:ser><c:idx val=\"" + n + "\"/><c:order val=\"" + n +
               "\"/><c:tx><c:v>Threshold</c:v></c:tx>"
               "<c:spPr><a:solidFill><a:srgbClr val=\"" +
               color +
               "\"/></a:solidFill></c:spPr>"
               "<c:invertIfNegative "
               "val=\"1\"/><c:cat><c:numRef><c:f>&apos;Data&apos;!$A40:$A42</c:f></c:numRef></c:cat>"
               "<c:val><c:numRef><c:f>&apos;Data&apos;!$" +
               col + "40:$" + col + "42</c:f></c:numRef></c:val></c:ser>";
    };
    // The series carry no dLbls of their own; showVal appears once at the barChart level, without
    // leader lines, before the two axis ids.
    EXPECT_EQ(Part(chart),
              kHead +
                  "<c:chart><c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/><c:barChart>"
                  "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"1\"/>" +
                  ser(0, "C9C9C9", "D") + ser(1, "203764", "C") + Labels(true, false, false) +
                  "<c:axId val=\"100\"/><c:axId val=\"101\"/></c:barChart>"
                  "<c:catAx><c:axId val=\"100\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                  "<c:delete val=\"1\"/><c:axPos val=\"b\"/><c:majorTickMark val=\"none\"/>"
                  "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/><c:crossAx val=\"101\"/>"
                  "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/>"
                  "<c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>"
                  "<c:valAx><c:axId val=\"101\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
                  "<c:delete val=\"1\"/><c:axPos val=\"l\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"
                  "<c:majorTickMark val=\"none\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>"
                  "<c:crossAx val=\"100\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/></c:valAx>"
                  "</c:plotArea>" +
                  kTail);
}

// Each case builds one chart with one series, applies its setup, and then checks substrings that
// must appear and must not appear. Whole-part comparison would pin down far more than each case is
// about.
TEST_F(ChartTest, SeriesDetails)
{
    // setup is a plain function pointer, so the case lambdas must capture nothing.
    struct Case {
        const char* what;
        EChartTypes type;
        void (*setup)(CChart::Series&, CChart&);
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"line without a line",
         CHART_LINE,
         [](CChart::Series&, CChart&) {},
         {"<c:spPr><a:ln w=\"28000\"><a:noFill/></a:ln></c:spPr>", "<c:smooth val=\"0\"/></c:ser>",
          "<c:marker><c:symbol val=\"none\"/><c:size val=\"7\"/></c:marker>"},
         {"prstDash", "<c:smooth val=\"1\"/>"}},
        {"smoothed dashed line",
         CHART_LINE,
         [](CChart::Series& s, CChart&) {
             // lineStyle 2 makes the line smoothed, giving smooth val="1". lineWidth is in points:
             // 2.25 pt × 12700 EMU per point = 28575, the width expected below.
             s.lineStyle = 2;
             s.lineWidth = 2.25;
             s.color = "FF0000";
             s.dashType = 2;
         },
         {"<a:ln w=\"28575\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:prstDash "
          "val=\"sysDash\"/></a:ln>",
          "<c:smooth val=\"1\"/></c:ser>"},
         {}},
        {"colours that are not six hexadecimal digits",
         CHART_LINE,
         [](CChart::Series& s, CChart&) {
             // Every colour here is something other than six hexadecimal digits, and the case
             // expects no solidFill anywhere: bad colours are dropped, not passed on. dashType 9
             // falls back to prstDash "solid", and with lineStyle 1 and no width the line is 12700
             // EMU, one point.
             s.lineStyle = 1;
             s.color = "F00";
             s.marker.type = 2;
             s.marker.fillColor = "GGGGGG";
             s.marker.lineColor = "12345";
             s.dashType = 9;
         },
         {"<a:ln w=\"12700\"><a:prstDash val=\"solid\"/></a:ln>",
          "<c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/></c:marker>"},
         {"solidFill"}},
        {"marker colours",
         CHART_LINE,
         [](CChart::Series& s, CChart&) {
             // The size of 200 is expected to come out as 72, so marker sizes are capped there.
             // The marker outline is expected at 6350 EMU, half a point, and the fill colour keeps
             // its lower case.
             s.marker.type = 4;
             s.marker.size = 200;
             s.marker.fillColor = "00ff00";
             s.marker.lineColor = "0000FF";
         },
         {"<c:marker><c:symbol val=\"triangle\"/><c:size val=\"72\"/><c:spPr><a:solidFill><a:srgbClr "
          "val=\"00ff00\"/></a:solidFill>"
          "<a:ln w=\"6350\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></a:ln></c:spPr></c:marker>"},
         {}},
        {"line title as a literal",
         CHART_LINE,
         [](CChart::Series& s, CChart&) { s.title = UniString("A & <B>"); },
         {"<c:tx><c:v>A &amp; &lt;B&gt;</c:v></c:tx>"},
         {"c:strRef"}},
        {"bar with automatic fill",
         CHART_BAR,
         [](CChart::Series& s, CChart&) { s.invertColor = "FF0000"; },
         {"<c:invertIfNegative val=\"1\"/><c:cat>"},
         {"c:spPr", "c:extLst"}},
        {"bar with no fill",
         CHART_BAR,
         [](CChart::Series& s, CChart&) { s.barFill = 0; },
         {"<c:spPr><a:noFill/></c:spPr><c:invertIfNegative val=\"1\"/>"},
         {"c:extLst"}},
        {"bar inverting negatives",
         CHART_BAR,
         [](CChart::Series& s, CChart& c) {
             // With a fill, a fill colour and an invert colour, the invert colour goes into a c14
             // extLst after c:val. BAR_ROW is written as barDir "bar" and BAR_PERCENT_STACKED as
             // grouping "percentStacked".
             s.barFill = 1;
             s.color = "00FF00";
             s.invertColor = "FF0000";
             c.diagramm.barDir = CChart::BAR_ROW;
             c.diagramm.barGroup = CChart::BAR_PERCENT_STACKED;
         },
         {"<c:barDir val=\"bar\"/><c:grouping val=\"percentStacked\"/>",
          "</c:val><c:extLst><c:ext uri=\"{6F2FDCE9-48DA-4B69-8628-5D25D57E5C99}\" "
          "xmlns:c14=\"http://schemas.microsoft.com/office/drawing/2007/8/2/chart\"><c14:invertSolidFillFmt>"
          "<c14:spPr xmlns:c14=\"http://schemas.microsoft.com/office/drawing/2007/8/2/chart\"><a:solidFill>"
          "<a:srgbClr val=\"FF0000\"/></a:solidFill></c14:spPr></c14:invertSolidFillFmt></c:ext></c:extLst></c:ser>"},
         {}},
        {"bar inverting without an invert colour",
         CHART_BAR,
         [](CChart::Series& s, CChart&) {
             // Fill and colour without an invert colour: the solid fill appears, and no extLst
             // does.
             s.barFill = 1;
             s.color = "00FF00";
         },
         {"<a:srgbClr val=\"00FF00\"/>"},
         {"c:extLst"}},
        {"scatter",
         CHART_SCATTER,
         [](CChart::Series& s, CChart& c) {
             // A scatter writes the categories as xVal ($A2:$A5) and uses a second value axis (id
             // 100) in place of a category axis. Marker type 1 is written as symbol "none".
             s.marker.type = 1;
             c.diagramm.scatterStyle = CChart::SCATTER_SMOOTH_MARKER;
         },
         {"<c:scatterStyle val=\"smoothMarker\"/><c:varyColors val=\"0\"/>", "<c:symbol val=\"none\"/>",
          "<c:xVal><c:numRef><c:f>&apos;Data&apos;!$A2:$A5</c:f></c:numRef></c:xVal><c:yVal>",
          "<c:valAx><c:axId val=\"100\"/>"},
         {"c:catAx"}},
        {"doughnut",
         CHART_DOUGHNUT,
         [](CChart::Series&, CChart& c) {
             // holeSize 95 is expected as 90, so larger holes are capped there; firstSliceAng 90
             // is written as given.
             c.diagramm.holeSize = 95;
             c.diagramm.firstSliceAng = 90;
         },
         {"<c:firstSliceAng val=\"90\"/><c:holeSize val=\"90\"/></c:doughnutChart>"},
         {"c:valAx", "c:catAx", "c:axId"}},
    };
    // Indexes count up so each case writes and reads back its own chart<index>.xml, since paths is
    // shared by all cases.
    size_t index = 1;
    for (const Case& c : cases) {
        CChart chart(index++, c.type, paths);
        CChart::Series s = MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1});
        c.setup(s, chart);
        // ASSERT stops the whole test at the first refused case, because later checks would read a
        // part that was never written.
        ASSERT_TRUE(chart.AddSeries(s, true)) << c.what;
        const std::string part = Part(chart);
        for (const std::string& p : c.present)
            EXPECT_NE(part.find(p), std::string::npos) << c.what << ": " << p << "\n" << part;
        for (const std::string& a : c.absent)
            EXPECT_EQ(part.find(a), std::string::npos) << c.what << ": " << a << "\n" << part;
    }
}

// Chart-level settings on a line chart with one fixed series, checked the same way as
// SeriesDetails: required and forbidden substrings.
TEST_F(ChartTest, AxesTitlesLegendAndFills)
{
    struct Case {
        const char* what;
        // setup is a plain function pointer, so the lambdas below must capture nothing.
        void (*setup)(CChart&);
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"defaults",
         [](CChart&) {},
         {"<c:legend><c:legendPos val=\"r\"/><c:layout/><c:overlay val=\"1\"/></c:legend>",
          "<c:autoTitleDeleted val=\"0\"/>"},
         {"c:title", "c:dTable", "c:majorGridlines"}},
        {"chart title",
         [](CChart& c) { c.diagramm.name = UniString("GWP \"per\" year"); },
         {"<c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr lang=\"en-US\" sz=\"1800\"/>"
          "</a:pPr><a:r><a:rPr lang=\"en-US\" sz=\"1800\"/><a:t>GWP &quot;per&quot; year</a:t></a:r><a:endParaRPr "
          "lang=\"en-US\"/>"
          "</a:p></c:rich></c:tx><c:layout/><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>"},
         {}},
        {"legend beside the plot",
         [](CChart& c) { c.diagramm.legend_pos = CChart::POS_RIGHT_OUTSIDE; },
         {"<c:legendPos val=\"r\"/><c:layout/><c:overlay val=\"0\"/>"},
         {}},
        {"legend position out of range", [](CChart& c) { c.diagramm.legend_pos = 9; }, {}, {"c:legend"}},
        {"axis titles, grid lines, bounds, skips and angle",
         [](CChart& c) {
             // gridLines 3 turns on both major and minor grid lines. lblSkip 2 becomes
             // tickLblSkip, and markSkip 0 writes no tickMarkSkip. The label angle is in degrees:
             // 45 × 60000 = 2700000.
             c.xAxis.name = UniString("Year");
             c.xAxis.gridLines = 3;
             c.xAxis.lblSkip = 2;
             c.xAxis.markSkip = 0;
             c.xAxis.lblAngle = 45;
             // The y axis title is expected rotated by -5400000, which is -90 degrees. Its bounds
             // are written max first, then min. cross 1 becomes crosses "min".
             c.yAxis.name = UniString("kg");
             c.yAxis.minValue = "0";
             c.yAxis.maxValue = "100.5";
             c.yAxis.cross = 1;
             // A minimum that is not a number is left out, as the absent "lots" shows.
             c.xAxis.minValue = "lots";
         },
         {"<c:axPos val=\"b\"/><c:majorGridlines/><c:minorGridlines/><c:title>", "<a:t>Year</a:t>",
          "<c:txPr><a:bodyPr rot=\"2700000\"/><a:lstStyle/><a:p><a:pPr><a:defRPr/></a:pPr>"
          "<a:endParaRPr lang=\"en-US\"/></a:p></c:txPr>",
          "<c:tickLblSkip val=\"2\"/><c:noMultiLvlLbl",
          "<c:scaling><c:orientation val=\"minMax\"/><c:max val=\"100.5\"/><c:min val=\"0\"/></c:scaling>",
          "<a:bodyPr rot=\"-5400000\" vert=\"horz\"/>", "<c:crosses val=\"min\"/>"},
         {"tickMarkSkip", "lots"}},
        {"data table with keys",
         [](CChart& c) { c.diagramm.tableData = CChart::TABLE_DATA_WITH_KEYS; },
         {"<c:dTable><c:showHorzBorder val=\"1\"/><c:showVertBorder val=\"1\"/><c:showOutline val=\"1\"/>"
          "<c:showKeys val=\"1\"/></c:dTable></c:plotArea>"},
         {}},
        {"solid fills",
         [](CChart& c) {
             // A six-digit colour is written for the plot area. "red" is not six hexadecimal
             // digits, so the chart fill is dropped and the part goes straight from </c:chart> to
             // </c:chartSpace>.
             c.diagramm.areaFill.fillType = 1;
             c.diagramm.areaFill.color = "EEEEEE";
             c.diagramm.chartFill.fillType = 1;
             c.diagramm.chartFill.color = "red";
         },
         {"<c:spPr><a:solidFill><a:srgbClr val=\"EEEEEE\"/></a:solidFill></c:spPr></c:plotArea>",
          "</c:chart></c:chartSpace>"},
         {"red"}},
        {"linear gradient",
         [](CChart& c) {
             // Stops are keyed by percent and written in ascending order even though 100 is
             // inserted first. Positions are scaled by 1000 (100 becomes 100000), and the angle 90
             // becomes 5400000.
             c.diagramm.chartFill.fillType = 2;
             c.diagramm.chartFill.stops[100] = "000000";
             c.diagramm.chartFill.stops[0] = "FFFFFF";
             c.diagramm.chartFill.angle = 90;
         },
         {"</c:chart><c:spPr><a:gradFill flip=\"none\" rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:srgbClr "
          "val=\"FFFFFF\"/>"
          "</a:gs><a:gs pos=\"100000\"><a:srgbClr val=\"000000\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" "
          "scaled=\"1\"/>"
          "</a:gradFill></c:spPr></c:chartSpace>"},
         {}},
        {"gradient at angle 0 and a path",
         [](CChart& c) {
             // Copying chartFill gives the plot area the same two stops. gradientType 1 with
             // direction 0 then gives a circular path gradient with fillToRect l/t 100000 and
             // tileRect r/b -100000, and no linear a:lin.
             c.diagramm.chartFill.fillType = 2;
             c.diagramm.chartFill.stops = {{0, "FFFFFF"}, {100, "000000"}};
             c.diagramm.areaFill = c.diagramm.chartFill;
             c.diagramm.areaFill.gradientType = 1;
             c.diagramm.areaFill.gradientDirection = 0;
         },
         {"<a:path path=\"circle\"><a:fillToRect l=\"100000\" t=\"100000\"/></a:path><a:tileRect r=\"-100000\" "
          "b=\"-100000\"/>"},
         {"a:lin"}},
        {"gradient with one stop",
         [](CChart& c) {
             // A gradient needs at least two stops; with one stop no gradFill is written at all.
             c.diagramm.chartFill.fillType = 2;
             c.diagramm.chartFill.stops[0] = "FFFFFF";
         },
         {},
         {"gradFill"}},
        {"pattern",
         [](CChart& c) {
             // The test expects pattern 47 to be written as prst "solidDmnd", with the foreground
             // and background colours in that order.
             c.diagramm.areaFill.fillType = 3;
             c.diagramm.areaFill.pattern = 47;
             c.diagramm.areaFill.patternFgColor = "112233";
             c.diagramm.areaFill.patternBgColor = "445566";
         },
         {"<c:spPr><a:pattFill prst=\"solidDmnd\"><a:fgClr><a:srgbClr val=\"112233\"/></a:fgClr><a:bgClr>"
          "<a:srgbClr val=\"445566\"/></a:bgClr></a:pattFill></c:spPr>"},
         {}},
        {"blanks and hidden cells",
         [](CChart& c) {
             // blanksAs 2 is written as "span". plotHidden true turns plotVisOnly to 0, which
             // replaces the defaults checked in kTail.
             c.diagramm.blanksAs = 2;
             c.diagramm.plotHidden = true;
         },
         {"<c:plotVisOnly val=\"0\"/><c:dispBlanksAs val=\"span\"/>"},
         {}},
    };
    size_t index = 1;
    for (const Case& c : cases) {
        CChart chart(index++, CHART_LINE, paths);
        c.setup(chart);
        // The series is added after setup, so settings made before any series exists still reach
        // the part.
        ASSERT_TRUE(chart.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
        const std::string part = Part(chart);
        for (const std::string& p : c.present)
            EXPECT_NE(part.find(p), std::string::npos) << c.what << ": " << p << "\n" << part;
        for (const std::string& a : c.absent)
            EXPECT_EQ(part.find(a), std::string::npos) << c.what << ": " << a << "\n" << part;
    }
}

// A second diagram numbers its series after the main ones and gets its own pair of axes.
TEST_F(ChartTest, SecondDiagramContinuesTheSeriesNumbers)
{
    CChart chart(1, CHART_BAR, paths);
    // The main diagram is a bar chart; the three series added with true go to it and take idx 0 to
    // 2.
    chart.diagramm.typeAdditional = CHART_LINE;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(chart.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 1u + i}, {5, 1u + i}), true));
    // Added with false, this series goes to the line diagram and continues the numbering at idx
    // and order 3.
    ASSERT_TRUE(chart.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 5}, {5, 5}), false));
    const std::string part = Part(chart);
    EXPECT_NE(part.find("<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/><c:ser><c:idx val=\"3\"/>"
                        "<c:order val=\"3\"/>"),
              std::string::npos)
        << part;
    // The second diagram's axes get ids 102 and 103, after the main pair 100 and 101. Its category
    // axis sits at the top ("t"), and it crosses its value axis at "max".
    EXPECT_NE(part.find("<c:axId val=\"102\"/><c:axId val=\"103\"/></c:lineChart>"), std::string::npos);
    EXPECT_NE(part.find("<c:catAx><c:axId val=\"102\"/>"), std::string::npos);
    EXPECT_NE(part.find("<c:axPos val=\"t\"/>"), std::string::npos);
    EXPECT_NE(part.find("<c:valAx><c:axId val=\"103\"/>"), std::string::npos);
    EXPECT_NE(part.find("<c:crossAx val=\"103\"/><c:crosses val=\"max\"/>"), std::string::npos);

    // A pie cannot share a plot area with axes: the second diagram is left out.
    CChart pie(2, CHART_PIE, paths);
    // The second diagram is a bar chart, and the series added with false below is still accepted.
    pie.diagramm.typeAdditional = CHART_BAR;
    ASSERT_TRUE(pie.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
    ASSERT_TRUE(pie.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 2}, {5, 2}), false));
    const std::string piePart = Part(pie);
    // The pie part holds neither a barChart nor any axis id, so the accepted second series is
    // simply not written.
    EXPECT_EQ(piePart.find("c:barChart"), std::string::npos);
    EXPECT_EQ(piePart.find("c:axId"), std::string::npos);
}

// The type is checked when a series is added; a diagram turned into a scatter afterwards
// still writes no reference to a missing sheet.
TEST_F(ChartTest, ScatterMadeAfterItsSeries)
{
    // Refusing a scatter without categories happens only in AddSeries. As a line, this series is
    // accepted with no category sheet at all.
    CChart chart(1, CHART_LINE, paths);
    CChart::Series s = MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1});
    s.catSheet = nullptr;
    ASSERT_TRUE(chart.AddSeries(s, true));
    // typeMain is changed directly after the series was added, so AddSeries never checks the
    // series as a scatter.
    chart.diagramm.typeMain = CHART_SCATTER;
    const std::string part = Part(chart);
    // Save leaves out xVal when there is no category sheet rather than writing a broken reference;
    // yVal still comes from column B.
    EXPECT_EQ(part.find("c:xVal"), std::string::npos) << part;
    EXPECT_NE(part.find("<c:yVal><c:numRef><c:f>&apos;Data&apos;!$B2:$B5</c:f>"), std::string::npos) << part;
}

// Each case starts from the complete series, changes one thing, and checks both what AddSeries
// returns and whether the series was stored.
TEST_F(ChartTest, AddSeriesRefusesIncompleteSeries)
{
    struct Case {
        const char* what;
        EChartTypes mainType, secondType;
        bool main;
        void (*setup)(CChart::Series&);
        bool accepted;
    };
    // Rows run from 1 to kMaxRows and columns from 0 to kMaxColumns - 1. Row 0, or anything past
    // those limits, in either corner of a range is refused.
    const std::vector<Case> cases = {
        {"complete", CHART_LINE, CHART_NONE, true, [](CChart::Series&) {}, true},
        {"no value sheet", CHART_LINE, CHART_NONE, true, [](CChart::Series& s) { s.valSheet = nullptr; }, false},
        {"value range ends at A0", CHART_BAR, CHART_NONE, true,
         [](CChart::Series& s) {
             s.valAxisTo = {0, 0};
         },
         false},
        // A range with a corner outside the sheet would be written as a reference no reader
        // resolves ("$B0", "$XFE2"); one at the sheet's edges is kept.
        {"value range ends at B0", CHART_BAR, CHART_NONE, true,
         [](CChart::Series& s) {
             s.valAxisTo = {0, 1};
         },
         false},
        {"value range starts in row 0", CHART_LINE, CHART_NONE, true,
         [](CChart::Series& s) {
             s.valAxisFrom = {0, 1};
         },
         false},
        {"value range past the last row", CHART_LINE, CHART_NONE, true,
         [](CChart::Series& s) {
             s.valAxisTo = {kMaxRows + 1, 1};
         },
         false},
        {"value range past XFD", CHART_PIE, CHART_NONE, true,
         [](CChart::Series& s) {
             s.valAxisTo = {5, kMaxColumns};
         },
         false},
        {"value range at the sheet's edges", CHART_LINE, CHART_NONE, true,
         [](CChart::Series& s) {
             s.valAxisFrom = {1, 0};
             s.valAxisTo = {kMaxRows, kMaxColumns - 1};
         },
         true},
        {"categories starting in row 0", CHART_LINE, CHART_NONE, true,
         [](CChart::Series& s) {
             s.catAxisFrom = {0, 0};
         },
         false},
        {"categories past XFD", CHART_BAR, CHART_NONE, true,
         [](CChart::Series& s) {
             s.catAxisTo = {5, kMaxColumns};
         },
         false},
        {"scatter x values past the last row", CHART_SCATTER, CHART_NONE, true,
         [](CChart::Series& s) {
             s.catAxisTo = {kMaxRows + 1, 0};
         },
         false},
        {"unset categories with a row 0 start are no categories", CHART_LINE, CHART_NONE, true,
         [](CChart::Series& s) {
             // Categories with both corners at {0, 0} count as "no categories", so row 0 is
             // accepted here while a lone {0, 0} start is refused.
             s.catAxisFrom = {0, 0};
             s.catAxisTo = {0, 0};
         },
         true},
        {"no categories outside a scatter", CHART_PIE, CHART_NONE, true,
         [](CChart::Series& s) { s.catSheet = nullptr; }, true},
        {"scatter without category sheet", CHART_SCATTER, CHART_NONE, true,
         [](CChart::Series& s) { s.catSheet = nullptr; }, false},
        {"scatter with unset categories", CHART_SCATTER, CHART_NONE, true,
         [](CChart::Series& s) {
             s.catAxisTo = {0, 0};
         },
         false},
        {"second scatter diagram without categories", CHART_LINE, CHART_SCATTER, false,
         [](CChart::Series& s) { s.catSheet = nullptr; }, false},
        {"main line beside a scatter without categories", CHART_LINE, CHART_SCATTER, true,
         [](CChart::Series& s) { s.catSheet = nullptr; }, true},
    };
    for (const Case& c : cases) {
        CChart chart(1, c.mainType, paths);
        chart.diagramm.typeAdditional = c.secondType;
        CChart::Series s = MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1});
        c.setup(s);
        EXPECT_EQ(chart.AddSeries(s, c.main), c.accepted) << c.what;
        // A refused series is not kept: the diagram it was meant for stays empty.
        EXPECT_EQ((c.main ? chart.MainSeries() : chart.SecondSeries()).size(), c.accepted ? 1u : 0u) << c.what;
    }
}

TEST_F(ChartTest, SaveWithoutSeriesOrDiagramWritesNothing)
{
    // A chart with no series saves nothing and reports failure.
    CChart empty(1, CHART_LINE, paths);
    EXPECT_FALSE(empty.Save());
    // CHART_NONE accepts a series but still fails to save.
    CChart none(2, CHART_NONE, paths);
    ASSERT_TRUE(none.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
    EXPECT_FALSE(none.Save());
    // A chart made without a PathManager has nowhere to write, so its Save fails too.
    CChart unsaved(3, CHART_PIE);
    ASSERT_TRUE(unsaved.AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
    EXPECT_FALSE(unsaved.Save());
    // None of the three failed saves left a part behind.
    EXPECT_TRUE(paths.Parts().empty());
}

TEST(ChartRange, Text)
{
    // Sheet names are always quoted. Rows are written as given, columns count from zero (0 is A),
    // and both the row and the column are absolute.
    EXPECT_EQ(CChart::CellRangeString("Data", {2, 0}, {5, 0}), "'Data'!$A2:$A5");
    EXPECT_EQ(CChart::CellRangeString("Zelvana report", {40, 3}, {47, 3}), "'Zelvana report'!$D40:$D47");
    // Apostrophes in a sheet name are doubled inside the quotes; column 26 is AA and 27 is AB.
    EXPECT_EQ(CChart::CellRangeString("O'Brien's", {1, 26}, {3, 27}), "'O''Brien''s'!$AA1:$AB3");
}

// --- whole workbooks -------------------------------------------------------------------

using XlsxTest::Checker;

using XlsxTest::Python;

// A header row, then four data rows: labels in column A, 1.5 to 4.5 in B and 10 down to 7 in C.
// The data lies in rows 2 to 5, which is why the series here use rows 2 to 5.
void FillData(CWorksheet& sheet)
{
    sheet.BeginRow().AddCell("Label").AddCell("A").AddCell("B").EndRow();
    const char* labels[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i)
        sheet.BeginRow().AddCell(labels[i]).AddCell(i + 1.5).AddCell(10.0 - i).EndRow();
}

TEST(ChartWorkbook, AnchorsAndNumbering)
{
    XlsxTest::ScratchFolder scratch("chart-anchors");
    CWorkbook book(UniString("Test"));
    CWorksheet* first = book.AddSheet("First", {}, false);
    CWorksheet* second = book.AddSheet("Second", {}, false);
    FillData(*first);
    FillData(*second);
    // Charts are numbered across the whole workbook in the order they are created, whatever sheet
    // they sit on. The first and third anchor fields are the column and row of the corners.
    CChart* a = book.AddChart(*first, {0, 0, 6, 0}, {4, 0, 20, 0}, CHART_PIE);
    CChart* b = book.AddChart(*first, {5, 0, 6, 0}, {9, 0, 20, 0}, CHART_LINE);
    CChart* c = book.AddChart(*second, {0, 0, 6, 0}, {4, 0, 20, 0}, CHART_BAR);
    // A chart of type CHART_NONE is refused, and no index is used up: the next chart still gets 3.
    EXPECT_EQ(book.AddChart(*first, {0, 0, 0, 0}, {1, 0, 1, 0}, CHART_NONE), nullptr);
    CWorkbook other;
    CWorksheet* foreign = other.AddSheet("Foreign", {}, false);
    // A sheet from another workbook is refused as the chart's home.
    EXPECT_EQ(book.AddChart(*foreign, {0, 0, 0, 0}, {1, 0, 1, 0}, CHART_PIE), nullptr);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetIndex(), 1u);
    EXPECT_EQ(b->GetIndex(), 2u);
    EXPECT_EQ(c->GetIndex(), 3u);
    for (CChart* chart : {a, b, c})
        ASSERT_TRUE(chart->AddSeries(MakeSeries(*first, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
    // The chartsheet takes sheet id 3, after the two worksheets, and the default title "Diagramm
    // 1" because it was given an empty one. Its chart is the fourth one and is written as
    // chart4.xml.
    CChartsheet* sheet = book.CreateChartSheet(UniString(), CHART_DOUGHNUT);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetSheetId(), 3u);
    EXPECT_EQ(sheet->GetTitle().Utf8(), "Diagramm 1");
    // The chartsheet's series point at the worksheet "First", because a chartsheet has no cells.
    ASSERT_TRUE(sheet->GetChart().AddSeries(MakeSeries(*first, {2, 0}, {5, 0}, {2, 2}, {5, 2}), true));

    const std::string file = scratch.Path("anchors.xlsx");
    // A chart without series would make this save fail (see ChartWithoutSeriesFailsTheSave), which
    // is why every chart got one above.
    ASSERT_TRUE(book.Save(file));
    std::string out;
    // The external checker must accept the saved file, and its output is shown when it does not.
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file), &out), 0) << out;
    // The package as the zip tool lists it, and the parts as an independent reader sees them.
    EXPECT_EQ(Python(scratch, file, R"PY(
import zipfile
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
tail = names[names.index('xl/workbook.xml') + 1:]
assert tail == ['xl/worksheets/_rels/sheet1.xml.rels', 'xl/worksheets/_rels/sheet2.xml.rels',
                'xl/chartsheets/_rels/sheet3.xml.rels', 'xl/chartsheets/sheet3.xml',
                'xl/charts/chart1.xml', 'xl/charts/chart2.xml', 'xl/charts/chart3.xml', 'xl/charts/chart4.xml',
                'xl/drawings/_rels/drawing1.xml.rels', 'xl/drawings/drawing1.xml',
                'xl/drawings/_rels/drawing2.xml.rels', 'xl/drawings/drawing2.xml',
                'xl/drawings/_rels/drawing3.xml.rels', 'xl/drawings/drawing3.xml'], tail
d1 = z.read('xl/drawings/_rels/drawing1.xml.rels').decode()
assert 'Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart" Target="../charts/chart1.xml"' in d1, d1
assert 'Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart" Target="../charts/chart2.xml"' in d1, d1
d2 = z.read('xl/drawings/_rels/drawing2.xml.rels').decode()
assert 'Id="rId1"' in d2 and 'chart3.xml' in d2 and 'rId2' not in d2, d2
cs = z.read('xl/chartsheets/sheet3.xml').decode()
assert '<sheetView zoomScale="85" workbookViewId="0" zoomToFit="1"/>' in cs, cs
assert '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><drawing r:id="rId1"/>' in cs, cs
assert 'Target="../drawings/drawing3.xml"' in z.read('xl/chartsheets/_rels/sheet3.xml.rels').decode()
d3 = z.read('xl/drawings/drawing3.xml').decode()
assert '<xdr:absoluteAnchor><xdr:pos x="0" y="0"/><xdr:ext cx="9312088" cy="6084794"/>' in d3, d3
ct = z.read('[Content_Types].xml').decode()
for part, kind in [('/xl/chartsheets/sheet3.xml', 'spreadsheetml.chartsheet+xml'), ('/xl/charts/chart4.xml', 'drawingml.chart+xml'),
                   ('/xl/drawings/drawing3.xml', 'drawing+xml')]:
    assert f'PartName="{part}" ContentType="application/vnd.openxmlformats-officedocument.{kind}"' in ct, ct
app = z.read('docProps/app.xml').decode()
assert '<vt:lpstr>Diagramms</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4>' in app, app
assert '<vt:vector size="3" baseType="lpstr"><vt:lpstr>First</vt:lpstr><vt:lpstr>Second</vt:lpstr><vt:lpstr>Diagramm 1</vt:lpstr>' in app, app
assert wb.sheetnames == ['First', 'Second', 'Diagramm 1'], wb.sheetnames
assert [type(c).__name__ for c in wb['First']._charts] == ['PieChart', 'LineChart']
assert [type(c).__name__ for c in wb['Second']._charts] == ['BarChart']
assert wb['First']._charts[1].series[0].val.numRef.f == "'First'!$B2:$B5"
assert wb['First']._charts[1].series[0].cat.numRef.f == "'First'!$A2:$A5"
assert len(wb.chartsheets) == 1 and type(wb.chartsheets[0]._charts[0]).__name__ == 'DoughnutChart'
)PY",
                     &out),
              0)
        << out;
}

// Every chart type, a second diagram, titles, fills and a chartsheet in one workbook: the
// schema, openpyxl and LibreOffice all have to take it.
TEST(ChartWorkbook, EveryChartTypeAndAChartsheet)
{
    // Each chart's series gets a title, fill, invert colour and labels, and a second series
    // follows. For the bar chart that second series goes into a line diagram; for every other type
    // it goes into the main diagram.
    XlsxTest::ScratchFolder scratch("chart-types");
    CWorkbook book(UniString("Test"));
    // The apostrophe in the sheet name must come out doubled in every reference, as the openpyxl
    // check below requires.
    CWorksheet* sheet = book.AddSheet("Bob's data", {}, false);
    FillData(*sheet);
    const EChartTypes types[] = {CHART_LINE, CHART_BAR, CHART_SCATTER, CHART_PIE, CHART_DOUGHNUT};
    // Each chart spans columns col to col + 4 and the next starts at col + 5, so the five charts
    // sit side by side.
    uint32_t col = 4;
    for (EChartTypes type : types) {
        CChart* chart = book.AddChart(*sheet, {col, 0, 1, 0}, {col + 4, 0, 15, 0}, type);
        ASSERT_NE(chart, nullptr);
        col += 5;
        // A name with & and quotes checks the escaping in the drawing.
        chart->SetName(UniString("Chart & \"friends\""));
        // The title carries the type's number; openpyxl expects "Type 0" on the line chart, the
        // first chart.
        chart->diagramm.name = UniString("Type " + std::to_string(type));
        chart->xAxis.name = UniString("x");
        chart->yAxis.name = UniString("y");
        chart->xAxis.gridLines = 3;
        chart->xAxis.lblAngle = -45;
        chart->yAxis.minValue = "0";
        chart->yAxis.maxValue = "20";
        // Only the bar chart gets a data table, with tableData 2.
        chart->diagramm.tableData = type == CHART_BAR ? 2 : 0;
        chart->diagramm.areaFill.fillType = 3;
        chart->diagramm.areaFill.patternFgColor = "DDDDDD";
        chart->diagramm.areaFill.patternBgColor = "FFFFFF";
        chart->diagramm.chartFill.fillType = 2;
        chart->diagramm.chartFill.stops = {{0, "FFFFFF"}, {50, "AAAAAA"}, {100, "555555"}};
        chart->diagramm.chartFill.gradientType = 2;
        if (type == CHART_BAR)
            chart->diagramm.typeAdditional = CHART_LINE;
        CChart::Series s = MakeSeries(*sheet, {2, 0}, {5, 0}, {2, 1}, {5, 1});
        if (type == CHART_SCATTER)
            s.catAxisFrom = {2, 2}, s.catAxisTo = {5, 2};
        s.title = UniString("Series A");
        s.lineStyle = 1;
        s.color = "336699";
        s.marker.type = 3;
        s.marker.fillColor = "FF0000";
        s.barFill = 1;
        s.invertColor = "FFAAAA";
        s.dataLabels.showVal = true;
        ASSERT_TRUE(chart->AddSeries(s, true));
        s.valAxisFrom = {2, 2};
        s.valAxisTo = {5, 2};
        s.title = UniString("Series B");
        // Added with false for the bar chart only, so the bar's second series lands in its line
        // diagram.
        ASSERT_TRUE(chart->AddSeries(s, type != CHART_BAR));
    }
    CChartsheet* chartsheet = book.CreateChartSheet(UniString("Bob's data"), CHART_LINE);
    ASSERT_NE(chartsheet, nullptr);
    // "Bob's data" is already a worksheet's title, so the chartsheet is given "Bob's data (2)".
    EXPECT_EQ(chartsheet->GetTitle().Utf8(), "Bob's data (2)");
    ASSERT_TRUE(chartsheet->GetChart().AddSeries(MakeSeries(*sheet, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
    // A worksheet made after the chartsheet may not take its name either.
    CWorksheet* later = book.AddSheet("Bob's data (2)", {}, false);
    // The name check also covers the chartsheet: a worksheet asking for the same title gets
    // another one.
    EXPECT_NE(later->GetTitle().Utf8(), "Bob's data (2)");

    const std::string file = scratch.Path("types.xlsx");
    ASSERT_TRUE(book.Save(file));
    std::string out;
    // The second argument to Checker asks for more than the plain check used elsewhere in this
    // file.
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file, true), &out), 0) << out;
    EXPECT_EQ(Python(scratch, file, R"PY(
ws = wb.worksheets[0]
kinds = [type(c).__name__ for c in ws._charts]
assert kinds == ['LineChart', 'BarChart', 'ScatterChart', 'PieChart', 'DoughnutChart'], kinds
for c in ws._charts:
    values = c.series[0].val or c.series[0].yVal
    assert values.numRef.f == "'Bob''s data'!$B2:$B5", values.numRef.f
assert ws._charts[2].series[0].xVal.numRef.f == "'Bob''s data'!$C2:$C5"
assert ws._charts[0].y_axis.scaling.max == 20 and ws._charts[0].y_axis.scaling.min == 0
assert ws._charts[0].title.tx.rich.p[0].r[0].t == 'Type 0'
assert ws._charts[0].x_axis.title.tx.rich.p[0].r[0].t == 'x'
assert wb.sheetnames[1] == "Bob's data (2)", wb.sheetnames
)PY",
                     &out),
              0)
        << out;
}

// A chart left without series fails the save: the drawing would point at a missing part.
TEST(ChartWorkbook, ChartWithoutSeriesFailsTheSave)
{
    XlsxTest::ScratchFolder scratch("chart-empty");
    CWorkbook book(UniString("Test"));
    CWorksheet* sheet = book.AddSheet("Data", {}, false);
    FillData(*sheet);
    // The chart is accepted but never given a series.
    ASSERT_NE(book.AddChart(*sheet, {0, 0, 6, 0}, {4, 0, 20, 0}, CHART_PIE), nullptr);
    const std::string file = scratch.Path("empty.xlsx");
    // The save fails as a whole: nothing is left in the scratch folder, and the temporary folder
    // is left empty.
    EXPECT_FALSE(book.Save(file));
    EXPECT_EQ(scratch.Names(), std::vector<std::string>());
    EXPECT_TRUE(scratch.TmpEmpty());
}

// Chartsheets made before any worksheet; their series take cells from a worksheet of the
// workbook, never from a sheet the file does not hold or from a chartsheet, which has no cells.
TEST(ChartWorkbook, OnlyAChartsheet)
{
    XlsxTest::ScratchFolder scratch("chart-only");
    CWorkbook book(UniString("Test"));
    // Characters a sheet name may not hold are replaced by "_": the colon and both brackets become
    // underscores, giving "Sales_ _2024_".
    CChartsheet* a = book.CreateChartSheet(UniString("Sales: [2024]"), CHART_PIE);
    CChartsheet* b = book.CreateChartSheet(UniString(), CHART_PIE);
    // A second untitled chartsheet cannot reuse "Diagramm 1"; the test only checks that the name
    // differs.
    CChartsheet* c = book.CreateChartSheet(UniString(), CHART_BAR);
    ASSERT_TRUE(a && b && c);
    // A chartsheet with the type CHART_NONE is refused, as with AddChart.
    EXPECT_EQ(book.CreateChartSheet(UniString(), CHART_NONE), nullptr);
    EXPECT_EQ(a->GetTitle().Utf8(), "Sales_ _2024_");
    EXPECT_EQ(b->GetTitle().Utf8(), "Diagramm 1");
    EXPECT_NE(c->GetTitle().Utf8(), "Diagramm 1");
    // A sheet outside the workbook, titled like chartsheet a: matching titles alone do not make it
    // a source.
    TitledSheet elsewhere("Sales_ _2024_");
    CWorksheet& data = *book.AddSheet("Data", {}, false);
    FillData(data);
    for (CChartsheet* s : {a, b, c}) {
        // The casts give both pointers one type so the braced list has one element type. Both
        // kinds of source, an outside sheet and a chartsheet, are refused.
        for (const CSheet* other : {static_cast<const CSheet*>(&elsewhere), static_cast<const CSheet*>(a)})
            EXPECT_FALSE(s->GetChart().AddSeries(MakeSeries(*other, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
        // Series from the workbook's worksheet, added after all three chartsheets, are accepted.
        ASSERT_TRUE(s->GetChart().AddSeries(MakeSeries(data, {2, 0}, {5, 0}, {2, 1}, {5, 1}), true));
    }
    const std::string file = scratch.Path("only.xlsx");
    // With each chartsheet holding one valid series, the save succeeds and the checker has to
    // accept the file.
    ASSERT_TRUE(book.Save(file));
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file), &out), 0) << out;
}

}  // namespace
