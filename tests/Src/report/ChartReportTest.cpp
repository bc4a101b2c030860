// The report's native pie and bar charts, added to a report-shaped sheet the way a caller
// would (category rows 2 to 8, threshold rows from 40 on) and read back by the independent
// checker, openpyxl and LibreOffice.
#include "ReportTestSupport.hpp"

#include "AddOnTestSupport.hpp"

#include "Workbook.h"

#include <fstream>

using namespace ReportTest;

namespace {

// Each test starts the add-on on a new empty project; WriteWorkbook builds the sheet layout that
// the chart ranges asserted below depend on.
class ChartReport : public AddOnFixture {
protected:
    void SetUp() override
    {
        AddOnFixture::SetUp();
        StartOn(Host::NewEmptyProject());
    }

    // Writes the report sheet's category rows and the threshold rows the bar chart reads,
    // adds the two charts and saves the workbook to `path`.
    bool WriteWorkbook(const std::string& path)
    {
        MainPalette& p = addOn->palette;
        Xlsx::CWorkbook book(Xlsx::UniString("Tester"));
        Xlsx::CWorksheet* sheet = book.AddSheet("Zelvana report", {}, false);
        // The header row keeps the seven category rows at 2 to 8, which the pie's expected ranges
        // $B2:$B8 and $G2:$G8 name.
        sheet->BeginRow().AddCell("").AddCell("Type").EndRow();
        const char* types[] = {"Operational", "Components",    "Doors",  "Windows",
                               "Inventory",   "Installations", "Process"};
        for (int c = 0; c < 7; ++c) {
            sheet->BeginRow().AddCell("").AddCell(types[c]);
            // Column index 6 is G, skipping C to F, so G2:G8 hold 10, 20, … 70.
            sheet->currentColumn = 6;
            sheet->AddCell(10.0 * (c + 1)).EndRow();
        }
        // Rows 9 to 39 are written empty so that the first bar row lands on row 40, where the bar
        // series ranges start.
        for (int row = 9; row < 40; ++row)
            sheet->BeginRow().EndRow();
        // Each bar entry gives one row: its name in column A, its value in C and half its value in
        // D, so 900 becomes C40 = 900 and D40 = 450.
        for (UIndex i = 0; i < p.barData.GetSize(); ++i) {
            // The name is written as UTF-8, so the en dash and umlaut of the first entry must read
            // back unchanged from A40.
            sheet->BeginRow().AddCell(std::string(p.barData[i].first.ToCStr(GS::CC_UTF8).Get()));
            sheet->currentColumn = 2;
            sheet->AddCell(p.barData[i].second).AddCell(p.barData[i].second * 0.5).EndRow();
        }
        p.GeneratePieAndBarChart(GS::Array<GS::UniString>(), GS::Array<int>(), book, *sheet);
        return book.Save(path);
    }
};

// Writes a script that opens the report sheet, runs the assertions in `body` and prints ok; a
// failed assert makes the returned status non-zero, and the output lands in `out` for the failure
// message.
int Python(const Scratch& scratch, const std::string& file, const std::string& body, std::string* out)
{
    const std::string script = scratch.Path("check.py");
    std::ofstream(script)
        << "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nws = wb['Zelvana report']\n"
        << body << "\nprint('ok')\n";
    return RunStatus({ZELVANA_PYTHON, script, file}, out);
}

TEST_F(ChartReport, PieAndBarChartsOnTheReportSheet)
{
    Scratch scratch;
    MainPalette& p = addOn->palette;
    p.barData.Clear();
    // Three entries fill rows 40 to 42, and the test checks that row 43 stays empty.
    p.barData.Push(GS::Pair<GS::UniString, double>(GS::UniString(u"Passivhaus – Süd"), 900));
    p.barData.Push(GS::Pair<GS::UniString, double>(GS::UniString("Standard"), 700));
    p.barData.Push(GS::Pair<GS::UniString, double>(GS::UniString("Actual impact"), 500));
    // The per-area unit should name the pie series 'kg CO2eq/m2', the same title as unit 1 in the
    // next test.
    addOn->projectData.standardsUnit = LCAProjectData::StandardsPerArea;
    const std::string file = scratch.Path("charts.xlsx");
    ASSERT_TRUE(WriteWorkbook(file));
    // The save must leave no temporary file in the scratch folder.
    EXPECT_TRUE(scratch.TmpEmpty());
    std::string out;
    // The independent checker also opens the file in LibreOffice, so a file that LibreOffice
    // refuses fails here.
    EXPECT_EQ(RunStatus({ZELVANA_CHECK_XLSX, "--libreoffice", file}, &out), 0) << out;
    EXPECT_EQ(Python(scratch, file, R"PY(
pie, bar = ws._charts
assert type(pie).__name__ == 'PieChart' and type(bar).__name__ == 'BarChart'
s = pie.series[0]
assert s.cat.numRef.f == "'Zelvana report'!$B2:$B8", s.cat.numRef.f
assert s.val.numRef.f == "'Zelvana report'!$G2:$G8", s.val.numRef.f
assert s.tx.v == 'kg CO2eq/m2', s.tx.v
assert s.dLbls.showPercent and not s.dLbls.showVal
assert pie.legend.position == 'l' and pie.firstSliceAng == 0
anchors = [(c.anchor._from.col, c.anchor._from.row, c.anchor.to.col, c.anchor.to.row) for c in ws._charts]
assert anchors == [(0, 16, 4, 35), (4, 16, 9, 35)], anchors
assert bar.legend is None and bar.type == 'col' and bar.grouping == 'clustered'
refs = [(x.cat.numRef.f, x.val.numRef.f, x.spPr.solidFill.srgbClr, x.tx.v) for x in bar.series]
# Three bars, rows 40 to 42: no empty category after the last one.
assert refs == [("'Zelvana report'!$A40:$A42", "'Zelvana report'!$D40:$D42", 'C9C9C9', 'Threshold'),
                ("'Zelvana report'!$A40:$A42", "'Zelvana report'!$C40:$C42", '203764', 'Threshold')], refs
assert [ws.cell(r, 1).value for r in range(40, 44)] == ['Passivhaus – Süd', 'Standard', 'Actual impact', None]
assert bar.dataLabels.showVal
assert bar.x_axis.delete and bar.y_axis.delete
assert ws['A40'].value == 'Passivhaus – Süd', repr([ws.cell(r, 1).value for r in range(38, 44)])
)PY",
                     &out),
              0)
        << out;
}

