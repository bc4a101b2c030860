// A small, deliberately plain DEFLATE decoder for the tests: it decodes a raw stream and
// records what it is made of (block types, matches), so that properties of the compressor's
// choices can be checked. Whether the stream decodes correctly is judged by zlib, not by
// this decoder.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZipTest {

// One back-reference as decoded. length is how many bytes were copied, 3 to 258 by the length
// tables. distance is how far back from the end of the output the copy started.
struct Match {
    unsigned length;
    unsigned distance;
};

struct StreamTrace {
    std::vector<int> blockTypes;  // 0 stored, 1 fixed, 2 dynamic, in order
    // Every match from every fixed or dynamic block, in stream order.
    std::vector<Match> matches;
    // Counts literal symbols from fixed and dynamic blocks only. Bytes of stored blocks are not
    // counted here.
    size_t literals = 0;
    // The decoded bytes of all blocks in one buffer. It is also the window that matches copy from,
    // so a distance may reach back into an earlier block.
    std::vector<uint8_t> output;
};

// Reads bits least significant first within each byte, the order DEFLATE packs them in. pos_
// counts bits from the start of data, and data must outlive the reader.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The first bit read becomes bit 0 of the result, so Bits(3) on the byte 0b110 at bit 0
    // returns 6. Bits(0) reads nothing and returns 0, which the zero-extra-bit table entries rely
    // on. Reading past the end throws.
    unsigned Bits(unsigned n)
    {
        unsigned v = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (pos_ >= size_ * 8)
                throw std::runtime_error("stream ends early");
            v |= ((data_[pos_ >> 3] >> (pos_ & 7)) & 1u) << i;
            ++pos_;
        }
        return v;
    }
    // Rounds the bit position up to a byte boundary, for example 13 to 16. A position already
    // aligned stays where it is.
    void Align() { pos_ = (pos_ + 7) & ~size_t(7); }
    size_t BytePos() const { return pos_ >> 3; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Canonical Huffman decoding, one bit at a time.
class Huffman {
public:
    // count_[l] is the number of symbols of length l. symbols_ lists the coded symbols by length
    // and, within a length, by symbol number. Zero lengths are counted and then dropped, so unused
    // symbols get no code. Example: lengths {2,1,3,3} give symbols_ = {1,0,2,3} and codes 0, 10,
    // 110, 111.
    explicit Huffman(const std::vector<uint8_t>& lengths)
    {
        count_.assign(16, 0);
        for (uint8_t l : lengths)
            ++count_[l];
        count_[0] = 0;
        // offs[l] is the slot of the first symbol of length l in symbols_, that is, the number of
        // coded symbols that have a shorter length.
        std::vector<int> offs(16, 0);
        for (int l = 1; l < 16; ++l)
            offs[l] = offs[l - 1] + count_[l - 1];
        symbols_.assign(lengths.size(), 0);
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] != 0)
                symbols_[offs[lengths[s]]++] = static_cast<int>(s);
    }
    // Takes code bits most significant first. first is the smallest code of the current length,
    // and index is that length's first slot. With the example above, bits 1 then 0 give code 2 at
    // length 2, which is below 2+1, so the result is symbols_[1] = 0. A code with no match in 15
    // bits throws, and so does any read from a table with no codes.
    int Decode(BitReader& in) const
    {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>(in.Bits(1));
            const int count = count_[len];
            if (code - count < first)
                return symbols_[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw std::runtime_error("bad code");
    }

private:
    std::vector<int> count_;
    std::vector<int> symbols_;
};

