// Whole packages: saved through the ZIP writer and read back by independent readers.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "FileSizeLimit.hpp"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;


namespace {

using XlsxTest::Checker;

using XlsxTest::Python;

// The ten cell styles of the LCA report, as data.
struct ReportStyle {
    // When set, the style uses the bold font. The stylesheet test shows the two resulting fonts,
    // plain and bold.
    bool bold;
    // A non-zero pattern also sets the fill colour to FFE7E6E6. Zero leaves the default fill.
    uint32_t fillPattern;
    int borders;  // 0 none, 4 all sides, 2 left and right
    // Passed through unchanged. The value 3 reads back as right alignment in the report checks.
    uint32_t horizontal;
    int numberStyle;  // -1: default number format
    // Used only when numberStyle is zero or more, as is thousands.
    size_t decimals;
    bool thousands;
    bool wrap;
};
// Rows are used by index through the vector RegisterReportStyles returns: 0 is plain and 1 is bold
// with all borders. 2 is bold with no border. 3, 4 and 5 are right-aligned bordered figures with
// 0, 0 and 1 decimals; 4 and 5 are bold. 6 is the filled, wrapped header. 7 is filled with left
// and right borders. 8 and 9 show four decimals with thousands separators; 9 is bold.
const ReportStyle kReportStyles[10] = {
    {false, 0, 0, 0, -1, 2, false, false}, {true, 0, 4, 0, -1, 2, false, false},  {true, 0, 0, 0, -1, 2, false, false},
    {false, 0, 4, 3, 1, 0, false, false},  {true, 0, 4, 3, 1, 0, false, false},   {true, 0, 4, 3, 1, 1, false, false},
    {false, 1, 4, 0, -1, 2, false, true},  {false, 1, 2, 0, -1, 2, false, false}, {false, 0, 0, 3, 1, 4, true, false},
    {true, 0, 0, 3, 1, 4, true, false},
};

// Styles are registered in table order, and the returned indices follow that order. A fresh
// workbook hands out 2 to 11.
std::vector<size_t> RegisterReportStyles(CWorkbook& book)
{
    std::vector<size_t> indices;
    for (const ReportStyle& r : kReportStyles) {
        Style s;
        if (r.bold)
            s.font.attributes = Font::Bold;
        s.fill.patternType = r.fillPattern;
        if (r.fillPattern) {
            char color[16];
            // 231, 230 and 230 print as E7, E6 and E6, so the colour text is FFE7E6E6, as the
            // stylesheet test expects.
            std::snprintf(color, sizeof color, "FF%02X%02X%02X", 231, 230, 230);
            s.fill.fgColor = color;
        }
        // Values 2 and 4 give left and right borders. The next test adds top and bottom only for
        // 4.
        if (r.borders >= 2)
            s.border.left.style = s.border.right.style = 1;
        if (r.borders == 4)
            s.border.top.style = s.border.bottom.style = 1;
        s.horizontal = r.horizontal;
        // Every report style aligns to the top.
        s.vertical = Style::Top;
        // With numberStyle 1, 0 decimals give the code "0", 1 decimal gives "0.0", and 4 decimals
        // with thousands give "#,##0.0000", as the stylesheet test expects.
        if (r.numberStyle >= 0) {
            s.numFormat.numberStyle = static_cast<uint32_t>(r.numberStyle);
            s.numFormat.decimals = r.decimals;
            s.numFormat.thousands = r.thousands;
        }
        s.wrapText = r.wrap;
        indices.push_back(book.AddStyle(s));
    }
    return indices;
}

// A workbook shaped like the LCA report: the category table and the material table.
void BuildReport(CWorkbook& book)
{
    const std::vector<size_t> st = RegisterReportStyles(book);
    std::vector<ColumnWidth> w1, w2;
    // Columns 0 to 8, A to I, are each 30 wide on the first sheet. Columns A to C are 30 wide on
    // the second.
    for (uint32_t i = 0; i < 9; ++i)
        w1.push_back({i, i, 30.0f});
    for (uint32_t i = 0; i < 3; ++i)
        w2.push_back({i, i, 30.0f});
    CWorksheet& s1 = *book.AddSheet("Zelvana report", w1, false);
    CWorksheet& s2 = *book.AddSheet("Material CO2 report", w2, false);

    const char* header[9] = {"",
                             "Type",
                             "Embodied Carbon\r[kg CO2e]",
                             "Percentage stage\r[%]",
                             "Service Life\r[year]",
                             "Replacement",
                             "GWP\r[kg CO2eq]",
                             "GWP per area\r[kg CO2eq/m2]",
                             "GWP per area per year\r[kg CO2eq/m2/a]"};
    // Row 1 holds the header. The empty corner cell takes style 0, and the others take the filled
    // header style. The carriage returns inside the texts are kept, as the read-back checks.
    s1.BeginRow(0);
    for (int i = 0; i < 9; ++i)
        s1.AddCell(header[i], st[i == 0 ? 0 : 6]);
    s1.EndRow();
    // values[0] to values[3] fill columns C to F, and values[4] to values[6] fill columns G to I.
    struct Row {
        const char* stage;
        int stageStyle;
        const char* type;
        double values[7];
        bool total;
    };
    // Replacement counts are the period divided by service life. Doors gives 50/30, checked in F4,
    // and Installations, with a life of 0, gives infinity.
    const double period = 50;
    const Row rows[8] = {
        {"Use stage (B6)", 6, "Operational energy use", {1200, 0, 0, 0, 60000, 50, 1}, false},
        {"Product stage and EOL",
         7,
         "Building components",
         {250000, 0, period, period / period, 250000, 208.3, 4.17},
         false},
        {"(A1-A3, C3, C4)", 7, "Doors", {3000, 0, 30, period / 30, 5000, 4.2, 0.08}, false},
        {"", 7, "Windows", {8000, 0, 25, period / 25, 16000, 13.3, 0.27}, false},
        {"", 7, "Inventory", {1000, 10, 15, period / 15, 333, 0.28, 0.006}, false},
        {"", 7, "Installations", {2000, 20, 0, period / 0.0, 0, 0, 0}, false},
        {"Construction process (A4, A5)", 6, "Construction process", {5000, 5, 0, 0, 250, 0.2, 0.004}, false},
        {"", 0, "TOTAL", {0, 0, 0, 0, 331583, 276.3, 5.53}, true},
    };
    // The eight rows become rows 2 to 9. The last one, TOTAL, takes the bold figure styles.
    for (const Row& r : rows) {
        s1.BeginRow(0);
        s1.AddCell(r.stage, st[r.stageStyle]);
        s1.AddCell(r.type, st[1]);
        // For example, Use stage has 0 in D, so D2 is an empty cell that still has the thin border
        // checked below. Installations' infinite replacement leaves F7 empty.
        for (int c = 0; c < 4; ++c) {
            // Non-positive and non-finite figures show as an empty bordered cell.
            if (r.values[c] > 0 && std::isfinite(r.values[c]))
                s1.AddCell(r.values[c], st[3]);
            else
                s1.AddCell("", st[1]);
        }
        s1.AddCell(r.values[4], st[r.total ? 4 : 3]);
        s1.AddCell(r.values[5], st[r.total ? 4 : 3]);
        s1.AddCell(r.values[6], st[r.total ? 5 : 3]);
        s1.EndRow();
    }
    // An empty row 10 separates the table from the two summary rows.
    s1.BeginRow(0).EndRow();
    s1.BeginRow(0);
    // Skipping column A puts the label in B11 and the period in C11, as the checks expect.
    s1.currentColumn += 1;
    s1.AddCell("Considered period [years]", st[6]).AddCell(period, st[3]).EndRow();
    s1.BeginRow(0);
    s1.currentColumn += 1;
    s1.AddCell("Gross floor area [m2]", st[6]).AddCell(1200.0, st[3]).EndRow();

    s2.BeginRow(0).AddCell("Layer", st[6]).AddCell("Name", st[6]).AddCell("GWP (kg CO2-eq)", st[6]).EndRow();
    struct Material {
        const char* name;
        double gwp;
    };
    // The layer name checks XML escaping, the material name checks UTF-8 and quotes, and the empty
    // layer still gets a sum row of 0.
    const std::vector<std::pair<const char*, std::vector<Material>>> layers = {
        {"Structure", {{"Concrete C30/37", 120345.6789}, {"Reinforcing steel", 40321.5}}},
        {"Empty layer", {}},
        {"Finish & <paint>", {{"\xC3\x96kobau \"Putz\"", 12.25}}},
    };
    double total = 0;
    // Each layer gives a name row in A, one row per material in B and C, and a sum row in C.
    for (const auto& [layer, materials] : layers) {
        s2.BeginRow(0).AddCell(layer, st[0]).EndRow();
        double sum = 0;
        for (const Material& m : materials) {
            s2.BeginRow(0);
            s2.currentColumn += 1;
            s2.AddCell(m.name, st[0]).AddCell(m.gwp, st[8]).EndRow();
            sum += m.gwp;
        }
        s2.BeginRow(0);
        s2.currentColumn += 2;
        // Structure's sum is 120345.6789 + 40321.5 = 160667.1789, in C5. The empty layer puts 0 in
        // C7, and the last layer puts 12.25 in C10.
        s2.AddCell(sum, st[9]).EndRow();
        total += sum;
    }
    // Row 11 holds the label in A11, skips B, and puts the total 160679.4289 in C11.
    s2.BeginRow(0).AddCell("Total: ", st[2]);
    s2.currentColumn += 1;
    s2.AddCell(total, st[9]).EndRow();
}

class PackageTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"package"};
};

