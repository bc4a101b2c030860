// The compressor's state, shared by its two halves: the match search (DeflateMatch.cpp) and
// the entropy coder (DeflateTrees.cpp). They meet only through the functions at the end of
// this header: the coder tallies literals and matches and is told where a block ends.
#pragma once

#include "Deflate.h"

#include <cstdint>
#include <cstring>

namespace ZipDeflate {

constexpr unsigned WSIZE = 32768;  // the distance window of the format
constexpr unsigned WMASK = WSIZE - 1;
constexpr unsigned MIN_MATCH = 3;
constexpr unsigned MAX_MATCH = 258;
// Room kept ahead of the current position, so that a full-length match and the bytes that
// hash it can always be read.
constexpr unsigned MIN_LOOKAHEAD = MAX_MATCH + MIN_MATCH + 1;
constexpr unsigned MAX_DIST = WSIZE - MIN_LOOKAHEAD;
constexpr unsigned TOO_FAR = 4096;  // a 3-byte match farther back costs more than literals
constexpr unsigned WINDOW_SIZE = 2 * WSIZE;
// Bytes after the window that word-wise comparisons may read (never used as data).
constexpr unsigned WINDOW_PAD = MAX_MATCH + 64;

// Symbols tallied per block at most, the classic size: it keeps a block's tally (three
// bytes a symbol) in the nearer caches, and blocks end earlier when that is worth it. A
// distance is kept in 16 bits, which the window allows.
constexpr unsigned LIT_BUFSIZE = 32768;
constexpr unsigned DIST_BUFSIZE = 32768;
static_assert(WSIZE <= 65535);

constexpr int LITERALS = 256;
constexpr int END_BLOCK = 256;
constexpr int LENGTH_CODES = 29;
constexpr int L_CODES = LITERALS + 1 + LENGTH_CODES;  // 286
constexpr int D_CODES = 30;
constexpr int BL_CODES = 19;
constexpr int MAX_BITS = 15;
constexpr int MAX_BL_BITS = 7;
constexpr int HEAP_SIZE = 2 * L_CODES + 1;

// Hash tables of the matcher. The main chain table is keyed by four bytes, so a chain holds only
// candidates that can give a match of four or more; three-byte matches come from a
// separate table of the latest position per three-byte key (the nearest is the only one
// worth having, as farther ones are dropped beyond TOO_FAR anyway).
constexpr unsigned HASH4_BITS = 16;
constexpr unsigned HASH3_BITS = 15;
// A second chain keyed by LONG_KEY bytes, for walks that already hold a match that long:
// its chains are far sparser in repetitive text such as worksheet XML.
constexpr unsigned LONG_KEY = 8;
constexpr unsigned HASHL_BITS = 16;

struct TreeNode {
    uint16_t freq;  // frequency while counting; the code once assigned
    uint16_t len;   // code length
};

struct TreeDesc {
    TreeNode* dynTree;
    const TreeNode* staticTree;
    const uint8_t* extraBits;
    int extraBase;
    int elems;
    int maxLength;
    int maxCode;  // largest code with a non-zero frequency
};

struct TTreeState {
    TreeNode dynLtree[HEAP_SIZE];
    TreeNode dynDtree[2 * D_CODES + 1];
    TreeNode blTree[2 * BL_CODES + 1];
    TreeNode staticLtree[L_CODES + 2];
    TreeNode staticDtree[D_CODES];
    TreeDesc lDesc, dDesc, blDesc;

    int heap[2 * L_CODES + 1];
    uint8_t depth[2 * L_CODES + 1];

    uint8_t lengthCode[MAX_MATCH - MIN_MATCH + 1];
    uint8_t distCode[512];  // distances 1 to 256, then the rest in steps of 128
    int baseLength[LENGTH_CODES];
    int baseDist[D_CODES];

    uint8_t lBuf[LIT_BUFSIZE];    // literal, or match length - 3
    uint16_t dBuf[DIST_BUFSIZE];  // match distance, 0 for a literal

