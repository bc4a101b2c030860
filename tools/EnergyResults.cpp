#include "EnergyResults.hpp"

#include "EnergyEvaluation.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "ProjectValues.hpp"
#include "Spelling.hpp"
#include "Wording.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <map>
#include <string_view>

namespace Zelvana::Cli::EnergyResults {

namespace {

using FieldType = GS::ObjectState::FieldType;

// An entry of a list as the add-on reads it: an item of a list, or the one entry of an object.
// Its step in a JSON pointer is spelt out only when it is named: a list may hold millions.
struct Entry {
    std::size_t index;  // in the list; OnlyEntry for the object's
    const GS::ObjectState::Value* value;

    static constexpr std::size_t OnlyEntry = static_cast<std::size_t>(-1);
    std::string Step() const
    {
        return index == OnlyEntry ? std::string(Host::EnergyEvaluation::ListEntryName) : std::to_string(index);
    }
};

// The names the add-on reads, as the energy evaluation spells them.
constexpr const char* SolarCategory = "SolarPhotovoltaic";
constexpr const char* CategoryKey = "energyCatagoriesToXLSReportDesc";
constexpr const char* ElectricitySource = "Electricity";

// A number of the energy results as the add-on reads it, 0 when it is not there (the loader
// has refused any other type where the add-on reads a number).
double ResultNumber(const GS::ObjectState& object, const char* name)
{
    // Reading a double takes an integer of either sign too.
    double number = 0.0;
    return object.Get(name, number) ? number : 0.0;
}

// Only the first few of a long list of places are named; the rest are counted.
constexpr std::size_t Named = SolarReading::Named;

// The entries the add-on reads where it expects a list: it finds them by their element name,
// "list_value", so an object holding a member of that name reads as a list of that one entry.
// Each entry with its step in a JSON pointer; nullopt when `value` is neither.
std::optional<std::vector<Entry>> EntriesOf(const GS::ObjectState::Value* value)
{
    if (value == nullptr)
        return std::nullopt;
    std::vector<Entry> entries;
    if (const GS::ObjectState::List* list = value->GetList()) {
        for (UIndex i = 0; i < list->GetSize(); ++i)
            entries.push_back({i, &list->GetItem(i)});
        return entries;
    }
    const GS::ObjectState::Value* only = Host::EnergyEvaluation::OnlyListEntry(*value);
    if (only == nullptr)
        return std::nullopt;
    entries.push_back({Entry::OnlyEntry, only});
    return entries;
}

// The entries of "dataArray", as the add-on reads them; nullopt when there is no such list.
std::optional<std::vector<Entry>> SourceEntries(const GS::ObjectState& results)
{
    const GS::ObjectState* sources = results.GetObject("energySourcesFactor");
    return EntriesOf(sources != nullptr ? sources->GetValue("dataArray") : nullptr);
}

// The factor the add-on takes from an electricity entry.
double FactorOf(const Entry& entry)
{
    return ResultNumber(*entry.value->GetObject(), "carbonFootprint");
}

// The entry of `entries` that a JSON pointer names with `step`, or null.
const Entry* EntryAt(const std::optional<std::vector<Entry>>& entries, std::string_view step)
{
    if (!entries.has_value() || entries->empty())
        return nullptr;
    if (entries->front().index == Entry::OnlyEntry)
        return step == Host::EnergyEvaluation::ListEntryName ? &entries->front() : nullptr;
    std::size_t index = 0;
    const std::from_chars_result read = std::from_chars(step.data(), step.data() + step.size(), index);
    return read.ec == std::errc{} && read.ptr == step.data() + step.size() && index < entries->size()
               ? &(*entries)[index]
               : nullptr;
}

// The quantities of the first thermal block, as the add-on reads them; nullopt when the way
// there is not open.
std::optional<std::vector<Entry>> FirstBlockQuantities(const GS::ObjectState& results)
{
    const GS::ObjectState* xls = results.GetObject("xlsValues");
    const std::optional<std::vector<Entry>> blocks =
        EntriesOf(xls != nullptr ? xls->GetValue("multiThermalBlockXLSData") : nullptr);
    const GS::ObjectState* block =
        blocks.has_value() && !blocks->empty() ? blocks->front().value->GetObject() : nullptr;
    return EntriesOf(block != nullptr ? block->GetValue("xlsQuantities") : nullptr);
}

// Whether a quantity entry names "SolarPhotovoltaic" as the add-on reads it: in the text of its
// "first" object's category.
bool NamesSolar(const Entry& entry)
{
    const GS::ObjectState* object = entry.value->GetObject();
    const GS::ObjectState* first = object != nullptr ? object->GetObject("first") : nullptr;
    GS::UniString category;
    return first != nullptr && first->Get(CategoryKey, category) && category == SolarCategory;
}

// A key of `object` that the add-on does not read but that looks like `read`, or empty: the
// add-on finds only the name as it is spelt.
std::string Lookalike(const GS::ObjectState& object, const std::string& read)
{
    GS::Array<GS::String> names;
    object.GetFieldNames(names);
    for (const GS::String& name : names)
        if (Spelling::LooksLike(name.ToStdString(), read))
            return name.ToStdString();
    return std::string();
}

// For a key `read` that `object` lacks: " (\"<lookalike>\" beside it is not read)" when a key
// beside it looks like it, else empty.
std::string LookalikeNote(const std::string& lookalike)
{
    return lookalike.empty() ? std::string() : " (\"" + lookalike + "\" beside it is not read)";
}
std::string LookalikeNote(const GS::ObjectState& object, const std::string& read)
{
    return LookalikeNote(Lookalike(object, read));
}

// A key the add-on reads in an object, and what it does without it: `mayBeLeftOut`, it is
// named missing only when a key beside it looks like it.
struct ReadKey {
    const char* name;
    std::string without;
    bool mayBeLeftOut = false;
};

// Each of `keys` missing from `object` at `where`, with what the add-on does without it, and
// each key beside one it reads that looks like it. Into `out`.
void NameKeys(const GS::ObjectState& object, const std::string& where, const std::vector<ReadKey>& keys,
              std::vector<std::string>& out)
{
    for (const ReadKey& key : keys) {
        const std::string lookalike = Lookalike(object, key.name);
        if (object.GetFieldType(key.name) == FieldType::Undefined) {
            if (!key.mayBeLeftOut || !lookalike.empty())
                out.push_back(where + "/" + key.name + ": not there" + LookalikeNote(lookalike) + "; the add-on " +
                              key.without);
        } else if (!lookalike.empty()) {
            out.push_back(where + "/" + lookalike + ": not read; the add-on reads \"" + key.name + "\" beside it");
        }
    }
}

// For a text the add-on compares exactly with `wanted` that differs from it only in its
// spelling: "\"<text>\" is not \"<wanted>\"", else empty.
std::string Misspelt(const GS::UniString& text, const char* wanted)
{
    const std::string written = text.ToUtf8();
    return Spelling::LooksLike(written, wanted) ? "\"" + written + "\" is not \"" + wanted + "\"" : std::string();
}

// How the add-on takes an entry of "dataArray" for the electricity factor: it takes the factor
// of an "Electricity" entry, and passes over one that is no object (named with the shapes of the
// results), one without a text "source", and one whose source is "Electricity" but for its
// spelling; the entries of other sources are what they are.
enum class Source { NoObject, Missing, NotText, LooksLike, Electricity, Other };

Source SourceOf(const Entry& item)
{
    const GS::ObjectState* entry = item.value->GetObject();
    if (entry == nullptr)
        return Source::NoObject;
    if (entry->GetFieldType("source") == FieldType::Undefined)
        return Source::Missing;
    GS::UniString source;
    if (!entry->Get("source", source))
        return Source::NotText;
    if (source == ElectricitySource)
        return Source::Electricity;
    return Misspelt(source, ElectricitySource).empty() ? Source::Other : Source::LooksLike;
}

// Whether the add-on takes `entry` for the electricity factor: its source is "Electricity".
bool IsElectricity(const Entry& entry)
{
    return SourceOf(entry) == Source::Electricity;
}

// "no \"<name>\"<where>", and the key beside it that looks like it when there is one.
std::string Missing(const GS::ObjectState& object, const std::string& name, const std::string& where = "")
{
    const std::string lookalike = Lookalike(object, name);
    return "no \"" + name + "\"" + where + (lookalike.empty() ? std::string() : "; \"" + lookalike + "\" is not read");
}

// Why the add-on passes over a quantity entry that is an object, for its "first"; empty when it
// reads a category there (`category` receives it) and that is "SolarPhotovoltaic" or no
// misspelling of it.
std::string FirstProblem(const GS::ObjectState& entry, GS::UniString& category)
{
    const FieldType type = entry.GetFieldType("first");
    if (type == FieldType::Undefined)
        return Missing(entry, "first");
    const GS::ObjectState* first = entry.GetObject("first");
    if (first == nullptr)
        return std::string("\"first\" is ") + Host::EnergyEvaluation::TypeName(type) + ", not an object";
    const FieldType categoryType = first->GetFieldType(CategoryKey);
    if (categoryType == FieldType::Undefined)
        return Missing(*first, CategoryKey, " in \"first\"");
    if (!first->Get(CategoryKey, category))
        return std::string("\"") + CategoryKey + "\" is " + Host::EnergyEvaluation::TypeName(categoryType) +
               ", not a text";
    return category == SolarCategory ? std::string() : Misspelt(category, SolarCategory);
}

}  // namespace

Before::Before(const Host::Project& project)
{
    for (const char* key :
         {"FLOORAREA", "REFERENCE_FLOORAREA", "OPERATIONAL_EMISSION", "ELECTRICITY_S_FACTOR", "SOLAR_PANELS"}) {
        const Host::PropertyDefinition* definition = ProjectValues::AddOnDefinition(project, key);
        const std::optional<double> read =
            definition != nullptr ? ProjectValues::RealRead(*definition) : std::optional<double>();
        if (definition == nullptr)
            figures.push_back({key, ProjectValues::FindKey(key)->fallback, From::Default});
        else
            figures.push_back({key, read.value_or(0.0), read.has_value() ? From::Project : From::OtherType});
    }
}

std::string Before::Stays(std::initializer_list<const char*> keys) const
{
    std::vector<const Figure*> chosen;
    for (const char* key : keys)
        for (const Figure& figure : figures)
            if (std::string_view(figure.key) == key)
                chosen.push_back(&figure);
    auto whence = [](From from, bool several) {
        switch (from) {
            case From::Project: return std::string(several ? " as the project has them" : " as the project has it");
            case From::OtherType:
                return std::string(several ? ", as the add-on reads their definitions of another type"
                                           : ", as the add-on reads its definition of another type");
            case From::Default: break;
        }
        return std::string(several ? ", the add-on's defaults (the project has no definitions of them)"
                                   : ", the add-on's default (the project has no definition of it)");
    };
    const bool alike = std::all_of(chosen.begin(), chosen.end(),
                                   [&](const Figure* figure) { return figure->from == chosen.front()->from; });
    std::string text;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        text += std::string(i == 0                   ? ""
                            : i + 1 == chosen.size() ? " and "
                                                     : ", ") +
                chosen[i]->key + (i == 0 ? " stays " : " ") + ProjectValues::NumberText(chosen[i]->value);
        if (!alike)
            text += whence(chosen[i]->from, false);
    }
    return alike && !chosen.empty() ? text + whence(chosen.front()->from, chosen.size() > 1) : text;
}

