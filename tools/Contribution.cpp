/*
 * Reads the CONTRIBUTION texts a project holds, as the add-on does, into a Table of category
 * shares, check boxes and GWP figures, and words the slips that this reading passes over silently.
 * Read starts from Defaults and applies every text in order through ReadInto, which clears the
 * shares each time, so only the last text's shares survive, while later check boxes and GWPs
 * overwrite earlier ones per category. Slips walks the same texts with the same name rule (NameOf)
 * and the table Read gives, to name dropped entries, numbers that count 0, loose check box values
 * and checked categories left without a share.
 */
#include "Contribution.hpp"

#include "ProjectValues.hpp"
#include "Spelling.hpp"
#include "StoredText.hpp"
#include "Wording.hpp"

#include <algorithm>
#include <optional>

namespace Zelvana::Cli::Contribution {

namespace {

using Wording::ListOf;
using Wording::Quoted;

constexpr const char* CheckBoxSuffix = "_contribution";
constexpr const char* GwpSuffix = "_gwp";

enum class Kind { Share, CheckBox, Gwp };

// What an entry's name sets, as the add-on tells it: a name holding "_gwp" anywhere is a GWP
// figure, else one holding "_contribution" a check box, each of the category left when the last
// occurrence is cut out; any other name a share.
struct Name {
    Kind kind = Kind::Share;
    std::string category;
    bool known = false;
};

Name NameOf(const std::string& name)
{
    // A name with neither suffix stays whole, as a share of that category.
    Name named{Kind::Share, name, false};
    // The GWP suffix is tried first, so a name holding both suffixes is a GWP figure; only the
    // first suffix found is cut.
    for (auto [suffix, kind] : {std::pair{GwpSuffix, Kind::Gwp}, std::pair{CheckBoxSuffix, Kind::CheckBox}})
        if (name.find(suffix) != std::string::npos) {
            const std::size_t at = name.rfind(suffix);
            // Found with find, cut at the last occurrence: "A_gwpB_gwp" gives category "A_gwpB",
            // and "X_gwpY" gives "XY".
            named = {kind, name.substr(0, at) + name.substr(at + std::string(suffix).size()), false};
            break;
        }
    // Whatever kind was found, an unknown category makes ReadInto drop the entry and Slips list
    // it.
    named.known = IsCategory(named.category);
    return named;
}

// The name an entry that names no category most likely meant, of every name the add-on reads;
// empty when none is near.
std::string NearestName(const std::string& written)
{
    // Built once: every category bare and with each of the two suffixes, three names per category,
    // the list Spelling::Nearest picks from.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* category : Categories)
            for (const char* suffix : {"", CheckBoxSuffix, GwpSuffix})
                all.push_back(category + std::string(suffix));
        return all;
    }();
    return Spelling::Nearest(written, names);
}

// Each CONTRIBUTION definition's text as the add-on reads it, in order: of another type, or an
// enumeration or list, an empty text.
std::vector<std::string> Texts(const Host::Project& project)
{
    std::vector<std::string> texts;
    // One text per marked definition, in the order MarkedDefinitions gives, so in Read a later
    // definition overrides an earlier one.
    for (const Host::PropertyDefinition* definition : ProjectValues::MarkedDefinitions(project, {"CONTRIBUTION"}))
        texts.push_back(ProjectValues::TextRead(*definition));
    return texts;
}

}  // namespace

bool IsCategory(std::string_view name)
{
    // Exact, case-sensitive comparison with every entry of Categories.
    return std::find(std::begin(Categories), std::end(Categories), name) != std::end(Categories);
}

Table Defaults()
{
    Table table;
    // Every shared category starts checked, which is what lets Slips call checkBoxes.at for each
    // of them.
    for (const char* category : SharedCategories)
        table.checkBoxes[category] = true;
    // There are no GWP defaults: a category with no _gwp entry has no key in gwps.
    table.shares = {{"Inventory", 5.0}, {"Installations", 10.0}, {"BuildingProcess", 10.0}};
    return table;
}

