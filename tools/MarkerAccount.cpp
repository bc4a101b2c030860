/*
 * Explains in sentences how the add-on reads the LCAID markers on property definitions: what it
 * takes for a key, markers with a key it does not know, markers written in a form it does not
 * read, and keys marked on several definitions. TakenWithout is the shared phrase for "what the
 * add-on takes instead"; UnknownKeys and OtherwiseWritten scan every definition of every property
 * group and append it for the key most likely meant. RepeatedKeys walks ProjectValues::Keys and,
 * for each key on two or more marked definitions, joins the rule of RuleOf with the differences
 * found. Project keys get those differences from ProjectDifferences, material and element keys
 * from OwnerDifferences over the ModelReading.
 */
#include "MarkerAccount.hpp"

#include "Contribution.hpp"
#include "ProjectValues.hpp"
#include "Spelling.hpp"
#include "StoredText.hpp"
#include "Wording.hpp"

#include <map>

namespace Zelvana::Cli::MarkerAccount {

namespace {

using Wording::Joined;
using Wording::ListOf;
using Wording::Quoted;

using ProjectValues::Owner;

// The result of FindKey is dereferenced as it comes, so callers pass only keys taken from
// ProjectValues::Keys or already found by FindKey.
Owner OwnerOf(std::string_view key)
{
    return ProjectValues::FindKey(key)->owner;
}

// The add-on's key a slip most likely made `written` of, case aside; empty when none is near.
std::string NearestKey(const std::string& written)
{
    // Built once, on the first call, from the key table in its order; the keys keep their own
    // spelling.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (const ProjectValues::Key& key : ProjectValues::Keys)
            all.emplace_back(key.key);
        return all;
    }();
    // Upper-casing the written key first is what puts case aside, so "phases" can still match
    // PHASES; Nearest gives the empty string when no key is close enough.
    return Spelling::Nearest(Wording::Upper(written), keys);
}

// What the add-on takes for the project key `key` from `definitions`, all marked so, in words.
// Each replaces what an earlier one gave, but for CONTRIBUTION's check boxes and GWP figures and
// FLOOR_SETTINGS's entries, which a later one replaces only where it names them.
std::string ProjectFigure(std::string_view key, const std::vector<const Host::PropertyDefinition*>& definitions)
{
    // For ordinary keys only the last definition decides, matching RuleOf's "the last one counts".
    const Host::PropertyDefinition& last = *definitions.back();
    // SERVICELIFE is read as an integer, and a definition that gives none is worded as 0 years.
    if (key == "SERVICELIFE")
        return "a period of " + std::to_string(ProjectValues::IntegerRead(last).value_or(0)) + " years";
    if (ProjectValues::FindKey(key)->valueType == Host::RealValue)
        return std::string(key) + " " + ProjectValues::NumberText(ProjectValues::RealRead(last).value_or(0.0));
    // With a single FLOOR_SETTINGS definition the last one's text is quoted as it stands. With
    // several, the merged entries are joined by ";" in the name order of the map FloorSettings
    // returns, each keeping the text it was written with.
    if (key == "FLOOR_SETTINGS" && definitions.size() > 1) {
        std::string merged;
        for (const auto& [name, entry] : ProjectValues::FloorSettings(definitions))
            merged += (merged.empty() ? "" : ";") + entry.written;
        return "the FLOOR_SETTINGS entries " + Quoted(merged);
    }
    return std::string(key) + " " + Quoted(ProjectValues::TextRead(last));
}

// What the add-on takes for `key` when the project has no definition of it that it reads.
std::string DefaultFigure(std::string_view key)
{
    // Words for the keys whose default is not just a number; built once.
    static const std::map<std::string_view, std::string> defaults = {
        {"GWP/UNIT", "building materials have no GWP value and count 0"},
        {"UNITTYPE", "building materials count by volume (m3)"},
        {"SERVICEYEAR", "no building material is replaced"},
        {"GWP", "windows and doors count 0"},
        {"INCLUDE", "every element counts"},
        {"GWPPERCENTAGE", "every element counts 100 %"},
        {"GWP-STANDARDS", "no GWP standards"},
        {"PHASES", "the phases \"A1-A3;C3;C4\""},
        {"CONTRIBUTION",
         [] {
             // Only the shared categories are worded, each with the default share from the table.
             const Contribution::Table table = Contribution::Defaults();
             std::vector<std::string> shares;
             for (const char* category : Contribution::SharedCategories)
                 shares.push_back(category + (" " + ProjectValues::NumberText(table.shares.at(category))) + " %");
             return "the shares " + Joined(shares) + ", their check boxes on";
         }()},
        {"ELEMLIVES", "the service lives Doors 25, Windows 25, Inventory 30 and Installations 25 years"},
        {"ELEMCOLORS", "the palette's colours"},
        {"FLOOR_SETTINGS", "no FLOOR_SETTINGS entries"},
    };
    const auto found = defaults.find(key);
    // Keys absent from the map are worded from the key table's fallback number, for instance
    // "<KEY> 0, its default" for a real key whose fallback is 0.
    const double fallback = ProjectValues::FindKey(key)->fallback;
    return (found != defaults.end() ? found->second
            : key == "SERVICELIFE"  ? "a period of " + ProjectValues::NumberText(fallback) + " years"
                                    : std::string(key) + " " + ProjectValues::NumberText(fallback)) +
           ", its default";
}

// One phrase per definition, in the order MarkedDefinitions gave them.
std::vector<std::string> DefinitionList(const Host::Project& project,
                                        const std::vector<const Host::PropertyDefinition*>& definitions)
{
    std::vector<std::string> words;
    for (const Host::PropertyDefinition* definition : definitions)
        words.push_back(ProjectValues::DefinitionWords(project, *definition));
    return words;
}

// --- A marker written another way -----------------------------------------------------------------

// The quotes a marker may have been typed with, typographic ones too.
constexpr std::string_view Quotes[] = {"\"", "'", "\u201C", "\u201D", "\u201E", "\u2018", "\u2019", "\u00AB", "\u00BB"};

// Gives the byte length of the quote that starts at `at`, or 0. The typographic quotes are
// multi-byte in UTF-8, so the result can be 2 or 3 rather than 1, and callers step over it by that
// many bytes.
std::size_t QuoteAt(std::string_view text, std::size_t at)
{
    for (std::string_view quote : Quotes)
        if (text.substr(at, quote.size()) == quote)
            return quote.size();
    return 0;
}

// The characters a key may contain unquoted: ASCII letters, digits and the "/", "_" and "-" found
// in keys such as GWP/UNIT, GWP-STANDARDS and FLOOR_SETTINGS.
bool IsKeyLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
           c == '-';
}

