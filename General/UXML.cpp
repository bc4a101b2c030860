/*
 * Implements UXML by converting each 8-bit name or value from UTF-8 to a 16-bit string and handing
 * its buffer to Xerces as XMLCh. DOM texts go the other way: back to UTF-8, then into the caller's
 * TextBufferSize buffer through CopyUtf8. GetChildrenNumber looks only at direct children, while
 * getElementChild, getText and the document form of getAttribValue use Xerces's search over all
 * descendants. Attribute lists travel as one text of name="value" pairs: getElementAttributes
 * writes it, DeleteAttribute edits it and setElementAttributes turns it back into attributes.
 * Numbers and colours go through from_chars and to_chars, so the decimal point never depends on
 * the locale.
 */
#include "UXML.hpp"
#include "Utf8Copy.hpp"

#include "GSXML/DOMBuilder.hpp"
#include "GSXML/DOMReader.hpp"

#include <xercesc/dom/DOM.hpp>

#include <charconv>
#include <cstring>
#include <string>

// Lets the Xerces types (DOMNode, XMLString, XMLSize_t and the rest) be named without their
// namespace.
XERCES_CPP_NAMESPACE_USE

static_assert(sizeof(XMLCh) == sizeof(unsigned short), "XMLCh texts are 16-bit");

namespace {

// Converts through GS::UniString; a null text gives an empty string, so callers can pass null
// names or values straight through.
std::u16string ToU16(const char* text)
{
    return text != nullptr ? GS::UniString(text).GetUnits() : std::u16string();
}

// Reads the string's buffer as XMLCh, which the static_assert above ties to 16 bits. The pointer
// lives only as long as the string: with a temporary, as in X(ToU16(name)), it is used only within
// the same full expression, and every caller here does so.
const XMLCh* X(const std::u16string& text)
{
    return reinterpret_cast<const XMLCh*>(text.c_str());
}

// Copies the zero-terminated XMLCh text unit by unit into a u16string, then converts it to UTF-8;
// a null pointer gives an empty string.
std::string ToUtf8(const XMLCh* text)
{
    if (text == nullptr)
        return std::string();
    std::u16string units;
    for (const XMLCh* p = text; *p != 0; ++p)
        units.push_back(static_cast<char16_t>(*p));
    return GS::UniString(units).ToUtf8();
}

// Compares the whole node name exactly, case and any prefix included.
bool NameIs(const DOMNode* node, const std::u16string& tag)
{
    return XMLString::equals(node->getNodeName(), X(tag));
}

}  // namespace

// Walks only the first level of children, and both the node type and the name must match, so an
// element of the same name nested deeper is not counted.
int UXML::GetChildrenNumber(const DOMElement* element, const char* tag)
{
    if (element == nullptr || tag == nullptr)
        return 0;
    const std::u16string name = ToU16(tag);
    int count = 0;
    for (const DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE && NameIs(child, name))
            ++count;
    return count;
}

// Returns CopyUtf8's result, so false also means the text was cut to outSize - 1 bytes.
bool UXML::xCharToChar(const unsigned short* text, char* out, std::size_t outSize)
{
    if (text == nullptr || out == nullptr)
        return false;
    return General::CopyUtf8(ToUtf8(reinterpret_cast<const XMLCh*>(text)), out, outSize);
}

// Each UTF-16 unit is copied as it is, surrogate pairs included, into an array one longer than the
// text to hold the terminator. An empty text gives null rather than an empty array, so callers
// check for null before using the result.
unsigned short* UXML::charToXChar(const char* text)
{
    const std::u16string units = ToU16(text);
    if (units.empty())
        return nullptr;
    unsigned short* result = new unsigned short[units.size() + 1];
    for (std::size_t i = 0; i < units.size(); ++i)
        result[i] = static_cast<unsigned short>(units[i]);
    result[units.size()] = 0;
    return result;
}