TEST_F(PackageTest, ReportShapedWorkbook)
{
    const std::string file = scratch.Path("LCA report.xlsx");
    {
        // The workbook lives in its own scope, so it is destroyed before the temporary folder is
        // checked to be empty.
        CWorkbook book;
        BuildReport(book);
        ASSERT_TRUE(book.Save(file));
    }
    EXPECT_TRUE(scratch.TmpEmpty());
    std::string out;
    // The external checker must exit with status 0. Its output is shown on failure.
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file, true), &out), 0) << out;

    // unzip -Z1 prints entry names one per line in archive order, so the expected text fixes the
    // order in which the writer stores parts.
    EXPECT_EQ(XlsxTest::RunStatus({"unzip", "-Z1", file}, &out), 0);
    EXPECT_EQ(out,
              "xl/worksheets/sheet1.xml\nxl/worksheets/sheet2.xml\ndocProps/core.xml\n_rels/.rels\ndocProps/app.xml\n"
              "[Content_Types].xml\nxl/theme/theme1.xml\nxl/sharedStrings.xml\nxl/styles.xml\n"
              "xl/_rels/workbook.xml.rels\nxl/workbook.xml\n");

    // The script reads cells back in the positions traced in BuildReport, including the empty F7,
    // the bold total in G9 and the sums in column C of the second sheet.
    const std::string checks = R"PY(
