/*
 * Tests how cell notes get into a workbook and out to its parts. Each accepted note becomes an
 * entry in its sheet's comments part and a shape in that sheet's VML drawing part. The fixture
 * writes either only the note parts, through SaveComments, or the whole package, through Save. It
 * reads parts back from the path manager's base folder with the XML declaration stripped, so each
 * test can compare bodies exactly. AddCellComment refuses cells outside the sheet, sheets of
 * another workbook and a second note on the same cell. The last test checks the saved package's
 * relationships and content types with openpyxl.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

class CommentsTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"comments"};
    // Reads a saved part from the folder the path manager writes under, expects it to begin with
    // the declaration XlsxTest gives, and returns what follows. The std::min keeps substr in range
    // when the part is shorter than the declaration, where a start past the end would throw
    // std::out_of_range; the mismatch is then reported by the EXPECT_EQ instead.
    std::string Read(CWorkbook& book, const std::string& part)
    {
        const std::string bytes = XlsxTest::ReadFile(book.GetPathManager().BasePath() + part);
        const std::string decl = XlsxTest::Declaration();
        EXPECT_EQ(bytes.substr(0, decl.size()), decl) << part;
        return bytes.substr(std::min(decl.size(), bytes.size()));
    }
    // Builds a note on the cell with one run per text, each in a default Font. An empty list gives
    // a note without runs, which the comments part writes as an empty text element.
    static Comment Note(CellCoord cell, std::initializer_list<const char*> texts)
    {
        Comment c;
        c.cell = cell;
        for (const char* t : texts)
            c.runs.emplace_back(Font(), UniString(t));
        return c;
    }
};

TEST_F(CommentsTest, CommentAndNoteBoxPartsOfOneComment)
{
    // The workbook's author is the string given here. Its ampersand is escaped in the authors
    // list, and the note refers to that author as authorId 0.
    CWorkbook book(UniString("Ann & Co"));
    CWorksheet& sheet = *book.AddSheet("S", {}, false);
    // CellCoord(3, 1) holds a 1-based row and a 0-based column, so it is written as B3 in the
    // comments part and as row 2, column 1 in the shape's ClientData, which counts both from 0.
    Comment note = Note(CellCoord(3, 1), {"Hi <there>"});
    // Bold puts <b/> first in the run properties, ahead of the size, font name, charset and theme
    // colour that a default Font writes.
    note.runs[0].first.attributes = Font::Bold;
    ASSERT_TRUE(book.AddCellComment(sheet, note));
    ASSERT_TRUE(book.SaveComments());
    EXPECT_EQ(
        Read(book, "/xl/comments1.xml"),
        "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Ann &amp; "
        "Co</author></authors><commentList><comment ref=\"B3\" authorId=\"0\"><text><r><rPr><b/><sz val=\"11\"/>"
        "<rFont val=\"Calibri\"/><charset val=\"1\"/><color theme=\"1\"/></rPr><t>Hi &lt;there&gt;</t></r></text>"
        "</comment></commentList></comments>");
    // A note left at its default box and hidden flag gets margins of 50pt, a width and height of
    // 100pt and visibility:hidden. The first shape of the workbook is numbered 1001.
    EXPECT_EQ(
        Read(book, "/xl/drawings/vmlDrawing1.vml"),
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
        "data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
        "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
        "o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"_x0000_s1001\" type=\"#_x0000_t202\" "
        "style=\"position:absolute; margin-left:50pt;margin-top:50pt;width:100pt;height:100pt; "
        "z-index:2;visibility:hidden\" fillcolor=\"#FFEFD5\" o:insetmode=\"auto\"><v:fill color2=\"#FFEFD5\"/>"
        "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/><v:textbox "
        "style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"/></v:textbox><x:ClientData "
        "ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:AutoFill>False</x:AutoFill><x:Row>2</x:Row>"
        "<x:Column>1</x:Column></x:ClientData></v:shape></xml>");
}

TEST_F(CommentsTest, SheetsInOrderShapesNumberedAcrossParts)
{
    CWorkbook book;
    CWorksheet& one = *book.AddSheet("One", {}, false);
    CWorksheet& two = *book.AddSheet("Two", {}, false);
    // Sheet Two gets a note before sheet One does, yet the parts below are numbered by sheet
    // order, not by the order in which notes were added.
    ASSERT_TRUE(book.AddCellComment(two, Note(CellCoord(1, 0), {"two first"})));
    ASSERT_TRUE(book.AddCellComment(one, Note(CellCoord(1, 0), {"one"})));
    ASSERT_TRUE(book.AddCellComment(two, Note(CellCoord(2, 0), {"two second"})));
    ASSERT_TRUE(book.SaveComments());
    // Each sheet's comments part is registered just before its VML drawing, one sheet after
    // another, all after the worksheet parts.
    EXPECT_EQ(book.GetPathManager().Parts(),
              (std::vector<std::string>{"/xl/worksheets/sheet1.xml", "/xl/worksheets/sheet2.xml", "/xl/comments1.xml",
                                        "/xl/drawings/vmlDrawing1.vml", "/xl/comments2.xml",
                                        "/xl/drawings/vmlDrawing2.vml"}));
    EXPECT_NE(Read(book, "/xl/drawings/vmlDrawing1.vml").find("id=\"_x0000_s1001\""), std::string::npos);
    const std::string second = Read(book, "/xl/drawings/vmlDrawing2.vml");
    // Shape ids run on from part to part: sheet One's single note takes 1001, so sheet Two's two
    // notes take 1002 and 1003, in the order they were added.
    EXPECT_LT(second.find("id=\"_x0000_s1002\""), second.find("id=\"_x0000_s1003\""));
    // Within a sheet the comments keep the order they were added in.
    const std::string comments = Read(book, "/xl/comments2.xml");
    EXPECT_LT(comments.find("two first"), comments.find("two second"));
    // CellCoord(1, 0) lies in the first row, which VML counts as row 0.
    EXPECT_NE(second.find("<x:Row>0</x:Row>"), std::string::npos);
}

TEST_F(CommentsTest, NoteBoxStyle)
{
    // Each case gives a note's box and hidden flag, its runs, and the whole style attribute
    // expected on its shape.
    struct Case {
        const char* what;
        Comment::Box box;
        bool hidden;
        std::initializer_list<const char*> runs;
        // The search below places this value between the attribute's quotes and the following
        // fillcolor, so it must match the attribute whole, not merely a part of it.
        std::string style;
    } cases[] = {
        {"line feeds in two runs",
         {50, 50, 100, 100},
         true,
         {"a\nb", "c", "d\ne"},
         "position:absolute; margin-left:50pt;margin-top:50pt;width:100pt;height:100pt; "
         "z-index:2;visibility:hidden;mso-wrap-style:tight"},
        {"no width, shown", {10, 10, 0, 40}, false, {"x"}, ""},
        {"negative margin, hidden", {-1, 10, 20, 40}, true, {"x"}, ";visibility:hidden"},
        {"shown",
         {1, 2, 3, 4},
         false,
         {},
         "position:absolute; margin-left:1pt;margin-top:2pt;width:3pt;height:4pt; z-index:2"},
    };
    for (const Case& c : cases) {
        // A fresh workbook per case keeps each note in comments1 and vmlDrawing1, and its shape
        // numbering starts over.
        CWorkbook book;
        CWorksheet& sheet = *book.AddSheet("S", {}, false);
        Comment note = Note(CellCoord(1, 0), c.runs);
        note.box = c.box;
        note.isHidden = c.hidden;
        ASSERT_TRUE(book.AddCellComment(sheet, note));
        ASSERT_TRUE(book.SaveComments());
        // Traced from the cases: a line feed in any run adds mso-wrap-style:tight; a zero width
        // leaves the style empty; a negative margin keeps only the visibility part; and a shown
        // note drops visibility:hidden.
        EXPECT_NE(Read(book, "/xl/drawings/vmlDrawing1.vml").find(" style=\"" + c.style + "\" fillcolor="),
                  std::string::npos)
            << c.what;
        // Only the case without runs checks the comments part, where a note with no text is
        // written as an empty text element.
        if (c.runs.size() == 0) {
            EXPECT_NE(Read(book, "/xl/comments1.xml").find("<text/>"), std::string::npos) << c.what;
        }
    }
}

TEST_F(CommentsTest, RefusedComments)
{
    CWorkbook book, other;
    CWorksheet& sheet = *book.AddSheet("S", {}, false);
    CWorksheet& foreign = *other.AddSheet("F", {}, false);
    // Rows count from 1, so row 0 is refused, as is one past kMaxRows. Columns count from 0, so
    // kMaxColumns is already past the last one.
    EXPECT_FALSE(book.AddCellComment(sheet, Note(CellCoord(0, 0), {"row 0 does not exist"})));
    EXPECT_FALSE(book.AddCellComment(sheet, Note(CellCoord(kMaxRows + 1, 0), {"below the sheet"})));
    EXPECT_FALSE(book.AddCellComment(sheet, Note(CellCoord(1, kMaxColumns), {"right of the sheet"})));
    // A sheet of another workbook is refused, and that sheet gains no note, which HasComments
    // confirms below.
    EXPECT_FALSE(book.AddCellComment(foreign, Note(CellCoord(1, 0), {"other workbook"})));
    // The bottom right cell, kMaxRows and kMaxColumns - 1, is the last one accepted. This overload
    // takes the cell and a plain string.
    EXPECT_TRUE(book.AddCellComment(sheet, CellCoord(kMaxRows, kMaxColumns - 1), UniString("last cell")));
    // A second note on a cell is refused, whatever its text.
    EXPECT_FALSE(book.AddCellComment(sheet, CellCoord(kMaxRows, kMaxColumns - 1), UniString("same cell again")));
    EXPECT_EQ(book.Comments().size(), 1u);
    // The refused call leaves the other workbook's registered parts in place.
    EXPECT_FALSE(other.GetPathManager().Parts().empty());
    EXPECT_FALSE(foreign.HasComments());
}

// Cells at the edges of a sheet, on two sheets, and a sheet full of notes: a cell takes one
// note, and a note elsewhere never counts as the same cell, however many came before.
TEST_F(CommentsTest, OneNotePerCellAmongMany)
{
    CWorkbook book;
    CWorksheet& first = *book.AddSheet("First", {}, false);
    CWorksheet& second = *book.AddSheet("Second", {}, false);
    // Fills rows 1 to 200, columns 0 to 49 of the first sheet, 10,000 notes in all, so that each
    // case below is looked up among many earlier notes.
    for (uint32_t row = 1; row <= 200; ++row)
        for (uint32_t col = 0; col < 50; ++col)
            ASSERT_TRUE(book.AddCellComment(first, CellCoord(row, col), UniString("n"))) << row << "," << col;
    // The first seven cells are new, on either sheet. The next four repeat cells already noted, by
    // an earlier case or by the fill. (201, 0) lies just below the fill and is new.
    const struct {
        CWorksheet* sheet;
        CellCoord cell;
        bool added;
    } cases[] = {
        {&first, CellCoord(kMaxRows, kMaxColumns - 1), true},
        {&second, CellCoord(kMaxRows, kMaxColumns - 1), true},
        {&first, CellCoord(kMaxRows, 0), true},
        {&first, CellCoord(kMaxRows - 1, kMaxColumns - 1), true},
        {&first, CellCoord(1, kMaxColumns - 1), true},
        {&second, CellCoord(1, 0), true},
        {&second, CellCoord(200, 49), true},
        {&first, CellCoord(kMaxRows, kMaxColumns - 1), false},
        {&second, CellCoord(1, 0), false},
        {&first, CellCoord(1, 0), false},
        {&first, CellCoord(200, 49), false},
        {&first, CellCoord(201, 0), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.AddCellComment(*c.sheet, c.cell, UniString("edge")), c.added)
            << c.sheet->GetTitle().Utf8() << " " << c.cell.ToString();
    // 10,000 notes from the fill plus the eight cases expected to be added.
    EXPECT_EQ(book.Comments().size(), 200u * 50u + 8u);
}

TEST_F(CommentsTest, SheetRefersToDrawingNotesAndComments)
{
    const std::string file = scratch.Path("notes.xlsx");
    CWorkbook book(UniString("Reviewer"));
    CWorksheet& plain = *book.AddSheet("Plain", {}, false);
    CWorksheet& noted = *book.AddSheet("Noted", {}, false);
    // Plain gets cells but no note, so it must get no comments part and no relationships part.
    plain.BeginRow().AddCell("no notes here");
    noted.BeginRow().AddCell("value").AddCell(2.5);
    // The leading and trailing blanks and the line feed must come back unchanged, as the script
    // checks.
    ASSERT_TRUE(book.AddCellComment(noted, CellCoord(1, 1), UniString("  check this\nfigure  ")));
    Comment styled;
    styled.cell = CellCoord(4, 2);
    // A Font off the theme writes its own colour, given here as eight hexadecimal digits.
    Font red;
    red.useTheme = false;
    red.color = "FFFF0000";
    red.attributes = Font::Italic;
    styled.runs = {{Font(), UniString("Plain, ")}, {red, UniString("red \xE2\x82\xAC & more")}};
    styled.isHidden = false;
    ASSERT_TRUE(book.AddCellComment(noted, styled));
    ASSERT_TRUE(book.Save(file));

    std::string out;
    // The independent checker must return status 0 before the script looks at the content.
    ASSERT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file), &out), 0) << out;
    const std::string script = scratch.Path("check.py");
    // The script checks the order of the zip entries. It checks that note parts take the sheet's
    // index, so the second sheet's are comments2 and vmlDrawing2 and no comments1 exists. It
    // checks the relationships, with the drawing as rId1 and the comments as rId2, and that
    // legacyDrawing points at rId1. It checks the vml default content type, and the note texts,
    // author and cell values as openpyxl reads them.
    std::ofstream(script) << R"PY(
import sys, zipfile, openpyxl
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
assert names.index('xl/theme/theme1.xml') < names.index('xl/comments2.xml') < names.index('xl/drawings/vmlDrawing2.vml') < names.index('xl/sharedStrings.xml'), names
assert 'xl/comments1.xml' not in names
rels = z.read('xl/worksheets/_rels/sheet2.xml.rels').decode()
assert 'Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing" Target="../drawings/vmlDrawing2.vml"' in rels, rels
assert 'Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="../comments2.xml"' in rels, rels
assert '<legacyDrawing r:id="rId1"/>' in z.read('xl/worksheets/sheet2.xml').decode()
assert 'xl/worksheets/_rels/sheet1.xml.rels' not in names
types = z.read('[Content_Types].xml').decode()
assert '<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/><Override PartName="/xl/comments2.xml"' in types, types
wb = openpyxl.load_workbook(sys.argv[1])
s = wb['Noted']
assert s['B1'].comment.text == '  check this\nfigure  ', repr(s['B1'].comment.text)
assert s['B1'].comment.author == 'Reviewer'
assert s['C4'].comment.text == 'Plain, red \u20ac & more', repr(s['C4'].comment.text)
assert s['B1'].value == 2.5 and s['A1'].value == 'value'
assert wb['Plain']['A1'].comment is None
print('ok')
)PY";
    // The script prints ok and exits with 0 only when all its asserts hold.
    EXPECT_EQ(XlsxTest::RunStatus({ZELVANA_PYTHON, script, file}, &out), 0) << out;
}

}  // namespace
