// The program's answers to inputs it cannot use: one line naming the file and the problem,
// a documented exit status, and no file written.
#include "CommandRefusals.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The program's path is built from ZELVANA_BINARY_DIR, which the build must define; every run in
// this file starts from it.
const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";

using zelvana_test::CommandResult;

// Joins the program path and `arguments` with a single space into one command line for RunCommand.
CommandResult RunProgram(const std::string& arguments)
{
    return zelvana_test::RunCommand(Program + " " + arguments);
}

// Returns a model with one layer and one element on it, where only the element's type varies: 1
// gives the valid model used as `good`, and 99 gives a type the loader must reject.
std::string ValidModelWithElementType(int type)
{
    return R"({"format": "zelvana-model", "version": 1,
  "attributes": {"layers": [{"index": 1, "name": "Walls", "guid": "13DEEF86-AB10-41D0-B646-E1F40A097C97"}]},
  "elements": [{"guid": "58D5563D-AB2C-431E-A315-128862C33A4F", "type": )" +
           std::to_string(type) + R"(, "layer": 1}]})";
}

}  // namespace

TEST(CommandErrors, UnusableInputsAndOutputs)
{
    zelvana_test::ScratchFolder s("zelvana-cmd");
    // An empty folder means no scratch folder was made; ASSERT stops the test before any file is
    // written.
    ASSERT_FALSE(s.folder.empty());
    const std::string good = s.Write("good.json", ValidModelWithElementType(1));
    const std::string bad =
        s.Write("broken.json", "{\"format\": \"zelvana-model\", \"version\": 1,\n  \"elements\": [\n");
    const std::string type = s.Write("typo.json", ValidModelWithElementType(99));
    // A measure code the host has no value for (its enumeration ends at 5).
    std::string measureModel = ValidModelWithElementType(1);
    // Inserts the propertyGroups key just before "attributes", inside the top-level object. The
    // inserted text ends with a comma so the JSON stays valid. Its measureType of 8 lies outside
    // the 0 to 5 range the message names.
    measureModel.insert(measureModel.find("\"attributes\""),
                        R"("propertyGroups": [{"guid": "6C0A5B1E-2F3D-4E5A-8B7C-9D0E1F2A3B4C", "name": "G",
    "definitions": [{"guid": "7D1B6C2F-3A4E-4F6B-9C8D-0E1F2A3B4C5D", "name": "D", "valueType": "real",
      "measureType": 8}]}],
  )");
    const std::string measure = s.Write("measure.json", measureModel);
    // Creates a folder whose name looks like a report, so that both -o and --save aimed at it must
    // be refused.
    fs::create_directory(s.folder / "already-a-folder.xlsx");
    // Each entry holds arguments, an exit status and a text the output must contain. Status 1 is
    // for an unreadable model, 3 for an output place that cannot be written, 2 for misuse of the
    // command line and 4 for an add-on module that is not found.
    zelvana_test::ExpectRefusals(
        Program,
        {
            {"report " + s.Path("missing.json") + " -o " + s.Path("r.xlsx"), 1,
             s.Path("missing.json") + ": no such file"},
            {"report " + bad + " -o " + s.Path("r.xlsx"), 1, bad + ": line 3, column 1: "},
            {"report " + type + " -o " + s.Path("r.xlsx"), 1, type + ": /elements/0/type: unknown element type 99"},
            {"report " + measure + " -o " + s.Path("r.xlsx") + " --save " + s.Path("m.json"), 1,
             measure + ": /propertyGroups/0/definitions/0/measureType: expected an integer from 0 to 5, found 8"},
            {"report " + good + " -o " + s.Path("no-folder/r.xlsx"), 3,
             s.Path("no-folder/r.xlsx") + ": folder " + s.Path("no-folder") + " does not exist"},
            {"report " + good + " -o " + s.Path("already-a-folder.xlsx"), 3,
             "already-a-folder.xlsx: is a folder, not a file"},
            {"report " + good + " -o " + s.Path("b.xls"), 3, "b.xls: the file name \"b.xls\" is too short"},
            {"report " + good + " -o " + s.Path("r.xlsx") + " --save " + s.Path("gone/m.json"), 3,
             s.Path("gone/m.json") + ": folder " + s.Path("gone") + " does not exist"},
            {"report " + good + " -o " + s.Path("r.xlsx") + " --save " + s.Path("already-a-folder.xlsx"), 3,
             "already-a-folder.xlsx: is a folder, not a file"},
            {"report " + good + " -o " + s.Path("r.xlsx") + " --save " + s.Path("r.xlsx"), 2,
             "the model cannot be saved over the report"},
            {"report " + good + " -o " + s.Path("r.xlsx") + " --addon " + s.Path("none.so"), 4,
             s.Path("none.so") + ": no add-on module here"},
            {"report " + good, 2, "zelvana: report: where to? the report needs -o OUT.xlsx\nTry 'zelvana --help'.\n"},
            {"frobnicate", 2, "unknown command \"frobnicate\""},
        },
        s);
}

TEST(CommandErrors, HelpExplainsTheCommands)
{
    const CommandResult r = RunProgram("--help");
    // Help succeeds with status 0, and its usage line must match the one CommandLineTest finds in
    // HelpText.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.output.find("zelvana report MODEL.json -o OUT.xlsx [--save MODEL_OUT.json]"), std::string::npos);
    EXPECT_NE(r.output.find("Exit status"), std::string::npos);
}
