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

// The project values the add-on keeps, each the default value of a definition marked with its
// key, and the type it reads each as. It reads only a single value of that type: of another
// type, or a list or an enumeration, it takes 0 or an empty text.
struct Value {
    const char* key;
    int valueType;
};
inline constexpr Value Kept[] = {
    {"GWP-STANDARDS", Host::StringValue},
    {"PHASES", Host::StringValue},
    {"SERVICELIFE", Host::IntegerValue},
    {"CONTRIBUTION", Host::StringValue},
    {"ELEMLIVES", Host::StringValue},
    {"ELEMCOLORS", Host::StringValue},
    {"FLOORAREA", Host::RealValue},
    {"OPERATIONAL_EMISSION", Host::RealValue},
    {"REFERENCE_FLOORAREA", Host::RealValue},
    {"FLOOR_SETTINGS", Host::StringValue},
    {"SOLAR_PANELS", Host::RealValue},
    {"MAX_SOLAR_CONT", Host::RealValue},
    {"ELECTRICITY_S_FACTOR", Host::RealValue},
};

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
};

// FLOOR_SETTINGS as the add-on restores it: every definition so marked, in order, each read
// as a single text (of another type as an empty one) and split into "name=value" entries at
// the ";" and "=" no "\" escapes, an entry of a name met before replacing the earlier one.
// The entries by name; `count` (when given) receives how many definitions are marked so.
std::map<std::string, FloorEntry> FloorSettings(const Host::Project& project, std::size_t* count = nullptr);

}  // namespace Zelvana::Cli::ProjectValues
