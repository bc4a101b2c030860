// Workbooks made from seeded random sequences of the writer's public calls, under the C locale
// and under a decimal-comma one. The test keeps its own record of what each accepted call
// asked for; a workbook whose Save returns true must pass the independent checker and read back
// (openpyxl, and the raw parts where openpyxl does not look) exactly as that record says, and
// one whose Save returns false must leave no file and nothing in the temporary folder. Save
// must return false exactly when something was refused that the headers say makes it fail.
//
// The seeds are fixed, so a failure names a workbook that is made again the same way: run the
// case with RANDOM_CALLS_KEEP=folder to keep its files and expectations there, and with
// RANDOM_CALLS_BOOKS=n to make n workbooks per case instead of the usual number.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

// Workbooks per case, and cases per locale: the cases run side by side under ctest.
constexpr int kBooksPerShard = 40;
// Shards() makes kShards cases for each of the two locales, so twelve cases run. Each case takes
// its own run of seeds, as worked out in SavedWorkbooksReadBack.
constexpr int kShards = 6;

// The generator is written out rather than taken from <random>'s distributions, whose results
// differ between standard libraries: a seed makes the same workbook everywhere.
class Rng {
public:
    // The seed is mixed first: splitmix64 walks its state in fixed steps, so seeds taken as
    // states would give one stream shifted by a step per seed.
    explicit Rng(uint64_t seed) : m_State(Mix(seed + 0x632BE59BD9B4E019ull)) {}
    // Each call moves the state on by a fixed odd step and returns the mixed state, so the n-th
    // output depends only on the seed and n.
    uint64_t Next() { return Mix(m_State += 0x9E3779B97F4A7C15ull); }
    // The result is Next() modulo n, so it lies in [0, n). For n of 0 it returns 0 instead of
    // dividing by zero.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
    // Below(100) gives 0..99, so Percent(0) is never true, Percent(100) is always true, and
    // Percent(30) is true for 30 of the 100 values.
    bool Percent(uint32_t p) { return Below(100) < p; }
    template <typename T>
    const T& Pick(const std::vector<T>& items)
    {
        // The index comes from Below over the vector's size, so every element is equally likely.
        return items[Below(static_cast<uint32_t>(items.size()))];
    }
    // Shifting out 11 bits leaves 53, which a double holds exactly. Dividing by 2^53 gives a value
    // in [0, 1) that can never reach 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

private:
    // The splitmix64 finish: three xor-shift steps with two multiplications between them,
    // spreading every input bit over the output.
    static uint64_t Mix(uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // The only state, so copying an Rng would replay the same stream.
    uint64_t m_State;
};

// ---- the expectations file: JSON, written by hand --------------------------------------------

std::string J(std::string_view s)
{
    std::string out = "\"";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Without it a literal would take the bool overload.
std::string J(const char* s)
{
    return J(std::string_view(s));
}

// std::to_chars without a format writes the shortest text that reads back to the same double,
// always with a point and never under the locale's control. The decimal-comma cases depend on
// that. For example 0.1 gives "0.1" and -0.0 gives "-0".
std::string J(double v)
{
    char buf[40];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// std::to_string of an integer has no grouping or locale-dependent characters, so the text is JSON
// as it stands.
std::string J(long long v)
{
    return std::to_string(v);
}

std::string J(unsigned long long v)
{
    return std::to_string(v);
}

std::string J(bool v)
{
    return v ? "true" : "false";
}

// The items must already be JSON texts; they are joined with commas and no spaces. Join({"1","2"})
// gives "[1,2]", an empty list gives "[]", and passing '{' and '}' makes an object from
// "key":value items.
std::string Join(const std::vector<std::string>& items, char open = '[', char close = ']')
{
    std::string out(1, open);
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + close;
}

// ---- what the writer promises about text outside cells ---------------------------------------

// Text written outside cells and notes: XML cannot carry C0 controls but TAB, LF and CR, nor
// U+FFFE and U+FFFF; the writer puts U+FFFD in their place.
std::string XmlSafe(const std::string& text)
{
    // Works byte by byte on UTF-8 and leaves everything else, invalid sequences included,
    // untouched, since cell text goes through StrayBytesReplaced instead.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // For example "a\x01b" becomes "a", U+FFFD, "b"; a tab, a line feed and a carriage return
        // stay.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            out += "\xEF\xBF\xBD";
        } else if (b == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                   static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
            // The three-byte sequence EF BF followed by BE or BF encodes U+FFFE or U+FFFF. The i +
            // 2 < size check makes sure both trailing bytes exist before they are read.
            out += "\xEF\xBF\xBD";
            // The two trailing bytes were consumed with the lead byte, so they are skipped
            // together with it.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Cell text as readers get it back: each byte that begins no well-formed UTF-8 sequence (the
// ranges of Unicode's table 3-7) is written, and read, as U+FFFD.
std::string StrayBytesReplaced(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The length of the sequence b begins, and the range of its second byte.
        size_t length = 0;
        // The second byte's range narrows for four leads: E0 allows A0..BF (no overlong forms), ED
        // allows 80..9F (no surrogates), F0 allows 90..BF, and F4 allows 80..8F (nothing past
        // U+10FFFF). Later bytes always need 80..BF.
        unsigned char low = 0x80, high = 0xBF;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3, low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4, low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        // A sequence that would run past the end is not whole. So "\xE2\x82" at the end of the
        // text counts as a stray E2, and then a stray 82 that begins nothing.
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            whole = k == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
        }
        // Bytes a lead byte does not accept fail here too. In "\xF4\x90", the 90 lies above F4's
        // limit of 8F.
        if (whole)
            out.append(text, i, length);
        else
            out += "\xEF\xBF\xBD";
        // After a failure only the lead byte is replaced and the next byte is read afresh as a
        // possible lead. So "\xE2\x82" and "\xF4\x90" each give two U+FFFD, and "\xC3" alone gives
        // one.
        i += whole ? length : 1;
    }
    return out;
}

// Columns are zero-based and the letters count in base 26 with no zero digit. Column 0 gives "A"
// and column 25 gives "Z". For column 26, n = 27 gives 'A', then n = 1 gives another 'A', so the
// result is "AA".
std::string Column(uint32_t col)
{
    std::string letters;
    // Counting in 64 bits keeps col + 1 from wrapping to 0 for the largest uint32_t, which would
    // leave no letters at all.
    for (uint64_t n = uint64_t(col) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

std::string Ref(uint32_t row, uint32_t col)
{
    // Rows are passed through as written (one-based) and columns are zero-based, so Ref(3, 1) is
    // "B3".
    return Column(col) + std::to_string(row);
}

// ---- pools of values -----------------------------------------------------------------------

// Pieces texts are made of: markup characters, spaces at the ends, controls, the escape form
// spelt literally or begun ("_x0041", which the form written for a control or noncharacter
// after it would close), noncharacters, characters outside the BMP, invalid bytes (cell text
// only).
const std::vector<std::string> kTextPieces = {
    "Beton",  "Stahl",   " ",       "  lead",       "trail  ",      "<&>\"'",       "\t",   "\n",
    "\r\n",   "\r",      "\x01",    "\x1f",         "_x0041_",      "_x005F_",      "_x00", "_X0041_",
    "_x0041", "_xBEEF",  "_xD800_", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xBF\xBD", "€",    "\xF0\x9F\x98\x80",
    "日本語", "é",       "=1+1",    "'quoted",      "1.5",          "-0",           "TRUE", "#N/A",
    "]]>",    "a&amp;b", "\u200D",  "\u202E",       "e\u0301"};

// Taken alone, every byte of every entry becomes one U+FFFD under StrayBytesReplaced. Text(true)
// appends these after text pieces, none of which begin with a continuation byte.
const std::vector<std::string> kStrayBytes = {"\xFF", "\x80", "\xBF\xBF", "\xC3", "\xE2\x82", "\xF0", "\xF4\x90"};

// Title() joins one or two of these pieces. Many give titles that NormalizeSheetName may change,
// or titles that compare equal under SheetNamesEqual, which exercises ExpectNewTitle and the
// checks before Save.
const std::vector<std::string> kTitlePieces = {
    "Data", "Q", "_x0051_", "_x0041_", "Sheet 1", "a'b", "'lead", "x/y", "Über", "日本", "[1]", "R1C1", "A1",
    "\xEF\xBF\xBE", "\xEF\xBF\xBF", "History", "Kg CO2e", "\x01", "Sheet1 (2)", "loooooooooooooooooooooong", "TRUE",
    "XFD1", "RC", "C3", "a.b", "_", "1x",
    // Titles equal to readers in another case outside Latin, and a character of two units
    // beside the escape forms to meet the 31 units as written.
    "\xD2\x90runt", "\xD2\x91runt", "O\xCE\xA3", "o\xCF\x82", "\xEF\xBC\xA1", "\xEF\xBD\x81", "\xF0\x9F\x98\x80",
    "abcdefghijklmno_x0041_"};

// Several names differ only in case or form, so SheetNameKey may give them one key. That exercises
// the "known" rule in AddNames. The expected result of every call comes from IsValidDefinedName
// and never from this list.
const std::vector<std::string> kNames = {"Rate",
                                         "rate",
                                         "RATE",
                                         "Rate_x0041_",
                                         "_x0041_",
                                         "RateA",
                                         "Ünïcode",
                                         "\\path",
                                         "a.b.c",
                                         "Rate\xEF\xBF\xBE",
                                         "Rate\xEF\xBF\xBF",
                                         "Rate\xEF\xBF\xBD",
                                         "A1",
                                         "R1C1",
                                         "R",
                                         "1abc",
                                         "",
                                         "has space",
                                         "Total",
                                         "Period",
                                         "_under",
                                         "x",
                                         "XFD1048577",
                                         "ÄÖÜ",
                                         "\xD2\x90runt",
                                         "\xD2\x91runt"};

// Names at the 255 bytes readers take, as written: the escape form written six bytes longer,
// two-byte letters.
std::string Repeat(const std::string& piece, size_t times)
{
    // Concatenates times copies of piece; zero copies give an empty string.
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}
// The byte counts land on both sides of 255. 242 n plus the seven-byte escape form is 249 bytes,
// which is 255 once written six bytes longer; 243 gives 256. "n" plus 127 two-byte letters is 255
// bytes, and 128 letters make 257.
const std::vector<std::string> kLongNames = {std::string(255, 'n'),
                                             std::string(256, 'n'),
                                             std::string(242, 'n') + "_x0041_",
                                             std::string(243, 'n') + "_x0041_",
                                             std::string(248, 'n') + "_x0041_",
                                             "n" + Repeat("\xC3\xA9", 127),
                                             "n" + Repeat("\xC3\xA9", 128)};

// Some formulas begin with '='. Both the cell record and the name record drop that one character
// before comparing, so "=1+2" and "1+2" read back alike.
const std::vector<std::string> kFormulas = {"SUM(A1:A3)",
                                            "=1+2",
                                            "A1&\"<x>\"",
                                            "IF(A1>0,\"yes\",\"no\")",
                                            "\"_x0041_\"",
                                            "=PI()*2",
                                            "CONCATENATE(\"a\",\"&\")",
                                            "ROUND(3.14159,2)",
                                            "\"tab\tin\"",
                                            "=\"€\"&\"日\"",
                                            "1/0",
                                            "NOW()"};

// Includes an empty name, markup characters, escape-form text and a control byte. AddStyles and
// AddNotes expect none of these to be refused.
const std::vector<std::string> kFontNames = {"Calibri", "Arial",  "Font_x0041_", "DejaVu Sans",    "Ünïfont",
                                             "",        "a<b>&c", "_x005F_",     "Font_x0041\x01", "Tahoma"};

const std::vector<std::string> kFormatCodes = {
    "0.0",        "#,##0.00", "0.0\"_x0041_\"",   "[Red]0.0;[Blue]-0.0", "@",
    "0.00%",      "0.0E+00",  "yyyy-mm-dd hh:mm", "0.0 \"€\"",           "0.0\"<&>\"",
    "_x0041_0.0", "# ?/?",    "0.0\"_xBEEF\x02\""};

// Six or eight hex digits in either case. kBadColors holds words, wrong lengths, a non-hex digit
// and a leading '#'.
const std::vector<std::string> kColors = {"FF0000", "00ff00", "80112233", "abcdef", "FFFFFFFF"};
const std::vector<std::string> kBadColors = {"red", "12345", "GGGGGG", "#FF0000", "1234567"};

// Axis bounds: numbers in the xs:double grammar, and texts that are none (a decimal comma,
// C hexadecimal floats, words).
const std::vector<std::string> kNumericBounds = {"0.25", "1.75", "-3",     "100",    "1e3",
                                                 "1E-2", "+5",   ".5",     "5.",     "0",
                                                 "-0",   " 2 ",  "1e+308", "5e-324", "1.7976931348623157e308"};
// Bound picks from these in part of its calls. ConfigureChart records a bound only when it is in
// kNumericBounds, so each of these, like the empty bound, expects no bound read back.
const std::vector<std::string> kOtherBounds = {"",    "0,25",  "1,75",   "0x10", "0x1p-2", "abc",  "1.5.2", "1e",
                                               "--1", "1e999", "1e-400", "INF",  "NaN",    "-INF", "1 2"};

// Gradient angles and the direction written for each (60,000ths of a degree within one turn,
// rounded), or none: tiny angles below 0 round to 0, not to a full turn.
const std::vector<std::pair<double, const char*>> kGradientAngles = {
    {0, nullptr},  {45, "2700000"}, {-30, "19800000"}, {720.5, "30000"}, {1e300, "0"},      {std::nan(""), nullptr},
    {-1e-20, "0"}, {-1e-300, "0"},  {-5e-324, "0"},    {-2.8e-14, "0"},  {33.3, "1998000"}, {359.9999999999, "0"}};

// Covers both zeros, the largest finite doubles of each sign, the smallest subnormal and the
// smallest normal value, an exact binary fraction, a value shown with an exponent, and one needing
// 17 significant digits to round-trip.
const std::vector<double> kNumbers = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      0.1,
                                      12850.5,
                                      1e308,
                                      -1.7976931348623157e308,
                                      5e-324,
                                      2.2250738585072014e-308,
                                      123456789.125,
                                      1e21,
                                      3.0000000000000004};

// ---- the record of one workbook ------------------------------------------------------------

struct StyleRecord {
    // The style's expectations as a JSON object. "null" stands for the two built-ins, and an empty
    // text for an index AddStyle never returned.
    std::string json;
    // A format readers may show as a date: numbers under it stay within the dates readers
    // convert, and read back through the date.
    bool dateish = false;
};

// One per worksheet. Each vector holds JSON texts ready for Join, gathered while the calls are
// made and turned into the sheet's object at the end of Make.
struct SheetRecord {
    // Owned by m_Book, so it is only good until Make resets the workbook.
    CWorksheet* sheet = nullptr;
    // The title the sheet finally carries: the one GetTitle returned, or the later SetTitle's.
    std::string title;
    // [ref, kind, value, style]; kind: s text, n number, i whole number, d number under a date
    // format, e error value, f formula, empty (a styled cell without value).
    std::vector<std::string> cells;
    // Each merge as top row, left column, bottom row, right column, ordered however MergeCells was
    // given the corners.
    std::vector<std::array<uint32_t, 4>> merges;
    std::vector<std::string> notes;
    std::vector<std::string> objects;  // ["chart", n] / ["picture", path] in drawing order
    std::vector<std::string> rowHeights;
    std::vector<std::string> widths;
    std::vector<std::string> rowBreaks, columnBreaks;
    // Stays default-constructed when no margins were set or the margins set were refused, so the
    // expectation is then the default.
    Margin margins;
    bool landscape = false;
    bool hideGrid = false;
    uint32_t frozenColumns = 0, frozenRows = 0;
    // The last row number FillSheet wrote; AddMerges places merges at least two rows below it.
    uint32_t rows = 0;
};

// Makes one workbook from one seed. Make calls the Add and Fill methods in a fixed order while
// every random choice comes from rng, so a seed always repeats the same calls and the same
// expectations.
class Book {
public:
    Book(uint64_t seed, const std::string& path, const std::string& pictureFolder)
        : rng(seed), m_Path(path), m_Pictures(pictureFolder)
    {}

    // Makes the workbook with random calls and saves it; returns the expectations (JSON).
    std::string Make(bool& saved, bool& expectSaved);

    // The single source of randomness. Any change to the order or number of draws changes every
    // workbook after that point for a given seed.
    Rng rng;

private:
    // Pass true only for cell text, which alone may carry bytes that are not UTF-8.
    std::string Text(bool cell);
    std::string Title();
    void AddStyles();
    void AddSheets();
    void FillSheet(SheetRecord& s);
    void AddMerges(SheetRecord& s);
    void AddNotes(SheetRecord& s);
    void AddNames();
    void AddPictures(SheetRecord& s);
    void AddCharts();
    void AddChartSheets();
    void ConfigureChart(CChart& chart, EChartTypes type, std::string& json);
    std::string Bound();
    // Expects what a new sheet's title must be: distinct from every title the sheets carry
    // now (renames included), and the title asked for, made acceptable, when no sheet carries
    // that. Called before the sheet joins m_TabOrder.
    void ExpectNewTitle(const std::string& asked, const CSheet& made);
    // The title asked for a new sheet: now and then one a rename gave up or took.
    std::string NewTitle();
    // Records both titles, so NewTitle can ask for one a rename gave up as well as one it took.
    void Renamed(const std::string& before, const std::string& after);
    // A worksheet of another workbook, which this workbook's calls must refuse.
    const CSheet& Foreign();
    // A call the headers say makes Save fail, made only in the workbooks chosen for it, so
    // that most workbooks are saved and read back.
    bool Refuse(uint32_t percent) { return m_Hostile && rng.Percent(percent); }

    // Owns every sheet and chart the raw pointers below refer to. After Make resets it, those
    // pointers are only compared, never followed.
    std::unique_ptr<CWorkbook> m_Book;
    std::string m_Path, m_Pictures;
    std::string m_Author;
    std::vector<StyleRecord> m_Styles;  // by index
    std::vector<SheetRecord> m_Sheets;
    // Worksheets in creation order, then chartsheets in theirs, each with its final title. Make
    // checks the titles before Save and reorders a copy of this for the expected tabs.
    std::vector<std::pair<const CSheet*, std::string>> m_TabOrder;  // sheet, title
    // Each AddSheetAfter placement as (new sheet, sheet it was placed after), in call order; Make
    // replays them over the tab order.
    std::vector<std::pair<const CSheet*, const CSheet*>> m_PlacedAfter;
    // Keyed by SheetNameKey, so names equal under that key share one entry. The map's ordering
    // decides the order of names in the expectations.
    std::map<std::string, std::string> m_Names;  // SheetNameKey -> expectation
    // A chart's index is its position here plus one. AddCharts checks this after each chart.
    std::vector<std::string> m_Charts;           // by chart index - 1
    std::vector<std::string> m_ChartSheets;      // [title, chart index]
    // Set by every call the headers say makes Save fail; Make turns it into the expected result of
    // Save.
    bool m_MustFail = false;
    // Drawn once per workbook, about one time in four. When false, Refuse never returns true and
    // no refused calls are made on purpose.
    bool m_Hostile = false;
    std::vector<std::string> m_RenamedTitles;                               // given up and taken
    std::vector<std::pair<const CSheet*, std::string>> m_ChartsheetTitles;  // chartsheet, title
    // Made on first use by Foreign and reset in Make together with m_Book; m_Foreign points into
    // it.
    std::unique_ptr<CWorkbook> m_Elsewhere;
    const CSheet* m_Foreign = nullptr;
};

// Half the time, once any rename happened, the title asked for is one a rename gave up or took. A
// given-up title must be free again, and a taken one must not be given twice.
std::string Book::NewTitle()
{
    if (!m_RenamedTitles.empty() && rng.Percent(50))
        return rng.Pick(m_RenamedTitles);
    return Title();
}

void Book::Renamed(const std::string& before, const std::string& after)
{
    m_RenamedTitles.push_back(before);
    m_RenamedTitles.push_back(after);
}

// Every title already carried must differ from the one given. A free, non-empty normalized title
// must be given exactly. When the title is empty, or some sheet carries it already, only
// distinctness is checked.
void Book::ExpectNewTitle(const std::string& asked, const CSheet& made)
{
    const std::string given = made.GetTitle().Utf8();
    const std::string wanted = NormalizeSheetName(asked);
    bool carried = false;
    for (const auto& [sheet, title] : m_TabOrder) {
        EXPECT_FALSE(SheetNamesEqual(given, title)) << "a new sheet took the title another carries: " << given;
        carried = carried || SheetNamesEqual(wanted, title);
    }
    if (!wanted.empty() && !carried) {
        EXPECT_EQ(given, wanted) << "a title no sheet carries was not given";
    }
}

// Built once per workbook and then reused: one sheet holding two number cells, so that the refusal
// comes from belonging to another workbook, not from being empty.
const CSheet& Book::Foreign()
{
    if (m_Elsewhere == nullptr) {
        m_Elsewhere = std::make_unique<CWorkbook>(UniString("Other"));
        CWorksheet* sheet = m_Elsewhere->CreateSheet("Elsewhere");
        sheet->BeginRow().AddCell(1.0).AddCell(2.0);
        m_Foreign = sheet;
    }
    return *m_Foreign;
}

// Zero to three pieces. With no pieces, half the time it returns "t" and a number below 1000.
// Empty text thus comes up about one time in eight (a quarter times a half).
std::string Book::Text(bool cell)
{
    std::string text;
    const uint32_t pieces = rng.Below(4);
    for (uint32_t i = 0; i < pieces; ++i) {
        text += rng.Pick(kTextPieces);
        // Bytes that are not UTF-8: stray continuation bytes, lead bytes without their sequence.
        if (cell && rng.Percent(3))
            text += rng.Pick(kStrayBytes);
    }
    if (pieces == 0 && rng.Percent(50))
        text = "t" + std::to_string(rng.Below(1000));
    return text;
}

// One or two pieces; about one title in twenty is then emptied, which is always a title the writer
// must replace.
std::string Book::Title()
{
    std::string title;
    const uint32_t pieces = 1 + rng.Below(2);
    for (uint32_t i = 0; i < pieces; ++i)
        title += rng.Pick(kTitlePieces);
    if (rng.Percent(5))
        title.clear();
    return title;
}

// Indexes 0 and 1 are recorded first, since the workbook starts with them. Then up to six random
// styles follow. Each is either one the writer must refuse, checked against kRefused and not
// recorded, or recorded at the index AddStyle returns.
void Book::AddStyles()
{
    // The two built-in formats: the default and the gray125 fill.
    for (int builtIn = 0; builtIn < 2; ++builtIn)
        m_Styles.push_back({"null", false});
    const uint32_t count = rng.Below(7);
    for (uint32_t i = 0; i < count; ++i) {
        Style s;
        bool refused = false;
        if (rng.Percent(60))
            s.font.name = rng.Pick(kFontNames);
        // A size of 1..409 is accepted. The refused branch picks sizes outside that range and
        // marks the style, so AddStyle must return kRefused.
        if (rng.Percent(40))
            s.font.size = static_cast<int32_t>(1 + rng.Below(409));
        else if (rng.Percent(5))
            s.font.size = rng.Pick(std::vector<int32_t>{0, -1, 410, 100000}), refused = true;
        // Any eight attribute bits may be set, but only the bold, italic, underline and strike
        // bits go into the record.
        s.font.attributes = static_cast<int32_t>(rng.Below(256));
        if (rng.Percent(40)) {
            s.font.useTheme = false;
            s.font.color = rng.Pick(kColors);
            // A bad colour applies only when a theme colour is not used; the record then expects
            // the refusal.
            if (rng.Percent(5))
                s.font.color = rng.Pick(kBadColors), refused = true;
        }
        if (rng.Percent(50)) {
            s.fill.patternType = rng.Below(19);
            s.fill.fgColor = rng.Percent(70) ? rng.Pick(kColors) : "";
            s.fill.bgColor = rng.Percent(30) ? rng.Pick(kColors) : "";
        }
        // The five sides, each given a style below 15 a quarter of the time. BorderStyleName
        // decides what the record expects for each side.
        Border::BorderItem* sides[] = {&s.border.left, &s.border.right, &s.border.top, &s.border.bottom,
                                       &s.border.diagonal};
        for (Border::BorderItem* side : sides)
            if (rng.Percent(25)) {
                side->style = rng.Below(15);
                side->color = rng.Percent(50) ? rng.Pick(kColors) : "";
            }
        if (rng.Percent(50)) {
            if (rng.Percent(50)) {
                s.numFormat.customCode = rng.Pick(kFormatCodes);
            } else {
                s.numFormat.numberStyle = rng.Below(9);
                s.numFormat.decimals = rng.Below(6);
                s.numFormat.thousands = rng.Percent(50);
                s.numFormat.colorPositive = static_cast<ENumericStyleColor>(rng.Below(9));
                s.numFormat.colorNegative = static_cast<ENumericStyleColor>(rng.Below(9));
                // Decimals of 31 are expected to be refused; the random values 0..5 are not.
                if (rng.Percent(3))
                    s.numFormat.decimals = 31, refused = true;
            }
        }
        s.horizontal = rng.Below(4);
        s.vertical = rng.Below(4);
        s.wrapText = rng.Percent(20);
        // The rotation is either 0..180 or 255; only 181 is marked as refused.
        if (rng.Percent(30))
            s.textRotation = rng.Percent(10) ? 255 : rng.Below(181);
        else if (rng.Percent(3))
            s.textRotation = 181, refused = true;

        // The record is built from this copy, not from s after AddStyle has received it.
        const Style given = s;
        const size_t index = m_Book->AddStyle(s);
        if (refused) {
            EXPECT_EQ(index, StyleList::kRefused) << "a style readers refuse, registered: style " << i;
            continue;
        }
        EXPECT_NE(index, StyleList::kRefused) << "style " << i;
        // When EXPECT_NE has already failed, the style is left out of the record rather than
        // stored at the refusal index.
        if (index == StyleList::kRefused)
            continue;
        // The code the writer gives for the format; a format equal to the default one is the
        // default cell format's, General.
        const std::string code =
            given.numFormat == NumFormat() ? std::string("General") : m_Book->GetFormatCodeString(given.numFormat);
        std::vector<std::string> borders;
        for (const Border::BorderItem* side : sides) {
            const char* name = BorderStyleName(side->style);
            // Each side is [style name or null, colour or null]; a colour is expected only on a
            // side whose style has a name.
            borders.push_back(Join({name ? J(name) : "null", name && !side->color.empty() ? J(side->color) : "null"}));
        }
        const char* pattern = PatternName(given.fill.patternType);
        StyleRecord record;
        record.json =
            "{\"font\":" +
            Join({J(given.font.name.Utf8()), J(static_cast<long long>(given.font.size)),
                  J((given.font.attributes & Font::Bold) != 0), J((given.font.attributes & Font::Italic) != 0),
                  J((given.font.attributes & Font::Underline) != 0), J((given.font.attributes & Font::Strike) != 0),
                  given.font.useTheme ? "null" : J(given.font.color)}) +
            ",\"fill\":" +
            Join({J(pattern ? pattern : "none"), given.fill.fgColor.empty() ? "null" : J(given.fill.fgColor),
                  given.fill.bgColor.empty() ? "null" : J(given.fill.bgColor)}) +
            ",\"border\":" + Join(borders) + ",\"format\":" + J(code) + ",\"align\":" +
            Join({J(static_cast<long long>(given.horizontal)), J(static_cast<long long>(given.vertical)),
                  J(given.wrapText), J(static_cast<long long>(given.textRotation))}) +
            "}";
        // Any of the letters d, m, y, h or s counts. "yyyy-mm-dd hh:mm" is dateish and "0.0E+00"
        // is not, and "[Red]0.0;[Blue]-0.0" is dateish too through the d of "Red". Numbers under
        // such a style are kept inside the range of dates.
        record.dateish = code.find_first_of("dmyhs") != std::string::npos && code != "General";
        // The index can go past the end, in which case the vector grows; the gaps hold empty
        // records, which FillSheet treats as unknown styles.
        if (index >= m_Styles.size())
            m_Styles.resize(index + 1);
        m_Styles[index] = record;
    }
}

void Book::AddSheets()
{
    // One to three worksheets. form picks the creation call. Widths are passed only to forms 1, 3
    // and 4, hideGrid only to 1 and 4, and frozen panes only to 2 and 3.
    const uint32_t count = 1 + rng.Below(3);
    for (uint32_t i = 0; i < count; ++i) {
        SheetRecord s;
        const std::string title = NewTitle();
        const uint32_t form = rng.Below(6);
        const bool takesWidths = form == 1 || form == 3 || form == 4;
        std::vector<ColumnWidth> widths;
        // The ranges never overlap: each begins zero to two columns after the previous one ended.
        // For example, next = 0 may give 1..3, and the following range then starts at 4..6.
        if (takesWidths && rng.Percent(40)) {
            const uint32_t n = 1 + rng.Below(3);
            uint32_t next = 0;
            for (uint32_t k = 0; k < n; ++k) {
                ColumnWidth w;
                w.first = next + rng.Below(3);
                w.last = w.first + rng.Below(3);
                next = w.last + 1;
                // Steps of 1/8, from 0 up to 1999 / 8 = 249.875, each exact in a float.
                w.width = static_cast<float>(rng.Below(2000)) / 8.0f;
                // A refused width is still passed to the call, so the call is made, but it is kept
                // out of the expected widths.
                if (Refuse(10))
                    w.width = -1.0f, m_MustFail = true;
                else
                    s.widths.push_back(Join({J(static_cast<long long>(w.first)), J(static_cast<long long>(w.last)),
                                             J(static_cast<double>(w.width))}));
                widths.push_back(w);
            }
        }
        s.hideGrid = rng.Percent(30);
        if (rng.Percent(30)) {
            s.frozenColumns = rng.Below(3);
            s.frozenRows = rng.Below(3);
        }
        const CSheet* after = nullptr;
        switch (form) {
            case 0: s.sheet = m_Book->CreateSheet(UniString(title)); break;
            case 1: s.sheet = m_Book->CreateSheet(UniString(title), widths, s.hideGrid); break;
            case 2: s.sheet = m_Book->CreateSheet(UniString(title), s.frozenColumns, s.frozenRows); break;
            case 3: s.sheet = m_Book->CreateSheet(UniString(title), s.frozenColumns, s.frozenRows, widths); break;
            case 4: s.sheet = m_Book->AddSheet(title, widths, s.hideGrid); break;
            default: {
                // "none" is asked for when no sheet exists yet. Otherwise the title is one an
                // earlier sheet carries, and after becomes the first sheet with it. When no sheet
                // matches, after stays null and no placement is recorded.
                const std::string afterTitle = m_Sheets.empty() ? "none" : rng.Pick(m_Sheets).title;
                for (const SheetRecord& other : m_Sheets)
                    if (other.title == afterTitle && after == nullptr)
                        after = other.sheet;
                s.sheet = m_Book->AddSheetAfter(title, afterTitle);
                break;
            }
        }
        // The call took no hideGrid or frozen panes in these forms, so the record drops the drawn
        // values and expects none.
        if (form != 1 && form != 4)
            s.hideGrid = false;
        if (form != 2 && form != 3)
            s.frozenColumns = s.frozenRows = 0;
        // Read back rather than taken from the request, since the writer may give another title.
        s.title = s.sheet->GetTitle().Utf8();
        ExpectNewTitle(title, *s.sheet);
        if (rng.Percent(15)) {
            // A title set later is taken as it is; Save fails for one readers refuse (see the
            // check before Save). The sheets made after it neither take the new title nor miss
            // the one given up.
            const std::string before = s.title;
            // Most renames use a normalized title. The rest may be empty or unnormalized, and the
            // check before Save then makes the workbook expected to fail.
            s.title = rng.Percent(70) ? NormalizeSheetName(Title()) : Title();
            s.sheet->SetTitle(UniString(s.title));
            Renamed(before, s.title);
        }
        m_TabOrder.emplace_back(s.sheet, s.title);
        if (after != nullptr)
            m_PlacedAfter.emplace_back(s.sheet, after);
        m_Sheets.push_back(std::move(s));
    }
}

void Book::FillSheet(SheetRecord& s)
{
    // All cell writes go through the sheet's current row and currentColumn, which the loop moves
    // forward on its own between cells.
    CWorksheet& sheet = *s.sheet;
    // Now and then the cells start past row 99,999: an extent longer than the whole sheet's
    // "A1:XFD1048576", which readers in read-only mode take as the sheet's.
    uint32_t first = 1;
    // The empty rows are made by BeginRow alone, so the first row with cells is numbered 100000 or
    // more.
    if (rng.Percent(3)) {
        first = 100000 + rng.Below(1000);
        for (uint32_t r = 1; r < first; ++r)
            sheet.BeginRow();
    }
    const uint32_t rows = rng.Below(9);
    for (uint32_t r = first; r < first + rows; ++r) {
        double height = 0;
        // A height of 1.25..400.25 is taken. A height of 410 or NaN is refused and marks the
        // workbook; 0 means no height.
        if (rng.Percent(15))
            height = 1 + rng.Below(400) + 0.25;
        else if (Refuse(5))
            height = rng.Percent(50) ? 410.0 : std::nan(""), m_MustFail = true;
        if (rng.Percent(10)) {
            const size_t last = rng.Below(10);
            // Rows begin in one of two ways, and both get the same height. The first argument is a
            // random number below 10.
            sheet.AddRowHeader(last, height);
        } else {
            sheet.BeginRow(height);
        }
        // Only heights the writer keeps are expected: 0 is excluded, and NaN fails both
        // comparisons, so it is excluded too.
        if (height > 0 && height <= kMaxRowHeight)
            s.rowHeights.push_back(Join({J(static_cast<long long>(r)), J(height)}));
        s.rows = r;
        const uint32_t cells = rng.Below(7);
        for (uint32_t c = 0; c < cells; ++c) {
            // A cell past XFD is refused, which only the workbooks chosen for refusals meet.
            if (sheet.currentColumn >= kMaxColumns && !m_Hostile)
                break;
            if (rng.Percent(15))
                sheet.currentColumn += rng.Below(3);
            else if (first == 1 && rng.Percent(2))  // not late: a reader walks every cell up to XFD
                sheet.currentColumn = std::max(sheet.currentColumn, kMaxColumns - 1 - rng.Below(2));  // XFD
            // Moving back to column 0 after cells in the row is refused by the sheet itself.
            // HasRefusedCells then reports it, and Make sets m_MustFail from it.
            if (Refuse(3))
                sheet.currentColumn = 0;  // refused when a cell of the row was written; the sheet says

            const uint32_t col = sheet.currentColumn;
            size_t style = 0;
            // Any index below the record's size may be drawn. One without a record (a refused
            // style) falls back to 0, so only the Refuse branch below uses an index AddStyle never
            // returned.
            if (rng.Percent(40))
                style = rng.Below(static_cast<uint32_t>(m_Styles.size()));
            bool styleKnown = style < m_Styles.size() && (style < 2 || m_Styles[style].json != "");
            if (!styleKnown)
                style = 0, styleKnown = true;
            // An index five past the last known style is one AddStyle never returned, and the cell
            // must be refused.
            if (Refuse(3))
                style = m_Styles.size() + 5, m_MustFail = true;
            const bool dateish = style < m_Styles.size() && m_Styles[style].dateish;
            const std::string ref = Ref(r, col);
            std::string kind, value;
            // Text is drawn twice as often as the other seven kinds.
            switch (rng.Below(8)) {
                case 0:
                case 1: {
                    std::string text = Text(true);
                    // The longest text a cell keeps, and one unit more, also of bytes each written
                    // as one U+FFFD.
                    if (Refuse(3))
                        text = std::string(kMaxCellText + 1, rng.Percent(50) ? 'x' : '\x80'), m_MustFail = true;
                    else if (rng.Percent(1))
                        text = std::string(kMaxCellText, rng.Percent(50) ? 'y' : '\xF0');
                    sheet.AddCell(text, style);
                    // Empty text writes no value. A styled one is expected as an empty cell; an
                    // unstyled one leaves nothing to expect and is skipped.
                    if (text.empty())
                        kind = style != 0 ? "empty" : "skip";
                    else
                        kind = "s", value = J(StrayBytesReplaced(text));
                    break;
                }
                case 2: {
                    double v = rng.Percent(50) ? rng.Pick(kNumbers) : (rng.Unit() - 0.5) * 1e6;
                    // Infinity and NaN are expected to read back as the #NUM! error, with kind
                    // "e".
                    if (rng.Percent(5))
                        v = rng.Percent(50) ? std::numeric_limits<double>::infinity() : std::nan("");
                    // Under a date format, a finite value is replaced by a time of day below 1 or
                    // by a day count from 61 up to 80061 (61 plus 80000 days at most).
                    if (dateish && std::isfinite(v))
                        v = rng.Percent(30) ? rng.Unit() : 61 + rng.Unit() * 80000;
                    sheet.AddCell(v, style);
                    kind = std::isfinite(v) ? (dateish ? "d" : "n") : "e";
                    value = std::isfinite(v) ? J(v) : J("#NUM!");
                    break;
                }
                case 3: {
                    if (dateish) {
                        // Under a date format a whole number is a day count in the same range, so
                        // it reads back as a date.
                        const double v = 61 + rng.Below(80000);
                        sheet.AddCell(static_cast<int>(v), style);
                        kind = "d", value = J(v);
                        break;
                    }
                    // Each integer type is tried at or near its limits, and every result has kind
                    // "i", so the checker compares the exact integer.
                    switch (rng.Below(4)) {
                        case 0: {
                            const int v = rng.Pick(std::vector<int>{0, -1, std::numeric_limits<int>::min(),
                                                                    std::numeric_limits<int>::max()});
                            sheet.AddCell(v, style);
                            value = J(static_cast<long long>(v));
                            break;
                        }
                        case 1: {
                            const unsigned v = std::numeric_limits<unsigned>::max() - rng.Below(3);
                            sheet.AddCell(v, style);
                            value = J(static_cast<unsigned long long>(v));
                            break;
                        }
                        case 2: {
                            const long long v = rng.Pick(std::vector<long long>{
                                std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), 42});
                            sheet.AddCell(v, style);
                            value = J(v);
                            break;
                        }
                        default: {
                            const unsigned long long v = std::numeric_limits<unsigned long long>::max() - rng.Below(5);
                            sheet.AddCell(v, style);
                            value = J(v);
                            break;
                        }
                    }
                    kind = "i";
                    break;
                }
                case 4: {
                    CellDataTime t;
                    t.style = style;
                    if (rng.Percent(50)) {
                        t.value = CellDataTime::FromGregorian(
                            static_cast<uint16_t>(1900 + rng.Below(200)), static_cast<uint16_t>(1 + rng.Below(12)),
                            static_cast<uint16_t>(1 + rng.Below(28)), static_cast<uint16_t>(rng.Below(24)),
                            static_cast<uint16_t>(rng.Below(60)));
                        if (rng.Percent(5))
                            t.value = CellDataTime::FromGregorian(2024, 13, 40);  // NaN: #NUM!
                    } else {
                        // Whole days plus a number of seconds below 86400 as a fraction of a day.
                        // For example, 43200 seconds add 0.5.
                        t.value = 61 + rng.Below(70000) + rng.Below(86400) / 86400.0;
                    }
                    sheet.AddCell(t);
                    // Like a number, the kind follows the cell's style, and a NaN value from an
                    // impossible date is the #NUM! error.
                    kind = std::isfinite(t.value) ? (dateish ? "d" : "n") : "e";
                    value = std::isfinite(t.value) ? J(t.value) : J("#NUM!");
                    break;
                }
                case 5: {
                    std::string formula = rng.Pick(kFormulas);
                    // A formula of "=" alone, or one longer than kMaxFormula, is refused and marks
                    // the workbook.
                    if (Refuse(5))
                        formula = rng.Percent(50) ? std::string("=") : std::string(kMaxFormula + 1, '1'),
                        m_MustFail = true;
                    sheet.AddFormula(formula.c_str(), style);
                    kind = "f";
                    // The record drops one leading '=', applies XmlSafe and puts a single '='
                    // back. So "=PI()*2" and "SUM(A1:A3)" are expected as "=PI()*2" and
                    // "=SUM(A1:A3)".
                    value = J("=" + XmlSafe(formula.front() == '=' ? formula.substr(1) : formula));
                    break;
                }
                case 6: {
                    // A null text is written like an empty one: an empty cell when styled, nothing
                    // otherwise.
                    sheet.AddCell(static_cast<const char*>(nullptr), style);
                    kind = style != 0 ? "empty" : "skip";
                    break;
                }
                default: {
                    const float v = static_cast<float>(rng.Unit() * 1000);
                    // Under a date format the float is fixed at 100, inside the range of dates.
                    // Its double value is what is expected.
                    sheet.AddCell(dateish ? 100.0f : v, style);
                    kind = dateish ? "d" : "n";
                    value = J(static_cast<double>(dateish ? 100.0f : v));
                    break;
                }
            }
            // Once the sheet reports a refused cell, later cells go unrecorded. Make then expects
            // Save to fail.
            if (kind != "skip" && !sheet.HasRefusedCells())
                s.cells.push_back(
                    Join({J(ref), J(kind), value.empty() ? "null" : value, J(static_cast<long long>(style))}));
        }
        // Rows end with EndRow or without it, so both ways reach the next row.
        if (rng.Percent(70))
            sheet.EndRow();
    }
    // Writing at kMaxColumns is past the last column. The sheet refuses the cell, and the workbook
    // is marked.
    if (Refuse(15)) {
        sheet.BeginRow();
        sheet.currentColumn = kMaxColumns;
        sheet.AddCell(1.0);  // past XFD: refused
        m_MustFail = true;
    }
}

void Book::AddMerges(SheetRecord& s)
{
    // Up to three merges, each at least two rows below the last written row, so no recorded cell
    // falls inside one.
    const uint32_t count = rng.Below(4);
    for (uint32_t i = 0; i < count; ++i) {
        // Merges go below the cells (their cells other than the top left read back empty).
        const uint32_t top = s.rows + 2 + rng.Below(20), left = rng.Below(8);
        const uint32_t bottom = top + rng.Below(3), right = left + rng.Below(3);
        bool overlaps = false;
        for (const auto& m : s.merges)
            overlaps = overlaps || !(bottom < m[0] || top > m[2] || right < m[1] || left > m[3]);
        const bool single = top == bottom && left == right;
        // An overlapping or single-cell merge is normally skipped. In workbooks chosen for
        // refusals it is made 30% of the time, and it marks the workbook.
        if ((overlaps || single) && !Refuse(30))
            continue;
        // The corners are given in either order; the record keeps top left first.
        if (rng.Percent(50))
            s.sheet->MergeCells({top, left}, {bottom, right});
        else
            s.sheet->MergeCells({bottom, right}, {top, left});
        if (overlaps || single)
            m_MustFail = true;
        else
            s.merges.push_back({top, left, bottom, right});
    }
}

void Book::AddNotes(SheetRecord& s)
{
    // Cells that already carry a note; a second note on one of them must be refused.
    std::set<std::pair<uint32_t, uint32_t>> taken;
    const uint32_t count = rng.Below(3);
    for (uint32_t i = 0; i < count; ++i) {
        // Notes fall in rows 1..12 and columns 0..5, so they may land on written cells or inside
        // merges.
        const uint32_t row = 1 + rng.Below(12), col = rng.Below(6);
        // openpyxl shows no note on a merged cell but the top left one.
        bool merged = false;
        for (const auto& m : s.merges)
            merged =
                merged || (row >= m[0] && row <= m[2] && col >= m[1] && col <= m[3] && !(row == m[0] && col == m[1]));
        if (merged)
            continue;
        std::string text;
        bool ok;
        // Half the notes are plain text. The rest are rich: one to three runs with their own
        // fonts, and the expected text is the runs joined in order.
        if (rng.Percent(50)) {
            text = Text(false);
            ok = m_Book->AddCellComment(*s.sheet, {row, col}, UniString(text));
            EXPECT_EQ(ok, !taken.count({row, col})) << "a second note on " << Ref(row, col);
        } else {
            Comment comment;
            comment.cell = {row, col};
            bool badFont = false;
            const uint32_t runs = 1 + rng.Below(3);
            for (uint32_t k = 0; k < runs; ++k) {
                Font font;
                if (rng.Percent(50))
                    font.name = rng.Pick(kFontNames);
                font.size = static_cast<int32_t>(6 + rng.Below(20));
                // Sizes 6..25 are taken; 0, -1 and 410 must make AddCellComment refuse the note.
                if (rng.Percent(3))
                    font.size = rng.Pick(std::vector<int32_t>{0, -1, 410}), badFont = true;
                font.attributes = static_cast<int32_t>(rng.Below(16));
                if (rng.Percent(30)) {
                    font.useTheme = false;
                    font.color = rng.Percent(90) ? rng.Pick(kColors) : rng.Pick(kBadColors);
                    // The expectation counts a colour as bad only when IsColor rejects it and it
                    // is not eight characters long.
                    badFont = badFont || (!CChart::IsColor(font.color) && font.color.size() != 8);
                }
                const std::string run = Text(false);
                text += run;
                comment.runs.emplace_back(font, UniString(run));
            }
            comment.isHidden = rng.Percent(70);
            // The box's first value runs from -20 up to 179, so negative values are passed too;
            // none of them is expected to be refused.
            comment.box = {static_cast<int32_t>(rng.Below(200)) - 20, static_cast<int32_t>(rng.Below(200)),
                           static_cast<int32_t>(rng.Below(300)), static_cast<int32_t>(rng.Below(300))};
            ok = m_Book->AddCellComment(*s.sheet, comment);
            EXPECT_EQ(ok, !badFont && !taken.count({row, col})) << "a note on " << Ref(row, col);
        }
        if (!ok)
            continue;
        taken.insert({row, col});
        s.notes.push_back(Join({J(Ref(row, col)), J(text)}));
    }
}

void Book::AddNames()
{
    // Up to four names. Each goes through one of five calls, with a scope that may be a worksheet,
    // a chartsheet or none, and the call's result is checked against what the name and scope
    // allow.
    const uint32_t count = rng.Below(5);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = rng.Pick(kNames);
        if (rng.Percent(5))
            name = rng.Pick(kLongNames);
        const std::string comment = rng.Percent(30) ? Text(false) : "";
        const SheetRecord& target = rng.Pick(m_Sheets);
        // A worksheet scope in 30% of names. Otherwise, when chartsheets exist, 20% take a
        // chartsheet, so a name's scope is never both.
        const SheetRecord* scope = rng.Percent(30) ? &rng.Pick(m_Sheets) : nullptr;
        // A chartsheet may be a name's scope, but holds no cells a name could refer to.
        const std::pair<const CSheet*, std::string>* chartsheetScope =
            scope == nullptr && !m_ChartsheetTitles.empty() && rng.Percent(20) ? &rng.Pick(m_ChartsheetTitles)
                                                                               : nullptr;
        // Now and then the target of a cell or range name is a chartsheet, which holds no cells;
        // those calls must be refused.
        const CSheet* onChartsheet =
            !m_ChartsheetTitles.empty() && rng.Percent(5) ? rng.Pick(m_ChartsheetTitles).first : nullptr;
        const CSheet* scopeSheet = scope ? scope->sheet : chartsheetScope ? chartsheetScope->first : nullptr;
        std::string scopeTitle = scope ? scope->title : chartsheetScope ? chartsheetScope->second : "";
        const bool valid = IsValidDefinedName(name);
        const std::string key = SheetNameKey(name);
        // A name whose key an earlier name took must be refused by the AddDefinedName forms.
        const bool known = m_Names.count(key) != 0;
        std::string kind, value;
        bool ok = false, replaces = false;
        // Corners in rows 1..100 and columns 0..29, drawn for every name whether the chosen call
        // uses them or not, so the draws stay in step.
        const CellCoord a{1 + rng.Below(100), rng.Below(30)}, b{1 + rng.Below(100), rng.Below(30)};
        switch (rng.Below(5)) {
            case 0: {
                double v = rng.Pick(kNumbers);
                if (rng.Percent(5))
                    v = std::numeric_limits<double>::infinity();
                ok = m_Book->AddDefinedName(UniString(name), v, UniString(comment), scopeSheet);
                // A constant must be finite; infinity is refused even for a valid, new name.
                EXPECT_EQ(ok, valid && !known && std::isfinite(v)) << "constant name";
                kind = "const", value = J(v);
                break;
            }
            case 1:
                ok = m_Book->AddDefinedName(UniString(name), onChartsheet ? onChartsheet : target.sheet, a,
                                            UniString(comment), scopeSheet);
                EXPECT_EQ(ok, valid && !known && !onChartsheet) << "cell name";
                // The reference is absolute in both parts: column 2 and row 7 give "$C$7".
                kind = "ref", value = Join({J(target.title), J("$" + Column(a.col) + "$" + std::to_string(a.row))});
                break;
            case 2: {
                ok = m_Book->AddDefinedName(UniString(name), onChartsheet ? onChartsheet : target.sheet, a, b,
                                            UniString(comment), scopeSheet);
                EXPECT_EQ(ok, valid && !known && !onChartsheet) << "range name";
                // The record uses the corners as OrderedCorners arranges them, whichever way a and
                // b were drawn.
                const auto [tl, br] = OrderedCorners(a, b);
                kind = "ref", value = Join({J(target.title), J("$" + Column(tl.col) + "$" + std::to_string(tl.row) +
                                                               ":$" + Column(br.col) + "$" + std::to_string(br.row))});
                break;
            }
            case 3: {
                // "=" alone leaves no formula and must be refused.
                const std::string formula = rng.Percent(5) ? "=" : rng.Pick(kFormulas);
                ok = m_Book->AddDefinedName(UniString(name), UniString(formula), UniString(comment), scopeSheet);
                EXPECT_EQ(ok, valid && !known && formula != "=") << "formula name";
                kind = "formula", value = J(XmlSafe(formula.front() == '=' ? formula.substr(1) : formula));
                break;
            }
            default: {
                // Its scope is a worksheet, if any.
                ok = m_Book->DefineName(name, *target.sheet, a, b, comment, scope ? scope->sheet : nullptr);
                // DefineName succeeds for any valid name, whether new or known, and its result
                // depends on validity alone.
                EXPECT_EQ(ok, valid) << "DefineName";
                // DefineName was given no chartsheet scope, so a chartsheet title drawn for
                // scopeTitle must not be expected.
                if (scope == nullptr)
                    scopeTitle.clear();
                replaces = true;
                const auto [tl, br] = OrderedCorners(a, b);
                kind = "ref", value = Join({J(target.title), J("$" + Column(tl.col) + "$" + std::to_string(tl.row) +
                                                               ":$" + Column(br.col) + "$" + std::to_string(br.row))});
                break;
            }
        }
        // A refused call changes nothing. A known name kept by an AddDefinedName form that somehow
        // succeeded would not replace the entry, while DefineName's always does.
        if (!ok || (known && !replaces))
            continue;
        // A local name refers to its sheet by the sheet's place in the tab order, which the
        // checker finds from the title.
        m_Names[key] = Join({J(name), J(kind), value, J(comment), scopeTitle.empty() ? "null" : J(scopeTitle)});
    }
}

void Book::AddPictures(SheetRecord& s)
{
    // Up to two pictures per sheet. The files come from the set written by the test: three good
    // pictures, a truncated PNG, a missing file and a text file.
    const uint32_t count = rng.Below(3);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string file = rng.Pick(
            std::vector<std::string>{"grey.png", "dot.gif", "bild ü.PNG", "damaged.png", "missing.png", "text.txt"});
        const std::string path = m_Pictures + "/" + file;
        const std::string shown = "pictures/" + file;  // as the checker finds it
        // Only the three complete pictures may be placed; every other file must be refused.
        const bool good = file == "grey.png" || file == "dot.gif" || file == "bild ü.PNG";
        DrawingPoint from{rng.Below(10), rng.Below(100000), rng.Below(20), rng.Below(100000)};
        bool ok;
        if (rng.Percent(50)) {
            DrawingPoint to{from.col + rng.Below(5), rng.Below(100000), from.row + rng.Below(5), rng.Below(100000)};
            // Within one column or row, the far corner's offset may not come before the near
            // one's. From column 2 at offset 500 to column 2 at offset 300 is refused; to column 3
            // at any offset is accepted.
            const bool anchorOk =
                (to.col != from.col || to.colOff >= from.colOff) && (to.row != from.row || to.rowOff >= from.rowOff);
            ok = m_Book->AddImage(*s.sheet, path, from, to);
            EXPECT_EQ(ok, good && anchorOk) << file;
        } else {
            // About one call in twenty passes a zero scale, which must be refused; other scales
            // are 1..400.
            const auto scale = static_cast<uint16_t>(rng.Percent(5) ? 0 : 1 + rng.Below(400));
            ok = m_Book->AddImage(*s.sheet, path, from, scale, static_cast<uint16_t>(1 + rng.Below(400)));
            EXPECT_EQ(ok, good && scale != 0) << file;
        }
        if (ok)
            s.objects.push_back(Join({J("picture"), J(shown)}));
    }
}

