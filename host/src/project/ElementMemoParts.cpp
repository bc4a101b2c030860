// The memo parts beyond library-part parameters: a view line's points, the segments and part
// lists of composite elements, and a roof's trims.
#include "Session.hpp"

#include "GS/Memory.hpp"

using namespace Host;

namespace {

// True only when the element's kind is known, marked as having a view line, and the element
// actually holds at least one point. It reads e.extra directly, so the element must carry its
// extra data.
bool HasViewLine(const Element& e)
{
    const ElementKind* kind = FindElementKind(e.type);
    return kind != nullptr && kind->viewLine && !e.extra->viewLine.points.empty();
}

// A zero-filled pointer of `count` records; null (and false) only when memory runs out.
template <typename T>
bool AllocateRecords(std::size_t count, T*& out)
{
    out = nullptr;
    // A count of 0 leaves `out` null yet reports success, so an empty list gives a null array
    // rather than an error.
    if (count == 0)
        return true;
    out = reinterpret_cast<T*>(BMAllocatePtr(static_cast<GSSize>(count * sizeof(T)), ALLOCATE_CLEAR, 0));
    return out != nullptr;
}

// Each record is value-initialised, then given only the segment type code and the guid from its
// place in `guids`; three guids give three records in that order. Returns false only when
// allocation fails, leaving `out` null.
template <typename Segment>
bool FillSegments(const std::vector<Guid>& guids, int segmentType, Segment*& out)
{
    if (!AllocateRecords(guids.size(), out))
        return false;
    for (std::size_t i = 0; i < guids.size(); ++i) {
        out[i] = Segment{};
        out[i].head.type = API_ElemType(static_cast<API_ElemTypeID>(segmentType));
        out[i].head.guid = ToApi(guids[i]);
    }
    return true;
}

// The host's own type codes of column and beam segments.
constexpr int ColumnSegmentType = 65;
constexpr int BeamSegmentType = 66;

}  // namespace

// Fills only the memo parts whose bit is set in `mask` and that the element really has; parts not
// asked for or empty are left as they were in `memo`. A failed allocation returns APIERR_MEMFULL
// at once, with the parts already placed still in `memo`.
GSErrCode Host::FillMemoExtras(const Element& e, UInt64 mask, API_ElementMemo& memo)
{
    if ((mask & APIMemoMask_Polygon) != 0 && HasViewLine(e)) {
        // Counted from 1, as polygon coordinates are: entry 0 is not a point.
        const std::size_t n = e.extra->viewLine.points.size();
        // n points need n + 1 entries: 4 points fill entries 1 to 4 of a 5-entry handle, and entry
        // 0 stays zero from the cleared allocation.
        GSHandle h = BMAllocateHandle(static_cast<GSSize>((n + 1) * sizeof(API_Coord)), ALLOCATE_CLEAR, 0);
        if (h == nullptr)
            return APIERR_MEMFULL;
        auto* coords = reinterpret_cast<API_Coord*>(*h);
        for (std::size_t i = 0; i < n; ++i)
            coords[i + 1] = API_Coord{e.extra->viewLine.points[i].x, e.extra->viewLine.points[i].y};
        memo.coords = reinterpret_cast<API_Coord**>(h);
    }
    if ((mask & APIMemoMask_SubElements) != 0 && !e.extra->subElements.empty()) {
        // Columns and beams use only the first guid list, as their segments; every other kind
        // spreads its lists over memo.subElements.
        if (e.type == ColumnElement) {
            if (!FillSegments(e.extra->subElements.front(), ColumnSegmentType, memo.columnSegments))
                return APIERR_MEMFULL;
        } else if (e.type == BeamElement) {
            if (!FillSegments(e.extra->subElements.front(), BeamSegmentType, memo.beamSegments))
                return APIERR_MEMFULL;
        } else {
            // List k goes to slot k as a plain pointer of guids; lists beyond the number of slots
            // in memo.subElements are dropped.
            for (std::size_t k = 0; k < e.extra->subElements.size() && k < std::size(memo.subElements); ++k) {
                const std::vector<Guid>& list = e.extra->subElements[k];
                if (!AllocateRecords(list.size(), memo.subElements[k]))
                    return APIERR_MEMFULL;
                for (std::size_t i = 0; i < list.size(); ++i)
                    memo.subElements[k][i] = ToApi(list[i]);
            }
        }
    }
    // Only roofs get trims; each record is given just its trimming element, and the rest stays
    // zero from the cleared handle.
    if ((mask & APIMemoMask_RoofTrims) != 0 && e.type == RoofElement && !e.extra->trims.empty()) {
        GSHandle h =
            BMAllocateHandle(static_cast<GSSize>(e.extra->trims.size() * sizeof(API_RoofTrimType)), ALLOCATE_CLEAR, 0);
        if (h == nullptr)
            return APIERR_MEMFULL;
        auto* trims = reinterpret_cast<API_RoofTrimType*>(*h);
        for (std::size_t i = 0; i < e.extra->trims.size(); ++i)
            trims[i].trimmingElem = ToApi(e.extra->trims[i]);
        memo.roofTrims = reinterpret_cast<API_RoofTrimType**>(h);
    }
    return NoError;
}
