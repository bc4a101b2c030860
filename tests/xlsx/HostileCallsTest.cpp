// The workbook's public calls made as a careless or hostile program would make them, each
// promise of the writer's headers tried at its boundary: each call is refused as its header
// says, or written in a form every reader opens and reads as given. A workbook that Save
// reports as written goes through the independent checker (with openpyxl) and a check of
// what the call asked for; one that Save refuses leaves no file.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <fcntl.h>
#include <functional>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "PictureFixtures.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

// Gives each test its own scratch folder for saved files and scripts.
class HostileCallsTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"hostile"};
};

// One row of the table: a call made on a fresh workbook, whether the call is accepted, whether
// Save then reports the file written, and what the saved file must show.
struct Case {
    const char* what;
    // Makes the call on a workbook with one sheet "S" holding the cell A1; true when the
    // call was accepted.
    std::function<bool(CWorkbook&, CWorksheet&)> call;
    // The value the call must return.
    bool accepted;
    // Whether Save must report success; when it does not, no file may be left at the path.
    bool saved;
    // openpyxl's view of the saved file (`wb`, `ro`) that shows the call's effect, with the
    // helpers of kCheckHelpers.
    const char* check = "";
    // LibreOffice converts the file too, and the check sees what it shows (`shown`).
    bool libreoffice = false;
    // The workbook is made and saved under a decimal-comma locale (when one is installed).
    bool decimalComma = false;
};

// What every check may use beside openpyxl's view: a part of the package as written; the
// _xHHHH_ decoding of the format, which openpyxl leaves undone in sheet titles, defined
// names, font names, format codes and note authors (LibreOffice, as the format says, does
// it); the font sizes and label angles the chart part writes, in the order written; the
// defined names; and, for a row that asks for it, each sheet as LibreOffice shows
// it (title -> rows of fields), or None when LibreOffice is not installed.
const char* const kCheckHelpers = R"PY(
import csv, os, re, shutil, subprocess, zipfile
def part(name):
    with zipfile.ZipFile(sys.argv[1]) as z:
        return z.read(name).decode('utf-8')
def xstring(text):
    return re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), text)
def chart_sizes():
    return re.findall(r' sz="([0-9]+)"', part('xl/charts/chart1.xml'))
def label_angles():
    return re.findall(r'<c:txPr><a:bodyPr rot="(-?[0-9]+)"', part('xl/charts/chart1.xml'))
def defined_names():
    d = wb.defined_names
    return sorted(n.name for n in d.definedName) if hasattr(d, 'definedName') else sorted(d.keys())
def shown_by_libreoffice():
    soffice = shutil.which('soffice') or shutil.which('libreoffice')
    if soffice is None:
        return None
    out = os.path.join(os.path.dirname(sys.argv[1]), 'libreoffice')
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run([soffice, '-env:UserInstallation=file://' + out + '-profile', '--headless', '--norestore',
                    '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1',
                    '--outdir', out, sys.argv[1]], capture_output=True, timeout=300)
    stem = os.path.splitext(os.path.basename(sys.argv[1]))[0]
    sheets = {}
    for name in os.listdir(out):
        with open(os.path.join(out, name), encoding='utf-8', newline='') as f:
            sheets[name[len(stem) + 1:-4]] = list(csv.reader(f))
    assert sheets, 'LibreOffice showed no sheet'
    return sheets
)PY";

// A chart of the given type over the numbers of a new row 2 (A2:B2), its options set by
// `set`; true when the chart was made and took its series.
bool ChartWith(CWorkbook& book, CWorksheet& sheet, EChartTypes type, const std::function<void(CChart&)>& set)
{
    // The sheet already holds A1, so this is row 2, and the series takes A2:B2.
    sheet.BeginRow().AddCell(1.0).AddCell(2.0);
    // A null chart ends the call before set runs, so a refused chart reports false.
    CChart* chart = book.AddChart(sheet, {3, 0, 0, 0}, {8, 0, 12, 0}, type);
    if (chart == nullptr)
        return false;
    set(*chart);
    CChart::Series series;
    series.valSheet = &sheet;
    series.valAxisFrom = {2, 0};
    series.valAxisTo = {2, 1};
    series.marker.type = 2;
    // The result tells whether the chart took its series.
    return chart->AddSeries(series);
}

// A chartsheet with a pie over A1.
CChartsheet* PieSheet(CWorkbook& book, CWorksheet& sheet, const char* title)
{
    // The pie's only series is A1 of the given sheet. EXPECT_TRUE records a failure without
    // stopping, so the chartsheet is returned either way.
    CChartsheet* pie = book.CreateChartSheet(title, CHART_PIE);
    CChart::Series series;
    series.valSheet = &sheet;
    series.valAxisFrom = series.valAxisTo = {1, 0};
    EXPECT_TRUE(pie->GetChart().AddSeries(series));
    return pie;
}

// A row whose call makes that chart, which is accepted and saved; check and decimalComma as
// in Case.
Case ChartRow(const char* what, EChartTypes type, std::function<void(CChart&)> set, const char* check,
              bool decimalComma = false)
{
    // The lambda keeps its own copies of type and set, since the row outlives this call.
    // decimalComma is set afterwards because it comes after libreoffice in the aggregate, which
    // keeps its default.
    Case row{what, [type, set](CWorkbook& b, CWorksheet& s) { return ChartWith(b, s, type, set); }, true, true, check};
    row.decimalComma = decimalComma;
    return row;
}

// The check of a chart whose axis bounds were all left to the reader.
const char* const kNoBounds =
    "chart = part('xl/charts/chart1.xml')\nassert '<c:min ' not in chart and '<c:max ' not in chart, chart";

// A default Style passed through change, so each row names only the fields it sets.
Style StyleWith(const std::function<void(Style&)>& change)
{
    Style s;
    change(s);
    return s;
}

// A style whose registration is refused, and the cell written with its result.
bool CellWithStyle(CWorkbook& book, CWorksheet& sheet, const std::function<void(Style&)>& change)
{
    Style s = StyleWith(change);
    const size_t index = book.AddStyle(s);
    // The cell is written even when the style was refused, with kRefused as its index, so a sheet
    // that accepted that index would show up here.
    sheet.BeginRow().AddCell(1.0, index);
    // True only when the style was registered and the sheet refused no cell.
    return index != StyleList::kRefused && !sheet.HasRefusedCells();
}

// A check with one %s for the arguments of datetime's constructor. snprintf fills it into the
// fixed buffers below.
const char* const kCreated = "import datetime\nassert wb.properties.created == datetime.datetime(%s), "
                             "wb.properties.created";