// The unit of the standards names the pie's series; an unknown unit leaves it unnamed. No
// bar data leaves both bar series on the single row 40.
TEST_F(ChartReport, PieTitleByUnitAndEmptyBarData)
{
    // Units 0 to 2 each have a series title; 3 and -1 fall outside them and expect no title.
    // `title` is Python source spliced into the assertion, which is why strings keep their quotes
    // and None does not.
    const struct {
        int unit;
        const char* title;
    } cases[] = {{0, "'kg CO2eq'"}, {1, "'kg CO2eq/m2'"}, {2, "'kg CO2eq/m2/a'"}, {3, "None"}, {-1, "None"}};
    for (const auto& c : cases) {
        Scratch scratch;
        // With no bar data, the loop over barData writes no rows, yet both bar series must still
        // point at the single row 40.
        addOn->palette.barData.Clear();
        addOn->projectData.standardsUnit = c.unit;
        const std::string file = scratch.Path("unit.xlsx");
        ASSERT_TRUE(WriteWorkbook(file)) << c.unit;
        std::string out;
        EXPECT_EQ(RunStatus({ZELVANA_CHECK_XLSX, "--quiet", file}, &out), 0) << c.unit << out;
        EXPECT_EQ(Python(scratch, file,
                         std::string(R"PY(
pie, bar = ws._charts
tx = pie.series[0].tx
assert (tx.v if tx is not None else None) == )PY") +
                             c.title + R"PY(, tx
assert [x.val.numRef.f for x in bar.series] == ["'Zelvana report'!$D40:$D40", "'Zelvana report'!$C40:$C40"]
assert bar.series[0].cat.numRef.f == "'Zelvana report'!$A40:$A40"
)PY",
                         &out),
                  0)
            << c.unit << out;
    }
}

}  // namespace