std::string Book::Bound()
{
    // Half the bounds are empty. The rest come 60% from kNumericBounds and 40% from kOtherBounds.
    if (rng.Percent(50))
        return "";
    return rng.Percent(60) ? rng.Pick(kNumericBounds) : rng.Pick(kOtherBounds);
}

// Sets the chart's options at random and adds its series; json gets the chart's expectations.
void Book::ConfigureChart(CChart& chart, EChartTypes type, std::string& json)
{
    // Every option is drawn for every chart type, so options the type does not use are set too.
    auto& d = chart.diagramm;
    // Only these three types have axes. For the others, no axis title, bound or secondary diagram
    // is expected.
    const bool axes = type == CHART_LINE || type == CHART_BAR || type == CHART_SCATTER;
    if (rng.Percent(60))
        d.name = UniString(Text(false));
    if (rng.Percent(30))
        d.nameSize = rng.Pick(std::vector<uint32_t>{1, 10, 18, 4000, 0, 4001, 100000});
    d.legend_pos = rng.Below(10);
    d.tableData = rng.Below(4);
    d.barDir = rng.Below(2);
    d.barGroup = rng.Below(3);
    d.scatterStyle = rng.Below(2);
    d.blanksAs = rng.Below(4);
    d.plotHidden = rng.Percent(20);
    // The directions of the linear gradients the part draws, as the part writes them: the plot
    // area's fill comes first.
    std::vector<std::string> gradients;
    // The plot area's fill is handled first, so gradients lists directions in the order the part
    // writes them.
    for (CChart::AreaFill* fill : {&d.areaFill, &d.chartFill}) {
        fill->fillType = rng.Below(5);
        fill->color = rng.Percent(80) ? rng.Pick(kColors) : rng.Pick(kBadColors);
        fill->gradientType = rng.Below(5);
        fill->gradientDirection = rng.Below(6);
        const auto& [angle, direction] = rng.Pick(kGradientAngles);
        fill->angle = angle;
        fill->scaled = rng.Percent(50);
        if (rng.Percent(30))
            fill->stops = {{0, "FFFFFF"}, {100, "000000"}};
        // Zero to three more stops land at positions -10..119 with colours that may be bad. Stops
        // outside 0..100 or with a bad colour do not count as drawn.
        for (uint32_t k = rng.Below(4); k > 0; --k)
            fill->stops[static_cast<int>(rng.Below(130)) - 10] = rng.Percent(80) ? rng.Pick(kColors) : "zz";
        fill->pattern = rng.Below(50);
        fill->patternFgColor = rng.Pick(kColors);
        fill->patternBgColor = rng.Percent(50) ? rng.Pick(kColors) : "";
        // A gradient needs two stops a reader draws.
        const auto drawn = std::count_if(fill->stops.begin(), fill->stops.end(), [](const auto& stop) {
            return stop.first >= 0 && stop.first <= 100 && CChart::IsColor(stop.second);
        });
        // A direction is expected only for fill type 2 with gradient type 0, at least two drawn
        // stops, and an angle the table gives a direction for. The zero and NaN angles give none.
        if (fill->fillType == 2 && drawn >= 2 && fill->gradientType == 0 && direction != nullptr)
            gradients.push_back(J(direction));
    }
    d.dataLabels.showVal = rng.Percent(30);
    d.dataLabels.showPercent = rng.Percent(30);
    d.dataLabels.showLeaderLines = rng.Percent(30);
    d.firstSliceAng = static_cast<uint16_t>(rng.Below(1000));
    d.holeSize = rng.Below(120);
    // A secondary chart type is chosen only for charts with axes, and may be one without axes.
    if (axes && rng.Percent(30))
        d.typeAdditional = rng.Pick(std::vector<EChartTypes>{CHART_LINE, CHART_BAR, CHART_SCATTER, CHART_PIE});

    std::vector<std::string> titles, bounds;
    if (!d.name.empty())
        titles.push_back(J(XmlSafe(d.name.Utf8())));
    CChart::Axis* axisList[] = {&chart.xAxis, &chart.yAxis, &chart.x2Axis, &chart.y2Axis};
    for (CChart::Axis* axis : axisList) {
        if (rng.Percent(40))
            axis->name = UniString(Text(false));
        if (rng.Percent(30))
            axis->nameSize = rng.Pick(std::vector<uint32_t>{1, 10, 4000, 0, 4001, 42949673});
        axis->pos = rng.Below(6);
        axis->gridLines = rng.Below(4);
        axis->cross = rng.Below(3);
        axis->minValue = Bound();
        axis->maxValue = Bound();
        axis->lblSkip = static_cast<int32_t>(rng.Below(4)) - 1;
        axis->markSkip = static_cast<int32_t>(rng.Below(4)) - 1;
        // Includes the extreme int32_t values; none marks the workbook.
        if (rng.Percent(30))
            axis->lblAngle =
                rng.Pick(std::vector<int32_t>{-1, 0, 45, -90, 35791, 35792, -35792, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()});
    }

    // Series over ranges of the worksheets.
    std::vector<std::string> refs, seriesTitles;
    bool second = false;
    // In workbooks chosen for refusals, a chart sometimes gets no series at all. mainCount stays 0
    // and the workbook must fail.
    const uint32_t count = Refuse(15) ? 0 : 1 + rng.Below(3);
    size_t mainCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // The first series always goes to the main diagram; later ones do 60% of the time.
        const bool main = i == 0 || !rng.Percent(40);
        const EChartTypes target = main ? type : d.typeAdditional;
        CChart::Series series;
        const SheetRecord& values = rng.Pick(m_Sheets);
        const SheetRecord& categories = rng.Pick(m_Sheets);
        // Values come from rows first..last of column col, and categories from the same rows one
        // column to the right, on independently drawn sheets.
        const uint32_t col = rng.Below(5), first = 1 + rng.Below(5), last = first + rng.Below(6);
        series.valSheet = values.sheet;
        series.valAxisFrom = {first, col};
        series.valAxisTo = {last, col};
        // Scatter series always get categories; other types get them 60% of the time.
        const bool withCategories = target == CHART_SCATTER || rng.Percent(60);
        if (withCategories) {
            series.catSheet = categories.sheet;
            series.catAxisFrom = {first, col + 1};
            series.catAxisTo = {last, col + 1};
        }
        if (rng.Percent(50))
            series.title = UniString(Text(false));
        series.marker.type = rng.Below(6);
        series.marker.size = rng.Below(80);
        series.marker.fillColor = rng.Pick(kColors);
        // Bad colours and odd widths here do not mark the workbook, so they must not make Save
        // fail.
        series.marker.lineColor = rng.Percent(80) ? rng.Pick(kColors) : rng.Pick(kBadColors);
        series.marker.lineWidth = rng.Pick(std::vector<double>{0.5, 0, -1, 2000, std::nan("")});
        series.lineStyle = rng.Below(4);
        series.lineWidth = rng.Pick(std::vector<double>{1, 0.25, -3, 1e9, std::nan("")});
        series.color = rng.Percent(80) ? rng.Pick(kColors) : rng.Pick(kBadColors);
        series.dashType = rng.Below(5);
        series.barFill = rng.Below(4);
        series.invertIfNegative = rng.Percent(50);
        series.invertColor = rng.Percent(50) ? rng.Pick(kColors) : rng.Pick(kBadColors);
        series.dataLabels.showVal = rng.Percent(30);
        series.dataLabels.showCatName = rng.Percent(30);
        series.dataLabels.showSerName = rng.Percent(20);
        series.dataLabels.showLeaderLines = rng.Percent(20);
        // Now and then values or categories on a sheet that holds none of this workbook's
        // cells: another workbook's worksheet, or a chartsheet. Refused.
        bool foreign = false;
        // The other sheet is another workbook's worksheet half the time, or whenever there is no
        // chartsheet; otherwise it is a chartsheet.
        if (rng.Percent(5)) {
            const CSheet* other =
                m_ChartsheetTitles.empty() || rng.Percent(50) ? &Foreign() : rng.Pick(m_ChartsheetTitles).first;
            if (withCategories && rng.Percent(50))
                series.catSheet = other;
            else
                series.valSheet = other;
            foreign = true;
        }
        // Now and then a range that leaves the sheet: row 0, a row past the last, a column
        // past XFD. Refused, or written as a reference readers resolve.
        bool outside = false;
        // The writer may refuse such a range or take it. The record does not depend on which, and
        // a refusal here alone marks nothing.
        if (rng.Percent(4)) {
            CellCoord& corner = rng.Percent(50) ? series.valAxisFrom : series.valAxisTo;
            switch (rng.Below(3)) {
                case 0: corner.row = 0; break;
                case 1: corner.row = kMaxRows + 1; break;
                default: corner.col = kMaxColumns; break;
            }
            outside = true;
        }
        // A refused series is left out of the record. Only a range outside the sheet or a foreign
        // sheet may explain the refusal.
        if (!chart.AddSeries(series, main)) {
            EXPECT_TRUE(outside || foreign) << "a series with values inside the sheet was refused";
            continue;
        }
        EXPECT_FALSE(foreign) << "a series on a sheet without this workbook's cells was taken";
        // A secondary series appears in the part only when the secondary type has axes, and only
        // as part of a second diagram when the main type has axes too.
        const bool written = main || (d.typeAdditional == CHART_LINE || d.typeAdditional == CHART_BAR ||
                                      d.typeAdditional == CHART_SCATTER);
        if (main)
            ++mainCount;
        else
            second = second || (written && axes);
        auto range = [](CellCoord from, CellCoord to) {
            return "$" + Column(from.col) + std::to_string(from.row) + ":$" + Column(to.col) + std::to_string(to.row);
        };
        // A secondary series that is not written adds no references or title to the expectations.
        if (!main && !(written && axes))
            continue;
        refs.push_back(Join({J(values.title), J(range(series.valAxisFrom, series.valAxisTo))}));
        if (withCategories)
            refs.push_back(Join({J(categories.title), J(range(series.catAxisFrom, series.catAxisTo))}));
        if (!series.title.empty())
            seriesTitles.push_back(J(XmlSafe(series.title.Utf8())));
    }
    // A chart whose main diagram ended up without series must make Save fail.
    if (mainCount == 0)
        m_MustFail = true;
    // The second diagram, its axes and its series' references are written only when both
    // diagrams have axes and it has a series.
    std::vector<CChart::Axis*> written;
    // The main axes are checked for every chart with axes, and the secondary pair only when a
    // secondary series was written.
    if (axes) {
        written = {&chart.xAxis, &chart.yAxis};
        if (second)
            written.insert(written.end(), {&chart.x2Axis, &chart.y2Axis});
    }
    for (CChart::Axis* axis : written) {
        if (!axis->name.empty())
            titles.push_back(J(XmlSafe(axis->name.Utf8())));
        // A bound is expected only when it came from kNumericBounds. An empty or non-numeric bound
        // expects none, so the pair is [min or null, max or null] per axis.
        const bool minIs =
            std::find(kNumericBounds.begin(), kNumericBounds.end(), axis->minValue) != kNumericBounds.end();
        const bool maxIs =
            std::find(kNumericBounds.begin(), kNumericBounds.end(), axis->maxValue) != kNumericBounds.end();
        bounds.push_back(Join({minIs ? J(axis->minValue) : "null", maxIs ? J(axis->maxValue) : "null"}));
    }
    json = "{\"titles\":" + Join(titles) + ",\"bounds\":" + Join(bounds) + ",\"gradients\":" + Join(gradients) +
           ",\"refs\":" + Join(refs) + ",\"series\":" + Join(seriesTitles) + ",\"axes\":" + J(axes) + "}";
}

