#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

const std::string kBook = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const std::string kX14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
const std::string kX14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";

std::string StylesPart(CWorkbook& book)
{
    EXPECT_TRUE(book.SaveStyles());
    return XlsxTest::ReadFile(book.GetPathManager().BasePath() + "/xl/styles.xml");
}

TEST(StyleListTest, BuiltInStylesAndDeduplication)
{
    XlsxTest::ScratchFolder scratch("styles");
    CWorkbook book;
    StyleList& list = book.GetStyleList();
    ASSERT_EQ(list.Count(), 2u);

    Style bold;
    bold.font.attributes = Font::Bold;
    const size_t first = list.Add(bold);
    EXPECT_EQ(first, 2u);
    const size_t fonts = list.Fonts().size();
    EXPECT_EQ(list.Add(bold), first) << "same style twice";
    EXPECT_EQ(list.Fonts().size(), fonts);

    Style boldRight = bold;
    boldRight.horizontal = Style::Right;
    EXPECT_EQ(list.Add(boldRight), 3u) << "alignment alone makes a new cell format";
    EXPECT_EQ(list.Fonts().size(), fonts);

    // A new custom number format gets the next id, written back to the caller.
    Style number;
    number.numFormat.numberStyle = NumFormat::Number;
    number.numFormat.decimals = 0;
    const size_t numberIndex = list.Add(number);
    EXPECT_EQ(number.numFormat.id, 164u);
    Style again;
    again.numFormat.numberStyle = NumFormat::Number;
    again.numFormat.decimals = 0;
    again.numFormat.id = 170;  // ids take no part in equality
    EXPECT_EQ(list.Add(again), numberIndex);

    // All default fields, whatever the id: the built-in record, numFmtId 0.
    Style plain;
    plain.numFormat.id = 400;
    EXPECT_EQ(list.Add(plain), 0u);

    // A built-in format id is referenced but never listed.
    Style date;
    date.numFormat.id = 14;
    date.numFormat.numberStyle = NumFormat::Date;
    const size_t dateIndex = list.Add(date);
    EXPECT_EQ(list.StyleIndexes()[dateIndex][3], 14u);

    // The diagonal is part of a border.
    Style diagonal;
    diagonal.border.diagonal.style = 1;
    const size_t borders = list.Borders().size();
    list.Add(diagonal);
    EXPECT_EQ(list.Borders().size(), borders + 1);

    const std::string part = StylesPart(book);
    EXPECT_NE(part.find("<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0\"/></numFmts>"),
              std::string::npos);
    EXPECT_NE(part.find("<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"),
              std::string::npos);
    EXPECT_NE(
        part.find("<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
                  "<alignment horizontal=\"right\"/></xf>"),
        std::string::npos);
}

TEST(StyleListTest, OnlyBuiltInFormatsWriteNoNumFmts)
{
    XlsxTest::ScratchFolder scratch("styles2");
    CWorkbook book;
    Style date;
    date.numFormat.id = 14;
    date.numFormat.numberStyle = NumFormat::Date;
    book.AddStyle(date);
    EXPECT_EQ(StylesPart(book).find("numFmts"), std::string::npos);
}

TEST(StylesPartTest, DefaultWorkbookBytes)
{
    XlsxTest::ScratchFolder scratch("styles3");
    CWorkbook book;
    const std::string expected =
        std::string(XlsxTest::Declaration()) + "<styleSheet xmlns=\"" + kBook + "\" xmlns:mc=\"" + kMc +
        "\" mc:Ignorable=\"x14ac\" xmlns:x14ac=\"" + kX14ac +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><charset val=\"204\"/><color theme=\"1\"/>"
        "</font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
        "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/><xf "
        "numFmtId=\"0\" fontId=\"0\" fillId=\"1\" borderId=\"0\" applyFill=\"1\"/></cellXfs><cellStyles count=\"1\">"
        "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><tableStyles "
        "count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/><extLst><ext "
        "uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\" xmlns:x14=\"" +
        kX14 + "\"><x14:slicerStyles defaultSlicerStyle=\"SlicerStyleLight1\"/></ext></extLst></styleSheet>";
    EXPECT_EQ(StylesPart(book), expected);
}

