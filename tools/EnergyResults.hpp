// The energy-evaluation results as the add-on reads them, and what the project holds once the
// add-on has taken them: the run names what the add-on passes over, and checks afterwards
// that every figure it takes is in the project.
#pragma once

#include "EnergyEvaluation.hpp"
#include "GS/ObjectState.hpp"
#include "ProjectModel.hpp"
#include "Wording.hpp"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace Zelvana::Cli::EnergyResults {

// The figures the energy results may set, as the add-on holds them before it takes any: the
// last definition of each, of another type than a single real read as 0, and without one the
// add-on's own default. What stays where it takes nothing.
class Before {
public:
    explicit Before(const Host::Project& project);
    // "<KEY> stays <value> as the project has it" for `keys`, in one sentence.
    std::string Stays(std::initializer_list<const char*> keys) const;

private:
    enum class From { Project, OtherType, Default };
    struct Figure {
        const char* key;
        double value;
        From from;
    };
    std::vector<Figure> figures;
};

// How the add-on walks the first thermal block's quantities for the solar yield: it opens each
// entry's "first" (an entry without one is passed over) and, where its
// "energyCatagoriesToXLSReportDesc" is "SolarPhotovoltaic", its "second" (passed over without
// one), whose "values" is the yield. It reads each by its element name: a "first" of another
// JSON type holds no category, a "second" of another type or without "values" a yield of 0, a
// category of another type is no text it compares. Where it expects a list it reads entries by
// their element name, "list_value": an object holding a member of that name is read as a list of
// that one entry, which the steps name.
struct SolarReading {
    std::string blocked;               // the first container on the way that is not there as one, or empty
    std::string blockedLookalike;      // a key beside the one missing there that looks like it, or empty
    std::string entries;               // the pointer of the quantities
    std::optional<std::string> taken;  // the step of the entry whose yield counts: the last one read
    double yield = 0.0;
    // The entries the walk passes over: how many, and the first `Named` of them, each
    // "<step> (<why>)".
    static constexpr std::size_t Named = Wording::Named;
    std::size_t passedOverCount = 0;
    std::vector<std::string> passedOver;
    // Each solar entry whose yield reads as 0 for its "second": "<JSON pointer>: <why>; the
    // add-on reads a solar yield of 0 ...", with what becomes of it.
    std::vector<std::string> zeroYields;
    // The "SolarPhotovoltaic" entries it reads, each storing its yield in place of the one
    // before: how many, and the first `Named` of those the last replaces, "<step> (<yield>)".
    std::size_t solarCount = 0;
    std::vector<std::string> replaced;
    // The "SolarPhotovoltaic" entries of the thermal blocks after the first, which it does not
    // read: how many, and the first `Named`, "<step>/xlsQuantities/<step> (<yield> kWh/a)".
    std::size_t laterCount = 0;
    std::vector<std::string> later;
};

// What that walk takes from `results` and what it passes over.
SolarReading ReadSolar(const GS::ObjectState& results);

// What the add-on reads as 0 or passes over in the area, emission and electricity lists, and
// the keys it does not read that look like one it does, each "<JSON pointer>: <what it is>;
// the add-on <what it does>", and what stays where it takes nothing. The solar walk's are
// ReadSolar's.
std::vector<std::string> Unread(const GS::ObjectState& results, const Before& before);

// Each figure of the results that a later one replaces or that the add-on passes over, with the
// figure it then takes or what stays: a key written more than once in one object (`repeated`,
// found in the text, for the results hold only its last value), a second "Electricity" entry, a
// second "SolarPhotovoltaic" entry and those of thermal blocks after the first. Each
// "<JSON pointer>: <what it is>; the add-on <what it does>".
std::vector<std::string> Replaced(const GS::ObjectState& results, const SolarReading& solar,
                                  const std::vector<Host::EnergyEvaluation::RepeatedKey>& repeated,
                                  const Before& before);

// The figures the results give no entry of, though their list is there, so that the add-on
// takes nothing for them and the project's own stand: a "dataArray" without an "Electricity"
// entry, and first-block quantities without a "SolarPhotovoltaic" one, where no entry was passed
// over for its shape or spelling (those are named with what stays already). Each
// "<JSON pointer>: <what it is>; the add-on <what it does>".
std::vector<std::string> NotGiven(const GS::ObjectState& results, const SolarReading& solar, const Before& before);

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

// How the project, read as the add-on restores it, holds a figure after the delivery.
struct Holding {
    // Why the add-on does not count the figure (a project value holds another number, or
    // FLOOR_SETTINGS turns the credit to another figure); empty when it counts it.
    std::string notCounted;
    // Why FLOOR_SETTINGS does not mark the figure as the energy evaluation's; empty when it does.
    std::string notMarked;
};
Holding HeldAs(const Host::Project& project, const EnergyFigure& figure);

// What went wrong on the delivery's way, from the add-on's answer to it (neither success nor
// the end of its solar walk): the host's XML form of the results that its own reader refused,
// or a store of the settings that failed.
std::string DeliveryFailure(GSErrCode answer);

// What the add-on leaves out when a container of the results has another JSON type, and what
// stays; `problem` is one of the energy evaluation's shape problems ("<JSON pointer>: ...").
std::string ShapeConsequence(const std::string& problem, const GS::ObjectState& results, const Before& before);

}  // namespace Zelvana::Cli::EnergyResults
