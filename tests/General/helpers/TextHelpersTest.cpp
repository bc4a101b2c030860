// The toolkit's text and number utilities: columns, delimiters, zone numbers, decimal
// separators, number parsing, percentages, splitting and trimming.
#include "UACPlus.hpp"

#include "ACAPI/TextLine.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converted to UTF-8 std::strings so that whole lists compare with a single EXPECT_EQ and failures
// print readably.
std::vector<std::string> Utf8(const TypVektor<GS::UniString>& parts)
{
    std::vector<std::string> out;
    for (const GS::UniString& p : parts)
        out.push_back(p.ToUtf8());
    return out;
}

// Does the same for any container of GS::UniString, here GS::Array and GS::PagedArray.
template <typename Container>
std::vector<std::string> Utf8Of(const Container& parts)
{
    std::vector<std::string> out;
    for (const GS::UniString& p : parts)
        out.push_back(p.ToUtf8());
    return out;
}

// The seeded 42.0 reveals whether GetPercentsFromValues replaces the output or appends to it.
std::vector<double> Percents(std::initializer_list<double> values, int decimals)
{
    TypVektor<double> in;
    for (double v : values)
        in.Push(v);
    TypVektor<double> out;
    out.Push(42.0);  // replaced, never added to
    UACPlus::GetPercentsFromValues(in, out, decimals);
    return std::vector<double>(out.begin(), out.end());
}

}  // namespace

TEST(TextHelpers, ColumnsOfCharacterText)
{
    // Columns count from 0. An empty column between or after separators is found and comes back
    // empty. Empty text has one empty column, 0. A column past the last separator, or a negative
    // one, is not found.
    struct Case {
        const char* text;
        short column;
        char separator;
        bool found;
        const char* column_text;
    } cases[] = {
        {"a;b;c", 0, ';', true, "a"}, {"a;b;c", 1, ';', true, "b"}, {"a;b;c", 2, ';', true, "c"},
        {"a;b;c", 3, ';', false, ""}, {"a;;c", 1, ';', true, ""},   {"a;b;", 2, ';', true, ""},
        {"", 0, ';', true, ""},       {"", 1, ';', false, ""},      {"one\ttwo", 1, '\t', true, "two"},
        {"a;b", -1, ';', false, ""},
    };
    for (const Case& c : cases) {
        // Output is checked only on success, so what a failed call leaves in out is not pinned
        // down.
        char out[32] = "untouched";
        EXPECT_EQ(UACPlus::GetTextAtColumn(c.text, out, c.column, c.separator), c.found) << c.text << " " << c.column;
        if (c.found) {
            EXPECT_STREQ(out, c.column_text) << c.text << " " << c.column;
        }
    }
    char out[8];
    // Null input or null output is reported as failure.
    EXPECT_FALSE(UACPlus::GetTextAtColumn(static_cast<const char*>(nullptr), out, 0, ';'));
    EXPECT_FALSE(UACPlus::GetTextAtColumn("a;b", static_cast<char*>(nullptr), 0, ';'));
}

TEST(TextHelpers, ColumnsOfUtf16Text)
{
    // Column 1 is a character outside the basic plane, stored as a surrogate pair, and it must
    // come back whole.
    const std::u16string text = u"\u00e9t\u00e9,\U0001F600,z";
    // The cast relies on char16_t and unsigned short having the same size.
    const auto* units = reinterpret_cast<const unsigned short*>(text.c_str());
    unsigned short out[16] = {};
    ASSERT_TRUE(UACPlus::GetTextAtColumn(units, out, 0, ','));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"\u00e9t\u00e9");
    ASSERT_TRUE(UACPlus::GetTextAtColumn(units, out, 1, ','));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"\U0001F600");
    ASSERT_TRUE(UACPlus::GetTextAtColumn(units, out, 2, ','));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"z");
    EXPECT_FALSE(UACPlus::GetTextAtColumn(units, out, 3, ','));
}