SolarReading ReadSolar(const GS::ObjectState& results)
{
    SolarReading reading;
    const GS::ObjectState* xls = results.GetObject("xlsValues");
    const std::optional<std::vector<Entry>> blocks =
        EntriesOf(xls != nullptr ? xls->GetValue("multiThermalBlockXLSData") : nullptr);
    const Entry* first = blocks.has_value() && !blocks->empty() ? &blocks->front() : nullptr;
    const GS::ObjectState* block = first != nullptr ? first->value->GetObject() : nullptr;
    const std::optional<std::vector<Entry>> quantities =
        EntriesOf(block != nullptr ? block->GetValue("xlsQuantities") : nullptr);
    const std::string firstBlock =
        "/xlsValues/multiThermalBlockXLSData/" + (first != nullptr ? first->Step() : std::string("0"));
    reading.entries = firstBlock + "/xlsQuantities";
    // The add-on reads the first thermal block alone: the solar entries of the others count
    // nothing.
    for (std::size_t b = 1; blocks.has_value() && b < blocks->size(); ++b) {
        const GS::ObjectState* later = (*blocks)[b].value->GetObject();
        const std::optional<std::vector<Entry>> entries =
            EntriesOf(later != nullptr ? later->GetValue("xlsQuantities") : nullptr);
        for (std::size_t i = 0; entries.has_value() && i < entries->size(); ++i) {
            if (!NamesSolar((*entries)[i]))
                continue;
            if (reading.later.size() < SolarReading::Named) {
                const GS::ObjectState& entry = *(*entries)[i].value->GetObject();
                const GS::ObjectState* second = entry.GetObject("second");
                reading.later.push_back(
                    (*blocks)[b].Step() + "/xlsQuantities/" + (*entries)[i].Step() + " (" +
                    (entry.GetFieldType("second") == FieldType::Undefined
                         ? std::string("without \"second\"")
                         : ProjectValues::NumberText(second != nullptr ? ResultNumber(*second, "values") : 0.0) +
                               " kWh/a") +
                    ")");
            }
            ++reading.laterCount;
        }
    }
    if (!quantities.has_value()) {
        reading.blocked = xls == nullptr        ? "/xlsValues"
                          : !blocks.has_value() ? "/xlsValues/multiThermalBlockXLSData"
                          : block == nullptr    ? firstBlock
                                                : reading.entries;
        reading.blockedLookalike = xls == nullptr        ? Lookalike(results, "xlsValues")
                                   : !blocks.has_value() ? Lookalike(*xls, "multiThermalBlockXLSData")
                                   : block != nullptr    ? Lookalike(*block, "xlsQuantities")
                                                         : std::string();
        return reading;
    }
    std::vector<std::pair<std::string, std::string>> zeroes;  // each entry's step and why
    // Only the first few are named; the rest are counted.
    auto passOver = [&](const Entry& item, const std::string& why) {
        if (reading.passedOver.size() < SolarReading::Named)
            reading.passedOver.push_back(item.Step() + " (" + why + ")");
        ++reading.passedOverCount;
    };
    for (const Entry& item : *quantities) {
        const GS::ObjectState* entry = item.value->GetObject();
        if (entry == nullptr) {
            passOver(item, "not an object");
            continue;
        }
        GS::UniString category;
        if (const std::string why = FirstProblem(*entry, category); !why.empty()) {
            passOver(item, why);
            continue;
        }
        if (category != SolarCategory)
            continue;
        const FieldType secondType = entry->GetFieldType("second");
        if (secondType == FieldType::Undefined) {
            const std::string lookalike = Lookalike(*entry, "second");
            passOver(item, "\"SolarPhotovoltaic\" without \"second\"" +
                               (lookalike.empty() ? "" : "; \"" + lookalike + "\" is not read"));
            continue;
        }
        const GS::ObjectState* second = entry->GetObject("second");
        const std::string step = item.Step();
        // Each one read stores its yield in place of the one before.
        if (reading.taken.has_value() && reading.replaced.size() < SolarReading::Named)
            reading.replaced.push_back(*reading.taken + " (" + ProjectValues::NumberText(reading.yield) + ")");
        ++reading.solarCount;
        reading.taken = step;
        reading.yield = second != nullptr ? ResultNumber(*second, "values") : 0.0;
        const std::string at = reading.entries + "/" + step + "/second";
        if (second == nullptr)
            zeroes.emplace_back(step, at + ": expected an object, found " +
                                          Host::EnergyEvaluation::TypeName(secondType) +
                                          "; the add-on reads a solar yield of 0 from it");
        else if (second->GetFieldType("values") == FieldType::Undefined)
            zeroes.emplace_back(step, at + "/values: not there" + LookalikeNote(*second, "values") +
                                          "; the add-on reads a solar yield of 0");
    }
    for (const auto& [step, why] : zeroes)
        reading.zeroYields.push_back(why + (step == *reading.taken
                                                ? " and takes it: SOLAR_PANELS 0"
                                                : ", which the yield of entry " + *reading.taken + " replaces"));
    return reading;
}

