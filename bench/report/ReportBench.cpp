// `zelvana report` on generated models of 10,000 to 1,000,000 elements (three skins each), with
// the elements after the rest of the model (as the host writes it) and before it (as tools
// that sort keys write it): wall time and peak resident memory of the whole command, measured
// from outside as a user would see them.
//
// Target: 1,000,000 elements in 5 s and 400 MB, the cost linear in the size: each run is held
// to 5 us and 400 bytes per element, with a floor for the command's start-up, and the cost per
// element of the largest model to within 1.3 times that of the smallest.
//
// report-bench [ELEMENTS...]   (default 10000 100000 1000000)
#include "CommandRun.hpp"
#include "ScratchFolder.hpp"
#include "ModelGenerator.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The per-run target, scaled from 1,000,000 elements in 5 s and 400 MB; the start-up (loading
// the add-on, its resources, the workbook's fixed parts) is what the floors allow for.
constexpr double SecondsPerElement = 5.0e-6;
constexpr double MBPerElement = 400.0e-6;
constexpr double FloorSeconds = 0.5;
constexpr double FloorMB = 100.0;
constexpr double LinearWithin = 1.3;
// A run this long is far from any target.
constexpr double EnoughSeconds = 10.0;

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<std::size_t>(std::atoll(argv[i])));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};

    const zelvana_test::ScratchFolder scratch("zelvana-report-bench");
    const fs::path& folder = scratch.folder;
    int failures = 0;
    std::printf("%10s %14s %10s %12s %10s %12s %10s %s\n", "elements", "keys", "model MB", "report KB", "time s",
                "peak RSS MB", "us/elem", "");
    struct Order {
        ReportBench::KeyOrder order;
        const char* name;
    };
    const Order orders[] = {{ReportBench::KeyOrder::ElementsLast, "elements last"},
                            {ReportBench::KeyOrder::ElementsFirst, "elements first"}};
    for (const Order& order : orders) {
        double firstCost = 0.0, lastCost = 0.0;
        for (std::size_t n : sizes) {
            const fs::path model = folder / ("model-" + std::to_string(n) + ".json");
            const fs::path report = folder / ("report-" + std::to_string(n) + ".xlsx");
            if (!ReportBench::WriteModel(model.string(), n, order.order)) {
                std::fprintf(stderr, "cannot write %s\n", model.c_str());
                return 1;
            }
            const ReportBench::Measure best = ReportBench::BestOfThree(
                {ZELVANA_COMMAND, "report", model.string(), "-o", report.string()}, EnoughSeconds);
            std::error_code ec;
            const double modelMB = static_cast<double>(fs::file_size(model, ec)) / (1024.0 * 1024.0);
            const double reportKB = static_cast<double>(fs::file_size(report, ec)) / 1024.0;
            const double elements = static_cast<double>(n);
            const double cost = best.seconds / elements * 1e6;
            const bool target = best.seconds <= std::max(FloorSeconds, elements * SecondsPerElement) &&
                                best.peakMB <= std::max(FloorMB, elements * MBPerElement);
            std::printf("%10zu %14s %10.1f %12.1f %10.3f %12.1f %10.2f %s\n", n, order.name, modelMB, reportKB,
                        best.seconds, best.peakMB, cost,
                        best.timedOut      ? "STOPPED at the time limit (peak RSS until then)"
                        : best.status != 0 ? "FAILED"
                        : target           ? "within target"
                                           : "OVER TARGET");
            failures += best.status != 0 && !best.timedOut;
            if (firstCost == 0.0)
                firstCost = cost;
            lastCost = cost;
            fs::remove(model, ec);
            fs::remove(report, ec);
        }
        if (sizes.size() > 1)
            std::printf("%10s %14s cost per element from the smallest to the largest: %.2fx %s\n", "", order.name,
                        lastCost / firstCost,
                        lastCost <= firstCost * LinearWithin ? "(linear)" : "(GROWS: OVER TARGET)");
    }
    return failures == 0 ? 0 : 1;
}
