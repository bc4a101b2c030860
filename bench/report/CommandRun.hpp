// Runs a command as a user would and measures it from outside: wall time and peak resident
// memory of the whole process, its output dropped (its exit status still tells a failed run).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ReportBench {

struct Measure {
    int status = -1;
    double seconds = 0.0;
    double peakMB = 0.0;
    bool timedOut = false;
};

// A run that takes longer than this is stopped: it is far beyond any target, and `make bench`
// must end.
constexpr double TimeLimitSeconds = 120.0;

inline Measure RunCommand(const std::vector<std::string>& args)
{
    Measure m;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::fflush(stdout);  // or the child would print what is still buffered here once more
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only the figures here: the command's own lines ("Report written to ...", and the
        // warning that the generated models have no floor area) are dropped.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > TimeLimitSeconds) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            m.timedOut = true;
            break;
        }
        ::usleep(2000);
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return m;
}

// Takes one more run of a command into the best of its runs, so that the figure is the
// command's and not the machine's hiccups: the shortest time, the largest peak memory (`first`
// for the first run). True when no more runs are worth making: a failed run is the answer at
// once, and a run over `enoughSeconds` is far from any target, which repeating tells no more.
inline bool TakeRun(Measure& best, const Measure& m, bool first, double enoughSeconds)
{
    if (m.status != 0 || m.timedOut) {
        best = m;
        return true;
    }
    if (first || m.seconds < best.seconds)
        best.seconds = m.seconds, best.status = 0;
    if (m.peakMB > best.peakMB)
        best.peakMB = m.peakMB;
    return m.seconds > enoughSeconds;
}

// The best runs of several commands, taken in rounds: one run of each command a round, the rounds
// one after another, each command keeping its best (as TakeRun keeps it) until it is settled. A
// machine that slows down for a while then slows every command alike, where runs of one after
// another would charge the slow spell to whichever it fell on. A command that ends with
// `expectedStatus` (a file that is to be refused, say) counts as a success.
inline std::vector<Measure> BestInRounds(const std::vector<std::vector<std::string>>& commands, int rounds,
                                         double enoughSeconds, int expectedStatus = 0)
{
    std::vector<Measure> best(commands.size());
    std::vector<bool> settled(commands.size(), false);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < commands.size(); ++k)
            if (!settled[k]) {
                Measure m = RunCommand(commands[k]);
                if (m.status == expectedStatus && !m.timedOut)
                    m.status = 0;
                settled[k] = TakeRun(best[k], m, round == 0, enoughSeconds);
            }
    return best;
}

// The command to measure: the one built beside the benchmark, or another build of it given as
// `--command ZELVANA`, to compare; the other arguments are left in `rest`.
inline std::string CommandToRun(int argc, char** argv, const char* built, std::vector<std::string>* rest = nullptr)
{
    std::string command = built;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--command" && i + 1 < argc)
            command = argv[++i];
        else if (rest != nullptr)
            rest->push_back(argv[i]);
    }
    return command;
}

// The best of three runs, as TakeRun keeps it.
inline Measure BestOfThree(const std::vector<std::string>& args, double enoughSeconds)
{
    Measure best;
    for (int run = 0; run < 3; ++run)
        if (TakeRun(best, RunCommand(args), run == 0, enoughSeconds))
            break;
    return best;
}

}  // namespace ReportBench
