/*
 * Converts between a material's phase=value text and a table, sums the values of counted phases,
 * and keeps those phases in an open-addressed hash set. ForEachEntry does the splitting for both
 * the table reader and SumPhaseValues, so both skip the same malformed entries; a PhaseSet is
 * built once and then probed for every entry of every material's text.
 */
#include "LCAPhaseText.hpp"

#include "LCAStoredText.hpp"
#include "UACPlus.hpp"

namespace LCAProperties {

namespace {

// Calls `use(phase, value)` for every well-formed entry of the text, in order.
template <typename Use>
void ForEachEntry(const GS::UniString& text, Use&& use)
{
    // An empty text has no entries, so nothing is split.
    if (text.IsEmpty())
        return;
    GS::UniString phase, value;
    for (const GS::UniString& part : LCAStoredText::Split(text, u';'))
        if (LCAStoredText::SplitEntry(part, phase, value))
            use(phase, LCAStoredText::ToDouble(value));
}

}  // namespace

void GetHashTableFromUniString(const GS::UniString& text, GS::HashTable<GS::UniString, double>& table)
{
    ForEachEntry(text, [&](const GS::UniString& phase, double value) { table.Add(phase, value); });
}

void GetUniStringFromHashTable(const GS::HashTable<GS::UniString, double>& table, GS::UniString& text)
{
    text.Clear();
    for (const auto& [phase, value] : table) {
        // The separator goes only between entries, never after the last one.
        if (!text.IsEmpty())
            text += u';';
        // Escaping keeps a ';' or '=' inside a phase name from splitting the entry when the text
        // is read back.
        text += LCAStoredText::EscapeName(phase);
        text += u'=';
        text += UACPlus::ValueToUniString(value);
    }
}

std::size_t PhaseSet::SlotOf(std::uint64_t hash) const
{
    // The high bits of the product, which every bit of the hash stirs.
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift);
}

PhaseSet::PhaseSet(const GS::Array<GS::UniString>& list)
{
    // At most half the slots in use keeps the runs of taken slots short.
    std::size_t size = 2;
    shift = 63;
    // Doubling until the size is at least twice the count keeps at least half the slots empty;
    // with 3 phases the size goes 2, 4, 8 and shift 63, 62, 61, so SlotOf keeps the top 3 bits of
    // the product, an index from 0 to 7.
    while (size < 2 * static_cast<std::size_t>(list.GetSize())) {
        size *= 2;
        --shift;
    }
    slots.resize(size);
    for (const GS::UniString& phase : list) {
        const std::uint64_t hash = phase.GetHashValue();
        const auto check = static_cast<std::uint32_t>(hash);
        std::size_t at = SlotOf(hash);
        // Probing wraps by masking, which needs the size to be a power of two; an empty slot is
        // always reached because at most half the slots are taken.
        for (; slots[at].place != 0; at = (at + 1) & (size - 1))
            if (slots[at].check == check && phases[slots[at].place - 1] == phase)
                break;
        if (slots[at].place != 0)
            continue;  // listed twice: once is enough to be found
        phases.Push(phase);
        slots[at] = Slot{check, static_cast<std::uint32_t>(phases.GetSize())};
    }
}

bool PhaseSet::Contains(const GS::UniString& phase) const
{
    // A default-constructed set has no slots and holds nothing, so the lookup stops before
    // hashing.
    if (slots.empty())
        return false;
    const std::uint64_t hash = phase.GetHashValue();
    const auto check = static_cast<std::uint32_t>(hash);
    for (std::size_t at = SlotOf(hash); slots[at].place != 0; at = (at + 1) & (slots.size() - 1))
        if (slots[at].check == check && phases[slots[at].place - 1] == phase)
            return true;
    return false;
}

double SumPhaseValues(const GS::UniString& text, const PhaseSet& phases)
{
    double sum = 0.0;
    ForEachEntry(text, [&](const GS::UniString& phase, double value) {
        if (phases.Contains(phase))
            sum += value;
    });
    return sum;
}

}  // namespace LCAProperties