std::vector<std::string> Unread(const GS::ObjectState& results, const Before& before)
{
    std::vector<std::string> out;
    const std::string areaStays = before.Stays({"FLOORAREA", "REFERENCE_FLOORAREA", "OPERATIONAL_EMISSION"});
    const std::string factorStays = before.Stays({"ELECTRICITY_S_FACTOR"});
    // The solar walk names what it misses on its way, "xlsValues" included.
    NameKeys(results, "",
             {{"projectKeyValuesData", "takes no gross floor area or operational CO2 emission; " + areaStays, true},
              {"energySourcesFactor", "takes no electricity factor; " + factorStays, true}},
             out);
    if (const GS::ObjectState* keyValues = results.GetObject("projectKeyValuesData"))
        NameKeys(*keyValues, "/projectKeyValuesData",
                 {{"grossFloorArea", "takes a gross floor area of 0: FLOORAREA and REFERENCE_FLOORAREA 0"},
                  {"co2emission", "takes an operational CO2 emission of 0: OPERATIONAL_EMISSION 0"}},
                 out);
    const GS::ObjectState* sources = results.GetObject("energySourcesFactor");
    if (sources == nullptr)
        return out;
    NameKeys(*sources, "/energySourcesFactor", {{"dataArray", "takes no electricity factor; " + factorStays}}, out);
    const std::optional<std::vector<Entry>> entries = EntriesOf(sources->GetValue("dataArray"));
    if (!entries.has_value())
        return out;
    // The factor counted is the last "Electricity" entry's.
    const Entry* electricity = nullptr;
    for (const Entry& item : *entries)
        if (IsElectricity(item))
            electricity = &item;
    // An entry passed over, when no other gives the factor, leaves the project's.
    const std::string passedOver =
        "passes the entry over" + (electricity != nullptr ? std::string() : "; " + factorStays);
    for (const Entry& item : *entries) {
        const GS::ObjectState* entry = item.value->GetObject();
        const std::string where = "/energySourcesFactor/dataArray/" + item.Step();
        GS::UniString source;
        switch (SourceOf(item)) {
            case Source::NoObject:  // named with the shapes of the results
            case Source::Other: break;
            case Source::Missing:
                out.push_back(where + "/source: not there" + LookalikeNote(*entry, "source") + "; the add-on " +
                              passedOver);
                break;
            case Source::NotText:
                out.push_back(where + "/source: expected a text, found " +
                              Host::EnergyEvaluation::TypeName(entry->GetFieldType("source")) + "; the add-on " +
                              passedOver);
                break;
            case Source::LooksLike:
                entry->Get("source", source);
                out.push_back(where + "/source: " + Misspelt(source, ElectricitySource) +
                              "; the add-on takes the electricity factor only from a source spelt so and " +
                              passedOver);
                break;
            case Source::Electricity:
                NameKeys(*entry, where,
                         {{"carbonFootprint", &item == electricity
                                                  ? "takes an electricity factor of 0: ELECTRICITY_S_FACTOR 0"
                                                  : "reads an electricity factor of 0, which the factor of entry " +
                                                        electricity->Step() + " replaces"}},
                         out);
                break;
        }
    }
    return out;
}

