// Reads the string-list files of a module (format: docs/resources.md).
#pragma once

#include "GS/UniString.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HostResources {

// Items by 1-based index; an index the file skips is an empty optional.
using StringList = std::vector<std::optional<GS::UniString>>;

// Adds the lists of one file to `lists`. Faults are appended to `problems` as
// "<fileName>:<line>: <what>"; a faulty line is skipped and reading goes on.
void ParseStringListFile(std::string_view fileName, std::string_view content, std::map<int, StringList>& lists,
                         std::vector<std::string>& problems);

}  // namespace HostResources
