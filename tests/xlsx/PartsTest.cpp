/*
 * Unit tests for the package parts a workbook writes: core and app properties, package and
 * workbook relationships, content types, shared strings, the calculation chain, defined names, the
 * theme and drawings. Each test builds a CWorkbook or CDrawing, calls the needed Save methods
 * directly and compares the written bytes with exact expected XML or searches them for fragments.
 * The Read helper resolves a part through the book's path manager and strips the XML declaration,
 * so expectations start at the root element. Tests that change TZ or USERNAME restore them so
 * later tests see the usual environment.
 */
#include <gtest/gtest.h>

#include "Chart.h"
#include "Image.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

// Namespace and content-type prefixes that the expected XML strings are built from; kCT is only a
// prefix and each use appends the rest of the type.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kPkgRel = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string kBook = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kCT = "application/vnd.openxmlformats-officedocument.";

class PartsTest : public ::testing::Test {
protected:
    // Per-test scratch folder; only the theme test uses it, to hold a file for the external schema
    // check.
    XlsxTest::ScratchFolder scratch{"parts"};
    // Reads a part written under the book's base path, expects it to begin with the shared XML
    // declaration and returns what follows.
    std::string Read(CWorkbook& book, const std::string& part)
    {
        const std::string bytes = XlsxTest::ReadFile(book.GetPathManager().BasePath() + part);
        const std::string decl = XlsxTest::Declaration();
        EXPECT_EQ(bytes.substr(0, decl.size()), decl) << part;
        // std::min keeps substr from throwing when the file is shorter than the declaration; an
        // empty read gives substr(0) and so an empty result that fails the caller's comparison.
        return bytes.substr(std::min(decl.size(), bytes.size()));
    }
};

