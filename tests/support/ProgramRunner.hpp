// Running programs from tests as a user runs them: what they print (standard output and
// error together) and how they end.
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace zelvana_test {

struct CommandResult {
    int status = -1;     // the exit status; -1 when the program did not start or did not exit
    std::string output;  // stdout and stderr together
};

namespace detail {

inline CommandResult Collect(int readEnd, pid_t child)
{
    CommandResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(readEnd);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace detail

struct RunOptions {
    std::vector<std::string> environment;  // "NAME=value" settings over the test's own
    std::filesystem::path folder;          // where it runs; the test's own folder when empty
};

// Runs `arguments[0]` (looked up in PATH when it holds no slash) with the rest as its
// arguments, no shell between, so no name needs quoting. A program that cannot be started
// gives 127 and the reason, as a shell would.
inline CommandResult RunProgram(const std::vector<std::string>& arguments, const RunOptions& options = {})
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> settings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string setting = *e;
        bool replaced = false;
        for (const std::string& own : options.environment)
            replaced = replaced || setting.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
        if (!replaced)
            settings.push_back(setting);
    }
    settings.insert(settings.end(), options.environment.begin(), options.environment.end());
    std::vector<char*> envp;
    for (const std::string& s : settings)
        envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);

    // Close-on-exec, so a program started at the same time from another thread does not hold
    // this pipe open.
    int pipeEnds[2];
    if (arguments.empty() || ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    if (!options.folder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        return {127, arguments[0] + ": " + std::strerror(error) + "\n"};
    }
    return detail::Collect(pipeEnds[0], child);
}

// RunProgram for a test that wants the exit status, and what was printed in `output` if given.
inline int RunStatus(const std::vector<std::string>& arguments, std::string* output = nullptr,
                     const RunOptions& options = {})
{
    CommandResult result = RunProgram(arguments, options);
    if (output != nullptr)
        *output = std::move(result.output);
    return result.status;
}

// Runs `command` through the shell, for what needs one: pipes, redirections, limits.
inline CommandResult RunCommand(const std::string& command, const RunOptions& options = {})
{
    return RunProgram({"/bin/sh", "-c", command}, options);
}

// The arguments on one line, for a failure message.
inline std::string Shown(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& a : arguments)
        line += (line.empty() ? "" : " ") + a;
    return line;
}

// `text` as one word to the shell, whatever it holds.
inline std::string ShellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace zelvana_test
