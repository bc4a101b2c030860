// The compressor's exact output on a fixed corpus. The speed work on the matcher and the
// block writer must not change which match is taken or which block type is written, so the
// streams are pinned by length and CRC-32: any change to a decision shows here, even one that
// still inflates correctly. Short reads are included because they move the points where the
// window is refilled and slid. The inputs after the first ones are where the matcher finds
// little or everything to do (noise, runs, short periods, matches at the window's edge,
// runs broken by stray bytes), the cases its fast paths are for.
#include "Crc32.h"
#include "DeflateHelpers.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <initializer_list>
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
        v.insert(v.end(), 512 - (v.size() % 512), 0);  // padding to a record boundary
        if (part % 4 == 3) {
            auto noise = RandomBytes(9000 + part * 31, part);
            v.insert(v.end(), noise.begin(), noise.end());
        }
    }
    return v;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// A pattern of period bytes repeated up to n bytes.
std::vector<uint8_t> Periodic(size_t period, size_t n, uint32_t seed)
{
    const auto unit = RandomBytes(period, seed);
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = unit[i % period];
    return v;
}

// Noise over a small alphabet: many short matches, long chains of them.
std::vector<uint8_t> SmallAlphabet(size_t n, unsigned symbols, uint32_t seed)
{
    auto v = RandomBytes(n, seed);
    for (auto& b : v)
        b = static_cast<uint8_t>('a' + b % symbols);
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
    const auto randomMb = [] { return RandomBytes(1000000, 4); };
    const auto runMb = [] { return std::vector<uint8_t>(1000000, 'a'); };
    const auto noiseAndRuns = [] {
        return Concat({RandomBytes(40000, 13), std::vector<uint8_t>(70000, 0), RandomBytes(1000, 14),
                       std::vector<uint8_t>(300, 'x'), RandomBytes(90000, 15), TextBytes(50000, 16),
                       std::vector<uint8_t>(140000, ' '), RandomBytes(5, 17)});
    };
    const auto brokenRuns300 = [] { return BrokenRuns(300000, 300, 22, 0xFF, 4); };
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
        {"random_1", [] { return RandomBytes(1, 1); }, 0, 3, 0xecccbdbe},
        {"random_300", [] { return RandomBytes(300, 2); }, 0, 305, 0x6181ae87},
        {"random_65537", [] { return RandomBytes(65537, 3); }, 0, 65547, 0xea60d63c},
        {"random_1m", randomMb, 0, 1000155, 0xd281e081},
        {"random_1m", randomMb, 777, 1000155, 0xd281e081},
        {"run_259", [] { return std::vector<uint8_t>(259, 'a'); }, 0, 6, 0xe7971f84},
        {"run_65541", [] { return std::vector<uint8_t>(65541, 0xFF); }, 0, 80, 0x3851a360},
        {"run_1m", runMb, 0, 986, 0xfdf75cf5},
        {"run_1m", runMb, 3001, 986, 0xfdf75cf5},
        {"period_2", [] { return Periodic(2, 300000, 5); }, 0, 309, 0x6b58b56a},
        {"period_7", [] { return Periodic(7, 300000, 6); }, 0, 465, 0x194ef3aa},
        {"period_300", [] { return Periodic(300, 300000, 7); }, 0, 1702, 0x388bd407},
        {"period_32500", [] { return Periodic(32500, 300000, 8); }, 0, 34775, 0xe76525b8},
        {"period_32768", [] { return Periodic(32768, 300000, 9); }, 0, 300050, 0xe98af7c4},
        {"alphabet_2", [] { return SmallAlphabet(300000, 2, 10); }, 0, 45512, 0x73db5274},
        {"alphabet_4", [] { return SmallAlphabet(300000, 4, 11); }, 0, 86907, 0xc7b2d671},
        {"alphabet_16", [] { return SmallAlphabet(300000, 16, 12); }, 1000, 171353, 0x9c04bc71},
        {"noise_and_runs", noiseAndRuns, 0, 145458, 0xc5812f62},
        {"noise_and_runs", noiseAndRuns, 2048, 145458, 0xc5812f62},
        {"broken_runs_100", [] { return BrokenRuns(300000, 100, 21); }, 0, 8359, 0x054c3910},
        {"broken_runs_300", brokenRuns300, 0, 1876, 0x61d9ef0d},
        {"broken_runs_300", brokenRuns300, 1000, 1876, 0x61d9ef0d},
    };
}

TEST(DeflateGolden, StreamsAreExactlyThoseRecorded)
{
    for (const GoldenCase& g : GoldenCases()) {
        const auto input = g.make();
        const Compressed c = Compress(input, g.maxRead);
        ASSERT_EQ(c.error, nullptr) << g.name;
        const uint32_t crc = ZipCrc::Update(0, c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(c.bytes.size() == g.size && crc == g.crc) << "{\"" << g.name << "\", ..., " << g.maxRead << ", "
                                                              << c.bytes.size() << ", 0x" << std::hex << crc << "}";
        // The pinned streams are sound ones.
        const Inflated out = InflateWithZlib(c.bytes, input.size());
        ASSERT_TRUE(out.ok) << g.name << ": " << out.message;
        EXPECT_TRUE(out.bytes == input) << g.name;
    }
}

}  // namespace