assert wb.sheetnames == ['Zelvana report', 'Material CO2 report'], wb.sheetnames
s1, s2 = wb['Zelvana report'], wb['Material CO2 report']
assert s1['A1'].value is None and s1['B1'].value == 'Type'
assert s1['C1'].value == 'Embodied Carbon\r[kg CO2e]', repr(s1['C1'].value)
assert s1['A2'].value == 'Use stage (B6)' and s1['B2'].value == 'Operational energy use'
assert s1['C2'].value == 1200 and s1['D2'].value is None and s1['G2'].value == 60000
assert s1['D2'].border.left.style == 'thin', s1['D2'].border.left.style
assert s1['F3'].value == 1 and s1['E3'].value == 50
assert abs(s1['F4'].value - 50/30) < 1e-12
assert s1['F7'].value is None, 'an infinite replacement is left empty'
assert s1['B9'].value == 'TOTAL' and s1['G9'].font.b and s1['G9'].number_format == '0'
assert s1['I9'].number_format == '0.0' and s1['I9'].value == 5.53
assert s1['B1'].fill.fgColor.rgb == 'FFE7E6E6' and s1['B1'].alignment.wrap_text
assert s1['A3'].fill.patternType == 'solid' and s1['A3'].border.top.style is None
assert s1['G3'].alignment.horizontal == 'right' and s1['G3'].alignment.vertical == 'top'
assert s1['A11'].value is None and s1['B11'].value == 'Considered period [years]' and s1['C11'].value == 50
assert s1['C12'].value == 1200
assert s1.column_dimensions['A'].width == 30 and s1.column_dimensions['I'].width == 30
assert s2.column_dimensions['C'].width == 30
assert s2['A2'].value == 'Structure' and s2['B3'].value == 'Concrete C30/37'
assert s2['C3'].value == 120345.6789 and s2['C3'].number_format == '#,##0.0000'
assert s2['C5'].value == 160667.1789 and s2['C5'].font.b
assert s2['A6'].value == 'Empty layer' and s2['C7'].value == 0
assert s2['A8'].value == 'Finish & <paint>' and s2['B9'].value == '\u00d6kobau "Putz"'
assert s2['A11'].value == 'Total: ', repr(s2['A11'].value)
assert s2['C11'].value == 160679.4289 and s2['A11'].font.b
r1, r2 = ro['Zelvana report'], ro['Material CO2 report']
assert r1.max_row == 12 and r1.max_column == 9, (r1.max_row, r1.max_column)
assert r2.max_row == 11 and r2.max_column == 3, (r2.max_row, r2.max_column)
assert len(list(r1.iter_rows())) == 12
assert wb.properties.creator
)PY";
    EXPECT_EQ(Python(scratch, file, checks, &out), 0) << out;
}

