// Workbooks of many sheets: how adding and saving grow with the number of sheets, under an
// open-files limit far below it.
//
//     xlsx-sheets-bench [OUT_FOLDER [SHEETS ...]]   (defaults: the temporary folder;
//                                                   5000 10000 20000 sheets)
//
// Each workbook gets SHEETS worksheets of three small rows. A quarter of them ask for the same
// title in changing letter case ("Data", "DATA", ...), so that the search for a free " (n)"
// suffix is part of the measure; the others have titles of their own. The soft open-files
// limit is lowered to 1024 first: a writer that held a file per sheet could not save these.
// Prints, per size, the seconds to add the sheets and to save, and the microseconds per sheet;
// near-linear growth shows as a per-sheet figure that stays flat while the size doubles.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "Workbook.h"

namespace {

constexpr rlim_t kOpenFilesLimit = 1024;

bool LowerOpenFilesLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kOpenFilesLimit)
        limit.rlim_cur = kOpenFilesLimit;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool Run(size_t sheets, const std::string& out)
{
    static const char* const kCases[] = {"Data", "DATA", "data", "DaTa"};
    const auto start = std::chrono::steady_clock::now();
    double addSeconds = 0;
    bool saved = false;
    {
        Xlsx::CWorkbook book(Xlsx::UniString("Bench"));
        for (size_t i = 0; i < sheets; ++i) {
            const std::string title = i % 4 == 0 ? kCases[(i / 4) % 4] : "Element group " + std::to_string(i);
            Xlsx::CWorksheet* sheet = book.AddSheet(title, {}, false);
            for (int r = 0; r < 3; ++r)
                sheet->BeginRow().AddCell("Wall").AddCell(static_cast<double>(i) + r * 0.25).EndRow();
        }
        addSeconds = Seconds(start);
        saved = book.Save(out);
    }
    const double total = Seconds(start);
    struct stat st {};
    ::stat(out.c_str(), &st);
    std::printf("%6zu sheets: add %.3f s, save %.3f s, %.1f us per sheet, %lld bytes%s\n", sheets, addSeconds,
                total - addSeconds, total * 1e6 / static_cast<double>(sheets), static_cast<long long>(st.st_size),
                saved ? "" : " (SAVE FAILED)");
    std::remove(out.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!LowerOpenFilesLimit()) {
        std::perror("setrlimit");
        return 1;
    }
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    std::vector<size_t> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {5000, 10000, 20000};
    bool ok = true;
    for (size_t n : sizes)
        ok = Run(n, (folder / ("sheets-" + std::to_string(n) + ".xlsx")).string()) && ok;
    return ok ? 0 : 1;
}
