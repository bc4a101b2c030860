// Conversion between object states and XML text.
//
// The root element carries the caller's root name; each field becomes an element named after
// the field whose "type" attribute says the kind ("bool", "int", "uint", "real", "string",
// "object", "list"). Values are the element's text; an object's fields are its child elements;
// a list's items are child elements named "list_value". A field name that cannot be an XML
// element name is written as a "field" element with the name in its "name" attribute.
// Reals are written in the shortest form that reads back as the same value. A character XML 1.0
// cannot carry at all (a control character but tab, line feed and carriage return; U+FFFE,
// U+FFFF) is written as U+FFFD, the replacement character, in texts and names alike: the
// document stays one every XML reader takes, the reader here included.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/ObjectState.hpp"
#include "GS/String.hpp"
#include "GS/UniString.hpp"

#include <cstddef>

namespace GSXML {

// Failures of the XML layer. Negative, apart from the host's other codes.
inline constexpr GSErrCode ErrParse = -2100;          // not well-formed XML
inline constexpr GSErrCode ErrWrongRoot = -2101;      // the root element has another name
inline constexpr GSErrCode ErrNoSuchElement = -2102;  // no (further) child element of that name
inline constexpr GSErrCode ErrBadValue = -2103;       // the element's text is not of the asked kind
inline constexpr GSErrCode ErrNothingOpen = -2104;    // EndElement with only the root open
inline constexpr GSErrCode ErrBadName = -2105;        // null or empty root name

// The XML text (UTF-8 declaration included) of `objectState` under a root element `rootName`.
GS::UniString CreateFromObjectState(const GS::ObjectState& objectState, const GS::String& rootName);

// Reads XML text (UTF-8) whose root element is named `rootName` into `objectState`, which is
// cleared first. Elements without a "type" attribute read as objects when they have child
// elements and as texts otherwise. On failure `objectState` is left empty.
GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, const GS::String& rootName,
                               GS::ObjectState& objectState);

}  // namespace GSXML
