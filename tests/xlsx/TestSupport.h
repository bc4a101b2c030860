// Helpers shared by the spreadsheet writer's tests.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

namespace XlsxTest {

using zelvana_test::ReadFile;
using zelvana_test::RunStatus;

inline const char* Declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

// A fresh folder for one test whose "tmp" is TMPDIR too, so that a test can tell whether the
// writer left anything behind.
class ScratchFolder : public zelvana_test::ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : zelvana_test::ScratchFolder("xlsx-test-" + name, OwnTemporaryFolder)
    {}
};

// The independent checker over `file`, with LibreOffice opening it too when asked.
inline std::vector<std::string> Checker(const std::string& file, bool libreoffice = false)
{
    return {ZELVANA_CHECK_XLSX, libreoffice ? "--libreoffice" : "--quiet", file};
}

// The independent checker over every one of `files` in one run.
inline std::vector<std::string> Checker(const std::vector<std::string>& files)
{
    std::vector<std::string> command = {ZELVANA_CHECK_XLSX, "--quiet"};
    command.insert(command.end(), files.begin(), files.end());
    return command;
}

// Runs a Python check with openpyxl on the file; the script sees the workbook as `wb`
// (normal mode) and `ro` (read-only mode, which trusts the dimension).
inline int Python(const zelvana_test::ScratchFolder& scratch, const std::string& file, const std::string& body,
                  std::string* out)
{
    const std::string script = scratch.Path("check.py");
    std::ofstream(script) << "import sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "ro = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                          << body << "\nprint('ok')\n";
    return RunStatus({ZELVANA_PYTHON, script, file}, out);
}

}  // namespace XlsxTest