UXML::DOMElement* UXML::createElement(DOMDocument* document, const char* name)
{
    if (document == nullptr || name == nullptr)
        return nullptr;
    return document->createElement(X(ToU16(name)));
}

UXML::DOMElement* UXML::createTextElement(DOMDocument* document, const char* name, const char* text)
{
    DOMElement* element = createElement(document, name);
    if (element != nullptr)
        element->appendChild(document->createTextNode(X(ToU16(text))));
    return element;
}

UXML::DOMElement* UXML::createAttributE(DOMDocument* document, const char* elementName, const char* attributeName,
                                        const char* value)
{
    DOMElement* element = createElement(document, elementName);
    // The attribute is set only on an element that was created; a null attribute name leaves the
    // element bare, and it is still returned.
    if (element != nullptr)
        setAttribValue(document, element, attributeName, value);
    return element;
}

bool UXML::getAttributE(const DOMElement* element, const char* name, char* value)
{
    if (element == nullptr || name == nullptr || value == nullptr)
        return false;
    // The DOM gives an empty text for an absent attribute, so value becomes empty and the result
    // is still true. A value longer than TextBufferSize - 1 bytes is cut without any sign.
    General::CopyUtf8(ToUtf8(element->getAttribute(X(ToU16(name)))), value, TextBufferSize);
    return true;
}

bool UXML::getAttribValue(const DOMDocument* document, const char* tag, const char* name, char* value)
{
    // Clears the output first, so every false result leaves an empty text whenever there is a
    // buffer.
    if (value != nullptr)
        value[0] = '\0';
    if (document == nullptr || tag == nullptr || name == nullptr || value == nullptr)
        return false;
    DOMNodeList* found = document->getElementsByTagName(X(ToU16(tag)));
    // Searches the whole document; with no match, or with two or more, nothing is read, since the
    // element would be ambiguous.
    if (found == nullptr || found->getLength() != 1)
        return false;
    return getAttribValue(static_cast<const DOMElement*>(found->item(0)), name, value);
}

bool UXML::getAttribValue(const DOMElement* element, const char* name, char* value)
{
    if (value == nullptr)
        return false;
    value[0] = '\0';
    return getAttributE(element, name, value);
}

bool UXML::setAttribValue(DOMDocument* document, DOMElement* element, const char* name, const char* value)
{
    // The converted text is kept in a named local because the call below reads its buffer.
    const std::u16string text = ToU16(value);
    return setAttribValue(document, element, name, reinterpret_cast<const unsigned short*>(text.c_str()));
}

bool UXML::setAttribValue(DOMDocument* document, DOMElement* element, const char* name, const unsigned short* value)
{
    if (document == nullptr || element == nullptr || name == nullptr || name[0] == '\0')
        return false;
    // A null value gives the attribute an empty value rather than leaving it out.
    const XMLCh empty[] = {0};
    DOMAttr* attribute = document->createAttribute(X(ToU16(name)));
    attribute->setValue(value != nullptr ? reinterpret_cast<const XMLCh*>(value) : empty);
    // setAttributeNode replaces an attribute of the same name, so setting it twice keeps one
    // attribute holding the last value.
    element->setAttributeNode(attribute);
    return true;
}

bool UXML::getElementChild(const DOMElement* element, const char* tag, DOMElement** child)
{
    if (child != nullptr)
        *child = nullptr;
    if (element == nullptr || tag == nullptr)
        return false;
    // getElementsByTagName searches all descendants in document order, not only the children, so
    // the first match may lie at any depth.
    DOMNodeList* found = element->getElementsByTagName(X(ToU16(tag)));
    if (found == nullptr || found->getLength() == 0)
        return false;
    if (child != nullptr)
        *child = static_cast<DOMElement*>(found->item(0));
    // With several matches *child still holds the first, and the result is false.
    return found->getLength() == 1;
}

