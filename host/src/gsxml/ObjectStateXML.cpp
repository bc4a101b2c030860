/*
 * Writes an object state as indented XML text and reads such text back into an object state.
 * Writing is driven by the object state's enumeration calling a Writer processor. The Writer emits
 * one element per value with a type attribute, keeping stacks of open tags and of whether each
 * open container is a list. Reading parses the text, checks the root name and walks elements
 * recursively through ReadFields and ReadItem. Values are rebuilt from the type attribute, and
 * field names from the name attribute or else the tag. Keys that fail IsElementName are written as
 * "field" elements carrying the key in a name attribute.
 */
#include "GSXML/ObjectStateXML.hpp"

#include "XercesSupport.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace GSXML {

namespace {

// Only ASCII: XML leaves out many characters beyond it (such as U+00D7), and a key is data
// that must come back as it was, so any other key travels in the "name" attribute.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Conservative: ASCII letters, digits, '_', '-', '.', not starting with a digit, '-' or '.'.
// Anything else goes into a "name" attribute instead.
bool IsElementName(const std::string& name)
{
    // Example: "width" and "_x.2" pass, while "2d", "-a", "a b" and any non-ASCII key fail and go
    // into a name attribute.
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!IsNameChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// What XML 1.0 cannot carry, not even as a character reference, is written as U+FFFD, the
// replacement character: the C0 controls but tab and the line ends (below), and the
// noncharacters U+FFFE and U+FFFF. The text then reads back with U+FFFD in their place, in a
// document every reader takes, instead of a document none does. (Texts reach here as UTF-8
// made from the host's Unicode texts, so a lone surrogate is U+FFFD already.)
constexpr const char* Replacement = "\xEF\xBF\xBD";

// Whether `text` holds U+FFFE or U+FFFF at `i`, in UTF-8 EF BF BE and EF BF BF.
bool IsNoncharacterAt(const std::string& text, std::size_t i)
{
    // The mask clears the low bit of the third byte, so both BE and BF compare equal to BE and
    // both noncharacters match. The test i + 2 < size keeps the three-byte read in range.
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
           static_cast<unsigned char>(text[i + 1]) == 0xBF && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
}

void AppendEscaped(std::string& out, const std::string& text, bool attribute)
{
    // Example: the text a"b<c becomes a"b&lt;c in element content and a&quot;b&lt;c in an
    // attribute.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsNoncharacterAt(text, i)) {
            out += Replacement;
            // Skips the other two bytes of the noncharacter, so three input bytes give one U+FFFD.
            i += 2;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            // Line ends and tabs as references: a parser would otherwise normalise them.
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            case '\t': out += "&#9;"; break;
            // Bytes 0x80 and above are copied unchanged, so multi-byte UTF-8 sequences pass
            // through byte by byte.
            default:
                // Other control characters cannot appear in XML 1.0 at all.
                if (static_cast<unsigned char>(c) < 0x20)
                    out += Replacement;
                else
                    out += c;
        }
    }
}

std::string RealToText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Processor that turns each enumerated value into XML appended to `out`. Leaves become one-line
// elements holding their text. Entered objects and lists become open elements, closed by the
// matching Exited call. An object value found whole is enumerated recursively through this same
// writer.
class Writer : public GS::ObjectState::Processor {
public:
    explicit Writer(std::string& out) : out(out) {}