TEST(TextHelpers, TextBetweenDelimiters)
{
    // The text between the first open and the next close after it is taken, or everything to the
    // end if no close follows. In "]a[b", the "]" at position 0 precedes the open at position 2,
    // so the search after the open finds no close and yields "b".
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        bool found;
        const char* between;
    } cases[] = {
        {"LCAID=\"GWP\" rest", "LCAID=\"", "\"", true, "GWP"},
        {"a[b]c[d]", "[", "]", true, "b"},
        {"a[bcd", "[", "]", true, "bcd"},  // no close: the rest
        {"a[]", "[", "]", true, ""},
        {"abc", "[", "]", false, "untouched"},
        {"<<x>>", "<<", ">>", true, "x"},
        {"]a[b", "[", "]", true, "b"},  // a close before the open does not count
    };
    for (const Case& c : cases) {
        // Out is compared even on failure: when nothing is found, "untouched" must survive.
        char out[32] = "untouched";
        EXPECT_EQ(UACPlus::GetTextBetweenDelimiters(c.text, out, c.open, c.close, false), c.found) << c.text;
        EXPECT_STREQ(out, c.between) << c.text;
    }
}

TEST(TextHelpers, ZoneNumbersInFourParts)
{
    // Splits on dots into at most four parts. Parts that are missing are overwritten with empty
    // strings, and a fifth piece is dropped.
    struct Case {
        const char* number;
        const char* parts[4];
    } cases[] = {
        {"1.2", {"1", "2", "", ""}},
        {"1", {"1", "", "", ""}},
        {"", {"", "", "", ""}},
        {"1.2.3.4", {"1", "2", "3", "4"}},
        {"1.2.3.4.5", {"1", "2", "3", "4"}},  // the fifth piece has no part
        {"A.", {"A", "", "", ""}},
        {".B", {"", "B", "", ""}},
        {"10.20.30", {"10", "20", "30", ""}},
    };
    for (const Case& c : cases) {
        char p[4][16];
        for (auto& part : p)
            std::strcpy(part, "old");
        UACPlus::GetZoneNumbers(c.number, p[0], p[1], p[2], p[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(p[i], c.parts[i]) << c.number << " part " << i + 1;
    }
}

TEST(TextHelpers, DecimalSeparatorsAndTrailingZeros)
{
    // Only the first dot is replaced, so "1.5.6" becomes "1,5.6".
    char text[16] = "1.5.6";
    UACPlus::DotToComa(text);
    EXPECT_STREQ(text, "1,5.6");
    std::strcpy(text, "15");
    UACPlus::DotToComa(text);
    EXPECT_STREQ(text, "15");

    // A dot or a comma may be the decimal separator. In "1,000.00", only the zeros after the dot
    // are removed, together with the dot, and the comma's zeros stay.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"12.500", "12.5"},
        {"12.000", "12"},
        {"12,50", "12,5"},
        {"0.0", "0"},
        {"0", "0"},
        {"12.5", "12.5"},
        // Zeros that are part of the whole number stay: 100 is not 1.
        {"100", "100"},
        {"1,000.00", "1,000"},
        {"-20.0", "-20"},
        {"1.5e10", "1.5e10"},  // an exponent is not decimals
        {"", ""},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.in);
        UACPlus::RemoveTrailingZeroes(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}

TEST(TextHelpers, NumbersOutOfText)
{
    // The first number in the text is read after any leading letters. A space groups thousands and
    // a comma marks decimals, so "1 234,5 kg" reads as 1234.5. A lone sign or a lone comma is no
    // number.
    struct Case {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"1 234,5 kg", true, 1234.5}, {"kg", false, 0},   {"", false, 0},  {"-3.25", true, -3.25}, {"+7", true, 7},
        {"approx 0,5", true, 0.5},    {"12 %", true, 12}, {"-", false, 0}, {",", false, 0},
    };
    for (const Case& c : cases) {
        // The -99 sentinel is compared only when a number was read.
        double value = -99;
        EXPECT_EQ(UACPlus::ConvertToNum(c.text, &value), c.read) << c.text;
        if (c.read) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    double value = -99;
    EXPECT_FALSE(UACPlus::ConvertToNum(nullptr, &value));
    EXPECT_FALSE(UACPlus::ConvertToNum("1", nullptr));
}

// A number longer than the kept characters would be read from its start only, a wrong value
// reported as success: it is refused instead.
TEST(TextHelpers, NumbersTooLongToKeepAreRefused)
{
    // 49 digits read as 1.111…e48. With 50, the call fails and leaves value at its previous -1.
    const std::string fits(49, '1');
    double value = 0;
    EXPECT_TRUE(UACPlus::ConvertToNum(fits.c_str(), &value));
    EXPECT_DOUBLE_EQ(value, 1.1111111111111111e48);
    const std::string tooLong(50, '1');
    value = -1;
    EXPECT_FALSE(UACPlus::ConvertToNum(tooLong.c_str(), &value));
    EXPECT_EQ(value, -1);
    // Letters do not count.
    EXPECT_TRUE(UACPlus::ConvertToNum((std::string(100, 'x') + "42").c_str(), &value));
    EXPECT_EQ(value, 42);
}

TEST(TextHelpers, NumbersReadTheSameWhateverTheLocale)
{
    // The current name is copied into a std::string because the pointer setlocale returns can be
    // overwritten by the next call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)";
    double value = 0;
    const bool read = UACPlus::ConvertToNum("2,75 m", &value);
    // The locale is restored before the checks, so later tests run with it whatever the results
    // are.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(read);
    EXPECT_DOUBLE_EQ(value, 2.75);
}

TEST(TextHelpers, PercentagesAddUpToOneHundred)
{
    // Shares are truncated to the given number of decimals, and the shortfall from 100 is handed
    // out one step at a time from the first nonzero share. For {1, 1, 1} with 0 decimals, each
    // 33.33 becomes 33, the sum is 99, and the single step goes to the first share: 34, 33, 33.
    // Seven equal values give 14 each, a sum of 98, and steps to the first two shares. Negative
    // decimals behave like 0.
    struct Case {
        std::vector<double> values;
        int decimals;
        std::vector<double> percents;
    } cases[] = {
        {{1, 1, 1}, 0, {34, 33, 33}},
        {{1, 1, 1}, 1, {33.4, 33.3, 33.3}},
        {{1, 1, 1}, -2, {34, 33, 33}},
        {{1, 3}, 0, {25, 75}},
        {{0, 1, 1, 1}, 0, {0, 34, 33, 33}},  // a zero share gets no correction
        {{0, 0}, 0, {0, 0}},
        {{5}, 2, {100}},
        {{2, 2, 2, 2, 2, 2, 2}, 0, {15, 15, 14, 14, 14, 14, 14}},
    };
    for (const Case& c : cases) {
        TypVektor<double> in;
        for (double v : c.values)
            in.Push(v);
        TypVektor<double> out;
        UACPlus::GetPercentsFromValues(in, out, c.decimals);
        // Asserted so that the indexing below stays in range.
        ASSERT_EQ(out.GetSize(), c.percents.size());
        for (std::size_t i = 0; i < c.percents.size(); ++i)
            EXPECT_NEAR(out[static_cast<UIndex>(i)], c.percents[i], 1e-9)
                << "value " << i << " decimals " << c.decimals;
    }
    // Empty input gives empty output, and the seeded 42 is gone.
    EXPECT_TRUE(Percents({}, 0).empty());
}

// The correction once ran forever: with many small values every share truncates to 0 and none
// was allowed a step; with five or more decimals the step never fell below its tolerance.
TEST(TextHelpers, PercentageCorrectionAlwaysEnds)
{
    // Each share is 0.5 and truncates to 0, so all 100 one-point steps are handed out one per
    // value. The first hundred values get 1 and the rest get 0.
    TypVektor<double> many;
    for (int i = 0; i < 200; ++i)
        many.Push(1.0);
    TypVektor<double> out;
    UACPlus::GetPercentsFromValues(many, out, 0);
    ASSERT_EQ(out.GetSize(), 200u);
    double sum = 0;
    for (double p : out)
        sum += p;
    EXPECT_NEAR(sum, 100, 1e-9);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[199], 0);

    // With as many as 300 decimals, the call must still return, and the shares must sum to 100
    // within 1e-6.
    for (int decimals : {5, 6, 9, 12, 300}) {
        const std::vector<double> p = Percents({1, 1, 1}, decimals);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[0] + p[1] + p[2], 100, 1e-6) << decimals;
        EXPECT_NEAR(p[1], 33.33333, 1e-4) << decimals;
    }
}

