// Polygon helpers of the toolkit: memo polygons to and from the geometry library, inside
// points, the largest polygon, areas of host polygons, node runs with arcs laid down as
// chords, chain polygons and mesh heights.
#include "UACPlus.hpp"

#include "ModelFile.hpp"
#include "FileContents.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Arc angles are given in radians, so a half turn is Pi and the unit half disc's area is Pi / 2.
constexpr double Pi = 3.14159265358979323846;

template <typename T>
T** HandleOf(const std::vector<T>& items)
{
    // The handle is sized to exactly the vector's bytes, so Items later recovers the same element
    // count from the handle size. An empty vector gives a handle of size zero.
    auto** h =
        reinterpret_cast<T**>(BMAllocateHandle(static_cast<GSSize>(items.size() * sizeof(T)), ALLOCATE_CLEAR, 0));
    for (std::size_t i = 0; i < items.size(); ++i)
        (*h)[i] = items[i];
    return h;
}

template <typename T>
std::vector<T> Items(T** h)
{
    if (h == nullptr)
        return {};
    // The element count comes from the handle's byte size divided by sizeof(T). For example, a
    // handle made from discCoords reads back as 4 coordinates, including the unused entry 0.
    const auto n = static_cast<std::size_t>(BMGetHandleSize(reinterpret_cast<GSConstHandle>(h))) / sizeof(T);
    return std::vector<T>(*h, *h + n);
}

// An element memo holding a polygon, released at the end of the test.
struct MemoPolygon {
    MemoPolygon(const std::vector<API_Coord>& coords, const std::vector<Int32>& ends,
                const std::vector<API_PolyArc>& arcs = {})
    {
        // Memo arrays count from 1, so each vector passed in already carries its unused entry 0.
        memo.coords = HandleOf(coords);
        memo.pends = HandleOf(ends);
        // With no arcs, parcs is not assigned, so a straight polygon hands the converter no arc
        // handle.
        if (!arcs.empty())
            memo.parcs = HandleOf(arcs);
    }
    MemoPolygon() = default;
    // Disposing every memo handle here lets the fixture's live-handle count return to its starting
    // value.
    ~MemoPolygon() { ACAPI_DisposeElemMemoHdls(&memo); }
    API_ElementMemo memo;
};

// 10 x 10 square with a 2 x 2 hole around its centre.
const std::vector<API_Coord> holedCoords{{},     {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                         {4, 4}, {4, 6}, {6, 6},  {6, 4},   {4, 4}};
// Contour ends are the memo indices of each contour's closing vertex: the outer ring uses entries
// 1 to 5 and the hole uses 6 to 10.
const std::vector<Int32> holedEnds{0, 5, 10};

// The unit half disc: the edge from (1,0) to (-1,0) turns half a circle.
const std::vector<API_Coord> discCoords{{}, {-1, 0}, {1, 0}, {-1, 0}};
// Entries 1 and 3 coincide to close the contour, so it holds three vertices.
const std::vector<Int32> discEnds{0, 3};
// The arc runs from vertex 2 at (1,0) to vertex 3 at (-1,0) and sweeps Pi.
const std::vector<API_PolyArc> discArcs{{2, 3, Pi}};

Geometry::CustomIrregularPolygon2D Polygon(const std::vector<API_Coord>& coords, const std::vector<Int32>& ends,
                                           const std::vector<API_PolyArc>& arcs = {})
{
    // The memo is disposed when this function returns, so callers depend on poly keeping its own
    // copy of the data.
    MemoPolygon m(coords, ends, arcs);
    Geometry::CustomIrregularPolygon2D poly;
    EXPECT_TRUE(UACPlus::ConvertMemoToPolygon2D(m.memo, poly));
    return poly;
}

class PolygonHelpers : public ::testing::Test {
protected:
    // The count is taken before the test body runs, so only handles allocated by the test itself
    // are counted.
    void SetUp() override { handlesBefore = GS::GetLiveHandleCount(); }
    // Every handle the test allocates, including those a helper returns to the caller, must be
    // released before this check.
    void TearDown() override { EXPECT_EQ(GS::GetLiveHandleCount(), handlesBefore) << "handles leaked"; }
    Int64 handlesBefore = 0;
};

}  // namespace

