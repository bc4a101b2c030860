#include "ModelAccount.hpp"

#include "ModelReading.hpp"
#include "ProjectValues.hpp"
#include "Spelling.hpp"
#include "StoredText.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace Zelvana::Cli::ModelAccount {

namespace {

// Every key the add-on marks its definitions with: the building material's, the element's,
// then the project's.
constexpr std::string_view Keys[] = {"GWP/UNIT",
                                     "UNITTYPE",
                                     "SERVICEYEAR",
                                     "GWP",
                                     "INCLUDE",
                                     "GWPPERCENTAGE",
                                     "GWP-STANDARDS",
                                     "PHASES",
                                     "SERVICELIFE",
                                     "CONTRIBUTION",
                                     "ELEMLIVES",
                                     "ELEMCOLORS",
                                     "FLOORAREA",
                                     "OPERATIONAL_EMISSION",
                                     "REFERENCE_FLOORAREA",
                                     "FLOOR_SETTINGS",
                                     "SOLAR_PANELS",
                                     "MAX_SOLAR_CONT",
                                     "ELECTRICITY_S_FACTOR"};
constexpr std::string_view Marker = "LCAID=\"";

// A list names this many, then tells how many more there are: a model of hundreds of
// materials should not bury the rest of the run.
constexpr std::size_t Named = 5;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// `items` joined by ", ", cut after the first few with "and N more".
std::string ListOf(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < Named; ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > Named)
        text += " and " + std::to_string(items.size() - Named) + " more";
    return text;
}

std::string NameOf(const ModelReading::Material& material)
{
    return material.attribute != nullptr
               ? Quoted(material.attribute->name)
               : "building material " + std::to_string(material.index) + " (not in the model)";
}

// "a, b and c".
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

// "2 curtain walls and 1 stair": how many of each kind, in type order; without `counts`,
// the kinds alone ("curtain walls and stairs").
std::string KindsOf(const std::map<int, std::size_t>& byType, bool counts = true)
{
    std::vector<std::string> kinds;
    for (const auto& [type, count] : byType) {
        const Host::ElementKind* kind = Host::FindElementKind(type);
        const std::string name = kind == nullptr        ? "of type " + std::to_string(type)
                                 : count == 1 && counts ? kind->name
                                                        : kind->plural;
        kinds.push_back(counts ? std::to_string(count) + " " + name : name);
    }
    return Joined(kinds);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The add-on's key a slip most likely made `written` of: the nearest, case aside, when it is
// near enough to be meant (at most half its letters differ); empty otherwise.
std::string NearestKey(const std::string& written)
{
    std::string best;
    std::size_t bestDistance = SIZE_MAX;
    for (std::string_view key : Keys) {
        const std::size_t distance = Spelling::Edits(Upper(written), key);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = key;
        }
    }
    return bestDistance <= (best.size() + 1) / 2 ? best : std::string();
}

// Definitions whose description carries the marker with a key the add-on does not know (or
// without its closing quote): the add-on reads nothing from them.
std::optional<Notice> UnknownMarkers(const Host::Project& project)
{
    std::vector<std::string> found;
    for (const Host::PropertyGroup& group : project.propertyGroups)
        for (const Host::PropertyDefinition& definition : group.definitions) {
            const std::size_t at = definition.description.find(Marker);
            if (at == std::string::npos)
                continue;
            const std::size_t start = at + Marker.size();
            const std::size_t end = definition.description.find('"', start);
            const std::string key = definition.description.substr(start, end == std::string::npos ? end : end - start);
            if (end != std::string::npos && std::find(std::begin(Keys), std::end(Keys), key) != std::end(Keys))
                continue;
            const std::string nearest = NearestKey(key);
            found.push_back(Quoted(definition.name) + " (LCAID=\"" + key +
                            (end == std::string::npos ? ", without its closing quote" : "\"") +
                            (nearest.empty() ? "" : "; most likely LCAID=\"" + nearest + "\" was meant") + ")");
        }
    if (found.empty())
        return std::nullopt;
    return Notice{false, "property definitions carry the add-on's marker with a key it does not know, so it reads "
                         "nothing from them and takes what it has without them: " +
                             ListOf(found)};
}

// Where the phases that count come from, after "counted by".
std::string PhasesWords(const ModelReading& reading)
{
    return reading.PhasesText().has_value()
               ? "PHASES (" + Quoted(*reading.PhasesText()) + ")"
               : std::string("default (\"A1-A3;C3;C4\"; the project has no PHASES definition)");
}

// A phase name with the differences a slip makes unseen taken out: case, and white space
// around it.
std::string Loosely(const std::string& phase)
{
    const std::size_t first = phase.find_first_not_of(" \t");
    return first == std::string::npos ? std::string()
                                      : Upper(phase.substr(first, phase.find_last_not_of(" \t") - first + 1));
}