namespace {

// The last of `count` entries named `name` in one list, at `where`, whose `what` (`value`, in
// `unit`) replaces that of each earlier one (the first few of them `earlier`, "<step> (<value>)")
// and is what `key` takes.
std::string LaterEntry(const std::string& where, std::size_t count, const char* name, const char* what, double value,
                       const char* unit, const std::vector<std::string>& earlier, const char* key)
{
    const std::string quoted = "\"" + std::string(name) + "\"";
    return where + ": " +
           (count == 2 ? "a second " + quoted + " entry"
                       : "the last of " + std::to_string(count) + " " + quoted + " entries") +
           "; the add-on takes its " + what + " of " + ProjectValues::NumberText(value) + unit + " in place of " +
           (count == 2 ? "that of entry " : "those of entries ") + Wording::Joined(earlier, count - 1) + ": " + key +
           " " + ProjectValues::NumberText(value);
}

}  // namespace

std::vector<std::string> NotGiven(const GS::ObjectState& results, const SolarReading& solar, const Before& before)
{
    std::vector<std::string> out;
    if (const std::optional<std::vector<Entry>> entries = SourceEntries(results);
        entries.has_value() && std::none_of(entries->begin(), entries->end(), IsElectricity)) {
        // An entry passed over was named so, with what stays.
        const bool passedOver = std::any_of(entries->begin(), entries->end(), [](const Entry& item) {
            const Source source = SourceOf(item);
            return source != Source::Electricity && source != Source::Other;
        });
        if (!passedOver)
            out.push_back("/energySourcesFactor/dataArray: no entry's \"source\" is \"Electricity\"; the add-on "
                          "takes no electricity factor: " +
                          before.Stays({"ELECTRICITY_S_FACTOR"}));
    }
    if (solar.blocked.empty() && !solar.taken.has_value() && solar.passedOverCount == 0 && solar.laterCount == 0 &&
        solar.zeroYields.empty())
        out.push_back(solar.entries + ": no entry names \"SolarPhotovoltaic\"; the add-on takes no solar yield: " +
                      before.Stays({"SOLAR_PANELS"}));
    return out;
}

