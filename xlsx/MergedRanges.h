// The merged ranges of one sheet, and whether two of them share a cell, answered as each
// range is added at a cost that does not grow with the ranges added before it.
//
// Readers drop overlapping merges when they repair a file, so a sheet must know whether any
// two overlap; a caller may ask after every merge (CWorksheet::HasRefusedCells), and a sweep
// over all the ranges at each question made n merges cost n^2 log n. Instead each new range
// is looked up in three indexes over the ranges held, which are pairwise disjoint as long as
// no overlap was found (after the first, the answer stays and nothing more is indexed). A
// new range R (rows t..b, columns l..r) shares a cell with a held range S exactly when
//   (a) S covers column l and reaches into rows t..b, or
//   (b) S starts right of l, within R's columns, and covers row t, or
//   (c) S's top left cell lies in R, right of column l.
// Ranges covering one column (a) are disjoint in their rows, and ranges covering one row (b)
// in their columns, so each is one ordered look-up in the nodes of a segment tree over the
// columns (resp. rows) that the range is split into; (c) asks for a point in a rectangle,
// looked up in the column tree's nodes that make R's columns. A question visits at most 64
// tree nodes, whatever the number of ranges, and an addition enters the range in at most 83
// (some 17 for a range of a few cells), which is what the indexes cost in memory.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace Xlsx {

class MergedRanges {
public:
    // Rows 1-based, columns 0-based, both inclusive: top <= bottom, left <= right, within the
    // sheet's limits (kMaxRows, kMaxColumns).
    struct Range {
        uint32_t top, left, bottom, right;
    };

    void Add(const Range& range);
    // Whether two of the ranges added share a cell.
    bool Overlap() const { return m_Overlap; }
    const std::vector<Range>& All() const { return m_Ranges; }

private:
    bool Meets(const Range& range) const;
    void Index(const Range& range);

    std::vector<Range> m_Ranges;  // in the order added, as they are written
    bool m_Overlap = false;
    // Keyed by the node of a segment tree (1 the root, 2n and 2n + 1 its halves).
    // Row tree: the ranges that cover all the node's rows, left column -> right column.
    std::unordered_map<uint32_t, std::map<uint32_t, uint32_t>> m_CoveringRows;
    // Column tree: the ranges that cover all the node's columns, top row -> bottom row.
    std::unordered_map<uint32_t, std::map<uint32_t, uint32_t>> m_CoveringColumns;
    // Column tree: the top rows of the ranges whose left column lies in the node.
    std::unordered_map<uint32_t, std::set<uint32_t>> m_Corners;
};

}  // namespace Xlsx
