// The worksheet workload of the benchmarks ("Elements": a header row, then rows of five
// texts and five numbers from a fixed pseudo-random sequence), written either by our
// spreadsheet writer or by libxlsxwriter. Every writer gets the same values in the same
// order, so time, peak memory and file size compare like for like; the surrounding script
// measures them with /usr/bin/time.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include <xlsxwriter.h>

#include "Workbook.h"

namespace {

// Ten column titles, five texts then five numbers, in the same layout as Row; both writers put
// them on the first row, above data row 1.
const char* const kHeader[10] = {
    "Element ID",           "Category",    "Material", "Unit", "Source", "Quantity", "Density kg/unit", "Mass kg",
    "GWP factor kgCO2e/kg", "A1-A3 kgCO2e"};
// Drawn with Next() % 12, so the modulus must match the array size; a new entry added without
// changing the modulus is never picked.
const char* const kCategory[12] = {"Wall", "Slab",       "Beam",  "Column",  "Roof",         "Window",
                                   "Door", "Foundation", "Stair", "Ceiling", "Floor finish", "Facade panel"};
// Drawn with Next() % 40; the same rule holds as for the categories.
const char* const kMaterial[40] = {"Concrete C20/25",
                                   "Concrete C30/37",
                                   "Concrete C40/50",
                                   "Reinforcing steel",
                                   "Structural steel S355",
                                   "CLT spruce",
                                   "Glulam GL28h",
                                   "Sawn timber C24",
                                   "Gypsum board 12.5mm",
                                   "Mineral wool",
                                   "Glass wool",
                                   "EPS insulation",
                                   "XPS insulation",
                                   "Brick clay",
                                   "Calcium silicate block",
                                   "Aerated concrete block",
                                   "Float glass",
                                   "Aluminium profile",
                                   "Copper sheet",
                                   "Zinc sheet",
                                   "Bitumen membrane",
                                   "PVC membrane",
                                   "Ceramic tile",
                                   "Natural stone",
                                   "Screed cement",
                                   "Mortar",
                                   "Plaster lime",
                                   "Paint acrylic",
                                   "Linoleum",
                                   "Oak parquet",
                                   "Carpet PA",
                                   "Wood fibre board",
                                   "OSB 3",
                                   "Plywood birch",
                                   "Steel deck",
                                   "Precast hollowcore",
                                   "Rammed earth",
                                   "Hempcrete",
                                   "Cork board",
                                   "Stainless steel 316"};
const char* const kUnit[5] = {"m3", "m2", "kg", "pcs", "m"};
// Besides plain titles, these include a multi-byte UTF-8 character and the characters '<' and '&',
// which XML text must escape, so every writer has to handle both.
const char* const kSource[5] = {"EPD-Norge", "\xC3\x96kobau.dat 2023 (UTF-8)", "ICE v3.0", "Generic <default>",
                                "INIES & FDES"};

// Each instance starts from the same seed, so the fresh one made by each writer yields the same
// sequence, and the files hold identical values.
class Random {
public:
    uint32_t Next()
    {
        // A 64-bit linear congruential step; unsigned arithmetic wraps modulo 2^64.
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits, so results stay below 2^31.
        return static_cast<uint32_t>(m_State >> 33);
    }

private:
    uint64_t m_State = 0x853c49e6748fea9bull;
};

// Reused for every row: each MakeRow overwrites it. texts[0] points into id, and the other texts
// point into the static tables above.
struct Row {
    char id[16];
    const char* texts[5];
    double numbers[5];
};

// The values of data row r (1-based), drawn in the workload's order.
void MakeRow(Random& random, uint32_t r, Row& row)
{
    // The draws are made in a fixed order: q, d, f, then the four table indexes. Reordering them
    // changes every later value. A draw of 123456 gives q = 123.456, so q lies in [0, 999.999], d
    // in [100, 8000) and f in [0, 19.999].
    const double q = (random.Next() % 1000000) / 1000.0;
    const double d = 100 + (random.Next() % 790000) / 100.0;
    const double m = q * d;
    const double f = (random.Next() % 20000) / 1000.0;
    // Row 42 becomes "EL-0000042"; the 16-byte buffer fits "EL-", all ten digits of any uint32_t
    // and the terminator.
    std::snprintf(row.id, sizeof row.id, "EL-%07u", r);
    row.texts[0] = row.id;
    row.texts[1] = kCategory[random.Next() % 12];
    row.texts[2] = kMaterial[random.Next() % 40];
    row.texts[3] = kUnit[random.Next() % 5];
    row.texts[4] = kSource[random.Next() % 5];
    row.numbers[0] = q;
    row.numbers[1] = d;
    row.numbers[2] = m;
    row.numbers[3] = f;
    row.numbers[4] = m * f;
}

// Seconds spent before the save (cells streamed into the worksheet part) and in it (the
// remaining parts and the archive, where the compressor does its work).
double g_FillSeconds = -1, g_SaveSeconds = -1;

// Times filling and saving separately into the globals, which only this writer sets.
bool WriteOurs(uint32_t rows, const std::string& out)
{
    const auto start = std::chrono::steady_clock::now();
    Xlsx::CWorkbook book(Xlsx::UniString("xlsx-bench"));
    Xlsx::CWorksheet& sheet = *book.AddSheet("Elements", {}, false);
    sheet.BeginRow();
    for (const char* text : kHeader)
        sheet.AddCell(text);
    Random random;
    Row row;
    for (uint32_t r = 1; r <= rows; ++r) {
        MakeRow(random, r, row);
        sheet.BeginRow();
        for (const char* text : row.texts)
            sheet.AddCell(text);
        for (double value : row.numbers)
            sheet.AddCell(value);
    }
    // Taken before Save, so the save figure covers the remaining parts and the archive, and not
    // the cells.
    const auto filled = std::chrono::steady_clock::now();
    const bool ok = book.Save(out);
    // Both figures are set even when the save failed, but main then returns before printing them.
    g_FillSeconds = std::chrono::duration<double>(filled - start).count();
    g_SaveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - filled).count();
    return ok;
}

