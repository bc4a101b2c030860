// The add-on's markers as the project's definitions carry them. The add-on finds its definitions
// by LCAID="<key>" in their descriptions, written exactly so, and reads every definition so
// marked: a key it does not know, a marker written another way, or one key on several
// definitions changes what it counts without a word from it. The command names each, with what
// the add-on then takes.
#pragma once

#include "ModelReading.hpp"
#include "ProjectModel.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zelvana::Cli::MarkerAccount {

// What the add-on takes for `key` without the definitions it does not read: from the
// definitions it does read marked so, or its default ("a period of 50 years, its default").
std::string TakenWithout(const Host::Project& project, std::string_view key);

// Definitions whose description carries the marker with a key the add-on does not know (or
// without its closing quote), with the key most likely meant and what the add-on takes for it.
std::optional<std::string> UnknownKeys(const Host::Project& project);

// Definitions whose description carries the marker only written another way (another case,
// spaces around "=", other quotes, none), which the add-on does not read, with what it takes.
std::optional<std::string> OtherwiseWritten(const Host::Project& project);

// A key marked on more than one definition the add-on reads: the definitions, what the add-on
// does with them, and the figures it reads through them where they differ from the first one's.
struct Repeated {
    std::string key;
    std::string text;
};
std::vector<Repeated> RepeatedKeys(const Host::Project& project, const ModelReading& reading);

}  // namespace Zelvana::Cli::MarkerAccount
