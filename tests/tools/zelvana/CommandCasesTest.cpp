// `zelvana report` on awkward inputs and outputs, as a user meets them: each case gives its
// exit status and the lines it prints, writes what it says and nothing else, and leaves no
// temporary file beside its outputs nor in the temporary folder.
#include "CommandOutput.hpp"
#include "FileContents.hpp"
#include "OrdinaryUser.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The built command. Each run below starts this path, either prepended to the arguments by
// Scratch::Run or, in a shell line of its own, through the ZELVANA variable that Run or the test
// sets.
const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";
// The example model. Each Scratch copies it in as house.json, and its text is the base that
// WithDoorServiceLife, WithConcreteNamed and LargeModel edit.
const std::string House = std::string(ZELVANA_SOURCE_DIR) + "/examples/two-storey-house.json";
// The example energy results. Each Scratch copies them in as energy.json, and EnergyWith edits a
// copy of this text.
const std::string Energy = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house-energy.json";
// The add-on module. The cases that name it with --addon copy or link it into the scratch folder
// and then compare the copy byte for byte with this file, so a module the command replaced shows
// up.
const std::string AddOn = std::string(ZELVANA_BINARY_DIR) + "/Zelvana.so";
// The wall docs/lca-data.md works through by hand.
const std::string Wall = std::string(ZELVANA_SOURCE_DIR) + "/examples/hand-written-wall.json";

using zelvana_test::ExpectSaid;
using zelvana_test::ReadFile;

// A folder for one case: inputs copied in, a private temporary folder for the command.
class Scratch : public zelvana_test::ScratchFolder {
public:
    // With OwnTemporaryFolder, TMPDIR points at this folder's tmp/ for as long as the object
    // lives. Every command started from here inherits it, so Leftovers can see anything left in
    // the temporary folder.
    Scratch() : ScratchFolder("zelvana-cases", OwnTemporaryFolder)
    {
        // Every case starts with these two inputs. With the tmp folder and the "there" folder that
        // the Table loop adds, a fresh folder holds 4 entries, which is the count the non-UTF-8
        // name case expects.
        fs::copy_file(House, folder / "house.json");
        fs::copy_file(Energy, folder / "energy.json");
    }
    // The command as the shell runs it, from this folder: the program with `arguments`, or a
    // line of its own ("{ ... }") for a case that needs the shell around the program, with
    // $ZELVANA naming the program.
    zelvana_test::CommandResult Run(const std::string& arguments) const
    {
        // A line starting "{ " goes to the shell as it is, with ZELVANA in its environment, so the
        // line names the program as "$ZELVANA". Either way the command runs in this folder.
        if (arguments.starts_with("{ "))
            return zelvana_test::RunCommand(arguments, {{"ZELVANA=" + Program}, folder});
        // The arguments pass through /bin/sh -c unquoted, so a case may use $(printf ...) or
        // redirections in them.
        return zelvana_test::RunCommand(Program + " " + arguments, {{}, folder});
    }
    // Temporary files of ours: hidden ".<name>.<number>.tmp" siblings, or anything in tmp/.
    std::vector<std::string> Leftovers() const
    {
        // Collects the paths of leftovers; an empty list is what every check wants.
        std::vector<std::string> found;
        // Recursive, so temporary files beside an output in a subfolder (ch/, far/, there/) are
        // found too. Links are listed but not followed.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The size test needs at least one character between the leading dot and ".tmp":
            // ".x.tmp" (6 characters) counts, ".tmp" does not. ".saving" is the old temporary name
            // that one case plants on purpose, and any direct child of tmp/ counts as well.
            if ((name.size() > 5 && name[0] == '.' && name.ends_with(".tmp")) || name.ends_with(".saving") ||
                name.starts_with(".zelvana-charts-") || entry.path().parent_path() == folder / "tmp")
                found.push_back(entry.path().string());
        }
        return found;
    }
};

// Width and height from a JPEG's frame header, 0 when the file is not a whole JPEG.
std::pair<int, int> JpegSize(const std::string& bytes)
{
    // The file must start with the start-of-image marker FF D8 and end with the end-of-image
    // marker FF D9, so an image cut short gives (0, 0).
    if (bytes.size() < 4 || bytes.compare(0, 2, "\xFF\xD8") != 0 || bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") != 0)
        return {0, 0};
    // Walks the segments after the start marker. The bound i + 9 < size keeps every byte the frame
    // header read touches (up to i + 8) inside the string.
    for (std::size_t i = 2; i + 9 < bytes.size();) {
        // Each segment must begin with FF; anything else means the walk has lost its place, and no
        // size is claimed.
        if (static_cast<unsigned char>(bytes[i]) != 0xFF)
            return {0, 0};
        const unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
        // The two-byte big-endian length counts itself but not the marker, hence the step of 2 +
        // length below. For example, an APP0 segment at i = 2 with length 16 puts the next marker
        // at i = 20.
        const std::size_t length =
            (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
        // C0 (baseline) and C2 (progressive) frame headers hold the precision at i + 4, the height
        // at i + 5..6 and the width at i + 7..8. For example, 01 7C is 380 and 03 48 is 840, which
        // gives the pie chart's (840, 380).
        if (marker == 0xC0 || marker == 0xC2) {
            auto at = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(bytes[k])); };
            return {(at(i + 7) << 8) | at(i + 8), (at(i + 5) << 8) | at(i + 6)};
        }
        // Any other segment is skipped whole. A file with no C0 or C2 segment before the bound
        // runs out gives (0, 0).
        i += 2 + length;
    }
    return {0, 0};
}

// The text of `file` with the first `text` in it replaced.
std::string Replaced(const std::string& file, const std::string& text, const std::string& replacement)
{
    // ReadFile gives an empty string for a file it cannot read, so the find below then finds
    // nothing.
    std::string content = ReadFile(file);
    // Only the first occurrence is replaced. If `text` is missing, find gives npos and
    // std::string::replace throws std::out_of_range, which GoogleTest reports as a failure of the
    // test.
    content.replace(content.find(text), text.size(), replacement);
    return content;
}

// The example energy results with the first `text` replaced.
std::string EnergyWith(const std::string& text, const std::string& replacement)
{
    // Edits a copy of the energy text; the copy in each scratch folder stays the example.
    return Replaced(Energy, text, replacement);
}

// Rewrites the "Doors=40;" entry of the example's service lives to `years`, for the case that
// gives doors a service life of 0.
std::string WithDoorServiceLife(int years)
{
    // Matching the opening quote as well keeps the edit on the entry that starts the quoted list.
    return Replaced(House, "\"Doors=40;", "\"Doors=" + std::to_string(years) + ";");
}

// The example house with its concrete named `name`.
std::string WithConcreteNamed(const std::string& name)
{
    // The quotes around both names make only a whole JSON string change, not a longer name that
    // starts the same way.
    return Replaced(House, "\"Concrete C30/37\"", "\"" + name + "\"");
}

// Also true for a dangling link, since is_symlink looks at the link itself and not at what it
// leads to.
bool IsLink(const fs::path& path)
{
    // With the error_code overload, a path that does not exist gives false instead of throwing.
    std::error_code ec;
    return fs::is_symlink(path, ec);
}

// What an independent reader finds of a workbook: the checker's verdict.
void ExpectWholeWorkbook(const std::string& path)
{
    // ZELVANA_CHECK_XLSX is a checker program given at build time. Exit 0 is its verdict that the
    // workbook is whole, and a checker that cannot start gives 127, which fails here.
    const zelvana_test::CommandResult check = zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, path});
    // The checker's own output goes into the failure message, so a failure says what it found
    // wrong.
    EXPECT_EQ(check.status, 0) << path << ": " << check.output;
}

// A model with one layer attribute and one element of type 1 on it, and nothing else: the "nothing
// to count" case expects warnings that no element is layered and that both floor areas are 0.
const std::string WallWithoutLayers = R"({"format": "zelvana-model", "version": 1,
  "attributes": {"layers": [{"index": 1, "name": "Walls", "guid": "13DEEF86-AB10-41D0-B646-E1F40A097C97"}]},
  "elements": [{"guid": "58D5563D-AB2C-431E-A315-128862C33A4F", "type": 1, "layer": 1}]})";

}  // namespace

