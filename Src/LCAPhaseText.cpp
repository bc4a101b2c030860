#include "LCAPhaseText.hpp"

#include "LCAStoredText.hpp"
#include "UACPlus.hpp"

namespace LCAProperties {

namespace {

// Calls `use(phase, value)` for every well-formed entry of the text, in order.
template <typename Use>
void ForEachEntry(const GS::UniString& text, Use&& use)
{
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
        if (!text.IsEmpty())
            text += u';';
        text += LCAStoredText::EscapeName(phase);
        text += u'=';
        text += UACPlus::ValueToUniString(value);
    }
}

double SumPhaseValues(const GS::UniString& text, const GS::Array<GS::UniString>& phases)
{
    double sum = 0.0;
    ForEachEntry(text, [&](const GS::UniString& phase, double value) {
        if (phases.Contains(phase))
            sum += value;
    });
    return sum;
}

}  // namespace LCAProperties
