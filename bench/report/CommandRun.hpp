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
