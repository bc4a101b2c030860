// GSXML::DOMBuilder: writes an XML document element by element, the counterpart of DOMReader:
// open a child element by name, write attributes into it, close it again; the document as
// UTF-8 text at the end.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"
#include "GSXML/ObjectStateXML.hpp"

#include <memory>
#include <string>

namespace GSXML {

class DOMBuilder {
public:
    // A document holding only the root element `rootName`, which is open. GetStatus says
    // ErrBadName for a null or empty name or one XML does not allow.
    explicit DOMBuilder(const char* rootName);
    ~DOMBuilder();
    DOMBuilder(const DOMBuilder&) = delete;
    DOMBuilder& operator=(const DOMBuilder&) = delete;

    GSErrCode GetStatus() const;

    // Appends a child element `name` to the open element and opens it (ErrBadName for a name
    // XML does not allow) / closes the open element, back to its parent (ErrNothingOpen with
    // only the root open).
    GSErrCode StartElement(const char* name);
    GSErrCode EndElement();
    UInt32 GetDepth() const;  // 0 with only the root open

    // Sets the attribute on the open element, replacing one of that name.
    GSErrCode WriteAttribute(const char* name, const GS::UniString& value);

    // The document as UTF-8 text with an XML declaration; empty when the builder failed.
    std::string ToUTF8() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace GSXML
