// The text a building material keeps its GWP factors in: one "phase=value" entry per
// life-cycle phase, joined by ";" (A1-A3=12.5;C3=0.4). Values read with "," or "." as the
// decimal point and are written in the shortest form that reads back exactly, always with ".".
// Phase names holding ";", "=" or "\" are written with a "\" before those characters.
#pragma once

#include "GS/Array.hpp"
#include "GS/HashTable.hpp"
#include "GS/UniString.hpp"

#include <cstdint>
#include <vector>

namespace LCAProperties {

// Adds the entries of `text` to `table` in their order. An entry that is not exactly one
// name and one value is skipped; a value that is not a number reads as 0; an entry whose
// phase the table already holds does not replace it (the first one counts).
void GetHashTableFromUniString(const GS::UniString& text, GS::HashTable<GS::UniString, double>& table);

// Replaces `text` by the entries of `table` in table order.
void GetUniStringFromHashTable(const GS::HashTable<GS::UniString, double>& table, GS::UniString& text);

// The phases that count, each found at once: a project may list hundreds of thousands of
// phases, and a material's text as many entries, each of which is looked up. The table is
// open-addressed in one block, so that a lookup touches one or two places in memory however
// many phases there are.
class PhaseSet {
public:
    PhaseSet() = default;
    explicit PhaseSet(const GS::Array<GS::UniString>& phases);
    bool Contains(const GS::UniString& phase) const;

private:
    struct Slot {
        std::uint32_t check = 0;  // more bits of the hash, compared before the text
        std::uint32_t place = 0;  // 1 + the phase's position in `phases`; 0 for an empty slot
    };
    // Where a phase of this hash is looked for first.
    std::size_t SlotOf(std::uint64_t hash) const;

    GS::Array<GS::UniString> phases;
    std::vector<Slot> slots;
    int shift = 64;
};

// The sum of the values of every entry whose phase is one of `phases` (exact comparison), in
// the order of the text. Unlike the table, every entry counts, repeated phases included; a
// phase listed twice in `phases` counts its entries once.
double SumPhaseValues(const GS::UniString& text, const PhaseSet& phases);

}  // namespace LCAProperties
