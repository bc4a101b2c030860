/*
 * Tests GS::UniString, which holds UTF-16 code units and converts to and from UTF-8, wide, Latin-1
 * and C strings, turning invalid input into U+FFFD. The tests also cover splitting, editing,
 * searching, Printf formatting and number parsing. Table-driven cases run under SCOPED_TRACE so a
 * failure names its case. The later groups check copy sharing: a copy shares characters until one
 * side changes, and every empty text behaves alike. Search results are compared with
 * std::u16string::find for a needle placed at every position.
 */
#include "GSRoot.hpp"

#include <gtest/gtest.h>

namespace {

// One decoding case: the raw bytes fed to FromUtf8 and the UTF-16 units expected back.
struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string units;
};

// Every conversion must be total: bad input turns into U+FFFD, one per maximal broken
// subsequence, and the good text around it survives.
TEST(UniStringConversion, Utf8DecodesValidAndReplacesInvalid)
{
    // Truncated but valid prefixes collapse into a single U+FFFD, as the two bytes before "b" do.
    // In the overlong, surrogate and above-range cases each byte gets its own U+FFFD.
    const Utf8Case cases[] = {
        {"ascii", "CO2", u"CO2"},
        {"two-byte", "CO\xE2\x82\x82", u"CO\u2082"},
        {"four-byte becomes a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"stray continuation byte",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated sequence before ascii",
         "\xE2\x82"
         "b",
         u"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "x",
         u"\uFFFDx"},
        {"embedded in text", std::string("A1-A3=\xFF;C3"), u"A1-A3=\uFFFD;C3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is compared unit for unit, so a four-byte input must come back as exactly its
        // two surrogate units.
        EXPECT_EQ(GS::UniString::FromUtf8(c.bytes).GetUnits(), c.units);
    }
}

TEST(UniStringConversion, Utf16ToUtf8JoinsPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(GS::UniString(u"\U0001F600").ToUtf8(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(GS::UniString(u"kg CO\u2082eq").ToUtf8(), "kg CO\xE2\x82\x82"
                                                        "eq");
    // Neither surrogate has a partner, so each becomes its own replacement while 'a' and 'b' pass
    // through.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(GS::UniString(lone).ToUtf8(), "a\xEF\xBF\xBD"
                                            "b\xEF\xBF\xBD");
    // A high surrogate with nothing after it counts as lone too.
    const char16_t highAtEnd[] = {u'a', 0xD83D, 0};
    EXPECT_EQ(GS::UniString(highAtEnd).ToUtf8(), "a\xEF\xBF\xBD");
    // Low before high is the wrong order for a pair, so both are replaced separately.
    const char16_t swapped[] = {0xDE00, 0xD83D, 0};
    EXPECT_EQ(GS::UniString(swapped).ToUtf8(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // ToCStr produces UTF-8, the same bytes ToUtf8 gives.
    EXPECT_STREQ(GS::UniString(u"\u00E9t\u00E9").ToCStr().Get(), "\xC3\xA9t\xC3\xA9");
}

TEST(UniStringConversion, WideRoundTripAndInvalidCodePoints)
{
    GS::UniString s(L"m\u00B3 \U0001F600");
    // GetLength counts UTF-16 units, not code points: m, the superscript, the space and two units
    // for the emoji make 5.
    EXPECT_EQ(s.GetLength(), 5u);  // the emoji is two code units
    EXPECT_EQ(s.ToWide(), std::wstring(L"m\u00B3 \U0001F600"));
    // Only a four-byte wchar_t can hold 0x110000; both that and the lone surrogate value must
    // become U+FFFD.
    if constexpr (sizeof(wchar_t) == 4) {
        std::wstring bad = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b'};
        EXPECT_EQ(GS::UniString(bad).GetUnits(), u"a\uFFFD\uFFFDb");
    }
    const char16_t lone[] = {0xDC00, u'x', 0};
    // Going to wide, a lone low surrogate is replaced as it is for UTF-8.
    EXPECT_EQ(GS::UniString(lone).ToWide(), std::wstring(L"\uFFFDx"));
}

TEST(UniStringConversion, Latin1AndNullInputs)
{
    EXPECT_EQ(GS::UniString("\xE9", GS::CC_Latin1).GetUnits(), u"\u00E9");
    // Latin-1 output writes '?' for each character above U+00FF, one per code point, so the
    // emoji's two units give a single '?'.
    EXPECT_EQ(GS::UniString(u"\u00E9\u20AC\U0001F600").ToLatin1(), "\xE9??");
    // A null pointer of each character type builds an empty string.
    EXPECT_TRUE(GS::UniString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(GS::UniString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(GS::UniString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

TEST(UniStringSplit, KeepsEmptyPieces)
{
    // Split keeps empty pieces at either end and between adjacent separators. It gives one empty
    // piece for an empty text, and an empty separator leaves the text whole.
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"A1-A3=10;C3=2,5;C4", ";", {"A1-A3=10", "C3=2,5", "C4"}},
        {"a;;b", ";", {"a", "", "b"}},
        {";a;", ";", {"", "a", ""}},
        {"", ";", {""}},
        {"C4", "=", {"C4"}},
        {"k=v=w", "=", {"k", "v", "w"}},
        {"a<>b<>", "<>", {"a", "b", ""}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GS::Array<GS::UniString> parts;
        // Split returns the piece count and fills parts; both must match the table.
        USize n = GS::UniString(c.text).Split(c.separator, &parts);
        ASSERT_EQ(n, c.pieces.size());
        ASSERT_EQ(parts.GetSize(), c.pieces.size());
        for (UIndex i = 0; i < parts.GetSize(); ++i)
            EXPECT_EQ(parts[i].ToUtf8(), c.pieces[i]);
    }
    GS::Array<GS::UniString> words;
    // SplitAtAnyOf treats each listed character as a separator and, unlike Split, drops empty
    // pieces, so the runs of blanks and tabs leave just "a" and "b".
    EXPECT_EQ(GS::UniString("  a \t b  ").SplitAtAnyOf(" \t", &words), 2u);
}

TEST(UniStringEdit, ReplaceFindSubstringTrimCase)
{
    GS::UniString s("1,5;2,25");
    // ReplaceAll returns how many replacements it made, here the two commas.
    EXPECT_EQ(s.ReplaceAll(",", "."), 2u);
    EXPECT_EQ(s, "1.5;2.25");
    GS::UniString aa("aaa");
    EXPECT_EQ(aa.ReplaceAll("a", "aa"), 3u);  // the replacement is not searched again
    EXPECT_EQ(aa, "aaaaaa");

    GS::UniString d("x LCAID=\"PHASES\" y");
    // Indexes are unit positions: x is 0 and the blank is 1, so the match starts at 2. Searching
    // from 9, the first unit inside the quotes, finds the closing quote at 15.
    EXPECT_EQ(d.FindFirst("LCAID=\""), 2u);
    EXPECT_EQ(d.FindFirst(u'"', 9), 15u);
    // Both no match and a start past the end give GS::MaxUIndex.
    EXPECT_EQ(d.FindFirst("nope"), GS::MaxUIndex);
    EXPECT_EQ(d.FindFirst("x", 100), GS::MaxUIndex);
    EXPECT_EQ(d.GetSubstring(9, 6), "PHASES");
    // A length running past the end is clipped to the rest of the text. A start past the end gives
    // an empty string rather than throwing.
    EXPECT_EQ(d.GetSubstring(15, 100), "\" y");
    EXPECT_TRUE(d.GetSubstring(100, 1).IsEmpty());
    // FindLast gives the start of the last match: "Doors_gwp" is 9 units, so the second "_gwp"
    // begins at 9.
    EXPECT_EQ(GS::UniString("Doors_gwp_gwp").FindLast("_gwp"), 9u);
    // Contains is case-sensitive unless GS::CaseInsensitive is passed.
    EXPECT_TRUE(d.Contains("phases", GS::CaseInsensitive));
    EXPECT_FALSE(d.Contains("phases"));

    // Trimming removes the no-break space U+00A0 as well as ASCII blanks and tabs.
    EXPECT_EQ(GS::UniString(" \t m2 \u00A0").GetTrimmed(), "m2");
    // Lower-casing reaches Latin-1 and Cyrillic letters, not only ASCII.
    EXPECT_EQ(GS::UniString(u"\u00C9TAGE \u0414").ToLowerCase().GetUnits(), u"\u00E9tage \u0434");
    EXPECT_TRUE(GS::UniString("GWP").IsEqual("gwp", GS::CaseInsensitive));
    EXPECT_FALSE(GS::UniString("GWP").IsEqual("gwp"));
    EXPECT_LT(GS::UniString("A1-A3"), GS::UniString("C3"));
    // operator[] checks the index and throws at the length, 2 here.
    EXPECT_THROW(GS::UniString("ab")[2], GS::IndexOutOfRangeException);
}

TEST(UniStringFormat, PrintfConversions)
{
    GS::UniString name(u"N\u00E9meth");
    // %s takes UTF-8 bytes, so the two-byte sequence ends up as the single character á.
    EXPECT_EQ(GS::UniString::Printf("Reserved by \n%s", "J\xC3\xA1nos"), GS::UniString(u"Reserved by \nJ\u00E1nos"));
    // %T takes the value made by ToPrintf. Widths, precision and the '-' flag work as in printf:
    // %5.2f turns 3.14159 into " 3.14" and %-3s pads x on the right to three.
    EXPECT_EQ(GS::UniString::Printf("%T / %d / %5.2f / %-3s| / %%", name.ToPrintf(), -7, 3.14159, "x"),
              GS::UniString(u"N\u00E9meth / -7 /  3.14 / x  | / %"));
    // The length modifiers work too: %lld prints 1 << 40 in full and %ls reads a wide string.
    EXPECT_EQ(GS::UniString::Printf("%lld %u %x %ls", 1LL << 40, 7u, 255, L"\u00B2"),
              GS::UniString(u"1099511627776 7 ff \u00B2"));
    // A null %s argument prints "(null)", and a lone % at the end stays as text.
    EXPECT_EQ(GS::UniString::Printf("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(GS::UniString::Printf("100%"), "100%");
}

TEST(UniStringNumbers, ParseAndFormat)
{
    // Parsing accepts surrounding blanks, a sign and an exponent. It rejects a comma decimal,
    // trailing characters, empty text, nan, inf and a value that overflows a double.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {" 0.053 ", true, 0.053}, {"-3", true, -3},  {"+4", true, 4},
        {"1e3", true, 1000},  {"2,5", false, 0},        {"", false, 0},    {"abc", false, 0},
        {"1.5x", false, 0},   {"nan", false, 0},        {"inf", false, 0}, {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // -99 marks the target, so a failed parse that wrote to it would show.
        double v = -99;
        EXPECT_EQ(GS::UniStringToValue(GS::UniString(c.text), v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -99);  // a failed parse leaves the target alone
    }
    Int32 i = 0;
    EXPECT_TRUE(GS::UniStringToValue(GS::UniString(" 50"), i));
    EXPECT_EQ(i, 50);
    // Into an Int32, both a value out of range and one with a fraction are refused.
    EXPECT_FALSE(GS::UniStringToValue(GS::UniString("99999999999"), i));
    EXPECT_FALSE(GS::UniStringToValue(GS::UniString("5.5"), i));

    // Formatting prints no trailing zeros, and whole numbers get no decimal point.
    EXPECT_EQ(GS::ValueToUniString(0.053), "0.053");
    EXPECT_EQ(GS::ValueToUniString(12.5), "12.5");
    EXPECT_EQ(GS::ValueToUniString(100.0), "100");
    EXPECT_EQ(GS::ValueToUniString(Int32(-7)), "-7");
    double back = 0;
    // The text for 0.1 + 0.2 must parse back to the identical double, so formatting keeps enough
    // digits to tell it from 0.3.
    ASSERT_TRUE(GS::UniStringToValue(GS::ValueToUniString(0.1 + 0.2), back));
    EXPECT_EQ(back, 0.1 + 0.2);
}

}  // namespace

namespace {

// Texts shared between copies, a long one and a short one; the units they must keep are
// compared as a standard string, which shares nothing.
const std::u16string LongUnits = u"Wärmedurchgangskoeffizient nach Prüfbericht";
// Shared by the tests below; the writing test checks at its end that nothing done to copies
// reached it.
const GS::UniString LongText(LongUnits);
// A shorter text, so every edit runs on two sizes.
const std::u16string ShortUnits = u"Prüf e";

// An edit applied both to one side of a shared copy and to an unshared text with the same units.
struct EditCase {
    const char* name;
    void (*edit)(GS::UniString&);
};

}  // namespace

// A copy shares the original's characters until one of them changes: every change, made to
// either side, shows in that side alone.
TEST(UniStringSharing, EveryChangeLeavesTheOtherCopyAsItWas)
{
    const EditCase cases[] = {
        {"append text", [](GS::UniString& s) { s.Append(GS::UniString(" (EN)")); }},
        {"append a unit", [](GS::UniString& s) { s.Append(u'!'); }},
        {"append itself", [](GS::UniString& s) { s.Append(s); }},
        {"insert", [](GS::UniString& s) { s.Insert(3, GS::UniString("--")); }},
        {"delete", [](GS::UniString& s) { s.Delete(0, 5); }},
        {"delete last", [](GS::UniString& s) { s.DeleteLast(); }},
        {"set length", [](GS::UniString& s) { s.SetLength(4); }},
        {"clear", [](GS::UniString& s) { s.Clear(); }},
        {"replace all texts", [](GS::UniString& s) { s.ReplaceAll(GS::UniString("nach"), GS::UniString("per")); }},
        {"replace all units", [](GS::UniString& s) { s.ReplaceAll(u'e', u'E'); }},
        {"replace first", [](GS::UniString& s) { s.ReplaceFirst(GS::UniString("Prüf"), GS::UniString("Test")); }},
        {"upper case", [](GS::UniString& s) { s.SetToUpperCase(); }},
        {"lower case", [](GS::UniString& s) { s.SetToLowerCase(); }},
        {"trim",
         [](GS::UniString& s) {
             // Padding and then trimming twice: the second Trim has nothing to remove and must
             // change nothing.
             s = GS::UniString(u"  ") + s + GS::UniString(u"  ");
             s.Trim();
             s.Trim();
         }},
        {"write a unit", [](GS::UniString& s) { s[0] = u'w'; }},
        {"assign", [](GS::UniString& s) { s = GS::UniString("other"); }},
        {"swap",
         [](GS::UniString& s) {
             GS::UniString o("other");
             s.Swap(o);
         }},
        {"move from", [](GS::UniString& s) { GS::UniString taken(std::move(s)); }},
    };
    // Each edit runs on both texts and on either side of the copy pair, four runs per edit.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::u16string& units : {LongUnits, ShortUnits})
            for (bool editCopy : {false, true}) {
                GS::UniString original(units);
                GS::UniString copy = original;
                GS::UniString& edited = editCopy ? copy : original;
                const GS::UniString& kept = editCopy ? original : copy;
                // The units before the edit, held as a standard string that shares nothing with
                // either UniString.
                std::u16string expected = edited.GetUnits();
                c.edit(edited);
                EXPECT_EQ(kept.GetUnits(), units);
                // The edit did to the shared text what it does to one of its own.
                GS::UniString own(expected);
                c.edit(own);
                EXPECT_EQ(edited.GetUnits(), own.GetUnits());
            }
    }
}

// A unit handed out for writing belongs to its text alone, even to copies made afterwards.
TEST(UniStringSharing, AUnitHandedOutForWritingIsNotShared)
{
    // A writable reference is taken before any copy exists; no copy or assignment made afterwards
    // may share the unit it points to.
    GS::UniString text = LongText;
    GS::UniChar& first = text[0];
    GS::UniString copy = text;
    GS::UniString assigned;
    assigned = text;
    // Self-assignment must keep text on its own units, so the reference taken earlier still writes
    // into text.
    text = text;
    assigned = text;  // assigned again, to units it no longer holds
    // A write through the early reference must show in text alone.
    first = u'w';
    EXPECT_EQ(text[0], u'w');
    EXPECT_EQ(copy.GetUnits(), LongUnits);
    EXPECT_EQ(assigned.GetUnits(), LongUnits);
    EXPECT_EQ(LongText.GetUnits(), LongUnits);
}

// However a text came to be empty, it is the same empty text: no units, a terminated empty
// string to hand to C, equal to any other, and as good as new to write to.
TEST(UniStringSharing, EveryEmptyTextIsTheSame)
{
    // One way of reaching an empty text; every way goes through the same checks.
    struct EmptyCase {
        const char* name;
        GS::UniString (*make)();
    };
    const EmptyCase cases[] = {
        {"new", [] { return GS::UniString(); }},
        {"from an empty text", [] { return GS::UniString(""); }},
        {"cleared",
         [] {
             GS::UniString s = LongText;
             s.Clear();
             return s;
         }},
        {"all deleted",
         [] {
             GS::UniString s = LongText;
             s.Delete(0, s.GetLength());
             return s;
         }},
        {"cut to nothing",
         [] {
             GS::UniString s(ShortUnits);
             s.SetLength(0);
             return s;
         }},
        {"moved from",
         [] {
             GS::UniString s = LongText;
             GS::UniString taken(std::move(s));
             return s;
         }},
        {"trimmed away",
         [] {
             GS::UniString s(u"   ");
             s.Trim();
             return s;
         }},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GS::UniString empty = c.make();
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.GetLength(), 0u);
        ASSERT_NE(empty.ToUStr(), nullptr);
        EXPECT_EQ(empty.ToUStr()[0], 0);
        EXPECT_EQ(empty, GS::UniString());
        EXPECT_EQ(empty.GetHashValue(), GS::UniString().GetHashValue());
        EXPECT_EQ(empty.ToUtf8(), "");
        // Appending to a copy must leave the empty original empty, and the original then takes
        // appended text like a new string.
        GS::UniString copy = empty;
        copy.Append(u'x');
        EXPECT_TRUE(empty.IsEmpty());
        empty += GS::UniString("ab");
        EXPECT_EQ(empty.GetUnits(), u"ab");
        EXPECT_EQ(copy.GetUnits(), u"x");
    }
}

TEST(UniStringSharing, CopiesCompareAsTheirCharacters)
{
    GS::UniString copy = LongText;
    EXPECT_EQ(copy, LongText);
    EXPECT_EQ(GS::UniString(LongText.GetUnits()), LongText);  // the same characters held apart
    // Dropping the last unit and appending a different one leaves the length unchanged and only
    // the final unit different.
    copy.SetLength(copy.GetLength() - 1);
    copy.Append(LongText.GetLast() == u'x' ? u'y' : u'x');  // the same length, another last unit
    EXPECT_NE(copy, LongText);
    // Compare returns -1 or 1 following the standard strings' order, decided here by that last
    // unit.
    EXPECT_EQ(LongText.Compare(copy), LongText.GetUnits() < copy.GetUnits() ? -1 : 1);
}

// Searches give what the standard string's search gives, wherever the match falls among the
// blocks the search goes through, from any start.
TEST(UniStringSearch, FindsWhatTheStandardSearchFinds)
{
    // Single units, a multi-unit text, a non-ASCII unit, a surrogate pair and a two-letter needle.
    const std::u16string needles[] = {u"L", u"LCAID=\"", u"\"", u"ü", u"\U0001F600", u"xx"};
    for (const std::u16string& needle : needles) {
        // Each length from 0 to 39 with the needle at every position, including partly past the
        // end.
        for (std::size_t length = 0; length < 40; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                // The needle at `at`, cut off where the text ends (then no match).
                std::u16string hay(length, u'a');
                for (std::size_t k = 0; k < needle.size() && at + k < length; ++k)
                    hay[at + k] = needle[k];
                const GS::UniString text(hay);
                // Starts run up to one past the length, where FindFirst must give GS::MaxUIndex
                // like the standard search.
                for (std::size_t from = 0; from <= length + 1; ++from) {
                    SCOPED_TRACE(testing::Message() << "length " << length << " at " << at << " from " << from);
                    const std::size_t expected = from > hay.size() ? std::u16string::npos : hay.find(needle, from);
                    const UIndex found = text.FindFirst(GS::UniString(needle), static_cast<UIndex>(from));
                    EXPECT_EQ(found, expected == std::u16string::npos ? GS::MaxUIndex : static_cast<UIndex>(expected));
                    // The single-unit search is checked against the needle's first unit found from
                    // the same start.
                    const std::size_t unit = from >= hay.size() ? std::u16string::npos : hay.find(needle[0], from);
                    EXPECT_EQ(text.FindFirst(needle[0], static_cast<UIndex>(from)),
                              unit == std::u16string::npos ? GS::MaxUIndex : static_cast<UIndex>(unit));
                }
            }
        }
    }
    // Units that differ from the one sought in one bit only, or are its neighbours.
    const std::u16string near = u"KMlL\u014C\u004D\u804C";
    // Neither the neighbours of 'L' nor units sharing its low byte may be taken for it.
    EXPECT_EQ(GS::UniString(near).FindFirst(u'L'), 3u);
    // Units with extreme values, 0xFFFF, 0 and 0x8000, stand before the match.
    EXPECT_EQ(GS::UniString(std::u16string(u"\uFFFF\u0000\u8000L", 4)).FindFirst(u'L'), 3u);
    // A zero unit inside the text can itself be found, at 8 after the eight letters.
    EXPECT_EQ(GS::UniString(std::u16string(u"abcdefgh\u0000", 9)).FindFirst(u'\u0000'), 8u);
}
