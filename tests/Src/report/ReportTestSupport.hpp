// Shared by the report tests: a scratch folder that is also the writer's temporary folder,
// the workbook as an independent reader (openpyxl) sees it, and the texts LibreOffice shows.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

namespace ReportTest {

namespace fs = std::filesystem;

using zelvana_test::RunStatus;

// A fresh folder per test whose "tmp" subfolder is the writer's TMPDIR while it lives.
class Scratch : public zelvana_test::ScratchFolder {
public:
    Scratch() : ScratchFolder("zelvana-report", OwnTemporaryFolder) {}
};

struct Cell {
    std::string type, value, bold, borders, fill, horizontal, vertical, wrap, format, font;
};

struct Workbook {
    std::vector<std::string> sheets;
    std::map<std::string, std::string> widths;  // "1!A" -> "30"
    std::map<std::string, Cell> cells;          // "1!A1" -> cell
    std::vector<std::string> heights;           // "1!3=24": rows with a height of their own
    std::vector<std::string> merged;            // "1!A3:A7"
    std::string problem;                        // what went wrong reading it
};

inline std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts(1);
    for (char c : line) {
        if (c == '\t')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The workbook as openpyxl reads it (dump_workbook.py), once the independent checker has
// passed it: a workbook that only openpyxl tolerates is not a report anyone can open.
inline Workbook Read(const std::string& path)
{
    Workbook book;
    std::string output;
    if (RunStatus({ZELVANA_CHECK_XLSX, path}, &output) != 0) {
        book.problem = output;
        return book;
    }
    const int status = RunStatus(
        {ZELVANA_PYTHON, std::string(ZELVANA_SOURCE_DIR) + "/tests/Src/report/dump_workbook.py", path}, &output);
    if (status != 0) {
        book.problem = output;
        return book;
    }
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::vector<std::string> p = SplitTabs(output.substr(start, end - start));
        start = end + 1;
        if (p[0] == "SHEET" && p.size() == 3)
            book.sheets.push_back(p[2]);
        else if (p[0] == "WIDTH" && p.size() == 4)
            book.widths[p[1] + "!" + p[2]] = p[3];
        else if (p[0] == "HEIGHT" && p.size() == 4)
            book.heights.push_back(p[1] + "!" + p[2] + "=" + p[3]);
        else if (p[0] == "MERGED" && p.size() == 3)
            book.merged.push_back(p[1] + "!" + p[2]);
        else if (p[0] == "CELL" && p.size() == 13)
            book.cells[p[1] + "!" + p[2]] = Cell{p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12]};
    }
    return book;
}

// Every sheet as LibreOffice shows it (number formats applied), converted to CSV: sheet title
// -> rows -> fields.
using ShownSheet = std::vector<std::vector<std::string>>;

inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                row.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                row.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\n') {
            rows.push_back(row);
            row.assign(1, std::string());
        } else if (c != '\r') {
            row.back() += c;
        }
    }
    if (row.size() > 1 || !row[0].empty())
        rows.push_back(row);
    return rows;
}

inline std::map<std::string, ShownSheet> ShownByLibreOffice(const std::string& path, std::string* problem)
{
    std::map<std::string, ShownSheet> sheets;
    const fs::path out = fs::path(path).parent_path() / "libreoffice";
    fs::create_directories(out);
    std::string output;
    // Token 9 "true": cell contents as shown; the last token -1: every sheet to its own file.
    RunStatus({"soffice", "-env:UserInstallation=file://" + (out / "profile").string(), "--headless", "--norestore",
               "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1",
               "--outdir", out.string(), path},
              &output);
    const std::string stem = fs::path(path).stem().string();
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".csv" || name.rfind(stem + "-", 0) != 0)
            continue;
        sheets[name.substr(stem.size() + 1, name.size() - stem.size() - 5)] =
            ParseCsv(zelvana_test::ReadFile(e.path()));
    }
    if (sheets.empty() && problem != nullptr)
        *problem = output;
    return sheets;
}

inline std::string ShownAt(const ShownSheet& sheet, std::size_t row, std::size_t column)
{
    if (row == 0 || row > sheet.size() || column >= sheet[row - 1].size())
        return std::string();
    return sheet[row - 1][column];
}

}  // namespace ReportTest
