// The host's polygons of arcs and contours: their checks, areas, inside tests, line cuts and
// the data form's box and orientation.
#include "Geometry/IrregularPolygon2D.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Geometry;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Arrays are in the form the polygon constructor takes. Vertex 0 is an unused placeholder so
// indices start at 1. Each contour repeats its first vertex as its last, and ends lists each
// contour's last vertex index after a leading 0.
struct Shape {
    std::vector<Coord> vertices;  // from 1
    std::vector<PolyArcRec> arcs;
    std::vector<std::uint32_t> ends;  // entry 0 is 0
};

// The counts passed leave out the placeholder vertex and the leading 0 of ends. Arcs are counted
// in full.
CustomIrregularPolygon2D Make(const Shape& s)
{
    return CustomIrregularPolygon2D(PolyCreateFlags_Default, static_cast<std::uint32_t>(s.vertices.size() - 1),
                                    s.vertices.data(), static_cast<std::uint32_t>(s.arcs.size()), s.arcs.data(),
                                    static_cast<std::uint32_t>(s.ends.size() - 1), s.ends.data());
}

// A 10 x 10 square (counter-clockwise) with a 2 x 2 hole (clockwise) around its centre.
Shape SquareWithHole()
{
    // Contour 1 is vertices 1 to 5 and contour 2 is vertices 6 to 10, each ending on its first
    // point.
    return {{{}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}}, {}, {0, 5, 10}};
}

// The unit half disc above the x axis: the edge from (1,0) to (-1,0) turns half a circle.
Shape HalfDisc()
{
    // The arc sits on the edge from vertex 2, (1, 0), to vertex 3, (-1, 0). A positive half turn
    // runs counter-clockwise through (0, 1), while the edge from vertex 1 to 2 is the straight
    // diameter. The area is Pi / 2.
    return {{{}, {-1, 0}, {1, 0}, {-1, 0}}, {{2, 3, Pi}}, {0, 3}};
}

}  // namespace

// Each case seeds the centre with (99, 99), so a refused case can be seen to leave it untouched.
// The refusals are a zero angle, coinciding end points, a full turn and NaN.
TEST(ArcGetOrigo, CentresAndRefusals)
{
    struct Case {
        Coord beg, end;
        double angle;
        bool ok;
        Coord centre;
    } cases[] = {
        {{1, 0}, {0, 1}, Pi / 2, true, {0, 0}},       // counter-clockwise quarter: centre left of the chord
        {{0, 1}, {1, 0}, -Pi / 2, true, {0, 0}},      // clockwise quarter
        {{1, 0}, {-1, 0}, Pi, true, {0, 0}},          // half circle: centre on the chord
        {{1, 0}, {0, -1}, 3 * Pi / 2, true, {0, 0}},  // more than half: centre right of the chord
        {{1, 0}, {0, 1}, 0.0, false, {}},
        {{1, 0}, {1, 0}, Pi, false, {}},
        {{1, 0}, {0, 1}, 2 * Pi, false, {}},
        {{1, 0}, {0, 1}, NAN, false, {}},
    };
    for (const Case& c : cases) {
        Coord origo{99, 99};
        EXPECT_EQ(ArcGetOrigo(c.beg, c.end, c.angle, &origo), c.ok) << c.angle;
        if (c.ok) {
            EXPECT_NEAR(origo.x, c.centre.x, 1e-12);
            EXPECT_NEAR(origo.y, c.centre.y, 1e-12);
        } else {
            EXPECT_EQ(origo.x, 99);
        }
    }
}