    void BoolFound(const GS::String& name, bool value) override { Leaf(name, "bool", value ? "true" : "false"); }
    void IntFound(const GS::String& name, long long value) override { Leaf(name, "int", std::to_string(value)); }
    void UIntFound(const GS::String& name, unsigned long long value) override
    {
        Leaf(name, "uint", std::to_string(value));
    }
    void RealFound(const GS::String& name, double value) override { Leaf(name, "real", RealToText(value)); }
    void StringFound(const GS::String& name, const GS::UniString& value) override
    {
        Leaf(name, "string", value.ToUtf8());
    }
    void ObjectEntered(const GS::String& name) override { Open(name, "object"); }
    void ObjectExited(const GS::String& name) override { Close(name); }
    void ListEntered(const GS::String& name) override
    {
        Open(name, "list");
        inList.push_back(true);
    }
    void ListExited(const GS::String& name) override
    {
        inList.pop_back();
        Close(name);
    }
    // Pushes false so the fields of a nested object are tagged from their keys, even when the
    // object itself sits in a list.
    void ObjectFound(const GS::String& name, const GS::ObjectState& value) override
    {
        Open(name, "object");
        inList.push_back(false);
        value.Enumerate(*this);
        inList.pop_back();
        Close(name);
    }

private:
    // Items of a list are "list_value" elements whatever name the enumeration gives them.
    std::string TagFor(const GS::String& name, std::string& nameAttribute) const
    {
        nameAttribute.clear();
        // Example: with a list open, the item tag is list_value whatever the key. Outside a list,
        // key "w" gives <w> and key "2d" gives <field name="2d">.
        if (!inList.empty() && inList.back())
            return "list_value";
        if (IsElementName(name.ToStdString()))
            return name.ToStdString();
        nameAttribute = name.ToStdString();
        return "field";
    }

    void StartTag(const GS::String& name, const char* type, std::string& tag)
    {
        std::string nameAttribute;
        tag = TagFor(name, nameAttribute);
        out.append(2 * depth, ' ');
        out += '<';
        out += tag;
        // A key that is itself "field" is also written with name="field", so every field element
        // carries the attribute.
        if (!nameAttribute.empty() || tag == "field") {
            out += " name=\"";
            AppendEscaped(out, nameAttribute.empty() ? std::string("field") : nameAttribute, true);
            out += '"';
        }
        out += " type=\"";
        out += type;
        out += '"';
    }

    void Leaf(const GS::String& name, const char* type, const std::string& text)
    {
        std::string tag;
        StartTag(name, type, tag);
        out += '>';
        AppendEscaped(out, text, false);
        out += "</" + tag + ">\n";
    }

    void Open(const GS::String& name, const char* type)
    {
        std::string tag;
        StartTag(name, type, tag);
        out += ">\n";
        tags.push_back(tag);
        ++depth;
    }

    // The closing tag comes from the tags stack rather than the name, so it matches the tag chosen
    // at Open, even for list items and field elements.
    void Close(const GS::String&)
    {
        --depth;
        out.append(2 * depth, ' ');
        out += "</" + tags.back() + ">\n";
        tags.pop_back();
    }

    std::string& out;
    // Indents two spaces per open level. It starts at 1 because the root element written by
    // CreateFromObjectState sits at level 0.
    std::size_t depth = 1;
    std::vector<bool> inList;  // per open container: is it a list
    // Holds the tags of the open containers, pushed by Open and popped by Close.
    std::vector<std::string> tags;
};

// ---- Reading --------------------------------------------------------------------------------

GS::String FieldName(const DOMElement* element)
{
    // The name attribute wins over the tag, which restores keys that were written as field
    // elements.
    if (element->hasAttribute(u"name"))
        return GS::String(Detail::ToUniString(element->getAttribute(u"name")));
    return GS::String(Detail::ToUniString(element->getTagName()));
}

bool HasChildElements(const DOMElement* element)
{
    return element->getFirstElementChild() != nullptr;
}

GSErrCode ReadItem(const DOMElement* element, GS::ObjectState::Value& value);

GSErrCode ReadFields(const DOMElement* element, GS::ObjectState& object)
{
    for (const DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling()) {
        GS::ObjectState::Value value;
        if (GSErrCode err = ReadItem(child, value); err != NoError)
            return err;
        object.Add(FieldName(child), value);
    }
    return NoError;
}

bool ParseReal(const GS::UniString& text, double& value)
{
    GS::UniString trimmed = text.GetTrimmed();
    if (trimmed == "NaN") {
        value = std::nan("");
        return true;
    }
    if (trimmed == "INF") {
        value = HUGE_VAL;
        return true;
    }
    if (trimmed == "-INF") {
        value = -HUGE_VAL;
        return true;
    }
    return trimmed.ToDouble(value);
}

