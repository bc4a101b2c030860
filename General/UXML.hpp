// UXML: helpers over the Xerces-C DOM and the host's XML reader: counting and finding child
// elements, reading and writing attributes and texts, and attribute lists as one text
// (name="value" pairs separated by blanks).
//
// XMLCh texts are 16-bit; 8-bit texts are UTF-8, the host's default encoding. Outputs into a
// caller's char buffer are assumed to hold TextBufferSize bytes: longer texts are cut at a
// character boundary, always terminated.
#pragma once

#include "ACAPI/Attribute.hpp"
#include "GS/UniString.hpp"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace GSXML {
class DOMReader;
class DOMBuilder;
}  // namespace GSXML

class UXML {
public:
    using DOMDocument = XERCES_CPP_NAMESPACE::DOMDocument;
    using DOMElement = XERCES_CPP_NAMESPACE::DOMElement;

    static constexpr std::size_t TextBufferSize = 1024;

    // The number of direct child elements named exactly `tag`; texts, comments and deeper
    // elements do not count. 0 for a null element.
    static int GetChildrenNumber(const DOMElement* element, const char* tag);

    // Converts to UTF-8 into `out` (TextBufferSize bytes, or `outSize`); false for a null text
    // or buffer, or when the text had to be cut.
    static bool xCharToChar(const unsigned short* text, char* out, std::size_t outSize = TextBufferSize);
    // A new XMLCh array with the text (delete[] it); null for a null or empty text.
    static unsigned short* charToXChar(const char* text);

    static DOMElement* createElement(DOMDocument* document, const char* name);
    static DOMElement* createTextElement(DOMDocument* document, const char* name, const char* text);
    static DOMElement* createAttributE(DOMDocument* document, const char* elementName, const char* attributeName,
                                       const char* value);

    // The attribute's value (empty when absent); false only for a null element (value unchanged).
    static bool getAttributE(const DOMElement* element, const char* name, char* value);
    // True only when the document has exactly one element named `tag`; `value` gets its attribute.
    static bool getAttribValue(const DOMDocument* document, const char* tag, const char* name, char* value);
    static bool getAttribValue(const DOMElement* element, const char* name, char* value);
    // Sets the attribute; false for a null element or name.
    static bool setAttribValue(DOMDocument* document, DOMElement* element, const char* name, const char* value);
    static bool setAttribValue(DOMDocument* document, DOMElement* element, const char* name,
                               const unsigned short* value);

    // The first descendant element named `tag` (null when none); true when there is exactly one.
    static bool getElementChild(const DOMElement* element, const char* tag, DOMElement** child);
    // The text of the element `tag` (found as by getElementChild) when its first child is text;
    // empty otherwise. Always true except for null arguments.
    static bool getText(const DOMElement* element, const char* tag, char* text);

    // Appends name="value" and a blank for every attribute, in the DOM's attribute order.
    static bool getElementAttributes(const DOMElement* element, GS::UniString& text);
    // Removes name="value" from such a text (to the end when the value has no closing quote).
    static void DeleteAttribute(GS::UniString& text, const char* name);
    // Sets every name="value" pair of such a text on the element.
    static bool setElementAttributes(DOMDocument* document, DOMElement* element, const GS::UniString& text);

    // Reads "red;green;blue" from the open element's attribute; false (colour unchanged) when the
    // attribute is missing or does not hold three numbers.
    static bool ReadXMLAttr(const GSXML::DOMReader& reader, const char* name, API_RGBColor& colour);
    // Writes numbers with seven decimals, a colour as "red;green;blue".
    static bool WriteXMLAttr(DOMElement* element, const char* name, double value);
    static bool WriteXMLAttr(DOMElement* element, const char* name, const API_RGBColor& colour);
    // The same on the open element of the host's XML builder; false when the builder refuses
    // (no name, or one XML does not allow).
    static bool WriteXMLAttr(GSXML::DOMBuilder& builder, const char* name, double value);
    static bool WriteXMLAttr(GSXML::DOMBuilder& builder, const char* name, const API_RGBColor& colour);
};