// The first marker of `description` written another way than the add-on reads it ("lcaid =
// 'PHASES'"), as written, with its key; nothing when there is none.
struct Loose {
    std::string written;
    std::string key;
};
// Worked example: for "lcaid = 'PHASES'" the search finds LCAID at 0. It skips the space to "=" at
// 6 and the space after it, finds a one-byte quote at 8, reads the key from 9 up to the closing
// quote at 15, and returns written "lcaid = 'PHASES'" with key "PHASES".
std::optional<Loose> LooseMarker(std::string_view description)
{
    // Positions found in the upper-cased copy are used on `description`, so this relies on Upper
    // keeping every byte in its place.
    const std::string upper = Wording::Upper(std::string(description));
    // Each further search starts one byte after the last find, so a later occurrence can still
    // yield a marker when an earlier one does not.
    for (std::size_t at = upper.find("LCAID"); at != std::string::npos; at = upper.find("LCAID", at + 1)) {
        // 5 is the length of "LCAID".
        std::size_t i = at + 5;
        auto skipSpaces = [&] {
            while (i < description.size() && (description[i] == ' ' || description[i] == '\t'))
                ++i;
        };
        skipSpaces();
        // Only "=" or ":" after the word counts as a marker; anything else moves on to the next
        // occurrence.
        if (i >= description.size() || (description[i] != '=' && description[i] != ':'))
            continue;
        ++i;
        skipSpaces();
        const std::size_t open = QuoteAt(description, i);
        i += open;
        const std::size_t keyStart = i;
        // A quoted key runs to the next quote of any kind or to the end of the line. An unquoted
        // one runs only while the characters are key letters.
        if (open != 0) {
            while (i < description.size() && QuoteAt(description, i) == 0 && description[i] != '\n')
                ++i;
        } else {
            while (i < description.size() && IsKeyLetter(description[i]))
                ++i;
        }
        // An empty key, such as "LCAID = ;", is no marker; the search goes on.
        if (i == keyStart)
            continue;
        // The closing quote belongs to the written form only when the key was opened with a quote
        // and a quote actually follows it.
        const std::size_t close = open != 0 && i < description.size() ? QuoteAt(description, i) : 0;
        return Loose{std::string(description.substr(at, i + close - at)),
                     std::string(description.substr(keyStart, i - keyStart))};
    }
    return std::nullopt;
}