TEST_F(HostileCallsTest, EachCallIsRefusedOrWrittenValid)
{
    // The creation times expected for times past the end and before the start of the range the
    // properties can hold, and for one second before the epoch, which is written as given.
    char lastMoment[128], firstMoment[128];
    std::snprintf(lastMoment, sizeof lastMoment, kCreated, "9999, 12, 31, 23, 59, 59");
    std::snprintf(firstMoment, sizeof firstMoment, kCreated, "1, 1, 1, 0, 0, 0");
    char beforeEpoch[128];
    std::snprintf(beforeEpoch, sizeof beforeEpoch, kCreated, "1969, 12, 31, 23, 59, 59");

    // A sheet of another workbook, which this workbook's calls refuse.
    CWorkbook elsewhere;
    // The foreign sheet has cells A1:B1, so only its belonging to another workbook can make the
    // calls refuse it.
    CWorksheet& foreign = *elsewhere.CreateSheet("Elsewhere");
    foreign.BeginRow().AddCell(1.0).AddCell(2.0);

    const std::vector<Case> cases = {
        // Merged ranges.
        {"merge with swapped corners",
         [](CWorkbook&, CWorksheet& s) {
             // The corners are put in order before the merge is stored: rows 3 and 2 and columns 3
             // and 2 become C2:D3.
             s.MergeCells({3, 3}, {2, 2});
             return !s.HasRefusedCells();
         },
         true, true, "assert [str(r) for r in wb['S'].merged_cells.ranges] == ['C2:D3']"},
        {"merge with one pair of corners swapped",
         [](CWorkbook&, CWorksheet& s) {
             // From (2, 4) to (5, 1) swaps only the columns; the merge is written as B2:E5.
             s.MergeCells({2, 4}, {5, 1});
             return !s.HasRefusedCells();
         },
         true, true, "assert [str(r) for r in wb['S'].merged_cells.ranges] == ['B2:E5']"},
        {"merges side by side",
         [](CWorkbook&, CWorksheet& s) {
             // Three merges that share no cell are all kept.
             s.MergeCells({2, 0}, {3, 1}).MergeCells({2, 2}, {3, 3}).MergeCells({4, 0}, {4, 3});
             return !s.HasRefusedCells();
         },
         true, true, "assert sorted(str(r) for r in wb['S'].merged_cells.ranges) == ['A2:B3', 'A4:D4', 'C2:D3']"},
        {"merges beside a tall merge",
         [](CWorkbook&, CWorksheet& s) {
             // The overlap search must tell a tall range apart from merges beside it and after it:
             // none of these touches A2:A100.
             s.MergeCells({2, 0}, {100, 0}).MergeCells({5, 2}, {6, 3}).MergeCells({50, 1}, {50, 2});
             s.MergeCells({101, 0}, {101, 5}).MergeCells({1, 1}, {4, 1});
             return !s.HasRefusedCells();
         },
         true, true,
         "assert sorted(str(r) for r in wb['S'].merged_cells.ranges) == "
         "['A101:F101', 'A2:A100', 'B1:B4', 'B50:C50', 'C5:D6']"},
        {"merge crossing a tall merge added before others",
         [](CWorkbook&, CWorksheet& s) {
             // The merge at {60, 0} to {60, 1} covers A60, inside A2:A100, so it is refused even
             // though other merges were added in between.
             s.MergeCells({2, 0}, {100, 0}).MergeCells({5, 2}, {6, 3}).MergeCells({50, 1}, {50, 2});
             s.MergeCells({70, 3}, {70, 4}).MergeCells({60, 0}, {60, 1});
             return !s.HasRefusedCells();
         },
         false, false},
        {"merge of a single cell",
         [](CWorkbook&, CWorksheet& s) {
             // A merge of a single cell is refused rather than written.
             s.MergeCells({2, 2}, {2, 2});
             return !s.HasRefusedCells();
         },
         false, false},
        {"overlapping merges",
         [](CWorkbook&, CWorksheet& s) {
             // The two ranges share B3.
             s.MergeCells({2, 0}, {3, 1}).MergeCells({3, 1}, {4, 2});
             return !s.HasRefusedCells();
         },
         false, false},
        {"merge inside a merge",
         [](CWorkbook&, CWorksheet& s) {
             // The second range lies wholly inside the first.
             s.MergeCells({2, 0}, {9, 9}).MergeCells({4, 4}, {5, 5});
             return !s.HasRefusedCells();
         },
         false, false},
        {"the same merge twice",
         [](CWorkbook&, CWorksheet& s) {
             // The repeat, given with its corners swapped, is put in order into the same range and
             // is refused.
             s.MergeCells({2, 0}, {3, 1}).MergeCells({3, 1}, {2, 0});
             return !s.HasRefusedCells();
         },
         false, false},
        // Overlaps found as each merge is added: a later merge over an earlier one's column,
        // across its row, or around its top left cell; and merges that only touch.
        {"merges that overlap one added before",
         [](CWorkbook&, CWorksheet& s) {
             // Each pair is tried on a fresh workbook. The first merge must be taken and the
             // second refused, and refused stays true only while both hold for every pair.
             const std::vector<std::array<CellCoord, 4>> pairs = {
                 {CellCoord{4, 4}, {5, 5}, {2, 0}, {9, 9}},   // around it
                 {CellCoord{5, 0}, {5, 9}, {2, 4}, {9, 4}},   // down through it
                 {CellCoord{2, 4}, {9, 4}, {5, 0}, {5, 9}},   // across it
                 {CellCoord{3, 3}, {6, 6}, {1, 5}, {4, 8}},   // into its top right
                 {CellCoord{3, 3}, {6, 6}, {5, 0}, {8, 3}}};  // into its bottom left
             bool refused = true;
             for (const auto& p : pairs) {
                 CWorkbook book;
                 CWorksheet& sheet = *book.CreateSheet("M");
                 sheet.MergeCells(p[0], p[1]);
                 refused = refused && !sheet.HasRefusedCells();
                 sheet.MergeCells(p[2], p[3]);
                 refused = refused && sheet.HasRefusedCells();
             }
             // One merge on S, so the saved file gives the check something to read.
             s.MergeCells({2, 2}, {3, 3});
             return refused;
         },
         true, true, "assert [str(r) for r in wb['S'].merged_cells.ranges] == ['C2:D3']"},
        {"merges that only touch",
         [](CWorkbook&, CWorksheet& s) {
             // Each of these meets another only along an edge or not at all, so all nine are kept.
             // The last one spans row 101 up to XFD.
             s.MergeCells({2, 2}, {3, 3}).MergeCells({4, 4}, {5, 5}).MergeCells({4, 0}, {5, 1});
             s.MergeCells({1, 4}, {1, 9}).MergeCells({2, 4}, {3, 4}).MergeCells({1, 10}, {100, 10});
             s.MergeCells({6, 0}, {6, 9}).MergeCells({2, 0}, {3, 1}).MergeCells({101, 0}, {101, 16383});
             return !s.HasRefusedCells();
         },
         true, true,
         "assert sorted(str(r) for r in wb['S'].merged_cells.ranges) == "
         "['A101:XFD101', 'A2:B3', 'A4:B5', 'A6:J6', 'C2:D3', 'E1:J1', 'E2:E3', 'E4:F5', 'K1:K100'], "
         "sorted(str(r) for r in wb['S'].merged_cells.ranges)"},

        // Page breaks.
        {"page break whose flag is no flag",
         [](CWorkbook&, CWorksheet& s) {
             // The second argument is a flag: the accepted row below uses 1 and 0 there, and 5 is
             // refused.
             s.AddRowBreak(5, 5, 16383);
             return !s.HasRefusedCells();
         },
         false, false},
        {"page break of a negative row",
         [](CWorkbook&, CWorksheet& s) {
             // A negative row is refused.
             s.AddRowBreak(-1, 1, 16383);
             return !s.HasRefusedCells();
         },
         false, false},
        {"page break of a negative extent",
         [](CWorkbook&, CWorksheet& s) {
             // The extent, the last argument, may not be negative.
             s.AddColumnBreak(3, 1, -2);
             return !s.HasRefusedCells();
         },
         false, false},
        {"page breaks",
         [](CWorkbook&, CWorksheet& s) {
             // A row break at row 5 and a column break at column 3; the check reads back only the
             // row break.
             s.AddRowBreak(5, 1, 16383).AddColumnBreak(3, 0, 1048575);
             return !s.HasRefusedCells();
         },
         true, true, "assert [b.id for b in wb['S'].row_breaks.brk] == [5]"},

        // Cell styles.
        {"style never registered",
         [](CWorkbook&, CWorksheet& s) {
             // AddStyle never returned index 99999, so the cell is refused.
             s.BeginRow().AddCell(1.0, 99999);
             return !s.HasRefusedCells();
         },
         false, false},
        {"style one past the registered",
         [](CWorkbook& b, CWorksheet& s) {
             // Count() is one past the last registered index, the smallest index that does not
             // exist.
             s.BeginRow().AddCell("text", b.GetStyleList().Count());
             return !s.HasRefusedCells();
         },
         false, false},
        {"empty text with a style never registered",
         [](CWorkbook&, CWorksheet& s) {
             // The index is checked for an empty text too, not only for cells with content.
             s.BeginRow().AddCell("", 7);
             return !s.HasRefusedCells();
         },
         false, false},
        {"formula with a style never registered",
         [](CWorkbook&, CWorksheet& s) {
             // Formulas check their style index just as values do.
             s.BeginRow().AddFormula("=1+1", 7);
             return !s.HasRefusedCells();
         },
         false, false},
        {"font colour not hexadecimal",
         [](CWorkbook& b, CWorksheet& s) {
             // A colour must be hexadecimal digits, so a word is refused.
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "red";
             });
         },
         false, false},
        {"font colour of seven digits",
         [](CWorkbook& b, CWorksheet& s) {
             // Seven digits are neither six nor eight, the two lengths accepted below.
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "FF11223";
             });
         },
         false, false},
        {"font colour with a quote",
         [](CWorkbook& b, CWorksheet& s) {
             // A quote is no hexadecimal digit, so the colour is refused before it could reach an
             // attribute.
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "FF\"1122";
             });
         },
         false, false},
        {"font colour of six digits",
         [](CWorkbook& b, CWorksheet& s) {
             // Six digits are written with FF in front, as the check's FF112233 shows.
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "112233";
             });
         },
         true, true, "assert wb['S']['A2'].font.color.rgb == 'FF112233', wb['S']['A2'].font.color.rgb"},
        {"font colour of eight digits",
         [](CWorkbook& b, CWorksheet& s) {
             // Eight digits are written as given, letter case included.
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "80aBcDeF";
             });
         },
         true, true, "assert wb['S']['A2'].font.color.rgb == '80aBcDeF', wb['S']['A2'].font.color.rgb"},
        {"unused font colour of a theme font",
         [](CWorkbook& b, CWorksheet& s) {
             // With useTheme set the colour text is not used, so it is not checked and the style
             // is taken.
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = true;
                 st.font.color = "not a colour";
             });
         },
         true, true},
        {"fill colour not hexadecimal",
         [](CWorkbook& b, CWorksheet& s) {
             // A fill with a pattern checks its foreground colour.
             return CellWithStyle(b, s, [](Style& st) {
                 st.fill.patternType = 1;
                 st.fill.fgColor = "GGHHII";
             });
         },
         false, false},
        {"border colour too long",
         [](CWorkbook& b, CWorksheet& s) {
             // Nine digits on a side that is drawn are refused.
             return CellWithStyle(b, s, [](Style& st) {
                 st.border.top.style = 1;
                 st.border.top.color = "FF0000000";
             });
         },
         false, false},
        {"colour of a border side not drawn",
         [](CWorkbook& b, CWorksheet& s) {
             // The side has no style set, so it is not drawn and its colour is not checked.
             return CellWithStyle(b, s, [](Style& st) { st.border.top.color = "junk"; });
         },
         true, true},
        {"decimals past a reader's",
         [](CWorkbook& b, CWorksheet& s) {
             // kMaxDecimals is the limit: one more is refused, and kMaxDecimals itself is taken in
             // the next row.
             return CellWithStyle(b, s, [](Style& st) { st.numFormat.decimals = NumFormat::kMaxDecimals + 1; });
         },
         false, false},
        {"most decimals a reader shows",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) { st.numFormat.decimals = NumFormat::kMaxDecimals; });
         },
         true, true},
        {"text rotation past 180",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.textRotation = 181; }); },
         false, false},
        {"stacked text",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.textRotation = 255; }); },
         true, true, "assert wb['S']['A2'].alignment.textRotation == 255"},
        // Readers take font sizes of 1 to 409 points; LibreOffice reads -1 as 3275.8 and 100000
        // as 1696, and 0 hides the text.
        {"font size 0",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.font.size = 0; }); },
         false, false},
        {"negative font size",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.font.size = -1; }); },
         false, false},
        {"font size past 409 points",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.font.size = 410; }); },
         false, false},
        {"font size of 409 points",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.font.size = 409; }); },
         true, true, "assert wb['S']['A2'].font.sz == 409"},
        {"font size of 1 point",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.font.size = 1; }); },
         true, true, "assert wb['S']['A2'].font.sz == 1"},

        // Document time.
        {"document time after year 9999",
         [](CWorkbook& b, CWorksheet&) {
             // Times outside the range the properties can hold are clamped: anything later is
             // written as the last moment, anything earlier as the first, as lastMoment and
             // firstMoment give.
             b.SetDocumentTime(static_cast<time_t>(253402300800));
             return true;
         },
         true, true, lastMoment},
        {"largest document time",
         [](CWorkbook& b, CWorksheet&) {
             // The largest time_t gives the same last moment.
             b.SetDocumentTime(std::numeric_limits<time_t>::max());
             return true;
         },
         true, true, lastMoment},
        {"document time before year 1",
         [](CWorkbook& b, CWorksheet&) {
             // One second before the first moment is written as the first moment.
             b.SetDocumentTime(static_cast<time_t>(-62135596801));
             return true;
         },
         true, true, firstMoment},
        {"smallest document time",
         [](CWorkbook& b, CWorksheet&) {
             // The smallest time_t gives the same first moment.
             b.SetDocumentTime(std::numeric_limits<time_t>::min());
             return true;
         },
         true, true, firstMoment},
        {"document time one second before 1970",
         [](CWorkbook& b, CWorksheet&) {
             // A negative time just before the epoch is written as given, not clamped.
             b.SetDocumentTime(static_cast<time_t>(-1));
             return true;
         },
         true, true, beforeEpoch},

        // Sheet titles set after the workbook gave them.
        {"sheet renamed to a title readers refuse",
         [](CWorkbook&, CWorksheet& s) {
             // SetTitle takes any title, so the call succeeds. Readers refuse the slash, so Save
             // reports failure instead of writing the file.
             s.SetTitle(UniString("a/b"));
             return true;
         },
         true, false},
        {"sheet renamed to an empty title",
         [](CWorkbook&, CWorksheet& s) {
             // An empty title is likewise left for Save to refuse.
             s.SetTitle(UniString(""));
             return true;
         },
         true, false},
        {"sheet renamed to another sheet's title",
         [](CWorkbook& b, CWorksheet& s) {
             // SECOND equals Second without regard to case, so the save is refused.
             b.CreateSheet("Second");
             s.SetTitle(UniString("SECOND"));
             return true;
         },
         true, false},
        {"sheet renamed to an acceptable title",
         [](CWorkbook&, CWorksheet& s) {
             // A title readers accept saves, and the sheet list shows it.
             s.SetTitle(UniString("Renamed"));
             return true;
         },
         true, true, "assert wb.sheetnames == ['Renamed']"},
        // Titles given up and taken by renames: a new sheet never takes a title another
        // sheet carries now, and may take one a rename gave up.
        {"new sheets after a rename",
         [](CWorkbook& b, CWorksheet& s) {
             // S is now Beta. A new title gets the lowest suffix from 2 whose title no sheet
             // carries, compared without regard to case: Beta gets Beta (2); BETA gets BETA (3),
             // since BETA (2) matches Beta (2); beta gets beta (4); and S, given up by the rename,
             // is free again. BETA (3) goes right after Beta in the tabs.
             s.SetTitle(UniString("Beta"));
             return b.CreateSheet("Beta")->GetTitle().Utf8() == "Beta (2)" &&
                    b.AddSheetAfter("BETA", "Beta")->GetTitle().Utf8() == "BETA (3)" &&
                    PieSheet(b, s, "beta")->GetTitle().Utf8() == "beta (4)" &&
                    b.CreateSheet("S")->GetTitle().Utf8() == "S";
         },
         true, true, "assert wb.sheetnames == ['Beta', 'BETA (3)', 'Beta (2)', 'beta (4)', 'S'], wb.sheetnames"},
        {"new sheets after a chartsheet's rename",
         [](CWorkbook& b, CWorksheet& s) {
             // Renaming the chart renames its chartsheet, so Round is taken and Pie is free again;
             // the suffixes follow the same rule as for worksheets.
             PieSheet(b, s, "Pie")->GetChart().SetName(UniString("Round"));
             return PieSheet(b, s, "round")->GetTitle().Utf8() == "round (2)" &&
                    b.CreateSheet("ROUND")->GetTitle().Utf8() == "ROUND (3)" &&
                    b.CreateSheet("Pie")->GetTitle().Utf8() == "Pie";
         },
         true, true, "assert wb.sheetnames == ['S', 'Round', 'round (2)', 'ROUND (3)', 'Pie'], wb.sheetnames"},

        // Parts registered by the caller.
        {"part name that leads out of the temporary folder",
         [](CWorkbook& b, CWorksheet&) { return !b.GetPathManager().RegisterFile("/../outside.xml").empty(); }, false,
         false},

        // Charts, names and notes.
        {"chart anchored past the last column",
         [](CWorkbook& b, CWorksheet& s) {
             // As these rows use it, a DrawingPoint lists column, column offset, row and row
             // offset, so column kMaxColumns is past the last one. A refused chart adds nothing,
             // so the save still succeeds.
             return b.AddChart(s, {0, 0, 0, 0}, {kMaxColumns, 0, 5, 0}, CHART_PIE);
         },
         false, true},
        {"chart anchored past the last row",
         [](CWorkbook& b, CWorksheet& s) {
             // A start anchor at row kMaxRows is refused.
             return b.AddChart(s, {0, 0, kMaxRows, 0}, {4, 0, 5, 0}, CHART_PIE);
         },
         false, true},
        {"chart with swapped corners",
         [](CWorkbook& b, CWorksheet& s) {
             // The start lies below and to the right of the end. Chart corners are not put in
             // order as merges and names are.
             return b.AddChart(s, {4, 0, 5, 0}, {0, 0, 0, 0}, CHART_PIE);
         },
         false, true},
        {"chart with offsets running back in one cell",
         [](CWorkbook& b, CWorksheet& s) {
             // Both anchors are in column 1, and the start's offset of 500 lies past the end's
             // offset of 100.
             return b.AddChart(s, {1, 500, 1, 0}, {1, 100, 4, 0}, CHART_PIE);
         },
         false, true},
        {"name of a range with swapped corners",
         [](CWorkbook& b, CWorksheet& s) {
             // A name's range is put in order: (3, 3) to (2, 2) is written $C$2:$D$3.
             return b.AddDefinedName("Swapped", &s, {3, 3}, {2, 2});
         },
         true, true,
         "assert wb.defined_names['Swapped'].attr_text == \"'S'!$C$2:$D$3\", wb.defined_names['Swapped'].attr_text"},
        {"defined range with swapped corners",
         [](CWorkbook& b, CWorksheet& s) {
             // DefineName orders corners too: rows 5 and 2 and columns B and E give $B$2:$E$5.
             return b.DefineName("Range", s, {5, 1}, {2, 4});
         },
         true, true,
         "assert wb.defined_names['Range'].attr_text.endswith('$B$2:$E$5'), wb.defined_names['Range'].attr_text"},
        {"note in a colour not hexadecimal",
         [](CWorkbook& b, CWorksheet& s) {
             // A note's run font is checked as a cell style's font is, and the leading # makes the
             // colour refused.
             Comment note;
             note.cell = {2, 1};
             Font font;
             font.useTheme = false;
             font.color = "#FF0000";
             note.runs.emplace_back(font, UniString("red"));
             return b.AddCellComment(s, note);
         },
         false, true},
        {"note in a font size readers do not take",
         [](CWorkbook& b, CWorksheet& s) {
             // Each size readers do not take is tried on a note of its own. The call reports true
             // as soon as one note is accepted, and none may be.
             for (const int32_t size : {0, -9, 410}) {
                 Comment note;
                 note.cell = {2, 1};
                 Font font;
                 font.size = size;
                 note.runs.emplace_back(font, UniString("tiny"));
                 if (b.AddCellComment(s, note))
                     return true;
             }
             return false;
         },
         false, true, "assert wb['S']['B2'].comment is None"},
        {"note in a colour of six digits",
         [](CWorkbook& b, CWorksheet& s) {
             // Six digits get FF in front, as in cell styles, which the raw part shows.
             Comment note;
             note.cell = {2, 1};
             Font font;
             font.useTheme = false;
             font.color = "FF0000";
             note.runs.emplace_back(font, UniString("red"));
             return b.AddCellComment(s, note);
         },
         true, true,
         "assert wb['S']['B2'].comment.text == 'red'\n"
         "notes = part('xl/comments1.xml')\n"
         "assert '<color rgb=\"FFFF0000\"/></rPr><t>red</t>' in notes, notes"},

        // Axis bounds: numbers in the schema's own form, whatever the process locale.
        ChartRow("axis bounds with a decimal point under a decimal-comma locale", CHART_LINE,
                 [](CChart& c) {
                     // Under the decimal-comma locale the bounds are given with a point, and they
                     // must still be read and written as 0.25 and 1.75, not in the locale's number
                     // form.
                     c.yAxis.minValue = "0.25";
                     c.yAxis.maxValue = "1.75";
                 },
                 "y = wb['S']._charts[0].y_axis.scaling\nassert (y.min, y.max) == (0.25, 1.75), (y.min, y.max)",
                 true),
        ChartRow("axis bounds with a decimal comma under a decimal-comma locale", CHART_LINE,
                 [](CChart& c) {
                     // A decimal comma is no number of the schema, so both bounds are dropped and
                     // no min or max is written, while the chart itself is kept.
                     c.yAxis.minValue = "0,25";
                     c.yAxis.maxValue = "1,75";
                 },
                 kNoBounds, true),
        ChartRow("hexadecimal axis bounds", CHART_LINE,
                 [](CChart& c) {
                     // Hexadecimal numbers, with or without an exponent, are dropped as well.
                     c.yAxis.minValue = "0x1p-2";
                     c.yAxis.maxValue = "0x10";
                 },
                 kNoBounds),
        ChartRow("axis bounds that are no finite number", CHART_LINE,
                 [](CChart& c) {
                     // Infinities, the overflowing 1e999 and NaN are all dropped.
                     c.yAxis.minValue = "-INF";
                     c.yAxis.maxValue = "1e999";
                     c.xAxis.minValue = "NaN";
                     c.xAxis.maxValue = "inf";
                 },
                 kNoBounds),
        ChartRow("axis bounds in other forms of the number grammar", CHART_LINE,
                 [](CChart& c) {
                     // A sign, a missing digit on one side of the point, an exponent and
                     // surrounding blanks are all taken: +.5 is written 0.5, " 1E2 " is written
                     // 100, -5. is written -5 and 1e-2 is written 0.01, with max before min in
                     // each axis.
                     c.yAxis.minValue = "+.5";
                     c.yAxis.maxValue = " 1E2 ";
                     c.xAxis.minValue = "-5.";
                     c.xAxis.maxValue = "1e-2";
                 },
                 "chart = part('xl/charts/chart1.xml')\n"
                 "assert '<c:max val=\"100\"/><c:min val=\"0.5\"/>' in chart, chart\n"
                 "assert '<c:max val=\"0.01\"/><c:min val=\"-5\"/>' in chart, chart\n"
                 "y = wb['S']._charts[0].y_axis.scaling\nassert (y.min, y.max) == (0.5, 100), (y.min, y.max)",
                 true),

        // Chart sizes and angles: brought into what readers take.
        ChartRow("title sizes of 0 points", CHART_LINE,
                 [](CChart& c) {
                     // Sizes are written in hundredths of a point, and 0 is raised to 1 point,
                     // written 100, in each size attribute the part writes.
                     c.diagramm.name = UniString("Title");
                     c.diagramm.nameSize = 0;
                     c.yAxis.name = UniString("Axis");
                     c.yAxis.nameSize = 0;
                 },
                 "assert chart_sizes() == ['100'] * 4, chart_sizes()"),
        ChartRow("title sizes past 4000 points", CHART_LINE,
                 [](CChart& c) {
                     // 4001 points are lowered to 4000, written 400000.
                     c.diagramm.name = UniString("Title");
                     c.diagramm.nameSize = 4001;
                     c.xAxis.name = UniString("Axis");
                     // 100 times this wraps round to 4 in 32 bits.
                     c.xAxis.nameSize = 42949673;
                 },
                 "assert chart_sizes() == ['400000'] * 4, chart_sizes()"),
        ChartRow("title size of 4000 points", CHART_LINE,
                 [](CChart& c) {
                     // 4000 points is the largest size written as given.
                     c.diagramm.name = UniString("Title");
                     c.diagramm.nameSize = 4000;
                 },
                 "assert chart_sizes() == ['400000'] * 2, chart_sizes()"),
        ChartRow("label angle of 35,792 degrees", CHART_LINE, [](CChart& c) { c.xAxis.lblAngle = 35792; },
                 "assert label_angles() == [str(152 * 60000)], label_angles()"),
        ChartRow("label angle of the smallest 32-bit number", CHART_LINE,
                 [](CChart& c) { c.xAxis.lblAngle = std::numeric_limits<int32_t>::min(); },
                 "assert label_angles() == [str(-128 * 60000)], label_angles()"),
        ChartRow("start angle past a full turn", CHART_PIE, [](CChart& c) { c.diagramm.firstSliceAng = 400; },
                 "assert wb['S']._charts[0].firstSliceAng == 40, wb['S']._charts[0].firstSliceAng"),
        ChartRow("start angle of a full turn", CHART_PIE, [](CChart& c) { c.diagramm.firstSliceAng = 360; },
                 "assert wb['S']._charts[0].firstSliceAng == 360, wb['S']._charts[0].firstSliceAng"),
        {"gradient angles rounded to within one turn",
         [](CWorkbook& b, CWorksheet& s) {
             // Puts a two-stop linear gradient at the given angle on a fill.
             const auto gradient = [](CChart::AreaFill& fill, double angle) {
                 fill.fillType = 2;
                 fill.stops = {{0, "FFFFFF"}, {100, "000000"}};
                 fill.angle = angle;
             };
             // The chart's fill and the plot area's.
             const double angles[][2] = {{-1e-20, -1e-300}, {-2.8e-14, 33.3}, {359.9999999999, -30}};
             // Each pair makes its own chart, chart1 to chart3. Angles are brought within one turn
             // and written in 60000ths of a degree: 33.3 becomes 1998000, -30 becomes 330 degrees
             // or 19800000, and -1e-20, -1e-300, -2.8e-14 and 359.9999999999 all come out as 0.
             bool made = true;
             for (const auto& pair : angles)
                 made = ChartWith(b, s, CHART_LINE, [&](CChart& c) {
                            gradient(c.diagramm.chartFill, pair[0]);
                            gradient(c.diagramm.areaFill, pair[1]);
                        }) && made;
             return made;
         },
         true, true,
         // The plot area's fill comes first in the part, then the chart's.
         "angles = [re.findall(r'<a:lin ang=\"([0-9]+)\"', part('xl/charts/chart%d.xml' % n)) for n in (1, 2, 3)]\n"
         "assert angles == [['0', '0'], ['1998000', '0'], ['19800000', '0']], angles"},
        {"hole sizes outside 1 to 90 percent",
         [](CWorkbook& b, CWorksheet& s) {
             // Doughnut holes are clamped to 1 to 90 percent: 0 becomes 1 and 1000 becomes 90.
             return ChartWith(b, s, CHART_DOUGHNUT, [](CChart& c) { c.diagramm.holeSize = 0; }) &&
                    ChartWith(b, s, CHART_DOUGHNUT, [](CChart& c) { c.diagramm.holeSize = 1000; });
         },
         true, true,
         "holes = [c.holeSize for c in wb['S']._charts]\nassert holes == [1, 90], holes"},
        {"line width that is no number",
         [](CWorkbook& b, CWorksheet& s) {
             // A chart built by hand so that the series can carry a NaN line width and oversized
             // marker values. The NaN width is written as 0, the marker's 1e12 line width is
             // lowered to the largest width written, and the marker size of 1000 is lowered to 72.
             s.BeginRow().AddCell(1.0).AddCell(2.0);
             CChart* chart = b.AddChart(s, {3, 0, 0, 0}, {8, 0, 12, 0}, CHART_LINE);
             CChart::Series series;
             series.valSheet = &s;
             series.valAxisFrom = {2, 0};
             series.valAxisTo = {2, 1};
             series.lineStyle = 1;
             series.lineWidth = std::nan("");
             series.marker.type = 2;
             series.marker.size = 1000;
             series.marker.fillColor = "FF0000";
             series.marker.lineWidth = 1e12;
             return chart != nullptr && chart->AddSeries(series);
         },
         true, true,
         "chart = part('xl/charts/chart1.xml')\n"
         "assert '<a:ln w=\"0\">' in chart and '<a:ln w=\"20116800\"/>' in chart, chart\n"
         "assert '<c:size val=\"72\"/>' in chart, chart"},

        // Series and names on sheets: a series takes its cells from this workbook's
        // worksheets only (another workbook's sheet is not in the file, a chartsheet holds no
        // cells), while a name may be scoped to any sheet of this workbook.
        {"series on sheets that hold none of this workbook's cells",
         [&foreign](CWorkbook& b, CWorksheet& s) {
             // The pie's chart is chart1 and the line chart is chart2, with series on S's A1 and
             // A2:B2. The check expects no other reference in either part.
             CChartsheet* pie = PieSheet(b, s, "Pie");
             CChart* chart = nullptr;
             EXPECT_TRUE(ChartWith(b, s, CHART_LINE, [&chart](CChart& c) { chart = &c; }));
             // A copy of the series the line chart accepted, varied below in its value sheet or
             // its category sheet.
             const CChart::Series series = chart->MainSeries().front();
             bool taken = false;
             // The foreign worksheet and the chartsheet are each tried as value sheet and as
             // category sheet, on both charts. The || stops at the first acceptance, and any
             // acceptance makes taken true.
             for (const CSheet* other : {static_cast<const CSheet*>(&foreign), static_cast<const CSheet*>(pie)}) {
                 CChart::Series values = series, categories = series;
                 values.valSheet = other;
                 categories.catSheet = other;
                 categories.catAxisFrom = {1, 0};
                 categories.catAxisTo = {1, 1};
                 for (CChart* target : {chart, &pie->GetChart()})
                     taken = target->AddSeries(values) || target->AddSeries(categories) || taken;
             }
             return taken;
         },
         false, true,
         "import html\n"
         "refs = [html.unescape(r) for n in (1, 2) for r in re.findall('<c:f>([^<]*)</c:f>', "
         "part('xl/charts/chart%d.xml' % n))]\n"
         "assert refs == [\"'S'!$A1:$A1\", \"'S'!$A2:$B2\"], refs"},
        {"names scoped to a chartsheet",
         [](CWorkbook& b, CWorksheet& s) {
             // A name that refers to cells on the chartsheet is refused, for a single cell and for
             // a range alike. Names only scoped to the chartsheet are taken, with localSheetId 1
             // for the second tab.
             CChartsheet* pie = PieSheet(b, s, "Pie");
             const bool onPie = b.AddDefinedName("OnPie", pie, {1, 0}) || b.AddDefinedName("RangeOnPie", pie, {1, 0}, {2, 1});
             return !onPie && b.AddDefinedName("Rate", 2.0, "", pie) && b.AddDefinedName("First", &s, {1, 0}, "", pie) &&
                    b.AddDefinedName("Twice", "=Rate*2", "", pie);
         },
         true, true,
         "book = part('xl/workbook.xml')\n"
         "for name in ('First', 'Rate', 'Twice'):\n"
         "    assert '<definedName name=\"%s\" localSheetId=\"1\">' % name in book, book\n"
         "assert wb.sheetnames == ['S', 'Pie'], wb.sheetnames",
         true},

        // Charts the workbook cannot write.
        {"chart of no type",
         [](CWorkbook& b, CWorksheet& s) { return b.AddChart(s, {0, 0, 0, 0}, {4, 0, 5, 0}, CHART_NONE) != nullptr; },
         false, true},
        {"chart whose type was set to none",
         [](CWorkbook& b, CWorksheet& s) {
             // A type set to none after the chart was made passes AddChart, so it is Save that
             // refuses the workbook.
             return ChartWith(b, s, CHART_LINE, [](CChart& c) { c.diagramm.typeMain = CHART_NONE; });
         },
         true, false},
        {"chart without series",
         [](CWorkbook& b, CWorksheet& s) { return b.AddChart(s, {0, 0, 0, 0}, {4, 0, 5, 0}, CHART_BAR) != nullptr; },
         true, false},
        {"chartsheet of no type",
         [](CWorkbook& b, CWorksheet&) { return b.CreateChartSheet(UniString("C"), CHART_NONE) != nullptr; }, false,
         true, "assert wb.sheetnames == ['S'], wb.sheetnames"},

        // Names that spell the escape form read back as given: sheet titles, defined names,
        // font names, format codes and the note's author are protected as cell text is; a
        // formula is taken by readers as it stands, so it names the sheet as its title reads.
        {"names that spell the escape form",
         [](CWorkbook& b, CWorksheet& s) {
             // Sheet titles, a font name, a format code, defined names, a name's comment and the
             // note's author all spell the escape form, and each must read back unchanged once
             // readers decode it.
             CWorksheet& q = *b.CreateSheet("Q");
             CWorksheet& x = *b.CreateSheet("_x0051_");
             q.BeginRow().AddCell(1.0);
             x.BeginRow().AddCell(7.0);
             Style style;
             style.font.name = UniString("Font_x0041_");
             style.numFormat.customCode = "0.0\"_x0041_\"";
             const size_t index = b.AddStyle(style);
             // Row 2 holds a styled 2.0 and then formulas naming sheets and names by their titles
             // as read. LibreOffice shows 7 from the sheet _x0051_, 6 from Rate_x0041_ times 2, 5
             // from RateA, then E2's text as given, then 7 from Seven.
             s.BeginRow().AddCell(2.0, index).AddFormula("'_x0051_'!A1").AddFormula("Rate_x0041_*2");
             s.AddFormula("RateA").AddCell("_x0041_").AddFormula("Seven*1");
             return index != StyleList::kRefused && b.AddDefinedName("Rate_x0041_", 3.0, "Note_x0041_") &&
                    b.AddDefinedName("RateA", 5.0) && b.AddDefinedName("Seven", &x, {1, 0}) &&
                    b.AddCellComment(s, {1, 0}, "note") &&
                    !s.HasRefusedCells() && !x.HasRefusedCells();
         },
         true, true,
         "assert [xstring(n) for n in wb.sheetnames] == ['S', 'Q', '_x0051_'], wb.sheetnames\n"
         "assert [xstring(n) for n in defined_names()] == ['RateA', 'Rate_x0041_', 'Seven'], defined_names()\n"
         "assert wb.defined_names['Seven'].attr_text == \"'_x0051_'!$A$1\", wb.defined_names['Seven'].attr_text\n"
         "a2 = wb['S']['A2']\n"
         "assert xstring(a2.font.name) == 'Font_x0041_', a2.font.name\n"
         "assert xstring(a2.number_format) == '0.0\"_x0041_\"', a2.number_format\n"
         "assert wb['S']['B2'].value == \"='_x0051_'!A1\", wb['S']['B2'].value\n"
         "assert wb['S']['E2'].value == '_x0041_', wb['S']['E2'].value\n"
         "assert xstring(wb['S']['A1'].comment.author) == 'Tester_x0041_', wb['S']['A1'].comment.author\n"
         "assert 'comment=\"Note_x005F_x0041_\"' in part('xl/workbook.xml')\n"
         "if shown is not None:\n"
         "    assert sorted(shown) == ['Q', 'S', '_x0051_'], sorted(shown)\n"
         "    assert shown['S'][1] == ['2.0_x0041_', '7', '6', '5', '_x0041_', '7'], shown['S']",
         true},

        // Sets of names that must stay distinct, whatever XML cannot carry.
        {"defined names that differ in a noncharacter",
         [](CWorkbook& b, CWorksheet&) {
             // Both names differ from Rate only in a noncharacter, and both are refused.
             return b.AddDefinedName("Rate\xEF\xBF\xBE", 1.0) || b.AddDefinedName("Rate\xEF\xBF\xBF", 2.0);
         },
         false, true, "assert defined_names() == [], defined_names()"},
        {"defined names that differ in bytes that are not UTF-8",
         [](CWorkbook& b, CWorksheet& s) {
             // Bytes that are not UTF-8 are refused in a name by either call.
             return b.AddDefinedName("Rate\x80", 1.0) || b.DefineName("Rate\x81", s, {1, 0}, {1, 0});
         },
         false, true, "assert defined_names() == [], defined_names()"},
        {"sheet titles that differ in a noncharacter or bytes that are not UTF-8",
         [](CWorkbook& b, CWorksheet&) {
             // Titles are mended rather than refused: the noncharacter is written as _ and each
             // stray byte as U+FFFD. The two titles of each pair would then be equal, so the
             // second gets the (2) suffix.
             for (const char* title : {"T\xEF\xBF\xBE", "T\xEF\xBF\xBF", "U\x80", "U\x81"})
                 b.CreateSheet(title);
             return true;
         },
         true, true,
         "assert wb.sheetnames == ['S', 'T_', 'T_ (2)', 'U\\ufffd', 'U\\ufffd (2)'], wb.sheetnames"},
        // Readers compare titles and names without regard to case in every script, not only
        // in Latin and basic Cyrillic: "ґрунт" is "Ґрунт" to them, "oς" is "OΣ".
        {"titles and names equal in case outside Latin",
         [](CWorkbook& b, CWorksheet&) {
             // Each pair of titles matches without regard to case, so the second of each takes a
             // (2) suffix. Names follow the same rule, and the second name of each pair is
             // refused.
             for (const char* title : {"\xD2\x90runt", "\xD2\x91runt", "O\xCE\xA3", "o\xCF\x82", "\xEF\xBC\xA1",
                                       "\xEF\xBD\x81", "\xC8\x98" "a", "\xC8\x99" "a"})
                 b.CreateSheet(title);
             return b.AddDefinedName("\xD2\x90runt", 1.0) && !b.AddDefinedName("\xD2\x91runt", 2.0) &&
                    b.AddDefinedName("\xCE\x86lfa", 3.0) && !b.AddDefinedName("\xCE\xAClfa", 4.0);
         },
         true, true,
         "assert wb.sheetnames == ['S', '\\u0490runt', '\\u0491runt (2)', 'O\\u03a3', 'o\\u03c2 (2)', '\\uff21', "
         "'\\uff41 (2)', '\\u0218a', '\\u0219a (2)'], wb.sheetnames\n"
         "assert defined_names() == ['\\u0386lfa', '\\u0490runt'], defined_names()\n"
         "if shown is not None:\n"
         "    assert len(shown) == 9 and '\\u0491runt (2)' in shown, sorted(shown)",
         true},
        {"sheet renamed to a title with a noncharacter",
         [](CWorkbook&, CWorksheet& s) {
             // A noncharacter in a title set after creation is left for Save, which refuses the
             // workbook.
             s.SetTitle(UniString("S\xEF\xBF\xBE"));
             return true;
         },
         true, false},

        // Sheets made with titles or settings readers refuse.
        {"sheet titles readers refuse or that are empty",
         [](CWorkbook& b, CWorksheet&) {
             // Titles are mended when sheets are made: / and : become _ (a_b_c), an empty title
             // becomes Sheet 3 for the third sheet, 40 letters are cut to 31, and each quote
             // around quoted becomes _.
             b.CreateSheet("a/b:c");
             b.CreateSheet("");
             b.CreateSheet(std::string(40, 'z'));
             b.CreateSheet("'quoted'");
             return true;
         },
         true, true, "assert wb.sheetnames == ['S', 'a_b_c', 'Sheet 3', 'z' * 31, '_quoted_'], wb.sheetnames"},
        {"frozen pane at the last column",
         [](CWorkbook& b, CWorksheet&) { return !b.CreateSheet("F", kMaxColumns, 0)->HasRefusedCells(); }, false,
         false},
        {"frozen pane before the last row",
         [](CWorkbook& b, CWorksheet&) { return !b.CreateSheet("F", 0, kMaxRows - 1)->HasRefusedCells(); }, true,
         true, "assert wb['F'].freeze_panes == 'A1048576', wb['F'].freeze_panes"},
        {"column width that is no number",
         [](CWorkbook& b, CWorksheet&) {
             // A NaN column width is refused.
             return !b.CreateSheet("W", {{0, 1, std::nanf("")}}, false)->HasRefusedCells();
         },
         false, false},
        {"column widths running backwards or past XFD",
         [](CWorkbook& b, CWorksheet&) {
             // {3, 1, 10} runs from column 3 back to 1, and {0, kMaxColumns, 10} ends past XFD.
             // The call returns true if either sheet took its widths, so both must be refused.
             return !b.CreateSheet("W", {{3, 1, 10.0f}}, false)->HasRefusedCells() ||
                    !b.CreateSheet("V", {{0, kMaxColumns, 10.0f}}, false)->HasRefusedCells();
         },
         false, false},

        // Defined names.
        {"defined name that reads as a cell",
         [](CWorkbook& b, CWorksheet& s) { return b.AddDefinedName("XFD1", &s, {1, 0}); }, false, true,
         "assert defined_names() == [], defined_names()"},
        {"defined name twice in another case",
         [](CWorkbook& b, CWorksheet&) { return b.AddDefinedName("Rate", 1.0) && b.AddDefinedName("RATE", 2.0); },
         false, true, "assert defined_names() == ['Rate'] and wb.defined_names['Rate'].attr_text == '1'"},
        {"range defined twice in another case",
         [](CWorkbook& b, CWorksheet& s) {
             // DefineName replaces a name that is equal without regard to case and keeps the new
             // spelling, so only RANGE remains.
             return b.DefineName("Range", s, {1, 0}, {1, 0}) && b.DefineName("RANGE", s, {2, 1}, {3, 1});
         },
         true, true, "assert defined_names() == ['RANGE'], defined_names()"},
        {"defined constant that is no finite number",
         [](CWorkbook& b, CWorksheet&) { return b.AddDefinedName("Inf", std::numeric_limits<double>::infinity()); },
         false, true},
        {"defined name of a cell in row 0 or past the last row",
         [](CWorkbook& b, CWorksheet& s) {
             // The || makes the call true as soon as one of these is taken; none may be.
             return b.AddDefinedName("Zero", &s, {0, 0}) || b.AddDefinedName("Past", &s, {kMaxRows + 1, 0}) ||
                    b.DefineName("Gone", s, {0, 0}, {1, 1});
         },
         false, true, "assert defined_names() == [], defined_names()"},
        {"defined formula that is only its sign",
         [](CWorkbook& b, CWorksheet&) { return b.AddDefinedName("Empty", UniString("=")); }, false, true},
        {"defined formula one past the longest",
         [](CWorkbook& b, CWorksheet&) {
             // kMaxFormula + 1 characters without a leading = is one past the limit.
             return b.AddDefinedName("Long", UniString(std::string(kMaxFormula + 1, '1')));
         },
         false, true},
        {"defined formula of the longest",
         [](CWorkbook& b, CWorksheet&) {
             // The leading = is not counted, so kMaxFormula characters after it are taken; the
             // check finds 8192 of them.
             return b.AddDefinedName("Long", UniString("=" + std::string(kMaxFormula, '1')));
         },
         true, true, "assert len(wb.defined_names['Long'].attr_text) == 8192"},

        // Cells.
        {"cell left of one written",
         [](CWorkbook&, CWorksheet& s) {
             // Moving currentColumn back to 0 after two cells puts the next cell left of one
             // already written, which the sheet refuses.
             s.BeginRow().AddCell(1.0).AddCell(2.0);
             s.currentColumn = 0;
             s.AddCell(3.0);
             return !s.HasRefusedCells();
         },
         false, false},
        {"cell in the last column",
         [](CWorkbook&, CWorksheet& s) {
             s.BeginRow();
             // The cursor at the last column index writes XFD2.
             s.currentColumn = kMaxColumns - 1;
             s.AddCell(3.0);
             return !s.HasRefusedCells();
         },
         true, true, "assert wb['S']['XFD2'].value == 3"},
        {"cell past the last column",
         [](CWorkbook&, CWorksheet& s) {
             s.BeginRow();
             // kMaxColumns is one past the last column index.
             s.currentColumn = kMaxColumns;
             s.AddCell(3.0);
             return !s.HasRefusedCells();
         },
         false, false},
        {"text of the most units a cell keeps",
         [](CWorkbook&, CWorksheet& s) {
             // Characters outside the basic plane take two units each.
             std::string text;
             // kMaxCellText / 2 such characters plus one x make 32767 units, the most a cell
             // keeps, as the check counts in UTF-16.
             for (size_t i = 0; i < kMaxCellText / 2; ++i)
                 text += "\xF0\x9F\x98\x80";
             s.BeginRow().AddCell(text + "x");
             return !s.HasRefusedCells();
         },
         true, true, "assert len(wb['S']['A2'].value.encode('utf-16-le')) == 2 * 32767"},
        {"text of one unit more than a cell keeps",
         [](CWorkbook&, CWorksheet& s) {
             std::string text;
             // Without the x, one more character makes 16384 of two units each, 32768 units, one
             // past the limit.
             for (size_t i = 0; i < kMaxCellText / 2 + 1; ++i)
                 text += "\xF0\x9F\x98\x80";
             s.BeginRow().AddCell(text);
             return !s.HasRefusedCells();
         },
         false, false},
        {"number that is no finite number",
         [](CWorkbook&, CWorksheet& s) {
             // Numbers that are not finite are written as the #NUM! error rather than refused.
             s.BeginRow().AddCell(std::numeric_limits<double>::quiet_NaN()).AddCell(-HUGE_VAL);
             return !s.HasRefusedCells();
         },
         true, true, "assert (wb['S']['A2'].value, wb['S']['B2'].value) == ('#NUM!', '#NUM!')"},
        {"formula one past the longest",
         [](CWorkbook&, CWorksheet& s) {
             // The = is not counted, so kMaxFormula + 1 characters after it are one too many.
             s.BeginRow().AddFormula(("=" + std::string(kMaxFormula + 1, '1')).c_str());
             return !s.HasRefusedCells();
         },
         false, false},
        {"empty formula",
         [](CWorkbook&, CWorksheet& s) {
             // An empty formula is refused rather than written as an empty cell.
             s.BeginRow().AddFormula("");
             return !s.HasRefusedCells();
         },
         false, false},

        // Rows and page setup.
        {"row height of the tallest",
         [](CWorkbook&, CWorksheet& s) {
             // kMaxRowHeight is taken and reads back as 409.
             s.BeginRow(kMaxRowHeight).AddCell(1.0);
             return !s.HasRefusedCells();
         },
         true, true, "assert wb['S'].row_dimensions[2].height == 409"},
        {"row height past the tallest",
         [](CWorkbook&, CWorksheet& s) {
             // Half a point more is refused.
             s.BeginRow(kMaxRowHeight + 0.5).AddCell(1.0);
             return !s.HasRefusedCells();
         },
         false, false},
        {"row whose last column is past XFD",
         [](CWorkbook&, CWorksheet& s) {
             // The row's column given as kMaxColumns lies past XFD, so the row is refused.
             s.AddRowHeader(kMaxColumns, 0).AddCell(1.0).AddRowFooter();
             return !s.HasRefusedCells();
         },
         false, false},
        {"negative margin",
         [](CWorkbook&, CWorksheet& s) {
             // A single negative margin is enough for a refusal.
             s.SetMargin(1, 1, 1, -0.1, 0.3, 0.3);
             return !s.HasRefusedCells();
         },
         false, false},
        {"margins of zero",
         [](CWorkbook&, CWorksheet& s) {
             // Margins of zero are taken and written as zero.
             s.SetMargin(0, 0, 0, 0, 0, 0);
             return !s.HasRefusedCells();
         },
         true, true, "assert wb['S'].page_margins.left == 0 and wb['S'].page_margins.footer == 0"},
        {"text rotation of 180",
         [](CWorkbook& b, CWorksheet& s) { return CellWithStyle(b, s, [](Style& st) { st.textRotation = 180; }); },
         true, true, "assert wb['S']['A2'].alignment.textRotation == 180"},

        // Extents past the room of the whole sheet's "A1:XFD1048576": read-only readers take
        // the dimension as the sheet's extent.
        {"cells first met in row 100,000",
         [](CWorkbook& b, CWorksheet&) {
             // 99999 empty rows before the data put it in row 100000. The dimension written must
             // start there and not at A1.
             CWorksheet& late = *b.CreateSheet("L");
             for (int r = 0; r < 99999; ++r)
                 late.BeginRow();
             late.BeginRow().AddCell(1.0).AddCell(2.0);
             return !late.HasRefusedCells();
         },
         true, true,
         "assert ro['L'].calculate_dimension() == 'A100000:B100000', ro['L'].calculate_dimension()\n"
         "assert list(ro['L'].iter_rows(min_row=100000, values_only=True)) == [(1, 2)]\n"
         "assert wb['L']['B100000'].value == 2"},

        // Text lengths counted as written: each byte that is not UTF-8 is written as U+FFFD.
        {"stray bytes past the units a cell keeps",
         [](CWorkbook&, CWorksheet& s) {
             // Each of the 40000 stray bytes counts as the U+FFFD it becomes, one unit each, so
             // the text is past the limit.
             s.BeginRow().AddCell(std::string(40000, '\x80'));
             return !s.HasRefusedCells();
         },
         false, false},
        {"lead bytes without their sequences, as many as a cell keeps",
         [](CWorkbook&, CWorksheet& s) {
             // A lead byte with nothing after it and a lone continuation byte each become one
             // U+FFFD, so kMaxCellText of either is exactly at the limit.
             s.BeginRow().AddCell(std::string(kMaxCellText, '\xF0')).AddCell(std::string(kMaxCellText, '\x80'));
             return !s.HasRefusedCells();
         },
         true, true,
         "assert wb['S']['A2'].value == '\\ufffd' * 32767 and wb['S']['B2'].value == '\\ufffd' * 32767"},
        {"formula of stray bytes past the longest",
         [](CWorkbook&, CWorksheet& s) {
             // Stray bytes count as the U+FFFD they become, so kMaxFormula + 1 of them are one too
             // many.
             s.BeginRow().AddFormula(std::string(kMaxFormula + 1, '\xBF').c_str());
             return !s.HasRefusedCells();
         },
         false, false},
        {"defined formulas of stray bytes past the longest, or of the longest in two-byte letters",
         [](CWorkbook& b, CWorksheet&) {
             std::string letters;
             // kMaxFormula - 2 two-byte letters plus the two quotes make kMaxFormula characters,
             // taken though they are nearly twice as many bytes: the limit counts characters, not
             // bytes.
             for (size_t i = 0; i < kMaxFormula - 2; ++i)
                 letters += "\xC3\xA9";
             return !b.AddDefinedName("Stray", UniString(std::string(kMaxFormula + 1, '\x80'))) &&
                    b.AddDefinedName("Letters", UniString("\"" + letters + "\""));
         },
         true, true,
         "assert defined_names() == ['Letters'], defined_names()\n"
         "assert wb.defined_names['Letters'].attr_text == '\"' + '\\u00e9' * 8190 + '\"'"},

        // Texts whose "_xHHHH" the escape form of the character after it would close into a
        // form readers decode, read back as given wherever readers decode the form; in a note
        // of several runs, whether a reader decodes each run or the runs joined.
        {"texts ending in the start of an escape form",
         [](CWorkbook& b, CWorksheet& s) {
             Style style;
             // The characters that follow the unfinished forms here are control characters, a
             // noncharacter and a tab.
             style.font.name = UniString("Font_x0041\x01");
             style.numFormat.customCode = "0.0\"_x0041\x02\"";
             const size_t index = b.AddStyle(style);
             s.BeginRow().AddCell("_x0041\x01", index).AddCell("_xBEEF\xEF\xBF\xBE").AddCell("_x0041\t");
             Comment runs;
             runs.cell = {2, 2};
             // The runs split the form across runs and include an empty one. Read alone or joined,
             // they must give Rate_x0041_x0042 followed by the control character.
             for (const char* run : {"Rate_x0041", "_x0042", "", "\x01"})
                 runs.runs.emplace_back(Font(), UniString(run));
             return index != StyleList::kRefused && !s.HasRefusedCells() &&
                    b.AddCellComment(s, {2, 1}, "_x0041\x1F") && b.AddCellComment(s, runs) &&
                    b.AddDefinedName("Rate", 1.0, "Rate_x0041\x03");
         },
         true, true,
         "from lxml import etree\n"
         "def decoded(name, path, attribute=None):\n"
         "    ns = {'s': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}\n"
         "    found = etree.fromstring(part(name).encode('utf-8')).iterfind(path, ns)\n"
         "    return [xstring(e.get(attribute) if attribute else ''.join(e.itertext())) for e in found]\n"
         "got = decoded('xl/sharedStrings.xml', 's:si')\n"
         "assert got == ['first', '_x0041\\x01', '_xBEEF\\ufffe', '_x0041\\t'], got\n"
         "got = decoded('xl/comments1.xml', './/s:comment/s:text')\n"
         "assert got == ['_x0041\\x1f', 'Rate_x0041_x0042\\x01'], got\n"
         "got = [''.join(decoded('xl/comments1.xml', './/s:comment[@ref=\"C2\"]//s:t'))]\n"
         "assert got == ['Rate_x0041_x0042\\x01'], got\n"
         "got = decoded('xl/workbook.xml', './/s:definedName', 'comment')\n"
         "assert got == ['Rate_x0041\\x03'], got\n"
         "got = decoded('xl/styles.xml', './/s:font/s:name', 'val')\n"
         "assert 'Font_x0041\\x01' in got, got\n"
         "got = decoded('xl/styles.xml', './/s:numFmt', 'formatCode')\n"
         "assert got == ['0.0\"_x0041\\x02\"'], got\n"
         "if shown is not None:\n"
         "    assert shown['S'][1] == ['_x0041\\x01', '_xBEEF\\ufffe', '_x0041\\t'], shown['S']",
         true},

        // Notes.
        {"second note on a cell",
         [](CWorkbook& b, CWorksheet& s) {
             // The first note stays, and the second on B2 is refused.
             return b.AddCellComment(s, {2, 1}, "one") && b.AddCellComment(s, {2, 1}, "two");
         },
         false, true, "assert wb['S']['B2'].comment.text == 'one'"},
        {"note on row 0 or past the last column",
         [](CWorkbook& b, CWorksheet& s) {
             // Row 0 and column kMaxColumns both lie outside the sheet.
             return b.AddCellComment(s, {0, 1}, "zero") || b.AddCellComment(s, {1, kMaxColumns}, "past");
         },
         false, true, "assert not any(c.comment for row in wb['S'].iter_rows() for c in row)"},

        // The workbook saved once.
        {"workbook saved a second time",
         [this](CWorkbook& b, CWorksheet&) {
             // A first save, to another file, succeeds and is returned. The loop's own Save is
             // then the second one, and it must report false and leave no file.
             const std::string first = scratch.Path("first.xlsx");
             const bool done = b.Save(first);
             std::remove(first.c_str());
             return done;
         },
         true, false},
    };

    // setlocale returns a string that a later call may overwrite, so it is copied before
    // de_DE.UTF-8 is tried. The attempt shows whether that locale is installed, and the old locale
    // is put back at once.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const bool decimalComma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, saved.c_str());
    if (!decimalComma)
        std::cout << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it): the rows "
                     "meant for a decimal-comma locale run under the C locale\n";

    // Every row saves to this one path, which is removed before each row and after the loop.
    const std::string file = scratch.Path("hostile.xlsx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that wrongly left a file behind must not fail the rows after it.
        std::remove(file.c_str());
        // The locale is switched only for rows that ask for it, and only when it is available.
        if (c.decimalComma && decimalComma)
            std::setlocale(LC_ALL, "de_DE.UTF-8");
        {
            // The author spells the escape form, which the document properties keep as it is
            // and the notes protect (see the rows on names).
            CWorkbook book("Tester_x0041_");
            // Each row starts from sheet S with A1 holding first, which is why the helpers write
            // from row 2 and the shared strings start with first.
            CWorksheet& sheet = *book.CreateSheet("S");
            sheet.BeginRow().AddCell("first");
            EXPECT_EQ(c.call(book, sheet), c.accepted);
            // Save's result must match the row, whatever the call returned.
            EXPECT_EQ(book.Save(file), c.saved);
        }
        // The closing brace has already destroyed the workbook, so everything the row made under
        // the switched locale is done before the locale is put back.
        std::setlocale(LC_ALL, saved.c_str());
        struct stat info {};
        // A file must exist exactly when Save reported success.
        EXPECT_EQ(::stat(file.c_str(), &info) == 0, c.saved) << "a file only from a save reported as done";
        if (!c.saved)
            continue;
        std::string out;
        // The checker opens the file with LibreOffice only for rows that ask for it.
        EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file, c.libreoffice), &out), 0) << out;
        // Every check first confirms that the author stays as given in the document properties.
        // Rows that ask then get LibreOffice's view as shown, before their own check runs.
        std::string check = std::string(kCheckHelpers) + "assert wb.properties.creator == 'Tester_x0041_'\n";
        if (c.libreoffice)
            check += "shown = shown_by_libreoffice()\n";
        // The helpers, the author check and the row's check run as one script on the saved file.
        EXPECT_EQ(XlsxTest::Python(scratch, file, check + c.check, &out), 0) << out;
    }
    std::remove(file.c_str());
}