void ReadInto(Table& table, const std::string& text)
{
    // The shares are cleared before the empty check, so even an empty text removes the shares of
    // earlier texts and of Defaults.
    table.shares.clear();
    if (text.empty())
        return;
    // A part that SplitEntry cannot split, or whose name is not a category, is skipped here
    // without a trace.
    for (const std::string& part : StoredText::Split(text, ';')) {
        const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
        if (!entry.has_value())
            continue;
        const Name name = NameOf(entry->name);
        if (!name.known)
            continue;
        const double number = StoredText::Number(entry->value).value_or(0.0);
        switch (name.kind) {
            case Kind::Share: table.shares[name.category] = number; break;
            // Any non-zero number turns the box on: "2" is on, while "0" and "abc" (read as 0) are
            // off.
            case Kind::CheckBox: table.checkBoxes[name.category] = number != 0.0; break;
            case Kind::Gwp: table.gwps[name.category] = number; break;
        }
    }
}

Table Read(const Host::Project& project)
{
    Table table = Defaults();
    for (const std::string& text : Texts(project))
        ReadInto(table, text);
    return table;
}

std::vector<std::string> Slips(const Host::Project& project)
{
    const std::vector<std::string> texts = Texts(project);
    // With no CONTRIBUTION definition there is nothing to report, not even missing shares.
    if (texts.empty())
        return {};
    const Table table = Read(project);
    std::vector<std::string> unconverted, nameless, checkBoxes;
    std::vector<std::string> sharesNamed;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        // The last text alone gives the shares: an earlier one's are cleared.
        const bool last = t + 1 == texts.size();
        // An empty text adds no entries; if it is the last one, no share is named, so every
        // checked shared category is listed as having none.
        if (texts[t].empty())
            continue;
        for (const std::string& part : StoredText::Split(texts[t], ';')) {
            const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
            if (!entry.has_value())
                continue;
            const Name name = NameOf(entry->name);
            if (!name.known) {
                const std::string meant = NearestName(entry->name);
                nameless.push_back(Quoted(part) +
                                   (meant.empty() ? std::string() : " (most likely " + Quoted(meant) + " was meant)"));
                continue;
            }
            const std::optional<double> number = StoredText::Number(entry->value);
            switch (name.kind) {
                case Kind::Share:
                    // Shares of earlier texts are skipped, matching ReadInto's clearing; names,
                    // and the numbers of check boxes and GWPs, are checked in every text.
                    if (!last)
                        break;
                    sharesNamed.push_back(name.category);
                    if (!number.has_value())
                        unconverted.push_back(Quoted(part) + " (a share of 0 %)");
                    break;
                case Kind::Gwp:
                    if (!number.has_value())
                        unconverted.push_back(Quoted(part) + " (a GWP of 0)");
                    break;
                case Kind::CheckBox:
                    // Only the exact texts "1" and "0" pass; "1.0" is listed as read as on, and a
                    // box read as off also names the GWP its row counts, 0 when no _gwp entry
                    // gives one.
                    if (entry->value != "1" && entry->value != "0")
                        checkBoxes.push_back(
                            Quoted(part) + " (read as " + (number.value_or(0.0) != 0.0 ? "on" : "off") +
                            (number.value_or(0.0) != 0.0
                                 ? std::string()
                                 : ": its row counts " + name.category + GwpSuffix + ", " +
                                       ProjectValues::NumberText(
                                           table.gwps.count(name.category) ? table.gwps.at(name.category) : 0.0)) +
                            ")");
                    break;
            }
        }
    }
    std::vector<std::string> slips;
    if (!unconverted.empty())
        slips.push_back("CONTRIBUTION entries whose number does not convert count 0 (" +
                        std::string(StoredText::NumberGrammar) + "): " + ListOf(unconverted));
    if (!nameless.empty())
        slips.push_back("CONTRIBUTION entries that name no category are dropped (the categories are " +
                        [] {
                            std::string names;
                            for (const char* category : Categories)
                                names += (names.empty() ? "" : ", ") + std::string(category);
                            return names;
                        }() +
                        ", written exactly so): " + ListOf(nameless));
    if (!checkBoxes.empty())
        slips.push_back("CONTRIBUTION check boxes other than 1 or 0 are read as on when their number is not 0 and as "
                        "off otherwise: " +
                        ListOf(checkBoxes));
    std::vector<std::string> noShare;
    for (const char* category : SharedCategories)
        if (table.checkBoxes.at(category) &&
            std::find(sharesNamed.begin(), sharesNamed.end(), category) == sharesNamed.end())
            noShare.push_back(category);
    if (!noShare.empty())
        slips.push_back("the CONTRIBUTION text " + Quoted(texts.back()) +
                        " gives no share (<category>=<percent>) to these categories, whose check box is on, so each "
                        "counts 0 % of the structure and its row 0: " +
                        ListOf(noShare));
    return slips;
}

}  // namespace Zelvana::Cli::Contribution