// --- A key on several definitions -----------------------------------------------------------------

// A figure one owner reads through some of its definitions of a key, in words, and the read it
// came from when that is a single one (null when the texts add, or when none gave it).
struct Figure {
    // The figure as it is worded to the user.
    std::string words;
    // Points into the caller's reads vector, so it is valid only while that vector lives.
    const ModelReading::Read* from = nullptr;
};

Figure OwnerFigure(std::string_view key, const std::vector<ModelReading::Read>& reads, const ModelReading& reading)
{
    using Read = ModelReading::Read;
    auto last = [&](int type) { return ModelReading::LastOf(reads, type); };
    // GWP/UNIT adds every non-empty string value through FactorOf rather than taking one read, so
    // no single read is its source.
    if (key == "GWP/UNIT") {
        std::vector<std::string> texts;
        for (const Read& read : reads)
            if (const Host::Variant* v = ModelReading::Single(read, Host::StringValue); v && !v->text.empty())
                texts.push_back(v->text);
        return {ProjectValues::NumberText(reading.FactorOf(texts)) + " per unit", nullptr};
    }
    if (key == "UNITTYPE") {
        // Starts from the default unit "m3"; each read that yields a unit replaces it, so the last
        // such read wins.
        Figure figure{"unit \"m3\"", nullptr};
        for (const Read& read : reads)
            if (std::string unit = ModelReading::UnitOf(read); !unit.empty())
                figure = {"unit " + Quoted(unit), &read};
        return figure;
    }
    if (key == "SERVICEYEAR") {
        // Without an integer read there is no service life. Otherwise the last integer read gives
        // the years.
        const Read* read = last(Host::IntegerValue);
        return read == nullptr
                   ? Figure{"no service life", nullptr}
                   : Figure{std::to_string(ModelReading::Single(*read, Host::IntegerValue)->integer) + " years", read};
    }
    if (key == "INCLUDE") {
        const Read* read = last(Host::BooleanValue);
        // Without a boolean read the element counts; only a false value leaves it out.
        return {read == nullptr || ModelReading::Single(*read, Host::BooleanValue)->boolean ? "counted" : "left out",
                read};
    }
    const Read* read = last(Host::RealValue);
    // The remaining keys are real numbers. A missing GWPPERCENTAGE reads as 100, worded "100 %",
    // and any other missing key reads as 0.
    const double fallback = key == "GWPPERCENTAGE" ? 100.0 : 0.0;
    const double value = read == nullptr ? fallback : ModelReading::Single(*read, Host::RealValue)->real;
    return {ProjectValues::NumberText(value) + (key == "GWPPERCENTAGE" ? " %" : ""), read};
}

