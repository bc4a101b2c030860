// `zelvana report` on models whose stored texts or per-layer table run long, measured from
// outside as a user runs it: the phases a project uses beside a material's GWP text of half as
// many entries, long CONTRIBUTION, ELEMLIVES, ELEMCOLORS and FLOOR_SETTINGS texts, and the
// per-layer material table at its limits (32,767 layers of one material each, 32,767 materials
// on one layer).
//
// Target: each entry is looked up at once, never compared with every other: every model of a
// text (each under 1 MB) reports in under 1 s, and so does the table at its limit (a model of
// some 6 MB, as small as 32,767 layers and their elements can be written); the time per entry,
// beyond a run of the same shape with one entry, grows by at most 1.5 times from the smallest
// model of a series (a third of the largest) to the largest. Before the lookups, 120,000 phases
// beside 60,000 GWP entries took 13 s and either table at its limit 3.7 s.
//
// stored-text-bench [--command ZELVANA]   (--command runs another build of the command, to compare)
#include "CommandRun.hpp"
#include "ModelGenerator.hpp"
#include "ScratchFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double SecondsPerModel = 1.0;
constexpr double LinearWithin = 1.5;
constexpr double TextModelLimitMB = 1.0;
constexpr std::size_t TableLimit = 32767;
// A run this long is far from any target.
constexpr double EnoughSeconds = 5.0;
// Runs of each model: the smallest take a few hundredths of a second beside the command's
// start-up, where a busy machine's hiccups weigh most.
constexpr int Rounds = 8;

const char* const Categories[] = {"OperatingEmission", "BuildingComponents", "Doors",          "Windows",
                                  "Inventory",         "Installations",      "BuildingProcess"};
const char* const FloorKeys[] = {"FLOORAREA",    "OPERATIONAL_EMISSION", "REFERENCE_FLOORAREA",
                                 "SOLAR_PANELS", "MAX_SOLAR_CONT",       "ELECTRICITY_S_FACTOR"};

using ReportBench::FileCloser;
using ReportBench::Guid;

// A short phase name of its own for every number: its digits in base 36.
std::string PhaseName(std::size_t i)
{
    std::string name;
    do {
        name.insert(name.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36]);
        i /= 36;
    } while (i != 0);
    return name;
}

enum class Shape { Phases, Contribution, ElemLives, ElemColors, FloorSettings, Layers, Materials };

// The project text of a text shape with `n` entries: its key and its value.
std::pair<const char*, std::string> ProjectText(Shape shape, std::size_t n)
{
    std::string text;
    auto add = [&](const std::string& entry) {
        if (!text.empty())
            text += ';';
        text += entry;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::string category = Categories[i % 7];
        const std::string number = std::to_string(i % 97);
        switch (shape) {
            case Shape::Phases: add(PhaseName(i)); break;
            case Shape::Contribution: {
                static const char* const forms[] = {"", "_gwp", "_contribution"};
                add(category + forms[i / 7 % 3] + "=" + (i / 7 % 3 == 2 ? std::to_string(i % 2) : number));
                break;
            }
            case Shape::ElemLives: add(category + "=" + number); break;
            case Shape::ElemColors:
                add(category + "=" + std::to_string(i % 256) + "," + std::to_string(i * 7 % 256) + "," +
                    std::to_string(i * 13 % 256));
                break;
            case Shape::FloorSettings:
                add(std::string(FloorKeys[i % 6]) + "_" + "MEC"[i / 6 % 3] + "=" + (i / 6 % 3 == 2 ? "1" : number));
                break;
            default: break;
        }
    }
    static const char* const keys[] = {"PHASES", "CONTRIBUTION", "ELEMLIVES", "ELEMCOLORS", "FLOOR_SETTINGS"};
    return {shape <= Shape::FloorSettings ? keys[static_cast<int>(shape)] : nullptr, text};
}

// The GWP text of the one material of the phases shape: n / 2 entries, every other one of a
// phase the project uses and the rest of phases it does not, which a walk of the phases would
// compare with every one of them.
std::string MaterialText(Shape shape, std::size_t n)
{
    if (shape != Shape::Phases)
        return "A1-A3=250;C3=10";
    std::string text;
    for (std::size_t i = 0; i < n / 2 || text.empty(); ++i)
        text += (text.empty() ? "" : ";") + (i % 2 == 0 ? PhaseName(i) : "x" + PhaseName(i)) + "=1";
    return text;
}