TEST(TextHelpers, PartsSplitsAndWhiteSpace)
{
    // GetParts replaces the earlier contents ("old" disappears) and treats each character of the
    // second string as a separator. Empty parts are kept, and empty text gives one empty part.
    TypVektor<GS::UniString> parts;
    parts.Push(GS::UniString("old"));
    UACPlus::GetParts(GS::UniString("a,,b"), GS::UniString(","), parts);
    EXPECT_EQ(Utf8(parts), (std::vector<std::string>{"a", "", "b"}));
    UACPlus::GetParts(GS::UniString("a;b,c;"), GS::UniString(",;"), parts);
    EXPECT_EQ(Utf8(parts), (std::vector<std::string>{"a", "b", "c", ""}));
    UACPlus::GetParts(GS::UniString(""), GS::UniString(","), parts);
    EXPECT_EQ(Utf8(parts), (std::vector<std::string>{""}));

    GS::Array<GS::UniString> split;
    // SplitString appends after "kept". The separator is matched as a whole string, from left to
    // right and without overlap, so "aaa" split by "aa" gives "" and "a". An empty separator
    // returns the text whole.
    split.Push(GS::UniString("kept"));
    UACPlus::SplitString(GS::UniString("a::b::::c"), GS::UniString("::"), split);
    EXPECT_EQ(Utf8Of(split), (std::vector<std::string>{"kept", "a", "b", "", "c"}));
    split.Clear();
    UACPlus::SplitString(GS::UniString("aaa"), GS::UniString("aa"), split);  // not overlapping
    EXPECT_EQ(Utf8Of(split), (std::vector<std::string>{"", "a"}));
    split.Clear();
    UACPlus::SplitString(GS::UniString("abc"), GS::UniString(""), split);
    EXPECT_EQ(Utf8Of(split), (std::vector<std::string>{"abc"}));

    GS::PagedArray<GS::UniString, 8> words;
    UACPlus::SplitStringWhiteSpace(GS::UniString("  one\ttwo \n three  "), words);
    EXPECT_EQ(Utf8Of(words), (std::vector<std::string>{"one", "two", "three"}));
    // Text with nothing but white space adds no words, and the three earlier words remain.
    UACPlus::SplitStringWhiteSpace(GS::UniString("   "), words);
    EXPECT_EQ(words.GetSize(), 3u);

    struct Trim {
        bool leading, trailing;
        const char* out;
    } trims[] = {{true, true, "a b"}, {true, false, "a b \t"}, {false, true, " \n a b"}, {false, false, " \n a b \t"}};
    // Each flag trims its own side independently, and the white space removed includes newlines
    // and tabs.
    for (const Trim& t : trims) {
        GS::UniString text(" \n a b \t");
        UACPlus::RemoveWhiteSpaces(text, t.leading, t.trailing);
        EXPECT_EQ(text.ToUtf8(), t.out);
    }
}