// The owners whose figure read through `definitions` differs from the one the first of them
// available to it gives alone.
std::vector<std::string> OwnerDifferences(const Host::Project& project, std::string_view key,
                                          const std::vector<const Host::PropertyDefinition*>& definitions,
                                          const ModelReading& reading)
{
    std::vector<std::string> differences;
    auto compare = [&](const std::string& owner, const std::vector<Host::Guid>& classifications,
                       const std::vector<Host::StoredValue>& values) {
        // Only the reads available to this owner through its classifications and values; with
        // fewer than two there is nothing for a later definition to change.
        const std::vector<ModelReading::Read> reads = ModelReading::ReadsOf(definitions, classifications, values);
        if (reads.size() < 2)
            return;
        const Figure all = OwnerFigure(key, reads, reading);
        // The first read alone, to set against the figure all of them give together.
        const Figure first = OwnerFigure(key, {reads.front()}, reading);
        // Compared by their words, so reads that lead to the same wording are not reported.
        if (all.words == first.words)
            return;
        // When the winning read is a definition's default rather than the owner's own value, that
        // definition is named.
        differences.push_back(
            owner + " " + all.words +
            (all.from != nullptr && !all.from->own
                 ? ", the default of " + ProjectValues::DefinitionWords(project, *all.from->definition)
                 : std::string()) +
            " (the first alone: " + first.words + ")");
    };
    // Material keys are checked only on materials that have an attribute, since the reads come
    // from its classifications and properties.
    if (OwnerOf(key) == Owner::Material) {
        for (const ModelReading::Material& material : reading.Materials())
            if (material.attribute != nullptr)
                compare(Quoted(material.attribute->name), material.attribute->classifications,
                        material.attribute->properties);
        return differences;
    }
    for (const ModelReading::Listed& listed : reading.Elements()) {
        // What each key changes: INCLUDE every listed element, the share every counted one,
        // the GWP the windows and doors alone.
        const bool concerned = key == "INCLUDE" ? true
                               : key == "GWPPERCENTAGE"
                                   ? listed.counts
                                   : listed.counts && ModelReading::IsOpening(listed.element->type);
        // Elements the key does not affect are skipped, so a difference that changes nothing is
        // not reported.
        if (concerned)
            compare(ModelReading::ElementWords(listed.position, *listed.element), listed.element->classifications,
                    listed.element->properties);
    }
    return differences;
}

std::string CheckBoxWords(bool on)
{
    return on ? "on" : "off";
}