// A model of `shape` with `n` entries; false when it cannot be written.
bool WriteModel(const fs::path& path, Shape shape, std::size_t n)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "w"));
    if (!file)
        return false;
    FILE* f = file.get();
    const std::size_t layers = shape == Shape::Layers ? n : 1;
    const std::size_t materials = shape == Shape::Materials ? n : 1;
    const std::size_t elements = std::max(layers, materials);
    const std::string materialItem = Guid(0xC1A55, 1), gwpDefinition = Guid(0xDEF, 1);

    std::fprintf(f, "{\"format\":\"zelvana-model\",\"version\":1,\"project\":{\"name\":\"Stored texts\"},\n");
    std::fprintf(f, "\"attributes\":{\"layers\":[");
    for (std::size_t i = 1; i <= layers; ++i)
        std::fprintf(f, "%s{\"index\":%zu,\"name\":\"%zu\",\"guid\":\"%s\"}", i > 1 ? ",\n" : "", i, i,
                     Guid(0x1A7E2, i).c_str());
    std::fprintf(f, "],\n\"buildingMaterials\":[");
    const std::string gwpText = MaterialText(shape, n);
    std::fprintf(f,
                 "{\"index\":1,\"name\":\"1\",\"guid\":\"%s\",\"density\":2400,\"classifications\":[\"%s\"],"
                 "\"properties\":[{\"definition\":\"%s\",\"value\":\"%s\"}]}",
                 Guid(0xB3A7, 1).c_str(), materialItem.c_str(), gwpDefinition.c_str(), gwpText.c_str());
    for (std::size_t i = 2; i <= materials; ++i)
        std::fprintf(f, ",\n{\"index\":%zu,\"name\":\"%zu\",\"guid\":\"%s\"}", i, i, Guid(0xB3A7, i).c_str());
    std::fprintf(f, "]},\n");
    std::fprintf(f,
                 "\"classificationSystems\":[{\"guid\":\"%s\",\"name\":\"LCA Classification System\","
                 "\"editionVersion\":\"26\",\"editionDate\":\"2026-01-01\",\"items\":[{\"guid\":\"%s\",\"id\":\"LCA "
                 "Building materials\"}]}],\n",
                 Guid(0xC1A55, 0).c_str(), materialItem.c_str());
    std::fprintf(f,
                 "\"propertyGroups\":[{\"guid\":\"%s\",\"name\":\"LCA Material\",\"definitions\":[{\"guid\":\"%s\","
                 "\"name\":\"GWP (kg/unit)\",\"description\":\"LCAID=\\\"GWP/UNIT\\\"\",\"valueType\":\"string\","
                 "\"collectionType\":\"single\",\"availability\":[\"%s\"]}]},\n",
                 Guid(0x6E0A, 1).c_str(), gwpDefinition.c_str(), materialItem.c_str());
    std::fprintf(f,
                 "{\"guid\":\"%s\",\"name\":\"LCA Project\",\"definitions\":[{\"guid\":\"%s\",\"name\":\"Gross Floor "
                 "Area\",\"description\":\"LCAID=\\\"FLOORAREA\\\"\",\"valueType\":\"real\",\"collectionType\":"
                 "\"single\",\"default\":100.0},{\"guid\":\"%s\",\"name\":\"Reference Floor Area\",\"description\":"
                 "\"LCAID=\\\"REFERENCE_FLOORAREA\\\"\",\"valueType\":\"real\",\"collectionType\":\"single\","
                 "\"default\":100.0}",
                 Guid(0x6E0A, 2).c_str(), Guid(0xDEF, 2).c_str(), Guid(0xDEF, 3).c_str());
    const auto [key, text] = ProjectText(shape, n);
    if (key != nullptr)
        std::fprintf(f,
                     ",\n{\"guid\":\"%s\",\"name\":\"%s\",\"description\":\"LCAID=\\\"%s\\\"\",\"valueType\":"
                     "\"string\",\"collectionType\":\"single\",\"default\":\"%s\"}",
                     Guid(0xDEF, 4).c_str(), key, key, text.c_str());
    std::fprintf(f, "]}],\n\"elements\":[");
    for (std::size_t i = 1; i <= elements; ++i)
        std::fprintf(f,
                     "%s{\"guid\":\"%s\",\"type\":1,\"layer\":%zu,\"composites\":[{\"buildingMaterial\":%zu,"
                     "\"volume\":1}]}",
                     i > 1 ? ",\n" : "", Guid(0xE1E, i).c_str(), std::min(i, layers), std::min(i, materials));
    std::fprintf(f, "]}\n");
    return std::fflush(f) == 0 && !std::ferror(f);
}