// The GWP texts of the counted materials, entry by entry.
void Entries(const ModelReading& reading, std::vector<Notice>& notices)
{
    const std::set<std::string> used(reading.UsedPhases().begin(), reading.UsedPhases().end());
    std::vector<std::string> unconverted, unsplit, withoutGwp;
    std::map<std::string, std::string> textPhases;  // each phase of the texts, with the first material holding it
    std::vector<std::string> textPhaseOrder;
    bool anyText = false;
    for (const ModelReading::Material& material : reading.Materials()) {
        if (material.gwpTexts.empty()) {
            withoutGwp.push_back(NameOf(material));
            continue;
        }
        anyText = true;
        for (const std::string& text : material.gwpTexts)
            for (const std::string& part : StoredText::Split(text, ';')) {
                const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
                if (!entry.has_value()) {
                    // An empty piece, as after a last ";", holds nothing to lose.
                    if (part.find_first_not_of(" \t") != std::string::npos)
                        unsplit.push_back(Quoted(part) + " of " + NameOf(material));
                    continue;
                }
                if (textPhases.emplace(entry->name, NameOf(material)).second)
                    textPhaseOrder.push_back(entry->name);
                if (used.count(entry->name) != 0 && !StoredText::Number(entry->value).has_value())
                    unconverted.push_back(Quoted(part) + " of " + NameOf(material));
            }
    }
    if (!withoutGwp.empty())
        notices.push_back({false, "building materials used by elements have no GWP value (LCAID=\"GWP/UNIT\") and "
                                  "count 0: " +
                                      ListOf(withoutGwp)});
    if (!unconverted.empty())
        notices.push_back({false, "GWP entries whose number does not convert count 0 (a number is digits with \".\" or "
                                  "\",\" as the decimal point and an optional exponent, and nothing else): " +
                                      ListOf(unconverted)});
    if (!unsplit.empty())
        notices.push_back({false, "GWP entries that are not one phase=value pair are passed over: " + ListOf(unsplit)});
    if (!anyText)
        return;

    if (reading.UsedPhases().empty()) {
        notices.push_back({false, PhasesWords(reading) + " names no phase, so every building material counts 0"});
        return;
    }
    // Projects may list many thousands of phases: each is looked up, never compared with all.
    std::unordered_map<std::string, std::string> heldLoosely;
    for (const std::string& held : textPhaseOrder)
        heldLoosely.emplace(Loosely(held), held);
    std::vector<std::string> missing;
    std::set<std::string> named;
    for (const std::string& phase : reading.UsedPhases()) {
        if (textPhases.count(phase) != 0 || !named.insert(phase).second)
            continue;
        const auto near = heldLoosely.find(Loosely(phase));
        missing.push_back(Quoted(phase) + (near != heldLoosely.end() ? " (the texts hold " + Quoted(near->second) + ")"
                                                                     : std::string()));
    }
    if (!missing.empty())
        notices.push_back(
            {false, "phases counted by " + PhasesWords(reading) +
                        " are in no GWP text of the counted building materials and add nothing: " + ListOf(missing)});
    std::vector<std::string> leftOut;
    for (const std::string& phase : textPhaseOrder)
        if (used.count(phase) == 0)
            leftOut.push_back(Quoted(phase) + " (" + textPhases[phase] + ")");
    if (!leftOut.empty())
        notices.push_back({true, "phases of the GWP texts that are not counted by " + PhasesWords(reading) +
                                     " count nothing: " + ListOf(leftOut)});
}

}  // namespace

std::vector<Notice> OfModel(const Host::Project& project)
{
    std::vector<Notice> notices;
    if (std::optional<Notice> unknown = UnknownMarkers(project))
        notices.push_back(*unknown);
    const ModelReading reading(project);
    Entries(reading, notices);

    std::vector<std::string> withoutDensity;
    for (const ModelReading::Material& material : reading.Materials())
        if (material.unit != "m3" && material.unit != "m2" && material.density == 0.0)
            withoutDensity.push_back(NameOf(material) + " (unit " + Quoted(material.unit) + ")");
    if (!withoutDensity.empty())
        notices.push_back(
            {false, "building materials counted by mass have no density and count 0: " + ListOf(withoutDensity)});

    std::vector<std::string> openings;
    for (const ModelReading::UnvaluedOpening& opening : reading.UnvaluedOpenings())
        openings.push_back(std::string(opening.element->type == Host::WindowElement ? "window" : "door") +
                           " /elements/" + std::to_string(opening.position) + " (" + opening.why + ")");
    if (!openings.empty())
        notices.push_back(
            {false, "windows and doors have no GWP value (LCAID=\"GWP\") and count 0: " + ListOf(openings)});

    if (!reading.GwpPassedOver().empty())
        notices.push_back({false, "the element GWP (LCAID=\"GWP\") of " + KindsOf(reading.GwpPassedOver()) +
                                      " counts nowhere: the add-on counts elements other than windows and doors by "
                                      "their layers (\"composites\") alone"});
    if (!reading.LayersPassedOver().empty())
        notices.push_back({false, "the layers (\"composites\") of " + KindsOf(reading.LayersPassedOver()) +
                                      " count nowhere: the add-on counts windows and doors by their element GWP "
                                      "(LCAID=\"GWP\") alone"});
    if (!reading.LayersNotGiven().empty())
        notices.push_back({false, "the layers (\"composites\") of " + KindsOf(reading.LayersNotGiven()) +
                                      " count nowhere: the host gives no layers for " +
                                      KindsOf(reading.LayersNotGiven(), false)});
    return notices;
}

