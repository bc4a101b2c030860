// Calls whose cost must not grow with what was added before them: registering distinct
// styles, defining names, placing sheets after another, adding notes and pictures.
//
//     xlsx-registry-bench [SCALE]   (default 1: up to 60,000 styles, names and notes,
//                                   16,000 placed sheets and 20,000 pictures)
//
// Each kind is timed at three sizes, the largest twelve times the smallest (sixteen for
// placed sheets, ten for pictures), and printed as microseconds per call. Target: the
// per-call figure roughly flat from the smallest size to the largest (within 2x). Look-ups
// that walked everything added before showed as figures growing with the size; at SCALE
// 0.25, smallest to largest, in microseconds per call: styles 5.5 to 43, defined names 104
// to 1,362, placed sheets 65 to 1,053, notes 1.1 to 5.8 (at SCALE 1: 60,000 styles took
// 16 s, against 0.09 s now).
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
    std::filesystem::remove_all(folder, ec);
    return ok ? 0 : 1;
}