// Each case gets a fresh Scratch with an added "there" folder, then runs its arrange, the command,
// the printed-text checks, its own check and the leftover check. In this table, status 1 goes with
// an input that cannot be read or is the wrong kind, 2 with names refused before anything is
// written, and 3 with an output that cannot be written.
TEST(CommandCases, Table)
{
    struct Case {
        // Shown by SCOPED_TRACE, so a failure names its case.
        const char* name;
        // Makes the case's files in the folder and gives the command's arguments.
        std::function<std::string(Scratch&)> arrange;
        // The exit status the command must end with.
        int status;
        // Matched as substrings of standard output and standard error together, by ExpectSaid.
        std::vector<std::string> said;  // each must appear in what the command printed
        // None of these may appear anywhere in the output, for example "written to" where the run
        // must write nothing.
        std::vector<std::string> notSaid;
        // Checks the files afterwards (empty: nothing to check beyond the leftovers).
        std::function<void(Scratch&, const std::string& output)> check;
    };
    // Read once from the source example; the copy in each scratch folder must still equal it after
    // a refused run.
    const std::string unchangedHouse = ReadFile(House);
    // For cases whose refusal concerns the model: its copy keeps every byte.
    auto houseUnchanged = [&](Scratch& s, const std::string&) {
        EXPECT_EQ(ReadFile(s.Path("house.json")), unchangedHouse);
    };
    // For refusals that must come before the report is written.
    auto noReport = [](Scratch& s, const std::string&) { EXPECT_FALSE(fs::exists(s.Path("r.xlsx"))); };
    // The energy results' text, for the chart-name cases that copy them under a chart image's
    // name.
    const std::string unchangedEnergy = ReadFile(Energy);
    // A chart name refused: the inputs as they were, and nothing written at all.
    auto nothingWritten = [&](Scratch& s, const std::string&) {
        EXPECT_EQ(ReadFile(s.Path("house.json")), unchangedHouse);
        EXPECT_EQ(ReadFile(s.Path("energy.json")), unchangedEnergy);
        // Inputs put under a chart image's name: the pie name holds the copied house and the bar
        // name the copied energy results, as their cases arrange.
        for (const char* input : {"ch/rep-pie.jpg", "ch/rep2-bar.jpg"}) {
            // Only the case that made the input has it; in the other cases the name is absent and
            // is not checked.
            if (fs::exists(s.Path(input))) {
                EXPECT_EQ(ReadFile(s.Path(input)),
                          std::string(input).ends_with("pie.jpg") ? unchangedHouse : unchangedEnergy);
            }
        }
        // The report and image names of the three rep cases. None of them may exist after a
        // refusal, including the image that would have been written first.
        for (const char* output : {"rep.xlsx", "rep2.xlsx", "rep3.xlsx", "ch/rep-bar.jpg", "ch/rep2-pie.jpg",
                                   "ch/rep3-pie.jpg", "ch/rep3-bar.jpg"})
            EXPECT_FALSE(fs::exists(s.Path(output))) << output;
    };
    // A dangling link refused: still the same link, and no report.
    auto stillLink = [](const char* link, const char* leadsTo) {
        // Returns a check that captures the link's name and target. read_symlink compares the
        // stored target text, so a link rewritten, replaced by a file or followed and written
        // through fails.
        return [link, leadsTo](Scratch& s, const std::string&) {
            EXPECT_TRUE(IsLink(s.Path(link)));
            EXPECT_EQ(fs::read_symlink(s.Path(link)).string(), leadsTo);
            EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
        };
    };
    // Each case's arrange runs in the scratch folder after "there" is made, so links into there/
    // find an existing folder.
    const Case cases[] = {
        {"version", [](Scratch&) { return "--version"; }, 0, {"zelvana 26.07\n"}, {}, {}},
        {"report over the model",
         [](Scratch&) { return "report house.json -o house.json"; },
         2,
         {"house.json: is the input house.json; the report would replace it"},
         {},
         houseUnchanged},
        {"report over a hard link to the model",
         [](Scratch& s) {
             // Two names for one file: the refusal has to recognise the model by the file itself,
             // since "linked.xlsx" shares no name with "house.json".
             fs::create_hard_link(s.Path("house.json"), s.Path("linked.xlsx"));
             // The output name ends in .xlsx, yet the expected message treats it as the input.
             return "report house.json -o linked.xlsx";
         },
         2,
         {"linked.xlsx: is the input house.json"},
         {},
         houseUnchanged},
        {"report over the energy results",
         [](Scratch&) { return "report house.json -o energy.json --energy energy.json"; },
         2,
         {"energy.json: is the input energy.json"},
         {},
         {}},
        {"model saved over the energy results",
         [](Scratch&) { return "report house.json -o r.xlsx --energy energy.json --save energy.json"; },
         2,
         {"energy.json: is the energy results energy.json; the model would replace them"},
         {},
         noReport},
        {"model saved over itself",
         [](Scratch&) { return "report house.json -o r.xlsx --save house.json"; },
         0,
         {"Model saved to "},
         {},
         [](Scratch& s, const std::string&) {
             // Saving the model onto its own input is allowed. The file still holds a model in the
             // "zelvana-model" format, not a report or an empty file.
             EXPECT_NE(ReadFile(s.Path("house.json")).find("\"zelvana-model\""), std::string::npos);
         }},
        {"name that is not UTF-8",
         [](Scratch&) { return "report house.json -o $(printf 'r\\377port.xlsx')"; },
         2,
         {"is not valid UTF-8"},
         {},
         [](Scratch& s, const std::string&) { EXPECT_EQ(s.Count(), 4u); }},
        {"saved model under a name that is not UTF-8: the bytes as given",
         [](Scratch&) { return "report house.json -o r.xlsx --save $(printf 'm\\377.json')"; },
         0,
         {"Model saved to "},
         {},
         [](Scratch& s, const std::string&) { EXPECT_TRUE(fs::exists(s.folder / "m\xFF.json")); }},
        {"240-byte names",
         [](Scratch&) {
             // 235 characters plus ".xlsx" or ".json" make 240-byte names; both outputs must be
             // written. The "256-byte name" case below, 251 plus 5, is refused by the system.
             return "report house.json -o " + std::string(235, 'r') + ".xlsx --save " + std::string(235, 'm') + ".json";
         },
         0,
         {"Report written to ", "Model saved to "},
         {},
         [](Scratch& s, const std::string&) {
             // Found under the full name, not a shortened one.
             EXPECT_TRUE(fs::exists(s.Path(std::string(235, 'r') + ".xlsx")));
             EXPECT_TRUE(fs::exists(s.Path(std::string(235, 'm') + ".json")));
         }},
        {"report to the standard output, a pipe",
         [](Scratch&) { return "report house.json -o /dev/stdout | cat > piped.xlsx"; },
         0,
         {"Report written to /dev/stdout"},
         {},
         [](Scratch& s, const std::string&) {
             // The report goes through a pipe into cat and from there into piped.xlsx. Since
             // "Report written to" still reaches the captured output, the command prints it to
             // standard error, and the checker accepting piped.xlsx means no message got mixed
             // into the workbook.
             EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, s.Path("piped.xlsx")}).status, 0);
         }},
        {"report to the standard output, a file",
         [](Scratch&) { return "report house.json -o /dev/stdout > piped.xlsx"; },
         0,
         {"Report written to /dev/stdout"},
         {},
         [](Scratch& s, const std::string&) {
             // The same with standard output redirected to a regular file.
             EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, s.Path("piped.xlsx")}).status, 0);
         }},
        {"a link planted at the old temporary name",
         [](Scratch& s) {
             // A file that a writer following the planted link would overwrite.
             std::ofstream(s.Path("victim.txt")) << "keep";
             // A link at "saved.json.saving", a fixed temporary name, leading to the victim file.
             // The save must not write through it.
             fs::create_symlink(s.Path("victim.txt"), s.Path("saved.json.saving"));
             return "report house.json -o r.xlsx --save saved.json";
         },
         0,
         {"Model saved to "},
         {},
         [](Scratch& s, const std::string&) {
             // The victim keeps its content.
             EXPECT_EQ(ReadFile(s.Path("victim.txt")), "keep");
             // Leftovers reports any ".saving" name, so the link that the test planted itself is
             // removed before that check.
             fs::remove(s.Path("saved.json.saving"));
         }},
        {"charts",
         [](Scratch& s) {
             // --charts takes an existing folder; the "charts folder missing" case shows the
             // command does not make one.
             fs::create_directory(s.Path("charts"));
             // The images are named after the report: r.xlsx gives r-pie.jpg and r-bar.jpg.
             return "report house.json -o r.xlsx --charts charts";
         },
         0,
         {"Chart written to "},
         {},
         [](Scratch& s, const std::string&) {
             // JpegSize checks that the file is a whole JPEG and what frame it has: the pie is 840
             // by 380 pixels.
             EXPECT_EQ(JpegSize(ReadFile(s.Path("charts/r-pie.jpg"))), std::make_pair(840, 380));
             // The bar chart is 1050 by 380 pixels.
             EXPECT_EQ(JpegSize(ReadFile(s.Path("charts/r-bar.jpg"))), std::make_pair(1050, 380));
             // Exactly the two images; nothing else, such as a temporary file, stays in the
             // folder.
             EXPECT_EQ(std::distance(fs::directory_iterator(s.Path("charts")), fs::directory_iterator()), 2);
         }},
        {"dangling link as the report: written where it leads",
         [](Scratch& s) {
             // A relative link target is resolved from the link's folder, so the report must
             // appear at there/t.xlsx, inside the folder the loop made.
             fs::create_symlink("there/t.xlsx", s.Path("out.xlsx"));
             // The link is dangling when the command starts.
             return "report house.json -o out.xlsx";
         },
         0,
         {"Report written to "},
         {},
         [](Scratch& s, const std::string&) {
             // The link stays a link; the report was not put in its place.
             EXPECT_TRUE(IsLink(s.Path("out.xlsx")));
             ExpectWholeWorkbook(s.Path("there/t.xlsx"));
         }},
        {"dangling link as the saved model: written where it leads",
         [](Scratch& s) {
             // An absolute target this time, for the saved model.
             fs::create_symlink(s.Path("there/m.json"), s.Path("m.json"));
             return "report house.json -o r.xlsx --save m.json";
         },
         0,
         {"Model saved to "},
         {},
         [](Scratch& s, const std::string&) {
             EXPECT_TRUE(IsLink(s.Path("m.json")));
             // The model arrives at the link's target.
             EXPECT_NE(ReadFile(s.Path("there/m.json")).find("\"zelvana-model\""), std::string::npos);
         }},
        {"dangling link into a missing folder as the report",
         [](Scratch& s) {
             // "nowhere" does not exist, so the link leads where no file can be made.
             fs::create_symlink("nowhere/t.xlsx", s.Path("out.xlsx"));
             // Status 3 with the system's reason, and the link kept as it was.
             return "report house.json -o out.xlsx";
         },
         3,
         {"out.xlsx: is a link to nowhere/t.xlsx, where no file can be written: No such file or directory\n"},
         {"Report written"},
         stillLink("out.xlsx", "nowhere/t.xlsx")},
        {"dangling link into a missing folder as the saved model",
         [](Scratch& s) {
             fs::create_symlink("nowhere/m.json", s.Path("m.json"));
             return "report house.json -o r.xlsx --save m.json";
         },
         3,
         {"m.json: is a link to nowhere/m.json, where no file can be written: No such file or directory\n"},
         {"written to"},
         stillLink("m.json", "nowhere/m.json")},
        {"link to a closed standard output",
         [](Scratch& s) {
             // The shell closes standard output before the program starts (>&- below), so the
             // descriptor this link names does not exist in the program.
             fs::create_symlink("/proc/self/fd/1", s.Path("out.xlsx"));
             // The refusal names the link and its target before anything is written.
             return "report house.json -o out.xlsx >&-";
         },
         3,
         {"out.xlsx: is a link to /proc/self/fd/1, where no file can be written: Bad file descriptor\n"},
         {"written to"},
         stillLink("out.xlsx", "/proc/self/fd/1")},
        {"chart image named as the model",
         [](Scratch& s) {
             // The model is given under the name the pie image of rep.xlsx would take in ch/.
             fs::create_directory(s.Path("ch"));
             // A copy of the house, which nothingWritten expects to stay unchanged.
             fs::copy_file(s.Path("house.json"), s.Path("ch/rep-pie.jpg"));
             // Writing the pie image would replace the input that was read.
             return "report ch/rep-pie.jpg -o rep.xlsx --charts ch";
         },
         2,
         {"rep-pie.jpg: is the input ch/rep-pie.jpg; the chart image would replace it\n"},
         {"written to"},
         nothingWritten},
        {"chart image named as the energy results",
         [](Scratch& s) {
             // The same, with the energy results under the bar image's name.
             fs::create_directory(s.Path("ch"));
             // A copy of the energy results; nothingWritten compares bar names with them.
             fs::copy_file(s.Path("energy.json"), s.Path("ch/rep2-bar.jpg"));
             // The second report name keeps this case's files apart from the first chart case in
             // the shared nothingWritten list.
             return "report house.json -o rep2.xlsx --energy ch/rep2-bar.jpg --charts ch";
         },
         2,
         {"rep2-bar.jpg: is the input ch/rep2-bar.jpg; the chart image would replace it\n"},
         {"written to"},
         nothingWritten},
        {"chart image named as the saved model",
         [](Scratch& s) {
             // Here no file is in the way: the clash is between two outputs, the saved model and
             // the pie image of rep3.xlsx.
             fs::create_directory(s.Path("ch"));
             // Refused before anything is written, so neither "written to" nor "Model saved"
             // appears.
             return "report house.json -o rep3.xlsx --charts ch --save ch/rep3-pie.jpg";
         },
         2,
         {"rep3-pie.jpg: is where the model is saved (--save ch/rep3-pie.jpg); the chart image and the model cannot "
          "be one file\n"},
         {"written to", "Model saved"},
         nothingWritten},
        {"chart image that cannot be written after the report",
         [](Scratch& s) {
             // A folder where the bar image would go. The report and the pie image are written
             // first, then the bar image fails with "Is a directory".
             fs::create_directories(s.Path("ch/r-bar.jpg"));
             // Status 3, and the message names, with full paths, every file written before the
             // failure.
             return "report house.json -o r.xlsx --charts ch";
         },
         3,
         // What stays is told in full: the report and the image written before.
         {"r-bar.jpg: the chart image could not be written: Is a directory; the report was written to /",
          "r.xlsx, the chart image to /", "/ch/r-pie.jpg\n"},
         {"Report written"},
         [](Scratch& s, const std::string&) { ExpectWholeWorkbook(s.Path("r.xlsx")); }},
        {"model saved over the report under another spelling",
         [](Scratch&) { return "report house.json -o q.xlsx --save ./q.xlsx"; },
         2,
         {"./q.xlsx: the model cannot be saved over the report\n"},
         {"written to"},
         [](Scratch& s, const std::string&) { EXPECT_FALSE(fs::exists(s.Path("q.xlsx"))); }},
        {"model saved over a chart image named relatively",
         [](Scratch&) { return "report house.json -o q.xlsx --charts . --save q-pie.jpg"; },
         2,
         {"q-pie.jpg: is where the model is saved (--save q-pie.jpg)"},
         {"written to"},
         [](Scratch& s, const std::string&) {
             // --charts . puts the pie image of q.xlsx in the scratch folder itself, at the name
             // given to --save. Neither output is written.
             EXPECT_FALSE(fs::exists(s.Path("q.xlsx")));
             EXPECT_FALSE(fs::exists(s.Path("q-pie.jpg")));
         }},
        {"chart image a link to the report not yet written",
         [](Scratch& s) {
             // The link exists before the report does, so the clash must be found by where the
             // link leads, not by an existing file.
             fs::create_directory(s.Path("ch"));
             // The relative target "../rep.xlsx" is resolved from ch/, which gives the report in
             // the scratch folder.
             fs::create_symlink("../rep.xlsx", s.Path("ch/rep-pie.jpg"));
             return "report house.json -o rep.xlsx --charts ch";
         },
         2,
         {"rep-pie.jpg: is the report rep.xlsx; the chart image would replace it\n"},
         {"written to"},
         [&](Scratch& s, const std::string& output) {
             // The link is left in place, and nothing is written through it.
             EXPECT_TRUE(IsLink(s.Path("ch/rep-pie.jpg")));
             nothingWritten(s, output);
         }},
        {"chart image a link to the other",
         [](Scratch& s) {
             // One image name leads to the other image, so writing both would make one replace the
             // other.
             fs::create_directory(s.Path("ch"));
             // The relative target is resolved within ch/.
             fs::create_symlink("rep-bar.jpg", s.Path("ch/rep-pie.jpg"));
             return "report house.json -o rep.xlsx --charts ch";
         },
         2,
         {"rep-pie.jpg: leads to the other chart image ", "rep-bar.jpg; one image would replace the other\n"},
         {"written to"},
         [&](Scratch& s, const std::string& output) {
             EXPECT_TRUE(IsLink(s.Path("ch/rep-pie.jpg")));
             nothingWritten(s, output);
         }},
        {"charts in the folder above where a link leads",
         [](Scratch& s) {
             // A chain of folders for the link to lead into.
             fs::create_directories(s.Path("far/sub"));
             // "near" is a link to far/sub, so "near/.." resolved by the system is far, not the
             // scratch folder that cutting ".." from the text would give.
             fs::create_directory_symlink("far/sub", s.Path("near"));
             // The images must land where the system puts "near/..", in far/.
             return "report house.json -o r.xlsx --charts near/..";
         },
         0,
         {"far/r-pie.jpg\n", "far/r-bar.jpg\n"},
         {},
         [](Scratch& s, const std::string&) {
             // The pie image is whole and of the usual size in far/.
             EXPECT_EQ(JpegSize(ReadFile(s.Path("far/r-pie.jpg"))), std::make_pair(840, 380));
             // Nothing appears in the scratch folder, which is where reading "near/.." as text
             // would lead.
             EXPECT_FALSE(fs::exists(s.Path("r-pie.jpg")));
         }},
        {"model saved over the add-on module",
         [](Scratch& s) {
             // A copy of the module, so the test can see whether the command replaced it.
             fs::copy_file(AddOn, s.Path("addon.so"));
             // The module is named "./addon.so" and the save target "addon.so": two spellings of
             // one file, and the refusal must see through them.
             return "report house.json -o r.xlsx --addon ./addon.so --save addon.so";
         },
         2,
         {"addon.so: is the add-on module ./addon.so; the model would replace it\n"},
         {"written to"},
         [](Scratch& s, const std::string&) {
             // Byte equality with the built module; a replaced module fails with the stated
             // message.
             EXPECT_TRUE(ReadFile(s.Path("addon.so")) == ReadFile(AddOn)) << "the module was replaced";
             EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
         }},
        {"report over the add-on module",
         [](Scratch& s) {
             // The module under a report's name.
             fs::copy_file(AddOn, s.Path("addon.xlsx"));
             // The same file given as both the module and the report.
             return "report house.json -o addon.xlsx --addon ./addon.xlsx";
         },
         2,
         {"addon.xlsx: is the input ./addon.xlsx; the report would replace it\n"},
         {"written to"},
         [](Scratch& s, const std::string&) {
             // The module's bytes stay those of the build.
             EXPECT_TRUE(ReadFile(s.Path("addon.xlsx")) == ReadFile(AddOn)) << "the module was replaced";
         }},
        {"add-on module named without a folder",
         [](Scratch& s) {
             // A link, so the name has no folder part while the module stays the build's own.
             fs::create_symlink(AddOn, s.Path("addon.so"));
             // A name without a slash must still be found from the working folder: the run
             // succeeds and does not say "cannot load".
             return "report house.json -o r.xlsx --addon addon.so";
         },
         0,
         {"Report written to "},
         {"cannot load"},
         [](Scratch& s, const std::string&) { ExpectWholeWorkbook(s.Path("r.xlsx")); }},
        {"working folder removed",
         [](Scratch&) {
             // The shell makes a folder, enters it and removes it, then runs the command with the
             // model named by its full path ($d is the scratch folder) but the report named
             // relatively. With no working folder to resolve it from, the run must end with status
             // 3 and a reason, and must not print "terminate".
             return "{ d=$PWD; mkdir gone && cd gone && rmdir ../gone && \"$ZELVANA\" report \"$d/house.json\" -o "
                    "r.xlsx; }";
         },
         3,
         {"zelvana: r.xlsx: the working folder cannot be found (No such file or directory); name the output by its "
          "full "
          "path\n"},
         {"terminate", "written to"},
         {}},
        {"report folder behind a loop of links",
         [](Scratch& s) {
             // A link to itself: resolving any path through it fails with "Too many levels of
             // symbolic links".
             fs::create_symlink("loop", s.Path("loop"));
             // The loop sits in the report's folder part, so the message names the folder and not
             // "does not exist".
             return "report house.json -o loop/r.xlsx";
         },
         3,
         {"loop/r.xlsx: folder loop cannot be reached: Too many levels of symbolic links\n"},
         {"does not exist"},
         {}},
        {"charts folder behind a loop of links",
         [](Scratch& s) {
             // The same loop in front of the charts folder.
             fs::create_symlink("loop", s.Path("loop"));
             // Refused before the report, so noReport holds.
             return "report house.json -o r.xlsx --charts loop/ch";
         },
         3,
         {"loop/ch: cannot be reached: Too many levels of symbolic links\n"},
         {"written to"},
         noReport},
        {"charts folder missing",
         [](Scratch&) { return "report house.json -o r.xlsx --charts nowhere/"; },
         3,
         {"nowhere/: the folder does not exist; make it first (--charts takes the folder the images go to)\n"},
         {"written to", "is not a folder"},
         [](Scratch& s, const std::string&) {
             // The command does not make the missing folder.
             EXPECT_FALSE(fs::exists(s.Path("nowhere")));
             // No report either: the charts folder is checked before anything is written.
             EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
         }},
        {"charts folder a link to nowhere",
         [](Scratch& s) {
             // A dangling link where the charts folder should be; the message names where it
             // leads.
             fs::create_symlink("gone", s.Path("ch"));
             // stillLink checks that the link stays as it was and that no report appears.
             return "report house.json -o r.xlsx --charts ch";
         },
         3,
         {"ch: is a link to gone, which does not exist (--charts takes the folder the images go to)\n"},
         {"written to"},
         stillLink("ch", "gone")},
        {"charts folder a file",
         [](Scratch& s) {
             // A regular file named like the charts folder.
             s.Write("ch", "not a folder");
             // The message says "is not a folder", not "does not exist".
             return "report house.json -o r.xlsx --charts ch";
         },
         3,
         {"ch: is not a folder (--charts takes the folder the images go to)\n"},
         {"written to", "does not exist"},
         noReport},
        {"model behind a loop of links",
         [](Scratch& s) {
             // The model's path goes through the loop. This is an input error, so status 1, with
             // the system's reason in place of a "no such file" guess.
             fs::create_symlink("loop", s.Path("loop"));
             // noReport: nothing is written after an input fails.
             return "report loop/house.json -o r.xlsx";
         },
         1,
         {"loop/house.json: Too many levels of symbolic links\n"},
         {"no such file"},
         noReport},
        {"broken pipe, standard error a file",
         [](Scratch&) {
             // The reader is gone before the first byte: every write to the pipe fails.
             return "{ \"$ZELVANA\" report house.json -o /dev/stdout 2> err.log; echo $? > status; } | true";
         },
         0,
         {},
         {},
         [](Scratch& s, const std::string&) {
             // 141 is 128 plus the number of SIGPIPE, the shell's status for a program ended by
             // that signal: the run ends as the broken pipe ends it.
             EXPECT_EQ(ReadFile(s.Path("status")), "141\n");
             // Written to standard error in err.log just before the end, naming the cause and that
             // nothing was written.
             EXPECT_EQ(ReadFile(s.Path("err.log")), "zelvana: stopped by Broken pipe; nothing was written\n");
             // The private temporary folder holds nothing, even though the run was ended by the
             // signal.
             EXPECT_TRUE(s.TmpEmpty());
         }},
        {"model saved to the standard error, a file",
         [](Scratch&) {
             // Standard error is redirected to err.log, and the model is to be saved to
             // /dev/stderr, the same file.
             return "{ \"$ZELVANA\" report house.json -o r.xlsx --save /dev/stderr 2> err.log; echo $? > status; }";
         },
         0,
         {},
         {},
         [](Scratch& s, const std::string&) {
             // Status 2: refused before any writing.
             EXPECT_EQ(ReadFile(s.Path("status")), "2\n");
             // The message goes to err.log and explains the refusal.
             EXPECT_EQ(ReadFile(s.Path("err.log")),
                       "zelvana: /dev/stderr: is the standard error, where the run's messages go; give the file a name "
                       "of its own\n");
             // No report, since the refusal comes first.
             EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
         }},
        {"chart image linked to the standard error, a pipe",
         [](Scratch& s) {
             // The folder for the images, made by the case.
             fs::create_directory(s.Path("ch"));
             // The pie image's name leads to the run's standard error.
             fs::create_symlink("/dev/stderr", s.Path("ch/r-pie.jpg"));
             // Standard error joins standard output in the pipe to cat, so both the refusal and
             // the status that echo prints reach the captured output. "status 2" is the command's
             // exit status.
             return "{ \"$ZELVANA\" report house.json -o r.xlsx --charts ch 2>&1; echo \"status $?\"; } | cat";
         },
         0,
         {"r-pie.jpg: is the standard error, where the run's messages go; the chart image would replace them\n",
          "status 2\n"},
         {"written to"},
         noReport},
        {"256-byte name",
         [](Scratch&) { return "report house.json -o " + std::string(251, 'r') + ".xlsx"; },
         3,
         {"the report could not be written: File name too long (the add-on says \"The Save faild!\")"},
         {},
         [](Scratch& s, const std::string&) {
             // 251 plus 5 makes 256 bytes, which the system refuses. Names() leaves tmp/ out, so
             // only the two inputs and "there" may remain: no partial report and no temporary
             // sibling.
             EXPECT_EQ(s.Names(), (std::vector<std::string>{"energy.json", "house.json", "there"}));
         }},
        {"report through a link to a full device",
         [](Scratch& s) {
             // Writes to /dev/full fail with "No space left on device"; reached through a link,
             // the command writes to the device.
             fs::create_symlink("/dev/full", s.Path("full.xlsx"));
             // The link survives the failed write, as the check shows.
             return "report house.json -o full.xlsx";
         },
         3,
         {"full.xlsx: the report could not be written: No space left on device (the add-on says \"The Save "
          "faild!\")"},
         {},
         [](Scratch& s, const std::string&) { EXPECT_TRUE(IsLink(s.Path("full.xlsx"))); }},
        {"a name longer than a cell",
         [](Scratch& s) {
             // 32,768 UTF-16 units; the cut falls between the two units of the last character.
             s.Write("long.json", WithConcreteNamed(std::string(32765, 'a') + "\xF0\x9F\x98\x80"
                                                                              "b"));
             // Concrete is the material whose name is made too long.
             return "report long.json -o r.xlsx";
         },
         0,
         {"zelvana: warning: the add-on says \"A name is longer than a cell holds (32,767 characters); the report "
          "shows it shortened, ending in \"\xE2\x80\xA6\": \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\xE2\x80\xA6\" "
          "(names "
          "shortened: 1).\"\n",
          "Report written to "},
         {},
         [](Scratch& s, const std::string&) {
             // The workbook with the shortened names is still whole for the checker.
             ExpectWholeWorkbook(s.Path("r.xlsx"));
             // Each cell longer than 100 characters must hold 32765 letters a and then "…" (code
             // 8230), 32766 in all: the emoji pair that crosses the 32,767 limit is dropped whole,
             // not split, and the "b" after it goes too.
             const std::string script = "import openpyxl,sys\n"
                                        "m = openpyxl.load_workbook(sys.argv[1])['Material CO2 report']\n"
                                        "for c in m['B']:\n"
                                        "    v = c.value\n"
                                        "    if isinstance(v, str) and len(v) > 100:\n"
                                        "        print(len(v), ord(v[-1]), set(v[:-1]) == {'a'})\n";
             // The concrete is in three layers.
             EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_PYTHON, "-c", script, s.Path("r.xlsx")}).output,
                       "32766 8230 True\n32766 8230 True\n32766 8230 True\n");
         }},
        {"service life 0",
         [](Scratch& s) {
             // Doors get a service life of 0; the run still ends with 0 and a report.
             s.Write("life0.json", WithDoorServiceLife(0));
             // The warning quotes the add-on's own text, spelling included.
             return "report life0.json -o r.xlsx";
         },
         0,
         {"zelvana: warning: the add-on says \"Service life canot be less than 1!\"\n", "Report written to "},
         {},
         [](Scratch&, const std::string& output) {
             // The first and last positions of "canot" are the same, so the warning is printed
             // once, however often the add-on gives it.
             EXPECT_EQ(output.find("canot"), output.rfind("canot")) << "warned more than once";
         }},
        {"nothing to count",
         [](Scratch& s) {
             // The model with nothing layered in it.
             s.Write("bare.json", WallWithoutLayers);
             // Still status 0: with nothing to count, the command only warns.
             return "report bare.json -o r.xlsx";
         },
         0,
         {"zelvana: warning: no element of the model has a layered structure",
          "zelvana: warning: the gross floor area (FLOORAREA) is 0: the report holds 0 in the per-area cells of the "
          "operational row",
          "zelvana: warning: the reference floor area (REFERENCE_FLOORAREA) is 0: the report holds 0 in the per-area "
          "cells of every row but the operational one (\"-\" in the palette), and its TOTAL per-area figures, the "
          "headline's per m2 and year too, add only the rows that have an area: those rows are left out\n"},
         {},
         {}},
        // The gypsum board is in a wall left out by its INCLUDE, which the add-on counts here.
        {"materials without a GWP value",
         [](Scratch& s) {
             // The lca-house example with its first "value": false set to true, changing an
             // INCLUDE value.
             s.Write("lca-house.json", Replaced(std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json",
                                                "\"value\": false", "\"value\": true"));
             // Status 0, with a warning that names the material that has no GWP value.
             return "report lca-house.json -o r.xlsx";
         },
         0,
         {"zelvana: warning: building materials used by elements have no GWP value (LCAID=\"GWP/UNIT\") and count 0: "
          "\"Gypsum Board\"\n"},
         {},
         {}},
        {"energy results as the model",
         [](Scratch&) { return "report energy.json -o r.xlsx"; },
         1,
         {"energy.json looks like energy-evaluation results: give it with --energy"},
         {},
         noReport},
        {"a model as the energy results",
         [](Scratch&) { return "report house.json -o r.xlsx --energy house.json"; },
         1,
         {"house.json: is a model file, not energy-evaluation results"},
         {},
         noReport},
        {"energy results that are no JSON",
         [](Scratch& s) {
             // The text stops after the first key. The key with its quotes is 22 characters, so
             // the colon is at column 24 and the space at 25, and the end of input falls at column
             // 26, as the expected message says.
             s.Write("broken.json", "{\"projectKeyValuesData\": ");
             // Status 1, and no report for results that cannot be read.
             return "report house.json -o r.xlsx --energy broken.json";
         },
         1,
         {"broken.json: line 1, column 26: syntax error while parsing value - unexpected end of input"},
         {},
         noReport},
        {"energy result that is no number",
         [](Scratch& s) {
             // The figure becomes a text; the message gives the JSON pointer of the value.
             s.Write("text.json", EnergyWith("\"co2emission\": 1620.0", "\"co2emission\": \"1620 kg\""));
             // A wrong type is an input error: status 1, no report.
             return "report house.json -o r.xlsx --energy text.json";
         },
         1,
         {"text.json: /projectKeyValuesData/co2emission: a number is expected here\n"},
         {},
         noReport},
        {"energy result key beyond ASCII",
         [](Scratch& s) {
             // A key that starts with the UTF-8 bytes of U+00D7, put before grossFloorArea. It
             // must be passed over without any "error" and the run must succeed.
             s.Write("keys.json", EnergyWith("\"grossFloorArea\"", "\"\xC3\x97"
                                                                   "bad\": 1, \"grossFloorArea\""));
             // The example's own figures still count, and the report is written.
             return "report house.json -o r.xlsx --energy keys.json";
         },
         0,
         {"Report written to "},
         {"error"},
         {}},
    };
    // Cases run one after another, each in a Scratch of its own that is removed at the end of its
    // iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        // Every case gets "there", the target folder of the dangling-link cases. It is counted by
        // Count and listed by Names, which is why those checks expect it.
        fs::create_directory(s.Path("there"));
        // arrange may make files and links, and gives the arguments.
        const std::string arguments = c.arrange(s);
        // The output is standard output and standard error together, as the shell printed them.
        const zelvana_test::CommandResult r = s.Run(arguments);
        EXPECT_EQ(r.status, c.status) << r.output;
        ExpectSaid(r.output, c.said, c.notSaid);
        // A case without a check has only the leftover check below.
        if (c.check)
            c.check(s, r.output);
        // Every case, refused or not, leaves no temporary file anywhere in its folder.
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
}

