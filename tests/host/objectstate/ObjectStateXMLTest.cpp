/*
 * Tests GSXML conversion between GS::ObjectState and XML both ways. CreateFromObjectState writes
 * each field as an element with a type attribute and each list item as a list_value element. Keys
 * unusable as element names become field elements with a name attribute. ConvertToObjectState
 * reads this back under a given root name. Round trips use RandomTree seeds and awkward keys and
 * characters, while bad documents must fail with a specific code and leave the target state empty.
 */
#include "GSXML/ObjectStateXML.hpp"
#include "RandomTree.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Turns the written text into UTF-8 bytes and parses them with their explicit length under root.
GSErrCode ReadBack(const GS::UniString& xml, const char* root, GS::ObjectState& state)
{
    std::string bytes = xml.ToUtf8();
    return GSXML::ConvertToObjectState(bytes.data(), bytes.size(), root, state);
}

TEST(ObjectStateXML, WritesTypedElementsAndListValues)
{
    GS::ObjectState state;
    state.Add("grossFloorArea", 250.5);
    GS::ObjectState source;
    source.Add("source", GS::UniString("Electricity & <Heat>"));
    // A list of objects writes each object as a list_value element of type object, one level
    // inside the list element.
    state.AddObject("energySourcesFactor").Add("dataArray", GS::Array<GS::ObjectState>{source});
    state.Add("flags", GS::Array<bool>{true});
    // two words contains a space, which an element name cannot, so it is written as a field
    // element with a name attribute.
    state.Add("two words", 3);

    std::string xml = GSXML::CreateFromObjectState(state, "root").ToUtf8();
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<root>\n"
                   "  <grossFloorArea type=\"real\">250.5</grossFloorArea>\n"
                   "  <energySourcesFactor type=\"object\">\n"
                   "    <dataArray type=\"list\">\n"
                   "      <list_value type=\"object\">\n"
                   "        <source type=\"string\">Electricity &amp; &lt;Heat&gt;</source>\n"
                   "      </list_value>\n"
                   "    </dataArray>\n"
                   "  </energySourcesFactor>\n"
                   "  <flags type=\"list\">\n"
                   "    <list_value type=\"bool\">true</list_value>\n"
                   "  </flags>\n"
                   "  <field name=\"two words\" type=\"int\">3</field>\n"
                   "</root>\n");
}

TEST(ObjectStateXML, RandomTreesReadBackEqual)
{
    // Each seed from 1 to 300 gives its own repeatable tree of depth up to 4. A failure reports
    // the seed and the written XML, so it can be reproduced.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        TestTrees::RandomTree random(seed);
        GS::ObjectState original = random.Object(4);
        GS::ObjectState read;
        ASSERT_EQ(ReadBack(GSXML::CreateFromObjectState(original, "root"), "root", read), NoError) << seed;
        ASSERT_EQ(read, original) << "seed " << seed << "\n" << GSXML::CreateFromObjectState(original, "root").ToUtf8();
    }
}

// Keys are data: one beyond ASCII (U+00D7 may not start an XML name at all) travels in the
// name attribute and reads back as it was.
TEST(ObjectStateXML, KeysBeyondAsciiReadBackEqual)
{
    GS::ObjectState original;
    original.Add("\xC3\x97"
                 "bad",
                 1.5);
    original.Add("Fl\xC3\xA4"
                 "che",
                 2.0);
    const std::string xml = GSXML::CreateFromObjectState(original, "root").ToUtf8();
    EXPECT_NE(xml.find("<field name=\"\xC3\x97"
                       "bad\" type=\"real\">"),
              std::string::npos)
        << xml;
    GS::ObjectState read;
    ASSERT_EQ(ReadBack(GSXML::CreateFromObjectState(original, "root"), "root", read), NoError) << xml;
    EXPECT_EQ(read, original);
}

