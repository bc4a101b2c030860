// `zelvana report` on generated models whose elements carry many property definitions of the
// office's own beside the add-on's (see PropertyLoad in ModelGenerator.hpp), measured from
// outside as a user runs it. Every element reads every definition available to it and their
// values, so the host's answer to a read must cost what it hands back, not a conversion of every
// definition's texts again.
//
// Targets: 50,000 elements with 500 definitions each in at most 5 s; a large model of 100,000
// elements, 500 definitions and 5 values of their own each in at most 10 s; and descriptions
// of 2,000 characters, or a single one of 600,000 available to 2,500 elements, costing at most
// 1.5 times short ones (the whole run, start-up included; or 0.1 s more, for runs that short).
// Before the host kept its texts converted (the figures, on a quiet machine): 50,000 x
// 500 took 28 s, 10,000 x 500 5.5 s with short descriptions and 79 s with long ones, 2,500
// elements with one long description 12 s. Each element is read twice in a run: when the
// palette opens and when its results are updated.
//
// property-bench [--command ZELVANA]   (--command runs another build of the command, to compare)
#include "CommandRun.hpp"
#include "ModelGenerator.hpp"
#include "ScratchFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double CostWithin = 1.5;
// A run of a few thousand elements takes a few hundredths of a second, where a busy machine's
// hiccups weigh most: the longer one may take this much more whatever the ratio.
constexpr double FloorSeconds = 0.1;

struct Model {
    const char* what;
    std::size_t elements;
    ReportBench::PropertyLoad load;
};

struct TimedCase {
    Model model;
    double targetSeconds;
};

// Two models alike but for the length of their descriptions.
struct DescriptionCase {
    Model shortOnes, longOnes;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = ReportBench::CommandToRun(argc, argv, ZELVANA_COMMAND);

    const zelvana_test::ScratchFolder scratch("zelvana-property-bench");
    const std::string report = (scratch.folder / "report.xlsx").string();
    int failures = 0;
    bool allWithin = true;

    // Writes a model of its own for each of `models` and takes the best of three runs of each, in
    // rounds (so that a slow spell of the machine slows them alike); a run far over its target is
    // not repeated.
    auto measure = [&](const std::vector<Model>& models, double enoughSeconds) {
        std::vector<std::vector<std::string>> runs;
        std::vector<double> modelMB;
        for (std::size_t k = 0; k < models.size(); ++k) {
            const fs::path path = scratch.folder / ("model-" + std::to_string(k) + ".json");
            if (!ReportBench::WriteModel(path.string(), models[k].elements, ReportBench::KeyOrder::ElementsLast,
                                         models[k].load)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                std::exit(1);
            }
            modelMB.push_back(static_cast<double>(fs::file_size(path)) / 1048576.0);
            runs.push_back({command, "report", path.string(), "-o", report});
        }
        const std::vector<ReportBench::Measure> best = ReportBench::BestInRounds(runs, 3, enoughSeconds);
        for (std::size_t k = 0; k < models.size(); ++k) {
            const Model& m = models[k];
            std::printf("%-34s %8zu %6zu %6zu %7zu %9.1f %8.3f %12.1f%s", m.what, m.elements, m.load.definitions,
                        m.load.values, m.load.descriptionLength, modelMB[k], best[k].seconds, best[k].peakMB,
                        k + 1 < models.size() ? "\n" : " ");
            failures += best[k].status != 0 && !best[k].timedOut;
            fs::remove(runs[k][2]);
        }
        return best;
    };
    auto verdict = [](const ReportBench::Measure& m, bool within) {
        return m.timedOut      ? "STOPPED at the time limit"
               : m.status != 0 ? "FAILED"
               : within        ? "within target"
                               : "OVER TARGET";
    };

    std::printf("%-34s %8s %6s %6s %7s %9s %8s %12s\n", "model", "elements", "defs", "values", "chars", "model MB",
                "time s", "peak RSS MB");
    const TimedCase timed[] = {
        {{"50,000 x 500 definitions", 50000, {500, 0, 0}}, 5.0},
        {{"large: 100,000 x 500, 5 values", 100000, {500, 5, 0}}, 10.0},
    };
    for (const TimedCase& c : timed) {
        const ReportBench::Measure m = measure({c.model}, c.targetSeconds * 2).front();
        const bool within = m.status == 0 && m.seconds <= c.targetSeconds;
        std::printf("%s (%.0f s)\n", verdict(m, within), c.targetSeconds);
        allWithin = allWithin && within;
    }

    const DescriptionCase descriptions[] = {
        {{"10,000 x 500, short descriptions", 10000, {500, 0, 0}},
         {"10,000 x 500, 2,000 characters", 10000, {500, 0, 2000}}},
        {{"2,500 x 1, a short description", 2500, {1, 0, 0}}, {"2,500 x 1, 600,000 characters", 2500, {1, 0, 600000}}},
    };
    for (const DescriptionCase& c : descriptions) {
        const std::vector<ReportBench::Measure> both = measure({c.shortOnes, c.longOnes}, 10.0);
        const ReportBench::Measure &shortOnes = both[0], &longOnes = both[1];
        const double ratio = longOnes.seconds / shortOnes.seconds;
        const bool within =
            shortOnes.status == 0 && longOnes.status == 0 &&
            longOnes.seconds <= std::max(shortOnes.seconds * CostWithin, shortOnes.seconds + FloorSeconds);
        std::printf("%.2fx the short ones: %s (%.1fx)\n", ratio, verdict(longOnes, within), CostWithin);
        allWithin = allWithin && within;
    }
    return failures == 0 && allWithin ? 0 : 1;
}
