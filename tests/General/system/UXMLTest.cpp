// The XML helpers over a small Xerces document: child counting, element and attribute
// helpers, attribute lists as text, and colour attributes.
#include "GSXML/DOMBuilder.hpp"
#include "GSXML/DOMReader.hpp"
#include "UXML.hpp"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstring>
#include <memory>

// Brings the Xerces names into scope, so DOMElement, DOMDocument and the rest are used
// unqualified.
XERCES_CPP_NAMESPACE_USE

namespace {

// A fresh document with a root element, for one test.
class XmlDocument : public ::testing::Test {
protected:
    // Xerces must be initialised before any DOM call and terminated once after the last one, so
    // the pair wraps the whole suite.
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    static void TearDownTestSuite() { XMLPlatformUtils::Terminate(); }

    void SetUp() override
    {
        // XMLCh strings are UTF-16 code units and need an explicit 0 at the end; "LS" asks for an
        // implementation with load-and-save support.
        const XMLCh ls[] = {u'L', u'S', 0};
        const XMLCh root[] = {u'r', u'o', u'o', u't', 0};
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(ls);
        // No namespace and no doctype: the document gets a single element named root.
        document = implementation->createDocument(nullptr, root, nullptr);
    }
    // Releasing the document frees every node made from it, including those from UXML helpers, so
    // tests never delete nodes themselves.
    void TearDown() override { document->release(); }

    DOMElement* Root() { return document->getDocumentElement(); }

    DOMDocument* document = nullptr;
};

}  // namespace

// Only direct element children whose name matches exactly, case included, are counted. That gives
// three here: the first, the one that contains a nested match, and the empty one. Comments, text,
// list_values, List_value and the grandchild under group do not count.
TEST(XmlChildren, CountsOnlyDirectElementChildrenOfThatName)
{
    const char* text = "<results>"
                       "  <list_value>1</list_value>"
                       "  <!-- list_value -->"
                       "  list_value"
                       "  <list_value><list_value>nested</list_value></list_value>"
                       "  <list_values>x</list_values>"
                       "  <List_value>case</List_value>"
                       "  <group><list_value>grandchild</list_value></group>"
                       "  <list_value/>"
                       "</results>";
    GSXML::DOMReader reader(text, "results");
    ASSERT_EQ(reader.GetStatus(), NoError);
    EXPECT_EQ(UXML::GetChildrenNumber(reader.GetCurrentElement(), "list_value"), 3);
    EXPECT_EQ(UXML::GetChildrenNumber(reader.GetCurrentElement(), "group"), 1);
    EXPECT_EQ(UXML::GetChildrenNumber(reader.GetCurrentElement(), "missing"), 0);
    // A null element counts as having no children.
    EXPECT_EQ(UXML::GetChildrenNumber(nullptr, "list_value"), 0);

    GSXML::DOMReader empty("<results/>", "results");
    EXPECT_EQ(UXML::GetChildrenNumber(empty.GetCurrentElement(), "list_value"), 0);
}

// A colour attribute is three numbers separated by ';'. Spaces around them, a plus sign and
// exponent notation are accepted. Two or four parts, non-numbers or a missing attribute give false
// and leave the colour untouched.
TEST(XmlChildren, ColourAttributesReadFromTheOpenElement)
{
    GSXML::DOMReader reader("<r good=\"0.25;0.5;1\" short=\"0.1;0.2\" extra=\"1;2;3;4\" words=\"a;b;c\"/>", "r");
    ASSERT_EQ(reader.GetStatus(), NoError);
    API_RGBColor colour{9, 9, 9};
    ASSERT_TRUE(UXML::ReadXMLAttr(reader, "good", colour));
    EXPECT_EQ(colour.f_red, 0.25);
    EXPECT_EQ(colour.f_green, 0.5);
    EXPECT_EQ(colour.f_blue, 1.0);
    GSXML::DOMReader spaced("<r c=\" 0.5; +0.25 ;1e-1 \"/>", "r");
    ASSERT_TRUE(UXML::ReadXMLAttr(spaced, "c", colour));
    EXPECT_EQ(colour.f_red, 0.5);
    EXPECT_EQ(colour.f_green, 0.25);
    EXPECT_EQ(colour.f_blue, 0.1);
    for (const char* bad : {"short", "extra", "words", "missing"}) {
        API_RGBColor kept{9, 9, 9};
        EXPECT_FALSE(UXML::ReadXMLAttr(reader, bad, kept)) << bad;
        // Red still 9 shows the failed read wrote nothing into it.
        EXPECT_EQ(kept.f_red, 9);
    }
}

