// GSXML::DOMReader: walks an XML document element by element, the way a reader of a known
// shape does: open a child element by name, read the values of its children, close it again.
//
// Opening a name again at the same level after closing it opens the next sibling of that
// name, so a sequence of "list_value" elements is walked by opening and closing that name
// as many times as there are elements.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"
#include "GSXML/ObjectStateXML.hpp"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace GSXML {

class DOMReader {
public:
    // Parses zero-terminated UTF-8 text, or `length` bytes of it. The reader starts with the
    // root element open; GetStatus tells whether the text parsed and the root has `rootName`.
    DOMReader(const char* utf8Text, const char* rootName);
    DOMReader(const char* utf8Text, std::size_t length, const char* rootName);
    ~DOMReader();
    DOMReader(const DOMReader&) = delete;
    DOMReader& operator=(const DOMReader&) = delete;

    GSErrCode GetStatus() const;

    // Opens the next child element named `name` of the open element (ErrNoSuchElement when
    // there is none left) / closes the open element, back to its parent.
    GSErrCode StartElement(const char* name);
    GSErrCode EndElement();
    UInt32 GetDepth() const;  // 0 with only the root open

    // The text of the first child element named `name` of the open element. A missing element
    // is ErrNoSuchElement; text that is not of the asked kind is ErrBadValue; `value` is left
    // untouched on failure.
    GSErrCode ReadValue(const char* name, GS::UniString& value) const;
    GSErrCode ReadValue(const char* name, double& value) const;
    GSErrCode ReadValue(const char* name, Int32& value) const;
    GSErrCode ReadValue(const char* name, Int64& value) const;
    GSErrCode ReadValue(const char* name, bool& value) const;  // "true"/"false", "1"/"0"

    GSErrCode GetText(GS::UniString& text) const;  // the open element's own text
    GSErrCode ReadAttribute(const char* name, GS::UniString& value) const;
    GS::UniString GetName() const;  // the open element's name

    // The open element for code that walks the DOM itself; null when the text did not parse.
    XERCES_CPP_NAMESPACE::DOMElement* GetCurrentElement() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace GSXML
