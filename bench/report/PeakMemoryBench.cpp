// Peak memory of the command (getrusage of the child, as a user runs it) on files whose bulk is
// what the readers pass over or refuse, and on models of a given size:
//
// - energy results whose first thermal block holds millions of number entries in
//   "xlsQuantities", which the add-on walks and passes over. Target: at most 100 bytes an entry
//   beside the run with the example's results, and two million within 600 MB. Before, an entry
//   took about a kilobyte: two million 2.0 GB.
// - models refused at an unknown key that holds 90 MB of [], at the top level, in an element, and
//   deeper: in /project, in a classification item's child, in an element's quantities; and at a
//   known key that takes only a text, holding the same: a property definition's "name", an
//   element's "guid". Target: no more than 32 MB beside the same model with a plain value there;
//   the refusal does not grow with what it refuses. Before, 90 MB of [] took 2.2 GB to 3.3 GB (at
//   the deeper places until every object's unknown keys were passed over too, and under a known
//   key until a list or object there was passed over as well).
// - generated models of elements (ModelGenerator.hpp) and one of classification items, read
//   whole and reported, the figures docs/model-format.md gives ("Memory"). Target: beside 32 MB
//   for the program itself, elements within 1.5 times the file's size (they are read one at a
//   time into the project), the other parts of a model within 16 times (they are held as a JSON
//   document while they are read: an item of 85 bytes takes about a kilobyte there and in the
//   project).
//
// peak-memory-bench [--command ZELVANA]   (--command runs another build of the command, to compare)
#include "CommandRun.hpp"
#include "ModelGenerator.hpp"
#include "ScratchFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double BytesPerEntry = 100.0;
constexpr double TwoMillionMB = 600.0;
constexpr double RefusalBesideMB = 32.0;
// The command's own, whatever it reads: its libraries and the add-on.
constexpr double ProgramMB = 32.0;
constexpr double ElementsTimesFile = 1.5;
constexpr double DocumentTimesFile = 16.0;
constexpr std::size_t Megabytes90 = 90u << 20;

double FileMB(const fs::path& file)
{
    return static_cast<double>(fs::file_size(file)) / 1048576.0;
}

bool WriteQuantities(const fs::path& path, std::size_t entries)
{
    std::ofstream out(path);
    out << "{\"projectKeyValuesData\": {\"grossFloorArea\": 151.0, \"co2emission\": 1620.0},\n"
           "\"xlsValues\": {\"multiThermalBlockXLSData\": [{\"xlsQuantities\": [";
    for (std::size_t k = 0; k < entries; ++k)
        out << (k != 0 ? ",1" : "1");
    out << "]}]}}\n";
    return static_cast<bool>(out);
}

// Where a refused model holds its bulk: under the unknown key "extra", or under a known key that
// takes only a text (a property definition's name, an element's GUID).
enum class Refused { TopLevel, InElement, InProject, InChildItem, InQuantities, DefinitionName, ElementGuid };

// A small model with `emptyArrays` times [] in a list (or 0 if none) at `where`.
bool WriteRefused(const fs::path& path, Refused where, std::size_t emptyArrays)
{
    std::ofstream out(path);
    // The key at `here`, holding the bulk when the model's is there, else `otherwise` if any.
    auto member = [&](Refused here, const char* key, const char* otherwise = nullptr) {
        if (here != where) {
            if (otherwise != nullptr)
                out << '"' << key << "\": " << otherwise << ", ";
            return;
        }
        out << '"' << key << "\": ";
        if (emptyArrays == 0) {
            out << "0";
        } else {
            out << "[[]";
            for (std::size_t k = 1; k < emptyArrays; ++k)
                out << ",[]";
            out << "]";
        }
        out << ",\n";
    };
    out << "{\"format\": \"zelvana-model\", \"version\": 1,\n"
           "\"attributes\": {\"layers\": [{\"index\": 1, \"name\": \"L\", \"guid\": "
           "\"00000000-0000-4000-8000-000000000001\"}]},\n";
    member(Refused::TopLevel, "extra");
    out << "\"project\": {";
    member(Refused::InProject, "extra");
    out << "\"name\": \"Refused\"},\n"
           "\"classificationSystems\": [{\"guid\": \"00000000-0000-4000-8000-000000000003\", \"name\": \"S\", "
           "\"items\": [{\"guid\": \"00000000-0000-4000-8000-000000000004\", \"id\": \"A\", \"children\": [{";
    member(Refused::InChildItem, "extra");
    out << "\"guid\": \"00000000-0000-4000-8000-000000000005\", \"id\": \"A.1\"}]}]}],\n"
           "\"propertyGroups\": [{\"guid\": \"00000000-0000-4000-8000-000000000006\", \"name\": \"G\", "
           "\"definitions\": [{";
    member(Refused::DefinitionName, "name", "\"D\"");
    out << "\"guid\": \"00000000-0000-4000-8000-000000000007\", \"valueType\": \"string\"}]}],\n"
           "\"elements\": [{";
    member(Refused::InElement, "extra");
    member(Refused::ElementGuid, "guid", "\"00000000-0000-4000-8000-000000000002\"");
    out << "\"quantities\": {";
    member(Refused::InQuantities, "extra");
    out << "\"volume\": 1}, \"type\": 1, \"layer\": 1}]}\n";
    return static_cast<bool>(out);
}