std::vector<std::string> Replaced(const GS::ObjectState& results, const SolarReading& solar,
                                  const std::vector<Host::EnergyEvaluation::RepeatedKey>& repeated,
                                  const Before& before)
{
    std::vector<std::string> out;
    const GS::ObjectState* keyValues = results.GetObject("projectKeyValuesData");
    const std::optional<std::vector<Entry>> sources = SourceEntries(results);
    std::vector<const Entry*> electricity;  // the entries read for the factor, in turn
    for (std::size_t i = 0; sources.has_value() && i < sources->size(); ++i)
        if (IsElectricity((*sources)[i]))
            electricity.push_back(&(*sources)[i]);
    const std::optional<std::vector<Entry>> quantities = FirstBlockQuantities(results);

    // What the add-on then holds of each figure: `step` names the entry a message is about,
    // when the figure may be another entry's.
    auto area = [&](bool floorArea, bool emission) {
        if (keyValues == nullptr)
            return floorArea && emission ? before.Stays({"FLOORAREA", "REFERENCE_FLOORAREA", "OPERATIONAL_EMISSION"})
                   : floorArea           ? before.Stays({"FLOORAREA", "REFERENCE_FLOORAREA"})
                                         : before.Stays({"OPERATIONAL_EMISSION"});
        const std::string floor = "FLOORAREA and REFERENCE_FLOORAREA " +
                                  ProjectValues::NumberText(ResultNumber(*keyValues, "grossFloorArea"));
        const std::string operational =
            "OPERATIONAL_EMISSION " + ProjectValues::NumberText(ResultNumber(*keyValues, "co2emission"));
        return floorArea && emission ? floor + ", " + operational : floorArea ? floor : operational;
    };
    auto factor = [&](const std::string& step) {
        if (electricity.empty())
            return before.Stays({"ELECTRICITY_S_FACTOR"});
        const Entry& last = *electricity.back();
        return "ELECTRICITY_S_FACTOR " + ProjectValues::NumberText(FactorOf(last)) +
               (step.empty() || step == last.Step() ? std::string() : ", the factor of entry " + last.Step());
    };
    auto yield = [&](const std::string& step) {
        if (!solar.taken.has_value())
            return before.Stays({"SOLAR_PANELS"});
        return "SOLAR_PANELS " + ProjectValues::NumberText(solar.yield) +
               (step.empty() || step == *solar.taken ? std::string() : ", the yield of entry " + *solar.taken);
    };

    // A key written more than once, of which the results hold the last value: the first few are
    // named, the next one too when it is the last, and the rest counted.
    std::size_t named = 0, beyond = 0;
    std::string held, heldAt;
    for (const Host::EnergyEvaluation::RepeatedKey& key : repeated) {
        std::vector<std::string_view> steps;  // of the pointer, after its leading "/"
        for (std::string_view rest = std::string_view(key.pointer).substr(1);;) {
            const std::size_t slash = rest.find('/');
            steps.push_back(rest.substr(0, slash));
            if (slash == std::string_view::npos)
                break;
            rest.remove_prefix(slash + 1);
        }
        // The entry of a list the key is in, and whether the add-on reads the key there: the
        // factor of an electricity entry only, the "second" of a solar entry only.
        std::string step;
        bool read = true;
        if (steps[0] == "energySourcesFactor" && steps.size() >= 4) {  // .../dataArray/<entry>/<key>
            step = steps[2];
            const Entry* entry = EntryAt(sources, step);
            read = steps[3] != "carbonFootprint" || (entry != nullptr && IsElectricity(*entry));
        } else if (steps[0] == "xlsValues" && steps.size() >= 6) {  // .../<block>/xlsQuantities/<entry>/<key>
            step = steps[4];
            const Entry* entry = EntryAt(quantities, step);
            read = steps[5] != "second" || (entry != nullptr && NamesSolar(*entry));
        }
        if (!read)
            continue;
        // Past the first few only the count matters.
        if (named > Named) {
            ++beyond;
            continue;
        }
        const std::string then =
            steps[0] == "projectKeyValuesData"
                ? area(steps.size() < 2 || steps[1] == "grossFloorArea", steps.size() < 2 || steps[1] == "co2emission")
            : steps[0] == "energySourcesFactor" ? factor(step)
                                                : yield(step);
        std::string values;
        for (std::size_t i = 0; i < key.values.size(); ++i)
            values += (i == 0                          ? ""
                       : i + 1 < key.values.size()     ? ", "
                       : key.count > key.values.size() ? ", ..., then "
                                                       : ", then ") +
                      key.values[i];
        const bool lastNull = key.values.back() == "null";
        std::string told = key.pointer + ": given " +
                           (key.count == 2 ? std::string("twice") : std::to_string(key.count) + " times") + " (" +
                           values + "); the add-on reads only the last" +
                           (lastNull ? ", null, as if the key were not there" : ": " + then);
        if (named++ < Named) {
            out.push_back(std::move(told));
        } else {
            held = std::move(told);
            heldAt = key.pointer;
        }
    }
    if (named > Named)
        out.push_back(beyond == 0 ? held
                                  : heldAt + ": this key and " + std::to_string(beyond) +
                                        " more the add-on reads are given more than once in one object; it reads "
                                        "only the last value of each");

    // A later entry of a list replaces the figure of an earlier one.
    if (electricity.size() > 1) {
        std::vector<std::string> earlier;
        for (std::size_t i = 0; i + 1 < electricity.size() && i < Named; ++i)
            earlier.push_back(electricity[i]->Step() + " (" + ProjectValues::NumberText(FactorOf(*electricity[i])) +
                              ")");
        out.push_back(LaterEntry("/energySourcesFactor/dataArray/" + electricity.back()->Step(), electricity.size(),
                                 "Electricity", "factor", FactorOf(*electricity.back()), " kg CO2e/kWh", earlier,
                                 "ELECTRICITY_S_FACTOR"));
    }
    if (solar.solarCount > 1)
        out.push_back(LaterEntry(solar.entries + "/" + *solar.taken, solar.solarCount, "SolarPhotovoltaic", "yield",
                                 solar.yield, " kWh/a", solar.replaced, "SOLAR_PANELS"));
    if (solar.laterCount != 0)
        out.push_back("/xlsValues/multiThermalBlockXLSData: " +
                      (solar.laterCount == 1
                           ? std::string("a \"SolarPhotovoltaic\" entry in a thermal block")
                           : std::to_string(solar.laterCount) + " \"SolarPhotovoltaic\" entries in thermal blocks") +
                      " after the first, at " + Wording::Joined(solar.later, solar.laterCount) +
                      "; the add-on reads only the first block and passes " + (solar.laterCount == 1 ? "it" : "them") +
                      " over: " +
                      (solar.taken.has_value() ? "SOLAR_PANELS " + ProjectValues::NumberText(solar.yield) +
                                                     ", the yield of the first block's entry " + *solar.taken
                                               : before.Stays({"SOLAR_PANELS"})));
    return out;
}

