// Objects of many keys through both readers of JSON, measured from outside as a user runs the
// command: the model loader (an object under the project, and one under an element, each
// refused at its first unknown key once read, and one under an unknown key of the top level,
// passed over) and the energy-result reader (`zelvana report --energy` with the keys in
// "projectKeyValuesData", the list the add-on reads figures from).
//
// Target: each key is found at once, never compared with every other: in each series the time
// per key, beyond a run of the same shape with one key, grows by at most 1.5 times from 50,000
// keys to 400,000. Before, the model loader took 7 s to refuse 90,000 keys and 35 s for 200,000;
// the energy results 1.4 s for 90,000 keys, 11 s for 200,000 and 70 s for 400,000.
//
// many-keys-bench [--command ZELVANA]   (--command runs another build of the command, to compare)
#include "PerEntryCost.hpp"
#include "ScratchFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double LinearWithin = 1.5;
// A run this long is far from any target.
constexpr double EnoughSeconds = 10.0;
// Runs of each file, in rounds: the smallest take a few hundredths of a second beside the
// command's start-up, where a busy machine's hiccups weigh most.
constexpr int Rounds = 8;

enum class Shape { ProjectObject, ElementObject, UnknownTopLevel, EnergyKeyValues };

// `n` members "k0": 0, "k1": 1, ... as the inside of an object.
void WriteMembers(std::ofstream& out, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k)
        out << (k != 0 ? ",\n\"k" : "\"k") << k << "\": " << k;
}

bool WriteFile(const fs::path& path, Shape shape, std::size_t n)
{
    std::ofstream out(path);
    const char* const head = "{\"format\": \"zelvana-model\", \"version\": 1,\n"
                             "\"attributes\": {\"layers\": [{\"index\": 1, \"name\": \"L\", \"guid\": "
                             "\"00000000-0000-4000-8000-000000000001\"}]},\n";
    switch (shape) {
        case Shape::ProjectObject:
            out << head << "\"project\": {\"name\": \"Many keys\",\n";
            WriteMembers(out, n);
            out << "}}\n";
            break;
        case Shape::ElementObject:
            out << head
                << "\"elements\": [{\"guid\": \"00000000-0000-4000-8000-000000000002\", \"type\": 1, \"layer\": 1, "
                   "\"quantities\": {";
            WriteMembers(out, n);
            out << "}}]}\n";
            break;
        case Shape::UnknownTopLevel:
            out << head << "\"extra\": {";
            WriteMembers(out, n);
            out << "}}\n";
            break;
        case Shape::EnergyKeyValues:
            out << "{\"projectKeyValuesData\": {\"grossFloorArea\": 151.0, \"co2emission\": 1620.0,\n";
            WriteMembers(out, n);
            out << "}}\n";
            break;
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = ReportBench::CommandToRun(argc, argv, ZELVANA_COMMAND);

    const zelvana_test::ScratchFolder scratch("zelvana-many-keys-bench");
    const std::string report = (scratch.folder / "report.xlsx").string();
    const std::string house = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json";

    struct Series {
        const char* what;
        Shape shape;
        int status;  // the command's exit status on such a file
    };
    const Series series[] = {
        {"model: /project", Shape::ProjectObject, 1},
        {"model: /elements/0", Shape::ElementObject, 1},
        {"model: unknown key", Shape::UnknownTopLevel, 1},
        {"energy results", Shape::EnergyKeyValues, 0},
    };
    const std::vector<std::size_t> sizes = {1, 50000, 100000, 200000, 400000};
    std::printf("%-20s %8s %9s %8s %12s %10s %s\n", "object in", "keys", "file MB", "time s", "peak RSS MB", "us/key",
                "");
    bool allWithin = true;
    int failures = 0;
    for (const Series& s : series) {
        std::vector<ReportBench::SeriesRun> runs;
        for (std::size_t n : sizes) {
            const fs::path file = scratch.folder / ("file-" + std::to_string(n) + ".json");
            if (!WriteFile(file, s.shape, n)) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
            runs.push_back(
                {n, static_cast<double>(fs::file_size(file)) / 1048576.0,
                 s.shape == Shape::EnergyKeyValues
                     ? std::vector<std::string>{command, "report", house, "-o", report, "--energy", file.string()}
                     : std::vector<std::string>{command, "report", file.string(), "-o", report}});
        }
        allWithin = ReportBench::PerEntryWithin(s.what, "key", "50,000 to 400,000 keys", runs, Rounds, EnoughSeconds,
                                                s.status, LinearWithin, failures) &&
                    allWithin;
    }
    return failures == 0 && allWithin ? 0 : 1;
}