// A character XML 1.0 cannot carry at all, in a text or a key, is written as U+FFFD: the
// document is one the reader takes, and everything else reads back as it was.
TEST(ObjectStateXML, CharactersXmlCannotCarryBecomeTheReplacementCharacter)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string written, read;
    };
    // The replaced cases sit beside characters that must pass untouched, so the replacement is
    // shown to hit only what XML forbids.
    const Case cases[] = {
        {"U+FFFF", "B \xEF\xBF\xBF", "B " + fffd},
        {"U+FFFE",
         "\xEF\xBF\xBE"
         "A",
         fffd + "A"},
        {"a control character", "a\x01z", "a" + fffd + "z"},
        // Their neighbours are characters XML carries.
        {"U+FFFD and U+FFFC", "\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC"},
        {"U+EFFFF", "\xF3\xAF\xBF\xBF", "\xF3\xAF\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GS::ObjectState original;
        original.Add("thermalBlockName", GS::UniString::FromUtf8(c.written));
        // The same bytes also go into a key, so the name attribute gets the replacement too; the
        // read side looks the key up under the replaced text.
        original.Add(GS::String(("key " + c.written).c_str()), 1.0);
        // A list field follows and is checked below, so one unusable character must not cut off
        // the rest of the document.
        original.Add("xlsQuantities", GS::Array<double>{3150.0});
        GS::ObjectState read;
        ASSERT_EQ(ReadBack(GSXML::CreateFromObjectState(original, "root"), "root", read), NoError);
        GS::UniString text;
        EXPECT_TRUE(read.Get("thermalBlockName", text));
        EXPECT_EQ(text.ToUtf8(), c.read);
        double key = 0.0;
        EXPECT_TRUE(read.Get(GS::String(("key " + c.read).c_str()), key));
        EXPECT_EQ(read.GetList("xlsQuantities")->GetSize(), 1u);
    }
}

TEST(ObjectStateXML, ReadingRefusesBadInputAndLeavesTheStateEmpty)
{
    struct Case {
        const char* name;
        const char* xml;
        const char* root;
        GSErrCode expected;
    };
    // In the last case each entity repeats the one before ten times: a is 10 characters, e expands
    // to 100000, and x would hold 300000. The reader must refuse this with a parse error.
    const Case cases[] = {
        {"not XML", "<root><a>", "root", GSXML::ErrParse},
        {"other root", "<other/>", "root", GSXML::ErrWrongRoot},
        {"bad real", "<root><a type=\"real\">1,5</a></root>", "root", GSXML::ErrBadValue},
        {"bad bool", "<root><a type=\"bool\">yes</a></root>", "root", GSXML::ErrBadValue},
        {"negative uint", "<root><a type=\"uint\">-1</a></root>", "root", GSXML::ErrBadValue},
        {"unknown type", "<root><a type=\"date\">x</a></root>", "root", GSXML::ErrBadValue},
        {"empty root name", "<root/>", "", GSXML::ErrBadName},
        {"entity expansion",
         "<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><root><x>&e;&e;&e;</x></root>",
         "root", GSXML::ErrParse},
    };
    for (const Case& c : cases) {
        GS::ObjectState state;
        // The stale field shows that a failed read empties the state instead of keeping earlier
        // fields.
        state.Add("stale", 1);
        EXPECT_EQ(GSXML::ConvertToObjectState(c.xml, std::strlen(c.xml), c.root, state), c.expected) << c.name;
        EXPECT_TRUE(state.IsEmpty()) << c.name;
    }
}

TEST(ObjectStateXML, UntypedElementsReadAsObjectsOrTexts)
{
    // Without type attributes, an element with child elements reads as an object and one holding
    // only text reads as a string, so 250 stays text.
    const char* xml = "<root><projectKeyValuesData><grossFloorArea>250</grossFloorArea></projectKeyValuesData></root>";
    GS::ObjectState state;
    ASSERT_EQ(GSXML::ConvertToObjectState(xml, std::strlen(xml), "root", state), NoError);
    const GS::ObjectState* data = state.GetObject("projectKeyValuesData");
    ASSERT_NE(data, nullptr);
    GS::UniString area;
    EXPECT_TRUE(data->Get("grossFloorArea", area));
    EXPECT_EQ(area, "250");
}

}  // namespace
