// The cost of each entry of a file as the command reads it, from a series of files that differ
// only in how many entries their one long list or object holds: the time beyond the run of one
// entry, divided by the entries. A reader that finds each entry at once costs about the same per
// entry at every size; one that compares each with every other costs more the more there are.
#pragma once

#include "CommandRun.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace ReportBench {

// One file of a series: how many entries it holds, its size, and the command that reads it.
struct SeriesRun {
    std::size_t entries = 0;
    double fileMB = 0.0;
    std::vector<std::string> command;
};

// Runs `runs` (the first of one entry, the base) in rounds, prints a row for each other run
// under `what`, and a line saying how the time per `unit` grew from the second run to the last,
// as `range` names them. True when every run ended with `status` and that growth is at most
// `within`; `failures` counts runs that failed otherwise than by being stopped.
inline bool PerEntryWithin(const char* what, const char* unit, const char* range, const std::vector<SeriesRun>& runs,
                           int rounds, double enoughSeconds, int status, double within, int& failures)
{
    std::vector<std::vector<std::string>> commands;
    for (const SeriesRun& run : runs)
        commands.push_back(run.command);
    const std::vector<Measure> best = BestInRounds(commands, rounds, enoughSeconds, status);
    const Measure& base = best.front();
    failures += base.status != 0;
    bool ok = base.status == 0;
    double firstCost = 0.0, lastCost = 0.0;
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const Measure& m = best[k];
        const double cost = std::max(m.seconds - base.seconds, 1e-3) / static_cast<double>(runs[k].entries) * 1e6;
        std::printf("%-20s %8zu %9.2f %8.3f %12.1f %10.3f %s\n", what, runs[k].entries, runs[k].fileMB, m.seconds,
                    m.peakMB, cost,
                    m.timedOut      ? "STOPPED at the time limit"
                    : m.status != 0 ? "FAILED"
                                    : "");
        failures += m.status != 0 && !m.timedOut;
        ok = ok && m.status == 0;
        if (firstCost == 0.0)
            firstCost = cost;
        lastCost = cost;
    }
    ok = ok && lastCost <= firstCost * within;
    std::printf("%-20s time per %s from %s: %.2fx %s\n", what, unit, range, lastCost / firstCost,
                ok ? "(within target)" : "(OVER TARGET)");
    return ok;
}

}  // namespace ReportBench