std::vector<EnergyFigure> FiguresOf(const GS::ObjectState& results, const SolarReading& solar)
{
    std::vector<EnergyFigure> figures;
    const GS::ObjectState* sources = results.GetObject("energySourcesFactor");
    const std::optional<std::vector<Entry>> entries =
        EntriesOf(sources != nullptr ? sources->GetValue("dataArray") : nullptr);
    const Entry* electricity = nullptr;
    for (std::size_t i = 0; entries.has_value() && i < entries->size(); ++i) {
        const GS::ObjectState* entry = (*entries)[i].value->GetObject();
        GS::UniString source;
        if (entry != nullptr && entry->Get("source", source) && source == ElectricitySource)
            electricity = &(*entries)[i];
    }
    if (electricity != nullptr)
        figures.push_back({"/energySourcesFactor/dataArray/" + electricity->Step() + "/carbonFootprint",
                           "electricity factor",
                           ResultNumber(*electricity->value->GetObject(), "carbonFootprint"),
                           {"ELECTRICITY_S_FACTOR"},
                           "ELECTRICITY_S_FACTOR_C"});
    if (const GS::ObjectState* keyValues = results.GetObject("projectKeyValuesData")) {
        figures.push_back({"/projectKeyValuesData/grossFloorArea",
                           "gross floor area",
                           ResultNumber(*keyValues, "grossFloorArea"),
                           {"FLOORAREA", "REFERENCE_FLOORAREA"},
                           "FLOORAREA_C"});
        figures.push_back({"/projectKeyValuesData/co2emission",
                           "operational CO2 emission",
                           ResultNumber(*keyValues, "co2emission"),
                           {"OPERATIONAL_EMISSION"},
                           "OPERATIONAL_EMISSION_C"});
    }
    if (solar.taken.has_value())
        figures.push_back({solar.entries + "/" + *solar.taken + "/second/values",
                           "solar yield",
                           solar.yield,
                           {"SOLAR_PANELS"},
                           "SOLAR_PANELS_C",
                           "MAX_SOLAR_CONT_C"});
    return figures;
}

