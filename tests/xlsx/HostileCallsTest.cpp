// The workbook's public calls made as a careless or hostile program would make them: each
// is refused as its header says, or written in a form every reader opens. A workbook that
// Save reports as written goes through the independent checker (with openpyxl) and a
// check of what the call asked for; one that Save refuses leaves no file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

class HostileCallsTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"hostile"};
};

struct Case {
    const char* what;
    // Makes the call on a workbook with one sheet "S" holding the cell A1; true when the
    // call was accepted.
    std::function<bool(CWorkbook&, CWorksheet&)> call;
    bool accepted;
    bool saved;
    // openpyxl's view of the saved file (`wb`, `ro`) that shows the call's effect.
    const char* check = "";
};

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
    sheet.BeginRow().AddCell(1.0, index);
    return index != StyleList::kRefused && !sheet.HasRefusedCells();
}

const char* const kCreated = "import datetime\nassert wb.properties.created == datetime.datetime(%s), "
                             "wb.properties.created";

TEST_F(HostileCallsTest, EachCallIsRefusedOrWrittenValid)
{
    char lastMoment[128], firstMoment[128];
    std::snprintf(lastMoment, sizeof lastMoment, kCreated, "9999, 12, 31, 23, 59, 59");
    std::snprintf(firstMoment, sizeof firstMoment, kCreated, "1, 1, 1, 0, 0, 0");
    char beforeEpoch[128];
    std::snprintf(beforeEpoch, sizeof beforeEpoch, kCreated, "1969, 12, 31, 23, 59, 59");

    const std::vector<Case> cases = {
        // Merged ranges.
        {"merge with swapped corners",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({3, 3}, {2, 2});
             return !s.HasRefusedCells();
         },
         true, true, "assert [str(r) for r in wb['S'].merged_cells.ranges] == ['C2:D3']"},
        {"merge with one pair of corners swapped",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 4}, {5, 1});
             return !s.HasRefusedCells();
         },
         true, true, "assert [str(r) for r in wb['S'].merged_cells.ranges] == ['B2:E5']"},
        {"merges side by side",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 0}, {3, 1}).MergeCells({2, 2}, {3, 3}).MergeCells({4, 0}, {4, 3});
             return !s.HasRefusedCells();
         },
         true, true, "assert sorted(str(r) for r in wb['S'].merged_cells.ranges) == ['A2:B3', 'A4:D4', 'C2:D3']"},
        {"merges beside a tall merge",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 0}, {100, 0}).MergeCells({5, 2}, {6, 3}).MergeCells({50, 1}, {50, 2});
             s.MergeCells({101, 0}, {101, 5}).MergeCells({1, 1}, {4, 1});
             return !s.HasRefusedCells();
         },
         true, true,
         "assert sorted(str(r) for r in wb['S'].merged_cells.ranges) == "
         "['A101:F101', 'A2:A100', 'B1:B4', 'B50:C50', 'C5:D6']"},
        {"merge crossing a tall merge added before others",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 0}, {100, 0}).MergeCells({5, 2}, {6, 3}).MergeCells({50, 1}, {50, 2});
             s.MergeCells({70, 3}, {70, 4}).MergeCells({60, 0}, {60, 1});
             return !s.HasRefusedCells();
         },
         false, false},
        {"merge of a single cell",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 2}, {2, 2});
             return !s.HasRefusedCells();
         },
         false, false},
        {"overlapping merges",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 0}, {3, 1}).MergeCells({3, 1}, {4, 2});
             return !s.HasRefusedCells();
         },
         false, false},
        {"merge inside a merge",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 0}, {9, 9}).MergeCells({4, 4}, {5, 5});
             return !s.HasRefusedCells();
         },
         false, false},
        {"the same merge twice",
         [](CWorkbook&, CWorksheet& s) {
             s.MergeCells({2, 0}, {3, 1}).MergeCells({3, 1}, {2, 0});
             return !s.HasRefusedCells();
         },
         false, false},

        // Page breaks.
        {"page break whose flag is no flag",
         [](CWorkbook&, CWorksheet& s) {
             s.AddRowBreak(5, 5, 16383);
             return !s.HasRefusedCells();
         },
         false, false},
        {"page break of a negative row",
         [](CWorkbook&, CWorksheet& s) {
             s.AddRowBreak(-1, 1, 16383);
             return !s.HasRefusedCells();
         },
         false, false},
        {"page break of a negative extent",
         [](CWorkbook&, CWorksheet& s) {
             s.AddColumnBreak(3, 1, -2);
             return !s.HasRefusedCells();
         },
         false, false},
        {"page breaks",
         [](CWorkbook&, CWorksheet& s) {
             s.AddRowBreak(5, 1, 16383).AddColumnBreak(3, 0, 1048575);
             return !s.HasRefusedCells();
         },
         true, true, "assert [b.id for b in wb['S'].row_breaks.brk] == [5]"},

        // Cell styles.
        {"style never registered",
         [](CWorkbook&, CWorksheet& s) {
             s.BeginRow().AddCell(1.0, 99999);
             return !s.HasRefusedCells();
         },
         false, false},
        {"style one past the registered",
         [](CWorkbook& b, CWorksheet& s) {
             s.BeginRow().AddCell("text", b.GetStyleList().Count());
             return !s.HasRefusedCells();
         },
         false, false},
        {"empty text with a style never registered",
         [](CWorkbook&, CWorksheet& s) {
             s.BeginRow().AddCell("", 7);
             return !s.HasRefusedCells();
         },
         false, false},
        {"formula with a style never registered",
         [](CWorkbook&, CWorksheet& s) {
             s.BeginRow().AddFormula("=1+1", 7);
             return !s.HasRefusedCells();
         },
         false, false},
        {"font colour not hexadecimal",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "red";
             });
         },
         false, false},
        {"font colour of seven digits",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "FF11223";
             });
         },
         false, false},
        {"font colour with a quote",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "FF\"1122";
             });
         },
         false, false},
        {"font colour of six digits",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "112233";
             });
         },
         true, true, "assert wb['S']['A2'].font.color.rgb == 'FF112233', wb['S']['A2'].font.color.rgb"},
        {"font colour of eight digits",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = false;
                 st.font.color = "80aBcDeF";
             });
         },
         true, true, "assert wb['S']['A2'].font.color.rgb == '80aBcDeF', wb['S']['A2'].font.color.rgb"},
        {"unused font colour of a theme font",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.font.useTheme = true;
                 st.font.color = "not a colour";
             });
         },
         true, true},
        {"fill colour not hexadecimal",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.fill.patternType = 1;
                 st.fill.fgColor = "GGHHII";
             });
         },
         false, false},
        {"border colour too long",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) {
                 st.border.top.style = 1;
                 st.border.top.color = "FF0000000";
             });
         },
         false, false},
        {"colour of a border side not drawn",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) { st.border.top.color = "junk"; });
         },
         true, true},
        {"decimals past a reader's",
         [](CWorkbook& b, CWorksheet& s) {
             return CellWithStyle(b, s, [](Style& st) { st.numFormat.decimals = size_t(1) << 40; });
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

        // Document time.
        {"document time after year 9999",
         [](CWorkbook& b, CWorksheet&) {
             b.SetDocumentTime(static_cast<time_t>(253402300800));
             return true;
         },
         true, true, lastMoment},
        {"largest document time",
         [](CWorkbook& b, CWorksheet&) {
             b.SetDocumentTime(std::numeric_limits<time_t>::max());
             return true;
         },
         true, true, lastMoment},
        {"document time before year 1",
         [](CWorkbook& b, CWorksheet&) {
             b.SetDocumentTime(static_cast<time_t>(-62135596801));
             return true;
         },
         true, true, firstMoment},
        {"smallest document time",
         [](CWorkbook& b, CWorksheet&) {
             b.SetDocumentTime(std::numeric_limits<time_t>::min());
             return true;
         },
         true, true, firstMoment},
        {"document time one second before 1970",
         [](CWorkbook& b, CWorksheet&) {
             b.SetDocumentTime(static_cast<time_t>(-1));
             return true;
         },
         true, true, beforeEpoch},

        // Sheet titles set after the workbook gave them.
        {"sheet renamed to a title readers refuse",
         [](CWorkbook&, CWorksheet& s) {
             s.SetTitle(UniString("a/b"));
             return true;
         },
         true, false},
        {"sheet renamed to an empty title",
         [](CWorkbook&, CWorksheet& s) {
             s.SetTitle(UniString(""));
             return true;
         },
         true, false},
        {"sheet renamed to another sheet's title",
         [](CWorkbook& b, CWorksheet& s) {
             b.CreateSheet("Second");
             s.SetTitle(UniString("SECOND"));
             return true;
         },
         true, false},
        {"sheet renamed to an acceptable title",
         [](CWorkbook&, CWorksheet& s) {
             s.SetTitle(UniString("Renamed"));
             return true;
         },
         true, true, "assert wb.sheetnames == ['Renamed']"},

        // Parts registered by the caller.
        {"part name that leads out of the temporary folder",
         [](CWorkbook& b, CWorksheet&) { return !b.GetPathManager().RegisterFile("/../outside.xml").empty(); }, false,
         false},

        // Charts, names and notes.
        {"chart anchored past the last column",
         [](CWorkbook& b, CWorksheet& s) {
             return b.AddChart(s, {0, 0, 0, 0}, {kMaxColumns, 0, 5, 0}, CHART_PIE);
         },
         false, true},
        {"chart anchored past the last row",
         [](CWorkbook& b, CWorksheet& s) {
             return b.AddChart(s, {0, 0, kMaxRows, 0}, {4, 0, 5, 0}, CHART_PIE);
         },
         false, true},
        {"chart with swapped corners",
         [](CWorkbook& b, CWorksheet& s) {
             return b.AddChart(s, {4, 0, 5, 0}, {0, 0, 0, 0}, CHART_PIE);
         },
         false, true},
        {"chart with offsets running back in one cell",
         [](CWorkbook& b, CWorksheet& s) {
             return b.AddChart(s, {1, 500, 1, 0}, {1, 100, 4, 0}, CHART_PIE);
         },
         false, true},
        {"name of a range with swapped corners",
         [](CWorkbook& b, CWorksheet& s) {
             return b.AddDefinedName("Swapped", &s, {3, 3}, {2, 2});
         },
         true, true,
         "assert wb.defined_names['Swapped'].attr_text == \"'S'!$C$2:$D$3\", wb.defined_names['Swapped'].attr_text"},
        {"defined range with swapped corners",
         [](CWorkbook& b, CWorksheet& s) {
             return b.DefineName("Range", s, {5, 1}, {2, 4});
         },
         true, true,
         "assert wb.defined_names['Range'].attr_text.endswith('$B$2:$E$5'), wb.defined_names['Range'].attr_text"},
        {"note in a colour not hexadecimal",
         [](CWorkbook& b, CWorksheet& s) {
             Comment note;
             note.cell = {2, 1};
             Font font;
             font.useTheme = false;
             font.color = "#FF0000";
             note.runs.emplace_back(font, UniString("red"));
             return b.AddCellComment(s, note);
         },
         false, true},
        {"note in a colour of six digits",
         [](CWorkbook& b, CWorksheet& s) {
             Comment note;
             note.cell = {2, 1};
             Font font;
             font.useTheme = false;
             font.color = "FF0000";
             note.runs.emplace_back(font, UniString("red"));
             return b.AddCellComment(s, note);
         },
         true, true, "assert wb['S']['B2'].comment.text == 'red'"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = scratch.Path("hostile.xlsx");
        {
            CWorkbook book("Tester");
            CWorksheet& sheet = *book.CreateSheet("S");
            sheet.BeginRow().AddCell("first");
            EXPECT_EQ(c.call(book, sheet), c.accepted);
            EXPECT_EQ(book.Save(file), c.saved);
        }
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info) == 0, c.saved) << "a file only from a save reported as done";
        if (!c.saved)
            continue;
        std::string out;
        EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file), &out), 0) << out;
        EXPECT_EQ(XlsxTest::Python(scratch, file, c.check, &out), 0) << out;
        std::remove(file.c_str());
    }
}

