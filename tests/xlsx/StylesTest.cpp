/*
 * Tests the style registry and the styles part it writes. Styles go in through StyleList::Add or
 * CWorkbook::AddStyle, which return a cell-format index, give an equal style its earlier index,
 * and write an assigned number-format id back into the caller's Style. The tests check the
 * returned indexes and the sizes of the font, fill, border and number-format lists. They save only
 * the styles part with SaveStyles and read xl/styles.xml back from the path manager's base path.
 * Large heat-map workloads are checked against a recorded part, or a length and CRC-32, and by an
 * external checker on a fully saved workbook.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "Crc32.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

// Namespace URIs declared on the styleSheet root, spliced into the exact bytes expected by
// DefaultWorkbookBytes.
const std::string kBook = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const std::string kX14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
const std::string kX14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";

// Saves the styles part alone and returns the file's text; the EXPECT turns a failed save into a
// test failure while the caller still gets whatever file is read.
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
    // A fresh workbook already holds two cell formats, the plain one and the gray125 fill seen in
    // DefaultWorkbookBytes, so the first added style gets index 2.
    ASSERT_EQ(list.Count(), 2u);

    Style bold;
    bold.font.attributes = Font::Bold;
    const size_t first = list.Add(bold);
    EXPECT_EQ(first, 2u);
    // The font count is taken after the first add so the repeat can be shown to reuse the bold
    // font rather than append another.
    const size_t fonts = list.Fonts().size();
    EXPECT_EQ(list.Add(bold), first) << "same style twice";
    EXPECT_EQ(list.Fonts().size(), fonts);

    Style boldRight = bold;
    boldRight.horizontal = Style::Right;
    // The font is the same as the bold style's, so index 3 comes from the alignment alone and the
    // font list stays the same size.
    EXPECT_EQ(list.Add(boldRight), 3u) << "alignment alone makes a new cell format";
    EXPECT_EQ(list.Fonts().size(), fonts);

    // A new custom number format gets the next id, written back to the caller.
    Style number;
    number.numFormat.numberStyle = NumFormat::Number;
    number.numFormat.decimals = 0;
    const size_t numberIndex = list.Add(number);
    // The first custom format gets id 164, the numFmtId the written part lists for code "0".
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
    // Position 3 of a StyleIndexes row carries the number-format id; the built-in 14 is kept
    // rather than replaced by a custom id.
    EXPECT_EQ(list.StyleIndexes()[dateIndex][3], 14u);

    // The diagonal is part of a border.
    Style diagonal;
    diagonal.border.diagonal.style = 1;
    const size_t borders = list.Borders().size();
    list.Add(diagonal);
    EXPECT_EQ(list.Borders().size(), borders + 1);

    // The part lists exactly one numFmt (164), while the date xf refers to 14 without a listing,
    // and the bold right-aligned xf uses fontId 1 with an alignment child.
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

// A heat map's styles: n registrations whose fields repeat with different periods, so that
// fonts, fills, borders, number formats and cell formats are each met new and again, in
// orders that differ from one list to the other; every fifth call repeats an earlier style.
// The results, in call order: the index and the number-format id written back.
std::vector<std::pair<size_t, size_t>> RegisterHeatMap(CWorkbook& book, size_t n)
{
    std::vector<std::pair<size_t, size_t>> results;
    // Six hex digits from k with a different multiplier per channel, e.g. k = 1 gives "255B0D";
    // the buffer holds six characters and the terminator.
    auto colour = [](size_t k) {
        char text[9];
        std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(k * 37 % 256), unsigned(k * 91 % 256),
                      unsigned(k * 13 % 256));
        return std::string(text);
    };
    for (size_t call = 0; call < n; ++call) {
        // On every fifth call i is call / 3, a value from earlier in the run: call 9 uses i 3 and
        // gets index 5 again, as call 3 did.
        const size_t i = call % 5 == 4 ? call / 3 : call;
        Style style;
        style.font.useTheme = i % 3 == 0;
        style.font.color = colour(i % 257);
        style.font.size = 9 + static_cast<int32_t>(i % 4);
        style.font.attributes = i % 10 == 0 ? Font::Bold : 0;
        // Only multiples of 7 name a font; the rest keep the default name, so names repeat with
        // period 7 while colours repeat with period 257.
        if (i % 7 == 0)
            style.font.name = "Arial";
        if (i % 11 == 0) {
            // Pattern 1 is written as "solid"; the fill colour gets an FF alpha prefix, unlike the
            // six-digit font and border colours.
            style.fill.patternType = 1;
            style.fill.fgColor = "FF" + colour(i / 11 % 13);
        }
        style.border.left.style = static_cast<uint32_t>(i % 6);
        // A side of style 0 gets no colour, so only styled left sides carry one.
        if (i % 6 != 0)
            style.border.left.color = colour(i % 5);
        style.border.diagonalDown = i % 17 == 0;
        // Nine kinds of number format in turn: default, Number, a custom code, the built-in date
        // 14, an explicit id over default fields, and Percentage with red negatives.
        switch (i % 9) {
            case 0: break;
            case 1:
            case 2:
                style.numFormat.numberStyle = NumFormat::Number;
                style.numFormat.decimals = i % 4;
                style.numFormat.thousands = i % 8 == 1;
                break;
            case 3: style.numFormat.customCode = "0.0\" kg\";[Red]-0.0\" kg\";" + std::to_string(i % 23); break;
            case 4:
                style.numFormat.id = 14;
                style.numFormat.numberStyle = NumFormat::Date;
                break;
            case 5: style.numFormat.id = 170 + i % 3; break;
            default:
                style.numFormat.numberStyle = NumFormat::Percentage;
                style.numFormat.decimals = i % 3;
                style.numFormat.colorNegative = NSC_Red;
        }
        style.horizontal = static_cast<uint32_t>(i % 4);
        style.wrapText = i % 13 == 0;
        style.textRotation = i % 19 == 0 ? 90 : 0;
        const size_t index = book.AddStyle(style);
        // The id recorded is the one the registry wrote back into style.numFormat, not the one set
        // above.
        results.emplace_back(index, style.numFormat.id);
    }
    return results;
}

// Joins the results as "index,id;" so a whole run compares as one string, or by its length and
// CRC-32.
std::string Results(const std::vector<std::pair<size_t, size_t>>& results)
{
    std::string text;
    for (const auto& [index, id] : results)
        text += std::to_string(index) + "," + std::to_string(id) + ";";
    return text;
}

// A registry that already holds thousands of every kind, so that whatever finds an earlier
// equal item has grown well past its first size: a style differing from a registered one in
// any one field is new, and the same style again gets the index it had.
TEST(StyleListTest, OneFieldApartIsNewAmongThousands)
{
    XlsxTest::ScratchFolder scratch("styles-fields");
    CWorkbook book;
    RegisterHeatMap(book, 6000);
    StyleList& list = book.GetStyleList();

    // The order matches the sizes array below (fonts, fills, borders, number formats);
    // CellFormatOnly is 4, past the array's end, so no list is expected to grow for it.
    enum Grows { FontList, FillList, BorderList, NumFormatList, CellFormatOnly };
    struct Case {
        const char* field;
        std::function<void(Style&)> change;
        Grows grows;
    };
    const std::vector<Case> cases = {
        {"font name", [](Style& s) { s.font.name = "Verdana"; }, FontList},
        {"font size", [](Style& s) { s.font.size = 31; }, FontList},
        {"font attributes", [](Style& s) { s.font.attributes = Font::Strike; }, FontList},
        {"font colour", [](Style& s) { s.font.color = "FF123457"; }, FontList},
        {"font theme", [](Style& s) { s.font.useTheme = true; }, FontList},
        {"fill pattern", [](Style& s) { s.fill.patternType = 5; }, FillList},
        {"fill foreground", [](Style& s) { s.fill.fgColor = "FF0A0B0C"; }, FillList},
        {"fill background", [](Style& s) { s.fill.bgColor = "FF0A0B0C"; }, FillList},
        {"border side style", [](Style& s) { s.border.top.style = 7; }, BorderList},
        {"border side colour", [](Style& s) { s.border.bottom.color = "FFABCDEF"; }, BorderList},
        {"diagonal", [](Style& s) { s.border.diagonal.style = 3; }, BorderList},
        {"diagonal up", [](Style& s) { s.border.diagonalUp = true; }, BorderList},
        {"number style", [](Style& s) { s.numFormat.numberStyle = NumFormat::Scientific; }, NumFormatList},
        {"decimals", [](Style& s) { s.numFormat.decimals = 29; }, NumFormatList},
        {"thousands", [](Style& s) { s.numFormat.thousands = true; }, NumFormatList},
        {"custom code", [](Style& s) { s.numFormat.customCode = "0.000\" t\""; }, NumFormatList},
        {"positive colour", [](Style& s) { s.numFormat.colorPositive = NSC_Cyan; }, NumFormatList},
        {"negative colour", [](Style& s) { s.numFormat.colorNegative = NSC_Magenta; }, NumFormatList},
        {"zero colour", [](Style& s) { s.numFormat.colorZero = NSC_Yellow; }, NumFormatList},
        {"horizontal", [](Style& s) { s.horizontal = Style::HCenter; }, CellFormatOnly},
        {"vertical", [](Style& s) { s.vertical = Style::VCenter; }, CellFormatOnly},
        {"wrap", [](Style& s) { s.wrapText = true; }, CellFormatOnly},
        {"rotation", [](Style& s) { s.textRotation = 255; }, CellFormatOnly},
    };
    // Built fresh for every case, so each change differs from the base in exactly one field.
    auto base = [] {
        Style s;
        s.font.useTheme = false;
        s.font.color = "FF010203";
        s.fill.patternType = 1;
        s.fill.fgColor = "FF040506";
        s.border.left.style = 2;
        s.numFormat.numberStyle = NumFormat::Number;
        s.numFormat.decimals = 3;
        return s;
    };
    Style first = base();
    const size_t baseIndex = list.Add(first);
    // The base must itself be new, the last cell format, before it serves as the reference.
    ASSERT_EQ(baseIndex, list.Count() - 1);
    for (const Case& c : cases) {
        Style style = base();
        c.change(style);
        const size_t sizes[] = {list.Fonts().size(), list.Fills().size(), list.Borders().size(),
                                list.NumFormats().size()};
        const size_t count = list.Count();
        const size_t index = list.Add(style);
        // A style one field apart must become a new cell format at the end of the list.
        EXPECT_EQ(index, count) << c.field;
        const size_t after[] = {list.Fonts().size(), list.Fills().size(), list.Borders().size(),
                                list.NumFormats().size()};
        for (size_t kind = 0; kind < std::size(sizes); ++kind)
            EXPECT_EQ(after[kind], sizes[kind] + (kind == static_cast<size_t>(c.grows) ? 1 : 0))
                << c.field << ", list " << kind;
        Style again = base();
        c.change(again);
        again.numFormat.id = 900;  // the id takes no part
        EXPECT_EQ(list.Add(again), index) << c.field;
        // The repeat with a different id adds nothing to the cell formats.
        EXPECT_EQ(list.Count(), count + 1) << c.field;
        Style original = base();
        // After the list has grown, the base still resolves to its own first index.
        EXPECT_EQ(list.Add(original), baseIndex) << c.field;
    }
}

// The stylesheet and the indexes of a heat map's styles are those the registry gave before
// its look-ups were hashed: the small workload byte for byte from the recorded part, the
// large one (past every growth of the look-ups) by its length and CRC-32. Both workbooks go
// through the independent checker with a cell in every style.
TEST(StylesPartTest, HeatMapStylesAsRecorded)
{
    XlsxTest::ScratchFolder scratch("styles-heat-map");
    // The small case compares the results text and the part byte for byte; the large one uses
    // lengths and CRCs, with zeros in whichever fields a case does not use.
    struct Case {
        size_t calls;
        std::string results;  // small: the text itself
        size_t resultsLength;
        uint32_t resultsCrc;
        size_t partLength;
        uint32_t partCrc;
    };
    const std::vector<Case> cases = {
        {60,
         "2,164;3,164;4,165;5,166;3,164;6,172;7,167;8,168;9,169;5,164;10,164;11,170;12,171;13,14;14,14;15,164;16,164;"
         "17,164;18,164;7,164;19,172;20,173;21,14;22,172;9,164;23,164;24,164;25,164;26,164;27,164;28,174;29,14;30,172;"
         "31,164;11,164;32,164;33,164;34,175;35,164;13,14;36,14;37,172;38,164;39,164;40,172;41,164;42,164;43,164;44,"
         "176;16,164;45,172;46,164;47,164;48,164;18,164;49,164;50,164;51,177;52,14;53,164;",
         0, 0, 0, 0},
        {20000, "", 183289, 0xE6399A6Au, 2979361, 0xD3FC1577u},
    };
    // The recorded part is compared only for the case with a results string.
    const std::string recorded = XlsxTest::ReadFile(ZELVANA_SOURCE_DIR "/tests/xlsx/expected/heat-map-styles.xml");
    ASSERT_FALSE(recorded.empty());
    for (const Case& c : cases) {
        CWorkbook book;
        const auto results = RegisterHeatMap(book, c.calls);
        const std::string text = Results(results);
        const std::string part = StylesPart(book);
        // An empty results string selects the comparison by length and CRC.
        if (c.results.empty()) {
            EXPECT_EQ(text.size(), c.resultsLength);
            // ZipCrc::Update started from 0 over the whole buffer gives its CRC-32.
            EXPECT_EQ(ZipCrc::Update(0, text.data(), text.size()), c.resultsCrc);
            EXPECT_EQ(part.size(), c.partLength);
            EXPECT_EQ(ZipCrc::Update(0, part.data(), part.size()), c.partCrc);
        } else {
            EXPECT_EQ(text, c.results);
            EXPECT_EQ(part, recorded);
        }

        // The part above was written on its own; a second workbook alike is saved whole.
        CWorkbook saved;
        RegisterHeatMap(saved, c.calls);
        CWorksheet* sheet = saved.CreateSheet("Heat map");
        // Rows of 100 cells, cell j holding the value j in the index from call j; the second
        // workbook registers the same sequence, so every registered style is used by a cell.
        for (size_t i = 0; i < results.size(); i += 100) {
            sheet->BeginRow();
            for (size_t j = i; j < results.size() && j < i + 100; ++j)
                sheet->AddCell(static_cast<double>(j), results[j].first);
            sheet->EndRow();
        }
        const std::string file = scratch.Path("heat-map-" + std::to_string(c.calls) + ".xlsx");
        ASSERT_TRUE(saved.Save(file)) << c.calls;
        std::string out;
        // The checker's exit status 0 means it accepted the file; its output is shown when it does
        // not.
        EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(file), &out), 0) << c.calls << ": " << out;
    }
}

// When the only format used is the built-in 14, the numFmts element is left out entirely rather
// than written with a count of 0.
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

// The exact part of a workbook with no added styles: one Calibri font of size 11 with charset 204
// and theme colour 1, the none and gray125 fills, one empty border and two cell formats.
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
    // Flags, an escaped font name, a solid fill, border styles 1 and 2 (written thin and medium),
    // a diagonalUp border and an alignment with wrap and rotation, all in one style.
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
    // useTheme is false but no colour is set, so the font still writes theme 1; its size 14 makes
    // it a second font.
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
    // The left side has a style and no colour, so it is written with indexed colour 64; the top
    // side keeps its rgb colour.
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
    // numberStyle 0 to 9 give general with decimals, number, percent, scientific, accounting,
    // currency, date, time, date and time, and 9 gives an empty code.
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
    // A custom code is returned as it stands, whatever the numberStyle says.
    NumFormat custom;
    custom.customCode = "0.000\" kg\"";
    custom.numberStyle = 5;
    EXPECT_EQ(book.GetFormatCodeString(custom), "0.000\" kg\"");
    // Colour names are written in brackets, and a value outside the known colours gives an empty
    // string.
    EXPECT_STREQ(CWorkbook::GetFormatCodeColor(NSC_Black), "[BLACK]");
    EXPECT_STREQ(CWorkbook::GetFormatCodeColor(static_cast<ENumericStyleColor>(9)), "");
}

}  // namespace