bool UXML::getText(const DOMElement* element, const char* tag, char* text)
{
    if (text == nullptr)
        return false;
    text[0] = '\0';
    if (element == nullptr || tag == nullptr)
        return false;
    DOMElement* child = nullptr;
    // The result is ignored: with several matching elements, the first one's text is read.
    getElementChild(element, tag, &child);
    if (child != nullptr) {
        const DOMNode* first = child->getFirstChild();
        // Only a text node as the first child is read, and only that node. An element starting
        // with a comment, CDATA or a child element gives an empty text, and text split over
        // several nodes stops at its first part.
        if (first != nullptr && first->getNodeType() == DOMNode::TEXT_NODE)
            General::CopyUtf8(ToUtf8(first->getNodeValue()), text, TextBufferSize);
    }
    return true;
}

bool UXML::getElementAttributes(const DOMElement* element, GS::UniString& text)
{
    if (element == nullptr)
        return false;
    const DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0; attributes != nullptr && i < attributes->getLength(); ++i) {
        const DOMNode* attribute = attributes->item(i);
        // Each pair ends in a blank, e.g. id="7" kind="wall" followed by a blank;
        // setElementAttributes steps over that blank.
        const std::string pair = ToUtf8(attribute->getNodeName()) + "=\"" + ToUtf8(attribute->getNodeValue()) + "\" ";
        text.Append(GS::UniString(pair.c_str()));
    }
    return true;
}

void UXML::DeleteAttribute(GS::UniString& text, const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    const std::u16string& units = text.GetUnits();
    const std::u16string key = ToU16(name) + u"=";
    // Looks at each occurrence of name= in turn; one counts only at the start of the text or after
    // a blank, so deleting id leaves gid="3" alone.
    for (std::size_t at = units.find(key); at != std::u16string::npos; at = units.find(key, at + 1)) {
        if (at != 0 && units[at - 1] != u' ')
            continue;  // part of a longer name
        std::size_t end = units.size();
        const std::size_t open = at + key.size();
        // With a quote after the equals sign, the pair ends after the closing quote; otherwise
        // everything to the end goes. The blank after the pair stays: deleting a from a="1" b="2"
        // leaves a blank, then b="2".
        if (open < units.size() && units[open] == u'"') {
            const std::size_t close = units.find(u'"', open + 1);
            if (close != std::u16string::npos)
                end = close + 1;
        }
        std::u16string result = units.substr(0, at) + units.substr(end);
        text = GS::UniString(result);
        // Only the first occurrence that qualifies is removed.
        return;
    }
}

bool UXML::setElementAttributes(DOMDocument* document, DOMElement* element, const GS::UniString& text)
{
    if (document == nullptr || element == nullptr)
        return false;
    const std::u16string& units = text.GetUnits();
    std::size_t start = 0;  // where the next name may begin
    while (true) {
        // Each round looks for the next equals sign after the previous value's closing quote.
        const std::size_t equals = units.find(u'=', start);
        if (equals == std::u16string::npos)
            break;
        std::size_t nameBegin = start;
        // Scans back from the equals sign to the last blank, tab or line break, so the name is the
        // word just before the equals sign; with no such character it begins at start.
        for (std::size_t i = equals; i > start; --i) {
            const char16_t c = units[i - 1];
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                nameBegin = i;
                break;
            }
        }
        const std::u16string name = units.substr(nameBegin, equals - nameBegin);
        // Skips the equals sign and the character after it, taken to be the opening quote. Clamped
        // so that an equals sign at the very end gives an empty value.
        const std::size_t valueBegin = std::min(equals + 2, units.size());
        const std::size_t close = units.find(u'"', valueBegin);
        // Without a closing quote, the value runs to the end of the text and the loop ends after
        // it.
        const std::u16string value =
            units.substr(valueBegin, close == std::u16string::npos ? std::u16string::npos : close - valueBegin);
        // An empty name, from an equals sign right after a blank, is skipped and parsing goes on.
        if (!name.empty())
            setAttribValue(document, element, GS::UniString(name).ToUtf8().c_str(),
                           reinterpret_cast<const unsigned short*>(value.c_str()));
        if (close == std::u16string::npos)
            break;
        // Skips the closing quote and the one separator after it. For a="1" b="2", the first round
        // reads a and 1 with the close at 4, and the next start is 6, at b.
        start = close + 2;
        if (start >= units.size())
            break;
    }
    return true;
}

