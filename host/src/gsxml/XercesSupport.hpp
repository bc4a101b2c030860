// What the XML layer shares: Xerces start-up, text conversion and parsing with the limits
// that keep a hostile file from expanding without end.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cstddef>
#include <memory>

namespace GSXML::Detail {

// Xerces needs one process-wide start before any use; it is never shut down, as other parts
// of the process may hold DOM objects until exit.
void EnsureXerces();

inline GS::UniString ToUniString(const XMLCh* text)
{
    return text != nullptr ? GS::UniString(text) : GS::UniString();
}

// Parses UTF-8 text; null with `error` set when it is not well-formed.
std::unique_ptr<XERCES_CPP_NAMESPACE::XercesDOMParser> Parse(const char* utf8Text, std::size_t length,
                                                             GSErrCode& error);

// The concatenated text and CDATA children of an element.
GS::UniString GetElementText(const XERCES_CPP_NAMESPACE::DOMElement* element);

bool HasName(const XERCES_CPP_NAMESPACE::DOMNode* node, const GS::UniString& name);

}  // namespace GSXML::Detail
