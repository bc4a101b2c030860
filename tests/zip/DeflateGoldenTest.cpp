// The compressor's exact output on a fixed corpus. The speed work on the matcher and the
// block writer must not change which match is taken or which block type is written, so the
// streams are pinned by length and CRC-32: any change to a decision shows here, even one that
// still inflates correctly. Short reads are included because they move the points where the
// window is refilled and slid.
#include "Crc32.h"
#include "DeflateHelpers.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace ZipTest;

namespace {

// Worksheet XML in the shape the spreadsheet writer streams for the benchmark workload:
// five shared-string cells and five numbers per row, values from a fixed sequence.
std::vector<uint8_t> WorkloadSheet(unsigned rows)
{
    uint64_t state = 0x853c49e6748fea9bull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    };
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet><sheetData>";
    char buf[64];
    unsigned strings = 10;
    for (unsigned r = 2; r <= rows + 1; ++r) {
        const double q = (next() % 1000000) / 1000.0;
        const double d = 100 + (next() % 790000) / 100.0;
        const double f = (next() % 20000) / 1000.0;
        const double numbers[5] = {q, d, q * d, f, q * d * f};
        s += "<row r=\"" + std::to_string(r) + "\" x14ac:dyDescent=\"0.25\">";
        for (int c = 0; c < 5; ++c) {
            const unsigned index = c == 0 ? strings++ : next() % 40;
            s += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + std::to_string(r) + "\" t=\"s\"><v>" +
                 std::to_string(index) + "</v></c>";
        }
        for (int c = 0; c < 5; ++c) {
            std::snprintf(buf, sizeof buf, "%.15g", numbers[c]);
            s += "<c r=\"" + std::string(1, static_cast<char>('F' + c)) + std::to_string(r) + "\"><v>" + buf +
                 "</v></c>";
        }
        s += "</row>";
    }
    s += "</sheetData></worksheet>";
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Source-like text with a binary stretch and long runs, as in a tarball of a source tree.
std::vector<uint8_t> MixedArchive()
{
    std::vector<uint8_t> v;
    for (int part = 0; part < 12; ++part) {
        auto text = TextBytes(40000 + part * 1700, 100 + part);
        v.insert(v.end(), text.begin(), text.end());
        v.insert(v.end(), 512 - (v.size() % 512), 0);    // padding to a record boundary
        if (part % 4 == 3) {
            auto noise = RandomBytes(9000 + part * 31, part);
            v.insert(v.end(), noise.begin(), noise.end());
        }
    }
    return v;
}

struct GoldenCase {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    unsigned maxRead;
    size_t size;
    uint32_t crc;
};

std::vector<GoldenCase> GoldenCases()
{
    const auto sheet = [] { return WorkloadSheet(12000); };
    const auto text = [] { return TextBytes(1000000, 3); };
    const auto mixed = [] { return MixedArchive(); };
    const auto random = [] { return RandomBytes(200000, 200000); };
    const auto run = [] { return std::vector<uint8_t>(100000, 0); };
    const auto farRepeat = [] {
        auto block = RandomBytes(32506, 11);
        std::vector<uint8_t> v = block;
        v.insert(v.end(), block.begin(), block.end());
        v.insert(v.end(), block.begin(), block.end());
        return v;
    };
    return {
        {"worksheet", sheet, 0, 828873, 0xdb0544e8},
        {"worksheet", sheet, 1000, 828873, 0xdb0544e8},
        {"worksheet", sheet, 4099, 828873, 0xdb0544e8},
        {"text", text, 0, 204396, 0x61552c6a},
        {"text", text, 1000, 204396, 0x61552c6a},
        {"mixed", mixed, 0, 155617, 0x9aa2ee5b},
        {"mixed", mixed, 1000, 155617, 0x9aa2ee5b},
        {"random", random, 0, 200035, 0x24dcf14a},
        {"run", run, 0, 114, 0x27390c0e},
        {"far_repeat", farRepeat, 0, 97533, 0x5cca29b3},
        {"far_repeat", farRepeat, 1000, 97533, 0x5cca29b3},
    };
}

TEST(DeflateGolden, StreamsAreExactlyThoseRecorded)
{
    for (const GoldenCase& g : GoldenCases()) {
        const auto input = g.make();
        const Compressed c = Compress(input, g.maxRead);
        ASSERT_EQ(c.error, nullptr) << g.name;
        const uint32_t crc = ZipCrc::Update(0, c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(c.bytes.size() == g.size && crc == g.crc)
            << "{\"" << g.name << "\", ..., " << g.maxRead << ", " << c.bytes.size() << ", 0x" << std::hex << crc
            << "}";
        // The pinned streams are sound ones.
        const Inflated out = InflateWithZlib(c.bytes, input.size());
        ASSERT_TRUE(out.ok) << g.name << ": " << out.message;
        EXPECT_TRUE(out.bytes == input) << g.name;
    }
}

} // namespace
