// The add-on's project values as the command reads them: which property definitions the
// add-on keeps its values in, and what it takes from them, so that the run can tell the user
// where the value given is not the one counted.
//
// The add-on marks each definition it keeps a value in with LCAID="<key>" in its description,
// and reads the default value of the last definition so marked.
#pragma once

#include "ProjectModel.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zelvana::Cli::ProjectValues {

// Whose values a key of the add-on is read from.
enum class Owner { Material, Element, Project };

// Every key the add-on marks its definitions with (the building material's, the element's, then
// the project's), and the type it reads each as. It reads only a single value of that type: of
// another type, or a list or an enumeration, it takes 0 or an empty text. A project value is the
// default value of a definition marked with its key; `fallback` is the number the add-on takes
// for it where the project has no definition of the key.
struct Key {
    const char* key;
    Owner owner;
    int valueType;
    double fallback = 0.0;
};
inline constexpr Key Keys[] = {
    {"GWP/UNIT", Owner::Material, Host::StringValue},
    {"UNITTYPE", Owner::Material, Host::StringValue},
    {"SERVICEYEAR", Owner::Material, Host::IntegerValue},
    {"GWP", Owner::Element, Host::RealValue},
    {"INCLUDE", Owner::Element, Host::BooleanValue},
    {"GWPPERCENTAGE", Owner::Element, Host::RealValue},
    {"GWP-STANDARDS", Owner::Project, Host::StringValue},
    {"PHASES", Owner::Project, Host::StringValue},
    {"SERVICELIFE", Owner::Project, Host::IntegerValue, 50.0},
    {"CONTRIBUTION", Owner::Project, Host::StringValue},
    {"ELEMLIVES", Owner::Project, Host::StringValue},
    {"ELEMCOLORS", Owner::Project, Host::StringValue},
    {"FLOORAREA", Owner::Project, Host::RealValue},
    {"OPERATIONAL_EMISSION", Owner::Project, Host::RealValue},
    {"REFERENCE_FLOORAREA", Owner::Project, Host::RealValue},
    {"FLOOR_SETTINGS", Owner::Project, Host::StringValue},
    {"SOLAR_PANELS", Owner::Project, Host::RealValue},
    {"MAX_SOLAR_CONT", Owner::Project, Host::RealValue},
    {"ELECTRICITY_S_FACTOR", Owner::Project, Host::RealValue, 0.053},
};

// The entry of `key` in Keys, or null for a key the add-on does not know.
const Key* FindKey(std::string_view key);


// The add-on's marker in a definition's description, as the add-on finds it: where its first
// LCAID=" stands (npos without one), the text after it up to the next double quote (to the end
// when there is none), and whether that quote closes it.
struct Marker {
    std::size_t at = std::string::npos;
    std::string key;
    bool closed = false;
};
Marker MarkerIn(const std::string& description);

// The key of the add-on's marker in a definition's description (LCAID="<key>"), or "".
std::string MarkerKey(const std::string& description);

// Whether the add-on reads `definition`'s default as it is: a single value of `valueType`.
bool ReadsAsIs(const Host::PropertyDefinition& definition, int valueType);

// A definition's type in words: "a single real", "a list of texts".
std::string TypeWords(int valueType, int collectionType);

// The considered period the add-on counts with, found in the project as it reads it: the
// default of the last definition of the period, 0 when that is not a single integer, 50 when
// the project has no definition of it.
std::int64_t ConsideredPeriod(const Host::Project& project);

// The project's definitions marked with one of `keys`, in the order the host lists them, the
// order in which the add-on reads them (a later one replacing what an earlier one gave).
std::vector<const Host::PropertyDefinition*> MarkedDefinitions(const Host::Project& project,
                                                               std::initializer_list<std::string_view> keys);

// The definition of a project value the add-on reads: the last one marked with `key`, null
// when none is; `count` (when given) receives how many are marked so.
const Host::PropertyDefinition* AddOnDefinition(const Host::Project& project, const std::string& key,
                                                std::size_t* count = nullptr);

// The text the add-on reads from a text project value's definition: its default when that is a
// single text, an empty text when it is of another type.
std::string TextRead(const Host::PropertyDefinition& definition);

// The number the add-on reads from an integer project value's definition: its default when that
// is a single integer, nullopt when it reads 0 for the definition's type instead.
std::optional<std::int64_t> IntegerRead(const Host::PropertyDefinition& definition);

// The number the add-on reads from a real project value's definition: its default when that is
// a single real, nullopt when it reads 0 for the definition's type instead.
std::optional<double> RealRead(const Host::PropertyDefinition& definition);

// A definition as the messages name it, with its group: "Service Year" in "LCA Material".
std::string DefinitionWords(const Host::Project& project, const Host::PropertyDefinition& definition);

// A number as the messages write it: the shortest text that reads back as the same number.
std::string NumberText(double value);

// An entry of FLOOR_SETTINGS as the add-on restores it, and the definition that gave it.
struct FloorEntry {
    std::string value;
    const Host::PropertyDefinition* from = nullptr;
    std::string written;  // the entry as its text holds it, "<name>=<value>"
};

// FLOOR_SETTINGS as the add-on restores it: every definition so marked, in order, each read
// as a single text (of another type as an empty one) and split into "name=value" entries at
// the ";" and "=" no "\" escapes, an entry of a name met before replacing the earlier one.
// The entries by name; `count` (when given) receives how many definitions are marked so.
std::map<std::string, FloorEntry> FloorSettings(const Host::Project& project, std::size_t* count = nullptr);
// The same of `definitions` alone, all marked FLOOR_SETTINGS, in order.
std::map<std::string, FloorEntry> FloorSettings(const std::vector<const Host::PropertyDefinition*>& definitions);

}  // namespace Zelvana::Cli::ProjectValues
