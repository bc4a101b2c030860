/*
 * Walks a parsed XML document as a cursor of open elements, reading child values, text and
 * attributes of the innermost one. The constructor parses the text and checks the root name, and
 * any failure there sets a status that every later call returns unchanged. StartElement descends
 * into a named child and remembers, per name and per level, which child it opened last. Calling it
 * again with the same name after EndElement therefore steps to the next sibling of that name. The
 * ReadValue family instead always looks at the first child of a name, without moving the cursor.
 */
#include "GSXML/DOMReader.hpp"

#include "XercesSupport.hpp"

#include <cstring>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace GSXML {

// One open element and, per child name, the child last opened under it: opening that name
// again continues after it.
struct Level {
    DOMElement* element;
    std::vector<std::pair<GS::UniString, DOMElement*>> lastOpened;
};

struct DOMReader::Impl {
    std::unique_ptr<XercesDOMParser> parser;
    GSErrCode status = NoError;
    std::vector<Level> levels;

    // Null only when construction failed, since the root level is pushed only on success and
    // EndElement never pops it.
    DOMElement* Current() const { return levels.empty() ? nullptr : levels.back().element; }

    // Returns the first element child carrying the name and ignores StartElement's per-name
    // position. It returns null for a null name or when there is no current element.
    DOMElement* FindChild(const char* name) const
    {
        if (Current() == nullptr || name == nullptr)
            return nullptr;
        GS::UniString wanted(name);
        for (DOMElement* child = Current()->getFirstElementChild(); child != nullptr;
             child = child->getNextElementSibling())
            if (Detail::HasName(child, wanted))
                return child;
        return nullptr;
    }
};

DOMReader::DOMReader(const char* utf8Text, const char* rootName)
    : DOMReader(utf8Text, utf8Text != nullptr ? std::strlen(utf8Text) : 0, rootName)
{}

// A null or empty root name fails before any parsing. A null parser ends construction with
// whatever code Parse left in status.
DOMReader::DOMReader(const char* utf8Text, std::size_t length, const char* rootName) : impl(std::make_unique<Impl>())
{
    if (rootName == nullptr || rootName[0] == '\0') {
        impl->status = ErrBadName;
        return;
    }
    impl->parser = Detail::Parse(utf8Text, length, impl->status);
    if (impl->parser == nullptr)
        return;
    DOMElement* root = impl->parser->getDocument()->getDocumentElement();
    if (!Detail::HasName(root, GS::UniString(rootName))) {
        impl->status = ErrWrongRoot;
        return;
    }
    impl->levels.push_back(Level{root, {}});
}

DOMReader::~DOMReader() = default;

GSErrCode DOMReader::GetStatus() const
{
    return impl->status;
}

GSErrCode DOMReader::StartElement(const char* name)
{
    if (impl->status != NoError)
        return impl->status;
    if (name == nullptr || name[0] == '\0')
        return ErrNoSuchElement;
    GS::UniString wanted(name);
    // The status check above means construction succeeded, so levels holds at least the root here.
    Level& level = impl->levels.back();
    DOMElement* from = nullptr;
    std::pair<GS::UniString, DOMElement*>* last = nullptr;
    for (auto& entry : level.lastOpened) {
        if (entry.first == wanted) {
            last = &entry;
            from = entry.second->getNextElementSibling();
            break;
        }
    }
    // With no earlier match for this name, the search starts at the first child. Example: with
    // children a, b, a, the first StartElement("a") opens the first a. The next one, after
    // EndElement, opens the second a, and a third returns ErrNoSuchElement without moving.
    if (last == nullptr)
        from = level.element->getFirstElementChild();
    for (DOMElement* child = from; child != nullptr; child = child->getNextElementSibling()) {
        if (Detail::HasName(child, wanted)) {
            if (last != nullptr)
                last->second = child;
            else
                level.lastOpened.emplace_back(wanted, child);
            // The new level starts with no remembered children, so each time a child is reopened,
            // its own searches begin again from its first child.
            impl->levels.push_back(Level{child, {}});
            return NoError;
        }
    }
    return ErrNoSuchElement;
}