// A FIFO or a device under a picture's name would block the open or never end: it is
// refused at once. Should the writer wait on the FIFO after all, the test opens its other
// end so that the failure shows instead of a hang.
TEST_F(HostileCallsTest, NonRegularPicturesAreRefusedAtOnce)
{
    // A FIFO named like a picture: opening it for reading waits until a writer opens it.
    const std::string fifo = scratch.Path("x.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = scratch.Path("zero.png");
    // A link to /dev/zero, which yields bytes without end.
    ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    const std::string picture = scratch.Path("ok.png");
    XlsxTest::WriteBytes(picture, XlsxTest::MakePng(4, 4));

    // The call's result, or false with a failure when it did not return at once.
    const auto promptly = [&fifo](const std::function<bool()>& call) {
        // The call runs on a thread of its own, so the test can wait with a time limit.
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the picture's file was waited on";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // Should the call have been waiting on the FIFO, the write end opened and closed above
        // lets it go on and return.
        return result.get();
    };
    CWorkbook book;
    CWorksheet& sheet = *book.CreateSheet("S");
    // Each path is tried through AddImage with a size, through AddImage between two anchors, and
    // through CreateImage.
    for (const std::string& path : {fifo, device}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(promptly([&] { return book.AddImage(sheet, path, {}, 100, 100); }));
        EXPECT_FALSE(promptly([&] { return book.AddImage(sheet, path, DrawingPoint{}, DrawingPoint{2, 0, 2, 0}); }));
        EXPECT_FALSE(promptly([&] { return book.CreateImage(path) != nullptr; }));
    }
    // Registering the FIFO directly as a media part is refused too.
    EXPECT_FALSE(promptly([&] { return book.GetPathManager().RegisterImage(fifo, "/xl/media/image9.png"); }));
    // None of the refused calls left an image behind.
    EXPECT_TRUE(book.Images().empty());
    EXPECT_TRUE(book.AddImage(sheet, picture, {}, 100, 100)) << "a regular file still is taken";

    const std::string file = scratch.Path("pictures.xlsx");
    // The workbook with the one regular picture must save and pass the checker.
    ASSERT_TRUE(book.Save(file));
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file), &out), 0) << out;
}

}  // namespace
