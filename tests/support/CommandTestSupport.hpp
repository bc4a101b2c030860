// Running programs from tests as a user runs them, in a folder of their own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvana_test {

struct CommandResult {
    int         status = -1;  // the exit status; -1 when the command did not start or did not exit
    std::string output;       // stdout and stderr together
};

// Runs `command` through the shell.
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE*         pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char        buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status    = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A new folder under the system's temporary folder, removed with all it holds at the end.
// `folder` is empty when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    ScratchFolder(const ScratchFolder&)            = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Writes `text` to the file `name` and gives its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder / name, std::ios::binary) << text;
        return Path(name);
    }
    // How many files and folders it holds.
    std::size_t Count() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++n;
        return n;
    }

    std::filesystem::path folder;
};

}  // namespace zelvana_test
