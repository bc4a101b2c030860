#include "EnergyResults.hpp"

#include "ProjectValues.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <set>

namespace Zelvana::Cli::EnergyResults {

namespace {

// A number of the energy results as the add-on reads it, 0 when it is not there (the loader
// has refused any other type where the add-on reads a number).
double ResultNumber(const GS::ObjectState& object, const char* name)
{
    const GS::ObjectState::Value* value = object.GetValue(name);
    Int64 integer = 0;
    UInt64 whole = 0;
    double real = 0.0;
    if (value == nullptr)
        return 0.0;
    switch (value->GetType()) {
        case GS::ObjectState::FieldType::Int: return value->Get(integer) ? static_cast<double>(integer) : 0.0;
        case GS::ObjectState::FieldType::UInt: return value->Get(whole) ? static_cast<double>(whole) : 0.0;
        default: return value->Get(real) ? real : 0.0;
    }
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
    const GS::ObjectState::List* blocks = xls != nullptr ? xls->GetList("multiThermalBlockXLSData") : nullptr;
    const GS::ObjectState* block = blocks != nullptr && !blocks->IsEmpty() ? blocks->GetItem(0).GetObject() : nullptr;
    const GS::ObjectState::List* quantities = block != nullptr ? block->GetList("xlsQuantities") : nullptr;
    reading.entries = "/xlsValues/multiThermalBlockXLSData/0/xlsQuantities";
    if (quantities == nullptr) {
        reading.blocked = xls == nullptr      ? "/xlsValues"
                          : blocks == nullptr ? "/xlsValues/multiThermalBlockXLSData"
                          : block == nullptr  ? "/xlsValues/multiThermalBlockXLSData/0"
                                              : reading.entries;
        return reading;
    }
    for (UIndex i = 0; i < quantities->GetSize(); ++i) {
        const std::string index = std::to_string(i);
        const GS::ObjectState* entry = quantities->GetItem(i).GetObject();
        if (entry == nullptr) {
            reading.passedOver.push_back(index + " (not an object)");
            continue;
        }
        if (entry->GetFieldType("first") == GS::ObjectState::FieldType::Undefined) {
            reading.passedOver.push_back(index + " (no \"first\")");
            continue;
        }
        const GS::ObjectState* first = entry->GetObject("first");
        GS::UniString category;
        if (first == nullptr || !first->Get("energyCatagoriesToXLSReportDesc", category) ||
            category != "SolarPhotovoltaic")
            continue;
        if (entry->GetFieldType("second") == GS::ObjectState::FieldType::Undefined) {
            reading.passedOver.push_back(index + " (\"SolarPhotovoltaic\" without \"second\")");
            continue;
        }
        const GS::ObjectState* second = entry->GetObject("second");
        reading.taken = i;
        reading.yield = second != nullptr ? ResultNumber(*second, "values") : 0.0;
    }
    return reading;
}

std::vector<EnergyFigure> FiguresOf(const GS::ObjectState& results, const SolarReading& solar)
{
    std::vector<EnergyFigure> figures;
    const GS::ObjectState* sources = results.GetObject("energySourcesFactor");
    const GS::ObjectState::List* entries = sources != nullptr ? sources->GetList("dataArray") : nullptr;
    std::optional<UIndex> electricity;
    for (UIndex i = 0; entries != nullptr && i < entries->GetSize(); ++i) {
        const GS::ObjectState* entry = entries->GetItem(i).GetObject();
        GS::UniString source;
        if (entry != nullptr && entry->Get("source", source) && source == "Electricity")
            electricity = i;
    }
    if (electricity.has_value())
        figures.push_back({"/energySourcesFactor/dataArray/" + std::to_string(*electricity) + "/carbonFootprint",
                           "electricity factor",
                           ResultNumber(*entries->GetItem(*electricity).GetObject(), "carbonFootprint"),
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
        figures.push_back({solar.entries + "/" + std::to_string(*solar.taken) + "/second/values",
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