// Written through the host's builder, read back through its reader: the same seven decimals.
TEST(XmlChildren, AttributesWrittenThroughTheBuilderReadBack)
{
    GSXML::DOMBuilder builder("settings");
    ASSERT_EQ(builder.GetStatus(), NoError);
    ASSERT_EQ(builder.StartElement("category"), NoError);
    // Doubles are written with seven decimals, so 2.5 becomes "2.5000000"; colours join three such
    // numbers with ';'.
    EXPECT_TRUE(UXML::WriteXMLAttr(builder, "gwp", 2.5));
    EXPECT_TRUE(UXML::WriteXMLAttr(builder, "colour", API_RGBColor{1.0, 0.5, 0.125}));
    // Names that are empty, contain a space or are null are refused.
    EXPECT_FALSE(UXML::WriteXMLAttr(builder, "", 1.0));
    EXPECT_FALSE(UXML::WriteXMLAttr(builder, "no spaces", API_RGBColor{}));
    EXPECT_FALSE(UXML::WriteXMLAttr(builder, nullptr, 1.0));
    EXPECT_EQ(builder.EndElement(), NoError);
    // Only category was opened, so a second EndElement finds nothing to close; the root element is
    // not closed this way.
    EXPECT_EQ(builder.EndElement(), GSXML::ErrNothingOpen);

    const std::string text = builder.ToUTF8();
    // rfind at 0 checks that the text starts with an XML declaration naming UTF-8.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u) << text;
    GSXML::DOMReader reader(text.c_str(), "settings");
    ASSERT_EQ(reader.GetStatus(), NoError) << text;
    ASSERT_EQ(reader.StartElement("category"), NoError);
    GS::UniString gwp, colourText;
    EXPECT_EQ(reader.ReadAttribute("gwp", gwp), NoError);
    EXPECT_EQ(gwp.ToUtf8(), "2.5000000");
    EXPECT_EQ(reader.ReadAttribute("colour", colourText), NoError);
    EXPECT_EQ(colourText.ToUtf8(), "1.0000000;0.5000000;0.1250000");
    API_RGBColor colour;
    ASSERT_TRUE(UXML::ReadXMLAttr(reader, "colour", colour));
    // 0.125 is exact in binary and survives seven decimals, so exact equality holds.
    EXPECT_EQ(colour.f_blue, 0.125);

    // A builder with an empty root name reports ErrBadName, refuses every write and serialises to
    // "".
    GSXML::DOMBuilder unnamed("");
    EXPECT_EQ(unnamed.GetStatus(), GSXML::ErrBadName);
    EXPECT_FALSE(UXML::WriteXMLAttr(unnamed, "gwp", 1.0));
    EXPECT_EQ(unnamed.ToUTF8(), "");
}

TEST_F(XmlDocument, ElementsTextsAndAttributes)
{
    // createTextElement makes an element holding the given text. createAttributE makes an element
    // named tagged that carries kind="wall".
    DOMElement* item = UXML::createTextElement(document, "item", "K\xC3\xB6ln");
    Root()->appendChild(item);
    Root()->appendChild(UXML::createAttributE(document, "tagged", "kind", "wall"));
    DOMElement* nested = UXML::createElement(document, "box");
    nested->appendChild(UXML::createTextElement(document, "item", "second"));
    Root()->appendChild(nested);

    char value[UXML::TextBufferSize];
    // getText takes the first item in document order, the one directly under root, not the one
    // inside box.
    EXPECT_TRUE(UXML::getText(Root(), "item", value));
    EXPECT_STREQ(value, "K\xC3\xB6ln");
    DOMElement* child = nullptr;
    // The search also reaches descendants. It answers false when the match is not unique, yet
    // still hands back the first match.
    EXPECT_FALSE(UXML::getElementChild(Root(), "item", &child));  // two of them, deep too
    EXPECT_EQ(child, item);
    EXPECT_TRUE(UXML::getElementChild(Root(), "tagged", &child));
    EXPECT_FALSE(UXML::getElementChild(Root(), "none", &child));
    EXPECT_EQ(child, nullptr);
    // A missing element is not an error for getText: it returns true with empty text.
    EXPECT_TRUE(UXML::getText(Root(), "none", value));
    EXPECT_STREQ(value, "");

    EXPECT_TRUE(UXML::getAttribValue(document, "tagged", "kind", value));
    EXPECT_STREQ(value, "wall");
    EXPECT_FALSE(UXML::getAttribValue(document, "item", "kind", value));  // not exactly one
    EXPECT_STREQ(value, "");
    std::strcpy(value, "unchanged");
    // A null element returns false and leaves the buffer as it was.
    EXPECT_FALSE(UXML::getAttributE(nullptr, "kind", value));
    EXPECT_STREQ(value, "unchanged");
    // An existing element without the attribute returns true and an empty value.
    EXPECT_TRUE(UXML::getAttributE(item, "kind", value));
    EXPECT_STREQ(value, "");

    // The element overloads use the same seven-decimal format as the builder overloads.
    UXML::WriteXMLAttr(item, "gwp", 2.5);
    UXML::WriteXMLAttr(item, "colour", API_RGBColor{1.0, 0.5, 0.125});
    EXPECT_TRUE(UXML::getAttribValue(item, "gwp", value));
    EXPECT_STREQ(value, "2.5000000");
    EXPECT_TRUE(UXML::getAttribValue(item, "colour", value));
    EXPECT_STREQ(value, "1.0000000;0.5000000;0.1250000");
}