Holding HeldAs(const Host::Project& project, const EnergyFigure& figure)
{
    Holding held;
    for (const char* key : figure.keys) {
        std::size_t count = 0;
        const Host::PropertyDefinition* definition = ProjectValues::AddOnDefinition(project, key, &count);
        if (definition == nullptr) {
            held.notCounted = std::string("the project has no ") + key;
            return held;
        }
        // The add-on stores into the first definition of a value and reads the last one, of
        // another type than a single real as 0.
        const std::optional<double> read = ProjectValues::RealRead(*definition);
        if (read.value_or(0.0) != figure.value) {
            held.notCounted = !read.has_value() ? std::string(key) + " holds no number"
                                                : std::string(key) + " is " + ProjectValues::NumberText(*read) +
                                                      (count > 1 ? "; of its " + std::to_string(count) +
                                                                       " definitions the add-on stores into the "
                                                                       "first and counts the last"
                                                                 : std::string());
            return held;
        }
    }
    // The add-on restores every FLOOR_SETTINGS definition in turn, an entry replacing one of the
    // same name, while it stores into the first: the entries as they end.
    std::size_t count = 0;
    const std::map<std::string, ProjectValues::FloorEntry> settings = ProjectValues::FloorSettings(project, &count);
    auto on = [&](const std::string& name) {
        const auto found = settings.find(name);
        return found != settings.end() && found->second.value == "1";
    };
    auto setBy = [&](const std::string& name) {
        const auto found = settings.find(name);
        if (count < 2 || found == settings.end())
            return std::string();
        return "; of its " + std::to_string(count) + " definitions, which the add-on reads in turn, \"" +
               found->second.from->name + "\" sets " + name + "=" + found->second.value + " last";
    };
    if (figure.notInUse != nullptr && on(figure.notInUse))
        held.notCounted = std::string("FLOOR_SETTINGS still has ") + figure.notInUse + "=1" + setBy(figure.notInUse);
    else if (figure.inUse != nullptr && !on(figure.inUse))
        held.notMarked = std::string("FLOOR_SETTINGS does not mark it as the energy evaluation's (") + figure.inUse +
                         "=1)" + setBy(figure.inUse);
    return held;
}

