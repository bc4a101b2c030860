// `zelvana report` end to end on the bundled example house: the command loads the add-on
// module into the stand-in host and writes the report as a user would; the workbook must pass
// the independent checker (LibreOffice included) and hold exactly the figures that the model
// gives by the calculation rules, worked out independently in expected_report.py.
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";
const std::string House = std::string(ZELVANA_SOURCE_DIR) + "/examples/two-storey-house.json";

using zelvana_test::RunStatus;

// The command runs with its own temporary folder, to see that it leaves nothing there.
class Scratch : public zelvana_test::ScratchFolder {
public:
    Scratch() : ScratchFolder("zelvana-run", OwnTemporaryFolder) {}
};

}  // namespace

TEST(ReportRun, ExampleHouseGivesACheckedReportWithTheModelsFigures)
{
    Scratch s;
    const std::string report = s.Path("Bericht Süd – two-storey house.xlsx");  // a path beyond ASCII
    const std::string saved = s.Path("house-after.json");
    std::string output;
    ASSERT_EQ(RunStatus({Program, "report", House, "-o", report, "--save", saved}, &output), 0) << output;
    EXPECT_EQ(output, "Total GWP: 114750.32 kg CO2-eq, 15.86 kg CO2-eq/m2/a\nReport written to " + report +
                          "\nModel saved to " + saved + "\n");
    EXPECT_TRUE(s.TmpEmpty());

    EXPECT_EQ(RunStatus({ZELVANA_CHECK_XLSX, "--libreoffice", report}, &output), 0) << output;
    const std::string compare = std::string(ZELVANA_SOURCE_DIR) + "/tests/tools/zelvana/expected_report.py";
    EXPECT_EQ(RunStatus({ZELVANA_PYTHON, compare, House, report}, &output), 0) << output;

    // The saved project is a model file again, and reporting on it gives the same figures.
    const std::string second = s.Path("second-report.xlsx");
    ASSERT_EQ(RunStatus({Program, "report", saved, "-o", second}, &output), 0) << output;
    EXPECT_EQ(RunStatus({ZELVANA_PYTHON, compare, House, second}, &output), 0) << output;
}

TEST(ReportRun, ASecondReportReplacesTheFirstWhole)
{
    Scratch s;
    const std::string report = s.Path("report.xlsx");
    std::ofstream(report) << "not a workbook";
    std::string output;
    ASSERT_EQ(RunStatus({Program, "report", House, "-o", report}, &output), 0) << output;
    EXPECT_EQ(RunStatus({ZELVANA_CHECK_XLSX, report}, &output), 0) << output;
    EXPECT_EQ(s.Count(), 2u);  // the report and the temporary folder, nothing beside them
    EXPECT_TRUE(s.TmpEmpty());
}

// When the add-on cannot save (here: no temporary folder for the workbook's parts), the user
// reads one line naming the file, the system's reason and what the add-on said, and nothing
// is left at the target.
TEST(ReportRun, AReportTheAddOnCannotSaveIsOneLineAndNoFile)
{
    Scratch s;
    const std::string report = s.Path("report.xlsx");
    std::string output;
    EXPECT_EQ(
        RunStatus({Program, "report", House, "-o", report}, &output, {{"TMPDIR=" + s.Path("no-such-folder")}, {}}), 3);
    EXPECT_EQ(output, "zelvana: " + report + ": the report could not be written: the temporary folder " +
                          s.Path("no-such-folder") +
                          " cannot be used: No such file or directory (the add-on says \"The Save faild!\")\n");
    EXPECT_FALSE(fs::exists(report));
}

// The shortest name the add-on takes is measured in the host's text units, where a character
// beyond the basic plane counts twice: two such characters and ".x" make six, and are written.
TEST(ReportRun, ShortNameIsMeasuredAsTheHostMeasuresIt)
{
    Scratch s;
    // Three mathematical letters, six units; without an extension, which could only be ".xlsx".
    const std::string report = s.Path("\xF0\x9D\x94\x9E\xF0\x9D\x94\x9F\xF0\x9D\x94\xA0");
    std::string output;
    ASSERT_EQ(RunStatus({Program, "report", House, "-o", report}, &output), 0) << output;
    // Readers go by the extension: the workbook is checked under a name they accept.
    const std::string copy = s.Path("copy.xlsx");
    fs::copy_file(report, copy);
    EXPECT_EQ(RunStatus({ZELVANA_CHECK_XLSX, copy}, &output), 0) << output;

    const std::string tooShort = s.Path("\xF0\x9D\x94\x9E.xl");  // five units
    EXPECT_EQ(RunStatus({Program, "report", House, "-o", tooShort}, &output), 3);
    EXPECT_NE(output.find("is too short"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(tooShort));
}