// With constantMemory set, libxlsxwriter runs in constant_memory mode. The loop writes each row
// completely, left to right, before starting the next, which is the order that mode needs.
bool WriteLibxlsxwriter(uint32_t rows, const std::string& out, bool constantMemory)
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(out.c_str(), &options);
    if (book == nullptr)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Elements");
    for (lxw_col_t c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 0, c, kHeader[c], nullptr);
    Random random;
    Row row;
    for (uint32_t r = 1; r <= rows; ++r) {
        MakeRow(random, r, row);
        for (lxw_col_t c = 0; c < 5; ++c)
            worksheet_write_string(sheet, r, c, row.texts[c], nullptr);
        for (lxw_col_t c = 0; c < 5; ++c)
            worksheet_write_number(sheet, r, static_cast<lxw_col_t>(c + 5), row.numbers[c], nullptr);
    }
    // workbook_close writes the file and frees the book; its result is the only write error this
    // path checks.
    return workbook_close(book) == LXW_NO_ERROR;
}

// Exit code 2 marks bad arguments, which keeps them apart from a failed write (1).
int Usage()
{
    std::fprintf(stderr, "usage: xlsx-bench --writer ours|libxlsxwriter|libxlsxwriter-normal ROWS OUT.xlsx\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], "--writer") != 0)
        return Usage();
    const std::string writer = argv[2];
    char* end = nullptr;
    const unsigned long rows = std::strtoul(argv[3], &end, 10);
    // Rejects empty input, trailing characters and sizes too large: with the header row, the sheet
    // holds rows + 1 rows, so rows must stay below kMaxRows.
    if (end == argv[3] || *end != '\0' || rows >= Xlsx::kMaxRows)
        return Usage();
    const std::string out = argv[4];

    // Timed around the whole writer, so the total includes the fill, the save and libxlsxwriter's
    // close.
    const auto start = std::chrono::steady_clock::now();
    bool ok;
    if (writer == "ours")
        ok = WriteOurs(static_cast<uint32_t>(rows), out);
    else if (writer == "libxlsxwriter")
        ok = WriteLibxlsxwriter(static_cast<uint32_t>(rows), out, true);
    else if (writer == "libxlsxwriter-normal")
        ok = WriteLibxlsxwriter(static_cast<uint32_t>(rows), out, false);
    else
        return Usage();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "xlsx-bench: %s could not write %s\n", writer.c_str(), out.c_str());
        return 1;
    }
    // Zero-initialised, so the size prints as 0 if stat fails.
    struct stat info {};
    ::stat(out.c_str(), &info);
    std::printf("%s: %lu rows, %.3f s, %lld bytes", writer.c_str(), rows, seconds,
                static_cast<long long>(info.st_size));
    // Stays at -1 unless "ours" ran, so the split figures print only for that writer.
    if (g_FillSeconds >= 0)
        std::printf(" (cells %.3f s, save %.3f s)", g_FillSeconds, g_SaveSeconds);
    std::printf("\n");
    return 0;
}
