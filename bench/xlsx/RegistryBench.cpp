// Calls whose cost must not grow with what was added before them: registering distinct
// styles, defining names, placing sheets after another, adding notes and pictures; and
// titles asked for twice that share their first 27 characters, renaming a sheet and placing
// the next after it, and asking after every merge whether one overlaps.
//
//     xlsx-registry-bench [SCALE]   (default 1: up to 60,000 styles, names and notes,
//                                   16,000 placed sheets, 20,000 pictures, 4,000 pairs of
//                                   titles, 8,000 renames and 16,000 merges)
//
// Each kind is timed at three sizes, the largest twelve times the smallest (sixteen for
// placed sheets, ten for pictures), and printed as microseconds per call. Target: the
// per-call figure roughly flat from the smallest size to the largest (within 2x). Look-ups
// that walked everything added before showed as figures growing with the size; at SCALE
// 0.25, smallest to largest, in microseconds per call: styles 5.5 to 43, defined names 104
// to 1,362, placed sheets 65 to 1,053, notes 1.1 to 5.8 (at SCALE 1: 60,000 styles took
// 16 s, against 0.09 s now).
//
// Titles, renames and merges are timed at three sizes, the largest four times the smallest,
// each size run once a round for nine rounds and keeping its best, so that a slow spell of
// the machine falls on every size alike. Target: the per-call figure grows at most 1.5 times
// from the smallest size to the largest; the run fails otherwise. Before, each call went over
// what came before it: 1,000 pairs of titles took 0.47 s and 4,000 took 7.5 s; 2,000 renames
// with a placed sheet 0.43 s and 8,000 took 14.6 s; 4,000 merges 1.3 s and 16,000 took 21 s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "Workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

// A 1x1 PNG: the pictures' files, each under a name of its own.
const char kPng[] = "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
                    "\x01\x08\x02\x00\x00\x00\x90\x77\x53\xDE\x00\x00\x00\x0C\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF"
                    "\xC0\x00\x00\x03\x01\x01\x00\xC9\xFE\x92\xEF\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";

std::string Colour(size_t i)
{
    char text[9];
    std::snprintf(text, sizeof text, "FF%06zX", i & 0xFFFFFF);
    return text;
}

// Makes n calls of one kind in a fresh workbook; false when one was refused.
using Workload = std::function<bool(Xlsx::CWorkbook&, size_t)>;

bool Styles(Xlsx::CWorkbook& book, size_t n)
{
    // A heat map: one font colour per row, and a fill per tenth row.
    for (size_t i = 0; i < n; ++i) {
        Xlsx::Style style;
        style.font.useTheme = false;
        style.font.color = Colour(i);
        if (i % 10 == 0) {
            style.fill.patternType = 1;
            style.fill.fgColor = Colour(i / 10);
        }
        if (book.AddStyle(style) == Xlsx::StyleList::kRefused)
            return false;
    }
    return true;
}

bool Names(Xlsx::CWorkbook& book, size_t n)
{
    Xlsx::CWorksheet* sheet = book.CreateSheet("Data");
    for (size_t i = 0; i < n; ++i) {
        const Xlsx::CellCoord cell(static_cast<uint32_t>(i % 100000 + 1), 1);
        const std::string name = "Element_" + std::to_string(i);
        const bool ok = i % 2 == 0 ? book.AddDefinedName(Xlsx::UniString(name), sheet, cell)
                                   : book.DefineName(name, *sheet, cell, cell);
        if (!ok)
            return false;
    }
    return true;
}

bool PlacedSheets(Xlsx::CWorkbook& book, size_t n)
{
    book.CreateSheet("Summary");
    for (size_t i = 0; i < n; ++i)
        if (book.AddSheetAfter("Storey " + std::to_string(i), i % 2 == 0 ? "Summary" : "Storey 0") == nullptr)
            return false;
    return true;
}

bool Notes(Xlsx::CWorkbook& book, size_t n)
{
    Xlsx::CWorksheet* sheet = book.CreateSheet("Data");
    for (size_t i = 0; i < n; ++i)
        if (!book.AddCellComment(*sheet, Xlsx::CellCoord(static_cast<uint32_t>(i / 50 + 1), i % 50), "checked"))
            return false;
    return true;
}

bool Pictures(const std::filesystem::path& folder, Xlsx::CWorkbook& book, size_t n)
{
    Xlsx::CWorksheet* sheet = book.CreateSheet("Pictures");
    for (size_t i = 0; i < n; ++i) {
        const std::string path = (folder / ("p" + std::to_string(i) + ".png")).string();
        const Xlsx::DrawingPoint at{static_cast<uint32_t>(i % 100), 0, static_cast<uint32_t>(i / 100), 0};
        if (!book.AddImage(*sheet, path, at, 100, 100))
            return false;
    }
    return true;
}