std::string MaterialsTooLargeToCount(const Host::Project& project)
{
    const ModelReading reading(project);
    const std::set<std::string> used(reading.UsedPhases().begin(), reading.UsedPhases().end());
    std::vector<std::string> found;
    for (const ModelReading::Material& material : reading.Materials()) {
        // In the add-on's order, each text's entries, then the texts' sums: near the largest
        // number the order decides whether a sum runs past it.
        double factor = 0.0;
        for (const std::string& text : material.gwpTexts) {
            double sum = 0.0;
            for (const std::string& part : StoredText::Split(text, ';'))
                if (const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
                    entry.has_value() && used.count(entry->name) != 0)
                    sum += StoredText::Number(entry->value).value_or(0.0);
            factor += sum;
        }
        if (!std::isfinite(factor))
            found.push_back(NameOf(material));
    }
    return ListOf(found);
}

std::string ServiceLivesBelowOneYear(const Host::Project& project)
{
    // The categories with a service life, as the add-on names them, and their lives before
    // any ELEMLIVES text is read.
    struct Category {
        const char* name;
        std::int32_t life;
        std::string entry;  // the entry that gave the life, empty for none
        bool share;         // inventory and installations: a share of the structure, with a check box
        bool checkBox = true;
    };
    std::array<Category, 4> categories{{{"Doors", 25, "", false},
                                        {"Windows", 25, "", false},
                                        {"Inventory", 30, "", true},
                                        {"Installations", 25, "", true}}};
    // The names the add-on files a service life under; an entry of another name it drops.
    constexpr std::string_view CategoryNames[] = {
        "OperatingEmission", "BuildingComponents", "Doors", "Windows", "Inventory", "Installations", "BuildingProcess"};
    std::optional<std::string> lives;
    std::vector<std::string> dropped;  // the last service-life text's entries of no category
    for (const Host::PropertyGroup& group : project.propertyGroups)
        for (const Host::PropertyDefinition& definition : group.definitions) {
            const std::string key = ProjectValues::MarkerKey(definition.description);
            const bool readable =
                ProjectValues::ReadsAsIs(definition, Host::StringValue) && !definition.defaultValue.items.empty();
            const std::string text = readable ? definition.defaultValue.items.front().text.Utf8() : std::string();
            if (key == "ELEMLIVES") {
                // Each text stands for the whole table.
                lives = text;
                dropped.clear();
                for (Category& category : categories) {
                    category.life = 0;
                    category.entry.clear();
                }
            } else if (key != "CONTRIBUTION") {
                continue;
            }
            if (text.empty())
                continue;
            for (const std::string& part : StoredText::Split(text, ';')) {
                const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
                if (!entry.has_value())
                    continue;
                if (key == "ELEMLIVES" && std::find(std::begin(CategoryNames), std::end(CategoryNames), entry->name) ==
                                              std::end(CategoryNames))
                    dropped.push_back(Quoted(part));
                for (Category& category : categories) {
                    if (key == "ELEMLIVES" && entry->name == category.name) {
                        category.life = StoredText::Integer(entry->value);
                        category.entry = part;
                    }
                    // The add-on cuts the last "_contribution" out of a name without "_gwp".
                    const std::string flag = "_contribution";
                    const std::size_t at = entry->name.rfind(flag);
                    if (key == "CONTRIBUTION" && at != std::string::npos &&
                        entry->name.find("_gwp") == std::string::npos &&
                        entry->name.substr(0, at) + entry->name.substr(at + flag.size()) == category.name)
                        category.checkBox = StoredText::Number(entry->value).value_or(0.0) != 0.0;
                }
            }
        }
    std::vector<std::string> below;
    for (const Category& category : categories) {
        if (category.life >= 1)
            continue;
        std::string item = std::string(category.name) + " (" +
                           (category.entry.empty() ? std::string("no entry")
                                                   : Quoted(category.entry) + ": " + std::to_string(category.life) +
                                                         (category.life == 1 ? " year" : " years"));
        item += category.share && !category.checkBox
                    ? std::string("; its check box is off, so its row counts ") + category.name + "_gwp as it stands)"
                    : std::string("; its row counts 0)");
        below.push_back(item);
    }
    if (below.empty())
        return std::string();
    return "the add-on's warning of a service life below 1 comes from the service lives (LCAID=\"ELEMLIVES\") " +
           Quoted(lives.value_or(std::string())) + ": " + ListOf(below) +
           (dropped.empty() ? std::string()
                            : "; the add-on drops its entries that name no category: " + ListOf(dropped));
}

}  // namespace Zelvana::Cli::ModelAccount