GSErrCode DOMReader::EndElement()
{
    if (impl->status != NoError)
        return impl->status;
    // Keeps the root level; the cursor never climbs above it.
    if (impl->levels.size() <= 1)
        return ErrNothingOpen;
    impl->levels.pop_back();
    return NoError;
}

UInt32 DOMReader::GetDepth() const
{
    return impl->levels.empty() ? 0 : static_cast<UInt32>(impl->levels.size() - 1);
}

GSErrCode DOMReader::ReadValue(const char* name, GS::UniString& value) const
{
    if (impl->status != NoError)
        return impl->status;
    DOMElement* child = impl->FindChild(name);
    if (child == nullptr)
        return ErrNoSuchElement;
    value = Detail::GetElementText(child);
    return NoError;
}

namespace {

// A value read as the element's text and converted by `convert`: the reader's error, or
// ErrBadValue for text that is no such value; `value` changes only on success.
template <typename T, typename Convert>
GSErrCode ReadConverted(const DOMReader& reader, const char* name, T& value, Convert convert)
{
    GS::UniString text;
    if (GSErrCode err = reader.ReadValue(name, text); err != NoError)
        return err;
    // Converting into a local means a failed conversion leaves the caller's value as it was.
    T read{};
    if (!convert(text, read))
        return ErrBadValue;
    value = read;
    return NoError;
}

}  // namespace

GSErrCode DOMReader::ReadValue(const char* name, double& value) const
{
    return ReadConverted(*this, name, value,
                         [](const GS::UniString& text, double& read) { return text.ToDouble(read); });
}

GSErrCode DOMReader::ReadValue(const char* name, Int32& value) const
{
    return ReadConverted(*this, name, value, [](const GS::UniString& text, Int32& read) { return text.ToInt32(read); });
}

GSErrCode DOMReader::ReadValue(const char* name, Int64& value) const
{
    return ReadConverted(*this, name, value, [](const GS::UniString& text, Int64& read) { return text.ToInt64(read); });
}

GSErrCode DOMReader::ReadValue(const char* name, bool& value) const
{
    GS::UniString text;
    if (GSErrCode err = ReadValue(name, text); err != NoError)
        return err;
    // Surrounding whitespace is dropped before matching. Any other spelling, such as "True" or
    // "yes", gives ErrBadValue and leaves `value` unchanged.
    text.Trim();
    if (text == "true" || text == "1")
        value = true;
    else if (text == "false" || text == "0")
        value = false;
    else
        return ErrBadValue;
    return NoError;
}

GSErrCode DOMReader::GetText(GS::UniString& text) const
{
    if (impl->status != NoError)
        return impl->status;
    text = Detail::GetElementText(impl->Current());
    return NoError;
}

GSErrCode DOMReader::ReadAttribute(const char* name, GS::UniString& value) const
{
    if (impl->status != NoError)
        return impl->status;
    if (name == nullptr)
        return ErrNoSuchElement;
    GS::UniString attribute(name);
    // Absence is tested with hasAttribute, since getAttribute returns an empty string both for a
    // missing attribute and for an empty one.
    if (!impl->Current()->hasAttribute(attribute.ToUStr()))
        return ErrNoSuchElement;
    value = Detail::ToUniString(impl->Current()->getAttribute(attribute.ToUStr()));
    return NoError;
}

GS::UniString DOMReader::GetName() const
{
    // Returns an empty name when construction failed.
    return impl->Current() != nullptr ? Detail::ToUniString(impl->Current()->getTagName()) : GS::UniString();
}

DOMElement* DOMReader::GetCurrentElement() const
{
    return impl->Current();
}

}  // namespace GSXML