// Where the project value of `key` read through every one of `definitions` differs from the
// first one's alone.
std::vector<std::string> ProjectDifferences(const Host::Project& project, std::string_view key,
                                            const std::vector<const Host::PropertyDefinition*>& definitions)
{
    std::vector<std::string> differences;
    if (key == "CONTRIBUTION") {
        // Both tables start from the defaults: one reads every definition in turn, the other only
        // the first, so any difference is what the later definitions change.
        Contribution::Table all = Contribution::Defaults(), first = Contribution::Defaults();
        for (const Host::PropertyDefinition* definition : definitions)
            Contribution::ReadInto(all, ProjectValues::TextRead(*definition));
        Contribution::ReadInto(first, ProjectValues::TextRead(*definitions.front()));
        // A category missing from a table compares as the fallback (0 or off), so a category
        // present in only one table is reported when its value differs from that fallback.
        auto valueOr = [](const auto& table, const std::string& category, auto fallback) {
            const auto found = table.find(category);
            return found != table.end() ? found->second : fallback;
        };
        // Only the shared categories' rows are counted from these.
        for (const char* category : Contribution::SharedCategories) {
            if (const double a = valueOr(all.shares, category, 0.0), f = valueOr(first.shares, category, 0.0); a != f)
                differences.push_back(std::string(category) + " " + ProjectValues::NumberText(a) +
                                      " % (the first alone: " + ProjectValues::NumberText(f) + " %)");
            if (const bool a = valueOr(all.checkBoxes, category, false), f = valueOr(first.checkBoxes, category, false);
                a != f)
                differences.push_back(std::string(category) + "'s check box " + CheckBoxWords(a) +
                                      " (the first alone: " + CheckBoxWords(f) + ")");
            if (const double a = valueOr(all.gwps, category, 0.0), f = valueOr(first.gwps, category, 0.0); a != f)
                differences.push_back(std::string(category) + "_gwp " + ProjectValues::NumberText(a) +
                                      " (the first alone: " + ProjectValues::NumberText(f) + ")");
        }
        return differences;
    }
    if (key == "FLOOR_SETTINGS") {
        // The entries the first definition gives alone, by name.
        const std::map<std::string, ProjectValues::FloorEntry> first =
            ProjectValues::FloorSettings({definitions.front()});
        for (const auto& [name, entry] : ProjectValues::FloorSettings(definitions)) {
            const auto found = first.find(name);
            // An entry is reported when the first definition lacks its name or writes it another
            // way; it is named with the definition it came from.
            if (found != first.end() && found->second.written == entry.written)
                continue;
            differences.push_back(Quoted(entry.written) + " of " +
                                  ProjectValues::DefinitionWords(project, *entry.from) + " (the first alone: " +
                                  (found != first.end() ? Quoted(found->second.written) : std::string("none")) + ")");
        }
        return differences;
    }
    // Other project keys are decided by the last definition alone, so its figure is compared with
    // the first one's.
    const std::string all = ProjectFigure(key, {definitions.back()}), first = ProjectFigure(key, {definitions.front()});
    if (all != first)
        differences.push_back(all + " of " + ProjectValues::DefinitionWords(project, *definitions.back()) +
                              " (the first alone: " + first + ")");
    return differences;
}

// What the add-on does with several definitions of `key`.
std::string RuleOf(std::string_view key)
{
    // Material and element keys return their rule here; project keys fall through to the
    // key-specific wording below.
    switch (OwnerOf(key)) {
        case Owner::Material:
            return key == "GWP/UNIT" ? "it adds up the texts of every one available to a building material"
                   : key == "UNITTYPE"
                       ? "of those available to a building material, the last that gives a unit counts, its default "
                         "where the material has no value of its own"
                       : "of those available to a building material, the last counts, its default where the material "
                         "has no value of its own";
        case Owner::Element:
            return "of those available to an element, the last counts, its default where the element has no value "
                   "of its own";
        case Owner::Project: break;
    }
    if (key == "CONTRIBUTION")
        return "the last one's shares count, and the check boxes and GWP figures of every one in turn, a later "
               "entry replacing an earlier one";
    if (key == "FLOOR_SETTINGS")
        return "it reads every one in turn, an entry replacing an earlier one of the same name, and stores its "
               "settings into the first";
    if (key == "GWP-STANDARDS")
        return "the last one counts (an empty one clears the thresholds and keeps the unit)";
    return "the last one counts";
}

}  // namespace

std::string TakenWithout(const Host::Project& project, std::string_view key)
{
    const std::vector<const Host::PropertyDefinition*> definitions = ProjectValues::MarkedDefinitions(project, {key});
    // No definition is marked with the key, so the default from DefaultFigure is what the add-on
    // takes.
    if (definitions.empty())
        return "without it the add-on takes " + DefaultFigure(key);
    // Only project keys add the figure taken, because for material and element keys the figure
    // depends on each owner's own values.
    return "the add-on reads LCAID=\"" + std::string(key) + "\" from " + Joined(DefinitionList(project, definitions)) +
           " instead" + (OwnerOf(key) == Owner::Project ? ": " + ProjectFigure(key, definitions) : std::string());
}

