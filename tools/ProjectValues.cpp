/*
 * Finds the add-on's definitions by the LCAID marker in their descriptions and reads their
 * defaults as the add-on does, giving an empty text, nullopt or 0 where it would not take a value
 * as it is. MarkedDefinitions underlies the other lookups: AddOnDefinition keeps the last match,
 * and ConsideredPeriod and FloorSettings build on them. The word helpers name definitions, types
 * and numbers for messages.
 */
#include "ProjectValues.hpp"

#include "StoredText.hpp"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace Zelvana::Cli::ProjectValues {

namespace {

constexpr const char* PeriodKey = "SERVICELIFE";

std::string ValueTypeWord(int valueType)
{
    // A value type outside these four reads "value".
    return valueType == Host::IntegerValue   ? "integer"
           : valueType == Host::RealValue    ? "real"
           : valueType == Host::StringValue  ? "text"
           : valueType == Host::BooleanValue ? "boolean"
                                             : "value";
}

}  // namespace

const Key* FindKey(std::string_view key)
{
    // A linear scan of Keys; the first entry with that key is returned.
    for (const Key& entry : Keys)
        if (key == entry.key)
            return &entry;
    return nullptr;
}

Marker MarkerIn(const std::string& description)
{
    constexpr std::string_view Start = "LCAID=\"";
    Marker marker;
    // For `note LCAID="GWP" x`, at is 5, the key is "GWP" and closed is true; for `LCAID="GWP` the
    // key runs to the end, still "GWP", and closed is false.
    marker.at = description.find(Start);
    if (marker.at == std::string::npos)
        return marker;
    const std::size_t start = marker.at + Start.size();
    const std::size_t end = description.find('"', start);
    marker.closed = end != std::string::npos;
    marker.key = description.substr(start, marker.closed ? end - start : std::string::npos);
    return marker;
}

std::string MarkerKey(const std::string& description)
{
    Marker marker = MarkerIn(description);
    // A missing marker leaves closed false, so it reads as "" just like an unclosed one.
    return marker.closed ? std::move(marker.key) : std::string();
}

bool ReadsAsIs(const Host::PropertyDefinition& definition, int valueType)
{
    return definition.valueType == valueType && definition.collectionType == Host::SingleCollection;
}

std::string TypeWords(int valueType, int collectionType)
{
    const std::string noun = ValueTypeWord(valueType);
    // The default branch also takes unknown collection types: (RealValue, ListCollection) gives "a
    // list of reals", and (RealValue, SingleCollection) gives "a single real".
    switch (collectionType) {
        case Host::ListCollection: return "a list of " + noun + "s";
        case Host::SingleEnumCollection: return "a single-choice enumeration of " + noun + "s";
        case Host::MultipleEnumCollection: return "a multiple-choice enumeration of " + noun + "s";
        default: return "a single " + noun;
    }
}

std::int64_t ConsideredPeriod(const Host::Project& project)
{
    // SERVICELIFE is in Keys, so FindKey is not null here and gives the fallback 50; a definition
    // that is not a single integer gives 0.
    const Host::PropertyDefinition* definition = AddOnDefinition(project, PeriodKey);
    if (definition == nullptr)
        return static_cast<std::int64_t>(FindKey(PeriodKey)->fallback);
    return IntegerRead(*definition).value_or(0);
}

std::vector<const Host::PropertyDefinition*> MarkedDefinitions(const Host::Project& project,
                                                               std::initializer_list<std::string_view> keys)
{
    std::vector<const Host::PropertyDefinition*> found;
    // Groups and their definitions are walked in host order. An unmarked or unclosed description
    // gives an empty key, which matches only if `keys` holds one.
    for (const Host::PropertyGroup& group : project.propertyGroups)
        for (const Host::PropertyDefinition& definition : group.definitions)
            if (std::find(keys.begin(), keys.end(), MarkerKey(definition.description)) != keys.end())
                found.push_back(&definition);
    return found;
}

const Host::PropertyDefinition* AddOnDefinition(const Host::Project& project, const std::string& key,
                                                std::size_t* count)
{
    const std::vector<const Host::PropertyDefinition*> marked = MarkedDefinitions(project, {key});
    if (count != nullptr)
        *count = marked.size();
    return marked.empty() ? nullptr : marked.back();
}

std::string TextRead(const Host::PropertyDefinition& definition)
{
    const std::vector<Host::Variant>& items = definition.defaultValue.items;
    // Only the first item is read; a definition that is not a single text, or has no items, reads
    // as an empty text.
    return ReadsAsIs(definition, Host::StringValue) && !items.empty() ? items.front().text.Utf8() : std::string();
}

std::optional<std::int64_t> IntegerRead(const Host::PropertyDefinition& definition)
{
    if (!ReadsAsIs(definition, Host::IntegerValue) || definition.defaultValue.items.empty())
        return std::nullopt;
    return definition.defaultValue.items.front().integer;
}

std::optional<double> RealRead(const Host::PropertyDefinition& definition)
{
    // A default whose first item is not itself a real also gives nullopt.
    if (!ReadsAsIs(definition, Host::RealValue) || definition.defaultValue.items.empty() ||
        definition.defaultValue.items.front().type != Host::RealValue)
        return std::nullopt;
    return definition.defaultValue.items.front().real;
}

std::string DefinitionWords(const Host::Project& project, const Host::PropertyDefinition& definition)
{
    std::string words = "\"" + definition.name.Utf8() + "\"";
    // The group is found by address, so a definition is named with its group only when it is an
    // element of that group's definitions; otherwise only its name is given.
    for (const Host::PropertyGroup& group : project.propertyGroups)
        if (!group.definitions.empty() && &definition >= &group.definitions.front() &&
            &definition <= &group.definitions.back())
            return words + " in \"" + group.name + "\"";
    return words;
}

std::string NumberText(double value)
{
    // 32 characters hold the shortest round-trip text of any double, and to_chars writes no
    // terminator, so the string is built from the written range.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::map<std::string, FloorEntry> FloorSettings(const Host::Project& project, std::size_t* count)
{
    const std::vector<const Host::PropertyDefinition*> marked = MarkedDefinitions(project, {"FLOOR_SETTINGS"});
    if (count != nullptr)
        *count = marked.size();
    return FloorSettings(marked);
}

std::map<std::string, FloorEntry> FloorSettings(const std::vector<const Host::PropertyDefinition*>& definitions)
{
    std::map<std::string, FloorEntry> entries;
    // A definition that reads as an empty text adds nothing, and an entry name met before is
    // overwritten, so the last definition and the last entry of each name win.
    for (const Host::PropertyDefinition* definition : definitions) {
        const std::string text = TextRead(*definition);
        if (text.empty())
            continue;
        // `written` keeps the part as its text held it, while `value` is what SplitEntry made of
        // it.
        for (const std::string& part : StoredText::Split(text, ';'))
            if (std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part))
                entries[entry->name] = FloorEntry{std::move(entry->value), definition, part};
    }
    return entries;
}

}  // namespace Zelvana::Cli::ProjectValues