// Zero to two charts per worksheet, made after every worksheet exists, since a series may draw its
// ranges from any of them.
void Book::AddCharts()
{
    for (SheetRecord& s : m_Sheets) {
        const uint32_t count = rng.Below(3);
        for (uint32_t i = 0; i < count; ++i) {
            const auto type = static_cast<EChartTypes>(rng.Below(5));
            DrawingPoint from{rng.Below(10), rng.Below(1000), rng.Below(20), rng.Below(1000)};
            // The far corner is one to eight columns and one to 15 rows past the near one, at zero
            // offsets, so the anchor is always in order.
            DrawingPoint to{from.col + 1 + rng.Below(8), 0, from.row + 1 + rng.Below(15), 0};
            CChart* chart = m_Book->AddChart(*s.sheet, from, to, type);
            EXPECT_NE(chart, nullptr);
            if (chart == nullptr)
                continue;
            std::string json;
            ConfigureChart(*chart, type, json);
            m_Charts.push_back(json);
            s.objects.push_back(Join({J("chart"), J(static_cast<long long>(chart->GetIndex()))}));
            // The chart just made must have the next index in sequence, starting at 1, which keeps
            // m_Charts aligned with the indexes the checker uses.
            EXPECT_EQ(chart->GetIndex(), m_Charts.size());
        }
    }
}