// The stylesheet of the report's ten styles, byte for byte: each font, fill, border and
// number format once, and the cell formats 2 to 11 in registration order.
TEST_F(PackageTest, ReportStylesPartBytes)
{
    CWorkbook book;
    const std::vector<size_t> indices = RegisterReportStyles(book);
    // Styles 0 and 1 are the two cell formats already present, so the report's ten styles take
    // indices 2 to 11.
    EXPECT_EQ(indices, (std::vector<size_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(book.SaveStyles());
    const std::string thin = "style=\"thin\"><color indexed=\"64\"/>";
    const std::string right = "<alignment horizontal=\"right\" vertical=\"top\"/></xf>";
    const std::string top = "<alignment vertical=\"top\"/></xf>";
    // The expected stylesheet holds two fonts (plain and bold) and three fills (two built in plus
    // the solid grey). It holds three borders: none, thin on all four sides, and thin on left and
    // right. It holds three number formats, numbered from 164.
    EXPECT_EQ(
        XlsxTest::ReadFile(book.GetPathManager().BasePath() + "/xl/styles.xml"),
        std::string(XlsxTest::Declaration()) +
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
            "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
            "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"0\"/><numFmt numFmtId=\"165\" "
            "formatCode=\"0.0\"/><numFmt numFmtId=\"166\" formatCode=\"#,##0.0000\"/></numFmts>"
            "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><charset val=\"204\"/>"
            "<color theme=\"1\"/></font><font><b/><sz val=\"11\"/><name val=\"Calibri\"/><charset val=\"204\"/>"
            "<color theme=\"1\"/></font></fonts>"
            "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
            "patternType=\"gray125\"/></fill><fill><patternFill patternType=\"solid\"><fgColor "
            "rgb=\"FFE7E6E6\"/></patternFill></fill></fills>"
            "<borders count=\"3\"><border><left/><right/><top/><bottom/><diagonal/></border><border><left " +
            thin + "</left><right " + thin + "</right><top " + thin + "</top><bottom " + thin +
            "</bottom><diagonal/></border><border><left " + thin + "</left><right " + thin +
            "</right><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
            "</cellStyleXfs><cellXfs count=\"12\">"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"1\" borderId=\"0\" applyFill=\"1\"/>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyAlignment=\"1\">" +
            top +
            "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" applyFont=\"1\" applyBorder=\"1\" "
            "applyAlignment=\"1\">" +
            top + "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" applyFont=\"1\" applyAlignment=\"1\">" +
            top +
            "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"1\" applyBorder=\"1\" "
            "applyNumberFormat=\"1\" applyAlignment=\"1\">" +
            right +
            "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"0\" borderId=\"1\" applyFont=\"1\" applyBorder=\"1\" "
            "applyNumberFormat=\"1\" applyAlignment=\"1\">" +
            right +
            "<xf numFmtId=\"165\" fontId=\"1\" fillId=\"0\" borderId=\"1\" applyFont=\"1\" applyBorder=\"1\" "
            "applyNumberFormat=\"1\" applyAlignment=\"1\">" +
            right +
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"1\" applyFill=\"1\" applyBorder=\"1\" "
            "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"2\" applyFill=\"1\" applyBorder=\"1\" "
            "applyAlignment=\"1\">" +
            top +
            "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\" "
            "applyAlignment=\"1\">" +
            right +
            "<xf numFmtId=\"166\" fontId=\"1\" fillId=\"0\" borderId=\"0\" applyFont=\"1\" "
            "applyNumberFormat=\"1\" applyAlignment=\"1\">" +
            right +
            "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
            "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
            "defaultPivotStyle=\"PivotStyleLight16\"/><extLst><ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\" "
            "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><x14:slicerStyles "
            "defaultSlicerStyle=\"SlicerStyleLight1\"/></ext></extLst></styleSheet>");
}

TEST_F(PackageTest, HostileContentStaysData)
{
    const std::string file = scratch.Path("hostile.xlsx");
    {
        // The creator name carries a control character and must still load, starting with the
        // UTF-8 ü.
        CWorkbook book(UniString("M\xC3\xBCller \x01"));
        // The square brackets come back as underscores, as the script checks.
        CWorksheet& s = *book.AddSheet("O'Brien's [costs]", {}, false);
        // After that replacement, this title matches the first one apart from letter case, so it
        // receives the suffix " (2)".
        CWorksheet& t = *book.AddSheet("o'brien's _costs_", {}, false);
        s.BeginRow();
        // Texts that start like formulas are stored as strings, not as formulas.
        s.AddCell("=HYPERLINK(\"http://x\")").AddCell("+1").AddCell("@SUM(A1)");
        // NaN and negative infinity come back as #NUM! error cells.
        s.AddCell(std::numeric_limits<double>::quiet_NaN()).AddCell(-std::numeric_limits<double>::infinity());
        s.AddCell(std::string("bell\x07 and nul") + std::string(1, '\0'));
        // Each invalid byte becomes one U+FFFD: the lone \xC3 gives one, and \xED\xA0\x80 gives
        // three.
        s.AddCell("bad \xC3( utf8 \xED\xA0\x80 end");
        // Text that already looks like an escape must come back literally.
        s.AddCell("_x0041_ stays");
        s.AddCell("  padded  ");
        // Only AddFormula writes a formula; this one reads back as =1+1 in A2.
        s.BeginRow().AddFormula("1+1");
        t.BeginRow().AddCell(1.5);
        // The range covers A1 to I1. In the reference, the sheet name is quoted and its
        // apostrophes are doubled.
        EXPECT_TRUE(book.DefineName("Costs", s, CellCoord(1, 0), CellCoord(1, 8)));
        EXPECT_EQ(t.GetTitle().Utf8(), "o'brien's _costs_ (2)");
        ASSERT_TRUE(book.Save(file));
    }
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file), &out), 0) << out;
    const std::string checks = R"PY(
