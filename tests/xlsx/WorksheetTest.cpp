/*
 * Tests for the worksheet writer: cell-reference text, date serial numbers, the exact XML of small
 * sheets, refusal of input outside the sheet's limits, and the shared-string table. Each sheet
 * test builds a CWorksheet over a PathManager and CDrawing, gives it a SharedStrings table before
 * any text is added, feeds rows through BeginRow, AddCell and EndRow, calls Save, and reads the
 * written part back from the path manager's folder. Refused input sets HasRefusedCells and makes
 * Save return false, yet the part on disk is still complete.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Drawing.h"
#include "PathManager.h"
#include "SharedStrings.h"
#include "TestSupport.h"
#include "Worksheet.h"

using namespace Xlsx;

namespace {

// Expected opening of every sheet part, right after the XML declaration.
const std::string kHead =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">";
// Expected closing of any sheet that never calls SetMargin or SetLandscape.
const std::string kTail =
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "<pageSetup paperSize=\"9\" orientation=\"portrait\"/></worksheet>";

// Fixture for tests that need only one sheet; tests that loop over cases build their own
// PathManager, CDrawing and sheet for each case, so that every case writes into a fresh folder.
class WorksheetTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"sheet"};
    PathManager paths;
    // Declared after paths because members are built in declaration order and the drawing is given
    // paths.
    CDrawing drawing{1, paths};
    SharedStrings strings;

    // Attaches the fixture's string table so that text cells can be checked against strings
    // afterwards.
    std::unique_ptr<CWorksheet> Sheet(std::vector<ColumnWidth> widths = {}, bool hide = false)
    {
        auto s = std::make_unique<CWorksheet>(1, widths, hide, drawing, paths);
        s->SetSharedStrings(&strings);
        return s;
    }
    std::string Part() { return XlsxTest::ReadFile(paths.BasePath() + "/xl/worksheets/sheet1.xml"); }
    // Cuts the part from "<sheetData" up to "<pageMargins"; if either marker is missing the whole
    // part comes back, so a failing comparison shows everything that was written.
    std::string SheetData()
    {
        const std::string p = Part();
        const size_t a = p.find("<sheetData");
        const size_t b = p.find("<pageMargins");
        return a == std::string::npos || b == std::string::npos ? p : p.substr(a, b - a);
    }
};

TEST(CellCoordTest, ColumnLettersAndReferences)
{
    // Columns are zero-based and lettered in bijective base 26: 26 is AA, and 701 is ZZ because A
    // to ZZ is 26 + 676 = 702 columns; 16383 is XFD.
    const std::vector<std::pair<uint32_t, std::string>> letters = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"},
    };
    for (const auto& [col, text] : letters)
        EXPECT_EQ(CellCoord::ColumnLetters(col), text) << col;
    // The row is printed as given, not plus one, as A0 for CellCoord(0, 0) shows.
    EXPECT_EQ(CellCoord(5, 27).ToStringAbs(), "$AB$5");
    EXPECT_EQ(CellCoord(1048576, 16383).ToString(), "XFD1048576");
    // The longest possible output, "$MWLQKWV$4294967295", is 19 characters plus the terminator, so
    // 24 bytes are enough.
    char buffer[24];
    EXPECT_STREQ(CellCoord(0, 0).ToString(buffer), "A0");
    EXPECT_STREQ(CellCoord(4294967295u, 4294967295u).ToStringAbs(buffer), "$MWLQKWV$4294967295");
}

TEST(CellDataTimeTest, SerialNumbers)
{
    EXPECT_EQ(CellDataTime::FromGregorian(1900, 1, 1), 1);
    EXPECT_EQ(CellDataTime::FromGregorian(1900, 2, 28), 59);
    // The count includes 29 February 1900 as serial 60, so 1 March 1900 is 61, while 29 February
    // 2023 gives NaN.
    EXPECT_EQ(CellDataTime::FromGregorian(1900, 2, 29), 60);
    EXPECT_EQ(CellDataTime::FromGregorian(1900, 3, 1), 61);
    EXPECT_EQ(CellDataTime::FromGregorian(2000, 3, 1), 36586);
    EXPECT_EQ(CellDataTime::FromGregorian(1970, 1, 1), 25569);
    EXPECT_DOUBLE_EQ(CellDataTime::FromGregorian(2024, 2, 29, 12, 0, 0, 0), 45351.5);
    // 6:00:00.500 is 21600.5 seconds, added as a fraction of the 86400-second day.
    EXPECT_DOUBLE_EQ(CellDataTime::FromGregorian(2000, 1, 1, 6, 0, 0, 500), 36526 + (21600.5 / 86400));
    EXPECT_TRUE(std::isnan(CellDataTime::FromGregorian(2023, 2, 29)));
    EXPECT_TRUE(std::isnan(CellDataTime::FromGregorian(1899, 12, 31)));
    EXPECT_TRUE(std::isnan(CellDataTime::FromGregorian(2000, 13, 1)));
    EXPECT_TRUE(std::isnan(CellDataTime::FromGregorian(2000, 1, 1, 24)));

    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // TZ is pinned to UTC so the epoch lands on 1970-01-01, serial 25569, on any machine.
    EXPECT_EQ(CellDataTime::From_time_t(0), 25569);
    // Past January 2038 the serial keeps counting.
    EXPECT_DOUBLE_EQ(CellDataTime::From_time_t(static_cast<time_t>(4102444800LL)),
                     CellDataTime::FromGregorian(2100, 1, 1));
    ::unsetenv("TZ");
    ::tzset();
}

TEST_F(WorksheetTest, SmallSheetBytes)
{
    // Width range 0 to 8 is written as min 1 to max 9; row 2 is never ended, and the next BeginRow
    // closes it.
    auto sheet = Sheet({{0, 8, 30.0f}});
    sheet->BeginRow(0).AddCell("Doors", 2).AddCell(12.5).EndRow();
    sheet->BeginRow(20).AddCell("Doors").AddCell(7, 3);
    // The argument of BeginRow is a height, not a row number: 0 writes no ht, 20 writes ht="20"
    // with customHeight, and kMaxRowHeight writes 409. The cell-less row 3 stays out of the
    // dimension A1:B2, which is padded with spaces to 21 characters (5 + 16).
    sheet->BeginRow(kMaxRowHeight).EndRow();
    ASSERT_TRUE(sheet->Save());
    EXPECT_EQ(
        Part(),
        std::string(XlsxTest::Declaration()) + kHead +
            "<dimension ref=\"A1:B2\"                /><sheetViews><sheetView tabSelected=\"0\" showGridLines=\"1\" "
            "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\" "
            "x14ac:dyDescent=\"0.25\"/><cols><col min=\"1\" max=\"9\" width=\"30\"/></cols><sheetData>"
            "<row r=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"2\" t=\"s\"><v>0</v></c><c r=\"B1\">"
            "<v>12.5</v></c></row><row r=\"2\" x14ac:dyDescent=\"0.25\" ht=\"20\" customHeight=\"1\">"
            "<c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" s=\"3\"><v>7</v></c></row><row r=\"3\" "
            "x14ac:dyDescent=\"0.25\" ht=\"409\" customHeight=\"1\"/></sheetData>" +
            kTail);
    // Both "Doors" cells point at index 0: one entry, two references.
    EXPECT_EQ(strings.Count(), 1u);
    EXPECT_EQ(strings.References(), 2u);
}

TEST_F(WorksheetTest, EmptySheetAndHiddenGrid)
{
    // Hiding the grid shows as showGridLines="0"; with no widths there is no cols element, and the
    // dimension of an empty sheet is A1 (2 + 19 spaces).
    auto sheet = Sheet({}, true);
    ASSERT_TRUE(sheet->Save());
    EXPECT_EQ(
        Part(),
        std::string(XlsxTest::Declaration()) + kHead +
            "<dimension ref=\"A1\"                   /><sheetViews><sheetView tabSelected=\"0\" showGridLines=\"0\" "
            "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\" "
            "x14ac:dyDescent=\"0.25\"/><sheetData/>" +
            kTail);
}

TEST_F(WorksheetTest, CellKinds)
{
    auto sheet = Sheet();
    sheet->BeginRow();
    // Empty text with style 0 writes nothing, so the dimension starts at B; with a style it writes
    // a self-closed cell.
    sheet->AddCell("", 0);                                    // A: nothing, but the column moves
    sheet->AddCell("", 3);                                    // B: empty styled cell
    // AddCell takes text literally even with a leading "="; only AddFormula writes an f element,
    // without the "=".
    sheet->AddCell("=A1+B1");                                 // C: text, never a formula
    sheet->AddFormula("A1+B1", 4);                            // D: a formula
    // Infinity and NaN become the #NUM! error, keeping any style.
    sheet->AddCell(std::numeric_limits<double>::infinity());  // E
    sheet->AddCell(std::nan(""), 5);                          // F
    sheet->AddCell(-12345678901234LL);                        // G
    sheet->AddCell(18446744073709551615ULL);                  // H
    // The float is written as its exact double value to 15 significant digits, 0.699999988079071.
    sheet->AddCell(0.7f);                                     // I
    sheet->AddCell(CellDataTime{6, 36586.25});                // J
    // Skips K and L, so the next cell is M1.
    sheet->currentColumn += 2;
    sheet->AddCell(1u);  // M
    ASSERT_TRUE(sheet->Save());
    EXPECT_EQ(SheetData(),
              "<sheetData><row r=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"B1\" s=\"3\"/><c r=\"C1\" t=\"s\"><v>0</v></c>"
              "<c r=\"D1\" s=\"4\"><f>A1+B1</f></c><c r=\"E1\" t=\"e\"><v>#NUM!</v></c><c r=\"F1\" s=\"5\" t=\"e\">"
              "<v>#NUM!</v></c><c r=\"G1\"><v>-12345678901234</v></c><c r=\"H1\"><v>18446744073709551615</v></c>"
              "<c r=\"I1\"><v>0.699999988079071</v></c><c r=\"J1\" s=\"6\"><v>36586.25</v></c><c r=\"M1\"><v>1</v></c>"
              "</row></sheetData>");
    EXPECT_EQ(strings.Text(0), "=A1+B1");
    EXPECT_TRUE(sheet->HasFormulas());
    EXPECT_EQ(sheet->FormulaReferences(), std::vector<std::string>{"D1"});
    EXPECT_EQ(sheet->DimensionRef(), "B1:M1");
}

TEST_F(WorksheetTest, RowsOpenAndClose)
{
    auto sheet = Sheet();
    // Rows are numbered by BeginRow calls: the row opened first stays empty and self-closes, the
    // second gets A2.
    sheet->EndRow();  // nothing open: nothing happens
    sheet->BeginRow().BeginRow().AddCell(1);
    // AddRowHeader(3, 0) opens row 3 with spans 1:4, its first argument being a zero-based last
    // column, and AddRowFooter closes it; the empty row 1 stays out of the dimension A2:A3.
    sheet->AddRowHeader(3, 0).AddCell(2).AddRowFooter();
    ASSERT_TRUE(sheet->Save());
    EXPECT_EQ(SheetData(),
              "<sheetData><row r=\"1\" x14ac:dyDescent=\"0.25\"/><row r=\"2\" x14ac:dyDescent=\"0.25\"><c r=\"A2\">"
              "<v>1</v></c></row><row r=\"3\" x14ac:dyDescent=\"0.25\" spans=\"1:4\"><c r=\"A3\"><v>2</v></c></row>"
              "</sheetData>");
    EXPECT_EQ(sheet->DimensionRef(), "A2:A3");
}

TEST_F(WorksheetTest, DimensionDescribesTheCells)
{
    auto sheet = Sheet();
    sheet->BeginRow();
    sheet->BeginRow();
    // Row 2 reaches column D, while the 5000 later rows, 3 to 5002, hold B and C, so the extent
    // takes its left edge from the later rows and its right edge from row 2.
    sheet->currentColumn = 3;
    sheet->AddCell(1.0);
    for (int r = 0; r < 5000; ++r) {
        sheet->BeginRow();
        sheet->currentColumn = 1;
        sheet->AddCell("x").AddCell(2.0);
    }
    ASSERT_TRUE(sheet->Save());
    const std::string part = Part();
    // "B2:D5002" is 8 characters plus 13 spaces, the same 21 as in the other tests.
    EXPECT_NE(part.find("<dimension ref=\"B2:D5002\"             />"), std::string::npos);
}

// An extent that starts low or far right is longer than the whole sheet's "A1:XFD1048576";
// each is written whole, the longest too.
TEST_F(WorksheetTest, LateExtentsAreWrittenWhole)
{
    struct Case {
        uint32_t firstRow, firstColumn, lastColumn;
        const char* dimension;
    };
    const Case cases[] = {
        {100000, 0, 1, "A100000:B100000"},
        {kMaxRows, kMaxColumns - 2, kMaxColumns - 1, "XFC1048576:XFD1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dimension);
        PathManager p;
        CDrawing d(1, p);
        SharedStrings t;
        CWorksheet sheet(1, d, p);
        sheet.SetSharedStrings(&t);
        // firstRow - 1 empty rows, then one more, so the cells land on row firstRow itself.
        for (uint32_t r = 1; r < c.firstRow; ++r)
            sheet.BeginRow();
        sheet.BeginRow();
        sheet.currentColumn = c.firstColumn;
        sheet.AddCell(1.0);
        sheet.currentColumn = c.lastColumn;
        sheet.AddCell(2.0);
        EXPECT_EQ(sheet.DimensionRef(), c.dimension);
        ASSERT_TRUE(sheet.Save());
        const std::string part = XlsxTest::ReadFile(p.BasePath() + "/xl/worksheets/sheet1.xml");
        EXPECT_NE(part.find("<dimension ref=\"" + std::string(c.dimension) + "\""), std::string::npos)
            << part.substr(0, 400);
    }
}

TEST_F(WorksheetTest, CellsOutsideTheSheetAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(CWorksheet&)> fill;
    };
    const std::vector<Case> cases = {
        {"column past XFD",
         [](CWorksheet& s) {
             s.BeginRow();
             s.currentColumn = 16383;
             // 16383 is XFD, so the second cell would be column 16384.
             s.AddCell(1).AddCell(2);
         }},
        {"row past 1048576",
         [](CWorksheet& s) {
             // The loop runs kMaxRows + 1 times, one row more than the sheet holds.
             for (uint32_t r = 0; r <= kMaxRows; ++r)
                 s.BeginRow();
             s.AddCell("late");
         }},
        {"cell outside a row", [](CWorksheet& s) { s.AddCell(1.0); }},
        {"column going back",
         [](CWorksheet& s) {
             s.BeginRow().AddCell(1).AddCell(2);
             s.currentColumn = 0;
             s.AddCell(3);
         }},
        {"merge past the sheet", [](CWorksheet& s) { s.MergeCells(CellCoord(1, 0), CellCoord(1048577, 0)); }},
        {"empty formula",
         [](CWorksheet& s) {
             s.BeginRow();
             s.AddFormula("=");
         }},
        {"text longer than a cell holds",
         [](CWorksheet& s) { s.BeginRow().AddCell(std::string(kMaxCellText + 1, 'x')); }},
        {"text of characters outside the basic plane",
         [](CWorksheet& s) {
             std::string text;
             // Each four-byte character counts two units, so kMaxCellText / 2 + 1 of them is
             // always at least one unit over the limit.
             for (size_t i = 0; i < kMaxCellText / 2 + 1; ++i)
                 text += "\xF0\x9F\x98\x80";
             s.BeginRow().AddCell(text);
         }},
        {"row too tall", [](CWorksheet& s) { s.BeginRow(410); }},
        {"row height no number", [](CWorksheet& s) { s.BeginRow(std::numeric_limits<double>::infinity()); }},
        {"spans past XFD", [](CWorksheet& s) { s.AddRowHeader(kMaxColumns, 0); }},
        {"margin no number", [](CWorksheet& s) { s.SetMargin(0.5, 0.5, std::nan(""), 0.5, 0.5, 0.5); }},
        {"negative margin",
         [](CWorksheet& s) {
             s.SetMargin(Margin{-1, 0, 0, 0, 0, 0});
         }},
        {"formula too long",
         [](CWorksheet& s) { s.BeginRow().AddFormula(("1" + std::string(kMaxFormula, '+')).c_str()); }},
    };
    for (const Case& c : cases) {
        PathManager p;
        CDrawing d(1, p);
        SharedStrings t;
        CWorksheet sheet(1, d, p);
        sheet.SetSharedStrings(&t);
        // The case leaves any row open, so Save itself must close the part.
        c.fill(sheet);
        EXPECT_TRUE(sheet.HasRefusedCells()) << c.name;
        EXPECT_FALSE(sheet.Save()) << c.name;
        EXPECT_EQ(t.Count(), 0u) << c.name << ": a refused text does not join the table";
        // What was written is still a well-formed part.
        const std::string part = XlsxTest::ReadFile(p.BasePath() + "/xl/worksheets/sheet1.xml");
        EXPECT_EQ(part.substr(part.size() - 12), "</worksheet>") << c.name;
        // None of the refused coordinates, heights or spans leaks into the part, and the default
        // margins remain.
        EXPECT_EQ(part.find("XFE"), std::string::npos) << c.name;
        EXPECT_EQ(part.find("1048577"), std::string::npos) << c.name;
        EXPECT_EQ(part.find(" ht=\""), std::string::npos) << c.name;
        EXPECT_EQ(part.find("spans="), std::string::npos) << c.name;
        EXPECT_NE(part.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\""), std::string::npos) << c.name;
    }
}

TEST_F(WorksheetTest, LongestTextsAReaderKeeps)
{
    auto sheet = Sheet();
    // Two-byte UTF-8 characters count one unit each, so kMaxCellText of them fits, as does
    // kMaxCellText single bytes; the two texts make two table entries.
    std::string wide;  // two-byte characters: one unit each
    for (size_t i = 0; i < kMaxCellText; ++i)
        wide += "\xC3\xA9";
    sheet->BeginRow().AddCell(std::string(kMaxCellText, 'x')).AddCell(wide);
    sheet->AddFormula(std::string(kMaxFormula, '1').c_str());
    EXPECT_FALSE(sheet->HasRefusedCells());
    EXPECT_TRUE(sheet->Save());
    EXPECT_EQ(strings.Count(), 2u);
}

TEST_F(WorksheetTest, WidthsAndPanesOutsideTheSheetAreRefused)
{
    struct Case {
        const char* name;
        std::vector<ColumnWidth> widths;
        uint32_t x, y;
        std::string cols;  // what is still written
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"column past XFD",
         {{0, 0, 9}, {16383, 16384, 9}},
         0,
         0,
         "<cols><col min=\"1\" max=\"1\" width=\"9\"/></cols>"},
        {"backwards range", {{3, 2, 9}}, 0, 0, ""},
        {"width no number", {{0, 0, nan}, {1, 1, -1}}, 0, 0, ""},
        {"pane past XFD", {{0, 0, 9}}, 16384, 0, "<cols><col min=\"1\" max=\"1\" width=\"9\"/></cols>"},
        {"pane past the last row", {}, 0, kMaxRows, ""},
    };
    for (const Case& c : cases) {
        PathManager p;
        CDrawing d(1, p);
        // Widths and pane position are checked in the constructor, so HasRefusedCells is already
        // set before any row.
        CWorksheet sheet(1, c.x, c.y, c.widths, d, p);
        EXPECT_TRUE(sheet.HasRefusedCells()) << c.name;
        EXPECT_FALSE(sheet.Save()) << c.name;
        const std::string part = XlsxTest::ReadFile(p.BasePath() + "/xl/worksheets/sheet1.xml");
        EXPECT_NE(part.find("workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\" "
                            "x14ac:dyDescent=\"0.25\"/>" +
                            c.cols + "<sheetData/>"),
                  std::string::npos)
            << c.name << part;
    }
    PathManager p;
    CDrawing d(1, p);
    // Column 16383, row kMaxRows - 1 and width 0 are all accepted.
    CWorksheet edge(1, 16383, kMaxRows - 1, {{16383, 16383, 0}}, d, p);
    EXPECT_TRUE(edge.Save()) << "the last column and row are inside the sheet";
}

TEST_F(WorksheetTest, FrozenPanesMergesBreaksAndMargins)
{
    struct Case {
        uint32_t x, y;
        std::string pane;
    };
    const std::vector<Case> cases = {
        {1, 1,
         "<pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/>"
         "<selection pane=\"topRight\" activeCell=\"B1\" sqref=\"B1\"/><selection pane=\"bottomLeft\" "
         "activeCell=\"A2\" sqref=\"A2\"/><selection pane=\"bottomRight\" activeCell=\"B2\" sqref=\"B2\"/>"},
        {2, 0,
         "<pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozen\"/>"
         "<selection pane=\"topRight\" activeCell=\"C1\" sqref=\"C1\"/>"},
        {0, 3,
         "<pane ySplit=\"3\" topLeftCell=\"A4\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A4\" sqref=\"A4\"/>"},
    };
    for (const Case& c : cases) {
        PathManager p;
        CDrawing d(1, p);
        CWorksheet sheet(1, c.x, c.y, d, p);
        // Only the second merge is written, yet Save still returns true, so this one does not mark
        // the sheet as refused.
        sheet.MergeCells(CellCoord(0, 0), CellCoord(2, 2));  // ignored
        sheet.MergeCells(CellCoord(1, 0), CellCoord(2, 1));
        // The middle argument is the manual flag: three breaks, two with man="1", so count 3 and
        // manualBreakCount 2.
        sheet.AddRowBreak(5, 1, 16383).AddRowBreak(10, 0, 16383).AddRowBreak(15, 1, 16383);
        sheet.AddColumnBreak(3, 1, 1048575);
        // Written as left, right, top, bottom, header, footer.
        sheet.SetMargin(1, 1, 0.5, 0.5, 0.25, 0.25);
        sheet.SetLandscape(true);
        ASSERT_TRUE(sheet.Save());
        const std::string part = XlsxTest::ReadFile(p.BasePath() + "/xl/worksheets/sheet1.xml");
        EXPECT_NE(part.find("workbookViewId=\"0\">" + c.pane + "</sheetView>"), std::string::npos) << part;
        EXPECT_NE(
            part.find("<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells><pageMargins "
                      "left=\"1\" right=\"1\" top=\"0.5\" bottom=\"0.5\" header=\"0.25\" footer=\"0.25\"/>"
                      "<pageSetup paperSize=\"9\" orientation=\"landscape\"/><rowBreaks count=\"3\" "
                      "manualBreakCount=\"2\"><brk id=\"5\" max=\"16383\" man=\"1\"/><brk id=\"10\" max=\"16383\" "
                      "man=\"0\"/><brk id=\"15\" max=\"16383\" man=\"1\"/></rowBreaks><colBreaks count=\"1\" "
                      "manualBreakCount=\"1\"><brk id=\"3\" max=\"1048575\" man=\"1\"/></colBreaks></worksheet>"),
            std::string::npos)
            << part;
        EXPECT_EQ(p.Parts().size(), 1u) << "no relationships part without a drawing";
    }
}

// Indices follow first use, a repeated text gets its old index back, and the empty text is an
// entry of its own, index 2.
TEST(SharedStringsTest, FirstUseOrderAndGrowth)
{
    SharedStrings t;
    EXPECT_EQ(t.Add("B"), 0u);
    EXPECT_EQ(t.Add("A"), 1u);
    EXPECT_EQ(t.Add("B"), 0u);
    EXPECT_EQ(t.Add(""), 2u);
    for (int i = 0; i < 100000; ++i)
        EXPECT_EQ(t.Add("text " + std::to_string(i)), static_cast<size_t>(i) + 3);
    // Re-adding every 997th text returns its first index, so Count stays 3 + 100000 = 100003.
    for (int i = 0; i < 100000; i += 997)
        EXPECT_EQ(t.Add("text " + std::to_string(i)), static_cast<size_t>(i) + 3);
    EXPECT_EQ(t.Text(1), "A");
    EXPECT_EQ(t.Text(100002), "text 99999");
    EXPECT_EQ(t.Count(), 100003u);
}

}  // namespace