TEST_F(PolygonHelpers, MemoToPolygonAndBack)
{
    MemoPolygon source(discCoords, discEnds, discArcs);
    Geometry::CustomIrregularPolygon2D poly;
    ASSERT_TRUE(UACPlus::ConvertMemoToPolygon2D(source.memo, poly));
    EXPECT_EQ(poly.GetFlags(), 0x3Du);
    // The closing vertex is counted, which gives 3 vertices for memo entries 1 to 3.
    EXPECT_EQ(poly.GetVertexNum(), 3u);
    EXPECT_EQ(poly.GetContourNum(), 1u);
    EXPECT_EQ(poly.GetArcNum(), 1u);
    // A half disc of radius 1 has area Pi * 1 * 1 / 2.
    EXPECT_NEAR(poly.CalcSignedArea(), Pi / 2, 1e-12);

    MemoPolygon target;
    target.memo.coords = HandleOf(std::vector<API_Coord>{{}, {7, 7}});  // replaced, not leaked
    API_Polygon header;
    // The header counts exclude entry 0, so nCoords is 3 while the coords handle holds 4 entries.
    UACPlus::ConvertPolygon2DToMemoPolygon(poly, target.memo, &header);
    EXPECT_EQ(header.nCoords, 3);
    EXPECT_EQ(header.nSubPolys, 1);
    EXPECT_EQ(header.nArcs, 1);
    const std::vector<API_Coord> coords = Items(target.memo.coords);
    ASSERT_EQ(coords.size(), 4u);
    // Entry 0 is written as zeros.
    EXPECT_EQ(coords[0].x, 0.0);
    // Entry 2 is (1,0), where the arc begins.
    EXPECT_EQ(coords[2].x, 1.0);
    EXPECT_EQ(Items(target.memo.pends), discEnds);
    const std::vector<API_PolyArc> arcs = Items(target.memo.parcs);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].begIndex, 2);
    EXPECT_EQ(arcs[0].endIndex, 3);
    EXPECT_EQ(arcs[0].arcAngle, Pi);

    // Back again: the header's counts agree with what reading the memo finds.
    Geometry::CustomIrregularPolygon2D again;
    ASSERT_TRUE(UACPlus::ConvertMemoToPolygon2D(target.memo, again));
    EXPECT_EQ(again.GetVertexNum(), static_cast<UInt32>(header.nCoords));
    EXPECT_EQ(again.GetContourNum(), static_cast<UInt32>(header.nSubPolys));

    // The polygon has four vertices, the last closing back onto (0,0), and one contour ending at
    // vertex 4.
    const Geometry::CustomPolygon2D straight(0x3D, 4,
                                             std::vector<Geometry::Coord>{{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}.data(), 1,
                                             std::vector<std::uint32_t>{0, 4}.data());
    // When no header is wanted, a null pointer is passed. The arc handle from the previous
    // conversion must be emptied, because this polygon has no arcs.
    UACPlus::ConvertPolygon2DToMemoPolygon(straight, target.memo, nullptr);
    EXPECT_EQ(Items(target.memo.coords).size(), 5u);
    EXPECT_TRUE(Items(target.memo.parcs).empty());
}