TEST(TextHelpers, WideTextToHostText)
{
    GS::UniString out("old");
    // The character outside the basic plane must come out as its two UTF-16 units.
    ASSERT_TRUE(UACPlus::wstring2UniString(L"Gr\u00fc\u00dfe \U0001F600", out));
    EXPECT_EQ(out.GetUnits(), u"Gr\u00fc\u00dfe \U0001F600");
    ASSERT_TRUE(UACPlus::wstring2UniString(L"", out));
    EXPECT_TRUE(out.IsEmpty());
    // A lone surrogate or a value above 0x10FFFF can fit in one wchar_t only when wchar_t is 32
    // bits wide. Both are rejected, and out keeps "old".
    if constexpr (sizeof(wchar_t) == 4) {
        out = GS::UniString("old");
        std::wstring bad(1, static_cast<wchar_t>(0xD800));
        EXPECT_FALSE(UACPlus::wstring2UniString(bad, out));
        EXPECT_FALSE(UACPlus::wstring2UniString(std::wstring(1, static_cast<wchar_t>(0x110000)), out));
        EXPECT_EQ(out.ToUtf8(), "old");
    }
}

TEST(TextHelpers, AutoTextIndexByFirstOrSecond)
{
    // The first strings (true) or the second strings (false) are compared exactly, with case. The
    // index of the first match is returned, or -1 if none matches. "Company" occurs twice and
    // yields 2, and an entry without a second string is skipped.
    GS::Array<GS::ArrayFB<GS::UniString, 3>> autoTexts;
    autoTexts.Push(GS::ArrayFB<GS::UniString, 3>{GS::UniString("<#A>"), GS::UniString("Author")});
    autoTexts.Push(GS::ArrayFB<GS::UniString, 3>{GS::UniString("<#B>")});  // no second string
    autoTexts.Push(GS::ArrayFB<GS::UniString, 3>{GS::UniString("<#C>"), GS::UniString("Company")});
    autoTexts.Push(GS::ArrayFB<GS::UniString, 3>{GS::UniString("<#D>"), GS::UniString("Company")});
    EXPECT_EQ(UACPlus::GetAutoTextIndex(autoTexts, GS::UniString("<#C>"), true), 2);
    EXPECT_EQ(UACPlus::GetAutoTextIndex(autoTexts, GS::UniString("<#B>"), true), 1);
    EXPECT_EQ(UACPlus::GetAutoTextIndex(autoTexts, GS::UniString("Company"), false), 2);
    EXPECT_EQ(UACPlus::GetAutoTextIndex(autoTexts, GS::UniString("<#C>"), false), -1);
    EXPECT_EQ(UACPlus::GetAutoTextIndex(autoTexts, GS::UniString("author"), false), -1);
    EXPECT_EQ(UACPlus::GetAutoTextIndex({}, GS::UniString("x"), true), -1);
    // 0.0254 m is one inch, so the factor corresponds to 72 pixels per inch.
    EXPECT_DOUBLE_EQ(UACPlus::GetMToPixelFactor() * 0.0254, 72.0);
}