s = wb.worksheets[0]
assert wb.sheetnames == ["O'Brien's _costs_", "o'brien's _costs_ (2)"], wb.sheetnames
assert s['A1'].data_type == 's' and s['A1'].value == '=HYPERLINK("http://x")', (s['A1'].data_type, s['A1'].value)
assert s['B1'].value == '+1' and s['C1'].value == '@SUM(A1)'
assert s['D1'].data_type == 'e' and s['D1'].value == '#NUM!' and s['E1'].value == '#NUM!'
# Readers differ in decoding the _xHHHH_ form of a control character; either way the
# text arrives and the file loads.
assert s['F1'].value in ('bell\x07 and nul\x00', 'bell_x0007_ and nul_x0000_'), repr(s['F1'].value)
assert s['H1'].value == '_x0041_ stays', repr(s['H1'].value)
assert s['G1'].value == 'bad \ufffd( utf8 \ufffd\ufffd\ufffd end', repr(s['G1'].value)
assert s['I1'].value == '  padded  ', repr(s['I1'].value)
assert s['A2'].value == '=1+1', s['A2'].value
assert "'O''Brien''s _costs_'!$A$1:$I$1" in str(wb.defined_names['Costs'].attr_text), wb.defined_names['Costs'].attr_text
assert wb.properties.creator.startswith('M\u00fcller')
)PY";
    EXPECT_EQ(Python(scratch, file, checks, &out), 0) << out;
}