// The square has 4 vertices, closed by repeating (0, 0), so its only valid ends are {0, 4}. Each
// case breaks one rule: an end past or short of 4, a non-zero first end, an unclosed contour, a
// contour of two equal points, an arc ending past the last vertex or not at the next one, an arc
// from the placeholder, an arc from one contour's last vertex to the next contour's first, or a
// NaN coordinate.
TEST(IrregularPolygon2D, RejectsPartsThatDoNotFit)
{
    const std::vector<Coord> square{{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}};
    struct Case {
        const char* name;
        std::vector<Coord> vertices;
        std::vector<PolyArcRec> arcs;
        std::vector<std::uint32_t> ends;
    } cases[] = {
        {"ends past the vertices", square, {}, {0, 5}},
        {"ends short of the vertices", square, {}, {0, 3}},
        {"first end not 0", square, {}, {1, 4}},
        {"open contour", {{}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, {0, 4}},
        {"contour of one point", {{}, {0, 0}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}}, {}, {0, 2, 6}},
        {"arc past the last vertex", square, {{4, 5, 1.0}}, {0, 4}},
        {"arc of no edge", square, {{1, 3, 1.0}}, {0, 4}},
        {"arc at index 0", square, {{0, 1, 1.0}}, {0, 4}},
        {"arc joining contours",
         {{}, {0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {6, 6}, {5, 5}},
         {{4, 5, 1.0}},
         {0, 4, 8}},
        {"vertex not a number", {{}, {0, 0}, {NAN, 0}, {1, 1}, {0, 0}}, {}, {0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Make({c.vertices, c.arcs, c.ends}), PolygonDataError) << c.name;
    // The same square with correct parts is accepted, so each refusal above comes from the part
    // that was changed.
    EXPECT_NO_THROW(Make({square, {}, {0, 4}}));
}

TEST(IrregularPolygon2D, AreasCountArcsAndHoles)
{
    const CustomIrregularPolygon2D holed = Make(SquareWithHole());
    // Contour areas are signed by direction: the counter-clockwise outline gives +100 and the
    // clockwise hole -4. The polygon's area is their sum, 96.
    EXPECT_DOUBLE_EQ(holed.CalcContourSignedArea(1), 100.0);
    EXPECT_DOUBLE_EQ(holed.CalcContourSignedArea(2), -4.0);
    EXPECT_DOUBLE_EQ(holed.CalcSignedArea(), 96.0);
    EXPECT_NEAR(Make(HalfDisc()).CalcSignedArea(), Pi / 2, 1e-12);
    // A default-built polygon is empty and has area 0.
    EXPECT_TRUE(CustomIrregularPolygon2D().IsEmpty());
    EXPECT_EQ(CustomIrregularPolygon2D().CalcSignedArea(), 0.0);
}

TEST(IrregularPolygon2D, PositionsAndCuts)
{
    const CustomIrregularPolygon2D holed = Make(SquareWithHole());
    // (5, 5) lies in the hole and counts as outside. Points on the outline, on the hole's edge or
    // at a vertex are on the boundary.
    struct Case {
        Coord p;
        RelativePosition expected;
    } cases[] = {
        {{1, 1}, RelativePosition::Inside},     {{5, 5}, RelativePosition::Outside},
        {{11, 5}, RelativePosition::Outside},   {{10, 5}, RelativePosition::OnBoundary},
        {{4, 5}, RelativePosition::OnBoundary}, {{0, 0}, RelativePosition::OnBoundary},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holed.GetPosition(c.p), c.expected) << c.p.x << "," << c.p.y;
    const CustomIrregularPolygon2D disc = Make(HalfDisc());
    EXPECT_EQ(disc.GetPosition({0, 0.99}), RelativePosition::Inside);  // only inside thanks to the arc
    // 0.8² + 0.7² = 1.13 is more than 1, so the point lies beyond the unit arc.
    EXPECT_EQ(disc.GetPosition({0.8, 0.7}), RelativePosition::Outside);

    // The line y = 5 crosses the outline at x 0 and 10 and the hole at x 4 and 6. That leaves two
    // runs, ordered by x.
    const std::vector<Sector> runs = holed.CutHorizontal(5.0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].c1.x, 0.0);
    EXPECT_DOUBLE_EQ(runs[0].c2.x, 4.0);
    EXPECT_DOUBLE_EQ(runs[1].c1.x, 6.0);
    EXPECT_DOUBLE_EQ(runs[1].c2.x, 10.0);
    const std::vector<Sector> columns = holed.CutVertical(5.0);
    ASSERT_EQ(columns.size(), 2u);
    // The first column at x = 5 ends at y = 4, where the hole begins.
    EXPECT_DOUBLE_EQ(columns[0].c2.y, 4.0);
    // The line y = 20 misses the polygon, so there are no runs.
    EXPECT_TRUE(holed.CutHorizontal(20.0).empty());
}

// The top-edge arc from (0, 10) to (10, 10) turns -Pi: a clockwise half circle of radius 5 about
// (5, 10), passing through (5, 15). The outline's signed area is -(100 + 25 Pi / 2) and the hole's
// is +4.
TEST(Polygon2DData, BoxAndOrientation)
{
    // Outer contour clockwise, hole counter-clockwise, an arc on the outer contour's top edge.
    Shape s{{{}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}},
            {{2, 3, -Pi}},
            {0, 5, 10}};
    const CustomIrregularPolygon2D poly = Make(s);
    const double area = poly.CalcSignedArea();
    Polygon2DData data;
    poly.ConvertToData(data);
    // Conversion sets no status flags; each later step adds its own.
    EXPECT_EQ(data.status, 0u);
    ASSERT_TRUE(CalcPolygon2DDataBoundBox(data));
    EXPECT_NEAR(data.boundBox.yMax, 15.0, 1e-9);  // the arc bulges 5 above the top edge
    // Normalising reverses contours that run the wrong way. The outline becomes counter-clockwise
    // and the hole clockwise, which flips every signed area.
    ASSERT_TRUE(NormalizePolygon2DData(data));
    EXPECT_EQ(data.status, Polygon2DData::BoundBoxValid | Polygon2DData::Normalized);
    // The polygon is rebuilt from the normalised data with 10 vertices, 1 arc and 2 contours.
    const CustomIrregularPolygon2D normal(data.flags, 10, data.vertices.data(), 1, data.arcs.data(), 2,
                                          data.contourEnds.data());
    EXPECT_GT(normal.CalcContourSignedArea(1), 0.0);
    EXPECT_LT(normal.CalcContourSignedArea(2), 0.0);
    EXPECT_NEAR(normal.CalcContourSignedArea(1), -poly.CalcContourSignedArea(1), 1e-9);
    EXPECT_NEAR(area, -(100.0 + Pi * 25.0 / 2.0) + 4.0, 1e-9);
    EXPECT_NEAR(normal.CalcSignedArea(), 100.0 + Pi * 25.0 / 2.0 - 4.0, 1e-9);
    // Reversing the outline (0,0),(0,10),(10,10),(10,0),(0,0) makes the arc's edge run from vertex
    // 3, now (10, 10), to vertex 4, (0, 10). The arc's angle changes sign to Pi.
    EXPECT_EQ(normal.GetArc(0).begIndex, 3);
    EXPECT_DOUBLE_EQ(normal.GetArc(0).arcAngle, Pi);

    // Data with no contours has no box and cannot be normalised, so both calls fail and the status
    // stays 0.
    Polygon2DData empty;
    EXPECT_FALSE(CalcPolygon2DDataBoundBox(empty));
    EXPECT_FALSE(NormalizePolygon2DData(empty));
    EXPECT_EQ(empty.status, 0u);
}
