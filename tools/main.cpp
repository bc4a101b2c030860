// zelvana: runs the Zelvana add-on on a model file without the real host. See --help.
#include "CommandLine.hpp"
#include "Interruption.hpp"
#include "ProcessWindowDriver.hpp"
#include "ReportCommand.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

std::filesystem::path ProgramFolder(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace Zelvana::Cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = Parse(args);
    if (!parsed.error.empty()) {
        std::cerr << "zelvana: " << parsed.error << "\n"
                  << "Try 'zelvana --help'.\n";
        return Usage;
    }
    switch (parsed.arguments.command) {
        case Command::Help: std::cout << HelpText(); return Done;
        case Command::Version: std::cout << VersionText(); return Done;
        case Command::Report:
            Interruption::Install();
            // Long calculations show the host's progress on the terminal; a log or a pipe gets
            // only the result lines.
            if (isatty(STDERR_FILENO))
                Host::ProcessWindowDriver::ShowProgressBar(stderr);
            return RunReport(parsed.arguments, ProgramFolder(argv[0]), std::cerr);
        case Command::None: break;
    }
    std::cerr << "zelvana: no command given\nTry 'zelvana --help'.\n";
    return Usage;
}