// A model whose bulk is classification items, which are held as a JSON document while read.
bool WriteItems(const fs::path& path, std::size_t items)
{
    std::ofstream out(path);
    out << "{\"format\": \"zelvana-model\", \"version\": 1, \"attributes\": {\"layers\": [{\"index\": 1, \"name\": "
           "\"L\", \"guid\": \""
        << ReportBench::Guid(0x1A7E2, 1) << "\"}]},\n\"classificationSystems\": [{\"guid\": \""
        << ReportBench::Guid(0xC1A55, 0) << "\", \"name\": \"Many\", \"items\": [";
    for (std::size_t i = 1; i <= items; ++i)
        out << (i != 1 ? ",\n" : "") << "{\"guid\": \"" << ReportBench::Guid(0xC1A55, i) << "\", \"id\": \"" << i
            << "\", \"name\": \"Item " << i << "\"}";
    out << "]}],\n\"elements\": [{\"guid\": \"" << ReportBench::Guid(0xE1E, 1) << "\", \"type\": 1, \"layer\": 1}]}\n";
    return static_cast<bool>(out);
}

void Row(const char* what, const std::string& count, double fileMB, const ReportBench::Measure& m, const char* note)
{
    std::printf("%-28s %10s %9.1f %8.3f %12.1f  %s\n", what, count.c_str(), fileMB, m.seconds, m.peakMB, note);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = ReportBench::CommandToRun(argc, argv, ZELVANA_COMMAND);
    const zelvana_test::ScratchFolder scratch("zelvana-peak-memory-bench");
    const fs::path& folder = scratch.folder;
    const std::string report = (folder / "report.xlsx").string();
    const std::string house = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json";
    // Memory is the same from run to run: one run each, the time only for the reader's eye.
    auto run = [&](std::vector<std::string> args) { return ReportBench::RunCommand(args); };
    bool allWithin = true;
    auto verdict = [&](bool within, bool ran) {
        allWithin = allWithin && within && ran;
        return !ran ? "FAILED" : within ? "(within target)" : "(OVER TARGET)";
    };

    std::printf("%-28s %10s %9s %8s %12s\n", "file", "count", "file MB", "time s", "peak RSS MB");
    const fs::path example = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house-energy.json";
    const ReportBench::Measure base = run({command, "report", house, "-o", report, "--energy", example.string()});
    Row("energy: the example", "-", FileMB(example), base, base.status == 0 ? "" : "FAILED");
    allWithin = allWithin && base.status == 0;
    for (std::size_t entries : {500000u, 2000000u}) {
        const fs::path results = folder / "results.json";
        if (!WriteQuantities(results, entries))
            return 1;
        const ReportBench::Measure m = run({command, "report", house, "-o", report, "--energy", results.string()});
        const double perEntry = (m.peakMB - base.peakMB) * 1048576.0 / static_cast<double>(entries);
        const bool within = perEntry <= BytesPerEntry && (entries != 2000000u || m.peakMB <= TwoMillionMB);
        char note[96];
        std::snprintf(note, sizeof note, "%.0f bytes an entry %s", perEntry, verdict(within, m.status == 0));
        Row("energy: xlsQuantities", std::to_string(entries), FileMB(results), m, note);
    }

    const std::pair<Refused, const char*> refusals[] = {
        {Refused::TopLevel, "model: [] at the top level"},  {Refused::InElement, "model: [] in an element"},
        {Refused::InProject, "model: [] in /project"},      {Refused::InChildItem, "model: [] in a child item"},
        {Refused::InQuantities, "model: [] in quantities"}, {Refused::DefinitionName, "model: [] as a name"},
        {Refused::ElementGuid, "model: [] as a GUID"}};
    for (const auto& [where, what] : refusals) {
        const fs::path plain = folder / "plain.json", refused = folder / "refused.json";
        if (!WriteRefused(plain, where, 0) || !WriteRefused(refused, where, Megabytes90 / 3))
            return 1;
        const ReportBench::Measure p = run({command, "report", plain.string(), "-o", report});
        const ReportBench::Measure m = run({command, "report", refused.string(), "-o", report});
        Row(what, "-", FileMB(refused), m,
            verdict(m.peakMB <= p.peakMB + RefusalBesideMB, p.status == 1 && m.status == 1 && !m.timedOut));
    }

    for (std::size_t elements : {100000u, 300000u}) {
        const fs::path model = folder / "model.json";
        if (!ReportBench::WriteModel(model, elements))
            return 1;
        const ReportBench::Measure m = run({command, "report", model.string(), "-o", report});
        Row("model: elements", std::to_string(elements), FileMB(model), m,
            verdict(m.peakMB <= ProgramMB + ElementsTimesFile * FileMB(model), m.status == 0));
    }
    {
        const fs::path model = folder / "items.json";
        if (!WriteItems(model, 300000))
            return 1;
        const ReportBench::Measure m = run({command, "report", model.string(), "-o", report});
        Row("model: classification items", "300000", FileMB(model), m,
            verdict(m.peakMB <= ProgramMB + DocumentTimesFile * FileMB(model), m.status == 0));
    }
    return allWithin ? 0 : 1;
}
