#include "ModelAccount.hpp"

#include "Contribution.hpp"
#include "MarkerAccount.hpp"
#include "ModelReading.hpp"
#include "ProjectValues.hpp"
#include "StoredText.hpp"
#include "Wording.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace Zelvana::Cli::ModelAccount {

namespace {

using Wording::Joined;
using Wording::ListOf;
using Wording::Quoted;

std::string NameOf(const ModelReading::Material& material)
{
    return material.attribute != nullptr
               ? Quoted(material.attribute->name)
               : "building material " + std::to_string(material.index) + " (not in the model)";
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

// Where the phases that count come from, after "counted by".
std::string PhasesWords(const ModelReading& reading)
{
    return reading.PhasesText().has_value()
               ? "PHASES (" + Quoted(*reading.PhasesText()) + ")"
               : "default (" + Quoted(ModelReading::DefaultPhasesText) + "; the project has no PHASES definition)";
}

// The white space and dashes a phase name may be typed with and not be seen to differ, in UTF-8:
// Unicode spaces are passed over, every dash and the minus sign read as "-".
constexpr std::string_view UnseenSpaces[] = {"\u00A0", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
                                             "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
                                             "\u200B", "\u202F", "\u205F", "\u3000", "\uFEFF"};
constexpr std::string_view Dashes[] = {"\u2010", "\u2011", "\u2012", "\u2013", "\u2014",
                                       "\u2015", "\u2212", "\uFE58", "\uFE63", "\uFF0D"};

// A phase name with the differences a slip makes unseen taken out: case, white space anywhere,
// and which dash it is written with ("a1 – a3" is "A1-A3").
std::string Loosely(const std::string& phase)
{
    std::string loose;
    for (std::size_t i = 0; i < phase.size();) {
        const std::string_view rest = std::string_view(phase).substr(i);
        auto startsWithAny = [&](const auto& list) -> std::size_t {
            for (std::string_view mark : list)
                if (rest.starts_with(mark))
                    return mark.size();
            return 0;
        };
        if (const std::size_t n = startsWithAny(UnseenSpaces)) {
            i += n;
        } else if (const std::size_t d = startsWithAny(Dashes)) {
            loose += '-';
            i += d;
        } else {
            const char c = phase[i++];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                loose += c;
        }
    }
    return Wording::Upper(loose);
}

// The GWP texts of the counted materials, entry by entry.
void Entries(const ModelReading& reading, std::vector<Notice>& notices)
{
    const std::set<std::string> used(reading.UsedPhases().begin(), reading.UsedPhases().end());
    std::vector<std::string> unconverted, unsplit, withoutGwp, nearMisses;
    // Each material's entries, and every phase the texts hold, in the order met.
    struct Held {
        const ModelReading::Material* material;
        std::vector<std::pair<std::string, StoredText::Entry>> entries;  // the piece and its entry
    };
    std::vector<Held> texts;
    std::vector<std::string> heldOrder;
    std::set<std::string> held;
    for (const ModelReading::Material& material : reading.Materials()) {
        if (material.gwpTexts.empty()) {
            withoutGwp.push_back(NameOf(material));
            continue;
        }
        Held& entries = texts.emplace_back(Held{&material, {}});
        for (const std::string& text : material.gwpTexts)
            for (const std::string& part : StoredText::Split(text, ';')) {
                std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
                if (!entry.has_value()) {
                    // An empty piece, as after a last ";", holds nothing to lose.
                    if (part.find_first_not_of(" \t") != std::string::npos)
                        unsplit.push_back(Quoted(part) + " of " + NameOf(material));
                    continue;
                }
                if (used.count(entry->name) != 0 && !StoredText::Number(entry->value).has_value())
                    unconverted.push_back(Quoted(part) + " of " + NameOf(material));
                if (held.insert(entry->name).second)
                    heldOrder.push_back(entry->name);
                entries.entries.emplace_back(part, std::move(*entry));
            }
    }
    // The counted phases some text holds as written, by their loose form: an entry that is one of
    // them but for a slip most likely meant it. (A counted phase no text holds is named below,
    // with what the texts hold instead: the slip is then in PHASES as likely as in the texts.)
    std::unordered_map<std::string, std::string> heldUsedLoosely;
    for (const std::string& phase : reading.UsedPhases())
        if (held.count(phase) != 0)
            heldUsedLoosely.emplace(Loosely(phase), phase);
    // Each phase of the texts the project does not count, with the materials holding it as such.
    std::map<std::string, std::vector<std::string>> textPhases;
    std::vector<std::string> textPhaseOrder;
    for (const Held& material : texts) {
        std::set<std::string> own, listed;
        for (const auto& [part, entry] : material.entries)
            own.insert(entry.name);
        for (const auto& [part, entry] : material.entries) {
            if (used.count(entry.name) != 0)
                continue;
            // Where the material has no entry of the phase meant, the slip drops its figure of
            // it: a warning, not the note on phases left out on purpose.
            const auto meant = heldUsedLoosely.find(Loosely(entry.name));
            if (meant != heldUsedLoosely.end() && own.count(meant->second) == 0) {
                nearMisses.push_back(Quoted(part) + " of " + NameOf(*material.material) + " (most likely " +
                                     Quoted(meant->second) + " was meant)");
                continue;
            }
            if (textPhases.find(entry.name) == textPhases.end())
                textPhaseOrder.push_back(entry.name);
            if (listed.insert(entry.name).second)
                textPhases[entry.name].push_back(NameOf(*material.material));
        }
    }
    if (!withoutGwp.empty())
        notices.push_back({false, "building materials used by elements have no GWP value (LCAID=\"GWP/UNIT\") and "
                                  "count 0: " +
                                      ListOf(withoutGwp)});
    if (!unconverted.empty())
        notices.push_back({false, "GWP entries whose number does not convert count 0 (" +
                                      std::string(StoredText::NumberGrammar) + "): " + ListOf(unconverted)});
    if (!unsplit.empty())
        notices.push_back({false, "GWP entries that are not one phase=value pair are passed over: " + ListOf(unsplit)});
    if (!nearMisses.empty())
        notices.push_back({false, "GWP entries whose phase differs from a counted phase only in its dash, case or "
                                  "spaces count nothing, and their materials have no entry of the counted phase: " +
                                      ListOf(nearMisses)});
    if (texts.empty())
        return;

    if (reading.UsedPhases().empty()) {
        notices.push_back({false, PhasesWords(reading) + " names no phase, so every building material counts 0"});
        return;
    }
    // Projects may list many thousands of phases: each is looked up, never compared with all.
    std::unordered_map<std::string, std::string> heldLoosely;
    for (const std::string& phase : heldOrder)
        heldLoosely.emplace(Loosely(phase), phase);
    std::vector<std::string> missing;
    std::set<std::string> named;
    for (const std::string& phase : reading.UsedPhases()) {
        if (held.count(phase) != 0 || !named.insert(phase).second)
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
        leftOut.push_back(Quoted(phase) + " (" + ListOf(textPhases[phase]) + ")");
    if (!leftOut.empty())
        notices.push_back({true, "phases of the GWP texts that are not counted by " + PhasesWords(reading) +
                                     " count nothing: " + ListOf(leftOut)});
}

// Elements the add-on leaves out or counts at 0 % through a definition's default rather than a
// value of their own: one notice per definition, for a definition the model gives no default
// reads as false or 0, which the user may not have meant.
void ByDefault(const Host::Project& project, const std::vector<ModelReading::ByDefault>& elements,
               const std::string& effect, const std::string& without, std::vector<Notice>& notices)
{
    std::vector<const Host::PropertyDefinition*> order;
    std::map<const Host::PropertyDefinition*, std::vector<std::string>> byDefinition;
    for (const ModelReading::ByDefault& element : elements) {
        if (byDefinition.find(element.definition) == byDefinition.end())
            order.push_back(element.definition);
        byDefinition[element.definition].push_back(ModelReading::ElementWords(element.position, *element.element));
    }
    for (const Host::PropertyDefinition* definition : order)
        notices.push_back({false, "the default " + effect + " of " +
                                      ProjectValues::DefinitionWords(project, *definition) + " " + without + ": " +
                                      ListOf(byDefinition[definition])});
}

}  // namespace

std::vector<Notice> OfModel(const Host::Project& project)
{
    std::vector<Notice> notices;
    if (std::optional<std::string> unknown = MarkerAccount::UnknownKeys(project))
        notices.push_back({false, *unknown});
    if (std::optional<std::string> otherwise = MarkerAccount::OtherwiseWritten(project))
        notices.push_back({false, *otherwise});
    const ModelReading reading(project);
    for (MarkerAccount::Repeated& repeated : MarkerAccount::RepeatedKeys(project, reading)) {
        const bool projectValue = ProjectValues::FindKey(repeated.key)->owner == ProjectValues::Owner::Project;
        notices.push_back({false, std::move(repeated.text), projectValue ? repeated.key : std::string()});
    }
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
        openings.push_back(ModelReading::ElementWords(opening.position, *opening.element) + " (" + opening.why + ")");
    if (!openings.empty())
        notices.push_back(
            {false, "windows and doors have no GWP value (LCAID=\"GWP\") and count 0: " + ListOf(openings)});
    ByDefault(project, reading.LeftOutByDefault(), "false",
              "(LCAID=\"INCLUDE\") leaves out elements that have no value of their own (a definition without a "
              "\"default\" in the model file has false; an element without any INCLUDE value counts)",
              notices);
    ByDefault(project, reading.NoShareByDefault(), "0",
              "(LCAID=\"GWPPERCENTAGE\") counts elements that have no value of their own at 0 % (a definition "
              "without a \"default\" in the model file has 0; an element without any GWPPERCENTAGE value counts "
              "100 %)",
              notices);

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
    for (std::string& slip : Contribution::Slips(project))
        notices.push_back({false, std::move(slip), "CONTRIBUTION"});
    return notices;
}

std::string MaterialsTooLargeToCount(const Host::Project& project)
{
    const ModelReading reading(project);
    std::vector<std::string> found;
    for (const ModelReading::Material& material : reading.Materials())
        if (!std::isfinite(reading.FactorOf(material.gwpTexts)))
            found.push_back(NameOf(material));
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
    };
    std::array<Category, 4> categories{{{"Doors", 25, "", false},
                                        {"Windows", 25, "", false},
                                        {"Inventory", 30, "", true},
                                        {"Installations", 25, "", true}}};
    std::optional<std::string> lives;
    std::vector<std::string> dropped;  // the last service-life text's entries of no category
    for (const Host::PropertyDefinition* definition : ProjectValues::MarkedDefinitions(project, {"ELEMLIVES"})) {
        const std::string text = ProjectValues::TextRead(*definition);
        // Each text stands for the whole table.
        lives = text;
        dropped.clear();
        for (Category& category : categories) {
            category.life = 0;
            category.entry.clear();
        }
        if (text.empty())
            continue;
        for (const std::string& part : StoredText::Split(text, ';')) {
            const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
            if (!entry.has_value())
                continue;
            if (!Contribution::IsCategory(entry->name))
                dropped.push_back(Quoted(part));
            for (Category& category : categories)
                if (entry->name == category.name) {
                    category.life = StoredText::Integer(entry->value);
                    category.entry = part;
                }
        }
    }
    const Contribution::Table contribution = Contribution::Read(project);
    std::vector<std::string> below;
    for (const Category& category : categories) {
        if (category.life >= 1)
            continue;
        std::string item = std::string(category.name) + " (" +
                           (category.entry.empty() ? std::string("no entry")
                                                   : Quoted(category.entry) + ": " + std::to_string(category.life) +
                                                         (category.life == 1 ? " year" : " years"));
        item += category.share && !contribution.checkBoxes.at(category.name)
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