inline StreamTrace TraceDeflate(const std::vector<uint8_t>& stream)
{
    // These are the standard DEFLATE length and distance base values with their extra-bit counts,
    // plus the order in which code-length lengths are sent. For example, symbol 265 is index 8:
    // base 11 plus one extra bit gives length 11 or 12.
    static const unsigned kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const unsigned kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const unsigned kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const unsigned kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

    StreamTrace t;
    BitReader in(stream.data(), stream.size());
    bool last = false;
    // The type of each block is recorded before it is checked, so an invalid type 3 still appears
    // in blockTypes when the decoder throws.
    while (!last) {
        last = in.Bits(1) != 0;
        const int type = static_cast<int>(in.Bits(2));
        t.blockTypes.push_back(type);
        // A stored block starts on a byte boundary. Its 16-bit length and check value are read
        // through Bits, so they are little endian. The bytes are copied to output as they are and
        // are not counted as literals.
        if (type == 0) {
            in.Align();
            const unsigned len = in.Bits(16);
            const unsigned nlen = in.Bits(16);
            if ((len ^ 0xFFFF) != nlen)
                throw std::runtime_error("bad stored length");
            for (unsigned i = 0; i < len; ++i)
                t.output.push_back(static_cast<uint8_t>(in.Bits(8)));
            continue;
        }
        if (type == 3)
            throw std::runtime_error("bad block type");
        std::vector<uint8_t> litLens, distLens;
        // The fixed code: lengths 8, 9, 7 and 8 for literal/length symbols 0-143, 144-255, 256-279
        // and 280-287, and length 5 for every distance code.
        if (type == 1) {
            litLens.assign(288, 8);
            for (int i = 144; i < 256; ++i)
                litLens[i] = 9;
            for (int i = 256; i < 280; ++i)
                litLens[i] = 7;
            distLens.assign(30, 5);
        } else {
            // hlit is 257 to 288 and hdist is 1 to 32. hclen lengths are sent in kOrder order, and
            // those not sent stay 0.
            const unsigned hlit = in.Bits(5) + 257, hdist = in.Bits(5) + 1, hclen = in.Bits(4) + 4;
            std::vector<uint8_t> clLens(19, 0);
            for (unsigned i = 0; i < hclen; ++i)
                clLens[kOrder[i]] = static_cast<uint8_t>(in.Bits(3));
            Huffman cl(clLens);
            std::vector<uint8_t> lens;
            // One vector holds both tables, so a repeat may run from the literal lengths into the
            // distance lengths. A repeat that passes hlit + hdist ends the loop and is caught by
            // the size check below.
            while (lens.size() < hlit + hdist) {
                const int sym = cl.Decode(in);
                if (sym < 16) {
                    lens.push_back(static_cast<uint8_t>(sym));
                } else if (sym == 16) {
                    if (lens.empty())
                        throw std::runtime_error("repeat without a length");
                    const uint8_t prev = lens.back();
                    for (unsigned n = 3 + in.Bits(2); n > 0; --n)
                        lens.push_back(prev);
                } else {
                    const unsigned n = sym == 17 ? 3 + in.Bits(3) : 11 + in.Bits(7);
                    lens.insert(lens.end(), n, 0);
                }
            }
            if (lens.size() != hlit + hdist)
                throw std::runtime_error("code lengths overrun");
            litLens.assign(lens.begin(), lens.begin() + hlit);
            distLens.assign(lens.begin() + hlit, lens.end());
        }
        Huffman lit(litLens), dist(distLens);
        for (;;) {
            const int sym = lit.Decode(in);
            if (sym < 256) {
                t.output.push_back(static_cast<uint8_t>(sym));
                ++t.literals;
            } else if (sym == 256) {
                break;
            } else {
                // Symbols 286 and 287 can be decoded through the fixed code but have no table
                // entry, so they are refused.
                const int li = sym - 257;
                if (li >= 29)
                    throw std::runtime_error("bad length symbol");
                const unsigned len = kLenBase[li] + in.Bits(kLenExtra[li]);
                const int di = dist.Decode(in);
                if (di >= 30)
                    throw std::runtime_error("bad distance symbol");
                const unsigned d = kDistBase[di] + in.Bits(kDistExtra[di]);
                // A distance equal to the output size reaches the first byte of the whole stream.
                // Anything larger throws.
                if (d > t.output.size())
                    throw std::runtime_error("distance before start");
                t.matches.push_back({len, d});
                // The copy goes byte by byte from the growing output, so overlapping matches work.
                // Distance 1 with length 5 repeats the last byte five times.
                for (unsigned i = 0; i < len; ++i)
                    t.output.push_back(t.output[t.output.size() - d]);
            }
        }
    }
    return t;
}

}  // namespace ZipTest