std::optional<std::string> UnknownKeys(const Host::Project& project)
{
    std::vector<std::string> found;
    for (const Host::PropertyGroup& group : project.propertyGroups)
        for (const Host::PropertyDefinition& definition : group.definitions) {
            const ProjectValues::Marker marker = ProjectValues::MarkerIn(definition.description);
            // Skipped: definitions without a marker, and those whose marker is closed and names a
            // known key. An unclosed marker is reported even when its key is known.
            if (marker.at == std::string::npos || (marker.closed && ProjectValues::FindKey(marker.key) != nullptr))
                continue;
            const std::string& key = marker.key;
            // Empty when no known key is close; then the user is told only the key as written.
            const std::string nearest = NearestKey(key);
            found.push_back(
                Quoted(definition.name) + " (LCAID=\"" + key + (marker.closed ? "\"" : ", without its closing quote") +
                (nearest.empty()
                     ? ")"
                     : "; most likely LCAID=\"" + nearest + "\" was meant: " + TakenWithout(project, nearest) + ")"));
        }
    if (found.empty())
        return std::nullopt;
    return "property definitions carry the add-on's marker with a key it does not know, so it reads nothing from "
           "them and takes what it has without them: " +
           ListOf(found);
}

std::optional<std::string> OtherwiseWritten(const Host::Project& project)
{
    std::vector<std::string> found;
    for (const Host::PropertyGroup& group : project.propertyGroups)
        for (const Host::PropertyDefinition& definition : group.definitions) {
            // Definitions holding a marker that MarkerIn recognizes are left to UnknownKeys, so a
            // definition is not reported by both.
            if (ProjectValues::MarkerIn(definition.description).at != std::string::npos)
                continue;
            const std::optional<Loose> loose = LooseMarker(definition.description);
            if (!loose.has_value())
                continue;
            // The key is taken as written when FindKey knows it. Otherwise Nearest, which
            // upper-cases it first, gives the key most likely meant, for instance PHASES for
            // 'phases'.
            const std::string key = ProjectValues::FindKey(loose->key) != nullptr ? loose->key : NearestKey(loose->key);
            found.push_back(Quoted(definition.name) + " (" + loose->written +
                            (key.empty()
                                 ? ", with a key the add-on does not know)"
                                 : ", where LCAID=\"" + key + "\" is meant: " + TakenWithout(project, key) + ")"));
        }
    if (found.empty())
        return std::nullopt;
    return "property definitions carry the add-on's marker written another way than LCAID=\"<key>\" (the key in "
           "double quotes, right after \"LCAID=\"), which the add-on does not read, so it reads nothing from them: " +
           ListOf(found);
}

std::vector<Repeated> RepeatedKeys(const Host::Project& project, const ModelReading& reading)
{
    std::vector<Repeated> repeated;
    // Keys are checked in the order of the key table, so the list follows that order.
    for (const ProjectValues::Key& entry : ProjectValues::Keys) {
        const std::string_view key = entry.key;
        const std::vector<const Host::PropertyDefinition*> definitions =
            ProjectValues::MarkedDefinitions(project, {key});
        // A key on fewer than two marked definitions has no repetition to explain.
        if (definitions.size() < 2)
            continue;
        const std::vector<std::string> differences = OwnerOf(key) == Owner::Project
                                                         ? ProjectDifferences(project, key, definitions)
                                                         : OwnerDifferences(project, key, definitions, reading);
        // Each entry pairs the key with one sentence: the definitions, the rule the add-on
        // follows, and the differences when there are any.
        repeated.push_back(
            {std::string(key),
             "LCAID=\"" + std::string(key) + "\" marks " + std::to_string(definitions.size()) +
                 " definitions the add-on reads, " + Joined(DefinitionList(project, definitions)) + ": " + RuleOf(key) +
                 (differences.empty() ? std::string()
                                      : "; where what it reads through them differs from what the first alone gives: " +
                                            ListOf(differences))});
    }
    return repeated;
}

}  // namespace Zelvana::Cli::MarkerAccount