// Core properties must escape the author and write both timestamps from the document time;
// SaveCore also writes the package relationships, listed as rId3, rId2, rId1.
TEST_F(PartsTest, CorePropertiesAndPackageRelationships)
{
    CWorkbook book(UniString("Ann & Bob"));
    book.SetDocumentTime(static_cast<time_t>(1700000000));  // 2023-11-14 22:13:20 UTC
    ::setenv("TZ", "Asia/Tokyo", 1);
    ::tzset();
    // TZ is set to a non-UTC zone around the save, and the expected times still carry the UTC
    // clock time with a Z suffix, so the local zone must not affect the output.
    ASSERT_TRUE(book.SaveCore());
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(Read(book, "/docProps/core.xml"),
              "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
              "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
              "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
              "<dc:creator>Ann &amp; Bob</dc:creator><cp:lastModifiedBy>Ann &amp; Bob</cp:lastModifiedBy>"
              "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2023-11-14T22:13:20Z</dcterms:created>"
              "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2023-11-14T22:13:20Z</dcterms:modified>"
              "</cp:coreProperties>");
    // Relationships appear in descending id order: app properties, then core properties, then the
    // workbook.
    EXPECT_EQ(Read(book, "/_rels/.rels"),
              "<Relationships xmlns=\"" + kPkgRel + "\"><Relationship Id=\"rId3\" Type=\"" + kRel +
                  "/extended-properties\" Target=\"docProps/app.xml\"/><Relationship Id=\"rId2\" Type=\"" + kPkgRel +
                  "/metadata/core-properties\" Target=\"docProps/core.xml\"/><Relationship Id=\"rId1\" Type=\"" + kRel +
                  "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
}

// With no name given, the author comes from USERNAME; an explicit name takes precedence.
TEST_F(PartsTest, AuthorFallsBack)
{
    ::setenv("USERNAME", "carol", 1);
    EXPECT_EQ(CWorkbook().GetAuthor().Utf8(), "carol");
    EXPECT_EQ(CWorkbook(UniString("dave")).GetAuthor().Utf8(), "dave");
    ::unsetenv("USERNAME");
    // With USERNAME removed, some fallback must still yield a non-empty author.
    EXPECT_FALSE(CWorkbook().GetAuthor().empty());
}

TEST_F(PartsTest, TwoSheetWorkbookParts)
{
    CWorkbook book;
    CWorksheet* first = book.AddSheet("Zelvana report", {}, false);
    CWorksheet* second = book.AddSheet("Material CO2 report", {}, false);
    // BeginRow returns a builder whose AddCell calls chain, filling columns left to right.
    first->BeginRow().AddCell("B").AddCell("A");
    second->BeginRow().AddCell("A");
    // Each part is saved on its own; the order of these calls should not matter to the checks
    // below.
    ASSERT_TRUE(book.SaveApp());
    ASSERT_TRUE(book.SaveContentType());
    ASSERT_TRUE(book.SaveSharedStrings());
    ASSERT_TRUE(book.SaveWorkbook());

    EXPECT_EQ(
        Read(book, "/docProps/app.xml"),
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><Application>Microsoft "
        "Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop><HeadingPairs><vt:vector "
        "size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant>"
        "<vt:i4>2</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"2\" "
        "baseType=\"lpstr\"><vt:lpstr>Zelvana report</vt:lpstr><vt:lpstr>Material CO2 report</vt:lpstr>"
        "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false"
        "</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>14.03</AppVersion></Properties>");
    EXPECT_EQ(
        Read(book, "/[Content_Types].xml"),
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
            kCT + "spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
            kCT + "spreadsheetml.worksheet+xml\"/><Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" +
            kCT + "spreadsheetml.worksheet+xml\"/><Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"" + kCT +
            "theme+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + kCT +
            "spreadsheetml.styles+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + kCT +
            "spreadsheetml.sharedStrings+xml\"/><Override PartName=\"/docProps/core.xml\" "
            "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/><Override "
            "PartName=\"/docProps/app.xml\" ContentType=\"" +
            kCT + "extended-properties+xml\"/></Types>");
    // count is every text cell (B, A, A = 3) and uniqueCount the distinct strings (2), listed in
    // order of first use, so B precedes A.
    EXPECT_EQ(Read(book, "/xl/sharedStrings.xml"),
              "<sst xmlns=\"" + kBook + "\" count=\"3\" uniqueCount=\"2\"><si><t>B</t></si><si><t>A</t></si></sst>");
    // Sheets take the first ids in sheet order, followed by sharedStrings, styles and theme.
    EXPECT_EQ(Read(book, "/xl/_rels/workbook.xml.rels"),
              "<Relationships xmlns=\"" + kPkgRel + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                  "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
                  "/worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRel +
                  "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId4\" Type=\"" + kRel +
                  "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId5\" Type=\"" + kRel +
                  "/theme\" Target=\"theme/theme1.xml\"/></Relationships>");
    // Sheet names and 1-based sheetIds follow insertion order, and each r:id matches the workbook
    // relationships above.
    EXPECT_EQ(Read(book, "/xl/workbook.xml"),
              "<workbook xmlns=\"" + kBook + "\" xmlns:r=\"" + kRel +
                  "\"><fileVersion appName=\"xl\" lastEdited=\"5\" lowestEdited=\"5\" rupBuild=\"9303\"/><workbookPr "
                  "codeName=\"ThisWorkbook\" defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"270\" "
                  "yWindow=\"630\" windowWidth=\"24615\" windowHeight=\"11445\" activeTab=\"0\"/></bookViews><sheets>"
                  "<sheet name=\"Zelvana report\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Material CO2 report\" "
                  "sheetId=\"2\" r:id=\"rId2\"/></sheets><calcPr calcId=\"124519\"/></workbook>");
}

// Formulas make SaveWorkbook also write calcChain.xml and add it to the content types and workbook
// relationships.
TEST_F(PartsTest, FormulasBringTheCalculationChain)
{
    CWorkbook book;
    CWorksheet* a = book.AddSheet("A", {}, false);
    book.AddSheet("B", {}, false);
    CWorksheet* c = book.AddSheet("C", {}, false);
    // Row 1 of sheet A holds the number 1 in A1 and a formula in B1.
    a->BeginRow().AddCell(1).AddFormula("A1*2");
    // The leading "=" is accepted; the formula lands in A2.
    a->BeginRow().AddFormula("=B1+1");
    c->BeginRow().AddFormula("SUM(1,2)");
    ASSERT_TRUE(book.SaveContentType());
    ASSERT_TRUE(book.SaveWorkbook());
    // The expected chain gives i as the 1-based sheet position (A is 1, C is 3), leaves it off A2
    // because it is on the same sheet as the entry before, and lists sheet B nowhere since it has
    // no formulas.
    EXPECT_EQ(Read(book, "/xl/calcChain.xml"),
              "<calcChain xmlns=\"" + kBook + "\"><c r=\"B1\" i=\"1\"/><c r=\"A2\"/><c r=\"A1\" i=\"3\"/></calcChain>");
    EXPECT_NE(Read(book, "/[Content_Types].xml").find("<Override PartName=\"/xl/calcChain.xml\""), std::string::npos);
    const std::string rels = Read(book, "/xl/_rels/workbook.xml.rels");
    // The calcChain relationship is expected as rId4, immediately followed by styles as rId5.
    EXPECT_NE(rels.find("Id=\"rId4\" Type=\"" + kRel +
                        "/calcChain\" Target=\"calcChain.xml\"/><Relationship "
                        "Id=\"rId5\" Type=\"" +
                        kRel + "/styles\""),
              std::string::npos)
        << rels;
}

// Defined names must reject bad input, treat names case-insensitively, quote awkward sheet titles
// and use the title current at save time.
TEST_F(PartsTest, DefinedNamesQuoteSheetTitles)
{
    CWorkbook book;
    CWorksheet* sheet = book.AddSheet("O'Brien's data", {}, false);
    CWorksheet* plain = book.AddSheet("Figures", {}, false);
    // CellCoord takes the displayed row and a zero-based column: (2,0) is A2 and (9,8) is I9,
    // giving $A$2:$I$9.
    EXPECT_TRUE(book.DefineName("Totals", *sheet, CellCoord(2, 0), CellCoord(9, 8), "All \"totals\""));
    CWorkbook other;
    // A sheet that belongs to a different workbook is refused.
    EXPECT_FALSE(book.DefineName("Foreign", *other.AddSheet("X", {}, false), CellCoord(1, 0), CellCoord(1, 0)));
    EXPECT_FALSE(book.DefineName("", *sheet, CellCoord(1, 0), CellCoord(1, 0)));
    // A name that reads as a cell reference is refused.
    EXPECT_FALSE(book.DefineName("B2", *sheet, CellCoord(1, 0), CellCoord(1, 0)));
    // Column kMaxColumns lies one past the last zero-based column, so the range is refused.
    EXPECT_FALSE(book.DefineName("Past", *sheet, CellCoord(1, 0), CellCoord(1, kMaxColumns)));
    // The same name in other letters replaces the earlier one; a title set later is the
    // one the reference uses.
    EXPECT_TRUE(book.DefineName("local", *sheet, CellCoord(1, 0), CellCoord(1, 0)));
    // The final argument scopes the name to plain, which is written as localSheetId 1, the
    // zero-based position of that sheet.
    EXPECT_TRUE(book.DefineName("Local", *plain, CellCoord(1, 1), CellCoord(1, 1), "", plain));
    // Renamed after the name was defined; the expected reference reads Data!$B$1.
    plain->SetTitle(UniString("Data"));
    ASSERT_TRUE(book.SaveWorkbook());
    const std::string part = Read(book, "/xl/workbook.xml");
    // Local is written before Totals although defined later. The quoted title doubles each
    // apostrophe inside single quotes, and XML escaping then turns every apostrophe into &apos;
    // and the comment's quotes into &quot;.
    EXPECT_NE(
        part.find(
            "<definedNames><definedName name=\"Local\" localSheetId=\"1\">Data!$B$1</definedName>"
            "<definedName name=\"Totals\" comment=\"All &quot;totals&quot;\">&apos;O&apos;&apos;Brien&apos;&apos;s "
            "data&apos;!$A$2:$I$9</definedName></definedNames>"),
        std::string::npos)
        << part;
}

// A workbook with no sheets cannot be saved.
TEST_F(PartsTest, WorkbookWithoutSheetsIsRefused)
{
    CWorkbook book;
    EXPECT_FALSE(book.SaveWorkbook());
}

// The theme part is constant: it is the same whether or not the book has sheets, and it must pass
// a DrawingML schema check.
TEST_F(PartsTest, ThemeIsFixed)
{
    CWorkbook first, second;
    second.AddSheet("x", {}, false);
    ASSERT_TRUE(first.SaveTheme());
    ASSERT_TRUE(second.SaveTheme());
    const std::string theme = Read(first, "/xl/theme/theme1.xml");
    EXPECT_EQ(theme, Read(second, "/xl/theme/theme1.xml"));
    // rfind(x, 0) == 0 is a starts-with test: the theme must open with these exact elements.
    EXPECT_EQ(
        theme.rfind("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office "
                    "Theme\"><a:themeElements><a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" "
                    "lastClr=\"000000\"/></a:dk1><a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2>"
                    "<a:srgbClr val=\"1F497D\"/></a:dk2>",
                    0),
        0u);
    EXPECT_NE(theme.find("<a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme>"), std::string::npos);
    const size_t major = theme.find("<a:majorFont>");
    const size_t minor = theme.find("<a:minorFont>");
    ASSERT_NE(major, std::string::npos);
    ASSERT_NE(minor, std::string::npos);
    // 13 is the length of "<a:majorFont>", so each body begins just after its opening tag and ends
    // before its closing tag.
    const std::string majorBody = theme.substr(major + 13, theme.find("</a:majorFont>") - major - 13);
    const std::string minorBody = theme.substr(minor + 13, theme.find("</a:minorFont>") - minor - 13);
    EXPECT_EQ(majorBody, minorBody);
    EXPECT_EQ(majorBody.rfind("<a:latin typeface=\"Cambria\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/><a:font "
                              "script=\"Arab\" typeface=\"Times New Roman\"/>",
                              0),
              0u);
    EXPECT_NE(majorBody.find("<a:font script=\"Geor\" typeface=\"Sylfaen\"/>"), std::string::npos);
    EXPECT_NE(
        theme.find("<a:gs pos=\"40000\"><a:schemeClr val=\"phClr\"><a:tint val=\"45000\"/><a:shade val=\"99000\"/>"
                   "<a:satMod val=\"350000\"/></a:schemeClr></a:gs>"),
        std::string::npos);
    EXPECT_NE(theme.find("<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"-80000\" r=\"50000\" b=\"180000\"/>"
                         "</a:path>"),
              std::string::npos);
    EXPECT_NE(theme.find("<a:sp3d><a:bevelT w=\"63500\" h=\"25400\"/></a:sp3d></a:effectStyle></a:effectStyleLst>"),
              std::string::npos);
    const std::string tail = "</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
    // The tail check pins the closing elements of the part.
    EXPECT_EQ(theme.substr(theme.size() - tail.size()), tail);
    // Checked against the DrawingML schema by an independent validator.
    const std::string file = scratch.Path("theme1.xml");
    // Read stripped the declaration, so it is written back before the file is validated.
    std::ofstream(file) << XlsxTest::Declaration() << theme;
    std::string out;
    // Under python -c, sys.argv[1] is the theme file and sys.argv[2] the check path; the schema is
    // read from the ooxml folder beside that path's directory, and the error log is printed so a
    // failure shows why.
    const std::string script =
        "from lxml import etree; import sys, os; s=etree.XMLSchema(etree.parse(os.path.join(os.path.dirname("
        "sys.argv[2]), '..', 'ooxml', 'dml-main.xsd'))); d=etree.parse(sys.argv[1]); ok=s.validate(d); "
        "print(s.error_log); sys.exit(0 if ok else 1)";
    // An exit status of 0 means the document is valid; out holds the printed log for the failure
    // message.
    EXPECT_EQ(XlsxTest::RunStatus({ZELVANA_PYTHON, "-c", script, file, ZELVANA_CHECK_XLSX}, &out), 0) << out;
}

// Drawings write a relationships part and a drawing part. Relationship ids and shape ids count
// from 1 in the order objects are added, and each object's anchor kind must match its object type.
TEST_F(PartsTest, DrawingParts)
{
    PathManager paths;
    // A drawing with no objects saves successfully but records no parts, as the exact Parts list
    // below confirms.
    CDrawing empty(1, paths);
    EXPECT_TRUE(empty.Save());
    EXPECT_TRUE(paths.Parts().empty());

    CChart chart(3, CHART_PIE);
    chart.SetName(UniString("GWP \"A&B\""));
    CImage image("image1.png", CImage::Png);
    CDrawing drawing(2, paths);
    CDrawing::DrawingInfo picture;
    picture.image = &image;
    picture.anchorKind = CDrawing::PictureOneCell;
    // Anchor fields are column, column offset, row and row offset, as the expected xdr:from shows.
    picture.from = {1, 0, 2, 0};
    // A one-cell anchor has no end cell: the first and third fields become cx and cy of xdr:ext.
    picture.to = {952500, 0, 476250, 0};
    EXPECT_TRUE(drawing.AddObject(picture));
    CDrawing::DrawingInfo frame;
    frame.chart = &chart;
    frame.anchorKind = CDrawing::ChartTwoCell;
    frame.from = {0, 0, 0, 0};
    frame.to = {8, 100, 20, 200};
    EXPECT_TRUE(drawing.AddObject(frame));
    CDrawing::DrawingInfo wrong = frame;
    wrong.anchorKind = CDrawing::PictureTwoCell;
    // A chart given a picture anchor kind is refused.
    EXPECT_FALSE(drawing.AddObject(wrong));
    // An anchor kind outside the known kinds is refused.
    wrong.anchorKind = 7;
    EXPECT_FALSE(drawing.AddObject(wrong));
    ASSERT_TRUE(drawing.Save());

    const std::string base = paths.BasePath();
    // The number passed to CDrawing names the part (drawing2), and the rels part is listed before
    // the drawing.
    EXPECT_EQ(paths.Parts(),
              (std::vector<std::string>{"/xl/drawings/_rels/drawing2.xml.rels", "/xl/drawings/drawing2.xml"}));
    // The image is targeted through ../media by file name, and the chart through ../charts with
    // the number given to CChart (chart3).
    EXPECT_EQ(XlsxTest::ReadFile(base + "/xl/drawings/_rels/drawing2.xml.rels"),
              std::string(XlsxTest::Declaration()) + "<Relationships xmlns=\"" + kPkgRel +
                  "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                  "/image\" Target=\"../media/image1.png\"/>"
                  "<Relationship Id=\"rId2\" Type=\"" +
                  kRel + "/chart\" Target=\"../charts/chart3.xml\"/></Relationships>");
    // The chart name is escaped in cNvPr, and the graphic frame carries an all-zero xfrm.
    EXPECT_EQ(
        XlsxTest::ReadFile(base + "/xl/drawings/drawing2.xml"),
        std::string(XlsxTest::Declaration()) +
            "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:oneCellAnchor>"
            "<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff>"
            "</xdr:from><xdr:ext cx=\"952500\" cy=\"476250\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"1\" "
            "name=\"image1.png\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
            "<xdr:blipFill><a:blip xmlns:r=\"" +
            kRel +
            "\" r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch>"
            "</xdr:blipFill><xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
            "<xdr:clientData/></xdr:oneCellAnchor><xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0"
            "</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>8</xdr:col>"
            "<xdr:colOff>100</xdr:colOff><xdr:row>20</xdr:row><xdr:rowOff>200</xdr:rowOff></xdr:to>"
            "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"GWP &quot;A&amp;B&quot;\"/>"
            "<xdr:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></xdr:cNvGraphicFramePr></xdr:nvGraphicFramePr>"
            "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData "
            "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
            "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"" +
            kRel +
            "\" r:id=\"rId2\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>"
            "</xdr:twoCellAnchor></xdr:wsDr>");

    // The page-filling chart anchor and the two-cell picture anchor.
    CDrawing page(4, paths);
    // A second drawing on the same paths restarts its ids at 1.
    CDrawing::DrawingInfo absolute;
    absolute.chart = &chart;
    absolute.anchorKind = CDrawing::ChartAbsolute;
    absolute.from = {5, 5, 5, 5};  // not read for this kind
    EXPECT_TRUE(page.AddObject(absolute));
    CDrawing::DrawingInfo stretched;
    stretched.image = &image;
    stretched.anchorKind = CDrawing::PictureTwoCell;
    stretched.from = {0, 1, 2, 3};
    stretched.to = {4, 5, 6, 7};
    // The image is added second, so here it takes rId2 and shape id 2, while the chart takes rId1.
    EXPECT_TRUE(page.AddObject(stretched));
    ASSERT_TRUE(page.Save());
    const std::string part = XlsxTest::ReadFile(base + "/xl/drawings/drawing4.xml");
    // An absolute anchor sits at 0,0 with a fixed extent, whatever the from field holds.
    EXPECT_NE(part.find("<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"9312088\" cy=\"6084794\"/>"
                        "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"1\" "),
              std::string::npos)
        << part;
    // A two-cell picture copies all eight from and to fields into xdr:from and xdr:to.
    EXPECT_NE(part.find("r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>"
                        "</xdr:absoluteAnchor><xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>1"
                        "</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>3</xdr:rowOff></xdr:from><xdr:to><xdr:col>4"
                        "</xdr:col><xdr:colOff>5</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>7</xdr:rowOff></xdr:to>"
                        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"image1.png\"/>"),
              std::string::npos)
        << part;
    EXPECT_NE(part.find("r:embed=\"rId2\"/>"), std::string::npos) << part;
    EXPECT_NE(part.find("</xdr:pic><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>"), std::string::npos) << part;
}

}  // namespace
