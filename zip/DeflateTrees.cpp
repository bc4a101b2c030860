// The entropy half of the compressor: per-block symbol counts, Huffman trees limited to the
// format's code lengths, the choice between stored, fixed-code and dynamic-code blocks, and
// the bit output.
//
// Bits leave through a 64-bit accumulator filled from its least significant bit; whole
// 32-bit words go to the output buffer, which is handed to the flush callback when it has no
// room for another word. The bytes are those of any LSB-first bit writer.
#include "DeflateState.h"

#include <algorithm>

namespace ZipDeflate {

namespace {

constexpr int STORED_BLOCK = 0;
constexpr int STATIC_TREES = 1;
constexpr int DYN_TREES = 2;
constexpr int REP_3_6 = 16;      // repeat the previous length 3 to 6 times (2 extra bits)
constexpr int REPZ_3_10 = 17;    // repeat a zero length 3 to 10 times (3 extra bits)
constexpr int REPZ_11_138 = 18;  // repeat a zero length 11 to 138 times (7 extra bits)

constexpr uint8_t kExtraLbits[LENGTH_CODES] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kExtraDbits[D_CODES] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kExtraBlbits[BL_CODES] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
// The order in which the code-length code lengths are sent.
constexpr uint8_t kBlOrder[BL_CODES] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

unsigned ReverseBits(unsigned code, int len)
{
    unsigned r = 0;
    for (int i = 0; i < len; ++i) {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}

// ---- bit output ----

void FlushOutput(TState& s)
{
    TBitState& bs = s.bs;
    if (bs.outPos == 0)
        return;
    unsigned size = bs.outPos;
    s.flushFunc(s.param, bs.outBuf, &size);
    // A failed write is recorded by the writer; the buffer is reused either way.
    bs.outPos = 0;
}

inline void PutBits(TState& s, uint64_t value, unsigned length)
{
    TBitState& bs = s.bs;
    bs.bitBuf |= value << bs.bitCount;
    bs.bitCount += length;
    bs.bitsSent += length;
    if (bs.bitCount >= 32) {
        if (bs.outPos + 4 > bs.outSize)
            FlushOutput(s);
        const uint32_t word = static_cast<uint32_t>(bs.bitBuf);
        char* out = bs.outBuf + bs.outPos;
        out[0] = static_cast<char>(word);
        out[1] = static_cast<char>(word >> 8);
        out[2] = static_cast<char>(word >> 16);
        out[3] = static_cast<char>(word >> 24);
        bs.outPos += 4;
        bs.bitBuf >>= 32;
        bs.bitCount -= 32;
    }
}

inline void PutByte(TState& s, uint8_t byte)
{
    if (s.bs.outPos + 1 > s.bs.outSize)
        FlushOutput(s);
    s.bs.outBuf[s.bs.outPos++] = static_cast<char>(byte);
}

// Writes out every pending bit, padding the last byte with zeros.
void WindUp(TState& s)
{
    TBitState& bs = s.bs;
    while (bs.bitCount > 0) {
        PutByte(s, static_cast<uint8_t>(bs.bitBuf));
        bs.bitBuf >>= 8;
        if (bs.bitCount < 8) {
            bs.bitsSent += 8 - bs.bitCount;
            bs.bitCount = 0;
        } else {
            bs.bitCount -= 8;
        }
    }
    bs.bitBuf = 0;
}

inline void SendCode(TState& s, int c, const TreeNode* tree)
{
    PutBits(s, tree[c].freq, tree[c].len);
}

// ---- tables ----

void GenCodes(TState& s, TreeNode* tree, int maxCode, const uint16_t* blCount)
{
    unsigned nextCode[MAX_BITS + 1];
    unsigned code = 0;
    for (int bits = 1; bits <= MAX_BITS; ++bits) {
        code = (code + blCount[bits - 1]) << 1;
        nextCode[bits] = code;
    }
    if (code + blCount[MAX_BITS] - 1 != (1u << MAX_BITS) - 1 && maxCode > 0)
        SetError(s, "inconsistent bit counts");
    for (int n = 0; n <= maxCode; ++n) {
        const int len = tree[n].len;
        if (len == 0)
            continue;
        tree[n].freq = static_cast<uint16_t>(ReverseBits(nextCode[len]++, len));
    }
}

void BuildTables(TState& s)
{
    TTreeState& ts = s.ts;
    int length = 0;
    for (int code = 0; code < LENGTH_CODES - 1; ++code) {
        ts.baseLength[code] = length;
        for (int n = 0; n < (1 << kExtraLbits[code]); ++n)
            ts.lengthCode[length++] = static_cast<uint8_t>(code);
    }
    if (length != 256)
        SetError(s, "ct_init: length != 256");
    // 258 has a code of its own, overriding the last slot of the code before it.
    ts.lengthCode[length - 1] = LENGTH_CODES - 1;
    ts.baseLength[LENGTH_CODES - 1] = MAX_MATCH - MIN_MATCH;

    int dist = 0;
    for (int code = 0; code < 16; ++code) {
        ts.baseDist[code] = dist;
        for (int n = 0; n < (1 << kExtraDbits[code]); ++n)
            ts.distCode[dist++] = static_cast<uint8_t>(code);
    }
    if (dist != 256)
        SetError(s, "ct_init: dist != 256");
    dist >>= 7;  // from here on, distances are looked up in units of 128
    for (int code = 16; code < D_CODES; ++code) {
        ts.baseDist[code] = dist << 7;
        for (int n = 0; n < (1 << (kExtraDbits[code] - 7)); ++n)
            ts.distCode[256 + dist++] = static_cast<uint8_t>(code);
    }
    if (256 + dist != 512)
        SetError(s, "ct_init: 256+dist != 512");

    uint16_t blCount[MAX_BITS + 1] = {};
    for (int n = 0; n < L_CODES + 2; ++n) {
        const int len = n <= 143 ? 8 : n <= 255 ? 9 : n <= 279 ? 7 : 8;
        ts.staticLtree[n].len = static_cast<uint16_t>(len);
        ++blCount[len];
    }
    // All 288 codes take part in the code assignment, though 286 and 287 never occur.
    GenCodes(s, ts.staticLtree, L_CODES + 1, blCount);
    for (int n = 0; n < D_CODES; ++n) {
        ts.staticDtree[n].len = 5;
        ts.staticDtree[n].freq = static_cast<uint16_t>(ReverseBits(static_cast<unsigned>(n), 5));
    }

    ts.lDesc = {ts.dynLtree, ts.staticLtree, kExtraLbits, LITERALS + 1, L_CODES, MAX_BITS, 0};
    ts.dDesc = {ts.dynDtree, ts.staticDtree, kExtraDbits, 0, D_CODES, MAX_BITS, 0};
    ts.blDesc = {ts.blTree, nullptr, kExtraBlbits, 0, BL_CODES, MAX_BL_BITS, 0};
    ts.tablesBuilt = true;
}

void InitBlock(TTreeState& ts)
{
    for (int n = 0; n < L_CODES; ++n)
        ts.dynLtree[n].freq = 0;
    for (int n = 0; n < D_CODES; ++n)
        ts.dynDtree[n].freq = 0;
    for (int n = 0; n < BL_CODES; ++n)
        ts.blTree[n].freq = 0;
    ts.dynLtree[END_BLOCK].freq = 1;
    ts.optLen = ts.staticLen = 0;
    ts.lastLit = ts.lastDist = 0;
}

// ---- tree construction ----

// Heap order: smaller frequency first, the shallower subtree on a tie (keeps codes short).
inline bool Smaller(const TreeNode* tree, const uint8_t* depth, int n, int m)
{
    return tree[n].freq < tree[m].freq || (tree[n].freq == tree[m].freq && depth[n] <= depth[m]);
}

void SiftDown(TTreeState& ts, const TreeNode* tree, int heapLen, int k)
{
    const int v = ts.heap[k];
    int j = k << 1;
    while (j <= heapLen) {
        if (j < heapLen && Smaller(tree, ts.depth, ts.heap[j + 1], ts.heap[j]))
            ++j;
        if (Smaller(tree, ts.depth, v, ts.heap[j]))
            break;
        ts.heap[k] = ts.heap[j];
        k = j;
        j <<= 1;
    }
    ts.heap[k] = v;
}

// Sets the code lengths of the leaves from the finished tree (heap[heapMax] is the root and
// every node comes after its parent), limits them to the descriptor's maximum and adds the
// block's cost with these codes and with the fixed codes.
void GenBitLengths(TState& s, TreeDesc& desc, int heapMax, uint16_t* blCount)
{
    TTreeState& ts = s.ts;
    TreeNode* tree = desc.dynTree;
    const TreeNode* stree = desc.staticTree;
    const int maxCode = desc.maxCode;
    const int maxLength = desc.maxLength;

    std::fill(blCount, blCount + MAX_BITS + 1, 0);
    tree[ts.heap[heapMax]].len = 0;
    int overflow = 0;
    for (int h = heapMax + 1; h < HEAP_SIZE; ++h) {
        const int n = ts.heap[h];
        int bits = tree[tree[n].len].len + 1;  // .len still links to the parent here
        if (bits > maxLength) {
            bits = maxLength;
            ++overflow;
        }
        tree[n].len = static_cast<uint16_t>(bits);
        if (n > maxCode)
            continue;  // an inner node
        ++blCount[bits];
        const int xbits = n >= desc.extraBase ? desc.extraBits[n - desc.extraBase] : 0;
        const uint64_t f = tree[n].freq;
        ts.optLen += f * static_cast<unsigned>(bits + xbits);
        if (stree != nullptr)
            ts.staticLen += f * static_cast<unsigned>(stree[n].len + xbits);
    }
    if (overflow == 0)
        return;

    // Too-long codes were cut to the maximum, which over-subscribes the code space. Each
    // round moves one leaf down from the deepest shorter level, making room for two
    // leaves one level lower, which absorbs two of the cut codes.
    do {
        int bits = maxLength - 1;
        while (blCount[bits] == 0)
            --bits;
        --blCount[bits];
        blCount[bits + 1] += 2;
        --blCount[maxLength];
        overflow -= 2;
    } while (overflow > 0);

    // Hand the corrected lengths out again, longest to the rarest leaves (the end of the
    // heap array holds the nodes taken out first, the least frequent).
    int h = HEAP_SIZE;
    for (int bits = maxLength; bits != 0; --bits) {
        int n = blCount[bits];
        while (n != 0) {
            const int m = ts.heap[--h];
            if (m > maxCode)
                continue;
            if (tree[m].len != bits) {
                ts.optLen += static_cast<uint64_t>(static_cast<int64_t>(bits - tree[m].len) * tree[m].freq);
                tree[m].len = static_cast<uint16_t>(bits);
            }
            --n;
        }
    }
}

void BuildTree(TState& s, TreeDesc& desc)
{
    TTreeState& ts = s.ts;
    TreeNode* tree = desc.dynTree;
    const TreeNode* stree = desc.staticTree;
    const int elems = desc.elems;
    int heapLen = 0;
    int heapMax = HEAP_SIZE;
    int maxCode = -1;

    for (int n = 0; n < elems; ++n) {
        if (tree[n].freq != 0) {
            ts.heap[++heapLen] = maxCode = n;
            ts.depth[n] = 0;
        } else {
            tree[n].len = 0;
        }
    }
    // Some inflaters reject a tree of one code, so there are always two; the forced codes
    // are never sent, so their cost is taken off again.
    while (heapLen < 2) {
        const int node = ts.heap[++heapLen] = maxCode < 2 ? ++maxCode : 0;
        tree[node].freq = 1;
        ts.depth[node] = 0;
        --ts.optLen;
        if (stree != nullptr)
            ts.staticLen -= stree[node].len;
    }
    desc.maxCode = maxCode;

    for (int n = heapLen / 2; n >= 1; --n)
        SiftDown(ts, tree, heapLen, n);

    int node = elems;
    do {
        const int n = ts.heap[1];
        ts.heap[1] = ts.heap[heapLen--];
        SiftDown(ts, tree, heapLen, 1);
        const int m = ts.heap[1];
        ts.heap[--heapMax] = n;
        ts.heap[--heapMax] = m;
        tree[node].freq = static_cast<uint16_t>(tree[n].freq + tree[m].freq);
        ts.depth[node] = static_cast<uint8_t>(std::max(ts.depth[n], ts.depth[m]) + 1);
        tree[n].len = tree[m].len = static_cast<uint16_t>(node);
        ts.heap[1] = node++;
        SiftDown(ts, tree, heapLen, 1);
    } while (heapLen >= 2);
    ts.heap[--heapMax] = ts.heap[1];

    uint16_t blCount[MAX_BITS + 1];
    GenBitLengths(s, desc, heapMax, blCount);
    GenCodes(s, tree, maxCode, blCount);
}

// The code lengths of both trees as one sequence, run-length coded with the code-length
// alphabet. Item: symbol in the low byte, extra-bits value above it.
struct LengthRuns {
    uint16_t items[L_CODES + D_CODES];
    int count = 0;
};

void EncodeLengths(TState& s, const uint8_t* lens, int n, LengthRuns& runs)
{
    TreeNode* bl = s.ts.blTree;
    auto emit = [&](int sym, int extra) {
        runs.items[runs.count++] = static_cast<uint16_t>(sym | (extra << 8));
        ++bl[sym].freq;
    };
    int prev = -1;
    int i = 0;
    while (i < n) {
        const int cur = lens[i];
        int run = 1;
        while (i + run < n && lens[i + run] == cur)
            ++run;
        i += run;
        if (cur == 0) {
            while (run >= 11) {
                const int r = std::min(run, 138);
                emit(REPZ_11_138, r - 11);
                run -= r;
            }
            if (run >= 3) {
                emit(REPZ_3_10, run - 3);
                run = 0;
            }
            for (; run > 0; --run)
                emit(0, 0);
        } else {
            if (cur != prev) {
                emit(cur, 0);
                --run;
            }
            while (run >= 3) {
                const int r = std::min(run, 6);
                emit(REP_3_6, r - 3);
                run -= r;
            }
            for (; run > 0; --run)
                emit(cur, 0);
        }
        prev = cur;
    }
}

void SendAllTrees(TState& s, int lcodes, int dcodes, int blcodes, const LengthRuns& runs)
{
    if (lcodes < 257 || dcodes < 1 || blcodes < 4)
        SetError(s, "not enough codes");
    if (lcodes > L_CODES || dcodes > D_CODES || blcodes > BL_CODES)
        SetError(s, "too many codes");
    const TreeNode* bl = s.ts.blTree;
    PutBits(s, static_cast<unsigned>(lcodes - 257), 5);
    PutBits(s, static_cast<unsigned>(dcodes - 1), 5);
    PutBits(s, static_cast<unsigned>(blcodes - 4), 4);
    for (int rank = 0; rank < blcodes; ++rank)
        PutBits(s, bl[kBlOrder[rank]].len, 3);
    for (int i = 0; i < runs.count; ++i) {
        const int sym = runs.items[i] & 0xFF;
        const int extra = runs.items[i] >> 8;
        if (bl[sym].len == 0)
            SetError(s, "invalid length");
        SendCode(s, sym, bl);
        if (sym >= 16)
            PutBits(s, static_cast<unsigned>(extra), kExtraBlbits[sym]);
    }
}

void CompressBlock(TState& s, const TreeNode* ltree, const TreeNode* dtree)
{
    const TTreeState& ts = s.ts;
    for (unsigned i = 0; i < ts.lastLit; ++i) {
        const unsigned dist = ts.dBuf[i];
        const unsigned lc = ts.lBuf[i];
        if (dist == 0) {
            SendCode(s, static_cast<int>(lc), ltree);
            continue;
        }
        // Length code and its extra bits in one go, then the distance with its own.
        const int lcode = ts.lengthCode[lc];
        const TreeNode& lnode = ltree[lcode + LITERALS + 1];
        PutBits(s, lnode.freq | (static_cast<uint64_t>(lc - static_cast<unsigned>(ts.baseLength[lcode])) << lnode.len),
                lnode.len + kExtraLbits[lcode]);
        const unsigned d = dist - 1;
        const int dcode = d < 256 ? ts.distCode[d] : ts.distCode[256 + (d >> 7)];
        if (dcode >= D_CODES) {
            SetError(s, "bad d_code");
            continue;
        }
        const TreeNode& dnode = dtree[dcode];
        PutBits(s, dnode.freq | (static_cast<uint64_t>(d - static_cast<unsigned>(ts.baseDist[dcode])) << dnode.len),
                dnode.len + kExtraDbits[dcode]);
    }
    SendCode(s, END_BLOCK, ltree);
}

void SendStored(TState& s, const uint8_t* buf, uint64_t length, bool eof)
{
    TTreeState& ts = s.ts;
    do {
        const unsigned chunk = static_cast<unsigned>(std::min<uint64_t>(length, 0xFFFF));
        length -= chunk;
        const bool last = eof && length == 0;
        PutBits(s, (STORED_BLOCK << 1) + (last ? 1 : 0), 3);
        ts.compressedLen = (ts.compressedLen + 3 + 7) & ~uint64_t(7);
        ts.compressedLen += (uint64_t(chunk) + 4) << 3;
        WindUp(s);
        PutByte(s, static_cast<uint8_t>(chunk));
        PutByte(s, static_cast<uint8_t>(chunk >> 8));
        PutByte(s, static_cast<uint8_t>(~chunk));
        PutByte(s, static_cast<uint8_t>(~chunk >> 8));
        s.bs.bitsSent += 32;
        FlushOutput(s);
        if (chunk > 0) {
            unsigned size = chunk;
            s.flushFunc(s.param, reinterpret_cast<const char*>(buf), &size);
            s.bs.bitsSent += uint64_t(chunk) << 3;
        }
        buf += chunk;
    } while (length > 0);
}

}  // namespace

void ct_init(TState& s, unsigned short* attributes)
{
    TTreeState& ts = s.ts;
    ts.fileType = attributes;
    ts.compressedLen = 0;
    ts.inputLen = 0;
    if (!ts.tablesBuilt)
        BuildTables(s);
    InitBlock(ts);
}

void bi_init(TState& s, char* outBuf, unsigned outSize)
{
    TBitState& bs = s.bs;
    bs.bitBuf = 0;
    bs.bitCount = 0;
    bs.outBuf = outBuf;
    bs.outSize = outSize;
    bs.outPos = 0;
    bs.bitsSent = 0;
}

bool ct_block_worth_ending(TState& s, unsigned bytesCovered)
{
    const TTreeState& ts = s.ts;
    uint64_t outLength = uint64_t(ts.lastLit) * 8;
    for (int dcode = 0; dcode < D_CODES; ++dcode)
        outLength += uint64_t(ts.dynDtree[dcode].freq) * (5u + kExtraDbits[dcode]);
    outLength >>= 3;
    return ts.lastDist < ts.lastLit / 2 && outLength < bytesCovered / 2;
}

uint64_t flush_block(TState& s, const uint8_t* buf, uint64_t storedLength, bool eof)
{
    TTreeState& ts = s.ts;
    ts.inputLen += storedLength;

    BuildTree(s, ts.lDesc);
    BuildTree(s, ts.dDesc);

    // The code-length tree, over the lengths of both trees trimmed of trailing zeros.
    const int lcodes = ts.lDesc.maxCode + 1;
    const int dcodes = ts.dDesc.maxCode + 1;
    uint8_t lens[L_CODES + D_CODES];
    for (int n = 0; n < lcodes; ++n)
        lens[n] = static_cast<uint8_t>(ts.dynLtree[n].len);
    for (int n = 0; n < dcodes; ++n)
        lens[lcodes + n] = static_cast<uint8_t>(ts.dynDtree[n].len);
    LengthRuns runs;
    EncodeLengths(s, lens, lcodes + dcodes, runs);
    BuildTree(s, ts.blDesc);
    int blcodes = BL_CODES;
    while (blcodes > 4 && ts.blTree[kBlOrder[blcodes - 1]].len == 0)
        --blcodes;
    ts.optLen += 5 + 5 + 4 + 3 * uint64_t(blcodes);

    const uint64_t dynamicBytes = (ts.optLen + 3 + 7) >> 3;
    const uint64_t fixedBytes = (ts.staticLen + 3 + 7) >> 3;
    const uint64_t codedBytes = std::min(dynamicBytes, fixedBytes);

    if (buf != nullptr && storedLength + 4 <= codedBytes) {
        SendStored(s, buf, storedLength, eof);
    } else if (fixedBytes <= dynamicBytes) {
        PutBits(s, (STATIC_TREES << 1) + (eof ? 1 : 0), 3);
        CompressBlock(s, ts.staticLtree, ts.staticDtree);
        ts.compressedLen += 3 + ts.staticLen;
    } else {
        PutBits(s, (DYN_TREES << 1) + (eof ? 1 : 0), 3);
        SendAllTrees(s, lcodes, dcodes, blcodes, runs);
        CompressBlock(s, ts.dynLtree, ts.dynDtree);
        ts.compressedLen += 3 + ts.optLen;
    }
    if (ts.compressedLen != s.bs.bitsSent)
        SetError(s, "bad compressed size");
    InitBlock(ts);

    if (eof) {
        WindUp(s);
        ts.compressedLen = (ts.compressedLen + 7) & ~uint64_t(7);
        FlushOutput(s);
    }
    return (ts.compressedLen + 7) >> 3;
}

}  // namespace ZipDeflate