TEST_F(PackageTest, UnicodePathUnderAnyLocale)
{
    // The returned name can be overwritten by the next setlocale call, so it is copied before the
    // locale changes.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "C");
    // The UTF-8 to wide conversion must not depend on the C locale just set.
    const std::wstring path = UTF8Encoder::To_wstring(scratch.Path("B\xC3\xA9ton \xE2\x82\xAC.xlsx"));
    {
        CWorkbook book;
        book.AddSheet("S", {}, false)->BeginRow().AddCell(1.0);
        EXPECT_TRUE(book.Save(path));
        // A second save of the same workbook is refused.
        EXPECT_FALSE(book.Save(path)) << "a workbook is saved once";
    }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(std::filesystem::exists(scratch.Path("B\xC3\xA9ton \xE2\x82\xAC.xlsx")));
    // Only the saved file is in the scratch folder, with no leftovers.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"B\xC3\xA9ton \xE2\x82\xAC.xlsx"});
    EXPECT_TRUE(scratch.TmpEmpty());
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(scratch.Path("B\xC3\xA9ton \xE2\x82\xAC.xlsx")), &out), 0) << out;
}

// Each failed save also says why in the system's terms, taken when the failure happened, and
// whether the temporary folder or the target was at fault.
TEST_F(PackageTest, FailedSavesLeaveNothingBehind)
{
    // A file already stands at the target and must survive every failed save unchanged.
    const std::string target = scratch.Path("kept.xlsx");
    std::ofstream(target) << "earlier file";
    enum Where { Nowhere, AtTarget, InTemporaryFolder };
    struct Case {
        const char* name;
        std::string path;
        std::function<void(CWorkbook&)> fill;
        int error;
        Where where;
        bool sizeLimit = false;
    };
    // The smallest workbook that can be saved: one sheet with one text cell.
    const auto oneSheet = [](CWorkbook& b) { b.AddSheet("S", {}, false)->BeginRow().AddCell("x"); };
    // 251 letters plus ".xlsx" make 256 bytes, one more than the common 255-byte limit on a name.
    // The empty path, the workbook without sheets, and the cell placed at column kMaxColumns all
    // fail with error 0, so no system error is reported for them.
    const std::vector<Case> cases = {
        {"missing folder", scratch.Path("no/such/folder/out.xlsx"), oneSheet, ENOENT, AtTarget},
        {"device that is full", "/dev/full", oneSheet, ENOSPC, AtTarget},
        {"folder as target", scratch.folder.string(), oneSheet, EISDIR, AtTarget},
        {"name too long", scratch.Path(std::string(251, 'n') + ".xlsx"), oneSheet, ENAMETOOLONG, AtTarget},
        {"parts past the file size limit", target, oneSheet, EFBIG, InTemporaryFolder, true},
        {"empty path", "", oneSheet, 0, Nowhere},
        {"no sheets", target, [](CWorkbook&) {}, 0, Nowhere},
        {"cell past the last row", target,
         [](CWorkbook& b) {
             CWorksheet* s = b.AddSheet("S", {}, false);
             s->BeginRow().AddCell(1);
             s->currentColumn = kMaxColumns;
             s->AddCell(2);
         },
         0, Nowhere},
    };
    for (const Case& c : cases) {
        {
            // The limit exists only for the case that asks for it, and it ends with the workbook
            // at the close of the inner scope, before the folder checks.
            std::optional<zelvana_test::FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace();
            CWorkbook book;
            c.fill(book);
            EXPECT_FALSE(book.Save(c.path)) << c.name;
            // The message shows the system's text for the recorded error.
            EXPECT_EQ(book.SaveError(), c.error) << c.name << ": " << std::strerror(book.SaveError());
            EXPECT_EQ(book.SaveErrorInTemporaryFolder(), c.where == InTemporaryFolder) << c.name;
        }
        // After every case, the temporary folder is empty, the target is the only file, and its
        // content is unchanged.
        EXPECT_TRUE(scratch.TmpEmpty()) << c.name;
        EXPECT_EQ(scratch.Names(), std::vector<std::string>{"kept.xlsx"}) << c.name;
        EXPECT_EQ(XlsxTest::ReadFile(target), "earlier file") << c.name;
    }
    // A temporary folder that cannot be made fails the save too.
    ::setenv("TMPDIR", scratch.Path("missing").c_str(), 1);
    {
        CWorkbook book;
        oneSheet(book);
        EXPECT_FALSE(book.Save(target));
        // TMPDIR names a missing folder, so the save fails with ENOENT, and the failure is
        // reported as the temporary folder's.
        EXPECT_EQ(book.SaveError(), ENOENT);
        EXPECT_TRUE(book.SaveErrorInTemporaryFolder());
    }
    EXPECT_EQ(XlsxTest::ReadFile(target), "earlier file");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"kept.xlsx"});
}

