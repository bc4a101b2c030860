/*
 * Tests defined names and sheet placement. AddDefinedName and DefineName record names with their
 * formula text, an optional comment and an optional sheet scope, and SaveWorkbook writes them,
 * sorted by name, into the definedNames element of workbook.xml. AddSheetAfter places a sheet
 * right after the tab with a given title. A local name's localSheetId follows that tab position,
 * not the sheet id. DefinedNamesPart saves the workbook part and cuts out the names element for
 * exact comparison. The last test saves a workbook with notes, pictures and names and reads it
 * through the checker and openpyxl.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PictureFixtures.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

class DefinedNamesTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"names"};
    // Returns a saved part as written, declaration included; callers search it rather than compare
    // it whole.
    std::string Read(CWorkbook& book, const std::string& part)
    {
        return XlsxTest::ReadFile(book.GetPathManager().BasePath() + part);
    }
    // Saves workbook.xml and returns the text from <definedNames> through its closing tag, whose
    // 15 characters the + 15 takes in. A workbook without names gives an empty string.
    std::string DefinedNamesPart(CWorkbook& book)
    {
        EXPECT_TRUE(book.SaveWorkbook());
        const std::string part = Read(book, "/xl/workbook.xml");
        const size_t from = part.find("<definedNames>");
        const size_t to = part.find("</definedNames>");
        return from == std::string::npos ? std::string() : part.substr(from, to + 15 - from);
    }
};

TEST_F(DefinedNamesTest, EveryFormWritesItsFormula)
{
    CWorkbook book;
    // The blank in one title and the apostrophe in the other test how references quote sheet
    // titles.
    CWorksheet* first = book.AddSheet("Sheet 1", {}, false);
    CWorksheet* costs = book.AddSheet("O'Brien", {}, false);
    // Pi gets a comment, which is written as an escaped attribute.
    EXPECT_TRUE(book.AddDefinedName(UniString("Pi"), 3.14159265358979, UniString("circle & more")));
    EXPECT_TRUE(book.AddDefinedName(UniString("Big"), 1234567.89));
    // CellCoord(3, 1) is row 3, column B, and is written as the absolute reference $B$3 after the
    // quoted title.
    EXPECT_TRUE(book.AddDefinedName(UniString("Cell"), first, CellCoord(3, 1)));
    // The range runs from A1 to column index 27, which is AB, in row 10. It is scoped to costs,
    // the second tab, hence localSheetId 1. The apostrophe in O'Brien is doubled inside the
    // quotes.
    EXPECT_TRUE(book.AddDefinedName(UniString("Range"), costs, CellCoord(1, 0), CellCoord(10, 27), UniString(), costs));
    // The leading = is dropped when the formula is stored.
    EXPECT_TRUE(book.AddDefinedName(UniString("Total"), UniString("=SUM(A1:A3)")));
    // The quotes and the ampersand are escaped in the written text. The name is scoped to the
    // first tab, so its localSheetId is 0.
    EXPECT_TRUE(book.AddDefinedName(UniString("Text"), UniString("\"a\"&\"b\""), UniString(), first));
    // The names come out sorted (Big, Cell, Pi, Range, Text, Total), not in the order in which
    // they were added.
    EXPECT_EQ(DefinedNamesPart(book),
              "<definedNames><definedName name=\"Big\">1234567.89</definedName>"
              "<definedName name=\"Cell\">&apos;Sheet 1&apos;!$B$3</definedName>"
              "<definedName name=\"Pi\" comment=\"circle &amp; more\">3.14159265358979</definedName>"
              "<definedName name=\"Range\" localSheetId=\"1\">&apos;O&apos;&apos;Brien&apos;!$A$1:$AB$10</definedName>"
              "<definedName name=\"Text\" localSheetId=\"0\">&quot;a&quot;&amp;&quot;b&quot;</definedName>"
              "<definedName name=\"Total\">SUM(A1:A3)</definedName></definedNames>");
    // GetFormula returns the stored formula unescaped, with plain apostrophes and no leading =.
    EXPECT_EQ(book.DefinedNames().at("Cell").GetFormula(), "'Sheet 1'!$B$3");
}

TEST_F(DefinedNamesTest, RefusedNamesAddNothing)
{
    CWorkbook book, other;
    CWorksheet* sheet = book.AddSheet("S", {}, false);
    CWorksheet* foreign = other.AddSheet("F", {}, false);
    // The one name accepted; none of the refused calls below may change or add to it.
    ASSERT_TRUE(book.AddDefinedName(UniString("Rate"), 0.25));
    // Each call runs while the array is being initialized, in the order listed, so each refusal is
    // tried with Rate already defined.
    struct Case {
        const char* what;
        bool added;
    } cases[] = {
        {"only =", book.AddDefinedName(UniString("Eq"), UniString("="))},
        {"empty formula", book.AddDefinedName(UniString("Empty"), UniString(""))},
        {"overlong formula", book.AddDefinedName(UniString("Long"), UniString(std::string(kMaxFormula + 1, '1')))},
        {"same name", book.AddDefinedName(UniString("Rate"), 0.5)},
        {"same name in other letters", book.AddDefinedName(UniString("RATE"), 0.5)},
        {"cell-like name", book.AddDefinedName(UniString("AB12"), 1.0)},
        {"R1C1-like name", book.AddDefinedName(UniString("R2C3"), 1.0)},
        {"blank in name", book.AddDefinedName(UniString("my rate"), 1.0)},
        {"digit first", book.AddDefinedName(UniString("1st"), 1.0)},
        {"empty name", book.AddDefinedName(UniString(""), 1.0)},
        {"not a number", book.AddDefinedName(UniString("Nan"), std::nan(""))},
        {"infinity", book.AddDefinedName(UniString("Inf"), std::numeric_limits<double>::infinity())},
        {"no sheet", book.AddDefinedName(UniString("NoSheet"), nullptr, CellCoord(1, 0))},
        {"foreign sheet", book.AddDefinedName(UniString("Foreign"), foreign, CellCoord(1, 0))},
        {"foreign scope", book.AddDefinedName(UniString("Scope"), 1.0, UniString(), foreign)},
        {"row 0", book.AddDefinedName(UniString("Row0"), sheet, CellCoord(0, 0))},
        {"past the last column",
         book.AddDefinedName(UniString("Wide"), sheet, CellCoord(1, 0), CellCoord(1, kMaxColumns))},
    };
    // Every call in the table must have returned false.
    for (const Case& c : cases)
        EXPECT_FALSE(c.added) << c.what;
    // Only Rate remains, holding the text 0.25.
    ASSERT_EQ(book.DefinedNames().size(), 1u);
    EXPECT_EQ(book.DefinedNames().at("Rate").formula, "0.25");
}

TEST_F(DefinedNamesTest, SheetAfterFollowsTheNamedSheetInTabsOnly)
{
    CWorkbook book;
    CWorksheet* a = book.AddSheet("A", {}, false);
    book.AddSheet("B", {}, false);
    // Placed right after A, ahead of B. It is the third sheet made, so its id is 3.
    CWorksheet* afterA = book.AddSheetAfter("After A", "A");
    // No sheet carries the target title, so the sheet goes to the end of the tabs.
    CWorksheet* end = book.AddSheetAfter("End", "no such sheet");
    // An empty title becomes Sheet followed by the sheet id, here 5. Placed after A, it goes
    // directly behind A and pushes After A one tab to the right.
    CWorksheet* afterA2 = book.AddSheetAfter("", "A");
    EXPECT_EQ(afterA->GetSheetId(), 3u);
    EXPECT_EQ(end->GetSheetId(), 4u);
    EXPECT_EQ(afterA2->GetTitle().Utf8(), "Sheet 5");
    // Each name is scoped to the sheet it refers to, so its localSheetId shows where that sheet
    // stands among the tabs.
    ASSERT_TRUE(book.AddDefinedName(UniString("Local"), afterA, CellCoord(1, 0), UniString(), afterA));
    ASSERT_TRUE(book.AddDefinedName(UniString("First"), a, CellCoord(1, 0), UniString(), a));
    ASSERT_TRUE(book.AddDefinedName(UniString("Last"), end, CellCoord(1, 0), UniString(), end));
    ASSERT_TRUE(book.SaveWorkbook());
    const std::string part = Read(book, "/xl/workbook.xml");
    // The tabs run A, Sheet 5, After A, B, End, while each sheet keeps its id and an rId equal to
    // it, both in creation order.
    EXPECT_NE(part.find("<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Sheet 5\" sheetId=\"5\" "
                        "r:id=\"rId5\"/><sheet name=\"After A\" sheetId=\"3\" r:id=\"rId3\"/><sheet name=\"B\" "
                        "sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"End\" sheetId=\"4\" r:id=\"rId4\"/></sheets>"),
              std::string::npos)
        << part;
    // A local name refers to its sheet by tab position, not by id.
    EXPECT_NE(part.find("<definedName name=\"First\" localSheetId=\"0\">"), std::string::npos) << part;
    // End is the fifth tab, index 4, and After A the third, index 2.
    EXPECT_NE(part.find("<definedName name=\"Last\" localSheetId=\"4\">"), std::string::npos) << part;
    EXPECT_NE(part.find("<definedName name=\"Local\" localSheetId=\"2\">"), std::string::npos) << part;
    // The parts stay in creation order.
    const auto& parts = book.GetPathManager().Parts();
    EXPECT_EQ(
        std::vector<std::string>(parts.begin(), parts.begin() + 5),
        (std::vector<std::string>{"/xl/worksheets/sheet1.xml", "/xl/worksheets/sheet2.xml", "/xl/worksheets/sheet3.xml",
                                  "/xl/worksheets/sheet4.xml", "/xl/worksheets/sheet5.xml"}));
}

// Among thousands of names, one given again in other letters is refused by AddDefinedName and
// replaces the earlier one with DefineName; a name that only looks alike is new.
TEST_F(DefinedNamesTest, LetterCaseAmongManyNames)
{
    CWorkbook book;
    CWorksheet* sheet = book.AddSheet("S", {}, false);
    // Names Element_0 to Element_2999, so each case is looked up among thousands.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(book.AddDefinedName(UniString("Element_" + std::to_string(i)), sheet, CellCoord(1, 0)));
    const struct {
        const char* name;
        bool define;  // DefineName, else AddDefinedName
        bool accepted;
        const char* kept;  // the name held afterwards
    } cases[] = {
        {"ELEMENT_5", false, false, "Element_5"},      {"element_2999", false, false, "Element_2999"},
        {"Element_3000", false, true, "Element_3000"}, {"Element_0x", false, true, "Element_0x"},
        {"eLEMENT_7", true, true, "eLEMENT_7"},        {"Element_7", true, true, "Element_7"},
        {"ÉLÉMENT_1", false, true, "ÉLÉMENT_1"},       {"élément_1", false, false, "ÉLÉMENT_1"},
    };
    // The count rises only when AddDefinedName accepts a name. DefineName on a name already held
    // replaces it, so the count stays the same.
    size_t count = book.DefinedNames().size();
    // ÉLÉMENT_1 is new beside Element_1, since É and E are different letters. élément_1 matches
    // ÉLÉMENT_1 without regard to case, so it is refused.
    for (const auto& c : cases) {
        // DefineName with eLEMENT_7 replaces Element_7 and keeps the new spelling. The next
        // DefineName, with Element_7, replaces it back, which the last check confirms.
        const bool accepted = c.define ? book.DefineName(c.name, *sheet, CellCoord(2, 0), CellCoord(3, 1))
                                       : book.AddDefinedName(UniString(c.name), sheet, CellCoord(1, 0));
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(book.DefinedNames().count(c.kept), 1u) << c.name;
        if (accepted && !c.define)
            ++count;
        EXPECT_EQ(book.DefinedNames().size(), count) << c.name;
    }
    EXPECT_EQ(book.DefinedNames().count("eLEMENT_7"), 0u);
}

// Many sheets placed after the same sheet and after placed ones, and a title two sheets carry
// after a rename: the tabs come out as each placement says, in the order they were made.
TEST_F(DefinedNamesTest, ManyPlacementsKeepTheirOrder)
{
    CWorkbook book;
    book.AddSheet("A", {}, false);
    book.AddSheet("B", {}, false);
    std::vector<std::string> expected = {"A"};
    std::vector<std::string> afterA;
    // Each P sheet goes directly after A, ahead of those placed before it, so the P sheets appear
    // newest first. afterA is built the same way by inserting at its front.
    for (int i = 0; i < 300; ++i) {
        const std::string title = "P" + std::to_string(i);
        book.AddSheetAfter(title, "A");
        afterA.insert(afterA.begin(), title);
    }
    // Each after the one placed just before it: a run in creation order after B.
    std::vector<std::string> afterB;
    std::string previous = "B";
    for (int i = 0; i < 300; ++i) {
        const std::string title = "Q" + std::to_string(i);
        book.AddSheetAfter(title, previous);
        afterB.push_back(title);
        previous = title;
    }
    // Expected tabs so far: A, then P299 down to P0, then B, then Q0 to Q299.
    expected.insert(expected.end(), afterA.begin(), afterA.end());
    expected.push_back("B");
    expected.insert(expected.end(), afterB.begin(), afterB.end());

    // B renamed to P0: two sheets carry that title. B comes first among the sheets made, but
    // the sheet P0 comes first in the tabs, so the new sheet follows that one.
    auto titled = [&book](const std::string& title) {
        for (const auto& sheet : book.Worksheets())
            if (sheet->GetTitle().Utf8() == title)
                return sheet.get();
        return static_cast<CWorksheet*>(nullptr);
    };
    ASSERT_NE(titled("B"), nullptr);
    titled("B")->SetTitle(UniString("P0"));
    // R lands behind the sheet P0 made by AddSheetAfter, which stands just before B in the tabs.
    book.AddSheetAfter("R", "P0");
    // At this point the expected list still names B as B, so the first P0 found in it is that
    // placed sheet.
    const auto p0 = std::find(expected.begin(), expected.end(), "P0");
    expected.insert(p0 + 1, "R");
    std::replace(expected.begin(), expected.end(), std::string("B"), std::string("P0"));
    // A title no sheet had before, taken by a rename, is found; the title given up is not.
    ASSERT_NE(titled("Q299"), nullptr);
    titled("Q299")->SetTitle(UniString("Z"));
    book.AddSheetAfter("After Z", "Z");
    book.AddSheetAfter("After R", "R");
    book.AddSheetAfter("Not after Q299", "Q299");
    // Q299 was the last tab, so it now reads Z, and After Z follows it at the end.
    expected.back() = "Z";
    expected.push_back("After Z");
    expected.insert(std::find(expected.begin(), expected.end(), "R") + 1, "After R");
    expected.push_back("Not after Q299");

    book.SaveWorkbook();  // false: the rename made two titles equal; the order is written all the same
    const std::string part = Read(book, "/xl/workbook.xml");
    std::vector<std::string> tabs;
    // Collects each tab title from the sheet elements. 13 is the length of <sheet name=" and the
    // title runs up to the next quote.
    for (size_t at = part.find("<sheet name=\""); at != std::string::npos; at = part.find("<sheet name=\"", at + 1)) {
        const size_t from = at + 13;
        tabs.push_back(part.substr(from, part.find('"', from) - from));
    }
    EXPECT_EQ(tabs, expected);
}

// One workbook with everything of this area, through the independent checker with
// LibreOffice, and read back with openpyxl.
TEST_F(DefinedNamesTest, WorkbookWithNotesPicturesAndNamesOpensInReaders)
{
    const std::string png = scratch.Path("chart.png");
    const std::string gif = scratch.Path("logo.gif");
    // A 40 by 20 PNG and a GIF from the fixtures are written as picture files for the sheets to
    // take.
    XlsxTest::WriteBytes(png, XlsxTest::MakePng(40, 20));
    XlsxTest::WriteBytes(gif, XlsxTest::MakeGif());
    const std::string file = scratch.Path("all.xlsx");
    {
        CWorkbook book(UniString("Auditor"));
        CWorksheet& data = *book.AddSheet("Data", {}, false);
        // No sheet is titled nothing, so Summary goes to the end. Intro then goes right after
        // Data, which gives the tabs Data, Intro, Summary.
        CWorksheet& summary = *book.AddSheetAfter("Summary", "nothing");
        CWorksheet& intro = *book.AddSheetAfter("Intro", "Data");
        // Data holds rows 1 to 3, with 1.5, 3 and 4.5 in column B, the cells that the name Values
        // covers.
        for (int r = 1; r <= 3; ++r)
            data.BeginRow().AddCell("Row " + std::to_string(r)).AddCell(r * 1.5);
        // The formula is stored as text naming Values; the check reads it back as =SUM(Values).
        summary.BeginRow().AddFormula("SUM(Values)");
        intro.BeginRow().AddCell("See the notes");
        // Data gets two pictures, the second placed between two anchors, so Data's drawing part
        // holds both. Summary's part, drawing2, holds one.
        ASSERT_TRUE(book.AddImage(data, png, DrawingPoint{3, 0, 1, 0}, 100, 100));
        ASSERT_TRUE(book.AddImage(data, gif, DrawingPoint{3, 0, 8, 0}, DrawingPoint{5, 0, 12, 0}));
        ASSERT_TRUE(book.AddImage(summary, png, DrawingPoint{2, 0, 2, 0}, 50, 50));
        ASSERT_TRUE(book.AddCellComment(data, CellCoord(1, 1), UniString("from the survey")));
        ASSERT_TRUE(book.AddCellComment(intro, CellCoord(1, 0), UniString("read me")));
        ASSERT_TRUE(book.AddDefinedName(UniString("Values"), &data, CellCoord(1, 1), CellCoord(3, 1)));
        ASSERT_TRUE(book.AddDefinedName(UniString("Rate"), 0.19, UniString("VAT")));
        // Here is scoped to Intro, the second tab, hence localSheetId 1.
        ASSERT_TRUE(book.AddDefinedName(UniString("Here"), &intro, CellCoord(1, 0), UniString(), &intro));
        ASSERT_TRUE(book.Save(file));
    }
    // The workbook is destroyed at the closing brace above, and the temporary files must be gone
    // by then.
    EXPECT_TRUE(scratch.TmpEmpty());
    std::string out;
    // The true asks the checker to open the file with LibreOffice as well.
    EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file, true), &out), 0) << out;
    const std::string script = scratch.Path("check.py");
    // The script checks that the worksheet parts come first and the media follow in the order
    // added. It checks that image1.png holds the PNG's bytes unchanged and that Summary's drawing
    // holds one picture at the size asserted. It checks Data's relationships as rId1 to rId3 and
    // the drawing and legacyDrawing elements, in that order, at the end of the sheet. It checks
    // names, notes and values as openpyxl reads them; the local name may be missing from
    // openpyxl's list, so the raw part is also searched.
    std::ofstream(script) << R"PY(
import sys, zipfile, warnings, openpyxl
warnings.simplefilter('ignore')
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
assert names[:5] == ['xl/worksheets/sheet1.xml', 'xl/worksheets/sheet2.xml', 'xl/worksheets/sheet3.xml', 'xl/media/image1.png', 'xl/media/image2.gif'], names
assert z.read('xl/media/image1.png') == open(sys.argv[2], 'rb').read()
assert z.read('xl/drawings/drawing2.xml').count('<xdr:pic>'.encode()) == 1
assert b'<xdr:ext cx="190500" cy="95250"/>' in z.read('xl/drawings/drawing2.xml')
rels = z.read('xl/worksheets/_rels/sheet1.xml.rels').decode()
assert 'Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"' in rels, rels
assert 'Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing" Target="../drawings/vmlDrawing1.vml"' in rels, rels
assert 'Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="../comments1.xml"' in rels, rels
assert b'<drawing r:id="rId1"/><legacyDrawing r:id="rId2"/></worksheet>' in z.read('xl/worksheets/sheet1.xml')
wb = openpyxl.load_workbook(sys.argv[1])
assert wb.sheetnames == ['Data', 'Intro', 'Summary'], wb.sheetnames
d = wb['Data']
assert d['B1'].comment.text == 'from the survey' and d['B1'].comment.author == 'Auditor'
assert wb['Intro']['A1'].comment.text == 'read me'
assert d['B3'].value == 4.5 and wb['Summary']['A1'].value == '=SUM(Values)'
assert wb.defined_names['Values'].attr_text == "'Data'!$B$1:$B$3", wb.defined_names['Values'].attr_text
assert wb.defined_names['Rate'].attr_text == '0.19' and wb.defined_names['Rate'].comment == 'VAT'
local = [n for n in wb.defined_names.definedName if n.name == 'Here']
assert local == [] or (local[0].localSheetId == 1 and local[0].attr_text == "'Intro'!$A$1"), local
assert b'<definedName name="Here" localSheetId="1">' in z.read('xl/workbook.xml')
print('ok')
)PY";
    // The PNG's path is the script's second argument, used for the byte comparison.
    EXPECT_EQ(XlsxTest::RunStatus({ZELVANA_PYTHON, script, file, png}, &out), 0) << out;
}

}  // namespace
