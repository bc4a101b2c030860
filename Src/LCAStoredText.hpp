// The text forms in which the add-on keeps its data in property values: lists of
// "name=value" entries joined by ";". Names are the user's (GWP standards, phase names) and
// may hold ";" or "=" themselves; those, and "\", are written with a "\" before them, so such
// a name comes back whole. Texts written before names were escaped read as they always did,
// since they hold no escapes ("\" followed by anything else stays as it is).
#pragma once

#include "GS/Array.hpp"
#include "GS/UniString.hpp"

namespace LCAStoredText {

GS::UniString EscapeName(const GS::UniString& name);
GS::UniString UnescapeName(const GS::UniString& text);

// Splits at every `separator` that is not escaped; escapes stay in the pieces. An empty text
// gives one empty piece.
GS::Array<GS::UniString> Split(const GS::UniString& text, GS::UniChar separator);

// Splits an entry at its "=": false unless there is exactly one unescaped "=". The name comes
// back unescaped.
bool SplitEntry(const GS::UniString& entry, GS::UniString& name, GS::UniString& value);

// A stored number: "," is read as the decimal point, surrounding white space is ignored;
// anything that is not a finite number reads as 0.
double ToDouble(GS::UniString text);
// A stored integer; a real reads as its integer part; anything else as 0, and so does a number
// beyond the 32-bit range every stored integer has (narrowed, 4294967321 would read as 25).
Int32 ToInteger(GS::UniString text, bool decimalComma = true);

}  // namespace LCAStoredText
