// The `zelvana` command line: which command, its files and options, and the exit codes.
//
// Options are kept in one table (CommandLine.cpp) so that a command gains an option by adding
// a row there and a field here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Zelvana::Cli {

// What the command ends with; documented in the help text.
enum ExitCode : int {
    Done = 0,
    BadModel = 1,      // the model file is missing, unreadable or not a valid model
    Usage = 2,         // the command line is wrong
    OutputFailed = 3,  // the report or the saved model could not be written
    AddOnFailed = 4    // the add-on module could not be loaded or did not do its job
};

enum class Command { None, Help, Version, Report };

struct Arguments {
    Command command = Command::None;
    std::filesystem::path model;   // report: the model file read
    std::filesystem::path output;  // report: -o, the workbook written
    std::filesystem::path save;    // report: --save, where the project is written back (empty: not)
    std::filesystem::path addOn;   // --addon, the add-on module (empty: beside the program)
    std::filesystem::path energy;  // --energy, energy-evaluation results delivered first (empty: none)
    std::filesystem::path charts;  // --charts, the folder the chart images go to (empty: none)
};

struct ParseResult {
    Arguments arguments;
    std::string error;  // empty when the command line is usable
};

// argv without the program name.
ParseResult Parse(const std::vector<std::string>& args);

std::string HelpText();
// "zelvana <version>", the add-on's version.
std::string VersionText();

}  // namespace Zelvana::Cli