TEST_F(XmlDocument, TextConversionsStayInsideTheirBuffers)
{
    // charToXChar returns a new[] array the caller owns; unique_ptr of an array type frees it with
    // delete[]. a€b gives three UTF-16 units and a terminator.
    std::unique_ptr<unsigned short[]> wide(UXML::charToXChar("a\xE2\x82\xAC"
                                                             "b"));  // a€b
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[1], 0x20AC);
    EXPECT_EQ(wide[3], 0);
    // Empty and null input both give nullptr, not an empty array.
    EXPECT_EQ(UXML::charToXChar(""), nullptr);
    EXPECT_EQ(UXML::charToXChar(nullptr), nullptr);

    char out[8];
    std::memset(out, '#', sizeof out);
    // "a€b" takes five UTF-8 bytes plus the NUL, which fits in 8.
    EXPECT_TRUE(UXML::xCharToChar(wide.get(), out, sizeof out));
    EXPECT_STREQ(out, "a\xE2\x82\xAC"
                      "b");
    // Cut at a character boundary: "a" and the terminator, not half of the euro sign.
    std::memset(out, '#', sizeof out);
    // With room for 3 bytes, the three-byte euro sign cannot follow "a" together with its
    // terminator, so the copy stops after "a" and returns false.
    EXPECT_FALSE(UXML::xCharToChar(wide.get(), out, 3));
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(out[3], '#');
}

TEST_F(XmlDocument, AttributeListsAsText)
{
    DOMElement* source = UXML::createElement(document, "source");
    // setAttribValue adds the attribute to the element it is given; a null element is refused.
    UXML::setAttribValue(document, source, "name", "Wall A");
    UXML::setAttribValue(document, source, "gwp", "12.5");
    UXML::setAttribValue(document, source, "gwpx", "3");
    EXPECT_FALSE(UXML::setAttribValue(document, nullptr, "x", "y"));
    GS::UniString text;
    // Each attribute comes out as name="value" followed by one space, the last one included.
    ASSERT_TRUE(UXML::getElementAttributes(source, text));
    // Xerces keeps attributes in name order.
    EXPECT_EQ(text.ToUtf8(), "gwp=\"12.5\" gwpx=\"3\" name=\"Wall A\" ");

    DOMElement* copy = UXML::createElement(document, "copy");
    // setElementAttributes parses that same form back, so the round trip gives equal text.
    ASSERT_TRUE(UXML::setElementAttributes(document, copy, text));
    GS::UniString again;
    UXML::getElementAttributes(copy, again);
    EXPECT_EQ(again, text);

    struct Case {
        const char* text;
        const char* name;
        const char* expected;
    };
    // DeleteAttribute removes name="value" but leaves the spaces around it: removing gwpx leaves
    // two spaces, and removing the first name leaves a leading space. An unclosed value is removed
    // to the end, and "wp" does not match inside "gwp".
    const Case cases[] = {
        {"gwp=\"12.5\" gwpx=\"3\" name=\"Wall A\" ", "gwp", " gwpx=\"3\" name=\"Wall A\" "},
        {"gwp=\"12.5\" gwpx=\"3\" name=\"Wall A\" ", "gwpx", "gwp=\"12.5\"  name=\"Wall A\" "},
        {"gwp=\"12.5\" name=\"open", "name", "gwp=\"12.5\" "},
        {"gwp=\"12.5\"", "wp", "gwp=\"12.5\""},  // only whole names
        {"gwp=\"12.5\"", "missing", "gwp=\"12.5\""},
    };
    for (const Case& c : cases) {
        GS::UniString edited(c.text);
        UXML::DeleteAttribute(edited, c.name);
        EXPECT_EQ(edited.ToUtf8(), c.expected) << c.text << " - " << c.name;
    }

    // A value without its closing quote runs to the end of the text.
    DOMElement* open = UXML::createElement(document, "open");
    // A tab separates attributes as well as a space does.
    UXML::setElementAttributes(document, open, GS::UniString("a=\"1\"\tb=\"two words"));
    char value[UXML::TextBufferSize];
    UXML::getAttribValue(open, "a", value);
    EXPECT_STREQ(value, "1");
    UXML::getAttribValue(open, "b", value);
    EXPECT_STREQ(value, "two words");
}
