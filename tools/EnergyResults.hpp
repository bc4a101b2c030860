// The energy-evaluation results as the add-on reads them, and what the project holds once the
// add-on has taken them: the run names what the add-on passes over, and checks afterwards
// that every figure it takes is in the project.
#pragma once

#include "GS/ObjectState.hpp"
#include "ProjectModel.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Zelvana::Cli::EnergyResults {

// A figure as the messages write it: the shortest text that reads back as the same number.
std::string FigureText(double value);

// How the add-on walks the first thermal block's quantities for the solar yield: it opens each
// entry's "first" (an entry without one is passed over) and, where that names
// "SolarPhotovoltaic", its "second" (passed over without one; "values" counts 0 when missing).
// Where it expects a list it reads entries by their element name, "list_value": an object
// holding a member of that name is read as a list of that one entry, which the steps name.
struct SolarReading {
    std::string blocked;               // the first container on the way that is not there as one, or empty
    std::string entries;               // the pointer of the quantities
    std::optional<std::string> taken;  // the step of the entry whose yield counts: the last one read
    double yield = 0.0;
    std::vector<std::string> passedOver;  // each "<step> (<why>)"
};

// What that walk takes from `results` and what it passes over.
SolarReading ReadSolar(const GS::ObjectState& results);

// A figure the energy results give the add-on, and where the project keeps it once taken: the
// project values set to it, the FLOOR_SETTINGS entry that marks it the energy evaluation's, and
// one that must not be on beside it.
struct EnergyFigure {
    std::string where;  // its JSON pointer in the results
    std::string what;
    double value = 0.0;
    std::vector<const char*> keys;
    const char* inUse = nullptr;
    const char* notInUse = nullptr;
};

// Every figure the add-on takes from the results, by its reading: the last "Electricity"
// entry, both floor settings of "projectKeyValuesData", the solar yield of `solar`.
std::vector<EnergyFigure> FiguresOf(const GS::ObjectState& results, const SolarReading& solar);

// How the project fails to hold `figure` as the value in use from the energy evaluation;
// empty when it holds it.
std::string NotHeld(const Host::Project& project, const EnergyFigure& figure);

// What the add-on leaves out when a container of the results has another JSON type;
// `problem` is one of the energy evaluation's shape problems ("<JSON pointer>: ...").
std::string ShapeConsequence(const std::string& problem);

}  // namespace Zelvana::Cli::EnergyResults
