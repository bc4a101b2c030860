// Polygon helpers of UACPlus: memo polygons and the geometry library, areas, node runs.
#include "UACPlus.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Counts whole elements of type T in the handle by integer division of its byte size, so trailing
// bytes that do not fill an element are ignored; a null handle counts as 0. For example, a 40-byte
// handle of 16-byte API_Coord values counts as 2.
template <typename T>
Int64 HandleCount(T** handle)
{
    return handle == nullptr ? 0
                             : BMGetHandleSize(reinterpret_cast<GSConstHandle>(handle)) / static_cast<Int64>(sizeof(T));
}

// Allocates room for count elements with ALLOCATE_CLEAR, so every slot, including an unused slot
// 0, starts zeroed. The result can be null, and callers check it before writing.
template <typename T>
T** AllocHandle(Int64 count)
{
    return reinterpret_cast<T**>(
        BMAllocateHandle(static_cast<GSSize>(count * static_cast<Int64>(sizeof(T))), ALLOCATE_CLEAR, 0));
}

template <typename T>
void KillHandle(T*** handle)
{
    if (handle != nullptr)
        BMKillHandle(reinterpret_cast<GSHandle*>(handle));
}

// Releases whatever coords, pends and parcs the memo holds, then refills them in the memo layout.
// Coordinates are 1-based with slot 0 left zeroed. pends[c] holds the last vertex index of contour
// c, with pends[0] left 0. Arcs are 0-based. A single closed square has nV = 5 (the first vertex
// repeated at the end) and nC = 1, giving 6 coordinate slots and pends {0, 5}.
template <typename Poly>
void PolygonToMemo(const Poly& poly, API_ElementMemo& memo, API_Polygon* header)
{
    KillHandle(&memo.coords);
    KillHandle(&memo.pends);
    KillHandle(&memo.parcs);
    const UInt32 nV = poly.GetVertexNum();
    const UInt32 nC = poly.GetContourNum();
    const UInt32 nA = poly.GetArcNum();
    memo.coords = AllocHandle<API_Coord>(nV + 1);
    memo.pends = AllocHandle<Int32>(nC + 1);
    memo.parcs = AllocHandle<API_PolyArc>(nA);
    if (memo.coords != nullptr)
        for (UInt32 i = 1; i <= nV; ++i)
            (*memo.coords)[i] = API_Coord{poly.GetVertex(i).x, poly.GetVertex(i).y};
    if (memo.pends != nullptr)
        for (UInt32 c = 1; c <= nC; ++c)
            (*memo.pends)[c] = static_cast<Int32>(poly.GetContourEnd(c));
    if (memo.parcs != nullptr)
        for (UInt32 a = 0; a < nA; ++a) {
            const Geometry::PolyArcRec& arc = poly.GetArc(a);
            (*memo.parcs)[a] = API_PolyArc{arc.begIndex, arc.endIndex, arc.arcAngle};
        }
    if (header != nullptr) {
        header->nCoords = static_cast<Int32>(nV);
        header->nSubPolys = static_cast<Int32>(nC);
        header->nArcs = static_cast<Int32>(nA);
    }
}

}  // namespace

