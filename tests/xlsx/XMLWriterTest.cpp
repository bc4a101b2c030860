#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "TestSupport.h"
#include "UniString.h"
#include "XMLWriter.h"

using namespace Xlsx;
using XlsxTest::ReadFile;

namespace {

class XMLWriterTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"xmlwriter"};

    // What the writer puts after the declaration for the given calls.
    std::string Write(const std::function<void(XMLWriter&)>& calls)
    {
        const std::string file = scratch.Path("part.xml");
        {
            XMLWriter w(file);
            calls(w);
            EXPECT_TRUE(w.Close());
        }
        const std::string bytes = ReadFile(file);
        const std::string decl = XlsxTest::Declaration();
        EXPECT_EQ(bytes.substr(0, decl.size()), decl);
        return bytes.substr(decl.size());
    }
};

TEST_F(XMLWriterTest, CallSequencesGiveExactBytes)
{
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("a").End(); }), "<a/>");
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("a").Attr("k", "v").Tag("b").End().End(); }), "<a k=\"v\"><b/></a>");
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("p").TagOnlyContent("t", "x<y").End(); }), "<p><t>x&lt;y</t></p>");
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("p").TagL("l").Attr("a", 1).EndL().End(); }), "<p><l a=\"1\"/></p>");
    // Destruction closes what is open, innermost first.
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("a").Tag("b").Tag("c"); }), "<a><b><c/></b></a>");
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("a").Tag("b").Content("x"); }), "<a><b>x</b></a>");
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("v").Content("").End(); }), "<v></v>");
    EXPECT_EQ(Write([](XMLWriter& w) { w.Tag("r").Attr("n", 14.03).Attr("f", 0.7f).Attr("i", -3).End(); }),
              "<r n=\"14.03\" f=\"0.699999988079071\" i=\"-3\"/>");
}

TEST_F(XMLWriterTest, NumbersIgnoreTheProcessLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)";
    const std::string out = Write([](XMLWriter& w) {
        w.Tag("n")
            .TagOnlyContent("a", 0.25)
            .TagOnlyContent("b", 1e20)
            .TagOnlyContent("c", 30.0)
            .TagOnlyContent("d", 1234567.5)
            .TagOnlyContent("e", 0.1 + 0.2)
            .TagOnlyContent("f", -1e-7)
            .End();
    });
    std::setlocale(LC_ALL, saved.c_str());
    // The shortest text that reads back as the same double, not a 16-digit rounding.
    EXPECT_EQ(out, "<n><a>0.25</a><b>1e+20</b><c>30</c><d>1234567.5</d><e>0.30000000000000004</e><f>-1e-07</f></n>");
}

// Text attributes (sheet titles, defined names, font names, format codes) are decoded by
// readers as cell text is, so they keep what XML cannot carry, and a literal escape form,
// as cell text does; TAB and LF stay character references, as in any attribute.
TEST_F(XMLWriterTest, EscapingKeepsTextWellFormed)
{
    struct Case {
        const char* name;
        std::string in;
        std::string content, attribute, cell, textAttribute;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"markup", "\"&'<>", "&quot;&amp;&apos;&lt;&gt;", "&quot;&amp;&apos;&lt;&gt;", "&quot;&amp;&apos;&lt;&gt;",
         "&quot;&amp;&apos;&lt;&gt;"},
        {"utf8 passes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"tab lf cr", "a\tb\nc\rd", "a\tb\nc&#13;d", "a&#9;b&#10;c&#13;d", "a\tb\nc&#13;d", "a&#9;b&#10;c&#13;d"},
        {"control",
         std::string("a\x01"
                     "b\x1F",
                     4),
         "a" + fffd + "b" + fffd, "a" + fffd + "b" + fffd, "a_x0001_b_x001F_", "a_x0001_b_x001F_"},
        {"nul", std::string("a\0b", 3), "a" + fffd + "b", "a" + fffd + "b", "a_x0000_b", "a_x0000_b"},
        {"lone byte", "a\xE9z", "a" + fffd + "z", "a" + fffd + "z", "a" + fffd + "z", "a" + fffd + "z"},
        {"truncated", "a\xE2\x82", "a" + fffd + fffd, "a" + fffd + fffd, "a" + fffd + fffd, "a" + fffd + fffd},
        {"overlong", "\xC0\xAF", fffd + fffd, fffd + fffd, fffd + fffd, fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd, fffd + fffd + fffd, fffd + fffd + fffd, fffd + fffd + fffd},
        {"noncharacter", "\xEF\xBF\xBF", fffd, fffd, "_xFFFF_", "_xFFFF_"},
        {"literal escape form", "_x0041_ and _x1", "_x0041_ and _x1", "_x0041_ and _x1", "_x005F_x0041_ and _x1",
         "_x005F_x0041_ and _x1"},
        // Readers decode the lower-case form only.
        {"upper-case escape form", "_X0041_", "_X0041_", "_X0041_", "_X0041_", "_X0041_"},
        // The form written for a character XML cannot carry begins with "_", which would close
        // an "_xHHHH" just before it: that one is protected as a literal form is.
        {"escape form closed by a control", "_x0041\x01_xBEEF\x1F", "_x0041" + fffd + "_xBEEF" + fffd,
         "_x0041" + fffd + "_xBEEF" + fffd, "_x005F_x0041_x0001__x005F_xBEEF_x001F_",
         "_x005F_x0041_x0001__x005F_xBEEF_x001F_"},
        {"escape form closed by a noncharacter", "_x0041\xEF\xBF\xBE", "_x0041" + fffd, "_x0041" + fffd,
         "_x005F_x0041_xFFFE_", "_x005F_x0041_xFFFE_"},
        {"escape form before a tab, a line feed or U+FFFD", "_x0041\t_x0041\n_x0041\xEF\xBF\xBD",
         "_x0041\t_x0041\n_x0041" + fffd, "_x0041&#9;_x0041&#10;_x0041" + fffd, "_x0041\t_x0041\n_x0041" + fffd,
         "_x0041&#9;_x0041&#10;_x0041" + fffd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write([&](XMLWriter& w) { w.Tag("t").Content(c.in).End(); }), "<t>" + c.content + "</t>") << c.name;
        EXPECT_EQ(Write([&](XMLWriter& w) { w.Tag("t").Attr("a", c.in).End(); }), "<t a=\"" + c.attribute + "\"/>")
            << c.name;
        EXPECT_EQ(Write([&](XMLWriter& w) { w.Tag("t").CellText(c.in).End(); }), "<t>" + c.cell + "</t>") << c.name;
        EXPECT_EQ(Write([&](XMLWriter& w) { w.Tag("t").TextAttr("a", c.in).End(); }),
                  "<t a=\"" + c.textAttribute + "\"/>")
            << c.name;
    }
}