void Book::AddChartSheets()
{
    // Seven workbooks in ten get no chartsheet; the rest get one or two.
    const uint32_t count = rng.Percent(70) ? 0 : 1 + rng.Below(2);
    for (uint32_t i = 0; i < count; ++i) {
        const auto type = static_cast<EChartTypes>(rng.Below(5));
        const std::string asked = NewTitle();
        CChartsheet* sheet = m_Book->CreateChartSheet(UniString(asked), type);
        EXPECT_NE(sheet, nullptr);
        if (sheet == nullptr)
            continue;
        ExpectNewTitle(asked, *sheet);
        if (rng.Percent(20)) {
            // The chart's name is the chartsheet's title: a rename as SetTitle's.
            const std::string before = sheet->GetTitle().Utf8();
            // Renaming the chart renames the chartsheet, which is why both titles go to Renamed.
            sheet->GetChart().SetName(UniString(rng.Percent(70) ? NormalizeSheetName(Title()) : Title()));
            Renamed(before, sheet->GetTitle().Utf8());
        }
        // Recorded after any rename, so AddNames scopes and foreign series use the final title.
        m_ChartsheetTitles.emplace_back(sheet, sheet->GetTitle().Utf8());
        std::string json;
        ConfigureChart(sheet->GetChart(), type, json);
        m_Charts.push_back(json);
        // Chartsheets join the tab order after all worksheets, in the order they are made.
        m_TabOrder.emplace_back(sheet, sheet->GetTitle().Utf8());
        m_ChartSheets.push_back(
            Join({J(sheet->GetTitle().Utf8()), J(static_cast<long long>(sheet->GetChart().GetIndex()))}));
    }
}

