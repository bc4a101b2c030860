// Models whose lists run long, through the command as a user runs it (`zelvana report`): the
// property definitions of one group, the items of one classification system, the building
// materials, the elements, the classification items one definition is available to, and the
// library parts. The loader refuses a name, index or GUID used twice in each, so each entry is
// checked against those before it.
//
// Target: each entry is found among the earlier ones at once, never compared with every one of
// them: in each series the time per entry, beyond a run of the same shape with one entry, grows
// by at most 1.5 times from 50,000 entries to 400,000 (building materials, whose indices end at
// 32,767: from 4,096 to 32,767). Before, 300,000 definitions in one group took over 120 s.
//
// long-lists-bench [--command ZELVANA] [LIST...]   (--command runs another build of the command, to
// compare; LIST names the series to run, as the first column shows them: all when none is named)
#include "ModelGenerator.hpp"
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
constexpr int Rounds = 6;

// The values each building material holds.
constexpr std::size_t MaterialValues = 5;

enum class List { Definitions, ClassificationItems, BuildingMaterials, Elements, Availability, LibraryParts };

// GUID kinds, one for each sort of thing named.
enum : unsigned {
    LayerGuid = 0x1A,
    GroupGuid,
    DefinitionGuid,
    SystemGuid,
    ItemGuid,
    MaterialGuid,
    ElementGuid,
    PartGuid,
    RevisionGuid
};

std::string Quoted(unsigned kind, std::size_t serial)
{
    return "\"" + ReportBench::Guid(kind, serial) + "\"";
}

// `n` entries, each as `entry(i)` gives it, as a JSON list.
template <class Entry>
void WriteList(std::ofstream& out, std::size_t n, Entry entry)
{
    out << "[";
    for (std::size_t i = 0; i < n; ++i)
        out << (i != 0 ? ",\n" : "\n") << entry(i);
    out << "]";
}

void WriteItems(std::ofstream& out, std::size_t n)
{
    out << ",\n\"classificationSystems\": [{\"guid\": " << Quoted(SystemGuid, 0)
        << ", \"name\": \"Office system\", \"items\": ";
    WriteList(out, n, [](std::size_t i) {
        return "{\"guid\": " + Quoted(ItemGuid, i) + ", \"id\": \"" + std::to_string(i) + "\", \"name\": \"Item " +
               std::to_string(i) + "\"}";
    });
    out << "}]";
}