// A FIFO or a device under a picture's name would block the open or never end: it is
// refused at once. Should the writer wait on the FIFO after all, the test opens its other
// end so that the failure shows instead of a hang.
TEST_F(HostileCallsTest, NonRegularPicturesAreRefusedAtOnce)
{
    const std::string fifo = scratch.Path("x.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = scratch.Path("zero.png");
    ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    const std::string picture = scratch.Path("ok.png");
    XlsxTest::WriteBytes(picture, XlsxTest::MakePng(4, 4));

    // The call's result, or false with a failure when it did not return at once.
    const auto promptly = [&fifo](const std::function<bool()>& call) {
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the picture's file was waited on";
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        return result.get();
    };
    CWorkbook book;
    CWorksheet& sheet = *book.CreateSheet("S");
    for (const std::string& path : {fifo, device}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(promptly([&] { return book.AddImage(sheet, path, {}, 100, 100); }));
        EXPECT_FALSE(promptly([&] { return book.AddImage(sheet, path, DrawingPoint{}, DrawingPoint{2, 0, 2, 0}); }));
        EXPECT_FALSE(promptly([&] { return book.CreateImage(path) != nullptr; }));
    }
    EXPECT_FALSE(promptly([&] { return book.GetPathManager().RegisterImage(fifo, "/xl/media/image9.png"); }));
    EXPECT_TRUE(book.Images().empty());
    EXPECT_TRUE(book.AddImage(sheet, picture, {}, 100, 100)) << "a regular file still is taken";

    const std::string file = scratch.Path("pictures.xlsx");
    ASSERT_TRUE(book.Save(file));
    std::string out;
    EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file), &out), 0) << out;
}

}  // namespace