// A text's length as readers count it once it is read back: what the escaping writes as U+FFFD
// (see the cases above) is one unit for each byte it replaces.
TEST(XMLWriterUnits, TextLengthIsCountedAsWritten)
{
    const std::pair<std::string, size_t> cases[] = {
        {"", 0},
        {"a\tb", 3},
        {"\xC3\xA9\xE2\x82\xAC", 2},
        {"\xF0\x9F\x98\x80", 2},      // a surrogate pair
        {std::string(5, '\x80'), 5},  // stray continuation bytes
        {"\xF0\x41\x42", 3},          // a lead byte before "AB"
        {"\xE2\x82\x41", 3},          // a sequence cut short by "A"
        {"\xC0\xAF\xED\xA0\x80", 5},  // overlong, surrogate
        {"\xEF\xBF\xBE\x01", 2},      // U+FFFE and a control, however each is written
        {"_x0041_", 7},
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(XMLWriter::Utf16Units(text), units) << text;
}

TEST_F(XMLWriterTest, WholeFileHasNoOtherLineBreak)
{
    const std::string file = scratch.Path("p.xml");
    {
        XMLWriter w(file);
        w.Tag("a").Attr("x", "1").TagOnlyContent("b", 2).TagL("c").EndL().End();
    }
    const std::string bytes = ReadFile(file);
    EXPECT_EQ(bytes, std::string(XlsxTest::Declaration()) + "<a x=\"1\"><b>2</b><c/></a>");
}

// A value longer than its room would overwrite what follows it: the part keeps the reserved
// value, which would misstate what it holds, and the writer reports the part lost.
TEST_F(XMLWriterTest, ReservedAttributeIsPatchedInPlace)
{
    const std::string file = scratch.Path("r.xml");
    const auto patched = [&file](std::string_view value) {
        XMLWriter w(file);
        w.Tag("s").Tag("d");
        const uint64_t at = w.AttrReserved("ref", "A1", 13);
        w.End();
        for (int i = 0; i < 20000; ++i)  // past the writer's buffer
            w.Tag("x").End();
        w.PatchReserved(at, value, 13);
        return w.Close();
    };
    EXPECT_TRUE(patched("A1:XFD1048576"));
    EXPECT_NE(ReadFile(file).find("<s><d ref=\"A1:XFD1048576\"/><x/>"), std::string::npos);
    EXPECT_FALSE(patched("A100000:B100000"));
    EXPECT_NE(ReadFile(file).find("<s><d ref=\"A1\"           /><x/>"), std::string::npos);
}

TEST_F(XMLWriterTest, WriteFailuresAreReported)
{
    XMLWriter missing(scratch.Path("no/such/folder/p.xml"));
    missing.Tag("a").End();
    EXPECT_FALSE(missing.Close());

    XMLWriter unnamed("");
    EXPECT_FALSE(unnamed.Close());

    XMLWriter full("/dev/full");
    full.Tag("a").Content(std::string(200000, 'x')).End();
    EXPECT_FALSE(full.Close());
}

TEST(UTF8EncoderTest, EncodesWideText)
{
    EXPECT_EQ(UTF8Encoder::From_wstring(L"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(UTF8Encoder::From_wstring(L"\u20AC"), "\xE2\x82\xAC");
    EXPECT_EQ(UTF8Encoder::From_wstring(std::wstring(1, wchar_t(0x1F600))), "\xF0\x9F\x98\x80");
    EXPECT_EQ(UTF8Encoder::From_wstring(L""), "");
    // UTF-16 pairs (as a 16-bit wide string would hold them) are joined; lone halves are
    // no characters.
    EXPECT_EQ(UTF8Encoder::From_wstring(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(UTF8Encoder::From_wstring(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xEF\xBF\xBD"
                                                                                    "b");
    EXPECT_EQ(UTF8Encoder::From_wstring(std::wstring{wchar_t(0xDC00)}), "\xEF\xBF\xBD");
    EXPECT_EQ(UTF8Encoder::To_wstring("\xC3\xA9z\xFF"), (std::wstring{wchar_t(0xE9), L'z', wchar_t(0xFFFD)}));
    const UniString u("Gr\xC3\xBC\xC3\x9F"
                      "e");
    EXPECT_EQ(u.Wide(), L"Gr\u00FC\u00DFe");
    EXPECT_EQ(UniString(std::wstring(L"\u00E9t\u00E9")).Utf8(), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