// A model whose list `list` holds `n` entries, and one wall beside them (or `n` walls).
bool WriteModel(const fs::path& path, List list, std::size_t n)
{
    std::ofstream out(path);
    out << "{\"format\": \"zelvana-model\", \"version\": 1,\n\"attributes\": {\"layers\": [{\"index\": 1, "
           "\"name\": \"Walls\", \"guid\": "
        << Quoted(LayerGuid, 0) << "}]";
    if (list == List::BuildingMaterials) {
        out << ",\n\"buildingMaterials\": ";
        // Each with its values as a real one has them, so that it weighs enough to be measured
        // among a list of a few thousand.
        WriteList(out, n, [](std::size_t i) {
            std::string values;
            for (std::size_t k = 0; k < MaterialValues; ++k)
                values += (k != 0 ? ", {\"definition\": " : "{\"definition\": ") + Quoted(DefinitionGuid, k) +
                          ", \"value\": \"Supplier " + std::to_string(i) + "\"}";
            return "{\"index\": " + std::to_string(i + 1) + ", \"name\": \"Material " + std::to_string(i) +
                   "\", \"guid\": " + Quoted(MaterialGuid, i) + ", \"density\": 1000, \"classifications\": [" +
                   Quoted(ItemGuid, 0) + "], \"properties\": [" + values + "]}";
        });
    }
    out << "}";
    if (list == List::ClassificationItems || list == List::Availability)
        WriteItems(out, n);
    if (list == List::BuildingMaterials) {
        WriteItems(out, 1);
        out << ",\n\"propertyGroups\": [{\"guid\": " << Quoted(GroupGuid, 0)
            << ", \"name\": \"Office\", \"definitions\": ";
        WriteList(out, MaterialValues, [](std::size_t k) {
            return "{\"guid\": " + Quoted(DefinitionGuid, k) + ", \"name\": \"Definition " + std::to_string(k) +
                   "\", \"valueType\": \"string\", \"availability\": [" + Quoted(ItemGuid, 0) + "]}";
        });
        out << "}]";
    }
    if (list == List::Definitions || list == List::Availability) {
        out << ",\n\"propertyGroups\": [{\"guid\": " << Quoted(GroupGuid, 0)
            << ", \"name\": \"Office\", \"definitions\": ";
        if (list == List::Definitions) {
            WriteList(out, n, [](std::size_t i) {
                return "{\"guid\": " + Quoted(DefinitionGuid, i) + ", \"name\": \"Definition " + std::to_string(i) +
                       "\", \"valueType\": \"string\"}";
            });
        } else {
            out << "[{\"guid\": " << Quoted(DefinitionGuid, 0)
                << ", \"name\": \"Checked by\", \"valueType\": \"string\", \"availability\": ";
            WriteList(out, n, [](std::size_t i) { return Quoted(ItemGuid, i); });
            out << "}]";
        }
        out << "}]";
    }
    if (list == List::LibraryParts) {
        out << ",\n\"libraryParts\": ";
        WriteList(out, n, [](std::size_t i) {
            return "{\"index\": " + std::to_string(i + 1) + ", \"name\": \"Part " + std::to_string(i) +
                   "\", \"unId\": \"{" + ReportBench::Guid(PartGuid, i) + "}-{" + ReportBench::Guid(RevisionGuid, i) +
                   "}\"}";
        });
    }
    out << ",\n\"elements\": ";
    WriteList(out, list == List::Elements ? n : 1,
              [](std::size_t i) { return "{\"guid\": " + Quoted(ElementGuid, i) + ", \"type\": 1, \"layer\": 1}"; });
    out << "}\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> only;
    const std::string command = ReportBench::CommandToRun(argc, argv, ZELVANA_COMMAND, &only);

    const zelvana_test::ScratchFolder scratch("zelvana-long-lists-bench");
    const std::string report = (scratch.folder / "report.xlsx").string();

    struct Series {
        const char* what;
        List list;
    };
    const Series series[] = {
        {"definitions", List::Definitions},
        {"classification items", List::ClassificationItems},
        {"building materials", List::BuildingMaterials},
        {"elements", List::Elements},
        {"availability", List::Availability},
        {"library parts", List::LibraryParts},
    };
    const std::vector<std::size_t> sizes = {1, 50000, 100000, 200000, 400000};
    const std::vector<std::size_t> materialSizes = {1, 4096, 8192, 16384, 32767};
    std::printf("%-20s %8s %9s %8s %12s %10s %s\n", "list", "entries", "file MB", "time s", "peak RSS MB", "us/entry",
                "");
    bool allWithin = true;
    int failures = 0;
    for (const Series& s : series) {
        if (!only.empty() && std::find(only.begin(), only.end(), s.what) == only.end())
            continue;
        const bool materials = s.list == List::BuildingMaterials;
        std::vector<ReportBench::SeriesRun> runs;
        for (std::size_t n : materials ? materialSizes : sizes) {
            const fs::path file = scratch.folder / ("model-" + std::to_string(n) + ".json");
            if (!WriteModel(file, s.list, n)) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
            runs.push_back({n,
                            static_cast<double>(fs::file_size(file)) / 1048576.0,
                            {command, "report", file.string(), "-o", report}});
        }
        allWithin = ReportBench::PerEntryWithin(s.what, "entry",
                                                materials ? "4,096 to 32,767 entries" : "50,000 to 400,000 entries",
                                                runs, Rounds, EnoughSeconds, 0, LinearWithin, failures) &&
                    allWithin;
    }
    return failures == 0 && allWithin ? 0 : 1;
}
