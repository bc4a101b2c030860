#include "EnergyResults.hpp"

#include "EnergyEvaluation.hpp"
#include "ProjectValues.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <set>

namespace Zelvana::Cli::EnergyResults {

namespace {

// An entry of a list as the add-on reads it, and its step in a JSON pointer.
struct Entry {
    std::string step;
    const GS::ObjectState::Value* value;
};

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
            entries.push_back({std::to_string(i), &list->GetItem(i)});
        return entries;
    }
    const GS::ObjectState::Value* only = Host::EnergyEvaluation::OnlyListEntry(*value);
    if (only == nullptr)
        return std::nullopt;
    entries.push_back({Host::EnergyEvaluation::ListEntryName, only});
    return entries;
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
        "/xlsValues/multiThermalBlockXLSData/" + (first != nullptr ? first->step : std::string("0"));
    reading.entries = firstBlock + "/xlsQuantities";
    if (!quantities.has_value()) {
        reading.blocked = xls == nullptr        ? "/xlsValues"
                          : !blocks.has_value() ? "/xlsValues/multiThermalBlockXLSData"
                          : block == nullptr    ? firstBlock
                                                : reading.entries;
        return reading;
    }
    for (const Entry& item : *quantities) {
        const GS::ObjectState* entry = item.value->GetObject();
        if (entry == nullptr) {
            reading.passedOver.push_back(item.step + " (not an object)");
            continue;
        }
        if (entry->GetFieldType("first") == GS::ObjectState::FieldType::Undefined) {
            reading.passedOver.push_back(item.step + " (no \"first\")");
            continue;
        }
        const GS::ObjectState* firstPart = entry->GetObject("first");
        GS::UniString category;
        if (firstPart == nullptr || !firstPart->Get("energyCatagoriesToXLSReportDesc", category) ||
            category != "SolarPhotovoltaic")
            continue;
        if (entry->GetFieldType("second") == GS::ObjectState::FieldType::Undefined) {
            reading.passedOver.push_back(item.step + " (\"SolarPhotovoltaic\" without \"second\")");
            continue;
        }
        const GS::ObjectState* second = entry->GetObject("second");
        reading.taken = item.step;
        reading.yield = second != nullptr ? ResultNumber(*second, "values") : 0.0;
    }
    return reading;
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
        if (entry != nullptr && entry->Get("source", source) && source == "Electricity")
            electricity = &(*entries)[i];
    }
    if (electricity != nullptr)
        figures.push_back({"/energySourcesFactor/dataArray/" + electricity->step + "/carbonFootprint",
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

std::string NotHeld(const Host::Project& project, const EnergyFigure& figure)
{
    for (const char* key : figure.keys) {
        std::size_t count = 0;
        const Host::PropertyDefinition* definition = ProjectValues::AddOnDefinition(project, key, &count);
        if (definition == nullptr)
            return std::string("the project has no ") + key;
        const std::vector<Host::Variant>& items = definition->defaultValue.items;
        if (items.size() != 1 || items.front().type != Host::RealValue)
            return std::string(key) + " holds no number";
        // The add-on stores into the first definition of a value and reads the last one.
        if (items.front().real != figure.value)
            return std::string(key) + " is " + FigureText(items.front().real) +
                   (count > 1 ? "; of its " + std::to_string(count) +
                                    " definitions the add-on stores into the first and counts the last"
                              : std::string());
    }
    const Host::PropertyDefinition* settings = ProjectValues::AddOnDefinition(project, "FLOOR_SETTINGS");
    std::set<std::string> entries;
    if (settings != nullptr && settings->defaultValue.items.size() == 1) {
        const std::string& text = settings->defaultValue.items.front().text;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find(';', start), text.size());
            entries.insert(text.substr(start, end - start));
            start = end + 1;
        }
    }
    if (figure.inUse != nullptr && entries.count(std::string(figure.inUse) + "=1") == 0)
        return std::string("FLOOR_SETTINGS does not mark it as the energy evaluation's (") + figure.inUse + "=1)";
    if (figure.notInUse != nullptr && entries.count(std::string(figure.notInUse) + "=1") != 0)
        return std::string("FLOOR_SETTINGS still has ") + figure.notInUse + "=1";
    return std::string();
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