    unsigned lastLit;        // entries in lBuf/dBuf
    unsigned lastDist;       // matches among them
    uint64_t optLen;         // bits of the block with dynamic trees
    uint64_t staticLen;      // bits of the block with the fixed trees
    uint64_t compressedLen;  // bits of the entry so far
    uint64_t inputLen;       // bytes of the entry so far
    unsigned short* fileType;
    bool tablesBuilt;
};

struct TBitState {
    uint64_t bitBuf;  // filled from the least significant bit
    unsigned bitCount;
    char* outBuf;
    unsigned outSize;
    unsigned outPos;
    uint64_t bitsSent;
};

// Links stored per position on each chain (see TLocalState::prev).
constexpr unsigned CHAIN_AHEAD = 4;

// A position in the window. The window is 64 KiB, so 16 bits hold every position; the
// chain tables are then half the size, which keeps more of them in the nearest cache
// during the chain walks, where the matcher spends most of its time.
using Pos = uint16_t;
static_assert(WINDOW_SIZE <= 65536);

struct TLocalState {
    // The window holds two halves of WSIZE; when the current position nears its end the
    // upper half is copied down and all stored positions drop by WSIZE.
    uint8_t window[WINDOW_SIZE + WINDOW_PAD];
    // Per position, CHAIN_AHEAD links of its chain: the previous position of the same key,
    // the one before that, and so on. With them in one place a chain walk reads several
    // links at once instead of waiting for each in turn. Link j + 1 of a position is link j
    // of its first link as it was when the position was inserted; that entry changes only
    // when a position a whole window later is inserted, which a walk never reaches, so the
    // copies agree with the chain.
    Pos prev[CHAIN_AHEAD * WSIZE];      // 4-byte key
    Pos prevLong[CHAIN_AHEAD * WSIZE];  // LONG_KEY bytes
    Pos head4[1u << HASH4_BITS];
    Pos head3[1u << HASH3_BITS];
    Pos headLong[1u << HASHL_BITS];
    unsigned prevLength;
    unsigned matchStart;
    unsigned strStart;
    long blockStart;  // negative once the block's start slid out
    unsigned lookahead;
    bool eofile;
    bool slidingAllowed;
    unsigned goodMatch, maxLazy, niceMatch, maxChain;
};

struct TState {
    void* param;
    int level;
    bool seekable;
    ReadFunc readFunc;
    FlushFunc flushFunc;
    TTreeState ts;
    TBitState bs;
    TLocalState ls;
    const char* err;
};

inline void SetError(TState& state, const char* text)
{
    state.err = text;
}

// ---- the entropy coder, as the matcher uses it ----

void ct_init(TState& state, unsigned short* attributes);
void bi_init(TState& state, char* outBuf, unsigned outSize);
// Ends the block of stored length bytes (buf: those bytes while still in the window, else
// null) and returns the entry's compressed length in bytes so far.
uint64_t flush_block(TState& state, const uint8_t* buf, uint64_t storedLength, bool eof);
// Whether the block should end now, looked at every 4,096 entries.
bool ct_block_worth_ending(TState& state, unsigned bytesCovered);

// Tallies a literal (dist 0) or a match (lc = length - 3); true when the block is full or
// worth ending.
inline bool ct_tally(TState& state, unsigned dist, unsigned lc, unsigned bytesCovered)
{
    TTreeState& ts = state.ts;
    ts.lBuf[ts.lastLit] = static_cast<uint8_t>(lc);
    ts.dBuf[ts.lastLit] = static_cast<uint16_t>(dist);
    ++ts.lastLit;
    if (dist == 0) {
        ++ts.dynLtree[lc].freq;
    } else {
        ++ts.lastDist;
        --dist;
        ++ts.dynLtree[ts.lengthCode[lc] + LITERALS + 1].freq;
        ++ts.dynDtree[dist < 256 ? ts.distCode[dist] : ts.distCode[256 + (dist >> 7)]].freq;
    }
    if ((ts.lastLit & 0xFFF) == 0 && state.level > 2 && ct_block_worth_ending(state, bytesCovered))
        return true;
    return ts.lastLit == LIT_BUFSIZE - 1 || ts.lastDist == DIST_BUFSIZE;
}

// ---- the matcher ----

void lm_init(TState& state, int level, unsigned short* flags);
uint64_t deflate(TState& state);

}  // namespace ZipDeflate