// A link whose target does not exist yet stays a link: the workbook is made where it leads,
// or, when its folder is missing, the save fails with the reason and the link is untouched.
TEST_F(PackageTest, DanglingLinkStaysALink)
{
    ::mkdir(scratch.Path("there").c_str(), 0755);
    // Both link targets are relative, so they resolve from the scratch folder. "there" exists, and
    // "nowhere" does not.
    ASSERT_EQ(::symlink("there/made.xlsx", scratch.Path("to-there.xlsx").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere/made.xlsx", scratch.Path("to-nowhere.xlsx").c_str()), 0);
    for (const char* link : {"to-there.xlsx", "to-nowhere.xlsx"}) {
        const bool there = std::string(link) == "to-there.xlsx";
        CWorkbook book;
        book.AddSheet("S", {}, false)->BeginRow().AddCell("through the link");
        // Only the link into the existing folder lets the save succeed. The other fails with
        // ENOENT.
        EXPECT_EQ(book.Save(scratch.Path(link)), there) << link;
        EXPECT_EQ(book.SaveError(), there ? 0 : ENOENT) << link;
        struct stat info {};
        // lstat inspects the link itself, not the file it leads to, so this shows the link was not
        // replaced by a regular file.
        ASSERT_EQ(::lstat(scratch.Path(link).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link << " is no longer a link";
    }
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(scratch.Path("there/made.xlsx")), &out), 0) << out;
    // No stray files remain, and nothing was created for the missing folder.
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"there", "to-nowhere.xlsx", "to-there.xlsx"}));
}

TEST_F(PackageTest, SuccessfulSaveReplacesTheFile)
{
    const std::string target = scratch.Path("report.xlsx");
    std::ofstream(target) << "old";
    {
        CWorkbook book;
        book.AddSheet("S", {}, false)->BeginRow().AddCell("new");
        ASSERT_TRUE(book.Save(target));
    }
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // umask can only be read by setting it, so it is set to 0 and restored on the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The replaced file ends with the default mode for new files: 0644 under a 022 mask.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"report.xlsx"});
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(target), &out), 0) << out;

    // A file the user made private stays private when it is replaced.
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    {
        CWorkbook book;
        book.AddSheet("S", {}, false)->BeginRow().AddCell("newer");
        ASSERT_TRUE(book.Save(target));
    }
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Once the file has been made private with 0600, its mode is kept across the replacement.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"report.xlsx"});
}

TEST_F(PackageTest, LargeSheetDimensionAndReadBack)
{
    const std::string file = scratch.Path("large.xlsx");
    {
        CWorkbook book;
        CWorksheet& s = *book.AddSheet("Elements", {}, false);
        for (int r = 0; r < 20000; ++r) {
            s.BeginRow();
            // The last row, 19999, holds 9999.5, and 19999 = 7 × 2857, so its third cell is
            // "seven", as the script expects.
            s.AddCell("EL-" + std::to_string(r)).AddCell(r * 0.5).AddCell(r % 7 == 0 ? "seven" : "other");
        }
        ASSERT_TRUE(book.Save(file));
    }
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file), &out), 0) << out;
    const std::string checks = R"PY(
r = ro['Elements']
assert r.calculate_dimension() == 'A1:C20000', r.calculate_dimension()
rows = list(r.iter_rows(values_only=True))
assert len(rows) == 20000 and rows[19999] == ('EL-19999', 9999.5, 'seven'), rows[19999]
)PY";
    EXPECT_EQ(Python(scratch, file, checks, &out), 0) << out;
}

}  // namespace

namespace {

// Doubles at the edges of what a double holds, and ones that need all 17 digits.
const double kExtremeNumbers[] = {
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(),
    -0.0,
    0.1,
    1e21,
    0.1 + 0.2,
    1.0 / 3.0,
    123456789012345678.0,
    100.0,
    -1e-7,
};

}  // namespace

