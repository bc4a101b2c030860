/*
 * Checks GSXML::DOMReader against one fixed document. The reader opens on a named root,
 * StartElement descends into a named child, ReadValue converts a named child's text, and
 * EndElement climbs back, so calls must nest like the elements. Calling StartElement again with
 * the same name moves to the next sibling of that name, which lets a loop walk repeated list_value
 * elements. A reader whose construction failed keeps that status and returns it from every later
 * call.
 */
#include "GSXML.hpp"

#include <xercesc/dom/DOM.hpp>

#include <gtest/gtest.h>

namespace {

// A comment and an other element sit between the two list_value elements, so the sibling walk must
// skip both. The second carbonFootprint has spaces around 0.35, and bad holds text that no number
// parses from.
const char* const document =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<root>\n"
    "  <energySourcesFactor><dataArray>\n"
    "    <list_value><source>Gas</source><carbonFootprint>0.2</carbonFootprint></list_value>\n"
    "    <!-- a comment is not an element -->\n"
    "    <other/>\n"
    "    <list_value><source>Electricity</source><carbonFootprint> 0.35 </carbonFootprint></list_value>\n"
    "  </dataArray></energySourcesFactor>\n"
    "  <count>12</count><flag>true</flag><bad>1.2.3</bad>\n"
    "</root>\n";

TEST(DOMReader, OpeningANameAgainWalksItsSiblings)
{
    GSXML::DOMReader reader(document, "root");
    ASSERT_EQ(reader.GetStatus(), NoError);
    ASSERT_EQ(reader.StartElement("energySourcesFactor"), NoError);
    ASSERT_EQ(reader.StartElement("dataArray"), NoError);
    EXPECT_EQ(reader.GetDepth(), 2u);

    std::vector<std::string> sources;
    std::vector<double> factors;
    // The loop ends when no further list_value sibling exists. That failed StartElement leaves
    // dataArray as the open element, as GetName checks below.
    while (reader.StartElement("list_value") == NoError) {
        GS::UniString source;
        double factor = -1;
        EXPECT_EQ(reader.ReadValue("source", source), NoError);
        EXPECT_EQ(reader.ReadValue("carbonFootprint", factor), NoError);
        sources.push_back(source.ToUtf8());
        factors.push_back(factor);
        EXPECT_EQ(reader.EndElement(), NoError);
    }
    EXPECT_EQ(sources, (std::vector<std::string>{"Gas", "Electricity"}));
    EXPECT_EQ(factors, (std::vector<double>{0.2, 0.35}));
    EXPECT_EQ(reader.GetName(), "dataArray");
    // A missing name fails without changing depth. The two EndElement calls that follow close
    // dataArray and energySourcesFactor, and a third finds nothing open.
    EXPECT_EQ(reader.StartElement("missing"), GSXML::ErrNoSuchElement);
    EXPECT_EQ(reader.EndElement(), NoError);
    EXPECT_EQ(reader.EndElement(), NoError);
    EXPECT_EQ(reader.EndElement(), GSXML::ErrNothingOpen);
}

TEST(DOMReader, ReadValueReportsMissingAndMalformedValuesAndLeavesTheOutputAlone)
{
    GSXML::DOMReader reader(document, "root");
    Int32 count = 0;
    bool flag = false;
    double bad = 7;
    double missing = 8;
    EXPECT_EQ(reader.ReadValue("count", count), NoError);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(reader.ReadValue("flag", flag), NoError);
    EXPECT_TRUE(flag);
    EXPECT_EQ(reader.ReadValue("bad", bad), GSXML::ErrBadValue);
    EXPECT_EQ(bad, 7);
    EXPECT_EQ(reader.ReadValue("nothing", missing), GSXML::ErrNoSuchElement);
    EXPECT_EQ(missing, 8);
}

TEST(DOMReader, CurrentElementIsTheOpenOneForDirectDOMWalks)
{
    GSXML::DOMReader reader(document, "root");
    reader.StartElement("energySourcesFactor");
    reader.StartElement("dataArray");
    // The open element is handed out as a Xerces element, so a caller can walk its children with
    // the DOM API directly.
    xercesc::DOMElement* element = reader.GetCurrentElement();
    ASSERT_NE(element, nullptr);
    int listValues = 0;
    for (xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
        listValues += GS::UniString(child->getTagName()) == "list_value" ? 1 : 0;
    EXPECT_EQ(listValues, 2);
}

TEST(DOMReader, BadDocumentsAnswerEveryCallWithTheirStatus)
{
    struct Case {
        const char* text;
        const char* root;
        GSErrCode expected;
    };
    // Covers an unclosed root, empty and null text, a root of another name, and a null root name;
    // each must already fail in the constructor.
    const Case cases[] = {
        {"<root>", "root", GSXML::ErrParse},     {"", "root", GSXML::ErrParse},
        {nullptr, "root", GSXML::ErrParse},      {"<data/>", "root", GSXML::ErrWrongRoot},
        {"<root/>", nullptr, GSXML::ErrBadName},
    };
    for (const Case& c : cases) {
        GSXML::DOMReader reader(c.text, c.root);
        EXPECT_EQ(reader.GetStatus(), c.expected);
        GS::UniString text;
        EXPECT_EQ(reader.StartElement("x"), c.expected);
        EXPECT_EQ(reader.ReadValue("x", text), c.expected);
        EXPECT_EQ(reader.EndElement(), c.expected);
        EXPECT_EQ(reader.GetCurrentElement(), nullptr);
    }
}

}  // namespace
