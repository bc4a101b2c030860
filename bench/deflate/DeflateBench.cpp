// deflate-bench [FILE...]
//
// For each file, and for inputs made at run time: two where the matcher finds nothing to do
// ("random-bytes": 8 MB of noise, "repeated-byte": 8 MB of one byte value), and three of
// runs of one byte value broken by a random byte about every 100, 1,000 and 10,000 bytes
// ("broken-runs-100" and so on, 8 MiB each), compresses it with our compressor, with zlib at
// level 8 (raw, windowBits -15) and with libdeflate at level 8, inflates every output with
// zlib and checks it equals the input, and prints one line per input and codec:
//     <input> <codec> <input bytes> <output bytes> <MB/s>
// MB/s is the median of the runs (MB = 10^6 bytes) over the processor time each run took:
// every codec here runs on one thread, so on an idle machine that is the time it takes, and
// on a busy one (CI, several builds at once) it is far steadier than the clock. Then one
// line per input for CRC-32:
//     <input> crc32 <bytes> ours <MB/s> zlib <MB/s>
// The broken runs have a target: at least zlib-8's speed, with output no larger than
// zlib-8's. They once ran at a fifth to a half of zlib-8's speed, the matcher walking every
// position of every earlier run. For each, one more line:
//     <input> target ours <MB/s> <bytes> zlib-8 <MB/s> <bytes> (within target|OVER TARGET)
// Exits non-zero when an output does not round-trip, the CRC values differ or a target is
// missed.
#include "Crc32.h"
#include "Deflate.h"
#include "DeflateHelpers.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRuns = 5;
// Large enough that each run takes tens of milliseconds even for the fastest codec.
constexpr size_t kGeneratedBytes = 8'000'000;
constexpr size_t kBrokenRunsBytes = size_t{8} << 20;

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
    bool raceZlib = false;  // the target: zlib-8's speed at least, its output size at most
};

bool Ours(ZipDeflate::TState& state, const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    ZipTest::Compressed c = ZipTest::CompressWith(state, in, 0, std::move(out));
    out = std::move(c.bytes);
    return c.error == nullptr;
}

bool Zlib8(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    z_stream z{};
    if (deflateInit2(&z, 8, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool Libdeflate8(libdeflate_compressor* c, const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    out.resize(libdeflate_deflate_compress_bound(c, in.size()));
    const size_t n = libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size());
    out.resize(n);
    return n != 0;
}

bool RoundTrips(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& original)
{
    const ZipTest::Inflated back = ZipTest::InflateWithZlib(stream, original.size());
    return back.ok && back.bytes == original;
}

template <class F>
double MedianMBps(size_t bytes, F&& run)
{
    std::vector<double> rates;
    for (int i = 0; i < kRuns; ++i) {
        const std::clock_t t0 = std::clock();
        run();
        const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
        rates.push_back(static_cast<double>(bytes) / 1e6 / std::max(s, 1e-9));
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Input> inputs;
    bool allOk = true;
    for (int a = 1; a < argc; ++a) {
        std::ifstream f(argv[a], std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "%s: cannot read\n", argv[a]);
            allOk = false;
            continue;
        }
        inputs.push_back(
            {argv[a], std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>())});
    }
    inputs.push_back({"random-bytes", ZipTest::RandomBytes(kGeneratedBytes, 19)});
    inputs.push_back({"repeated-byte", std::vector<uint8_t>(kGeneratedBytes, 'a')});
    for (unsigned every : {100u, 1000u, 10000u})
        inputs.push_back(
            {"broken-runs-" + std::to_string(every), ZipTest::BrokenRuns(kBrokenRunsBytes, every, 23), true});

    auto state = ZipDeflate::NewState();
    libdeflate_compressor* ld = libdeflate_alloc_compressor(8);
    if (!state || ld == nullptr) {
        std::fprintf(stderr, "out of memory\n");
        return 2;
    }
    for (const Input& input : inputs) {
        const char* name = input.name.c_str();
        const std::vector<uint8_t>& in = input.bytes;
        std::vector<uint8_t> out;

        struct Codec {
            const char* name;
            std::function<bool(std::vector<uint8_t>&)> run;
        };
        const Codec codecs[] = {
            {"ours", [&](std::vector<uint8_t>& o) { return Ours(*state, in, o); }},
            {"zlib-8", [&](std::vector<uint8_t>& o) { return Zlib8(in, o); }},
            {"libdeflate-8", [&](std::vector<uint8_t>& o) { return Libdeflate8(ld, in, o); }},
        };
        double rates[std::size(codecs)];
        size_t sizes[std::size(codecs)];
        for (size_t k = 0; k < std::size(codecs); ++k) {
            const Codec& c = codecs[k];
            bool ok = true;
            rates[k] = MedianMBps(in.size(), [&] { ok = c.run(out) && ok; });
            sizes[k] = out.size();
            if (!ok || !RoundTrips(out, in)) {
                std::fprintf(stderr, "%s %s: output does not round-trip\n", name, c.name);
                allOk = false;
            }
            std::printf("%s %s %zu %zu %.1f\n", name, c.name, in.size(), out.size(), rates[k]);
            std::fflush(stdout);
        }
        if (input.raceZlib) {
            const size_t o = 0, z = 1;  // ours and zlib-8 in codecs
            const bool within = rates[o] >= rates[z] && sizes[o] <= sizes[z];
            std::printf("%s target ours %.1f %zu zlib-8 %.1f %zu %s\n", name, rates[o], sizes[o], rates[z], sizes[z],
                        within ? "(within target)" : "(OVER TARGET)");
            allOk = allOk && within;
        }

        uint32_t ours = 0, theirs = 0;
        const double oursRate = MedianMBps(in.size(), [&] { ours = ZipCrc::Update(0, in.data(), in.size()); });
        const double zlibRate = MedianMBps(
            in.size(), [&] { theirs = static_cast<uint32_t>(crc32(0, in.data(), static_cast<uInt>(in.size()))); });
        if (ours != theirs) {
            std::fprintf(stderr, "%s: CRC-32 %08x differs from zlib's %08x\n", name, ours, theirs);
            allOk = false;
        }
        std::printf("%s crc32 %zu ours %.1f zlib %.1f\n", name, in.size(), oursRate, zlibRate);
    }
    libdeflate_free_compressor(ld);
    return allOk ? 0 : 1;
}