// Sheets titled alike in their first 27 characters, each title asked for twice: the second
// sheet takes a " (n)" suffix on that common stem.
bool TwinTitles(Xlsx::CWorkbook& book, size_t n)
{
    const std::string stem(27, 'T');
    for (size_t i = 0; i < n; ++i) {
        const std::string title = stem + std::to_string(1000 + i % 9000);
        if (book.CreateSheet(title) == nullptr || book.CreateSheet(title) == nullptr)
            return false;
    }
    return true;
}

// Each sheet renamed, then the next placed after it by its new title.
bool RenamedThenPlaced(Xlsx::CWorkbook& book, size_t n)
{
    Xlsx::CWorksheet* last = book.CreateSheet("Summary");
    for (size_t i = 0; i < n && last != nullptr; ++i) {
        const std::string title = "Storey " + std::to_string(i);
        last->SetTitle(title);
        last = book.AddSheetAfter("Storey", title);
    }
    return last != nullptr;
}

// A table of merged pairs of cells, a hundred to a row, the sheet asked after each merge.
bool Merges(Xlsx::CWorkbook& book, size_t n)
{
    Xlsx::CWorksheet* sheet = book.CreateSheet("Merged");
    for (size_t i = 0; i < n; ++i) {
        const auto row = static_cast<uint32_t>(i / 100 + 1), col = static_cast<uint32_t>(i % 100 * 2);
        if (sheet->MergeCells({row, col}, {row, col + 1}).HasRefusedCells())
            return false;
    }
    return true;
}

// The workload at each size, once a round, the best of the rounds kept; false when a call was
// refused or the per-call figure grew past the target.
bool MeasureRounds(const char* kind, const std::vector<size_t>& sizes, const Workload& workload)
{
    constexpr int kRounds = 9;
    constexpr double kGrowthTarget = 1.5;
    std::vector<double> best(sizes.size(), 0.0);
    for (int round = 0; round < kRounds; ++round)
        for (size_t k = 0; k < sizes.size(); ++k) {
            Xlsx::CWorkbook book(Xlsx::UniString("Bench"));
            const auto start = Clock::now();
            if (!workload(book, sizes[k])) {
                std::printf("%-14s %7zu: REFUSED\n", kind, sizes[k]);
                return false;
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (round == 0 || seconds < best[k])
                best[k] = seconds;
        }
    for (size_t k = 0; k < sizes.size(); ++k)
        std::printf("%-14s %7zu calls: %8.3f s, %7.2f us per call (best of %d)\n", kind, sizes[k], best[k],
                    best[k] * 1e6 / static_cast<double>(sizes[k]), kRounds);
    const double growth =
        (best.back() / static_cast<double>(sizes.back())) / (best.front() / static_cast<double>(sizes.front()));
    const bool within = growth <= kGrowthTarget;
    std::printf("%-14s per call, largest against smallest: %.2fx %s\n", kind, growth,
                within ? "(within target: 1.5x)" : "(OVER TARGET: 1.5x)");
    return within;
}

bool Measure(const char* kind, const std::vector<size_t>& sizes, const Workload& workload)
{
    std::vector<double> perCall;
    for (size_t n : sizes) {
        Xlsx::CWorkbook book(Xlsx::UniString("Bench"));
        const auto start = Clock::now();
        if (!workload(book, n)) {
            std::printf("%-14s %7zu: REFUSED\n", kind, n);
            return false;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        perCall.push_back(seconds * 1e6 / static_cast<double>(n));
        std::printf("%-14s %7zu calls: %8.3f s, %7.2f us per call\n", kind, n, seconds, perCall.back());
    }
    const double growth = perCall.back() / perCall.front();
    std::printf("%-14s per call, largest against smallest: %.2fx (target: within 2x)\n", kind, growth);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    auto sized = [scale](std::vector<size_t> sizes) {
        for (size_t& n : sizes)
            n = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(n) * scale));
        return sizes;
    };

    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("xlsx-registry-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder, ec);
    const std::vector<size_t> pictureSizes = sized({2000, 6000, 20000});
    for (size_t i = 0; i < pictureSizes.back(); ++i)
        std::ofstream(folder / ("p" + std::to_string(i) + ".png"), std::ios::binary).write(kPng, sizeof kPng - 1);

    bool ok = Measure("styles", sized({5000, 20000, 60000}), Styles);
    ok = Measure("defined names", sized({5000, 20000, 60000}), Names) && ok;
    ok = Measure("placed sheets", sized({1000, 4000, 16000}), PlacedSheets) && ok;
    ok = Measure("notes", sized({5000, 20000, 60000}), Notes) && ok;
    ok = Measure("pictures", pictureSizes,
                 [&folder](Xlsx::CWorkbook& book, size_t n) { return Pictures(folder, book, n); }) &&
         ok;
    ok = MeasureRounds("twin titles", sized({1000, 2000, 4000}), TwinTitles) && ok;
    ok = MeasureRounds("renamed, placed", sized({2000, 4000, 8000}), RenamedThenPlaced) && ok;
    ok = MeasureRounds("merges", sized({4000, 8000, 16000}), Merges) && ok;
    std::filesystem::remove_all(folder, ec);
    return ok ? 0 : 1;
}
