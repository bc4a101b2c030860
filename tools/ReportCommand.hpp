// `zelvana report`: the add-on's main job end to end in the stand-in host.
#pragma once

#include "CommandLine.hpp"

#include <filesystem>
#include <ostream>

namespace Zelvana::Cli {

// Runs the report command. Every line about the run goes to `messages` (the standard error):
// problems as one line each naming the file concerned, the add-on's warnings, the headline
// figures and where the files went; the standard output is left to data. `programFolder` is
// where the add-on module is looked for when the arguments name none. Returns the exit code.
int RunReport(const Arguments& arguments, const std::filesystem::path& programFolder, std::ostream& messages);

}  // namespace Zelvana::Cli
