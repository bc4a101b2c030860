// `zelvana report`: the add-on's main job end to end in the stand-in host.
#pragma once

#include "CommandLine.hpp"

#include <filesystem>
#include <ostream>

namespace Zelvana::Cli {

// Runs the report command. Problems go to `err` as one line each, naming the file concerned;
// what was written goes to `out`. `programFolder` is where the add-on module is looked for
// when the arguments name none. Returns the exit code.
int RunReport(const Arguments& arguments, const std::filesystem::path& programFolder, std::ostream& out,
              std::ostream& err);

}  // namespace Zelvana::Cli
