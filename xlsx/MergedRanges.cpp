#include "MergedRanges.h"

#include <iterator>

#include "Worksheet.h"

namespace Xlsx {

namespace {

// Leaves of the two trees: every row index (row - 1) and every column index has one.
constexpr uint32_t kRowLeaves = 1u << 20;
constexpr uint32_t kColumnLeaves = 1u << 14;
static_assert(kRowLeaves >= kMaxRows && kColumnLeaves >= kMaxColumns);

// Calls visit with each of the at most 2 log2(leaves) nodes that make first..last exactly.
template <typename Visit>
void ForSpan(uint32_t leaves, uint32_t first, uint32_t last, Visit visit)
{
    for (uint32_t lo = first + leaves, hi = last + leaves + 1; lo < hi; lo >>= 1, hi >>= 1) {
        if (lo & 1)
            visit(lo++);
        if (hi & 1)
            visit(--hi);
    }
}

// Calls visit with each node that holds the leaf at, from the leaf up to the root.
template <typename Visit>
void ForPath(uint32_t leaves, uint32_t at, Visit visit)
{
    for (uint32_t node = at + leaves; node != 0; node >>= 1)
        visit(node);
}

}  // namespace

void MergedRanges::Add(const Range& range)
{
    m_Ranges.push_back(range);
    if (m_Overlap)
        return;
    if (Meets(range)) {
        // The answer cannot change back: the indexes are not needed any more.
        m_Overlap = true;
        m_CoveringRows.clear();
        m_CoveringColumns.clear();
        m_Corners.clear();
        return;
    }
    Index(range);
}

bool MergedRanges::Meets(const Range& r) const
{
    bool meets = false;
    // (a) The ranges covering column l are disjoint in their rows: the one starting last at
    // or above row b is the only one that can reach down into t..b.
    ForPath(kColumnLeaves, r.left, [&](uint32_t node) {
        const auto held = m_CoveringColumns.find(node);
        if (meets || held == m_CoveringColumns.end())
            return;
        auto above = held->second.upper_bound(r.bottom);
        meets = above != held->second.begin() && std::prev(above)->second >= r.top;
    });
    // (b) The ranges covering row t are disjoint in their columns.
    ForPath(kRowLeaves, r.top - 1, [&](uint32_t node) {
        const auto held = m_CoveringRows.find(node);
        if (meets || held == m_CoveringRows.end())
            return;
        const auto right = held->second.upper_bound(r.left);
        meets = right != held->second.end() && right->first <= r.right;
    });
    // (c) A top left corner in columns l + 1 .. r and rows t .. b.
    if (r.left < r.right)
        ForSpan(kColumnLeaves, r.left + 1, r.right, [&](uint32_t node) {
            const auto held = m_Corners.find(node);
            if (meets || held == m_Corners.end())
                return;
            const auto top = held->second.lower_bound(r.top);
            meets = top != held->second.end() && *top <= r.bottom;
        });
    return meets;
}

void MergedRanges::Index(const Range& r)
{
    ForSpan(kRowLeaves, r.top - 1, r.bottom - 1, [&](uint32_t node) { m_CoveringRows[node].emplace(r.left, r.right); });
    ForSpan(kColumnLeaves, r.left, r.right, [&](uint32_t node) { m_CoveringColumns[node].emplace(r.top, r.bottom); });
    ForPath(kColumnLeaves, r.left, [&](uint32_t node) { m_Corners[node].insert(r.top); });
}

}  // namespace Xlsx