bool ParseUInt(const GS::UniString& text, UInt64& value)
{
    std::string digits = text.GetTrimmed().ToUtf8();
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars on an unsigned type accepts no sign, so "-1" fails. It must also consume every
    // trimmed character, so "12x" stops at x and fails.
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size() && !digits.empty();
}

GSErrCode ReadItem(const DOMElement* element, GS::ObjectState::Value& value)
{
    // A missing type attribute reads as an empty string. Such an element is an object if it has
    // element children, and a string otherwise.
    GS::UniString type = Detail::ToUniString(element->getAttribute(u"type"));
    if (type.IsEmpty())
        type = HasChildElements(element) ? "object" : "string";

    // The text is taken once for every type; containers ignore it.
    GS::UniString text = Detail::GetElementText(element);
    if (type == "object") {
        GS::ObjectState object;
        if (GSErrCode err = ReadFields(element, object); err != NoError)
            return err;
        value = GS::ObjectState::Value(object);
    } else if (type == "list") {
        GS::ObjectState::List list;
        // List items are read in document order, and their tags and name attributes are ignored,
        // matching the list_value elements written for them.
        for (const DOMElement* child = element->getFirstElementChild(); child != nullptr;
             child = child->getNextElementSibling()) {
            GS::ObjectState::Value item;
            if (GSErrCode err = ReadItem(child, item); err != NoError)
                return err;
            list.Push(item);
        }
        value = GS::ObjectState::Value(list);
    } else if (type == "string") {
        value = GS::ObjectState::Value(text);
    } else if (type == "bool") {
        GS::UniString trimmed = text.GetTrimmed();
        if (trimmed == "true" || trimmed == "1")
            value = GS::ObjectState::Value(true);
        else if (trimmed == "false" || trimmed == "0")
            value = GS::ObjectState::Value(false);
        else
            return ErrBadValue;
    } else if (type == "int") {
        Int64 i = 0;
        if (!text.ToInt64(i))
            return ErrBadValue;
        value = GS::ObjectState::Value(i);
    } else if (type == "uint") {
        UInt64 u = 0;
        if (!ParseUInt(text, u))
            return ErrBadValue;
        value = GS::ObjectState::Value(u);
    } else if (type == "real") {
        double r = 0.0;
        if (!ParseReal(text, r))
            return ErrBadValue;
        value = GS::ObjectState::Value(r);
    } else {
        // An unknown type fails the whole read, because ReadFields and the list loop pass the
        // error straight up.
        return ErrBadValue;
    }
    return NoError;
}

}  // namespace

GS::UniString CreateFromObjectState(const GS::ObjectState& objectState, const GS::String& rootName)
{
    // A root name that fails IsElementName is written as "root", which ConvertToObjectState then
    // accepts only when asked for "root".
    std::string root = IsElementName(rootName.ToStdString()) ? rootName.ToStdString() : std::string("root");
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n";
    Writer writer(out);
    objectState.Enumerate(writer);
    out += "</" + root + ">\n";
    return GS::UniString::FromUtf8(out);
}

GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, const GS::String& rootName,
                               GS::ObjectState& objectState)
{
    // Cleared first, so every failure leaves the object state empty. The result is built in `read`
    // and moved in only when the whole read succeeded.
    objectState.Clear();
    if (rootName.IsEmpty())
        return ErrBadName;
    GSErrCode err = NoError;
    auto parser = Detail::Parse(utf8Text, length, err);
    if (parser == nullptr)
        return err;
    const DOMElement* root = parser->getDocument()->getDocumentElement();
    // The root tag must equal rootName exactly.
    if (Detail::ToUniString(root->getTagName()) != rootName.ToUniString())
        return ErrWrongRoot;
    GS::ObjectState read;
    if ((err = ReadFields(root, read)) != NoError)
        return err;
    objectState = std::move(read);
    return NoError;
}

}  // namespace GSXML
