// libFuzzer harness of the compressor: every input must come back from zlib's inflater
// exactly, ending where the stream ends, with the matcher's limits kept.
//
// The first byte steers the run: bit 0 selects short reads (as from a pipe) of a length
// taken from the other bits; bit 1 repeats the rest of the input, with a counter byte
// between copies, up to 100,000 bytes, so that window slides and far matches are reached
// from small inputs. One state serves all runs, as one serves all entries of an archive.
#include "DeflateHelpers.h"
#include "DeflateTrace.h"

#include <cstdio>
#include <cstdlib>

using namespace ZipTest;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "deflate-fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static ZipDeflate::StatePtr state = ZipDeflate::NewState();
    const uint8_t mode = data[0];
    const unsigned maxRead = (mode & 1) != 0 ? 1u + (mode >> 2) * 97u : 0u;
    std::vector<uint8_t> input(data + 1, data + size);
    if ((mode & 2) != 0 && !input.empty()) {
        const std::vector<uint8_t> piece = input;
        for (uint8_t n = 0; input.size() < 100000; ++n) {
            input.push_back(n);
            input.insert(input.end(), piece.begin(), piece.end());
        }
    }

    const Compressed c = CompressWith(*state, input, maxRead);
    if (c.error != nullptr)
        Fail(c.error);
    if (c.reportedLength != c.bytes.size())
        Fail("reported length differs from the bytes written");
    const Inflated out = InflateWithZlib(c.bytes, input.size());
    if (!out.ok)
        Fail(out.message.c_str());
    if (out.bytes != input)
        Fail("inflated bytes differ from the input");
    const StreamTrace t = TraceDeflate(c.bytes);
    for (const Match& m : t.matches) {
        if (m.distance > 32506)
            Fail("match farther back than the window allows");
        if (m.length == 3 && m.distance > 4096)
            Fail("3-byte match too far back");
    }
    return 0;
}