struct Series {
    const char* what;
    Shape shape;
    std::vector<std::size_t> counts;  // smallest to largest
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = ReportBench::CommandToRun(argc, argv, ZELVANA_COMMAND);

    const zelvana_test::ScratchFolder scratch("zelvana-stored-text-bench");
    const std::string report = (scratch.folder / "report.xlsx").string();

    // The largest text of each series holds as many entries as stay under 1 MB; the smallest a
    // third of that, so that it still takes a good deal longer than the command's start-up.
    const Series series[] = {
        {"PHASES + GWP/UNIT", Shape::Phases, {40000, 80000, 120000}},
        {"CONTRIBUTION", Shape::Contribution, {15000, 30000, 44000}},
        {"ELEMLIVES", Shape::ElemLives, {21000, 42000, 64000}},
        {"ELEMCOLORS", Shape::ElemColors, {14000, 28000, 42000}},
        {"FLOOR_SETTINGS", Shape::FloorSettings, {16000, 32000, 48000}},
        {"layers", Shape::Layers, {TableLimit / 3, TableLimit * 2 / 3, TableLimit}},
        {"materials", Shape::Materials, {TableLimit / 3, TableLimit * 2 / 3, TableLimit}},
    };
    std::printf("%-18s %8s %9s %8s %12s %10s %s\n", "shape", "entries", "model MB", "time s", "peak RSS MB", "us/entry",
                "");
    int failures = 0;
    bool allWithin = true;
    for (const Series& s : series) {
        // The run of one entry first, then the series; each model is run once a round, the
        // rounds one after another, and each keeps its best. A machine that slows down for a
        // while then slows every size alike, where runs of one size after another would charge
        // the slow spell to whichever size it fell on, and the growth would be the machine's.
        std::vector<std::size_t> sizes = {1};
        sizes.insert(sizes.end(), s.counts.begin(), s.counts.end());
        std::vector<fs::path> models;
        std::vector<double> modelMB;
        std::vector<std::vector<std::string>> runs;
        for (std::size_t n : sizes) {
            models.push_back(scratch.folder / ("model-" + std::to_string(n) + ".json"));
            if (!WriteModel(models.back(), s.shape, n)) {
                std::fprintf(stderr, "cannot write %s\n", models.back().c_str());
                return 1;
            }
            modelMB.push_back(static_cast<double>(fs::file_size(models.back())) / 1048576.0);
            runs.push_back({command, "report", models.back().string(), "-o", report});
        }
        const std::vector<ReportBench::Measure> best = ReportBench::BestInRounds(runs, Rounds, EnoughSeconds);
        const ReportBench::Measure& base = best.front();
        failures += base.status != 0;
        double firstCost = 0.0, lastCost = 0.0;
        bool within = base.status == 0;
        for (std::size_t k = 1; k < sizes.size(); ++k) {
            const std::size_t n = sizes[k];
            const ReportBench::Measure& m = best[k];
            const double cost = std::max(m.seconds - base.seconds, 1e-3) / static_cast<double>(n) * 1e6;
            const bool inTime = m.status == 0 && m.seconds < SecondsPerModel;
            const bool inSize = s.shape >= Shape::Layers || modelMB[k] < TextModelLimitMB;
            std::printf("%-18s %8zu %9.2f %8.3f %12.1f %10.3f %s\n", s.what, n, modelMB[k], m.seconds, m.peakMB, cost,
                        m.timedOut      ? "STOPPED at the time limit"
                        : m.status != 0 ? "FAILED"
                        : !inSize       ? "MODEL OVER 1 MB"
                        : inTime        ? ""
                                        : "OVER 1 s");
            failures += m.status != 0 && !m.timedOut;
            within = within && inTime && inSize;
            if (firstCost == 0.0)
                firstCost = cost;
            lastCost = cost;
        }
        within = within && lastCost <= firstCost * LinearWithin;
        allWithin = allWithin && within;
        std::printf("%-18s time per entry from the smallest to the largest: %.2fx %s\n", s.what, lastCost / firstCost,
                    within ? "(within target)" : "(OVER TARGET)");
    }
    return failures == 0 && allWithin ? 0 : 1;
}