// Every number the writer prints reads back as the same double: in cells, in attributes (page
// margins) and in a defined name's constant. With 16 digits the largest double became a text
// that readers take for infinity.
TEST_F(PackageTest, ExtremeNumbersReadBackAsTheSameDouble)
{
    const std::string file = scratch.Path("numbers.xlsx");
    {
        CWorkbook book;
        CWorksheet& s = *book.AddSheet("Numbers", {}, false);
        // Each value takes its own row in column A, in table order, which the script relies on to
        // compare row by row.
        for (double value : kExtremeNumbers)
            s.BeginRow().AddCell(value);
        // The script reads the first two arguments back as the left and right margins.
        s.SetMargin(0.1 + 0.2, 1.0 / 3.0, 0.75, 0.75, 0.3, 0.3);
        // A defined name holding the largest double as a constant.
        ASSERT_TRUE(book.AddDefinedName(UniString("Largest"), std::numeric_limits<double>::max()));
        ASSERT_TRUE(book.Save(file));
    }
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file), &out), 0) << out;
    const std::string checks = R"PY(
import math, re, struct, sys, zipfile
expected = [sys.float_info.max, -sys.float_info.max, 5e-324, 2.2250738585072014e-308, -0.0, 0.1, 1e21,
            0.1 + 0.2, 1 / 3, 123456789012345678.0, 100.0, -1e-7]
bits = lambda x: struct.pack('<d', x)
s = wb['Numbers']
got = [s.cell(row=r, column=1).value for r in range(1, len(expected) + 1)]
assert all(math.isfinite(g) and g == e for g, e in zip(got, expected)), got
# The texts themselves, read as doubles, give the very same bits, the sign of -0.0 included.
sheet = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()
texts = re.findall(r'<v>([^<]*)</v>', sheet)
assert [bits(float(t)) for t in texts] == [bits(e) for e in expected], texts
assert texts[0] == '1.7976931348623157e+308' and texts[5] == '0.1', texts
assert bits(s.page_margins.left) == bits(0.1 + 0.2) and bits(s.page_margins.right) == bits(1 / 3), s.page_margins
assert float(wb.defined_names['Largest'].attr_text) == sys.float_info.max, wb.defined_names['Largest'].attr_text
)PY";
    EXPECT_EQ(Python(scratch, file, checks, &out), 0) << out;
}

// A sheet holds no file while another is written: a workbook of far more sheets than the
// open-files limit allows files saves, also when the caller goes back to earlier sheets, and
// titles asked for in any letter case stay apart.
TEST_F(PackageTest, ManySheetsSaveUnderALowOpenFilesLimit)
{
    // 1500 sheets against a limit of 64 open files.
    constexpr size_t kSheets = 1500;
    const std::string file = scratch.Path("sheets.xlsx");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // The result is kept, and the old limit is restored before the ASSERT, so a failed save does
    // not leave the low limit in place for later tests.
    bool saved = false;
    {
        CWorkbook book;
        std::vector<CWorksheet*> sheets;
        for (size_t i = 0; i < kSheets; ++i) {
            sheets.push_back(
                book.AddSheet(i % 2 ? "Group " + std::to_string(i) : (i % 4 ? "DATA" : "data"), {}, false));
            sheets.back()->BeginRow().AddCell("first").AddCell(static_cast<double>(i));
        }
        // The second pass goes back to every earlier sheet after all of them exist, adding a
        // second row to each.
        for (size_t i = 0; i < kSheets; ++i)
            sheets[i]->BeginRow().AddCell("second").AddCell(static_cast<double>(i) + 0.5);
        saved = book.Save(file);
    }
    ::setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(scratch.TmpEmpty());
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(Checker(file), &out), 0) << out;
    // The script checks that the 1500 titles stay distinct when compared in lower case, and that
    // the sampled sheets hold both rows in A1:B2.
    const std::string checks = R"PY(
names = wb.sheetnames
assert len(names) == 1500 and len({n.lower() for n in names}) == 1500, len(names)
assert names[:5] == ['data', 'Group 1', 'DATA (2)', 'Group 3', 'data (3)'], names[:5]
assert names[-2:] == ['DATA (750)', 'Group 1499'], names[-2:]
for i in (0, 1, 777, 1499):
    s = wb.worksheets[i]
    assert [[c.value for c in row] for row in s.iter_rows()] == [['first', i], ['second', i + 0.5]], i
    assert s.dimensions == 'A1:B2', s.dimensions
)PY";
    EXPECT_EQ(Python(scratch, file, checks, &out), 0) << out;
}
