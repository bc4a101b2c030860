// The `zelvana` command with energy-evaluation results: the program run as a user runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int         status = -1;
    std::string output;  // stdout and stderr together
};

Result Run(const std::string& command)
{
    Result result;
    FILE*  pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char        buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status    = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

Result Zelvana(const std::string& arguments)
{
    return Run(std::string(ZELVANA_BINARY_DIR) + "/zelvana " + arguments);
}

const std::string Model = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json";
const std::string Energy = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house-energy.json";

class EnergyCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zelvana-energy-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(EnergyCommand, UnusableResultFilesAreNamedAndNothingIsWritten)
{
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {Path("missing.json"), Path("missing.json") + ": cannot be read"},
        {Write("broken.json", "{\"projectKeyValuesData\": {"), Path("broken.json") + ": not valid JSON"},
        {Write("list.json", "[{\"grossFloorArea\": 1}]"), Path("list.json") + ": the results must be a JSON object"},
    };
    for (const Case& c : cases) {
        Result r = Zelvana("report " + Model + " -o " + Path("report.xlsx") + " --energy " + c.file);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(r.output, "zelvana: " + c.message + "\n");
        EXPECT_FALSE(fs::exists(Path("report.xlsx")));
    }
}

}  // namespace