// The hand-written wall (docs/lca-data.md) with the first `text` replaced.
std::string WallWith(const std::string& text, const std::string& replacement)
{
    // Replaced needs the text in the wall file; TeamworkWall relies on its project line.
    return Replaced(Wall, text, replacement);
}

// The hand-written wall as a Teamwork project of "me" (1, the user) and Ann Berg (2), the set
// that guards property definitions held by `owner` (0: nobody).
std::string TeamworkWall(int owner, bool online)
{
    // Replaces the project object with one that also names the user (1) and adds a teamwork block.
    // The block has two members, member 2 with a full name, and one lockable set,
    // ClassificationsAndProperties, whose "owner" is `owner`.
    return WallWith(
        R"("project": {"name": "Hand-written wall"})",
        R"("project": {"name": "Hand-written wall", "userId": 1}, "teamwork": {"enabled": true, "online": )" +
            std::string(online ? "true" : "false") +
            R"(, "members": [{"id": 1, "login": "me"}, {"id": 2, "login": "ann", "fullName": "Ann Berg"}],
  "lockableSets": [{"name": "ClassificationsAndProperties", "guid": "0F1C2A30-0000-4000-8000-00000000F001", "owner": )" +
            std::to_string(owner) + "}]}");
}

// Energy results the add-on cannot store in the project would leave the report without them,
// though the run looked as if they counted: the run ends, naming why, before anything is
// written. A free Teamwork set is reserved for the delivery, as the settings dialog's "Reserve"
// does, and released after it.
TEST(CommandCases, EnergyResultsTheProjectCannotHoldEndTheRun)
{
    // The start of every refusal in this test: which file, which results, which set.
    const std::string cannot = "zelvana: wall.json: the add-on cannot store the energy results of energy.json: the "
                               "Teamwork set \"ClassificationsAndProperties\" ";
    // The same line online and offline: a set held by another member is named with their full
    // name, login and number.
    const std::string heldByAnn = cannot + "is reserved by Ann Berg (ann, member 2); they must release it first\n";
    // The headline when the energy results count. Without them, the same wall gives 6120.00 (see
    // the documented example).
    const std::string withEnergy = "Total GWP: 28475.00 kg CO2-eq, 3.77 kg CO2-eq/m2/a\n";
    // One line for each figure the host refused to store. The reason in brackets says what the
    // project has instead; -1027 is the error the add-on got.
    auto notTaken = [](const std::string& where, const std::string& figure, const std::string& how) {
        return "zelvana: energy.json: " + where + ": the " + figure + " was not taken (" + how +
               "): the add-on could not store its settings (error -1027)\n";
    };
    struct Case {
        const char* name;
        std::string model;
        int status;
        std::vector<std::string> said;
        // With a value of 0 or more, both the report and the saved model must exist, and the set's
        // owner in the saved model must be that number.
        int heldAfter = -1;  // the set's holder in the saved model; -1: nothing written
        std::vector<std::string> notSaid = {};
    };
    const Case cases[] = {
        {"held by another member", TeamworkWall(2, true), 1, {heldByAnn}},
        {"held by another member, offline", TeamworkWall(2, false), 1, {heldByAnn}},
        {"free, offline",
         TeamworkWall(0, false),
         1,
         {cannot + "is free, but the project is offline (\"online\": false), where nothing can be reserved\n"}},
        {"free",
         TeamworkWall(0, true),
         0,
         {"zelvana: warning: wall.json: the Teamwork set \"ClassificationsAndProperties\" was free: reserved for the "
          "delivery of the energy results, as \"Reserve\" in the settings dialog does, and released after it\n",
          withEnergy},
         0},
        {"held by the user, offline", TeamworkWall(1, false), 0, {withEnergy}, 1, {"Teamwork", "warning"}},
        // Outside Teamwork: a definition of another add-on holds the name the add-on gives its
        // solar yield, so the host refuses every store.
        {"a store the host refuses",
         WallWith(R"({"guid": "0F1C2A30-0000-4000-8000-000000000224")",
                  R"({"guid": "0F1C2A30-0000-4000-8000-0000000002F9", "name": "Solar Panels", "description": "roof",
                      "valueType": "real", "collectionType": "single", "default": 0.0},
                     {"guid": "0F1C2A30-0000-4000-8000-000000000224")"),
         4,
         {notTaken("/energySourcesFactor/dataArray/1/carbonFootprint", "electricity factor 0.366",
                   "the project has no ELECTRICITY_S_FACTOR"),
          notTaken("/projectKeyValuesData/grossFloorArea", "gross floor area 151", "FLOORAREA is 100"),
          notTaken("/projectKeyValuesData/co2emission", "operational CO2 emission 1620", "OPERATIONAL_EMISSION is 20"),
          notTaken("/xlsValues/multiThermalBlockXLSData/0/xlsQuantities/2/second/values", "solar yield 3150",
                   "the project has no SOLAR_PANELS")}},
        // The add-on stores into the first definition of a value and counts the last one.
        {"a second definition of the gross floor area",
         WallWith(R"({"guid": "0F1C2A30-0000-4000-8000-000000000223")",
                  R"({"guid": "0F1C2A30-0000-4000-8000-0000000002F8", "name": "Former Floor Area",
                      "description": "LCAID=\"FLOORAREA\"", "valueType": "real", "default": 90.0},
                     {"guid": "0F1C2A30-0000-4000-8000-000000000223")"),
         4,
         {"zelvana: energy.json: /projectKeyValuesData/grossFloorArea: the gross floor area 151 was not taken "
          "(FLOORAREA is 90; of its 2 definitions the add-on stores into the first and counts the last): the add-on "
          "did not keep it\n"},
         -1,
         {"co2emission", "electricity", "solar"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        s.Write("wall.json", c.model);
        // Every case runs the same command line; only the model differs.
        const zelvana_test::CommandResult r =
            s.Run("report wall.json -o r.xlsx --energy energy.json --save saved.json");
        EXPECT_EQ(r.status, c.status) << r.output;
        ExpectSaid(r.output, c.said, c.notSaid);
        // A run that ends before writing: no headline, no report, no saved model.
        if (c.heldAfter < 0) {
            EXPECT_EQ(r.output.find("Total GWP"), std::string::npos) << r.output;
            EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
            EXPECT_FALSE(fs::exists(s.Path("saved.json")));
        } else {
            // A run that goes on: a whole report, and the delivered floor area stored in the saved
            // model.
            ExpectWholeWorkbook(s.Path("r.xlsx"));
            const std::string saved = ReadFile(s.Path("saved.json"));
            // 151 is the gross floor area of the example energy results.
            EXPECT_NE(saved.find("FLOORAREA_E=151"), std::string::npos);
            // Searches from the set's name, so the "owner" found belongs to this set and not to a
            // member or another attribute.
            const std::size_t set = saved.find("\"ClassificationsAndProperties\"");
            ASSERT_NE(set, std::string::npos);
            // The first "owner" after the set must be the one with the expected number. With
            // heldAfter 0, "free" gives the set back to nobody after the delivery.
            EXPECT_EQ(saved.find("\"owner\": " + std::to_string(c.heldAfter), set), saved.find("\"owner\": ", set));
        }
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
}

// What of the energy results the add-on passes over, as the figures show it: the solar entries
// it cannot read beside the one it takes, and result lists or their parts of another JSON type
// (which the add-on takes as if they were left out). A file holding none of the lists is refused.
TEST(CommandCases, EnergyResultsPassedOverAreNamed)
{
    // Results that hold only a solar list: one thermal block whose quantities are `entries`.
    auto solar = [](const std::string& entries) {
        return R"({"xlsValues": {"multiThermalBlockXLSData": [{"xlsQuantities": [)" + entries + "]}]}}";
    };
    // The one entry the add-on reads as a solar yield: 3000 kWh/a.
    const std::string yield3000 =
        R"({"first": {"energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic"}, "second": {"values": 3000}})";
    // The start of the warnings about single entries of the quantities list.
    const std::string quantities =
        "zelvana: warning: results.json: /xlsValues/multiThermalBlockXLSData/0/xlsQuantities: ";
    // The warning for results with no place to take a yield from; the case appends the JSON
    // pointer of the missing part.
    const std::string noYield = "zelvana: warning: results.json: the add-on takes no solar yield: there is no ";
    // The warning for a list or object of the wrong JSON type, followed by what the add-on then
    // does.
    auto shape = [](const std::string& problem, const std::string& consequence) {
        return "zelvana: warning: results.json: " + problem + "; the add-on " + consequence + "\n";
    };
    // What the wall holds stays where the add-on takes nothing; it has no definition of the
    // electricity factor or the solar yield.
    const std::string noArea = "takes no gross floor area or operational CO2 emission from it; FLOORAREA stays 100, "
                               "REFERENCE_FLOORAREA 100 and OPERATIONAL_EMISSION 20 as the project has them";
    // The text for a value the wall has no definition of, which therefore keeps the add-on's
    // default.
    auto defaultStays = [](const std::string& key, const std::string& value) {
        return key + " stays " + value + ", the add-on's default (the project has no definition of it)";
    };
    // SOLAR_PANELS defaults to 0 when no yield is taken.
    const std::string solarStays = defaultStays("SOLAR_PANELS", "0");
    // Operational row: 20 × 50 without a yield; with 3000 kWh/a, 20 × 50 − 50 × 3000 × 0.053.
    const std::string withoutYield = "1000", withYield = "-6950";
    struct Case {
        const char* name;
        std::string results;
        int status;
        std::vector<std::string> said;
        // Cell G2 of the "Zelvana report" sheet, as the script prints it with %g.
        std::string operational;  // the operational row's GWP; empty: nothing written
        std::vector<std::string> notSaid = {};
    };
    const Case cases[] = {
        {"an entry without \"first\" after the yield",
         solar(yield3000 + R"(, {"second": {"values": 1}})"),
         0,
         {quantities + "the add-on passes over entry 1 (no \"first\") and takes the solar yield of entry 0 (3000 "
                       "kWh/a)\n"},
         withYield},
        {"a bare number after the yield",
         solar(yield3000 + ", 7"),
         0,
         {quantities + "the add-on passes over entry 1 (not an object) and takes the solar yield of entry 0 (3000 "
                       "kWh/a)\n"},
         withYield},
        {"entries passed over before the yield",
         solar(R"({"second": {"values": 1}}, {"first": {"energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic"}}, )" +
               yield3000),
         0,
         {quantities + "the add-on passes over entries 0 (no \"first\"), 1 (\"SolarPhotovoltaic\" without "
                       "\"second\") and takes the solar yield of entry 2 (3000 kWh/a)\n"},
         withYield},
        {"no yield but an entry passed over",
         solar(R"({"second": {"values": 3000}})"),
         0,
         {quantities +
          "the add-on passes over entry 0 (no \"first\") and takes no solar yield (no entry it reads "
          "names \"SolarPhotovoltaic\"); " +
          solarStays + "\n"},
         withoutYield},
        {"no thermal block",
         R"({"projectKeyValuesData": {"grossFloorArea": 100, "co2emission": 20},
             "xlsValues": {"multiThermalBlockXLSData": []}})",
         0,
         {noYield + "/xlsValues/multiThermalBlockXLSData/0; " + solarStays + "\n"},
         withoutYield},
        {"no solar list",
         R"({"projectKeyValuesData": {"grossFloorArea": 100, "co2emission": 20}})",
         0,
         {noYield + "/xlsValues; " + solarStays + "\n"},
         withoutYield},
        // The example's other figures are taken: 20 × 50 − 50 × 3150 × 0.366.
        {"key values an array",
         EnergyWith(R"("projectKeyValuesData": {)", R"("projectKeyValuesData": [1, 2], "unread": {)"),
         0,
         {shape("/projectKeyValuesData: expected an object, found an array", noArea)},
         "-56645"},
        {"key values null",
         EnergyWith(R"("projectKeyValuesData": {)", R"("projectKeyValuesData": null, "unread": {)"),
         0,
         {shape("/projectKeyValuesData: expected an object, found null", noArea)},
         "-56645"},
        // A null is no value the add-on reads; the results keep no trace of one, so it is found
        // in the text, the last of a key written twice too.
        {"energy sources null",
         R"({"energySourcesFactor": {"dataArray": null},
             "xlsValues": {"multiThermalBlockXLSData": [{"xlsQuantities": [)" +
             yield3000 + "]}]}}",
         0,
         {shape("/energySourcesFactor/dataArray: expected an array, found null",
                "takes no electricity factor from it; " + defaultStays("ELECTRICITY_S_FACTOR", "0.053"))},
         withYield},
        {"thermal blocks null after a list",
         R"({"xlsValues": {"multiThermalBlockXLSData": [], "multiThermalBlockXLSData": null}})",
         0,
         {shape("/xlsValues/multiThermalBlockXLSData: expected an array, found null",
                "takes no solar yield from it; " + solarStays)},
         withoutYield},
        // An object whose one entry is null holds no entry: it is no list.
        {"the one thermal block null",
         R"({"xlsValues": {"multiThermalBlockXLSData": {"list_value": null}}})",
         0,
         {shape("/xlsValues/multiThermalBlockXLSData: expected an array, found an object",
                "takes no solar yield from it; " + solarStays)},
         withoutYield},
        {"quantities null",
         R"({"xlsValues": {"multiThermalBlockXLSData": [{"xlsQuantities": null}]}})",
         0,
         {shape("/xlsValues/multiThermalBlockXLSData/0/xlsQuantities: expected an array, found null",
                "takes no solar yield from it; " + solarStays)},
         withoutYield},
        {"energy sources an object",
         R"({"energySourcesFactor": {"dataArray": {"source": "Electricity", "carbonFootprint": 0.5}},
             "xlsValues": {"multiThermalBlockXLSData": [{"xlsQuantities": [)" +
             yield3000 + "]}]}}",
         0,
         {shape("/energySourcesFactor/dataArray: expected an array, found an object",
                "takes no electricity factor from it; " + defaultStays("ELECTRICITY_S_FACTOR", "0.053"))},
         withYield},
        // The electricity entry after them is taken: 1620 × 50 − 50 × 3150 × 0.366.
        {"energy source entries no objects",
         EnergyWith(R"("dataArray": [)", R"("dataArray": [0.366, "Electricity", )"),
         0,
         {shape("/energySourcesFactor/dataArray/0: expected an object, found a number (and 1 more entry that is no "
                "object)",
                "passes such entries over")},
         "23355"},
        {"thermal blocks a text",
         R"({"xlsValues": {"multiThermalBlockXLSData": "none"}})",
         0,
         {shape("/xlsValues/multiThermalBlockXLSData: expected an array, found a text",
                "takes no solar yield from it; " + solarStays)},
         withoutYield},
        // The add-on finds the entries of a list by their element name, "list_value": an object
        // holding a member of that name is read as a list of that one entry.
        {"thermal blocks an object of one entry",
         R"({"xlsValues": {"multiThermalBlockXLSData": {"list_value": {"xlsQuantities": [)" + yield3000 + ", 7]}}}}",
         0,
         {"zelvana: warning: results.json: /xlsValues/multiThermalBlockXLSData/list_value/xlsQuantities: the add-on "
          "passes over entry 1 (not an object) and takes the solar yield of entry 0 (3000 kWh/a)\n"},
         withYield,
         {"expected an array"}},
        // 20 × 50 − 50 × 3000 × 0.5.
        {"energy sources an object of one entry",
         R"({"energySourcesFactor": {"dataArray": {"list_value": {"source": "Electricity", "carbonFootprint": 0.5}}},
             "xlsValues": {"multiThermalBlockXLSData": [{"xlsQuantities": {"list_value": )" +
             yield3000 + "}}]}}",
         0,
         {},
         "-74000",
         {"expected an array", "electricity factor"}},
        {"only a list of another type",
         R"({"projectKeyValuesData": [1, 2]})",
         1,
         {shape("/projectKeyValuesData: expected an object, found an array", noArea),
          "zelvana: results.json: holds none of the result lists the add-on reads"},
         ""},
    };
    // %g prints −6950.0 as "-6950", so the expected strings carry no decimals.
    const std::string script = "import openpyxl,sys\n"
                               "print('%g' % openpyxl.load_workbook(sys.argv[1])['Zelvana report']['G2'].value)\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        s.Write("wall.json", ReadFile(Wall));
        // Every case runs the unchanged wall with these results.
        s.Write("results.json", c.results);
        // No --save here; the only output is the report.
        const zelvana_test::CommandResult r = s.Run("report wall.json -o r.xlsx --energy results.json");
        EXPECT_EQ(r.status, c.status) << r.output;
        ExpectSaid(r.output, c.said, c.notSaid);
        // A yield taken is never said to be missing.
        if (c.operational == withYield) {
            EXPECT_EQ(r.output.find("no solar yield"), std::string::npos) << r.output;
        }
        // Only the last case is refused; it leaves no report.
        if (c.operational.empty()) {
            EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
        } else {
            ExpectWholeWorkbook(s.Path("r.xlsx"));
            // The operational row as an independent reader finds it in the workbook.
            EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_PYTHON, "-c", script, s.Path("r.xlsx")}).output,
                      c.operational + "\n");
        }
    }
}

// A file size limit stops the write, not the program: the report or the model is not
// written, the user reads why, and neither the writer's parts nor a temporary file stay.
TEST(CommandCases, FileSizeLimit)
{
    struct Case {
        // Passed to the shell's `ulimit -f`, which limits the files the command started after it
        // may write.
        int limitKiB;
        int status;
        std::string said;
        bool reportWritten;
    };
    // At the lower limit the report is the write that fails; at the higher one the report fits and
    // the model's save fails. The command prints "File too large" in either case, so it outlives
    // the size signal whose default action ends a process.
    const Case cases[] = {
        {4, 3, "r.xlsx: the report could not be written: File too large", false},
        {24, 3, "saved.json: the model could not be saved: File too large; the report was written to", true},
    };
    for (const Case& c : cases) {
        Scratch s;
        const zelvana_test::CommandResult r =
            zelvana_test::RunCommand("ulimit -f " + std::to_string(c.limitKiB) + "; " + Program +
                                         " report house.json -o r.xlsx --save saved.json",
                                     {{}, s.folder});
        // Exit 3 in both cases.
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        // Whether the report exists depends on the limit.
        EXPECT_EQ(fs::exists(s.Path("r.xlsx")), c.reportWritten);
        // The model is never saved: a file cut short by the limit must not stay at the target
        // name.
        EXPECT_FALSE(fs::exists(s.Path("saved.json")));
        // The writer's partial file is removed, as are any temporary files.
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
}

// A small file system of its own (tmpfs) at `folder` while it lives; mounting needs the
// privilege to, which Mounted() tells.
class SmallFileSystem {
public:
    // Creates the mount point, then mounts a tmpfs of `size` bytes on it. Without the privilege to
    // mount, the constructor records the reason and the folder stays an ordinary empty one.
    SmallFileSystem(const std::string& folder, const std::string& size) : folder(folder)
    {
        fs::create_directory(folder);
        // MS_NOSUID and MS_NODEV: files on it grant no set-user-id and open no devices.
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size).c_str()) == 0)
            mounted = true;
        else
            why = std::strerror(errno);
    }
    ~SmallFileSystem()
    {
        // MNT_DETACH detaches the mount even if something still holds it open, so the
        // ScratchFolder around it can then remove the empty folder.
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Callers skip the test when this is false.
    bool Mounted() const { return mounted; }
    const std::string& Why() const { return why; }

private:
    std::string folder;
    bool mounted = false;
    std::string why;
};

// A full file system under the writer's parts, and one with a few KiB left under the
// report or the charts: the user reads "No space left on device", found while the failure
// was fresh (the cleanup frees the space again), and nothing of the writer's stays.
TEST(CommandCases, FullFileSystemGivesTheReason)
{
    struct Case {
        const char* name;
        const char* arguments;
        bool partsThere;  // the small file system holds the writer's parts, not the report
        const char* said;
        bool reportWritten = false;
    };
    const Case cases[] = {
        {"temporary folder full", "report house.json -o r.xlsx", true,
         "r.xlsx: the report could not be written: the temporary folder small cannot be used: No space left on device "
         "(the add-on says"},
        {"a few KiB left for the report", "report house.json -o small/r.xlsx", false,
         "small/r.xlsx: the report could not be written: No space left on device (the add-on says"},
        {"a few KiB left for the charts", "report house.json -o r.xlsx --charts small", false,
         "small/r-pie.jpg: the chart image could not be written: No space left on device; the report was written to",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        // Made after `s`, so it is destroyed first: it unmounts before the scratch folder is
        // removed. 16k is the size given to tmpfs.
        const SmallFileSystem small(s.Path("small"), "16k");
        // GTEST_SKIP returns from the whole test, so without the privilege no case runs.
        if (!small.Mounted())
            GTEST_SKIP() << "a small file system cannot be mounted here (" << small.Why() << ")";
        // 12 KiB of the 16 taken: the rest is less than any report needs.
        s.Write("small/filler", std::string(12 * 1024, 'f'));
        const zelvana_test::CommandResult r = zelvana_test::RunCommand(
            (c.partsThere ? "TMPDIR=small " : "") + Program + " " + c.arguments, {{}, s.folder});
        // Every case ends with status 3.
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        EXPECT_EQ(fs::exists(s.Path("r.xlsx")), c.reportWritten);
        std::vector<std::string> left;
        // Lists what is left on the small file system after the run.
        for (const auto& entry : fs::directory_iterator(s.Path("small")))
            left.push_back(entry.path().filename().string());
        // Only the filler: every part the writer made there was removed.
        EXPECT_EQ(left, std::vector<std::string>{"filler"});
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
}

// Eight saves to one target at once: whichever comes last, the file is one whole model.
// The add-on stores when it last updated, to the minute: runs on either side of a minute's turn
// save the same model with two times, which says nothing of how whole the file is.
std::string WithoutUpdateTimes(const std::string& model)
{
    // A date and a time to the minute, such as "2024-05-01 13:07", in any place in the model's
    // text.
    static const std::regex minute(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2})");
    // Both the reference models and the shared file are compared in this form.
    return std::regex_replace(model, minute, "YYYY-MM-DD hh:mm");
}

// Two reference saves first, one of each model, then eight concurrent saves into one file.
TEST(CommandCases, ConcurrentSavesLeaveOneWholeModel)
{
    Scratch s;
    std::vector<std::string> wanted;
    // The second model is a copy of the lca-house example under the name energy-house.json.
    for (const char* model : {"house.json", "energy-house.json"}) {
        if (std::string(model) == "energy-house.json")
            fs::copy_file(std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json", s.Path(model));
        // once.json is overwritten by the second run, so each reference is read straight after its
        // own save.
        ASSERT_EQ(s.Run(std::string("report ") + model + " -o once.xlsx --save once.json").status, 0);
        wanted.push_back(WithoutUpdateTimes(ReadFile(s.Path("once.json"))));
    }
    // Each thread starts its own shell and command in the same folder, with the same TMPDIR.
    std::vector<std::thread> runs;
    // Each thread writes only its own slot, so the vector needs no lock; -1 stays if a run never
    // reports a status.
    std::vector<int> statuses(8, -1);
    for (int i = 0; i < 8; ++i)
        runs.emplace_back([&, i] {
            // Even runs save house.json, odd runs energy-house.json. Each has a report of its own,
            // rN.xlsx, and all share shared.json.
            statuses[i] = s.Run(std::string("report ") + (i % 2 ? "energy-house.json" : "house.json") + " -o r" +
                                std::to_string(i) + ".xlsx --save shared.json")
                              .status;
        });
    for (std::thread& run : runs)
        run.join();
    for (int status : statuses)
        EXPECT_EQ(status, 0);
    const std::string saved = WithoutUpdateTimes(ReadFile(s.Path("shared.json")));
    // A file mixed from two saves, or cut short, equals neither reference.
    EXPECT_TRUE(saved == wanted[0] || saved == wanted[1]) << saved.size();
    // No temporary file of any of the eight runs stays.
    EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
}

// Terminated while the model is being written: the earlier file stays as it was, no
// temporary file is left, and the program ends as the signal ends it.
// The example house with 25,000 more walls: its save takes long enough to be caught.
std::string LargeModel()
{
    // The house's text, to which the extra elements are added.
    std::string model = ReadFile(House);
    // The file's last ']'. The new entries are inserted before it, and each starts with a comma,
    // so it follows an existing entry.
    const std::size_t end = model.rfind(']');
    std::string more;
    for (int i = 0; i < 25000; ++i) {
        char guid[64];
        // A unique guid for each wall from its number: wall 1 gets
        // "00000001-0000-4000-8000-000000000001".
        std::snprintf(guid, sizeof guid, "%08X-0000-4000-8000-%012X", i + 1, i + 1);
        more += std::string(",\n    {\"guid\": \"") + guid + "\", \"type\": 1, \"layer\": 1}";
    }
    // 25,000 entries make the save long enough for the polling loops to see it in progress.
    model.insert(end, more);
    return model;
}

// Up to five attempts, since a save may finish before the parent sees it.
TEST(CommandCases, TerminatedDuringSaveLeavesNothing)
{
    Scratch s;
    s.Write("large.json", LargeModel());
    // The content the file must keep if the save is interrupted before the new file takes its
    // place.
    std::ofstream(s.Path("saved.json")) << "earlier";

    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        // A fork and exec instead of the shell helpers, so the parent knows the command's own
        // process id and can signal it while it runs.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The putenv string stays alive until execl replaces the child or _exit ends it.
            const std::string tmp = "TMPDIR=" + s.Tmp();
            ::putenv(const_cast<char*>(tmp.c_str()));
            // The command runs in the scratch folder with the private TMPDIR, as Scratch::Run
            // would.
            if (::chdir(s.folder.c_str()) == 0)
                ::execl(Program.c_str(), "zelvana", "report", "large.json", "-o", "r.xlsx", "--save", "saved.json",
                        static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        // Polls without blocking while the command runs. A name starting ".saved.json." in the
        // folder means the save is in progress: SIGTERM is sent then.
        while (!caught && ::waitpid(child, &status, WNOHANG) == 0) {
            for (const auto& entry : fs::directory_iterator(s.folder))
                if (entry.path().filename().string().starts_with(".saved.json.")) {
                    ::kill(child, SIGTERM);
                    caught = true;
                    break;
                }
        }
        // The child is reaped after the signal. A run that ended on its own was already reaped by
        // the WNOHANG call.
        if (caught)
            ::waitpid(child, &status, 0);
        if (caught) {
            // The process must die by SIGTERM, not exit with a status.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
            // Unless the new file had already taken its place, the earlier one is untouched.
            const std::string saved = ReadFile(s.Path("saved.json"));
            // "  ]\n}\n" is how a completed save of the model ends, so either the old content or a
            // whole new model is accepted.
            EXPECT_TRUE(saved == "earlier" || saved.ends_with("  ]\n}\n")) << saved.size();
        }
        // Checked in every attempt, including one where the save finished before it was seen.
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
    // Fails if no attempt ever saw the save in progress.
    EXPECT_TRUE(caught) << "the save was never seen in the middle";
}

// docs/lca-data.md works its example through by hand; the command must give those figures.
TEST(CommandCases, DocumentedExampleGivesTheDocumentedFigures)
{
    // A fresh folder; the wall is read from the source tree.
    Scratch s;
    // The path is put in single quotes for the shell, so a source folder with spaces still works.
    const zelvana_test::CommandResult r = s.Run("report '" + Wall + "' -o wall.xlsx");
    ASSERT_EQ(r.status, 0) << r.output;
    // The headline rounds 1.224 to 1.22.
    EXPECT_NE(r.output.find("Total GWP: 6120.00 kg CO2-eq, 1.22 kg CO2-eq/m2/a\n"), std::string::npos) << r.output;
    // The workbook must be whole before its cells are read.
    EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, s.Path("wall.xlsx")}).status, 0);

    // Column G to I of the category rows, then the material sheet, as an independent reader sees them.
    const std::string script =
        "import openpyxl,sys\n"
        "b = openpyxl.load_workbook(sys.argv[1])\n"
        "s, m = b['Zelvana report'], b['Material CO2 report']\n"
        "print(';'.join('%g/%g/%g' % (s['G%d' % r].value, s['H%d' % r].value, s['I%d' % r].value) for r in range(2, "
        "10)))\n"
        "print(';'.join('%s:%s:%s' % tuple(c.value for c in row) for row in m.iter_rows(min_row=2)))\n";
    // ZELVANA_PYTHON is a Python given at build time; openpyxl reads the cells.
    const zelvana_test::CommandResult read =
        zelvana_test::RunProgram({ZELVANA_PYTHON, "-c", script, s.Path("wall.xlsx")});
    EXPECT_EQ(read.output,
              "1000/10/0.2;3400/34/0.68;300/3/0.06;0/0/0;355/3.55/0.071;710/7.1/0.142;355/3.55/0.071;6120/61.2/1.224\n"
              "Walls:None:None;None:Concrete:2600;None:Mineral wool:800;None:None:3400;Total: :None:3400\n");
}

// Project values the add-on counts otherwise than they are written: of a type it does not
// read, a period below one year, a floor area of 0. The command names each, and what it says
// of the report is what the report holds.
TEST(CommandCases, ProjectValuesCountedOtherwiseAreNamed)
{
    // The exact text of the wall's period definition; cases replace it to change its type or
    // value.
    const std::string period = R"("valueType": "integer", "collectionType": "single", "default": 50})";
    // The gross floor area's definition in the wall: a single real of 100.
    const std::string grossArea = R"("valueType": "real", "collectionType": "single", "default": 100.0})";
    // The operational emission's definition: a single real of 20.
    const std::string emission = R"("valueType": "real", "collectionType": "single", "default": 20.0})";
    // The opening of the wall's first definition. Cases insert a new definition before it.
    const std::string firstDefinition = R"({"guid": "0F1C2A30-0000-4000-8000-000000000221")";
    // A new definition with a fixed guid, whose description carries the LCAID key the add-on looks
    // for.
    auto definition = [](const std::string& name, const std::string& key, const std::string& type) {
        return R"({"guid": "0F1C2A30-0000-4000-8000-0000000002F1", "name": ")" + name +
               R"(", "description": "LCAID=\")" + key + R"(\"", )" + type + "}";
    };
    // The warning for a value of the wrong type. In place of the value the add-on takes an empty
    // text for a text and 0 for anything else.
    auto typeWarning = [](const std::string& name, const std::string& key, const std::string& found,
                          const std::string& read) {
        return "zelvana: warning: the project value \"" + name + "\" (LCAID=\"" + key + "\") is " + found +
               "; the add-on reads only " + read + " there and takes " +
               (read == "a single text" ? "an empty text" : "0") + " instead\n";
    };
    const std::string periodZero =
        "zelvana: warning: the considered period (LCAID=\"SERVICELIFE\") is 0 years: nothing is replaced over it, so "
        "building materials with a service life, doors, windows and the inventory and installations shares count 0, "
        "the operational row counts 0, and every per m2 and year figure of the report is 0, its TOTAL and the "
        "headline's too (\"-\" in the palette)\n";
    const std::string grossAreaZero =
        "zelvana: warning: the gross floor area (FLOORAREA) is 0: the report holds 0 in the per-area cells of the "
        "operational row (\"-\" in the palette), and its TOTAL per-area figures, the headline's per m2 and year too, "
        "add only the rows that have an area: the operational row is left out\n";
    const std::string asDocumented =
        "1000/10/0.2;3400/34/0.68;300/3/0.06;0/0/0;355/3.55/0.071;710/7.1/0.142;355/3.55/0.071;6120/61.2/1.224";
    // With a period of 0, only the seventh row keeps 15; its per-area figure is 15 / 100 = 0.15
    // and its yearly one 0.
    const std::string periodZeroCells = "0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;15/0.15/0;15/0.15/0";
    // The warning of the building components row too large to count (the shares of it follow).
    const std::string componentsTooLarge =
        "zelvana: warning: Building components: the GWP is too large to count and counts as 0 (the palette shows "
        "\"-\"), and the \"Material CO2 report\" holds 0 for it too: in its Total, and for each layer and building "
        "material too large to count";
    const std::string concreteTooLarge = componentsTooLarge +
                                         " (these building materials' counted GWP/UNIT phases add up past what a "
                                         "number holds: \"Concrete\")\n";
    // The building components row and its three shares count 0. The total is 1000 + 300 = 1300,
    // and 1300 / 100 / 50 = 0.26 in the headline.
    const std::string componentsTooLargeCells = "1000/10/0.2;0/0/0;300/3/0.06;0/0/0;0/0/0;0/0/0;0/0/0;1300/13/0.26";
    const std::string componentsTooLargeHeadline = "Total GWP: 1300.00 kg CO2-eq, 0.26 kg CO2-eq/m2/a";
    // The wall's two layers, concrete and mineral wool, up to the wool's volume.
    const std::string volumes = R"("volume": 10.0, "projectedArea": 50.0},
       {"buildingMaterial": 2, "volume": 5.0)";
    // Builds the wall's two layer volumes, concrete first and then mineral wool, from the
    // replacement numbers.
    auto withVolumes = [](const std::string& concrete, const std::string& wool) {
        return R"("volume": )" + concrete + R"(, "projectedArea": 50.0},
       {"buildingMaterial": 2, "volume": )" +
               wool;
    };
    struct Case {
        const char* name;
        // Replaced by `replacement` in the wall's text; the first occurrence only.
        std::string text, replacement;  // text empty: the example as it is
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
        std::string headline;
        // The same form as the documented example's first script line.
        std::string cells;    // columns G to I of the category rows and TOTAL
        bool energy = false;  // with the example's energy results
        // Column C of the material sheet, empty: only checked to end on the building components
        // row and to hold numbers alone.
        std::string materials = "";
    };
    // In "period below 0", the operational row is 20 × −5 = −100 and the total −100 + 15 = −85. In
    // "gross floor area an integer", H leaves out the operational row: (6120 − 1000) / 100 = 51.2.
    // In the energy case, the delivered area of 151 divides: 23355 / 151 ≈ 154.669. In "a layers'
    // sum too large", concrete counts 260 per unit of volume (2600 / 10) and wool 160 (800 / 5),
    // so 5e305 × 260 = 1.3e308 and 1e306 × 160 = 1.6e308, each within what a double holds while
    // their sum is not.
    const Case cases[] = {
        {"as written", "", "", {}, {"warning"}, "Total GWP: 6120.00 kg CO2-eq, 1.22 kg CO2-eq/m2/a", asDocumented},
        {"period a real",
         period,
         R"("valueType": "real", "collectionType": "single", "default": 50.0})",
         {typeWarning("Considered Service Life", "SERVICELIFE", "a single real", "a single integer"), periodZero},
         {},
         "Total GWP: 15.00 kg CO2-eq, 0.00 kg CO2-eq/m2/a",
         periodZeroCells},
        {"period 0",
         period,
         R"("valueType": "integer", "collectionType": "single", "default": 0})",
         {periodZero},
         {"project value"},
         "Total GWP: 15.00 kg CO2-eq, 0.00 kg CO2-eq/m2/a",
         periodZeroCells},
        {"period below 0",
         period,
         R"("valueType": "integer", "collectionType": "single", "default": -5})",
         {"zelvana: warning: the considered period (LCAID=\"SERVICELIFE\") is -5 years: nothing is replaced over it",
          "the operational row counts -5 years of its yearly emission and solar credit, and every per m2 and year"},
         {"project value"},
         "Total GWP: -85.00 kg CO2-eq, 0.00 kg CO2-eq/m2/a",
         "-100/-1/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;15/0.15/0;-85/-0.85/0"},
        {"gross floor area an integer",
         grossArea,
         R"("valueType": "integer", "collectionType": "single", "default": 100})",
         {typeWarning("Gross Floor Area", "FLOORAREA", "a single integer", "a single real"), grossAreaZero},
         {"considered period", "REFERENCE_FLOORAREA"},
         "Total GWP: 6120.00 kg CO2-eq, 1.02 kg CO2-eq/m2/a",
         "1000/0/0;3400/34/0.68;300/3/0.06;0/0/0;355/3.55/0.071;710/7.1/0.142;355/3.55/0.071;6120/51.2/1.024"},
        // Storing the results rewrites the definitions: the floor areas delivered count.
        {"floor areas integers, then energy results",
         grossArea + R"(,
       {"guid": "0F1C2A30-0000-4000-8000-000000000223", "name": "Reference Floor Area", "description": "LCAID=\"REFERENCE_FLOORAREA\"",
        "valueType": "real", "collectionType": "single", "default": 100.0})",
         R"("valueType": "integer", "collectionType": "single", "default": 100},
       {"guid": "0F1C2A30-0000-4000-8000-000000000223", "name": "Reference Floor Area", "description": "LCAID=\"REFERENCE_FLOORAREA\"",
        "valueType": "integer", "collectionType": "single", "default": 100})",
         {},
         {"project value", "floor area"},
         "Total GWP: 28475.00 kg CO2-eq, 3.77 kg CO2-eq/m2/a",
         "23355/154.669/3.09338;3400/22.5166/0.450331;300/1.98675/0.0397351;0/0/0;355/2.35099/0.0470199;710/4.70199/"
         "0.0940397;355/2.35099/0.0470199;28475/188.576/3.77152",
         true},
        {"emission a list",
         emission,
         R"("valueType": "real", "collectionType": "list", "default": [20.0]})",
         {typeWarning("Operational CO2 Emission", "OPERATIONAL_EMISSION", "a list of reals", "a single real")},
         {},
         "Total GWP: 5120.00 kg CO2-eq, 1.02 kg CO2-eq/m2/a",
         "0/0/0;3400/34/0.68;300/3/0.06;0/0/0;355/3.55/0.071;710/7.1/0.142;355/3.55/0.071;5120/51.2/1.024"},
        {"phases a boolean",
         firstDefinition,
         definition("Phases", "PHASES", R"("valueType": "boolean", "default": true)") + ", " + firstDefinition,
         {typeWarning("Phases", "PHASES", "a single boolean", "a single text")},
         {},
         "Total GWP: 1360.00 kg CO2-eq, 0.27 kg CO2-eq/m2/a",
         "1000/10/0.2;0/0/0;300/3/0.06;0/0/0;15/0.15/0.003;30/0.3/0.006;15/0.15/0.003;1360/13.6/0.272"},
        // The add-on takes the last definition of a value: a wrong one before it is named, and
        // counts nothing; after it, it is the one counted.
        {"a second period before",
         firstDefinition,
         definition("Former Service Life", "SERVICELIFE", R"("valueType": "real", "default": 50.0)") + ", " +
             firstDefinition,
         {typeWarning("Former Service Life", "SERVICELIFE", "a single real", "a single integer")},
         {"considered period"},
         "Total GWP: 6120.00 kg CO2-eq, 1.22 kg CO2-eq/m2/a",
         asDocumented},
        {"a second period after",
         period,
         period + ", " + definition("Former Service Life", "SERVICELIFE", R"("valueType": "real", "default": 50.0)"),
         {typeWarning("Former Service Life", "SERVICELIFE", "a single real", "a single integer"), periodZero},
         {},
         "Total GWP: 15.00 kg CO2-eq, 0.00 kg CO2-eq/m2/a",
         periodZeroCells},
        // A figure past what a number holds counts 0 on both sheets, so that the material sheet
        // still ends on the building components row, and none reads as an error cell.
        {"a material's phases too large to count",
         "A1-A3=250;C3=10",
         "A1-A3=1e308;C3=1e308",
         {concreteTooLarge},
         {},
         componentsTooLargeHeadline,
         componentsTooLargeCells,
         false,
         "0;800;0;0"},
        {"a material's phases too large to count below 0",
         "A1-A3=250;C3=10",
         "A1-A3=-1e308;C3=-1e308",
         {concreteTooLarge},
         {},
         componentsTooLargeHeadline,
         componentsTooLargeCells,
         false,
         "0;800;0;0"},
        // Added in their order, the phases stay within what a number holds; the layer does not.
        {"a layer too large to count",
         "A1-A3=250;C3=10",
         "A1-A3=1e308;C4=-1e308;C3=1e308",
         {componentsTooLarge + "\n"},
         {"add up past"},
         componentsTooLargeHeadline,
         componentsTooLargeCells,
         false,
         "0;800;0;0"},
        {"layers too large to count of both signs",
         volumes,
         withVolumes("1e307", "-1e307"),
         {componentsTooLarge + "\n"},
         {"add up past"},
         componentsTooLargeHeadline,
         componentsTooLargeCells,
         false,
         "0;0;0;0"},
        {"a layers' sum too large to count",
         volumes,
         withVolumes("5e305", "1e306"),
         {componentsTooLarge + "\n"},
         {"add up past"},
         componentsTooLargeHeadline,
         componentsTooLargeCells,
         false,
         "1.3e+308;1.6e+308;0;0"},
    };
    // The category rows, then column C of the material sheet, then whether that column holds
    // numbers alone and ends on the building components row.
    const std::string script =
        "import openpyxl,sys\n"
        "b = openpyxl.load_workbook(sys.argv[1])\n"
        "s, m = b['Zelvana report'], b['Material CO2 report']\n"
        "print(';'.join('%g/%g/%g' % (s['G%d' % r].value, s['H%d' % r].value, s['I%d' % r].value) for r in range(2, "
        "10)))\n"
        "c = [r[2] for r in m.iter_rows(min_row=2, values_only=True) if r[2] is not None]\n"
        "print(';'.join('%g' % v if isinstance(v, (int, float)) else str(v) for v in c))\n"
        "print(all(isinstance(v, (int, float)) for v in c) and c[-1] == s['G3'].value)\n";
    // Each case writes its own wall into a fresh folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        // An empty text means the documented wall as it is.
        s.Write("wall.json", c.text.empty() ? ReadFile(Wall) : Replaced(Wall, c.text, c.replacement));
        const zelvana_test::CommandResult r =
            s.Run(std::string("report wall.json -o wall.xlsx") + (c.energy ? " --energy energy.json" : ""));
        // Every case here must succeed; the values counted otherwise only warn.
        ASSERT_EQ(r.status, 0) << r.output;
        ExpectSaid(r.output, c.said, c.notSaid);
        // Each expected warning appears exactly once.
        for (const std::string& text : c.said)
            EXPECT_EQ(r.output.find(text), r.output.rfind(text)) << "said twice: " << text;
        // Matched with its line end, so 1.02 cannot match a longer number.
        EXPECT_NE(r.output.find(c.headline + "\n"), std::string::npos) << r.output;
        ExpectWholeWorkbook(s.Path("wall.xlsx"));
        const std::string read = zelvana_test::RunProgram({ZELVANA_PYTHON, "-c", script, s.Path("wall.xlsx")}).output;
        // The script prints three lines: the category cells, column C of the material sheet, and
        // the True or False verdict.
        const std::size_t cellsEnd = read.find('\n'), materialsEnd = read.find('\n', cellsEnd + 1);
        ASSERT_NE(materialsEnd, std::string::npos) << read;
        // The first line against the expected cells.
        EXPECT_EQ(read.substr(0, cellsEnd), c.cells);
        // Cases without an expected column check only the verdict line.
        if (!c.materials.empty()) {
            EXPECT_EQ(read.substr(cellsEnd + 1, materialsEnd - cellsEnd - 1), c.materials);
        }
        // Column C holds only numbers and ends on the value of G3, the building components row.
        EXPECT_EQ(read.substr(materialsEnd + 1), "True\n") << read;
    }
}