// The calls run in a fixed order. Styles come first, because cells need their indexes. Worksheets
// are filled before charts, since series use any of them, and names come last, since their scope
// may be a chartsheet. Then the refusal checks, Save, and the expectations.
std::string Book::Make(bool& saved, bool& expectSaved)
{
    static const std::vector<std::string> kAuthors = {"Ann",     "_x0041_", "Zoë <z@x>",        "tab\there",
                                                      "ctl\x02", "日本",    "Rate\xEF\xBF\xBE", "Ann_x0041\x02"};
    // About a quarter of workbooks may make calls that must be refused; the rest are meant to
    // save.
    m_Hostile = rng.Percent(25);
    m_Author = rng.Pick(kAuthors);
    m_Book = std::make_unique<CWorkbook>(UniString(m_Author));
    // Half the workbooks set a fixed time and half one of the edge values.
    long long created = 1700000000;
    if (rng.Percent(50)) {
        created =
            rng.Pick(std::vector<long long>{0, -1, 951782400, 253402300799, 253402300800, -62135596800, -62135596801,
                                            std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()});
        m_Book->SetDocumentTime(static_cast<time_t>(created));
    } else {
        m_Book->SetDocumentTime(static_cast<time_t>(created));
    }
    // The expected time is clamped to the span between the two limits that appear in the list;
    // values beyond it are expected at those limits.
    created = std::clamp<long long>(created, -62135596800, 253402300799);

    AddStyles();
    AddSheets();
    for (SheetRecord& s : m_Sheets) {
        FillSheet(s);
        if (rng.Percent(40)) {
            Margin m;
            // Left and top margins are always accepted values. A right margin of -1 or NaN is
            // refused: the call is still made, but the record keeps the default margins.
            m.left = rng.Unit() * 2;
            m.top = rng.Below(3) * 0.25;
            if (Refuse(15))
                m.right = rng.Percent(50) ? -1.0 : std::nan(""), m_MustFail = true;
            else
                s.margins = m;
            s.sheet->SetMargin(m);
        }
        if (rng.Percent(30)) {
            s.landscape = rng.Percent(50);
            s.sheet->SetLandscape(s.landscape);
        }
        for (uint32_t k = rng.Below(3); k > 0; --k) {
            // id below 100, man 0 or 1, max below 16384. A refused break passes either a row id of
            // -1 or a column man of 2.
            const int id = static_cast<int>(rng.Below(100)), man = static_cast<int>(rng.Below(2)),
                      max = static_cast<int>(rng.Below(16384));
            const bool bad = Refuse(15);
            const bool rows = rng.Percent(50);
            if (rows)
                s.sheet->AddRowBreak(bad ? -1 : id, man, max);
            else
                s.sheet->AddColumnBreak(id, bad ? 2 : man, max);
            if (bad)
                m_MustFail = true;
            else
                (rows ? s.rowBreaks : s.columnBreaks)
                    .push_back(Join({J(static_cast<long long>(id)), J(static_cast<long long>(max)),
                                     J(static_cast<long long>(man))}));
        }
        // Clearing drops every break added so far, so the record is emptied with it.
        if (rng.Percent(5)) {
            s.sheet->ClearRowBreaks();
            s.rowBreaks.clear();
        }
        if (rng.Percent(5)) {
            s.sheet->ClearColumBreaks();
            s.columnBreaks.clear();
        }
        AddMerges(s);
        AddNotes(s);
        AddPictures(s);
    }
    AddCharts();
    AddChartSheets();
    AddNames();

    // Refusals recorded by the sheets themselves count too.
    for (const SheetRecord& s : m_Sheets)
        m_MustFail = m_MustFail || s.sheet->HasRefusedCells();
    // Titles set after their sheets were made must be ones readers take, and distinct.
    for (size_t i = 0; i < m_TabOrder.size(); ++i) {
        const std::string& title = m_TabOrder[i].second;
        // A title that is empty, or one NormalizeSheetName would change, means Save must fail. So
        // does a title equal under SheetNamesEqual to an earlier one.
        m_MustFail = m_MustFail || title.empty() || NormalizeSheetName(title) != title;
        for (size_t k = 0; k < i; ++k)
            m_MustFail = m_MustFail || SheetNamesEqual(title, m_TabOrder[k].second);
    }
    expectSaved = !m_MustFail;
    // One save in five goes through the wide-string overload of the same path.
    saved = rng.Percent(20) ? m_Book->Save(UniString(m_Path).Wide()) : m_Book->Save(m_Path);
    // A second Save must return false and write no file.
    if (rng.Percent(5)) {
        // A workbook is saved once.
        const std::string again = m_Path + ".again.xlsx";
        EXPECT_FALSE(m_Book->Save(again));
        EXPECT_FALSE(std::filesystem::exists(again));
    }
    // The workbook is destroyed here. From now on the CSheet pointers in m_TabOrder and
    // m_PlacedAfter serve only as keys for comparing.
    m_Book.reset();
    m_Elsewhere.reset();

    // The tab order: sheets by id, then the AddSheetAfter placements one after the other.
    std::vector<std::pair<const CSheet*, std::string>> order = m_TabOrder;
    for (const auto& [sheet, after] : m_PlacedAfter) {
        auto moved = std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.first == sheet; });
        const auto entry = *moved;
        order.erase(moved);
        auto anchor = std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.first == after; });
        order.insert(anchor == order.end() ? order.end() : anchor + 1, entry);
    }
    std::vector<std::string> titles;
    for (const auto& e : order)
        titles.push_back(J(e.second));

    std::vector<std::string> sheets;
    for (const SheetRecord& s : m_Sheets) {
        std::vector<std::string> merges;
        for (const auto& m : s.merges)
            merges.push_back(J(Ref(m[0], m[1]) + ":" + Ref(m[2], m[3])));
        const Margin& g = s.margins;
        sheets.push_back(
            "{\"title\":" + J(s.title) + ",\"cells\":" + Join(s.cells) + ",\"merges\":" + Join(merges) +
            ",\"notes\":" + Join(s.notes) + ",\"objects\":" + Join(s.objects) + ",\"heights\":" + Join(s.rowHeights) +
            ",\"widths\":" + Join(s.widths) + ",\"rowBreaks\":" + Join(s.rowBreaks) +
            ",\"columnBreaks\":" + Join(s.columnBreaks) +
            ",\"margins\":" + Join({J(g.left), J(g.right), J(g.top), J(g.bottom), J(g.header), J(g.footer)}) +
            ",\"landscape\":" + J(s.landscape) + ",\"hideGrid\":" + J(s.hideGrid) + ",\"frozen\":" +
            Join({J(static_cast<long long>(s.frozenColumns)), J(static_cast<long long>(s.frozenRows))}) + "}");
    }
    std::vector<std::string> styles, names;
    // Gaps left by refused styles show as null, so styles keep their positions as indexes.
    for (const StyleRecord& r : m_Styles)
        styles.push_back(r.json.empty() ? "null" : r.json);
    for (const auto& [key, json] : m_Names)
        names.push_back(json);
    // The file is named without its folder, since the checker finds it beside the expectations.
    // created is the clamped time.
    return "{\"file\":" + J(std::filesystem::path(m_Path).filename().string()) + ",\"author\":" + J(m_Author) +
           ",\"creator\":" + J(XmlSafe(m_Author)) + ",\"created\":" + J(created) + ",\"tabs\":" + Join(titles) +
           ",\"sheets\":" + Join(sheets) + ",\"styles\":" + Join(styles) + ",\"names\":" + Join(names) +
           ",\"charts\":" + Join(m_Charts) + ",\"chartsheets\":" + Join(m_ChartSheets) + "}";
}

