// `zelvana report --energy` on generated result files, measured from outside as a user runs it:
// many top-level result lists (each an object the schema offers and the add-on's schema answer
// copies), and many thermal blocks in the list the add-on walks for the solar yield.
//
// Target: the cost grows with the file alone, never with the square of its keys: in each series
// the time and the memory above the run with the example's results, per key or block, grow by
// at most 1.5 times from the smallest file to the largest; 100,000 top-level keys take well
// under a second (at most 0.5 s beside the example's run); and thermal blocks, which the add-on
// receives whole, take at most 100 MB plus 20 times the file's size (they took 65 times).
//
// energy-bench [--command ZELVANA] [KEYS...]   (default 16000 50000 100000; thermal blocks:
// 10000 and 100000); --command runs another build of the command, to compare.
#include "CommandRun.hpp"
#include "ScratchFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double LinearWithin = 1.5;
constexpr std::size_t KeysInTime = 100000;
constexpr double SecondsBesideForKeys = 0.5;
constexpr double FloorMB = 100.0;
// A run this long is far from any target.
constexpr double EnoughSeconds = 5.0;

// The lists the add-on reads, as in examples/lca-house-energy.json; `blocks` thermal blocks of
// three quantities each (the solar yield in the first).
void WriteLists(std::ofstream& out, std::size_t blocks)
{
    out << "\"projectKeyValuesData\": {\"grossFloorArea\": 151.0, \"netFloorArea\": 121.8, \"co2emission\": 1620.0},\n"
        << "\"energySourcesFactor\": {\"dataArray\": [{\"source\": \"Natural Gas\", \"carbonFootprint\": 0.201},"
        << " {\"source\": \"Electricity\", \"carbonFootprint\": 0.366}]},\n"
        << "\"xlsValues\": {\"multiThermalBlockXLSData\": [\n";
    for (std::size_t b = 0; b < std::max<std::size_t>(blocks, 1); ++b) {
        out << (b != 0 ? ",\n" : "") << "{\"thermalBlockName\": \"Block " << b << "\", \"xlsQuantities\": ["
            << "{\"first\": {\"energyCatagoriesToXLSReportDesc\": \"SolarPhotovoltaic\"}, \"second\": {\"values\": "
            << 3150 + b % 100 << ".0}}, "
            << "{\"first\": {\"energyCatagoriesToXLSReportDesc\": \"Heating\"}, \"second\": {\"values\": "
            << 7420 + b % 50 << ".0}}, "
            << "{\"first\": {\"energyCatagoriesToXLSReportDesc\": \"DomesticHotWater\"}, \"second\": {\"values\": "
            << 2380 + b % 30 << ".0}}]}";
    }
    out << "]}";
}

bool WriteResults(const fs::path& path, std::size_t keys, std::size_t blocks)
{
    std::ofstream out(path);
    out << "{\n";
    WriteLists(out, blocks);
    for (std::size_t k = 0; k < keys; ++k)
        out << ",\n\"result" << k << "\": {\"v\": " << k << "}";
    out << "\n}\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> counts;
    const std::string command = ReportBench::CommandToRun(argc, argv, ZELVANA_COMMAND, &counts);
    std::vector<std::size_t> keySizes;
    for (const std::string& count : counts)
        keySizes.push_back(static_cast<std::size_t>(std::atoll(count.c_str())));
    if (keySizes.empty())
        keySizes = {16000, 50000, 100000};

    const zelvana_test::ScratchFolder scratch("zelvana-energy-bench");
    const fs::path& folder = scratch.folder;
    const std::string model = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json";
    const std::string report = (folder / "report.xlsx").string();
    auto run = [&](const fs::path& results) {
        return ReportBench::BestOfThree({command, "report", model, "-o", report, "--energy", results.string()},
                                        EnoughSeconds);
    };

    const fs::path example = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house-energy.json";
    const ReportBench::Measure base = run(example);
    std::printf("%-16s %8s %9s %8s %12s %s\n", "results", "count", "file MB", "time s", "peak RSS MB", "");
    std::printf("%-16s %8s %9.2f %8.3f %12.1f %s\n", "example", "-", fs::file_size(example) / 1048576.0, base.seconds,
                base.peakMB, base.status == 0 ? "" : "FAILED");
    int failures = base.status != 0;

    struct Series {
        const char* what;
        bool keys;  // else thermal blocks
        std::vector<std::size_t> counts;
        double mbPerFileMB;  // the bound on the peak memory beside FloorMB; 0 for none but linearity
    };
    // Each top-level list brings its entry in the result schema, which the add-on's answer
    // copies: a key costs far more than its bytes, but no more for being one of many.
    const Series series[] = {{"top-level keys", true, keySizes, 0.0}, {"thermal blocks", false, {10000, 100000}, 20.0}};
    for (const Series& s : series) {
        double firstSeconds = 0.0, firstMB = 0.0, lastSeconds = 0.0, lastMB = 0.0;
        bool inTime = true, inMemory = true;
        for (std::size_t count : s.counts) {
            const fs::path results = folder / "results.json";
            if (!WriteResults(results, s.keys ? count : 0, s.keys ? 1 : count)) {
                std::fprintf(stderr, "cannot write %s\n", results.c_str());
                return 1;
            }
            const double fileMB = static_cast<double>(fs::file_size(results)) / 1048576.0;
            const ReportBench::Measure m = run(results);
            std::printf("%-16s %8zu %9.2f %8.3f %12.1f %s\n", s.what, count, fileMB, m.seconds, m.peakMB,
                        m.timedOut      ? "STOPPED at the time limit (peak RSS until then)"
                        : m.status != 0 ? "FAILED"
                                        : "");
            failures += m.status != 0 && !m.timedOut;
            const double n = static_cast<double>(count);
            lastSeconds = std::max(m.seconds - base.seconds, 1e-3) / n;
            lastMB = std::max(m.peakMB - base.peakMB, 1.0) / n;
            if (firstSeconds == 0.0)
                firstSeconds = lastSeconds, firstMB = lastMB;
            if (s.mbPerFileMB != 0.0 && m.peakMB > FloorMB + s.mbPerFileMB * fileMB)
                inMemory = false;
            if (s.keys && count == KeysInTime)
                inTime = m.seconds <= base.seconds + SecondsBesideForKeys;
        }
        const bool linear = lastSeconds <= firstSeconds * LinearWithin && lastMB <= firstMB * LinearWithin;
        std::printf("%-16s per item from the smallest to the largest: time %.2fx, memory %.2fx %s\n", s.what,
                    lastSeconds / firstSeconds, lastMB / firstMB,
                    linear && inTime && inMemory ? "(within target)" : "(OVER TARGET)");
    }
    return failures == 0 ? 0 : 1;
}