TEST(StylesPartTest, FontFillAndBorderElements)
{
    XlsxTest::ScratchFolder scratch("styles4");
    CWorkbook book;
    Style s;
    s.font.attributes = Font::Bold | Font::Italic | Font::Underline;
    s.font.useTheme = false;
    s.font.color = "FF112233";
    s.font.name = "A&B";
    s.fill.patternType = 1;
    s.fill.fgColor = "FFE7E6E6";
    s.border.left.style = 1;
    s.border.top.style = 2;
    s.border.top.color = "FF000000";
    s.border.diagonalUp = true;
    s.wrapText = true;
    s.vertical = Style::Top;
    s.textRotation = 90;
    Style themed;
    themed.font.useTheme = false;  // no colour: still the theme colour
    themed.font.size = 14;
    book.AddStyle(s);
    book.AddStyle(themed);
    const std::string part = StylesPart(book);
    EXPECT_NE(part.find("<font><b/><i/><u/><sz val=\"11\"/><name val=\"A&amp;B\"/><charset val=\"204\"/>"
                        "<color rgb=\"FF112233\"/></font>"),
              std::string::npos);
    EXPECT_NE(
        part.find("<font><sz val=\"14\"/><name val=\"Calibri\"/><charset val=\"204\"/><color theme=\"1\"/></font>"),
        std::string::npos);
    EXPECT_NE(part.find("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFE7E6E6\"/></patternFill></fill>"),
              std::string::npos);
    EXPECT_NE(part.find("<border diagonalUp=\"1\"><left style=\"thin\"><color indexed=\"64\"/></left><right/>"
                        "<top style=\"medium\"><color rgb=\"FF000000\"/></top><bottom/><diagonal/></border>"),
              std::string::npos);
    EXPECT_NE(part.find("applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\" textRotation=\"90\"/></xf>"),
              std::string::npos);
}

TEST(FormatCodeTest, GeneratedCodes)
{
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    CWorkbook book;
    const std::string currency = CWorkbook::CurrencySymbol();
    NumFormat first;
    first.numberStyle = NumFormat::Currency;
    EXPECT_EQ(book.GetFormatCodeString(first), "0.00 " + currency) << "the symbol is looked up once, then kept";
    ::unsetenv("LC_ALL");
    EXPECT_EQ(currency, "\xE2\x82\xAC");

    struct Case {
        uint32_t style;
        size_t decimals;
        bool thousands;
        ENumericStyleColor pos, neg, zero;
        std::string code;
    };
    const std::vector<Case> cases = {
        {0, 2, false, NSC_None, NSC_None, NSC_None, "0.00"},
        {1, 0, false, NSC_None, NSC_None, NSC_None, "0"},
        {1, 4, true, NSC_None, NSC_None, NSC_None, "#,##0.0000"},
        {2, 1, false, NSC_None, NSC_Red, NSC_None, "0.0%;[Red]\\-0.0%"},
        {3, 2, false, NSC_None, NSC_None, NSC_None, "0.00E+00"},
        {0, 2, false, NSC_Green, NSC_None, NSC_None, "[Green]0.00;\\-0.00;0"},
        {0, 2, false, NSC_None, NSC_None, NSC_Red, "0.00;;[Red]0"},
        {5, 2, false, NSC_None, NSC_None, NSC_None, "0.00 " + currency},
        {4, 2, true, NSC_Blue, NSC_Red, NSC_None,
         "[Blue]_-* #,##0.00" + currency + "_-;[Red]\\-* #,##0.00" + currency + "_-;_-* \"-\"??" + currency +
             "_-;_-@_-"},
        {6, 2, false, NSC_None, NSC_None, NSC_None, "yyyy.mm.dd"},
        {7, 2, false, NSC_None, NSC_None, NSC_None, "hh:mm:ss"},
        {8, 2, false, NSC_None, NSC_None, NSC_None, "yyyy.mm.dd hh:mm:ss"},
        {9, 2, false, NSC_None, NSC_None, NSC_None, ""},
    };
    for (const Case& c : cases) {
        NumFormat nf;
        nf.numberStyle = c.style;
        nf.decimals = c.decimals;
        nf.thousands = c.thousands;
        nf.colorPositive = c.pos;
        nf.colorNegative = c.neg;
        nf.colorZero = c.zero;
        EXPECT_EQ(book.GetFormatCodeString(nf), c.code) << "style " << c.style;
    }
    NumFormat custom;
    custom.customCode = "0.000\" kg\"";
    custom.numberStyle = 5;
    EXPECT_EQ(book.GetFormatCodeString(custom), "0.000\" kg\"");
    EXPECT_STREQ(CWorkbook::GetFormatCodeColor(NSC_Black), "[BLACK]");
    EXPECT_STREQ(CWorkbook::GetFormatCodeColor(static_cast<ENumericStyleColor>(9)), "");
}

}  // namespace