// ---- the test ------------------------------------------------------------------------------

struct Shard {
    // Which locale the case runs under, and which run of seeds it takes.
    bool decimalComma;
    int index;
};

// Names the case in gtest's output, such as "decimal comma, case 3".
void PrintTo(const Shard& shard, std::ostream* out)
{
    *out << (shard.decimalComma ? "decimal comma" : "C locale") << ", case " << shard.index;
}

class RandomCallsTest : public ::testing::TestWithParam<Shard> {
protected:
    // The C locale cases change nothing. The others try two spellings of a decimal-comma locale
    // and keep the first the system has.
    void SetUp() override
    {
        if (!GetParam().decimalComma)
            return;
        // The writer may look at the C locale, the C++ global locale or the environment's;
        // all three use the decimal comma.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
            try {
                // std::locale::global with a named locale also sets the C library's locale, which
                // is what the localeconv assertion below checks.
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            m_Locale = name;
            break;
        }
        if (m_Locale.empty())
            GTEST_SKIP() << "no decimal-comma locale (de_DE.UTF-8) on this system; scripts/install-deps makes one";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        ::setenv("LC_ALL", m_Locale.c_str(), 1);
    }
    void TearDown() override
    {
        if (!m_Locale.empty())
            RestoreLocale();
    }
    // Called from the test before the checkers run and again from TearDown. Clearing m_Locale
    // keeps the second call from doing anything.
    void RestoreLocale()
    {
        std::locale::global(std::locale::classic());
        ::unsetenv("LC_ALL");
        m_Locale.clear();
    }

