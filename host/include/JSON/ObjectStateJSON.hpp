// Conversion between object states and JSON text. Field order is kept both ways. JSON has no
// separate unsigned numbers: integers read back as signed 64-bit values, those above the
// signed range as unsigned ones; numbers with a fraction or exponent read as reals.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/ObjectState.hpp"
#include "GS/UniString.hpp"

#include <cstddef>
#include <string>

namespace JSON {

inline constexpr GSErrCode ErrParse = -2110;      // not valid JSON
inline constexpr GSErrCode ErrNotObject = -2111;  // valid JSON whose top level is not an object
inline constexpr GSErrCode ErrTooDeep = -2112;    // arrays and objects nested deeper than MaxNesting

// Result and settings files nest a few levels; refusing deeper text before anything is built
// keeps the conversion, and every copy of what it builds, within the stack.
inline constexpr std::size_t MaxNesting = 256;

// Where the first bracket nested deeper than `maxDepth` stands in the text (outside strings),
// or `length` if there is none. Cheap beside parsing: one look at each byte.
std::size_t NestingBeyond(const char* utf8Text, std::size_t length, std::size_t maxDepth = MaxNesting);

// UTF-8 JSON text of the object; `formatted` indents it for people to read.
GS::UniString CreateFromObjectState(const GS::ObjectState& objectState, bool formatted = true);

// Reads a JSON object into `objectState`, which is cleared first and left empty on failure.
// Text nested deeper than MaxNesting is refused (ErrTooDeep) before it is parsed; anything
// after the value but blanks, a NUL byte included, is a syntax error (ErrParse). The time and
// memory it takes grow with the length of the text alone, however many keys an object holds.
GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, GS::ObjectState& objectState);

// Where and why the text is not valid JSON, for messages that point at the place.
struct ParseFault {
    std::size_t byte = 0;  // bytes the parser had taken when it stopped, the offending one included
    std::string message;   // the parser's own, which starts with its tag and its idea of the place
};
// The same; on ErrParse, `fault` (when given) tells where and why, and is cleared otherwise.
GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, GS::ObjectState& objectState,
                               ParseFault* fault);

}  // namespace JSON