// The polygon is reset to empty first, so every false return leaves it empty. Both memo handles
// carry a leading unused or zero entry, so counts are entries minus one. For example, 6 coordinate
// entries and 2 pends entries give 5 vertices in 1 contour. A memo with only slot 0 yields an
// empty polygon and true.
bool UACPlus::ConvertMemoToPolygon2D(const API_ElementMemo& memo, Geometry::CustomIrregularPolygon2D& poly)
{
    poly = Geometry::CustomIrregularPolygon2D(Geometry::PolyCreateFlags_Default);
    const Int64 coordEntries = HandleCount(memo.coords);
    if (coordEntries < 1)
        return false;
    const Int64 nVertices = coordEntries - 1;
    const Int64 nArcs = HandleCount(memo.parcs);
    // A null or one-entry pends handle gives 0 or -1 contours here, which the check two steps
    // below rejects.
    const Int64 nContours = HandleCount(memo.pends) - 1;
    if (nVertices == 0)
        return true;
    if (nContours < 1)
        return false;
    // The vector keeps the memo's indexing: slot 0 stays default, and vertices sit at
    // 1..nVertices.
    std::vector<Geometry::Coord> coords(static_cast<std::size_t>(coordEntries));
    for (Int64 i = 1; i <= nVertices; ++i)
        coords[static_cast<std::size_t>(i)] = {(*memo.coords)[i].x, (*memo.coords)[i].y};
    std::vector<std::uint32_t> ends(static_cast<std::size_t>(nContours + 1));
    // The loop starts at index 0 because the geometry constructor takes the contour-end array
    // including its leading entry. Any negative end rejects the whole memo.
    for (Int64 c = 0; c <= nContours; ++c) {
        if ((*memo.pends)[c] < 0)
            return false;
        ends[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>((*memo.pends)[c]);
    }
    std::vector<Geometry::PolyArcRec> arcs(static_cast<std::size_t>(nArcs));
    for (Int64 a = 0; a < nArcs; ++a)
        arcs[static_cast<std::size_t>(a)] = {(*memo.parcs)[a].begIndex, (*memo.parcs)[a].endIndex,
                                             (*memo.parcs)[a].arcAngle};
    // The geometry constructor throws PolygonDataError on inconsistent ends, arcs or vertices. The
    // polygon is then reset so no partly built shape escapes.
    try {
        poly = Geometry::CustomIrregularPolygon2D(
            Geometry::PolyCreateFlags_Default, static_cast<std::uint32_t>(nVertices), coords.data(),
            static_cast<std::uint32_t>(nArcs), arcs.data(), static_cast<std::uint32_t>(nContours), ends.data());
    } catch (const Geometry::PolygonDataError&) {
        poly = Geometry::CustomIrregularPolygon2D(Geometry::PolyCreateFlags_Default);
        return false;
    }
    return true;
}

// The data is filled even when building fails, from the empty polygon. The bounding box and
// normalization are computed only for a polygon that was built.
bool UACPlus::ConvertMemoToPolygon2D(const API_ElementMemo& memo, Geometry::Polygon2DData& data)
{
    Geometry::CustomIrregularPolygon2D poly;
    const bool built = ConvertMemoToPolygon2D(memo, poly);
    poly.ConvertToData(data);
    if (!built)
        return false;
    Geometry::CalcPolygon2DDataBoundBox(data);
    Geometry::NormalizePolygon2DData(data);
    return true;
}

// Any coordinate, end and arc handles already in the memo are released before the new ones are
// allocated.
void UACPlus::ConvertPolygon2DToMemoPolygon(const Geometry::CustomPolygon2D& poly, API_ElementMemo& memo,
                                            API_Polygon* header)
{
    PolygonToMemo(poly, memo, header);
}

void UACPlus::ConvertPolygon2DToMemoPolygon(const Geometry::CustomIrregularPolygon2D& poly, API_ElementMemo& memo,
                                            API_Polygon* header)
{
    PolygonToMemo(poly, memo, header);
}

// First tries the bounding-box centre, which can miss, for example when it falls in a hole or in
// the notch of a C shape. It then moves x to the middle of the first horizontal cut through that
// height. If that also misses, it moves y to the middle of the first vertical cut through the
// current x. A boundary point does not count as inside. x and y receive the last point tried even
// when false is returned, but are untouched for an empty polygon.
bool UACPlus::GetIrregularPolygonInsidePoint(const Geometry::CustomIrregularPolygon2D& poly, double& x, double& y)
{
    if (poly.IsEmpty())
        return false;
    const Box2DData box = poly.GetBoundBox();
    Geometry::Coord point{(box.xMin + box.xMax) / 2.0, (box.yMin + box.yMax) / 2.0};
    bool inside = poly.GetPosition(point) == Geometry::RelativePosition::Inside;
    if (!inside) {
        const std::vector<Geometry::Sector> runs = poly.CutHorizontal(point.y);
        if (!runs.empty()) {
            point.x = (runs.front().c1.x + runs.front().c2.x) / 2.0;
            inside = poly.GetPosition(point) == Geometry::RelativePosition::Inside;
        }
    }
    if (!inside) {
        const std::vector<Geometry::Sector> runs = poly.CutVertical(point.x);
        if (!runs.empty()) {
            point.y = (runs.front().c1.y + runs.front().c2.y) / 2.0;
            inside = poly.GetPosition(point) == Geometry::RelativePosition::Inside;
        }
    }
    x = point.x;
    y = point.y;
    return inside;
}

// Only a positive signed area can replace the current best, and ties keep the earlier index. If no
// area is positive the result is 0, and it is -1 only for an empty list.
int UACPlus::GetLargestPolygonIndex(const Geometry::CustomMultiIrregularPolygon2D& polys)
{
    if (polys.IsEmpty())
        return -1;
    int best = 0;
    double bestArea = 0.0;
    for (UInt32 i = 0; i < polys.GetSize(); ++i) {
        const double area = polys[i].CalcSignedArea();
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Each contour's area is a shoelace sum over consecutive vertex pairs, plus a circular segment for
// each arc starting in it. Take the unit square (0,0),(1,0),(1,1),(0,1),(0,0): only the edge
// (1,0)→(1,1) contributes, 1·2 = 2, halved to 1. A semicircular arc of radius 1 adds (π − sin π)/2
// = π/2. The first contour counts as outer and later ones as holes, each by absolute value.
double UACPlus::GetPolygonArea(PolyCalc mode, int nCoords, API_Coord** coords, int nSubPolys, Int32** pends, int nArcs,
                               API_PolyArc** arcs)
{
    if (coords == nullptr || pends == nullptr || nCoords < 1 || nSubPolys < 1)
        return 0.0;
    // Both handles need one slot more than their counts, because coordinates are 1-based and pends
    // has a leading entry.
    if (HandleCount(coords) < static_cast<Int64>(nCoords) + 1 || HandleCount(pends) < static_cast<Int64>(nSubPolys) + 1)
        return 0.0;
    const Int64 usableArcs = (arcs == nullptr || nArcs < 0) ? 0 : std::min<Int64>(nArcs, HandleCount(arcs));
    const API_Coord* v = *coords;
    double outer = 0.0;
    double holes = 0.0;
    // Contour c spans vertices previousEnd+1..end. Its closing vertex repeats its first, so pairs
    // (k-1, k) starting at previousEnd+2 cover every edge.
    Int32 previousEnd = (*pends)[0];
    for (int c = 1; c <= nSubPolys; ++c) {
        const Int32 end = (*pends)[c];
        // Ends must strictly increase and stay within nCoords. One bad contour makes the whole
        // result 0, not just that contour.
        if (previousEnd < 0 || end <= previousEnd || end > nCoords)
            return 0.0;
        double area = 0.0;
        for (Int32 k = previousEnd + 2; k <= end; ++k) {
            area += (v[k].y - v[k - 1].y) * (v[k].x + v[k - 1].x);
        }
        area /= 2.0;
        for (Int64 a = 0; a < usableArcs; ++a) {
            const API_PolyArc& arc = (*arcs)[a];
            // Only an arc whose begIndex lies strictly inside this contour's run is counted here.
            // Its chord runs to begIndex+1.
            if (arc.begIndex <= previousEnd || arc.begIndex >= end)
                continue;
            const API_Coord& b = v[arc.begIndex];
            const API_Coord& e = v[arc.begIndex + 1];
            Geometry::Coord centre;
            if (!Geometry::ArcGetOrigo({b.x, b.y}, {e.x, e.y}, arc.arcAngle, &centre))
                continue;
            const double r = std::hypot(e.x - centre.x, e.y - centre.y);
            // (θ − sin θ)·r²/2 is the segment between chord and arc. A negative angle makes it
            // negative, so clockwise bulges subtract before the absolute value is taken.
            area += (arc.arcAngle - std::sin(arc.arcAngle)) * r * r / 2.0;
        }
        if (c == 1)
            outer = std::fabs(area);
        else
            holes += std::fabs(area);
        previousEnd = end;
    }
    switch (mode) {
        case PolyCalc_Outer: return outer;
        case PolyCalc_OuterMinusHoles: return outer - holes;
        case PolyCalc_Holes: return holes;
    }
    // Reached only for a mode outside the three handled.
    return 0.0;
}

// Writes point n into three parallel handles and keeps one spare slot beyond it. Capacity grows in
// steps of 20 until n + 2 fits. From capacity 0, n = 0 grows to 20. With capacity 20, n = 18 fits,
// while n = 19 grows to 40. A null handle is allocated fresh.
bool UACPlus::StorePolyPoint(double x, double y, short kind, int n, double*** xs, double*** ys, short*** kinds,
                             int* capacity)
{
    if (n < 0 || xs == nullptr || ys == nullptr || kinds == nullptr || capacity == nullptr)
        return false;
    if (n + 2 > *capacity) {
        int newCapacity = *capacity;
        while (n + 2 > newCapacity)
            newCapacity += 20;
        auto grow = [newCapacity](auto*** handle, GSSize itemSize) {
            const GSSize bytes = static_cast<GSSize>(newCapacity) * itemSize;
            GSHandle raw = reinterpret_cast<GSHandle>(*handle);
            GSHandle grown = raw == nullptr ? BMAllocateHandle(bytes, ALLOCATE_CLEAR, 0)
                                            : BMReallocHandle(raw, bytes, REALLOC_CLEAR, 0);
            if (grown == nullptr)
                return false;
            *handle = reinterpret_cast<std::remove_reference_t<decltype(**handle)>*>(grown);
            return true;
        };
        // If any of the three cannot grow, all three are released and capacity drops to 0, so the
        // caller's arrays do not survive a failure.
        if (!grow(xs, sizeof(double)) || !grow(ys, sizeof(double)) || !grow(kinds, sizeof(short))) {
            KillHandle(xs);
            KillHandle(ys);
            KillHandle(kinds);
            *capacity = 0;
            return false;
        }
        *capacity = newCapacity;
    }
    (**xs)[n] = x;
    (**ys)[n] = y;
    (**kinds)[n] = kind;
    return true;
}

// Adds to *x and *y the offset of the point at angle start + i·step on a circle of the given
// radius, so callers preset them to the centre. With i = 2, start 0, step π/2 and radius 1, the
// angle is π and the offset is (−1, ≈0).
void UACPlus::COBendInter(int i, double start, double step, double radius, double* x, double* y)
{
    if (x == nullptr || y == nullptr)
        return;
    const double angle = start + i * step;
    *x += radius * std::cos(angle);
    *y += radius * std::sin(angle);
}

// All outputs are reset before any check. For each contour the nodes are its vertices except the
// closing repeat, each followed, where an arc begins at it, by points interpolated along the arc.
// (*ends)[c-1] is the running node count after contour c, so contour c spans from the previous end
// to this one. Any failure releases every handle and returns 0.
int UACPlus::GetPolyNodes(const Geometry::Polygon2DData* data, double*** xs, double*** ys, short*** kinds, int* count,
                          int*** ends, int* nEnds)
{
    if (xs == nullptr || ys == nullptr || kinds == nullptr || count == nullptr || ends == nullptr || nEnds == nullptr)
        return 0;
    *xs = nullptr;
    *ys = nullptr;
    *kinds = nullptr;
    *ends = nullptr;
    *count = 0;
    *nEnds = 0;
    // The vertex and end arrays carry a leading entry, so they need at least 2 entries to describe
    // anything.
    if (data == nullptr || data->vertices.size() <= 1 || data->contourEnds.size() < 2)
        return 0;
    Geometry::CustomIrregularPolygon2D poly;
    try {
        poly = Geometry::CustomIrregularPolygon2D(
            data->flags, static_cast<std::uint32_t>(data->vertices.size() - 1), data->vertices.data(),
            static_cast<std::uint32_t>(data->arcs.size()), data->arcs.data(),
            static_cast<std::uint32_t>(data->contourEnds.size() - 1), data->contourEnds.data());
    } catch (const Geometry::PolygonDataError&) {
        return 0;
    }
    const UInt32 nContours = poly.GetContourNum();
    *ends = AllocHandle<int>(nContours);
    if (*ends == nullptr)
        return 0;
    int n = 0;
    int capacity = 0;
    auto fail = [&]() {
        KillHandle(ends);
        KillHandle(xs);
        KillHandle(ys);
        KillHandle(kinds);
        *count = 0;
        return 0;
    };
    for (UInt32 c = 1; c <= nContours; ++c) {
        // For c = 1, GetContourEnd(0) is the leading entry, so the first contour starts after it.
        // The last vertex of each contour is skipped by the loop below as the repeat of its first.
        const UInt32 first = poly.GetContourEnd(c - 1) + 1;
        const UInt32 last = poly.GetContourEnd(c);
        for (UInt32 k = first; k < last; ++k) {
            const Geometry::Coord& v = poly.GetVertex(k);
            if (!StorePolyPoint(v.x, v.y, k == first ? PolyNode_ContourStart : PolyNode_Vertex, n++, xs, ys, kinds,
                                &capacity))
                return fail();
            // If several arcs begin at k, the last one found is used.
            const Geometry::PolyArcRec* arc = nullptr;
            for (UInt32 a = 0; a < poly.GetArcNum(); ++a)
                if (poly.GetArc(a).begIndex == static_cast<Int32>(k))
                    arc = &poly.GetArc(a);
            if (arc == nullptr)
                continue;
            const Geometry::Coord& e = poly.GetVertex(k + 1);
            Geometry::Coord centre;
            // Without a centre, or with a radius under 1e-5, the edge stays straight.
            if (!Geometry::ArcGetOrigo(v, e, arc->arcAngle, &centre) ||
                std::hypot(e.x - centre.x, e.y - centre.y) < 1e-5)
                continue;
            const double r = std::hypot(v.x - centre.x, v.y - centre.y);
            // A chord of this many steps a circle strays at most 0.005 from the arc.
            int steps = static_cast<int>(2.0 * Pi / std::acos(r / (r + 0.005)));
            // For a radius of 0.01 the formula gives about 7 steps, and the clamp raises that to
            // 36.
            steps = std::clamp(steps, 36, 1440);
            // step divides a full turn. An arc of π/2 at 36 steps (10° each) gets points at
            // 10°..80°, that is 8 points, because 90° fails the strict test once the 1e-9 margin
            // is subtracted. The arc's end is stored as the next vertex instead.
            const double step = 2.0 * Pi / steps;
            const double sign = arc->arcAngle > 0.0 ? 1.0 : -1.0;
            const double start = std::atan2(v.y - centre.y, v.x - centre.x);
            // Whether the straight edge into the arc meets its start at nearly a right angle.
            const Geometry::Coord& before = poly.GetVertex(k == first ? last - 1 : k - 1);
            const double dx = v.x - before.x;
            const double dy = v.y - before.y;
            // (tx, ty) is the tangent at the arc start: the radius turned a quarter turn in the
            // arc's direction.
            const double tx = -sign * (v.y - centre.y);
            const double ty = sign * (v.x - centre.x);
            const double edge = std::hypot(dx, dy);
            // A cosine under 0.199 puts the edge within roughly 78.5° to 101.5° of the tangent.
            // Edges shorter than 0.001 never count.
            const bool corner = edge > 0.001 && std::fabs((dx * tx + dy * ty) / (edge * std::hypot(tx, ty))) < 0.199;
            for (int i = 1; i * step < std::fabs(arc->arcAngle) - 1e-9; ++i) {
                double x = centre.x;
                double y = centre.y;
                COBendInter(i, start, sign * step, r, &x, &y);
                // Only the first interpolated point of an arc can carry the after-corner kind.
                const short kind = (i == 1 && corner) ? PolyNode_ArcInterAfterCorner : PolyNode_ArcInter;
                if (!StorePolyPoint(x, y, kind, n++, xs, ys, kinds, &capacity))
                    return fail();
            }
        }
        (**ends)[c - 1] = n;
    }
    *count = n;
    *nEnds = static_cast<int>(nContours);
    return n;
}

// meshPolyZ slot 0 is skipped, matching 1-based coordinates, while every level coordinate is
// shifted. Null handles count as 0 and are left alone.
void UACPlus::DecreaseCoordinates(API_ElementMemo* memo, double dz)
{
    if (memo == nullptr)
        return;
    const Int64 heights = HandleCount(memo->meshPolyZ);
    for (Int64 i = 1; i < heights; ++i)
        (*memo->meshPolyZ)[i] -= dz;
    const Int64 levels = HandleCount(memo->meshLevelCoords);
    for (Int64 i = 0; i < levels; ++i)
        (*memo->meshLevelCoords)[i].c.z -= dz;
}

// Target list for the shape-primitive callback. It is non-null only while GetElemPolgons is
// running.
Geometry::CustomMultiIrregularPolygon2D* UACPlus::actPolygons = nullptr;
// Whether the callback turns closed polylines into polygons.
bool UACPlus::pLineAsPolygon = false;

// Results reach the callback only through the two statics, so calls must not overlap or nest. The
// list is cleared at the primitives' begin control. Returns true exactly when ShapePrims reports
// NoError, even if some shapes were left out.
bool UACPlus::GetElemPolgons(const API_Guid& guid, Geometry::CustomMultiIrregularPolygon2D& out, bool pLineAsPolygon)
{
    actPolygons = &out;
    UACPlus::pLineAsPolygon = pLineAsPolygon;
    API_Elem_Head head;
    head.guid = guid;
    const GSErrCode err = ACAPI_DrawingPrimitive_ShapePrims(head, GetPolygonsShapePrims);
    // Not left pointing at the caller's list once it may be gone.
    actPolygons = nullptr;
    return err == NoError;
}

GSErrCode UACPlus::GetPolygonsShapePrims(const API_PrimElement* prim, const void* par1, const void* par2,
                                         const void* par3)
{
    // NoError is returned for every primitive so enumeration goes on past shapes that are skipped.
    if (prim == nullptr || actPolygons == nullptr)
        return NoError;
    switch (prim->header.typeID) {
        case API_PrimCtrl_BegID: actPolygons->Clear(); break;
        case API_PrimPolyID: {
            const auto* coords = static_cast<const API_Coord*>(par1);
            const auto* ends = static_cast<const Int32*>(par2);
            const auto* arcs = static_cast<const API_PolyArc*>(par3);
            const API_PrimPoly& p = prim->poly;
            if (coords == nullptr || ends == nullptr || p.nCoords == 0 || p.nSubPolys == 0)
                break;
            // Vertices are stored 1-based with slot 0 unused, as the geometry constructor expects
            // alongside contourEnds with its leading entry.
            std::vector<Geometry::Coord> vertices(p.nCoords + 1);
            for (UInt32 i = 1; i <= p.nCoords; ++i)
                vertices[i] = {coords[i].x, coords[i].y};
            std::vector<std::uint32_t> contourEnds(p.nSubPolys + 1);
            for (UInt32 c = 0; c <= p.nSubPolys; ++c) {
                // A negative end drops this primitive only. Enumeration continues.
                if (ends[c] < 0)
                    return NoError;
                contourEnds[c] = static_cast<std::uint32_t>(ends[c]);
            }
            std::vector<Geometry::PolyArcRec> arcRecs;
            if (arcs != nullptr)
                for (UInt32 a = 0; a < p.nArcs; ++a)
                    arcRecs.push_back({arcs[a].begIndex, arcs[a].endIndex, arcs[a].arcAngle});
            try {
                actPolygons->Push(Geometry::CustomIrregularPolygon2D(
                    Geometry::PolyCreateFlags_Default, p.nCoords, vertices.data(),
                    static_cast<std::uint32_t>(arcRecs.size()), arcRecs.data(), p.nSubPolys, contourEnds.data()));
            } catch (const Geometry::PolygonDataError&) {
                // A shape the geometry cannot take is left out rather than guessed at.
            }
            break;
        }
        case API_PrimPLineID: {
            const auto* points = static_cast<const API_Coord*>(par1);
            const UInt32 n = prim->pline.nCoords;
            if (!pLineAsPolygon || points == nullptr || n < 2)
                break;
            // Only a polyline whose last point lies within 1e-5 of its first in both x and y is
            // taken, as one contour with ends {0, n}.
            if (std::fabs(points[n - 1].x - points[0].x) >= 1e-5 || std::fabs(points[n - 1].y - points[0].y) >= 1e-5)
                break;
            std::vector<Geometry::Coord> vertices(n + 1);
            for (UInt32 i = 0; i < n; ++i)
                vertices[i + 1] = {points[i].x, points[i].y};
            // A square drawn as five points ending at (1e-6, 0) gets its fifth vertex set to
            // exactly (0, 0).
            vertices[n] = vertices[1];  // closed within the tolerance: closed exactly
            const std::uint32_t contourEnds[2] = {0, n};
            try {
                actPolygons->Push(Geometry::CustomIrregularPolygon2D(Geometry::PolyCreateFlags_Default, n,
                                                                     vertices.data(), 0, nullptr, 1, contourEnds));
            } catch (const Geometry::PolygonDataError&) {}
            break;
        }
        default: break;
    }
    return NoError;
}
