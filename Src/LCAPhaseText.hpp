// The text a building material keeps its GWP factors in: one "phase=value" entry per
// life-cycle phase, joined by ";" (A1-A3=12.5;C3=0.4). Values read with "," or "." as the
// decimal point and are written in the shortest form that reads back exactly, always with ".".
// Phase names holding ";", "=" or "\" are written with a "\" before those characters.
#pragma once

#include "GS/Array.hpp"
#include "GS/HashTable.hpp"
#include "GS/UniString.hpp"

namespace LCAProperties {

// Adds the entries of `text` to `table` in their order. An entry that is not exactly one
// name and one value is skipped; a value that is not a number reads as 0; an entry whose
// phase the table already holds does not replace it (the first one counts).
void GetHashTableFromUniString(const GS::UniString& text, GS::HashTable<GS::UniString, double>& table);

// Replaces `text` by the entries of `table` in table order.
void GetUniStringFromHashTable(const GS::HashTable<GS::UniString, double>& table, GS::UniString& text);

// The sum of the values of every entry whose phase is one of `phases` (exact comparison).
// Unlike the table, every entry counts, repeated phases included.
double SumPhaseValues(const GS::UniString& text, const GS::Array<GS::UniString>& phases);

}  // namespace LCAProperties
