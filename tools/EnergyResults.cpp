#include "EnergyResults.hpp"

#include "EnergyEvaluation.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "ProjectValues.hpp"
#include "Spelling.hpp"

#include <charconv>
#include <cstddef>
#include <map>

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

std::string FigureText(double value)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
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

std::vector<std::string> Unread(const GS::ObjectState& results)
{
    std::vector<std::string> out;
    // The solar walk names what it misses on its way, "xlsValues" included.
    NameKeys(results, "",
             {{"projectKeyValuesData", "takes no gross floor area or operational CO2 emission", true},
              {"energySourcesFactor", "takes no electricity factor", true}},
             out);
    if (const GS::ObjectState* keyValues = results.GetObject("projectKeyValuesData"))
        NameKeys(*keyValues, "/projectKeyValuesData",
                 {{"grossFloorArea", "takes a gross floor area of 0: FLOORAREA and REFERENCE_FLOORAREA 0"},
                  {"co2emission", "takes an operational CO2 emission of 0: OPERATIONAL_EMISSION 0"}},
                 out);
    const GS::ObjectState* sources = results.GetObject("energySourcesFactor");
    if (sources == nullptr)
        return out;
    NameKeys(*sources, "/energySourcesFactor", {{"dataArray", "takes no electricity factor"}}, out);
    const std::optional<std::vector<Entry>> entries = EntriesOf(sources->GetValue("dataArray"));
    if (!entries.has_value())
        return out;
    // The factor counted is the last "Electricity" entry's.
    const Entry* electricity = nullptr;
    for (const Entry& item : *entries) {
        const GS::ObjectState* entry = item.value->GetObject();
        GS::UniString source;
        if (entry != nullptr && entry->Get("source", source) && source == ElectricitySource)
            electricity = &item;
    }
    for (const Entry& item : *entries) {
        const GS::ObjectState* entry = item.value->GetObject();
        if (entry == nullptr)
            continue;  // named with the shapes of the results
        const std::string where = "/energySourcesFactor/dataArray/" + item.Step();
        const FieldType type = entry->GetFieldType("source");
        GS::UniString source;
        if (type == FieldType::Undefined) {
            out.push_back(where + "/source: not there" + LookalikeNote(*entry, "source") +
                          "; the add-on passes the entry over");
        } else if (!entry->Get("source", source)) {
            out.push_back(where + "/source: expected a text, found " + Host::EnergyEvaluation::TypeName(type) +
                          "; the add-on passes the entry over");
        } else if (const std::string misspelt = Misspelt(source, ElectricitySource); !misspelt.empty()) {
            out.push_back(
                where + "/source: " + misspelt +
                "; the add-on takes the electricity factor only from a "
                "source spelt so and passes the entry over" +
                (electricity != nullptr ? std::string() : " (ELECTRICITY_S_FACTOR stays as the project has it)"));
        } else if (source == ElectricitySource) {
            NameKeys(*entry, where,
                     {{"carbonFootprint", &item == electricity
                                              ? "takes an electricity factor of 0: ELECTRICITY_S_FACTOR 0"
                                              : "reads an electricity factor of 0, which the factor of entry " +
                                                    electricity->Step() + " replaces"}},
                     out);
        }
    }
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
                                                : std::string(key) + " is " + FigureText(*read) +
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

std::string ShapeConsequence(const std::string& problem)
{
    if (problem.starts_with("/projectKeyValuesData"))
        return "the add-on takes no gross floor area or operational CO2 emission from it";
    if (problem.starts_with("/energySourcesFactor/dataArray/"))
        return "the add-on passes such entries over";
    if (problem.starts_with("/energySourcesFactor"))
        return "the add-on takes no electricity factor from it";
    return "the add-on takes no solar yield from it";
}

}  // namespace Zelvana::Cli::EnergyResults
