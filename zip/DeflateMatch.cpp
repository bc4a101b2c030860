// The match-search half of the compressor: the sliding window, the hash chains, the lazy
// evaluation of matches and the level table.
//
// How the search is made fast without searching less than the level allows:
// - Chains are keyed by the next four bytes, not three. A chain then holds (apart from hash
//   collisions) only positions that share four bytes with the current one, so the links the
//   level permits are spent on candidates that can give matches of four or more. Three-byte
//   matches come from a second table holding only the latest position per three-byte key:
//   the nearest one is the only one worth having, since one farther than TOO_FAR is dropped.
// - A match that is longer than the best so far shares every key of the best one's bytes,
//   so the walk follows whichever of those keys' chains is sparsest (four-byte keys, and
//   eight-byte keys on a second chain once the match is that long), at the same candidate
//   positions. In worksheet XML, where "</v></c><c r=" recurs every few dozen bytes, the
//   chain of a key inside a cell reference is a small fraction of the chain of the markup.
//   Only candidates that cannot win are passed over, and each link still counts against the
//   level's chain limit.
// - A candidate is rejected by one 32-bit comparison at the end of the best match so far
//   (the byte that would make it longer, with its three predecessors) before its start is
//   compared; most candidates fail there.
// - Matches are extended eight bytes at a time, the first difference found by counting
//   trailing zero bits of the XOR.
// - Positions are 16-bit (the window is 64 KiB), so the tables are half the size and sliding
//   the window is one vectorisable pass of saturating subtraction. (A larger window, to
//   slide less often, would need wider positions and so tables twice the size, where noise
//   is already bound by the cache.)
// - The walk is bound by waiting for each link before the next can be read. Every position
//   therefore stores four links of its chain (its own and the first three of its
//   predecessor's), so a walk reads four links with one load.
// - A chain choice that can only lead beyond the window ends the search at once; the
//   lookups likeliest to show that are made first. Which of several such keys is found
//   does not matter, as every one of them ends the walk at the same point.
// - A position that opens a run of one byte value is searched run by run, not position by
//   position (NearestRun): on runs broken by stray bytes every earlier run's positions share
//   the key, and walking them one by one costs the square of the run.
//
// Where there is little or nothing to find (noise, one byte repeated), the cost lies in
// keeping the chains, which every position must be on whatever the data:
// - With no match in hand, a position is settled without the search when the four
//   candidates whose links it has just stored cannot win (SurelyNoMatch), and such
//   positions pass their literals in a loop of their own (PassLiterals).
// - An insertion whose key is the one just inserted (a run, a short period) takes the head
//   and its links from registers instead of reading back what was just stored; where a
//   match starts on a run of one byte value every key is the same, and the positions go on
//   their chains without being hashed (InsertRun).
// - The tables slide with AVX2 where the processor has it.
#include "CompilerShim.h"
#include "DeflateState.h"
#include "ZipFormat.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace ZipDeflate {