bool UXML::ReadXMLAttr(const GSXML::DOMReader& reader, const char* name, API_RGBColor& colour)
{
    GS::UniString text;
    // A null name or an error from the reader returns false before colour is touched.
    if (name == nullptr || reader.ReadAttribute(name, text) != NoError)
        return false;
    // Numbers with a decimal point whatever the process's locale.
    const std::string utf8 = text.ToUtf8();
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    // Blanks around the numbers, and a plus sign, are what a hand-edited file may hold.
    auto skipBlanks = [&] {
        while (p != end && (*p == ' ' || *p == '\t'))
            ++p;
    };
    // The numbers go into a local array and reach colour only once the whole text is accepted, so
    // a bad text changes nothing. For " 0.5 ;+0.25; 1 " the values are 0.5, 0.25 and 1.
    double values[3] = {};
    for (int i = 0; i < 3; ++i) {
        skipBlanks();
        if (i > 0) {
            if (p == end || *p != ';')
                return false;
            ++p;
            skipBlanks();
        }
        // from_chars does not accept a leading plus sign, so it is stepped over here; a minus is
        // left to from_chars.
        if (p != end && *p == '+')
            ++p;
        const auto [next, error] = std::from_chars(p, end, values[i]);
        if (error != std::errc())
            return false;
        p = next;
    }
    skipBlanks();
    // Anything after the third number, such as a fourth component, makes the text invalid.
    if (p != end)
        return false;
    colour.f_red = values[0];
    colour.f_green = values[1];
    colour.f_blue = values[2];
    return true;
}

namespace {

std::string Fixed7(double value)
{
    // Room for any finite double in fixed notation with seven decimals, which can take over 300
    // digits.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 7);
    // Seven decimals, e.g. 0.25 gives 0.2500000; if to_chars fails, zero is written in the same
    // form.
    return error == std::errc() ? std::string(text, end) : std::string("0.0000000");
}

}  // namespace

bool UXML::WriteXMLAttr(DOMElement* element, const char* name, double value)
{
    if (element == nullptr || name == nullptr)
        return false;
    element->setAttribute(X(ToU16(name)), X(ToU16(Fixed7(value).c_str())));
    return true;
}

namespace {

std::string ColourText(const API_RGBColor& colour)
{
    // Red 1, green 0.5 and blue 0 give 1.0000000;0.5000000;0.0000000, which ReadXMLAttr reads
    // back.
    return Fixed7(colour.f_red) + ";" + Fixed7(colour.f_green) + ";" + Fixed7(colour.f_blue);
}

}  // namespace

bool UXML::WriteXMLAttr(DOMElement* element, const char* name, const API_RGBColor& colour)
{
    if (element == nullptr || name == nullptr)
        return false;
    element->setAttribute(X(ToU16(name)), X(ToU16(ColourText(colour).c_str())));
    return true;
}

bool UXML::WriteXMLAttr(GSXML::DOMBuilder& builder, const char* name, double value)
{
    // Whether the name is accepted is left to the builder, whose error code becomes false.
    return builder.WriteAttribute(name, GS::UniString(Fixed7(value).c_str())) == NoError;
}

bool UXML::WriteXMLAttr(GSXML::DOMBuilder& builder, const char* name, const API_RGBColor& colour)
{
    return builder.WriteAttribute(name, GS::UniString(ColourText(colour).c_str())) == NoError;
}