    std::string m_Locale;
};

// Writes the pictures once and then makes and saves every workbook of the case, checking Save and
// the files left behind after each one. Finally it runs the checker and the read-back script over
// all saved workbooks together.
TEST_P(RandomCallsTest, SavedWorkbooksReadBack)
{
    const Shard shard = GetParam();
    XlsxTest::ScratchFolder scratch("random-calls");
    const std::string pictures = scratch.Path("pictures");
    std::filesystem::create_directory(pictures);
    XlsxTest::WriteBytes(pictures + "/grey.png", XlsxTest::MakePng(3, 2));
    XlsxTest::WriteBytes(pictures + "/dot.gif", XlsxTest::MakeGif());
    XlsxTest::WriteBytes(pictures + "/bild ü.PNG", XlsxTest::MakePng(5, 7));
    // The first 20 bytes of a PNG, which AddPictures counts as a picture that must be refused.
    XlsxTest::WriteBytes(pictures + "/damaged.png", XlsxTest::MakePng(4, 4).substr(0, 20));
    XlsxTest::WriteBytes(pictures + "/text.txt", "not a picture");

    int books = kBooksPerShard;
    // atoi gives 0 for text that is not a number, and max then keeps at least one workbook.
    if (const char* n = std::getenv("RANDOM_CALLS_BOOKS"))
        books = std::max(1, std::atoi(n));
    std::vector<std::string> files, expectations;
    for (int i = 0; i < books; ++i) {
        // Cases never share a seed while books times kShards stays below the decimal-comma offset.
        // With 40 books, case 2's sixth workbook has seed 2 * 40 + 5 = 85 under the C locale and
        // 1000085 under the decimal comma.
        const uint64_t seed = (shard.decimalComma ? 1000000u : 0u) + uint64_t(shard.index) * books + i;
        const std::string path = scratch.Path("book-" + std::to_string(seed) + ".xlsx");
        Book book(seed, path, pictures);
        bool saved = false, expectSaved = false;
        const std::string json = book.Make(saved, expectSaved);
        EXPECT_EQ(saved, expectSaved) << "seed " << seed << ": Save's answer";
        // Checked after every workbook, saved or not, so a leftover folder is traced to its seed.
        EXPECT_TRUE(scratch.TmpEmpty()) << "seed " << seed << ": the temporary folder was left behind";
        if (saved) {
            files.push_back(path);
            expectations.push_back(json);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path)) << "seed " << seed << ": a refused save left a file";
        }
        // Nothing beside the target either: no file the save wrote before renaming it.
        std::vector<std::string> names = {"pictures"};
        for (const std::string& file : files)
            names.push_back(std::filesystem::path(file).filename().string());
        std::sort(names.begin(), names.end());
        // The expected folder listing is sorted, to compare against Names, and holds only the
        // pictures folder and the workbooks saved so far.
        EXPECT_EQ(scratch.Names(), names) << "seed " << seed;
    }
    if (!m_Locale.empty())
        RestoreLocale();  // the checkers run as a user's programs do
    // Most workbooks make no call that Save refuses; a run that saved few checked little.
    ASSERT_GE(files.size(), size_t(books / 3));

    const std::string expectationFile = scratch.Path("expected.json");
    // One JSON array with an object per saved workbook, in the same order as files.
    std::ofstream(expectationFile, std::ios::binary) << Join(expectations);
    std::string out;
    // Runs the checker on the saved files first, then the read-back script on the expectations;
    // each one's output is shown when it fails.
    EXPECT_EQ(XlsxTest::RunStatus(XlsxTest::Checker(files), &out), 0) << out;
    EXPECT_EQ(
        zelvana_test::RunStatus({ZELVANA_PYTHON, ZELVANA_SOURCE_DIR "/tests/xlsx/read_back.py", expectationFile}, &out),
        0)
        << out;

    // Only a failing case copies its folder, without the temporary folder, to the given place.
    // Existing files there are overwritten.
    if (const char* keep = std::getenv("RANDOM_CALLS_KEEP"); keep != nullptr && HasFailure()) {
        std::filesystem::create_directories(keep);
        for (const auto& entry : std::filesystem::directory_iterator(scratch.folder))
            if (entry.path().filename() != "tmp")
                std::filesystem::copy(entry.path(), std::filesystem::path(keep) / entry.path().filename(),
                                      std::filesystem::copy_options::overwrite_existing |
                                          std::filesystem::copy_options::recursive);
    }
}

// The C locale cases come first, then the decimal-comma ones, each numbered from 0.
std::vector<Shard> Shards()
{
    std::vector<Shard> shards;
    for (const bool comma : {false, true})
        for (int i = 0; i < kShards; ++i)
            shards.push_back({comma, i});
    return shards;
}

// Cases appear as "C0" to "C5" and "DecimalComma0" to "DecimalComma5".
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCallsTest, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                             return std::string(info.param.decimalComma ? "DecimalComma" : "C") +
                                    std::to_string(info.param.index);
                         });

}  // namespace
