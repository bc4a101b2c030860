// Registering resources without building them in: for tests and tools that read a module's
// resources/ folder straight from disk.
#pragma once

#include "ACAPI/Resources.hpp"

#include <string>
#include <vector>

namespace HostDriver {

// Reads every file under `folder` (recursively; paths become relative with "/" separators)
// and registers them as one module. The host owns the bytes. Returns 0 when the folder cannot
// be read.
GSResModule LoadResourceFolder(const std::string& folder, const std::string& moduleName);

// Faults found while reading the module's string lists ("strings/menus.txt:12: ..."): bad
// syntax, duplicate lists or items. Lists with faults keep the items that read correctly.
std::vector<std::string> GetResourceProblems(GSResModule module);

// The string list ids of the module, ascending.
std::vector<Int32> GetStringListIds(GSResModule module);

}  // namespace HostDriver
