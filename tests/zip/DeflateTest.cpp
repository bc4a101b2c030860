// The compressor against zlib's inflater and against the limits its matcher must keep.
#include "DeflateHelpers.h"
#include "DeflateTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace ZipTest;

namespace {

struct RoundTripCase {
    std::string name;
    std::function<std::vector<uint8_t>()> make;
};

std::vector<uint8_t> Repeat(uint8_t b, size_t n)
{
    return std::vector<uint8_t>(n, b);
}

// Worksheet rows as the spreadsheet writer streams them: the same markup over and over with
// counting cell references, where most of the matcher's work lies.
std::vector<uint8_t> WorksheetRows(size_t n)
{
    std::mt19937 rng(17);
    std::string s;
    for (unsigned r = 1; s.size() < n; ++r) {
        s += "<row r=\"" + std::to_string(r) + "\" spans=\"1:10\">";
        for (char col = 'A'; col <= 'J'; ++col) {
            s += "<c r=\"" + std::string(1, col) + std::to_string(r) + "\"";
            if (col < 'F')
                s += " t=\"s\"><v>" + std::to_string(rng() % 60) + "</v></c>";
            else
                s += " s=\"1\"><v>" + std::to_string(rng() % 100000) + "." + std::to_string(rng() % 1000) + "</v></c>";
        }
        s += "</row>";
    }
    s.resize(n);
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> cases;
    for (size_t n : {0, 1, 2, 3})
        cases.push_back({"bytes_" + std::to_string(n), [n] { return RandomBytes(n, 7); }});
    for (size_t n : {257, 258, 259, 260, 261, 262, 263, 516, 517})
        cases.push_back({"run_" + std::to_string(n), [n] { return Repeat('a', n); }});
    // Around the lookahead, the window half, the whole window, the slide point and the
    // buffer sizes of the block tally and the output.
    for (size_t n : {261,   262,   16383, 16384, 16385, 32505, 32506, 32507, 32767,  32768,
                     32769, 65273, 65274, 65275, 65535, 65536, 65537, 98304, 131073, 200000})
        cases.push_back({"random_" + std::to_string(n), [n] { return RandomBytes(n, static_cast<uint32_t>(n)); }});
    for (size_t n : {100, 4096, 32768, 65536, 65537, 300000, 1000000})
        cases.push_back({"text_" + std::to_string(n), [n] { return TextBytes(n, 3); }});
    cases.push_back({"long_run_100000", [] { return Repeat(0, 100000); }});
    cases.push_back({"worksheet_rows_300000", [] { return WorksheetRows(300000); }});
    cases.push_back({"runs_and_noise", [] {
                         std::vector<uint8_t> v;
                         for (int i = 0; i < 40; ++i) {
                             auto r = RandomBytes(1000 + i * 97, i);
                             v.insert(v.end(), r.begin(), r.end());
                             v.insert(v.end(), 3000 + i * 13, static_cast<uint8_t>(i));
                         }
                         return v;
                     }});
    // Text that repeats at a distance just below and above the farthest allowed one.
    cases.push_back({"repeat_at_max_distance", [] {
                         auto block = RandomBytes(32506, 11);
                         std::vector<uint8_t> v = block;
                         v.insert(v.end(), block.begin(), block.end());
                         v.insert(v.end(), block.begin(), block.end());
                         return v;
                     }});
    cases.push_back({"repeat_beyond_max_distance", [] {
                         auto block = RandomBytes(32507, 12);
                         std::vector<uint8_t> v = block;
                         v.insert(v.end(), block.begin(), block.end());
                         return v;
                     }});
    cases.push_back({"all_byte_values", [] {
                         std::vector<uint8_t> v;
                         for (int k = 0; k < 300; ++k)
                             for (int b = 0; b < 256; ++b)
                                 v.push_back(static_cast<uint8_t>((b * (k + 1)) & 0xFF));
                         return v;
                     }});
    return cases;
}

class DeflateRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DeflateRoundTrip, InflatesToTheInputAndKeepsTheMatcherLimits)
{
    const auto input = GetParam().make();
    for (unsigned maxRead : {0u, 1000u}) {  // whole reads, and short reads as from a pipe
        SCOPED_TRACE("maxRead " + std::to_string(maxRead));
        const Compressed c = Compress(input, maxRead);
        ASSERT_EQ(c.error, nullptr) << c.error;
        EXPECT_EQ(c.reportedLength, c.bytes.size());
        const Inflated out = InflateWithZlib(c.bytes, input.size());
        ASSERT_TRUE(out.ok) << out.message;
        ASSERT_TRUE(out.bytes == input);

        const StreamTrace t = TraceDeflate(c.bytes);
        for (const Match& m : t.matches) {
            ASSERT_LE(m.distance, 32506u);
            ASSERT_GE(m.length, 3u);
            if (m.length == 3) {
                ASSERT_LE(m.distance, 4096u) << "3-byte match too far back";
            }
        }
        // A stored block is never larger than the coded form would have been, so the
        // output never exceeds the input by more than the stored-block overhead.
        EXPECT_LE(c.bytes.size(), input.size() + 5 * (input.size() / 16000 + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DeflateRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return info.param.name; });

// Runs of one byte value broken by stray bytes, which the matcher searches run by run rather
// than position by position: stray bytes at random as in the benchmark, around the lengths
// where that search starts (runs of eight) and where matches are cut (258), and from a few
// values, so that matches go on past the end of a run into the next one. Their output is to
// be no larger than zlib's at the archive's level.
struct BrokenRunsCase {
    const char* name;
    unsigned every;
    uint8_t runByte;
    unsigned strays;
    unsigned maxRead;
};

class DeflateBrokenRuns : public ::testing::TestWithParam<BrokenRunsCase> {};

TEST_P(DeflateBrokenRuns, InflatesToTheInputAndIsNoLargerThanZlibLevel8)
{
    const BrokenRunsCase& k = GetParam();
    const auto input = BrokenRuns(size_t{1} << 20, k.every, k.every, k.runByte, k.strays);
    const Compressed c = Compress(input, k.maxRead);
    ASSERT_EQ(c.error, nullptr) << c.error;
    const Inflated out = InflateWithZlib(c.bytes, input.size());
    ASSERT_TRUE(out.ok) << out.message;
    ASSERT_TRUE(out.bytes == input);
    for (const Match& m : TraceDeflate(c.bytes).matches) {
        ASSERT_LE(m.distance, 32506u);
        if (m.length == 3) {
            ASSERT_LE(m.distance, 4096u) << "3-byte match too far back";
        }
    }
    EXPECT_LE(c.bytes.size(), DeflateWithZlib(input, 8).size());
}

const BrokenRunsCase kBrokenRunsCases[] = {
    {"every_100", 100, 0, 255, 0},
    {"every_1000", 1000, 0, 255, 0},
    {"every_10000", 10000, 0, 255, 0},
    {"every_1000_short_reads", 1000, 0, 255, 1000},
    {"spaces_every_100", 100, ' ', 255, 0},
    {"every_8", 8, 0, 255, 0},
    {"every_16", 16, 0, 255, 0},
    {"every_30", 30, 0, 255, 0},
    {"every_258", 258, 0, 255, 0},
    {"every_100_two_strays", 100, 0, 2, 0},
    {"every_300_four_strays", 300, 0xFF, 4, 1000},
    {"every_500_one_stray", 500, 0, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Shapes, DeflateBrokenRuns, ::testing::ValuesIn(kBrokenRunsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Deflate, EmptyInputIsOneFixedBlockWithOnlyTheEndCode)
{
    const Compressed c = Compress({});
    ASSERT_EQ(c.error, nullptr);
    EXPECT_EQ(c.bytes, (std::vector<uint8_t>{0x03, 0x00}));
    EXPECT_EQ(c.reportedLength, 2u);
    EXPECT_EQ(c.flags, 2) << "level 8 marks the entry as maximally compressed";
}

TEST(Deflate, RandomInputGoesIntoStoredBlocks)
{
    const auto input = RandomBytes(100000, 5);
    const Compressed c = Compress(input);
    const StreamTrace t = TraceDeflate(c.bytes);
    ASSERT_FALSE(t.blockTypes.empty());
    for (int type : t.blockTypes)
        EXPECT_EQ(type, 0);
    EXPECT_LE(c.bytes.size(), input.size() + 5 * t.blockTypes.size());
}

TEST(Deflate, LongRunBecomesMaximalMatchesAtDistanceOne)
{
    const Compressed c = Compress(Repeat('x', 100000));
    const StreamTrace t = TraceDeflate(c.bytes);
    ASSERT_GT(t.matches.size(), 300u);
    // All but the last match are full length, all at distance 1.
    for (size_t i = 0; i + 1 < t.matches.size(); ++i) {
        EXPECT_EQ(t.matches[i].length, 258u);
        EXPECT_EQ(t.matches[i].distance, 1u);
    }
    EXPECT_LE(t.literals, 2u);
}

TEST(Deflate, ThreeByteRepeatFarBackIsNotUsed)
{
    // "Q#Z" occurs twice, 5,000 bytes apart; nothing else repeats (the filler counts up
    // through distinct two-byte pairs).
    std::vector<uint8_t> input = {'Q', '#', 'Z'};
    for (int i = 0; i < 5000; ++i)
        input.push_back(static_cast<uint8_t>(i % 251));
    input.insert(input.end(), {'Q', '#', 'Z'});
    const Compressed c = Compress(input);
    const StreamTrace t = TraceDeflate(c.bytes);
    for (const Match& m : t.matches)
        EXPECT_FALSE(m.length == 3 && m.distance > 4096);
    EXPECT_TRUE(InflateWithZlib(c.bytes, input.size()).ok);

    // The same repeat 1,000 bytes back is a match.
    std::vector<uint8_t> near = {'.', 'Q', '#', 'Z'};
    for (int i = 0; i < 1000; ++i)
        near.push_back(static_cast<uint8_t>(i % 251));
    near.insert(near.end(), {'Q', '#', 'Z'});
    const StreamTrace tn = TraceDeflate(Compress(near).bytes);
    EXPECT_TRUE(std::any_of(tn.matches.begin(), tn.matches.end(),
                            [](const Match& m) { return m.length == 3 && m.distance == 1003; }));
}

TEST(Deflate, ReusedStateGivesTheSameStreamsAsAFreshOne)
{
    // Entries share one state per archive; nothing of one entry may leak into the next.
    auto shared = ZipDeflate::NewState();
    const std::vector<std::vector<uint8_t>> inputs = {
        TextBytes(200000, 1), RandomBytes(70000, 2), {}, TextBytes(1000, 3), Repeat('z', 70000), TextBytes(200000, 1)};
    for (const auto& input : inputs) {
        const Compressed reused = CompressWith(*shared, input);
        const Compressed fresh = Compress(input);
        ASSERT_EQ(reused.error, nullptr);
        EXPECT_EQ(reused.bytes, fresh.bytes);
        const Inflated out = InflateWithZlib(reused.bytes, input.size());
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_TRUE(out.bytes == input);
    }
}

TEST(Deflate, CompressesTextAtLeastAsWellAsZlibLevel8)
{
    for (const auto& input : {TextBytes(1000000, 9), WorksheetRows(1000000)}) {
        const Compressed ours = Compress(input);
        std::vector<uint8_t> zout(compressBound(static_cast<uLong>(input.size())) + 64);
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 8, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = const_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(input.size());
        z.next_out = zout.data();
        z.avail_out = static_cast<uInt>(zout.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        const size_t zlibSize = z.total_out;
        deflateEnd(&z);
        EXPECT_LE(ours.bytes.size(), zlibSize);
    }
}

}  // namespace