std::string DeliveryFailure(GSErrCode answer)
{
    const std::string code = " (error " + std::to_string(answer) + ")";
    if (answer <= GSXML::ErrParse && answer >= GSXML::ErrBadName)
        return "the add-on could not read the results: the host's own XML reader refused the XML text the host "
               "made of them" +
               code;
    return "the add-on could not store its settings" + code;
}

std::string ShapeConsequence(const std::string& problem, const GS::ObjectState& results, const Before& before)
{
    if (problem.starts_with("/projectKeyValuesData"))
        return "the add-on takes no gross floor area or operational CO2 emission from it; " +
               before.Stays({"FLOORAREA", "REFERENCE_FLOORAREA", "OPERATIONAL_EMISSION"});
    if (problem.starts_with("/energySourcesFactor/dataArray/")) {
        const std::optional<std::vector<Entry>> entries = SourceEntries(results);
        const bool electricity = entries.has_value() && std::any_of(entries->begin(), entries->end(), IsElectricity);
        return "the add-on passes such entries over" +
               (electricity ? std::string() : "; " + before.Stays({"ELECTRICITY_S_FACTOR"}));
    }
    if (problem.starts_with("/energySourcesFactor"))
        return "the add-on takes no electricity factor from it; " + before.Stays({"ELECTRICITY_S_FACTOR"});
    return "the add-on takes no solar yield from it; " + before.Stays({"SOLAR_PANELS"});
}

}  // namespace Zelvana::Cli::EnergyResults
