// Plane vectors and quadrilaterals: the operations the bar chart places its labels with, the
// tolerance of the comparisons, and the distance between quadrilaterals.
#include "GEOM.hpp"

#include <gtest/gtest.h>

#include <cmath>

using GEOM::Rectangle;
using GEOM::Vector2D;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Both components are compared to 1e-12, tight enough that trigonometric results such as the
// rotation by π/2 must come out nearly exact.
void ExpectNear(const Vector2D& v, double x, double y)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
}

// Corners go counter-clockwise from the bottom left: Square(0,0,1) is (0,0), (1,0), (1,1), (0,1).
Rectangle Square(double left, double bottom, double size)
{
    return Rectangle(Vector2D(left, bottom), Vector2D(left + size, bottom), Vector2D(left + size, bottom + size),
                     Vector2D(left, bottom + size));
}

}  // namespace

TEST(Vector2D, ConstructionArithmeticAndRotation)
{
    // A default-constructed vector is (1,0), not the zero vector.
    ExpectNear(Vector2D(), 1.0, 0.0);
    Vector2D v;
    v.Set(3.0, -4.0);
    ExpectNear(v, 3.0, -4.0);
    EXPECT_DOUBLE_EQ(v.GetLength(), 5.0);

    Vector2D turned;
    turned.Rotate(Pi / 2.0);
    ExpectNear(turned, 0.0, 1.0);
    // The bar labels' offset: (0, 1) turned by 30 degrees and stretched to 10.
    Vector2D offset(0.0, 1.0);
    // Rotate changes the vector and returns it, so the scaling applies to `offset` itself. (0,1)
    // turned by π/6 is (-0.5, √3/2), and times 10 that is (-5, 5√3).
    offset.Rotate(Pi / 6.0) *= 10.0;
    ExpectNear(offset, -5.0, 10.0 * std::sqrt(3.0) / 2.0);
    // (1,2) + (-5, 5√3) = (-4, 2 + 5√3).
    ExpectNear(Vector2D(1.0, 2.0) + offset, -4.0, 2.0 + 5.0 * std::sqrt(3.0));

    Vector2D a(1.0, 2.0);
    a += Vector2D(2.0, 3.0);
    ExpectNear(a, 3.0, 5.0);
    a -= Vector2D(1.0, 1.0);
    ExpectNear(a, 2.0, 4.0);
    ExpectNear(a * 0.5, 1.0, 2.0);
    ExpectNear(0.5 * a, 1.0, 2.0);
    ExpectNear(-a, -2.0, -4.0);
    ExpectNear(a / 2.0, 1.0, 2.0);
    // Division by zero, with either / or /=, returns the vector unchanged instead of producing
    // infinities.
    ExpectNear(a / 0.0, 2.0, 4.0);  // dividing by 0 leaves it
    a /= 0.0;
    ExpectNear(a, 2.0, 4.0);
    // The product of two vectors is the dot product: 2·1 + 4·1 = 6.
    EXPECT_DOUBLE_EQ(a * Vector2D(1.0, 1.0), 6.0);
    // vectorial gives x·b.y − y·b.x: 2·0 − 4·1 = −4.
    EXPECT_DOUBLE_EQ(a.vectorial(Vector2D(1.0, 0.0)), -4.0);

    // GetNormal turns (1,2) a quarter turn counter-clockwise, to (-2,1).
    ExpectNear(Vector2D(1.0, 2.0).GetNormal(), -2.0, 1.0);
    Vector2D q(1.0, 2.0);
    // Rotate90 changes q: after the first call q is (-2,1), and turning it clockwise gives back
    // (1,2). Turning the unchanged (1,2) clockwise would have given (2,-1).
    ExpectNear(q.Rotate90(true), -2.0, 1.0);
    ExpectNear(q.Rotate90(false), 1.0, 2.0);
}

TEST(Vector2D, NormalisingAnglesAndQuarters)
{
    Vector2D zero(0.0, 0.0);
    // The zero vector stays zero, and (1e-6, 0) is below the tolerance, so it is left as it is
    // instead of being scaled to length 1.
    ExpectNear(zero.Normalize(), 0.0, 0.0);
    Vector2D tiny(1e-6, 0.0);
    ExpectNear(tiny.Normalize(), 1e-6, 0.0);  // counts as zero: unchanged
    Vector2D v(3.0, 4.0);
    ExpectNear(v.Normalize(), 0.6, 0.8);

    struct {
        Vector2D a, b;
        double angle;
    } const angles[] = {
        {{1, 0}, {0, 5}, Pi / 2},
        {{1, 0}, {-2, 0}, Pi},
        {{1, 1}, {2, 2}, 0.0},
        {{1, 0}, {0, 0}, Pi / 2},
    };
    // GetAngle gives the unsigned angle between the vectors, from 0 to π; the table expects π/2
    // when one vector is zero.
    for (const auto& c : angles)
        EXPECT_NEAR(c.a.GetAngle(c.b), c.angle, 1e-7);

    struct {
        Vector2D v;
        double clock;
        int quarter;
    } const clocks[] = {
        {{1, 0}, 0.0, 4},         {{0, 1}, Pi / 2, 1},      {{-1, 0}, Pi, 2},
        {{0, -1}, 3 * Pi / 2, 3}, {{1, -1}, 7 * Pi / 4, 4}, {{0, 0}, Pi / 2, 1},
    };
    // The clock angle runs counter-clockwise from +x in [0, 2π). Quarters are 1 for (0,1), 2 for
    // (-1,0), 3 for (0,-1) and 4 for (1,0) and (1,-1). The zero vector gets π/2 and quarter 1.
    for (const auto& c : clocks) {
        EXPECT_NEAR(c.v.GetClockAngle(), c.clock, 1e-7) << c.v.x << ", " << c.v.y;
        EXPECT_EQ(c.v.GetQuarter(), c.quarter) << c.v.x << ", " << c.v.y;
    }
}