TEST_F(PolygonHelpers, MemosThatDoNotMakeAPolygon)
{
    struct Case {
        const char* name;
        std::vector<API_Coord> coords;
        std::vector<Int32> ends;
        std::vector<API_PolyArc> arcs;
    } cases[] = {
        {"no coordinates", {}, {0, 3}, {}},
        {"contour end past the vertices", {{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, {0, 9}, {}},
        {"negative contour end", {{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, {0, -4}, {}},
        {"no contour ends", {{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, {0}, {}},
        {"arc past the vertices", {{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}}, {0, 4}, {{7, 8, 1.0}}},
    };
    for (const Case& c : cases) {
        MemoPolygon m(c.coords, c.ends, c.arcs);
        // The polygon starts out non-empty, so the checks below show that a failed conversion
        // clears it instead of leaving the old contents.
        Geometry::CustomIrregularPolygon2D poly = Polygon(discCoords, discEnds, discArcs);
        EXPECT_FALSE(UACPlus::ConvertMemoToPolygon2D(m.memo, poly)) << c.name;
        EXPECT_TRUE(poly.IsEmpty()) << c.name;
        Geometry::Polygon2DData data;
        // The Polygon2DData overload must reject the same memos and leave status at 0, with no box
        // and no normalisation claimed.
        EXPECT_FALSE(UACPlus::ConvertMemoToPolygon2D(m.memo, data)) << c.name;
        EXPECT_EQ(data.status, 0u) << c.name;
    }
    // A memo holding only the unused entry 0 is not an error. It converts successfully into an
    // empty polygon.
    MemoPolygon onlyEntryZero({{}}, {0});
    Geometry::CustomIrregularPolygon2D poly;
    EXPECT_TRUE(UACPlus::ConvertMemoToPolygon2D(onlyEntryZero.memo, poly));
    EXPECT_TRUE(poly.IsEmpty());
}

TEST_F(PolygonHelpers, MemoToDataComputesBoxAndNormalises)
{
    // A clockwise square.
    MemoPolygon m({{}, {0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 0}}, {0, 5});
    Geometry::Polygon2DData data;
    // The vertices go (0,0), (0,2), (3,2), (3,0), so the signed area is negative until
    // normalisation reverses the order.
    ASSERT_TRUE(UACPlus::ConvertMemoToPolygon2D(m.memo, data));
    // On success, both the bounding-box flag and the normalised flag are set, and no other status
    // bits are set.
    EXPECT_EQ(data.status, Geometry::Polygon2DData::BoundBoxValid | Geometry::Polygon2DData::Normalized);
    EXPECT_EQ(data.boundBox.xMax, 3.0);
    EXPECT_EQ(data.boundBox.yMax, 2.0);
    EXPECT_EQ(data.vertices[2].x, 3.0);  // now counter-clockwise: (0,0), (3,0), ...
    EXPECT_EQ(data.vertices[2].y, 0.0);
}

TEST_F(PolygonHelpers, InsidePoint)
{
    struct Case {
        const char* name;
        std::vector<API_Coord> coords;
        std::vector<Int32> ends;
        // These are the exact inside point the helper is expected to return.
        double x, y;
    } cases[] = {
        {"box centre", {{}, {0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}}, {0, 5}, 2.0, 1.0},
        // The centre lies in the hole: the middle of the first inside run of the horizontal line.
        {"centre in a hole", holedCoords, holedEnds, 2.0, 5.0},
        // A C shape opening to the right whose horizontal line through the centre finds the
        // back of the C, which is inside.
        {"C shape",
         {{}, {0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 8}, {10, 8}, {10, 10}, {0, 10}, {0, 0}},
         {0, 9},
         1.0,
         5.0},
    };
    for (const Case& c : cases) {
        const Geometry::CustomIrregularPolygon2D poly = Polygon(c.coords, c.ends);
        // The outputs start at -1 so that a stale value cannot pass the checks.
        double x = -1, y = -1;
        EXPECT_TRUE(UACPlus::GetIrregularPolygonInsidePoint(poly, x, y)) << c.name;
        EXPECT_DOUBLE_EQ(x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(y, c.y) << c.name;
        // The returned point is also checked against the polygon itself, not only against the
        // expected numbers.
        EXPECT_EQ(poly.GetPosition({x, y}), Geometry::RelativePosition::Inside) << c.name;
    }
    // A ring whose horizontal line through the centre meets only the run in the hole's shadow:
    // the vertical line finds the way.
    const Geometry::CustomIrregularPolygon2D lShape =
        Polygon({{}, {0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}, {0, 0}}, {0, 7});
    double x = 0, y = 0;
    // For this shape only the result's position is checked, not exact coordinates.
    EXPECT_TRUE(UACPlus::GetIrregularPolygonInsidePoint(lShape, x, y));
    EXPECT_EQ(lShape.GetPosition({x, y}), Geometry::RelativePosition::Inside);

    Geometry::CustomIrregularPolygon2D empty;
    x = 7, y = 8;
    // An empty polygon yields false and leaves x and y at their incoming values.
    EXPECT_FALSE(UACPlus::GetIrregularPolygonInsidePoint(empty, x, y));
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 8.0);
}

TEST_F(PolygonHelpers, LargestPolygon)
{
    // Each square is anticlockwise unless clockwise is set. The winding sets the sign of the
    // signed area.
    const auto square = [](double side, bool clockwise) {
        return clockwise ? Polygon({{}, {0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}}, {0, 5})
                         : Polygon({{}, {0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}}, {0, 5});
    };
    // All three vertices lie on y = 0, so the area is zero.
    const auto flat = Polygon({{}, {0, 0}, {1, 0}, {2, 0}, {0, 0}}, {0, 4});
    struct Case {
        const char* name;
        std::vector<Geometry::CustomIrregularPolygon2D> polys;
        int expected;
    } cases[] = {
        {"empty", {}, -1},
        {"all zero", {flat, flat}, 0},
        {"largest in the middle", {square(1, false), square(3, false), square(2, false)}, 1},
        {"first of equals", {square(1, false), square(2, false), square(2, false)}, 1},
        {"clockwise counts negative", {square(1, false), square(5, true)}, 0},
        {"none above zero", {square(1, true), square(2, true)}, 0},
    };
    for (const Case& c : cases) {
        Geometry::CustomMultiIrregularPolygon2D multi;
        for (const auto& p : c.polys)
            multi.Push(p);
        // The multi-polygon is rebuilt for each case, so no case sees another case's polygons.
        EXPECT_EQ(UACPlus::GetLargestPolygonIndex(multi), c.expected) << c.name;
    }
}

TEST_F(PolygonHelpers, PolygonArea)
{
    MemoPolygon holed(holedCoords, holedEnds);
    MemoPolygon disc(discCoords, discEnds, discArcs);
    // Its clockwise order still gives the positive area 9 under PolyCalc_Outer.
    MemoPolygon square({{}, {0, 0}, {0, 3}, {3, 3}, {3, 0}, {0, 0}}, {0, 5});  // clockwise
    struct Case {
        const char* name;
        API_ElementMemo* memo;
        int nCoords, nSubPolys, nArcs;
        bool withArcs;
        PolyCalc mode;
        double expected;
    } cases[] = {
        {"outer", &holed.memo, 10, 2, 0, false, PolyCalc_Outer, 100.0},
        {"outer less holes", &holed.memo, 10, 2, 0, false, PolyCalc_OuterMinusHoles, 96.0},
        {"holes", &holed.memo, 10, 2, 0, false, PolyCalc_Holes, 4.0},
        {"holes of a polygon without", &square.memo, 5, 1, 0, false, PolyCalc_Holes, 0.0},
        {"clockwise outer", &square.memo, 5, 1, 0, false, PolyCalc_Outer, 9.0},
        {"arc counted", &disc.memo, 3, 1, 1, true, PolyCalc_Outer, Pi / 2},
        {"arcs not given", &disc.memo, 3, 1, 1, false, PolyCalc_Outer, 0.0},
        {"more arcs claimed than held", &disc.memo, 3, 1, 5, true, PolyCalc_Outer, Pi / 2},
        {"more vertices claimed than held", &holed.memo, 40, 2, 0, false, PolyCalc_Outer, 0.0},
        {"more contours claimed than held", &holed.memo, 10, 6, 0, false, PolyCalc_Outer, 0.0},
        {"contour end past the count", &holed.memo, 8, 2, 0, false, PolyCalc_Outer, 0.0},
        {"no contours", &holed.memo, 10, 0, 0, false, PolyCalc_Outer, 0.0},
    };
    // The counts are passed separately from the handles, which lets the cases claim counts that
    // disagree with what the handles hold.
    for (const Case& c : cases)
        EXPECT_NEAR(UACPlus::GetPolygonArea(c.mode, c.nCoords, c.memo->coords, c.nSubPolys, c.memo->pends, c.nArcs,
                                            c.withArcs ? c.memo->parcs : nullptr),
                    c.expected, 1e-12)
            << c.name;
    // A null coordinate handle or a null contour-end handle also gives 0.
    EXPECT_EQ(UACPlus::GetPolygonArea(PolyCalc_Outer, 10, nullptr, 2, holed.memo.pends, 0, nullptr), 0.0);
    EXPECT_EQ(UACPlus::GetPolygonArea(PolyCalc_Outer, 10, holed.memo.coords, 2, nullptr, 0, nullptr), 0.0);
}

TEST_F(PolygonHelpers, PolyNodesOfStraightContours)
{
    MemoPolygon m(holedCoords, holedEnds);
    Geometry::Polygon2DData data;
    ASSERT_TRUE(UACPlus::ConvertMemoToPolygon2D(m.memo, data));
    double** xs = nullptr;
    double** ys = nullptr;
    short** kinds = nullptr;
    int** ends = nullptr;
    int count = -1, nEnds = -1;
    // The memo entries 1 to 10 become 8 nodes: each contour drops its closing vertex, leaving 4
    // per contour.
    EXPECT_EQ(UACPlus::GetPolyNodes(&data, &xs, &ys, &kinds, &count, &ends, &nEnds), 8);
    EXPECT_EQ(count, 8);
    ASSERT_EQ(nEnds, 2);
    // The node-end entries are running counts, so node 4 is the first node of the hole.
    EXPECT_EQ((*ends)[0], 4);
    EXPECT_EQ((*ends)[1], 8);
    EXPECT_EQ((*kinds)[0], PolyNode_ContourStart);
    EXPECT_EQ((*kinds)[1], PolyNode_Vertex);
    EXPECT_EQ((*kinds)[4], PolyNode_ContourStart);
    // Nodes are counted from 0, so node 1 is (10,0) and node 2 is (10,10).
    EXPECT_EQ((*xs)[1], 10.0);
    EXPECT_EQ((*ys)[2], 10.0);
    // The four output handles belong to the caller, which must release them for the fixture's
    // handle check to pass.
    for (auto h : {reinterpret_cast<GSHandle*>(&xs), reinterpret_cast<GSHandle*>(&ys),
                   reinterpret_cast<GSHandle*>(&kinds), reinterpret_cast<GSHandle*>(&ends)})
        BMKillHandle(h);

    // With no data, the function returns 0, sets the outputs to null, and sets the counts to zero.
    EXPECT_EQ(UACPlus::GetPolyNodes(nullptr, &xs, &ys, &kinds, &count, &ends, &nEnds), 0);
    EXPECT_EQ(xs, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(PolygonHelpers, PolyNodesLayArcsDownAsChords)
{
    struct Case {
        double radius;
        int steps;  // per full circle
    } cases[] = {
        {1.0, 0},     // steps computed below from the chord rule
        {0.001, 0},   // small radii keep the least number of steps
        {1000.0, 0},  // large ones the most
    };
    for (Case& c : cases)
        c.steps = std::clamp(static_cast<int>(2 * Pi / std::acos(c.radius / (c.radius + 0.005))), 36, 1440);
    EXPECT_EQ(cases[1].steps, 36);
    EXPECT_EQ(cases[2].steps, 1440);
    for (const Case& c : cases) {
        const double r = c.radius;
        // A half disc whose straight edge runs into the arc at a right angle's tangent.
        MemoPolygon m({{}, {-r, 0}, {r, 0}, {-r, 0}}, {0, 3}, {{2, 3, Pi}});
        Geometry::Polygon2DData data;
        ASSERT_TRUE(UACPlus::ConvertMemoToPolygon2D(m.memo, data));
        double** xs = nullptr;
        double** ys = nullptr;
        short** kinds = nullptr;
        int** ends = nullptr;
        int count = 0, nEnds = 0;
        const int n = UACPlus::GetPolyNodes(&data, &xs, &ys, &kinds, &count, &ends, &nEnds);
        // Two vertices and the intermediate points strictly inside the half turn.
        const int inner = (c.steps % 2 == 0) ? c.steps / 2 - 1 : c.steps / 2;
        EXPECT_EQ(n, 2 + inner) << r;
        ASSERT_EQ(nEnds, 1);
        EXPECT_EQ((*ends)[0], n);
        double worst = 0.0;
        // Nodes 0 and 1 are the vertices (-r,0) and (r,0), and the arc points start at node 2. The
        // first chord checked therefore runs from (r,0) to the first arc point.
        for (int i = 2; i < n; ++i) {
            EXPECT_NEAR(std::hypot((*xs)[i], (*ys)[i]), r, 1e-9 * r) << r;
            EXPECT_GT((*ys)[i], 0.0);
            const double chord = std::hypot((*xs)[i] - (*xs)[i - 1], (*ys)[i] - (*ys)[i - 1]);
            // This is the sagitta of a chord of length c on radius r: r - sqrt(r^2 - c^2 / 4).
            worst = std::max(worst, r - std::sqrt(r * r - chord * chord / 4));
        }
        EXPECT_LE(worst, 0.005 + 1e-12) << r;
        // The edge into the arc meets its tangent at a right angle.
        EXPECT_EQ((*kinds)[2], PolyNode_ArcInterAfterCorner) << r;
        // The first arc point takes the corner kind, and any following arc points are plain
        // ArcInter.
        if (n > 3) {
            EXPECT_EQ((*kinds)[3], PolyNode_ArcInter) << r;
        }
        for (auto h : {reinterpret_cast<GSHandle*>(&xs), reinterpret_cast<GSHandle*>(&ys),
                       reinterpret_cast<GSHandle*>(&kinds), reinterpret_cast<GSHandle*>(&ends)})
            BMKillHandle(h);
    }
}

TEST_F(PolygonHelpers, ArcAfterASmoothEdgeIsNotMarked)
{
    // A stadium half: the edge into the arc runs along its tangent.
    MemoPolygon m({{}, {0, -1}, {2, -1}, {2, 1}, {0, 1}, {0, -1}}, {0, 5}, {{2, 3, Pi}});
    Geometry::Polygon2DData data;
    ASSERT_TRUE(UACPlus::ConvertMemoToPolygon2D(m.memo, data));
    double** xs = nullptr;
    double** ys = nullptr;
    short** kinds = nullptr;
    int** ends = nullptr;
    int count = 0, nEnds = 0;
    // Four vertices plus at least one arc point are expected.
    ASSERT_GT(UACPlus::GetPolyNodes(&data, &xs, &ys, &kinds, &count, &ends, &nEnds), 4);
    // The edge (0,-1) to (2,-1) heads along +x, and so does the arc's tangent at (2,-1) around its
    // centre (2,0). With no corner there, the first arc point stays plain ArcInter.
    EXPECT_EQ((*kinds)[2], PolyNode_ArcInter);
    for (auto h : {reinterpret_cast<GSHandle*>(&xs), reinterpret_cast<GSHandle*>(&ys),
                   reinterpret_cast<GSHandle*>(&kinds), reinterpret_cast<GSHandle*>(&ends)})
        BMKillHandle(h);
}

TEST_F(PolygonHelpers, StorePolyPointGrowsByTwenty)
{
    double** xs = nullptr;
    double** ys = nullptr;
    short** kinds = nullptr;
    int capacity = 0;
    struct Step {
        int n;
        int capacityAfter;
    } steps[] = {{0, 20}, {17, 20}, {18, 20}, {19, 40}, {60, 80}};
    for (const Step& s : steps) {
        // The arguments are x, y, kind, index, then the three handles and the capacity.
        ASSERT_TRUE(UACPlus::StorePolyPoint(s.n, -s.n, 7, s.n, &xs, &ys, &kinds, &capacity));
        EXPECT_EQ(capacity, s.capacityAfter) << s.n;
        EXPECT_EQ((*xs)[s.n], s.n);
        EXPECT_EQ((*ys)[s.n], -s.n);
        EXPECT_EQ((*kinds)[s.n], 7);
        // The handle must cover the reported capacity, not just the index written.
        EXPECT_GE(BMGetHandleSize(reinterpret_cast<GSConstHandle>(kinds)),
                  static_cast<GSSize>(capacity * sizeof(short)));
    }
    // Values stored before a growth must survive it.
    EXPECT_EQ((*xs)[0], 0.0);
    EXPECT_EQ((*xs)[17], 17.0);
    // A negative index is refused.
    EXPECT_FALSE(UACPlus::StorePolyPoint(1, 1, 1, -1, &xs, &ys, &kinds, &capacity));
    for (auto h :
         {reinterpret_cast<GSHandle*>(&xs), reinterpret_cast<GSHandle*>(&ys), reinterpret_cast<GSHandle*>(&kinds)})
        BMKillHandle(h);
}

TEST_F(PolygonHelpers, COBendInterSteps)
{
    struct Case {
        int i;
        double start, step, radius, x, y;
    } cases[] = {
        {0, 0.0, Pi / 4, 2.0, 2.0, 0.0},
        {2, 0.0, Pi / 4, 2.0, 0.0, 2.0},
        {1, Pi, -Pi / 2, 1.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        double x = 0.0, y = 0.0;
        // The incoming x and y are the centre. The point lands at angle start + i * step at the
        // given radius. For example, i = 2 with steps of Pi / 4 gives angle Pi / 2, which is (0,2)
        // on radius 2.
        UACPlus::COBendInter(c.i, c.start, c.step, c.radius, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
    double x = 5.0, y = 5.0;  // around a centre
    UACPlus::COBendInter(1, 0.0, Pi / 2, 1.0, &x, &y);
    EXPECT_NEAR(x, 5.0, 1e-12);
    EXPECT_NEAR(y, 6.0, 1e-12);
}

TEST_F(PolygonHelpers, ChainPolygons)
{
    // A null predecessor makes a standalone node with the given capacity and an empty count.
    chainPoly* first = CreateNextPoly(nullptr, 4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->capacity, 4);
    EXPECT_EQ(first->count, 0);
    EXPECT_EQ(first->next, nullptr);
    // A capacity of 0 is accepted.
    chainPoly* third = CreateNextPoly(first, 0);
    // A new node is linked directly after the given one, so it lands in front of the node already
    // there.
    chainPoly* second = CreateNextPoly(first, 2);  // goes between
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, third);
    // A negative capacity returns null and leaves the links unchanged.
    EXPECT_EQ(CreateNextPoly(first, -1), nullptr);
    EXPECT_EQ(first->next, second);
    // Index 3 is the y of the second x,y pair, the last slot of a capacity-2 buffer.
    second->coords[3] = 1.5;  // the buffer holds capacity pairs

    double x = 3, y = 4;
    // The box starts as the single point (3,4). After the three points are added below, it spans x
    // from 1 to 5 and y from 2 to 6, stored as xmin, ymin, xmax, ymax.
    SetBoundBox(first, x, y);
    for (auto [px, py] : {std::pair{1.0, 6.0}, std::pair{5.0, 2.0}, std::pair{4.0, 4.0}})
        AddToBoundBox(first, px, py);
    EXPECT_EQ(first->box[0], 1.0);
    EXPECT_EQ(first->box[1], 2.0);
    EXPECT_EQ(first->box[2], 5.0);
    EXPECT_EQ(first->box[3], 6.0);
    // The whole chain from first onward is released.
    FreeChainPolys(first);  // the sanitizer sees any node left behind
    FreeChainPolys(nullptr);
}

TEST_F(PolygonHelpers, DecreaseCoordinatesLowersMeshHeights)
{
    MemoPolygon mesh;
    mesh.memo.meshPolyZ = HandleOf(std::vector<double>{-99.0, 1.0, 2.5, 3.0});
    mesh.memo.meshLevelCoords = HandleOf(std::vector<API_MeshLevelCoord>{{{0, 0, 4.0}, 1}, {{1, 1, -1.0}, 2}});
    UACPlus::DecreaseCoordinates(&mesh.memo, 1.5);
    // Every height from entry 1 on is lowered by 1.5: 1.0 becomes -0.5, 2.5 becomes 1.0, and 3.0
    // becomes 1.5.
    EXPECT_EQ(Items(mesh.memo.meshPolyZ), (std::vector<double>{-99.0, -0.5, 1.0, 1.5}));  // entry 0 is no vertex
    const auto levels = Items(mesh.memo.meshLevelCoords);
    // Level coordinates are lowered in z only: 4.0 becomes 2.5 and -1.0 becomes -2.5, while x
    // keeps its value.
    EXPECT_EQ(levels[0].c.z, 2.5);
    EXPECT_EQ(levels[1].c.z, -2.5);
    EXPECT_EQ(levels[1].c.x, 1.0);
    // A null memo, and a memo without mesh handles, are both accepted.
    UACPlus::DecreaseCoordinates(nullptr, 1.0);
    MemoPolygon none;
    UACPlus::DecreaseCoordinates(&none.memo, 1.0);
}

namespace {

// The example house whose first wall draws `shape`.
void OpenHouseWithShape(const std::string& shape)
{
    std::string text =
        zelvana_test::ReadFile(std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json");
    // The JSON text is found by this exact guid line, and the shape field is inserted directly
    // after it so that it becomes part of the same wall object.
    const std::string wall = "\"guid\": \"58D5563D-AB2C-431E-A315-128862C33A4F\",";
    const std::size_t at = text.find(wall);
    ASSERT_NE(at, std::string::npos);
    // The trailing comma keeps the object valid, because the wall's next field follows the
    // inserted text.
    text.insert(at + wall.size(), " \"shape\": " + shape + ",");
    Host::ProjectDriver::OpenProject(Host::ModelFile::Parse(text, "house.json"));
}

API_Guid Wall()
{
    // This must match the guid that OpenHouseWithShape edits.
    return Host::ProjectDriver::ToApiGuid(*Host::Guid::Parse("58D5563D-AB2C-431E-A315-128862C33A4F"));
}

}  // namespace

TEST_F(PolygonHelpers, ElementPolygonsFromTheDrawnShape)
{
    OpenHouseWithShape(R"([
        {"polygon": [[0,0],[4,0],[4,4],[0,4],[0,0],[1,1],[1,2],[2,2],[1,1]], "contourEnds": [5, 9]},
        {"polyline": [[10,0],[12,0],[12,2],[10.00001,0.000001]]},
        {"polyline": [[20,0],[22,0],[22,2],[20.00002,0]]},
        {"polyline": [[30,0],[32,0]]},
        {"polygon": [[-1,0],[1,0],[-1,0]], "contourEnds": [3], "arcs": [[2, 3, 3.141592653589793]]}])");
    Geometry::CustomMultiIrregularPolygon2D polys;
    // The output is pre-filled so that the call is seen to replace its contents.
    polys.Push(Polygon(discCoords, discEnds, discArcs));  // whatever was there goes
    ASSERT_TRUE(UACPlus::GetElemPolgons(Wall(), polys, false));
    ASSERT_EQ(polys.GetSize(), 2u);
    // The outer square has area 16, and the hole triangle (1,1), (1,2), (2,2) has area 0.5.
    EXPECT_DOUBLE_EQ(polys[0].CalcSignedArea(), 16.0 - 0.5);
    EXPECT_EQ(polys[0].GetContourNum(), 2u);
    EXPECT_NEAR(polys[1].CalcSignedArea(), Pi / 2, 1e-12);
    // This module-level pointer must be reset after a successful call and after a failed one.
    EXPECT_EQ(UACPlus::actPolygons, nullptr);

    // With polylines: only the one whose ends meet within 1e-5 becomes a polygon, closed.
    ASSERT_TRUE(UACPlus::GetElemPolgons(Wall(), polys, true));
    ASSERT_EQ(polys.GetSize(), 3u);
    // The polyline becomes index 1, in drawing order. Its last vertex is placed exactly on the
    // start at x = 10, not on the drawn 10.00001.
    EXPECT_EQ(polys[1].GetVertex(1).x, 10.0);
    EXPECT_EQ(polys[1].GetVertex(4).x, 10.0);
    // This is the triangle (10,0), (12,0), (12,2), with area 2.
    EXPECT_NEAR(polys[1].CalcSignedArea(), 2.0, 1e-4);
    // The holed square's 15.5 still outweighs the new polygon.
    EXPECT_EQ(UACPlus::GetLargestPolygonIndex(polys), 0);

    API_Guid nobody = Wall();
    // Flipping one bit gives a guid that names no element.
    nobody.data1 ^= 1;
    EXPECT_FALSE(UACPlus::GetElemPolgons(nobody, polys, true));
    EXPECT_EQ(UACPlus::actPolygons, nullptr);
}

TEST_F(PolygonHelpers, ShapeCallbackOutsideADrawingChangesNothing)
{
    API_PrimElement begin;
    begin.header.typeID = API_PrimCtrl_BegID;
    // For a drawing-begin primitive, and for a null primitive, the callback reports NoError and
    // leaves the output untouched.
    EXPECT_EQ(UACPlus::GetPolygonsShapePrims(&begin, nullptr, nullptr, nullptr), NoError);
    EXPECT_EQ(UACPlus::GetPolygonsShapePrims(nullptr, nullptr, nullptr, nullptr), NoError);
}