namespace {

struct Config {
    uint16_t goodLength;  // reduce the chain search to a quarter above this match length
    uint16_t maxLazy;     // do not look for a better match above this length
    uint16_t niceLength;  // stop the search at a match this long
    uint16_t maxChain;    // chain links followed at most
};

constexpr Config kConfigTable[10] = {
    {0, 0, 0, 0},                                        // 0: store only (not used here)
    {4, 4, 8, 4},                                        // 1 to 3: no lazy evaluation
    {4, 5, 16, 8},   {4, 6, 32, 32},    {4, 4, 16, 16},  // 4 to 9: lazy evaluation
    {8, 16, 32, 32}, {8, 16, 128, 128}, {8, 32, 128, 256}, {32, 128, 258, 1024}, {32, 258, 258, 4096},
};

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Multiplicative hashing: the key times an odd constant near 2^32 / golden ratio (2^64 for
// the long key), top bits taken. Nearby keys spread over the whole table.
inline uint32_t Hash4(const uint8_t* p)
{
    return (Load32(p) * 0x9E3779B1u) >> (32 - HASH4_BITS);
}

inline uint32_t Hash3(const uint8_t* p)
{
    return ((Load32(p) & 0xFFFFFFu) * 0x9E3779B1u) >> (32 - HASH3_BITS);
}

inline uint32_t HashLong(const uint8_t* p)
{
    static_assert(LONG_KEY == 8);
    return static_cast<uint32_t>((Load64(p) * 0x9E3779B97F4A7C15ull) >> (64 - HASHL_BITS));
}

// The links stored for position pos, link j in bits 16j and up. They are always read and
// written as one word, so the order of the halves in memory does not matter.
inline uint64_t Links(const Pos* links, uint32_t pos)
{
    uint64_t entry;
    std::memcpy(&entry, links + CHAIN_AHEAD * (pos & WMASK), sizeof entry);
    return entry;
}

// The link of position pos on a chain.
inline uint32_t Link(const Pos* links, uint32_t pos)
{
    return static_cast<uint32_t>(Links(links, pos) & 0xFFFF);
}

// The last insertion into a pair of head and link tables, kept in registers. In a run or a
// short period the next position has the same key, so its head is the position just
// inserted; reading that head and its links back from memory would chain every insertion
// to the stores of the one before.
struct LastInsert {
    uint32_t hash = UINT32_MAX;  // none
    uint32_t pos = 0;
    uint64_t entry = 0;
};

// The last position that is out of reach from pos: candidates must lie above it.
inline unsigned ReachLimit(unsigned pos)
{
    return pos > MAX_DIST ? pos - MAX_DIST : 0;
}

// Puts position pos at the head of the chain of hash: the old head becomes pos's link, and
// the old head's own links the ones after. Returns the old head.
inline uint32_t Insert(Pos* heads, Pos* links, unsigned pos, uint32_t hash, LastInsert& last)
{
    static_assert(CHAIN_AHEAD * sizeof(Pos) == sizeof(uint64_t));
    const bool same = hash == last.hash;
    const uint32_t head = same ? last.pos : heads[hash];
    // When there is no head (0) the links after it are meaningless, never followed: a walk
    // ends at a link of 0, and so at any later one.
    const uint64_t entry = ((same ? last.entry : Links(links, head)) << 16) | head;
    std::memcpy(links + CHAIN_AHEAD * (pos & WMASK), &entry, sizeof entry);
    heads[hash] = static_cast<Pos>(pos);
    last = {hash, pos, entry};
    return head;
}

// The last insertions, one per chain. Valid until the window slides, which moves every
// stored position.
struct Recent {
    LastInsert four;
    LastInsert longKey;
};

// Every position goes on every chain, even one whose key reaches past the bytes read so
// far: a link must never be stale. Such a key is hashed from what lies beyond the data,
// which the window's zero fill at the start of each entry keeps the same from run to run;
// at worst the position sits on a chain where it does not belong and is passed over.
inline void InsertLong(TLocalState& ls, unsigned pos, const uint8_t* p, Recent& recent)
{
    Insert(ls.headLong, ls.prevLong, pos, HashLong(p), recent.longKey);
}

// The hashes of a position's four-byte and long keys.
struct KeyHashes {
    uint32_t pos;
    uint32_t h4;
    uint32_t hl;
};

inline KeyHashes HashesAt(const TLocalState& ls, unsigned pos)
{
    const uint8_t* p = ls.window + pos;
    return {pos, Hash4(p), HashLong(p)};
}

// Puts position pos (its hashes in keys) at the head of its chains; returns the previous
// four-byte head and sets *head3 to the previous three-byte head.
inline uint32_t InsertString(TLocalState& ls, const KeyHashes& keys, uint32_t* head3, Recent& recent)
{
    const unsigned pos = keys.pos;
    const uint32_t h3 = Hash3(ls.window + pos);
    *head3 = ls.head3[h3];
    ls.head3[h3] = static_cast<Pos>(pos);
    const uint32_t old4 = Insert(ls.head4, ls.prev, pos, keys.h4, recent.four);
    Insert(ls.headLong, ls.prevLong, pos, keys.hl, recent.longKey);
    return old4;
}

inline void InsertOnly(TLocalState& ls, unsigned pos, Recent& recent)
{
    const uint8_t* p = ls.window + pos;
    ls.head3[Hash3(p)] = static_cast<Pos>(pos);
    Insert(ls.head4, ls.prev, pos, Hash4(p), recent.four);
    InsertLong(ls, pos, p, recent);
}

// Adds pos to the chain of the key last inserted (last), whose head it then is.
inline void AppendSameKey(Pos* links, unsigned pos, LastInsert& last)
{
    const uint64_t entry = (last.entry << 16) | last.pos;
    std::memcpy(links + CHAIN_AHEAD * (pos & WMASK), &entry, sizeof entry);
    last.pos = pos;
    last.entry = entry;
}

// Inserts positions from to last (from <= last) whose keys lie wholly inside a run of one
// byte value. All their keys are the same, so each has the one before as its head, which
// is what inserting them one by one gives, without hashing each.
void InsertRun(TLocalState& ls, unsigned from, unsigned last, Recent& recent)
{
    InsertOnly(ls, from, recent);
    for (unsigned pos = from + 1; pos <= last; ++pos) {
        AppendSameKey(ls.prev, pos, recent.four);
        AppendSameKey(ls.prevLong, pos, recent.longKey);
    }
    ls.head4[recent.four.hash] = static_cast<Pos>(last);
    ls.headLong[recent.longKey.hash] = static_cast<Pos>(last);
    ls.head3[Hash3(ls.window + last)] = static_cast<Pos>(last);
}

// Length of the common prefix of a and b, from start up to limit (limit <= MAX_MATCH).
inline unsigned CommonLength(const uint8_t* a, const uint8_t* b, unsigned start, unsigned limit)
{
    unsigned len = start;
    while (len < limit) {
        const uint64_t diff = Load64(a + len) ^ Load64(b + len);
        if (diff != 0) {
            len += ZipCompiler::CountTrailingZeros64(diff) >> 3;
            return std::min(len, limit);
        }
        len += 8;
    }
    return limit;
}

// Eight copies of byte b: a word of the window equals it inside a run of b.
inline uint64_t RunPattern(uint8_t b)
{
    return b * 0x0101010101010101ull;
}

// Length of the run of pattern's byte at p, from start (whose bytes are known to be in it)
// up to limit. Reads up to 7 bytes past p + limit, which the window's pad allows.
inline unsigned RunLength(const uint8_t* p, uint64_t pattern, unsigned start, unsigned limit)
{
    unsigned len = start;
    while (len < limit) {
        const uint64_t diff = Load64(p + len) ^ pattern;
        if (diff != 0) {
            len += ZipCompiler::CountTrailingZeros64(diff) >> 3;
            return std::min(len, limit);
        }
        len += 8;
    }
    return limit;
}

// Bytes of the run of pattern's byte that ends just before p, up to most; reads no byte
// before p - most. The word is read little-endian, as in CommonLength: the byte nearest p
// is its highest.
inline unsigned RunBefore(const uint8_t* p, uint64_t pattern, unsigned most)
{
    unsigned n = 0;
    for (; n + 8 <= most; n += 8) {
        const uint64_t diff = Load64(p - n - 8) ^ pattern;
        if (diff != 0)
            return n + (ZipCompiler::CountLeadingZeros64(diff) >> 3);
    }
    while (n < most && *(p - n - 1) == static_cast<uint8_t>(pattern))
        ++n;
    return n;
}

// Once a match of len bytes at cand is in hand, a longer one must share every key of its
// first len + 1 bytes, so the walk may follow the chain of any of them: candidate c lies on
// the chain of the key at offset k exactly when c + k does. Of the keys whose positions in
// cand's match are already on their chains (before cur), four bytes long or LONG_KEY long,
// this picks the one whose chain next reaches farthest back; a chain that ends there ends
// the search. The candidates passed over share fewer than len + 1 bytes with the current
// position, so the walk finds what walking the four-byte key at offset 0 would find, and
// within the same number of links it reaches at least as far back.
struct ChainChoice {
    const Pos* links;
    unsigned offset;
};

ChainChoice SparsestChain(const TLocalState& ls, unsigned cand, unsigned len, unsigned cur, unsigned limit)
{
    // A key whose chain next reaches beyond the window ends the walk after this candidate,
    // as the sparsest one would too (its next is lower still): the rest need not be read.
    const int64_t end = limit;
    // Which key ends the walk does not matter, only whether one does; the keys at the end
    // of the match, the likeliest to, are tried first.
    if (cand + len - 4 < cur && static_cast<int64_t>(Link(ls.prev, cand + len - 4)) - (len - 4) <= end)
        return {ls.prev, len - 4};
    if (len >= LONG_KEY && cand + len - LONG_KEY < cur &&
        static_cast<int64_t>(Link(ls.prevLong, cand + len - LONG_KEY)) - (len - LONG_KEY) <= end)
        return {ls.prevLong, len - LONG_KEY};
    ChainChoice best{ls.prev, 0};
    int64_t bestNext = INT64_MAX;
    for (unsigned k = 0; k + 4 <= len && cand + k < cur; ++k) {
        const int64_t next = static_cast<int64_t>(Link(ls.prev, cand + k)) - k;
        if (next <= end)
            return {ls.prev, k};
        if (next < bestNext) {
            bestNext = next;
            best = {ls.prev, k};
        }
    }
    for (unsigned k = 0; k + LONG_KEY <= len && cand + k < cur; ++k) {
        const int64_t next = static_cast<int64_t>(Link(ls.prevLong, cand + k)) - k;
        if (next <= end)
            return {ls.prevLong, k};
        if (next < bestNext) {
            bestNext = next;
            best = {ls.prevLong, k};
        }
    }
    return best;
}

// Where the walk starts when the previous position's match of bestLen bytes must be beaten
// (lazy evaluation) but no candidate is in hand yet: a winner shares the first bestLen + 1
// bytes of the current position, hence each of their keys, whose chains all start at their
// heads. The key whose latest occurrence lies farthest back is taken. Positions up to the
// current one are on the chains, so every head is a sound start; the current position
// itself heads the chains of offset 0, whose earlier heads are taken instead.
struct ChainStart {
    const Pos* links;
    unsigned offset;
    uint32_t cand;
};

ChainStart FirstChain(const TLocalState& ls, const uint8_t* scan, unsigned bestLen, unsigned cur, uint32_t chainHead,
                      unsigned limit)
{
    // A start at or below limit means no walk at all, whichever key gives it; once one key
    // gives such a start the others need not be looked up.
    if (chainHead <= limit)
        return {ls.prev, 0, 0};
    // Whether any key ends the search does not depend on the order the keys are looked at.
    // The last keys reach past what the previous position's match repeated, and are the
    // likeliest to have no occurrence in reach: they are tried first.
    for (unsigned k = bestLen >= 5 ? bestLen - 4 : 1; k + 4 <= bestLen + 1; ++k) {
        const uint32_t q = ls.head4[Hash4(scan + k)];
        if (q < k + 1 || q - k <= limit)
            return {ls.prev, k, 0};
    }
    for (unsigned k = bestLen >= 9 ? bestLen - 8 : 1; k + LONG_KEY <= bestLen + 1; ++k) {
        const uint32_t q = ls.headLong[HashLong(scan + k)];
        if (q < k + 1 || q - k <= limit)
            return {ls.prevLong, k, 0};
    }
    ChainStart best{ls.prev, 0, chainHead};
    for (unsigned k = 1; k + 4 <= bestLen + 1; ++k) {
        const uint32_t q = ls.head4[Hash4(scan + k)];
        if (q < k + 1 || q - k <= limit)
            return {ls.prev, k, 0};  // no earlier occurrence in reach: nothing can be longer
        if (q - k < best.cand)
            best = {ls.prev, k, q - k};
    }
    for (unsigned k = 0; k + LONG_KEY <= bestLen + 1; ++k) {
        // The current position heads its own long chain; what came before it is its link.
        const uint32_t q = k == 0 ? Link(ls.prevLong, cur) : ls.headLong[HashLong(scan + k)];
        if (q < k + 1 || q - k <= limit)
            return {ls.prevLong, k, 0};
        if (q - k < best.cand)
            best = {ls.prevLong, k, q - k};
    }
    return best;
}

// Whether the search at the current position surely finds nothing, decided on what is at
// hand: with no match of four bytes in hand, a candidate wins only when its first four
// bytes are those of the current position (or, with less than three in hand, the first
// three of the three-byte head), and the first four candidates of the four-byte chain are
// in the links just stored for the current position (entry). False means "not known": the
// search decides. In noise nearly every position is settled here, without the search's
// setup or a read of the chain tables.
ZIP_ALWAYS_INLINE bool SurelyNoMatch(const TLocalState& ls, uint32_t head4, uint32_t head3, uint64_t entry)
{
    const unsigned cur = ls.strStart;
    if (ls.prevLength >= 4 || ls.lookahead < MIN_LOOKAHEAD)
        return false;
    const unsigned limit = ReachLimit(cur);
    const uint32_t first = Load32(ls.window + cur);
    if (ls.prevLength < MIN_MATCH && head3 > limit && head3 < cur && cur - head3 <= TOO_FAR &&
        ((Load32(ls.window + head3) ^ first) & 0xFFFFFFu) == 0)
        return false;
    uint32_t cand = head4;
    for (unsigned j = 0; j < CHAIN_AHEAD; ++j) {
        if (cand <= limit)
            return true;  // the chain leaves the window: no more candidates
        if (Load32(ls.window + cand) == first)
            return false;
        if (j + 1 == CHAIN_AHEAD)
            break;
        const uint32_t next = static_cast<uint32_t>(entry >> (16 * (j + 1))) & 0xFFFF;
        if (next >= cand)
            return false;  // not a sound chain: the search reports it
        cand = next;
    }
    return false;  // more candidates than the links at hand
}

// The search where the current position opens a run of one byte value, run bytes long (at
// least LONG_KEY, so that the second step below has a key; either maxLen or followed by
// another byte).
//
// Why not the chain walk: every position of every earlier run of that byte shares the key,
// and walked one by one they offer one byte more each (a run entered at its end gives 4
// bytes, the position before 5, ...). The walk takes a link and finds a new best match per
// byte of the run, and each new best reads the links of its whole length (SparsestChain):
// work that grows with the square of the run, which on runs broken by a stray byte every
// hundred to ten thousand bytes was nearly all the time, two to five times zlib's. Yet the
// positions of one earlier run differ only in how many of its bytes lie ahead of them, so a
// run holds at most one candidate worth testing: the one with exactly run bytes ahead, the
// only one that can match past the run, or when the run is shorter its first position,
// which gives all of it.
//
// So the search goes in two steps, both within the level's chain limit:
// - The nearest match of run bytes: distance 1 when the byte before is of the run, else
//   the earlier runs nearest first. The limit that bounds the work here counts one link per
//   earlier run, not per position: its candidate is tested, then the walk goes on from the
//   run's first position, whose link leaves the run. A run costs a word-wise scan of its
//   bytes instead of a link, a match and SparsestChain per byte. The step ends at the first
//   run long enough, as a farther one gives no more unless it also matches past the run.
// - A match longer than run must hold the run's last LONG_KEY - 1 bytes and the byte after:
//   a long key found only where an earlier run of at least that much ends in the same
//   byte. The walk follows that key's chain, as the general search does from there; it is
//   as sparse as the stray bytes are varied, a few links for random ones.
// Each step finds what the chain walk would, given links enough (the longest, nearest of
// its length): the candidates passed over cannot be longer.
struct RunFound {
    unsigned len;
    uint32_t at;
};

// The first step above: the longest match, nearest of its length, that lies wholly in
// earlier runs of the current position's byte (pattern), at most run bytes long.
// chainHead is the previous head of the current position's four-byte chain.
RunFound NearestRun(TState& s, unsigned run, uint64_t pattern, uint32_t chainHead, unsigned limit, unsigned& chain)
{
    const TLocalState& ls = s.ls;
    const unsigned cur = ls.strStart;
    const uint8_t* scan = ls.window + cur;
    if (cur > limit + 1 && ls.window[cur - 1] == scan[0])
        return {run, cur - 1};  // the run goes on before cur, and that distance is the nearest
    const uint32_t first = static_cast<uint32_t>(pattern);
    RunFound best{0, 0};
    uint32_t c = chainHead;
    while (c > limit && chain != 0) {
        --chain;
        const uint8_t* m = ls.window + c;
        if (Load32(m) == first) {  // else another key of the same hash
            // Entered at or near its end: ahead bytes of the run from c on, and back more
            // before c, as many as make up run or as the run and the window hold.
            const unsigned ahead = CommonLength(m, scan, 4, run);
            const unsigned back = ahead < run ? RunBefore(m, pattern, std::min(run - ahead, c - limit - 1)) : 0;
            if (ahead + back > best.len)
                best = {ahead + back, c - back};
            if (best.len >= run)
                break;
            c -= back;  // the run's first position (or the first in reach)
        }
        const uint32_t next = Link(ls.prev, c);
        if (next >= c) {
            SetError(s, "wild scan");
            break;
        }
        c = next;
    }
    return best;
}

// Whether the latest position of the current three-byte key, head3, is a match of three at cur
// (whose first four bytes are first): in reach, not too far for so short a match, and its bytes
// the same.
ZIP_ALWAYS_INLINE bool ThreeByteCandidate(const TLocalState& ls, uint32_t head3, uint32_t first, unsigned cur,
                                          unsigned limit)
{
    return head3 > limit && head3 < cur && cur - head3 <= TOO_FAR &&
           ((first ^ Load32(ls.window + head3)) & 0xFFFFFFu) == 0;
}

// Searches for a match at the current position longer than prevLength, among the
// three-byte head and at most the level's chain links of the chains above. Returns its
// length, with ls.matchStart set, or 0 when there is none longer than prevLength.
unsigned LongestMatch(TState& s, uint32_t chainHead, uint32_t head3)
{
    TLocalState& ls = s.ls;
    const unsigned cur = ls.strStart;
    const uint8_t* scan = ls.window + cur;
    const unsigned limit = ReachLimit(cur);
    const unsigned maxLen = std::min<unsigned>(MAX_MATCH, ls.lookahead);
    const unsigned nice = std::min(ls.niceMatch, maxLen);
    unsigned bestLen = ls.prevLength;
    unsigned found = 0;
    if (cur + maxLen > WINDOW_SIZE) {
        SetError(s, "no future");
        return 0;
    }
    unsigned chain = ls.maxChain;
    if (ls.prevLength >= ls.goodMatch)
        chain >>= 2;

    const uint32_t first = Load32(scan);
    uint32_t cand = chainHead;
    // The chain walked: that of the key at this offset into the match.
    const Pos* links = ls.prev;
    unsigned offset = 0;
    const uint64_t pattern = RunPattern(scan[0]);
    if (maxLen >= LONG_KEY && Load64(scan) == pattern) {
        // A run: searched per earlier run (see NearestRun).
        const unsigned run = RunLength(scan, pattern, LONG_KEY, maxLen);
        if (bestLen < run) {
            RunFound r = NearestRun(s, run, pattern, chainHead, limit, chain);
            // With no earlier run of four, one of three (the latest three-byte key) may do.
            if (r.len == 0 && ThreeByteCandidate(ls, head3, first, cur, limit))
                r = {CommonLength(ls.window + head3, scan, MIN_MATCH, run), head3};
            if (r.len == run && run < maxLen)
                r.len = CommonLength(ls.window + r.at, scan, run, maxLen);
            if (r.len > bestLen) {
                bestLen = r.len;
                found = r.len;
                ls.matchStart = r.at;
                if (found >= nice)
                    return found;
            }
        }
        // With nothing after the run in reach, a match is all run, and the runs were searched.
        if (bestLen >= maxLen || run == maxLen)
            return found;
        // The key of the run's end and the byte after.
        const unsigned k = run + 1 - LONG_KEY;
        const uint32_t q = ls.headLong[HashLong(scan + k)];
        if (q < k + 1 || q - k <= limit)
            return found;
        links = ls.prevLong;
        offset = k;
        cand = q - k;
    } else {
        if (bestLen < MIN_MATCH && ThreeByteCandidate(ls, head3, first, cur, limit)) {
            bestLen = CommonLength(ls.window + head3, scan, MIN_MATCH, maxLen);
            ls.matchStart = head3;
            found = bestLen;
            if (bestLen >= nice)
                return found;
        }
        if (bestLen >= maxLen)
            return found;  // nothing longer fits in what is left
        if (bestLen >= 4) {
            const ChainStart start = FirstChain(ls, scan, bestLen, cur, chainHead, limit);
            links = start.links;
            offset = start.offset;
            cand = start.cand;
        }
    }
    // Links read ahead on the chain walked: the low 16 bits of ahead are the link of the
    // current candidate, the next 16 that of the one after, and so on for left links; they
    // stay valid while the walk stays on that chain.
    uint64_t ahead = 0;
    unsigned left = 0;
    uint64_t nextEntry = 0;
    uint32_t nextAt = 0;
    bool haveNext = false;
    // With bestLen < 4 the end test falls inside the start test: it then tests the start.
    unsigned endAt = bestLen < 4 ? 0 : bestLen - 3;
    uint32_t scanEnd = Load32(scan + endAt);
    while (cand > limit && chain-- != 0) {
        const uint8_t* m = ls.window + cand;
        if (ZIP_UNLIKELY(Load32(m + endAt) == scanEnd) && Load32(m) == first) {
            const unsigned len = CommonLength(m, scan, 4, maxLen);
            if (len > bestLen) {
                bestLen = len;
                found = len;
                ls.matchStart = cand;
                if (len >= nice)
                    break;
                endAt = bestLen - 3;
                scanEnd = Load32(scan + endAt);
                const ChainChoice choice = SparsestChain(ls, cand, len, cur, limit);
                links = choice.links;
                offset = choice.offset;
                left = 0;
                haveNext = false;
            }
        }
        const uint32_t at = cand + offset;
        if (left == 0) {
            // The entry of the last link read is asked for at once: it holds the links that
            // follow, needed when the three candidates before it have been tested.
            ahead = haveNext && nextAt == at ? nextEntry : Links(links, at);
            nextAt = static_cast<uint32_t>(ahead >> (16 * (CHAIN_AHEAD - 1)));
            // Chains only go back, so when that link is beyond the window the walk ends
            // before it needs what follows (in noise, nearly every walk).
            haveNext = nextAt > offset + limit;
            if (haveNext)
                nextEntry = Links(links, nextAt);
            left = CHAIN_AHEAD;
            // The bytes the four candidates are tested on (the mask keeps the address inside
            // the window whatever a link beyond the chain's end holds).
            for (unsigned j = 0; j < CHAIN_AHEAD; ++j)
                ZipCompiler::Prefetch(ls.window +
                                      ((static_cast<uint32_t>(ahead >> (16 * j)) - offset + endAt) & 0xFFFF));
        }
        const uint32_t next = static_cast<uint32_t>(ahead & 0xFFFF);
        ahead >>= 16;
        --left;
        if (next >= at) {
            SetError(s, "wild scan");
            break;
        }
        if (next <= offset)
            break;  // the chain ends: no earlier position shares that key
        cand = next - offset;
    }
    return found;
}

// Positions drop by WSIZE as the window slides; those that fall out of it become 0, the
// end of every chain.
template <size_t N>
inline void SlideDown(Pos (&table)[N])
{
    for (Pos& p : table)
        p = static_cast<Pos>(p >= WSIZE ? p - WSIZE : 0);
}

ZIP_AVX2_CLONES void SlideTables(TLocalState& ls)
{
    SlideDown(ls.head4);
    SlideDown(ls.head3);
    SlideDown(ls.headLong);
    SlideDown(ls.prev);
    SlideDown(ls.prevLong);
}

// Slides the window when the current position nears its end and reads input until there is
// MIN_LOOKAHEAD ahead or the input ends.
void FillWindow(TState& s)
{
    TLocalState& ls = s.ls;
    do {
        if (ls.strStart >= WSIZE + MAX_DIST && ls.slidingAllowed) {
            std::memcpy(ls.window, ls.window + WSIZE, WSIZE);
            ls.matchStart = ls.matchStart >= WSIZE ? ls.matchStart - WSIZE : 0;
            ls.strStart -= WSIZE;
            ls.blockStart -= static_cast<long>(WSIZE);
            SlideTables(ls);
        }
        if (ls.eofile)
            return;
        const unsigned more = WINDOW_SIZE - ls.lookahead - ls.strStart;
        if (more == 0) {
            SetError(s, "more < 2");
            ls.eofile = true;
            return;
        }
        const unsigned n = s.readFunc(s.param, reinterpret_cast<char*>(ls.window + ls.strStart + ls.lookahead), more);
        if (n == 0 || n > more)
            ls.eofile = true;
        else
            ls.lookahead += n;
    } while (ls.lookahead < MIN_LOOKAHEAD);
}

inline bool Tally(TState& s, unsigned dist, unsigned lc)
{
    if (dist != 0 && (dist > MAX_DIST || lc > MAX_MATCH - MIN_MATCH)) {
        SetError(s, "ct_tally: bad match");
        return false;
    }
    const TLocalState& ls = s.ls;
    return ct_tally(s, dist, lc, static_cast<unsigned>(static_cast<long>(ls.strStart) - ls.blockStart));
}

inline void FlushBlock(TState& s, bool eof)
{
    TLocalState& ls = s.ls;
    const uint8_t* buf = ls.blockStart >= 0 ? ls.window + ls.blockStart : nullptr;
    flush_block(s, buf, static_cast<uint64_t>(static_cast<long>(ls.strStart) - ls.blockStart), eof);
    ls.blockStart = ls.strStart;
}

// Inserts the current position. Returns the previous four-byte head and sets *head3 to the
// previous three-byte head.
ZIP_ALWAYS_INLINE uint32_t InsertCurrent(TLocalState& ls, Recent& recent, uint32_t* head3)
{
    return InsertString(ls, HashesAt(ls, ls.strStart), head3, recent);
}

// The rounds of the lazy matcher below for positions where it has no match in hand and
// finds none, so that it only passes the byte before on as a literal: in noise, nearly
// every position. Does what those rounds do, without their other branches, while at least
// MIN_LOOKAHEAD bytes lie ahead. IN: a literal is pending and no match is in hand.
// Returns true at a position that needs the search, inserted, its heads in *head4 and
// *head3; false when the lookahead ran short (the window is to be filled next, and the
// current position is not yet inserted).
bool PassLiterals(TState& s, Recent& recentInOut, uint32_t* head4, uint32_t* head3)
{
    TLocalState& ls = s.ls;
    ls.prevLength = MIN_MATCH - 1;
    const bool searched = ls.prevLength < ls.maxLazy;
    Recent recent = recentInOut;  // a copy, to stay in registers through the loop
    bool searchNeeded = false;
    for (;;) {
        const unsigned cur = ls.strStart;
        *head4 = InsertCurrent(ls, recent, head3);
        const unsigned limit = ReachLimit(cur);
        if ((*head4 > limit || *head3 > limit) && searched && !SurelyNoMatch(ls, *head4, *head3, recent.four.entry)) {
            searchNeeded = true;
            break;
        }
        if (Tally(s, 0, ls.window[cur - 1]))
            FlushBlock(s, false);
        ++ls.strStart;
        if (--ls.lookahead < MIN_LOOKAHEAD)
            break;
    }
    recentInOut = recent;
    return searchNeeded;
}

}  // namespace

void lm_init(TState& s, int level, unsigned short* flags)
{
    TLocalState& ls = s.ls;
    if (level < 1 || level > 9) {
        SetError(s, "bad pack level");
        level = 8;
    }
    s.level = level;
    std::fill(std::begin(ls.head4), std::end(ls.head4), 0u);
    std::fill(std::begin(ls.head3), std::end(ls.head3), 0u);
    std::fill(std::begin(ls.headLong), std::end(ls.headLong), 0u);
    // What lies beyond the bytes read is hashed now and then (see InsertLong); zeros keep
    // an entry's output independent of the entries before it.
    std::memset(ls.window, 0, sizeof ls.window);
    const Config& c = kConfigTable[level];
    ls.goodMatch = c.goodLength;
    ls.maxLazy = c.maxLazy;
    ls.niceMatch = c.niceLength;
    ls.maxChain = c.maxChain;
    if (level >= 8)
        *flags |= ZipFormat::FLAG_MAX_COMPRESSION;
    else if (level <= 2)
        *flags |= ZipFormat::FLAG_FAST_COMPRESSION;

    ls.slidingAllowed = true;
    ls.strStart = 0;
    ls.blockStart = 0;
    ls.matchStart = 0;
    ls.prevLength = MIN_MATCH - 1;
    ls.eofile = false;
    ls.lookahead = 0;
    const unsigned n = s.readFunc(s.param, reinterpret_cast<char*>(ls.window), WINDOW_SIZE);
    if (n == 0 || n > WINDOW_SIZE) {
        ls.eofile = true;
        return;
    }
    ls.lookahead = n;
    if (ls.lookahead < MIN_LOOKAHEAD)
        FillWindow(s);
}

// The lazy matcher: a match found at p is emitted only if the match at p + 1 is not
// longer; otherwise p goes out as a literal and the decision moves on. The lower levels use
// the same loop, which only makes them a little slower than a greedy one would be.
uint64_t deflate(TState& s)
{
    TLocalState& ls = s.ls;
    unsigned matchLength = MIN_MATCH - 1;
    bool matchAvailable = false;
    Recent recent;

    while (ls.lookahead != 0) {
        if (ls.lookahead < MIN_LOOKAHEAD && !ls.eofile)
            SetError(s, "insufficient lookahead");
        uint32_t head4 = 0;
        uint32_t head3 = 0;
        if (matchAvailable && matchLength == MIN_MATCH - 1 && ls.lookahead >= MIN_LOOKAHEAD) {
            if (!PassLiterals(s, recent, &head4, &head3)) {
                FillWindow(s);
                recent = {};
                continue;
            }
        } else if (ls.lookahead >= MIN_MATCH) {
            head4 = InsertCurrent(ls, recent, &head3);
        }

        ls.prevLength = matchLength;
        const unsigned prevMatch = ls.matchStart;
        matchLength = MIN_MATCH - 1;

        const unsigned limit = ReachLimit(ls.strStart);
        if ((head4 > limit || head3 > limit) && ls.prevLength < ls.maxLazy && ls.lookahead >= MIN_MATCH) {
            const unsigned len = SurelyNoMatch(ls, head4, head3, recent.four.entry) ? 0 : LongestMatch(s, head4, head3);
            if (len != 0) {
                matchLength = len;
                if (matchLength == MIN_MATCH && ls.strStart - ls.matchStart > TOO_FAR)
                    matchLength = MIN_MATCH - 1;
            } else {
                ls.matchStart = prevMatch;
            }
        }

        if (ls.prevLength >= MIN_MATCH && matchLength <= ls.prevLength) {
            // The match that started at the previous position wins.
            const unsigned maxInsert = ls.strStart + ls.lookahead - MIN_MATCH;
            const unsigned dist = ls.strStart - 1 - prevMatch;
            const bool flush = Tally(s, dist, ls.prevLength - MIN_MATCH);
            ls.lookahead -= ls.prevLength - 1;
            // The positions inside the match go on the chains, up to the last whose key
            // lies in the data read.
            const unsigned first = ls.strStart + 1;
            const unsigned last = std::min(ls.strStart + ls.prevLength - 2, maxInsert);
            unsigned pos = first;
            const uint64_t pattern = RunPattern(ls.window[pos]);
            if (pos <= last && Load64(ls.window + pos) == pattern) {
                // A run of one byte value: up to the last position whose whole key lies in
                // it, every key is the same. On runs broken by stray bytes most matches start
                // so, at any distance. Only the start is looked at: a test at every position
                // costs more in text than the runs found later in a match save.
                const unsigned runLast =
                    pos + RunLength(ls.window + pos, pattern, LONG_KEY, last - pos + LONG_KEY) - LONG_KEY;
                InsertRun(ls, pos, runLast, recent);
                pos = runLast + 1;
            }
            for (; pos <= last; ++pos)
                InsertOnly(ls, pos, recent);
            ls.strStart += ls.prevLength - 1;
            matchAvailable = false;
            matchLength = MIN_MATCH - 1;
            if (flush)
                FlushBlock(s, false);
        } else if (matchAvailable) {
            if (Tally(s, 0, ls.window[ls.strStart - 1]))
                FlushBlock(s, false);
            ++ls.strStart;
            --ls.lookahead;
        } else {
            matchAvailable = true;
            ++ls.strStart;
            --ls.lookahead;
        }
        if (ls.lookahead < MIN_LOOKAHEAD) {
            FillWindow(s);
            recent = {};
        }
    }
    if (matchAvailable)
        Tally(s, 0, ls.window[ls.strStart - 1]);
    FlushBlock(s, true);
    return (s.ts.compressedLen + 7) >> 3;
}

void StateDeleter::operator()(TState* state) const
{
    delete state;
}

StatePtr NewState()
{
    return StatePtr(new (std::nothrow) TState{});
}

const char* CompressEntry(TState& s, int level, void* param, ReadFunc read, FlushFunc flush, bool seekable,
                          char* outBuf, unsigned outSize, unsigned short* flags, uint64_t* compressedBytes)
{
    s.param = param;
    s.readFunc = read;
    s.flushFunc = flush;
    s.seekable = seekable;
    s.err = nullptr;
    bi_init(s, outBuf, outSize);
    ct_init(s, flags);
    lm_init(s, level, flags);
    *compressedBytes = deflate(s);
    return s.err;
}

}  // namespace ZipDeflate
