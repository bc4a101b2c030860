// The volume of an element's 3D model: signed, one sixth in single precision, fans for plain
// faces and the host's convex parts, turned to the face, for faces with holes.
#include "UACPlus.hpp"

#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Host;

namespace {

constexpr double Sixth = 0.1666666716337204;

// A face of vertex numbers; its normal from Newell's sums over the outline.
BodyPolygon Face(const std::vector<Point3>& v, std::vector<std::vector<int>> contours)
{
    Point3 n;
    const std::vector<int>& c = contours.front();
    for (std::size_t k = 0; k < c.size(); ++k) {
        const Point3& a = v[static_cast<std::size_t>(c[k] - 1)];
        const Point3& b = v[static_cast<std::size_t>(c[(k + 1) % c.size()] - 1)];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return BodyPolygon{std::move(contours), Point3{n.x / length, n.y / length, n.z / length}};
}

// A prism over a footprint (counter-clockwise from above) from z0 to z1, faces outward.
Body Prism(const std::vector<std::pair<double, double>>& footprint, double z0, double z1)
{
    Body b;
    const int n = static_cast<int>(footprint.size());
    for (double z : {z0, z1})
        for (const auto& [x, y] : footprint)
            b.vertices.push_back({x, y, z});
    std::vector<int> bottom, top;
    for (int i = n; i >= 1; --i)
        bottom.push_back(i);
    for (int i = 1; i <= n; ++i)
        top.push_back(n + i);
    b.polygons.push_back(Face(b.vertices, {bottom}));
    b.polygons.push_back(Face(b.vertices, {top}));
    for (int i = 1; i <= n; ++i) {
        const int j = i % n + 1;
        b.polygons.push_back(Face(b.vertices, {{i, j, n + j, n + i}}));
    }
    return b;
}

Body Reversed(Body b)
{
    for (BodyPolygon& p : b.polygons) {
        for (std::vector<int>& c : p.contours)
            std::reverse(c.begin(), c.end());
        p.normal = Point3{-p.normal.x, -p.normal.y, -p.normal.z};
    }
    return b;
}

// A 4 x 4 x 1 block at (x, y, z) with a 2 x 2 square hole through it from top to bottom:
// the top and bottom faces carry the hole as a second contour.
Body BlockWithHole(double x, double y, double z)
{
    Body b;
    const double outer[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const double inner[4][2] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    for (double h : {0.0, 1.0})
        for (const auto& p : outer)
            b.vertices.push_back({x + p[0], y + p[1], z + h});  // 1-4 bottom, 5-8 top
    for (double h : {0.0, 1.0})
        for (const auto& p : inner)
            b.vertices.push_back({x + p[0], y + p[1], z + h});  // 9-12 bottom, 13-16 top
    const auto& v = b.vertices;
    b.polygons.push_back(Face(v, {{1, 4, 3, 2}, {9, 10, 11, 12}}));   // bottom, facing down
    b.polygons.push_back(Face(v, {{5, 6, 7, 8}, {13, 16, 15, 14}}));  // top, facing up
    for (int i = 1; i <= 4; ++i) {
        const int j = i % 4 + 1;
        b.polygons.push_back(Face(v, {{i, j, 4 + j, 4 + i}}));            // outer walls
        b.polygons.push_back(Face(v, {{8 + j, 8 + i, 12 + i, 12 + j}}));  // walls of the hole
    }
    return b;
}

class Volume : public testing::Test {
protected:
    void SetUp() override { ProjectDriver::NewProject(); }

    static double Of(std::vector<Body> bodies)
    {
        Element& e = zelvana_test::AddElement(ProjectDriver::Model(), WallElement);
        e.extra->bodies = std::move(bodies);
        API_Elem_Head head;
        head.guid = ProjectDriver::ToApiGuid(e.guid);
        return UACPlus::Get3DVolume(head);
    }
};

const std::vector<std::pair<double, double>> unitSquare = {{10, 20}, {11, 20}, {11, 21}, {10, 21}};
// An L whose outline starts next to its inner corner, so its fan has a triangle turned back.
const std::vector<std::pair<double, double>> ell = {{7, 5}, {7, 6}, {6, 6}, {6, 7}, {5, 7}, {5, 5}};

TEST_F(Volume, SixthInSinglePrecisionOverTheFaces)
{
    struct Case {
        const char* name;
        std::vector<Body> bodies;
        double determinants;  // six times the volume
    };
    const Case cases[] = {
        {"unit cube away from the origin", {Prism(unitSquare, 30, 31)}, 6.0},
        {"faces turned inward", {Reversed(Prism(unitSquare, 30, 31))}, -6.0},
        {"L-shaped prism with concave faces", {Prism(ell, 2, 4)}, 6.0 * 3.0 * 2.0},
        {"two bodies", {Prism(unitSquare, 30, 31), Prism(ell, 2, 4)}, 6.0 + 36.0},
        {"block with a hole through it", {BlockWithHole(10, 20, 30)}, 6.0 * 12.0},
        {"no 3D model", {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(c.bodies), c.determinants * Sixth);
    }
}

// The host's parts of the bottom face run the other way from the face; unturned they would
// take the face's share away instead of adding it.
TEST_F(Volume, PartsAreTurnedToTheirFace)
{
    Body block = BlockWithHole(0, 0, 5);
    Body bottomOnly;
    bottomOnly.vertices = block.vertices;
    bottomOnly.polygons = {block.polygons[0]};
    // The bottom at z = 5 facing down: the pyramid of 12 m2 and 5 m over the origin, taken away.
    EXPECT_EQ(Of({bottomOnly}), -2.0 * 12.0 * 5.0 * Sixth);
}

TEST(ModelAccess, ElementWithoutBodiesOrOfNoneHasNoVolume)
{
    ProjectDriver::NewProject();
    API_Elem_Head head;
    head.guid = ProjectDriver::ToApiGuid(Guid::Generate());
    EXPECT_EQ(UACPlus::Get3DVolume(head), 0.0);
}

}  // namespace
