// Compressing buffers with the archive's compressor, and inflating with zlib, for tests.
#pragma once

#include "Deflate.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ZipTest {

struct MemoryIo {
    const std::vector<uint8_t>* input = nullptr;
    size_t pos = 0;
    unsigned maxRead = 0;  // 0: as much as asked
    std::vector<uint8_t> output;

    static unsigned Read(void* param, char* buf, unsigned size)
    {
        auto* io = static_cast<MemoryIo*>(param);
        size_t n = std::min<size_t>(size, io->input->size() - io->pos);
        if (io->maxRead != 0)
            n = std::min<size_t>(n, io->maxRead);
        if (n != 0)
            std::memcpy(buf, io->input->data() + io->pos, n);
        io->pos += n;
        return static_cast<unsigned>(n);
    }
    static unsigned Flush(void* param, const char* buf, unsigned* size)
    {
        auto* io = static_cast<MemoryIo*>(param);
        // As bytes, so that the copy is one block move, not a conversion per element.
        const auto* bytes = reinterpret_cast<const uint8_t*>(buf);
        io->output.insert(io->output.end(), bytes, bytes + *size);
        const unsigned n = *size;
        *size = 0;
        return n;
    }
};

struct Compressed {
    std::vector<uint8_t> bytes;
    uint64_t reportedLength = 0;
    const char* error = nullptr;
    unsigned short flags = 0;
};

// reuse: a buffer whose memory the output may take over (its contents are dropped), so that
// a benchmark does not count the growing of a fresh buffer on every run.
inline Compressed CompressWith(ZipDeflate::TState& state, const std::vector<uint8_t>& input, unsigned maxRead = 0,
                               std::vector<uint8_t> reuse = {})
{
    MemoryIo io;
    io.input = &input;
    io.maxRead = maxRead;
    io.output = std::move(reuse);
    io.output.clear();
    Compressed c;
    char outBuf[16384];
    c.error = ZipDeflate::CompressEntry(state, 8, &io, MemoryIo::Read, MemoryIo::Flush, true, outBuf, sizeof outBuf,
                                        &c.flags, &c.reportedLength);
    c.bytes = std::move(io.output);
    return c;
}

inline Compressed Compress(const std::vector<uint8_t>& input, unsigned maxRead = 0)
{
    auto state = ZipDeflate::NewState();
    return CompressWith(*state, input, maxRead);
}

// Inflates a raw stream with zlib; ok only when the stream ends exactly at its last byte.
struct Inflated {
    bool ok = false;
    std::string message;
    std::vector<uint8_t> bytes;
};

inline Inflated InflateWithZlib(const std::vector<uint8_t>& stream, size_t expectedSize)
{
    Inflated r;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        r.message = "inflateInit2";
        return r;
    }
    r.bytes.resize(expectedSize + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = r.bytes.data();
    z.avail_out = static_cast<uInt>(r.bytes.size());
    const int rc = inflate(&z, Z_FINISH);
    r.bytes.resize(z.total_out);
    if (rc != Z_STREAM_END)
        r.message = "inflate returned " + std::to_string(rc) + (z.msg ? std::string(": ") + z.msg : "");
    else if (z.avail_in != 0)
        r.message = std::to_string(z.avail_in) + " bytes after the end of the stream";
    else
        r.ok = true;
    inflateEnd(&z);
    return r;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// n bytes of runByte broken by a stray byte about every `every` bytes (gaps drawn evenly
// from every / 2 to every / 2 + every; IN: every >= 2), each stray byte one of the `strays`
// values after runByte (255: any other value). Matches on it are runs, and with few stray
// values also reach past the end of a run into the next.
inline std::vector<uint8_t> BrokenRuns(size_t n, unsigned every, uint32_t seed, uint8_t runByte = 0,
                                       unsigned strays = 255)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n, runByte);
    for (size_t i = every / 2 + rng() % (every + 1); i < n; i += every / 2 + rng() % (every + 1))
        v[i] = static_cast<uint8_t>(runByte + 1 + rng() % strays);
    return v;
}

// The input compressed by zlib at the given level into a raw stream; empty when zlib fails.
inline std::vector<uint8_t> DeflateWithZlib(const std::vector<uint8_t>& input, int level)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(input.size())));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(rc == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

inline std::vector<uint8_t> TextBytes(size_t n, uint32_t seed)
{
    static const char* const kWords[] = {
        "<row r=\"", "\"><c t=\"s\"><v>", "</v></c>", "Concrete", "kgCO2e", " ", "12.5", "GWP", "\n", "steel", "timber",
        "</row>"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += kWords[rng() % 12];
        if (rng() % 7 == 0)
            s += std::to_string(rng() % 100000);
    }
    s.resize(n);
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace ZipTest