TEST(Vector2D, ComparisonsUseTheTolerance)
{
    // The equality tolerance lies between 1e-6 and 1e-5. IsNull accepts 9e-6 in each component and
    // rejects 2e-5.
    EXPECT_TRUE(Vector2D(1e-6, 0.0) == Vector2D(0.0, 0.0));
    EXPECT_FALSE(Vector2D(1e-5, 0.0) == Vector2D(0.0, 0.0));
    EXPECT_TRUE(Vector2D(1.0, 2.0) != Vector2D(1.0, 2.1));
    EXPECT_TRUE(Vector2D(9e-6, -9e-6).IsNull());
    EXPECT_FALSE(Vector2D(2e-5, 0.0).IsNull());
    // Opposite directions count as parallel.
    EXPECT_TRUE(Vector2D(1.0, 1.0).IsParallel(Vector2D(-3.0, -3.0)));
    EXPECT_TRUE(Vector2D(2.0, 0.0).IsParallel(Vector2D(5.0, 0.0)));
    EXPECT_FALSE(Vector2D(1.0, 1.0).IsParallel(Vector2D(1.0, 0.0)));

    Vector2D a(0.0, 0.0), b(2.0, 0.0);
    EXPECT_TRUE(Vector2D(1.0, 1.0).IsOnTheLeftSideOfLine(a, b));
    EXPECT_FALSE(Vector2D(1.0, 1.0).IsOnTheRightSideOfLine(a, b));
    EXPECT_TRUE(Vector2D(1.0, -1.0).IsOnTheRightSideOfLine(a, b));
    EXPECT_FALSE(Vector2D(1.0, -1.0).IsOnTheLeftSideOfLine(a, b));
    // (5,0) lies on the line through a and b, beyond b, and counts as being on both sides.
    EXPECT_TRUE(Vector2D(5.0, 0.0).IsOnTheLeftSideOfLine(a, b));  // on the line: both
    EXPECT_TRUE(Vector2D(5.0, 0.0).IsOnTheRightSideOfLine(a, b));
}

TEST(Rectangle, InsideIntersectingAndDistance)
{
    // bVertexInA says whether any vertex of b lies in a. A distance of -1 is expected when one
    // quadrilateral contains the other.
    struct Case {
        const char* name;
        Rectangle a, b;
        bool bVertexInA, intersect;
        double distance;
    } const cases[] = {
        {"apart side by side", Square(0, 0, 1), Square(3, 0, 1), false, false, 2.0},
        {"apart diagonally", Square(0, 0, 1), Square(4, 5, 1), false, false, 5.0},
        // A vertex of one faces the middle of the other's edge: the distance is to that edge.
        {"vertex facing an edge", Square(0, 0, 4),
         Rectangle(Vector2D(2, 5), Vector2D(3, 6), Vector2D(2, 7), Vector2D(1, 6)), false, false, 1.0},
        {"overlapping", Square(0, 0, 2), Square(1, 1, 2), true, true, 0.0},
        {"touching edges", Square(0, 0, 1), Square(1, 0, 1), true, true, 0.0},
        {"one inside the other", Square(0, 0, 10), Square(2, 2, 1), true, false, -1.0},
        {"the other around this one", Square(2, 2, 1), Square(0, 0, 10), false, false, -1.0},
    };
    for (const Case& c : cases) {
        Rectangle a = c.a, b = c.b;
        EXPECT_EQ(a.IsInsideAnyVertex(b), c.bVertexInA) << c.name;
        EXPECT_EQ(a.IsIntersectedWith(b), c.intersect) << c.name;
        EXPECT_NEAR(a.GetDistance(b), c.distance, 1e-12) << c.name;
        // The distance is checked in both orders and must be the same.
        EXPECT_NEAR(b.GetDistance(a), c.distance, 1e-12) << c.name << " (reversed)";
    }
    // A vertex on the border counts as inside.
    Rectangle outer = Square(0, 0, 2);
    Rectangle onEdge = Square(2, 1, 1);
    // onEdge shares the edge x = 2 with outer, and its corners (2,1) and (2,2) lie on outer's
    // border, which counts as inside.
    EXPECT_TRUE(outer.IsInsideAnyVertex(onEdge));
}