TEST(TextHelpers, TextWidthsInTheHostsFonts)
{
    // Width scales with size: doubling from 3 to 6 doubles it. An unknown font number or null text
    // gives 0.
    const double width = UACPlus::DetermineTextWidth(APIFont_Sans, 3.0, APIFace_Plain, "Ground floor");
    EXPECT_GT(width, 0.0);
    EXPECT_NEAR(UACPlus::DetermineTextWidth(APIFont_Sans, 6.0, APIFace_Plain, "Ground floor"), 2 * width, 1e-9);
    EXPECT_EQ(UACPlus::DetermineTextWidth(99, 3.0, APIFace_Plain, "Ground floor"), 0.0);
    EXPECT_EQ(UACPlus::DetermineTextWidth(APIFont_Sans, 3.0, APIFace_Plain, nullptr), 0.0);
}

TEST(TextHelpers, TextsCutToFitAWidth)
{
    const auto width = [](const char* text) {
        return UACPlus::DetermineTextWidth(APIFont_Sans, 10.0, APIFace_Plain, text);
    };
    // The text is copied into a vector that holds the terminator, because CutLeftTextInto rewrites
    // its buffer in place.
    const auto cut = [](const char* in, double maxWidth) {
        std::vector<char> buffer(in, in + std::strlen(in) + 1);
        UACPlus::CutLeftTextInto(APIFont_Sans, 10.0, APIFace_Plain, maxWidth, buffer.data());
        return std::string(buffer.data());
    };
    const char* text = "Building components";
    EXPECT_EQ(cut(text, width(text) + 1), text);  // fits already
    // The result must be strictly narrower than the limit, so a limit exactly as wide as "Building
    // comp..." yields one letter fewer.
    const std::string shorter = cut(text, width("Building comp..."));
    // The longest start with "..." that is narrower than the width.
    EXPECT_EQ(shorter, "Building com...");
    EXPECT_LT(width(shorter.c_str()), width("Building comp..."));
    EXPECT_EQ(cut(text, width("Bu...") + 0.01), "Bu...");
    // When even one letter with "..." is too wide, a single "." is left. Empty text stays empty,
    // and a null buffer is tolerated.
    EXPECT_EQ(cut(text, width("B...") - 0.01), ".");  // even one letter is too wide
    EXPECT_EQ(cut("ab", 0.1), ".");
    EXPECT_EQ(cut("", 0.1), "");
    UACPlus::CutLeftTextInto(APIFont_Sans, 10.0, APIFace_Plain, 1.0, nullptr);

    // Never ends inside a character.
    const std::string umlauts =
        cut("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", width("\xc3\xa4\xc3\xa4\xc3\xa4..."));
    EXPECT_EQ(umlauts.substr(umlauts.size() - 3), "...");
    EXPECT_EQ(GS::UniString(umlauts.c_str()).ToUtf8(), umlauts);
    EXPECT_EQ(umlauts.find("\xef\xbf\xbd"), std::string::npos);
    EXPECT_EQ((umlauts.size() - 3) % 2, 0u);

    // A text longer than the working length comes back shortened, no longer than it was.
    const std::string longText(400, 'w');
    // A limit the width of "wwwww..." leaves room for at most five letters plus the dots.
    const std::string longCut = cut(longText.c_str(), width("wwwww..."));
    EXPECT_LE(longCut.size(), 8u);
    EXPECT_EQ(longCut.substr(longCut.size() - 3), "...");
}