// A folder the user may not write to, or may not even look into: the system's reason, never
// a guess such as "does not exist". The superuser may write anywhere, so the command runs as
// an ordinary user.
TEST(CommandCases, ReadOnlyFolderGivesTheSystemsReason)
{
    struct Case {
        const char* arguments;
        const char* said;
    };
    const Case cases[] = {
        {"report house.json -o locked/r.xlsx",
         "locked/r.xlsx: the report could not be written: Permission denied (the add-on says \"The Save faild!\")"},
        {"report house.json -o sealed/sub/r.xlsx",
         "sealed/sub/r.xlsx: folder sealed/sub cannot be reached: Permission denied\n"},
        {"report house.json -o r.xlsx --save sealed/sub/m.json",
         "sealed/sub/m.json: folder sealed/sub cannot be reached: Permission denied\n"},
        {"report house.json -o r.xlsx --charts sealed/sub", "sealed/sub: cannot be reached: Permission denied\n"},
        {"report sealed/sub/house.json -o r.xlsx", "sealed/sub/house.json: Permission denied\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Scratch s;
        // Readable and enterable by the owner after the change below, but new files cannot be made
        // in it.
        fs::create_directory(s.Path("locked"));
        // sealed/sub cannot be reached once sealed has no permissions.
        fs::create_directories(s.Path("sealed/sub"));
        // A model that the last case cannot read.
        fs::copy_file(s.Path("house.json"), s.Path("sealed/sub/house.json"));
        fs::permissions(s.Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        // No permissions for anyone; only the superuser gets through, which is why the run is made
        // as an ordinary user.
        fs::permissions(s.Path("sealed"), fs::perms::none);
        // As the superuser, hands the folder to the ordinary user, so the permission bits apply to
        // the child as the owner.
        zelvana_test::GiveToOrdinaryUser(s.folder);
        // Where the build folder lies beyond the ordinary user's reach, the command cannot start.
        constexpr int OutOfReach = 77;
        // The lambda runs in the forked child. It prints the command's output there, so it reaches
        // r.output through the child's pipe.
        const zelvana_test::CommandResult r = zelvana_test::RunAsOrdinaryUser([&] {
            // access tests with the child's own ids, now those of the ordinary user.
            if (::access(Program.c_str(), X_OK) != 0)
                return OutOfReach;
            const zelvana_test::CommandResult run = s.Run(c.arguments);
            std::fputs(run.output.c_str(), stdout);
            return run.status;
        });
        // Permissions are restored before any skip or check, so the later checks and the removal
        // of the folder find the folders open.
        fs::permissions(s.Path("locked"), fs::perms::owner_all);
        fs::permissions(s.Path("sealed"), fs::perms::owner_all);
        if (r.status == OutOfReach)
            GTEST_SKIP() << "the ordinary user may not run " << Program;
        // Status 1 for the model that cannot be read, status 3 for an output folder that cannot be
        // written or reached.
        EXPECT_EQ(r.status, std::string(c.arguments).starts_with("report sealed") ? 1 : 3) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        // Nothing was created in the locked folder.
        EXPECT_TRUE(fs::is_empty(s.Path("locked")));
        // No report anywhere in the scratch folder.
        EXPECT_FALSE(fs::exists(s.Path("r.xlsx")));
    }
}

// Interrupted once the report and the charts are written, while the model is made ready for
// its save (between writes, where the program ends at once): the user still reads what stays.
TEST(CommandCases, StopBetweenWritesTellsWhatStays)
{
    // A large model, so the save takes long enough to be caught before it starts.
    Scratch s;
    s.Write("large.json", LargeModel());
    fs::create_directory(s.Path("ch"));
    std::ofstream(s.Path("saved.json")) << "earlier";
    // The full paths in the message are those of the scratch folder, since the command runs there.
    const std::string stays = "zelvana: stopped by Interrupt; the report was written to " + s.Path("r.xlsx") +
                              ", the chart images to " + s.Path("ch/r-pie.jpg") + " and " + s.Path("ch/r-bar.jpg");

    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string tmp = "TMPDIR=" + s.Tmp();
            ::putenv(const_cast<char*>(tmp.c_str()));
            // The log is opened close-on-exec, but the copy that dup2 makes on descriptor 2 is
            // not, so standard error survives execl and the original descriptor closes.
            const int log = ::open(s.Path("err.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            // If the log cannot be set up or the folder entered, the child exits with 127 and the
            // attempt is treated as not caught.
            if (log >= 0 && ::dup2(log, STDERR_FILENO) >= 0 && ::chdir(s.folder.c_str()) == 0)
                ::execl(Program.c_str(), "zelvana", "report", "large.json", "-o", "r.xlsx", "--charts", "ch", "--save",
                        "saved.json", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        // The bar image is written after the report and the pie image; seeing it sends SIGINT
        // while the model is being made ready.
        while (!caught && ::waitpid(child, &status, WNOHANG) == 0)
            if (fs::exists(s.Path("ch/r-bar.jpg"))) {
                ::kill(child, SIGINT);
                caught = true;
            }
        // The run ended on its own: its outputs are removed and saved.json is reset, so the next
        // attempt starts as the first did.
        if (!caught) {
            fs::remove(s.Path("r.xlsx"));
            fs::remove(s.Path("ch/r-pie.jpg"));
            fs::remove(s.Path("ch/r-bar.jpg"));
            std::ofstream(s.Path("saved.json")) << "earlier";
            continue;
        }
        ::waitpid(child, &status, 0);
        // The process must die by SIGINT, after printing what stays.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        EXPECT_NE(ReadFile(s.Path("err.log")).find(stays), std::string::npos) << ReadFile(s.Path("err.log"));
        // The report written before the interrupt is whole.
        ExpectWholeWorkbook(s.Path("r.xlsx"));
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
    EXPECT_TRUE(caught) << "the run was never seen between its writes";
}

// The working folder removed while the model is read: whenever it goes, the run ends with a
// reason (the outputs are named from a folder that is gone), never by an uncaught error.
TEST(CommandCases, WorkingFolderRemovedDuringTheRun)
{
    // The large model makes the run last past the 0.2 seconds the shell waits.
    Scratch s;
    s.Write("large.json", LargeModel());
    fs::create_directory(s.Path("gone"));
    // The command runs in the background from "gone", with the model named through $OLDPWD, which
    // cd set to the scratch folder. The folder is removed 0.2 seconds later, and the shell then
    // prints the command's status.
    const zelvana_test::CommandResult r = zelvana_test::RunCommand(
        "cd gone && { \"$ZELVANA\" report \"$OLDPWD/large.json\" -o r.xlsx --charts . --save m.json & "
        "pid=$!; sleep 0.2; rm -rf ../gone; wait $pid; echo \"status $?\"; }",
        {{"ZELVANA=" + Program}, s.folder});
    // Status 3, whichever step the removal caught.
    EXPECT_NE(r.output.find("status 3\n"), std::string::npos) << r.output;
    // No "terminate" in the output: the run ends with its own reason.
    EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
    // No leftover files, even though the run ends early.
    EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
}

// A stop signal ignored when the command starts (nohup ignores SIGHUP, a script's background
// job SIGINT) stays ignored: the run goes on to the end.
TEST(CommandCases, IgnoredSignalsStayIgnored)
{
    Scratch s;
    s.Write("large.json", LargeModel());
    // For each signal, the shell ignores it with trap '', and the background command inherits the
    // ignored disposition across exec.
    for (const char* signal : {"HUP", "INT", "TERM", "PIPE"}) {
        SCOPED_TRACE(signal);
        const zelvana_test::CommandResult r =
            s.Run(std::string("{ trap '' ") + signal +
                  "; \"$ZELVANA\" report large.json -o r.xlsx & pid=$!; sleep 0.2; kill -" + signal +
                  " $pid; wait $pid; echo \"status $?\"; }");
        // The command finishes and writes its report despite the signal sent 0.2 seconds into the
        // run.
        EXPECT_NE(r.output.find("Report written to "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("status 0\n"), std::string::npos) << r.output;
        ExpectWholeWorkbook(s.Path("r.xlsx"));
        // Removed so the next signal's run writes its own report, and the check sees that one.
        fs::remove(s.Path("r.xlsx"));
        // No leftovers after each run.
        EXPECT_EQ(s.Leftovers(), std::vector<std::string>());
    }
}
