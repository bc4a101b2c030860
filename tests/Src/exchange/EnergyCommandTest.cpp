// The `zelvana` command with energy-evaluation results: the program run as a user runs it.
#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using zelvana_test::CommandResult;
using zelvana_test::RunProgram;

CommandResult Zelvana(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), std::string(ZELVANA_BINARY_DIR) + "/zelvana");
    return RunProgram(arguments);
}

// The example model and its matching results file, both read from the source tree; each run writes
// only into the scratch folder.
const std::string Model = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json";
const std::string Energy = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house-energy.json";

// Each test gets its own scratch folder, and SetUp stops the test when the folder name is empty,
// so Path and Write never build paths without it.
class EnergyCommand : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch.folder.empty()); }
    std::string Write(const std::string& name, const std::string& text) const { return scratch.Write(name, text); }
    std::string Path(const std::string& name) const { return scratch.Path(name); }

    zelvana_test::ScratchFolder scratch{"zelvana-energy"};
};

// A results file that cannot be used must end the run with status 1 and a message naming the file,
// and no workbook may be written.
TEST_F(EnergyCommand, UnusableResultFilesAreNamedAndNothingIsWritten)
{
    struct Case {
        std::string file;
        int status;
        std::string message;
    };
    // In the broken case the text is 26 characters long, so the parser reports column 27, just
    // past its end.
    const Case cases[] = {
        {Path("missing.json"), 1, Path("missing.json") + ": no such file"},
        {Write("broken.json", "{\"projectKeyValuesData\": {"), 1,
         Path("broken.json") +
             ": line 1, column 27: syntax error while parsing object key - unexpected end of input; expected string "
             "literal"},
        {Write("list.json", "[{\"grossFloorArea\": 1}]"), 1, Path("list.json") + ": the results must be a JSON object"},
        // Results the add-on does not read: the export ends without a delivery.
        {Write("other.json", "{\"monthlyEnergyBalance\": {\"january\": 1.0}}"), 1,
         Path("other.json") + ": holds none of the result lists the add-on reads"},
    };
    // Every case writes to the same report path, so the existence check after each run would also
    // catch a workbook left over from an earlier case.
    for (const Case& c : cases) {
        CommandResult r = Zelvana({"report", Model, "-o", Path("report.xlsx"), "--energy", c.file});
        EXPECT_EQ(r.status, c.status) << r.output;
        // This is a search, not an equality check: the output may hold more text, but it must
        // contain the message with the program's prefix.
        EXPECT_NE(r.output.find("zelvana: " + c.message), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(Path("report.xlsx")));
    }
}

// The report's operational row and summary as an independent reader sees them:
// "<emission>;<gwp>;<period>;<gross floor area>".
std::string OperationalRow(const std::string& workbook)
{
    // The script maps each row by its second cell and keeps only rows longer than two cells. It
    // prints cells C and G of the operational row, then cell C of the period row and of the
    // floor-area row, joined by semicolons. A missing label makes Python fail, which the status
    // check below reports.
    const std::string script =
        "import openpyxl,sys\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "rows = {r[1].value: r for r in ws.iter_rows() if len(r) > 2}\n"
        "op = rows['Operational energy use']\n"
        "print('%s;%s;%s;%s' % (op[2].value, op[6].value, rows['Considered period [years]'][2].value,"
        " rows['Gross floor area [m2]'][2].value))\n";
    CommandResult r = RunProgram({ZELVANA_PYTHON, "-c", script, workbook});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

TEST_F(EnergyCommand, TheReportShowsTheDeliveredOperationalFigures)
{
    CommandResult r =
        Zelvana({"report", Model, "-o", Path("with.xlsx"), "--energy", Energy, "--save", Path("saved.json")});
    ASSERT_EQ(r.status, 0) << r.output;
    CommandResult check = RunProgram({ZELVANA_CHECK_XLSX, Path("with.xlsx")});
    EXPECT_EQ(check.status, 0) << check.output;

    double emission = 0, gwp = 0, period = 0, area = 0;
    std::string row = OperationalRow(Path("with.xlsx"));
    // All four fields must parse; an empty or non-numeric cell stops the test here and shows the
    // row text.
    ASSERT_EQ(std::sscanf(row.c_str(), "%lf;%lf;%lf;%lf", &emission, &gwp, &period, &area), 4) << row;
    EXPECT_DOUBLE_EQ(emission, 1620.0);
    EXPECT_DOUBLE_EQ(area, 151.0);
    // A positive period keeps the expected value and the tolerance non-zero. For example, with a
    // period of 50 the GWP must be 50 × (1620 − 1152.9) = 23355, give or take 0.081.
    ASSERT_GT(period, 0.0);
    // The yearly emission over the period, less the solar yield valued at the electricity factor.
    EXPECT_NEAR(gwp, period * (1620.0 - 3150.0 * 0.366), 1e-6 * period * 1620.0);

    // The values were stored in the project: the saved model holds them.
    const std::string saved = zelvana_test::ReadFile(Path("saved.json"));
    // The saved model keeps these values as one semicolon-joined text. The search needs all four
    // keys next to each other in exactly this order.
    EXPECT_NE(
        saved.find("FLOORAREA_E=151;OPERATIONAL_EMISSION_E=1620;SOLAR_PANELS_E=3150;ELECTRICITY_S_FACTOR_E=0.366;"),
        std::string::npos);
    // The flag text must list 1 for each of the four delivered values and 0 for MAX_SOLAR_CONT_C,
    // in this order.
    EXPECT_NE(
        saved.find(
            "FLOORAREA_C=1;ELECTRICITY_S_FACTOR_C=1;OPERATIONAL_EMISSION_C=1;SOLAR_PANELS_C=1;MAX_SOLAR_CONT_C=0"),
        std::string::npos);

    // Without the results the row holds the model's own figures.
    ASSERT_EQ(Zelvana({"report", Model, "-o", Path("without.xlsx")}).status, 0);
    // This checks only that the row differs; the figures themselves come from the example model.
    EXPECT_NE(OperationalRow(Path("without.xlsx")), row);
}

}  // namespace
