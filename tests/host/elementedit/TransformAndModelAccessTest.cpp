// The host's edits of positions, angles and heights, and its 3D model served component by
// component with the decomposition of faces with holes.
#include "ACAPinc.h"
#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Host;

namespace {

// Builds edit parameters from an origin and a begin and end point. withDelete is set on every edit
// built here, and each test then reads the edited values back under the element's own GUID.
API_EditPars Edit(API_EditCmdID type, API_EditPoint orig, API_EditPoint beg, API_EditPoint end)
{
    API_EditPars e;
    e.typeID = type;
    e.withDelete = true;
    e.origC = orig;
    e.begC = beg;
    e.endC = end;
    return e;
}

// Edits a single element given as an object neighbour. The edit runs inside
// ACAPI_CallUndoableCommand because, as RefusedAsAWhole checks, ACAPI_Element_Edit outside an undo
// scope returns APIERR_NEEDSUNDOSCOPE.
GSErrCode Apply(const Guid& element, const API_EditPars& pars)
{
    GS::Array<API_Neig> one;
    API_Neig n;
    n.neigID = APINeig_Object;
    n.guid = ProjectDriver::ToApiGuid(element);
    one.Push(n);
    return ACAPI_CallUndoableCommand("edit", [&] { return ACAPI_Element_Edit(&one, pars); });
}

TEST(ElementTransform, PositionAngleAndHeightFollowTheEdit)
{
    struct Case {
        const char* name;
        API_EditPars pars;
        double x, y, angle, z;
    };
    const double quarter = M_PI / 2.0;
    // Each case starts from (2, 1) at height 1. Drag moves by end minus begin, (3, -2, 2), giving
    // (5, -1) at 3. Elevate takes only the height, giving 3.5 with x and y kept. The rotation
    // about (1, 1) turns direction (1, 0) into (0, 2), so (2, 1) goes to (1, 2) with a quarter
    // angle. Mirroring in the line through (0,0) and (2,2) swaps x and y and turns angle 0 into a
    // quarter.
    const Case cases[] = {
        {"drag", Edit(APIEdit_Drag, {}, {1, 1, 0}, {4, -1, 2}), 5.0, -1.0, 0.0, 3.0},
        {"elevate", Edit(APIEdit_Elevate, {}, {0, 0, 1}, {9, 9, 3.5}), 2.0, 1.0, 0.0, 3.5},
        {"quarter turn about (1,1)", Edit(APIEdit_Rotate, {1, 1, 0}, {2, 1, 0}, {1, 3, 0}), 1.0, 2.0, quarter, 1.0},
        {"mirror in the diagonal", Edit(APIEdit_Mirror, {}, {0, 0, 0}, {2, 2, 0}), 1.0, 2.0, quarter, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh project, so every edit starts from the same single element.
        ProjectDriver::NewProject();
        Element& e = zelvana_test::AddElement(ProjectDriver::Model(), HotspotElement);
        e.layer = 1;
        e.x = 2.0;
        e.y = 1.0;
        e.extra->z = 1.0;
        const Guid g = e.guid;
        ASSERT_EQ(Apply(g, c.pars), NoError);
        const Element& now = *ProjectDriver::Model().FindElement(g);
        EXPECT_NEAR(now.x, c.x, 1e-12);
        EXPECT_NEAR(now.y, c.y, 1e-12);
        EXPECT_NEAR(now.angle, c.angle, 1e-12);
        EXPECT_NEAR(now.extra->z, c.z, 1e-12);
    }
}

TEST(ElementTransform, RefusedAsAWhole)
{
    ProjectDriver::NewProject();
    // Two elements, the second one locked. Both are listed in the drag.
    const Guid free = zelvana_test::AddElement(ProjectDriver::Model(), HotspotElement).guid;
    Element& locked = zelvana_test::AddElement(ProjectDriver::Model(), HotspotElement);
    locked.locked = true;
    GS::Array<API_Neig> both;
    for (const Guid& g : {free, locked.guid}) {
        API_Neig n;
        n.guid = ProjectDriver::ToApiGuid(g);
        both.Push(n);
    }
    const API_EditPars drag = Edit(APIEdit_Drag, {}, {}, {1, 0, 0});
    // One locked element refuses the whole edit, so the free element, which starts at x 0, is not
    // dragged either.
    EXPECT_EQ(ACAPI_CallUndoableCommand("edit", [&] { return ACAPI_Element_Edit(&both, drag); }), APIERR_ELEMLOCKED);
    EXPECT_EQ(ProjectDriver::Model().FindElement(free)->x, 0.0);
    // Outside an undo scope the same edit is refused with the scope code, not the lock code.
    EXPECT_EQ(ACAPI_Element_Edit(&both, drag), APIERR_NEEDSUNDOSCOPE);
    const API_EditPars stretch = Edit(APIEdit_Stretch, {}, {}, {1, 0, 0});
    // Stretch is refused as unsupported, even for the free element alone.
    EXPECT_EQ(Apply(free, stretch), APIERR_NOTSUPPORTED);
}

// A 4 x 4 square face with a 2 x 2 hole, facing down, and a plain triangle facing up.
class ModelAccess : public testing::Test {
protected:
    // The slab has one body. Vertices 1 to 4 form the outline and 5 to 8 the hole, and polygon
    // vertex indices are 1-based. Face 1 runs the outline 1, 4, 3, 2, which is clockwise from
    // above with its normal down, and has the hole 5 to 8 as its second contour. Face 2 is the
    // triangle 1, 2, 4, facing up.
    void SetUp() override
    {
        ProjectDriver::NewProject();
        Element& e = zelvana_test::AddElement(ProjectDriver::Model(), SlabElement);
        Body b;
        b.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
        b.polygons = {{{{1, 4, 3, 2}, {5, 6, 7, 8}}, {0, 0, -1}}, {{{1, 2, 4}}, {0, 0, 1}}};
        e.extra->bodies = {b};
        head.guid = ProjectDriver::ToApiGuid(e.guid);
    }

    // Reads one component by type and 1-based index and checks the result code. When an error is
    // expected, the returned component is not looked at.
    static API_Component3D Get(API_3DTypeID type, Int32 index, GSErrCode expected = NoError)
    {
        API_Component3D c;
        c.header.typeID = type;
        c.header.index = index;
        EXPECT_EQ(ACAPI_ModelAccess_GetComponent(&c), expected);
        return c;
    }

    API_Elem_Head head;
};

TEST_F(ModelAccess, ComponentsOfTheBodyReadLast)
{
    // Before Get3DInfo no body is chosen, so even index 1 is refused as not initialised.
    Get(API_BodyID, 1, APIERR_NOTINIT);
    API_ElemInfo3D info;
    ASSERT_EQ(ACAPI_ModelAccess_Get3DInfo(head, &info), NoError);
    EXPECT_EQ(info.fbody, 1);
    EXPECT_EQ(info.lbody, 1);
    // Get3DInfo alone does not make polygons readable. They come from the body read last, and none
    // has been read yet.
    Get(API_PgonID, 1, APIERR_NOTINIT);
    // Only body 1 lies within fbody..lbody.
    Get(API_BodyID, 2, APIERR_BADINDEX);
    const API_Component3D body = Get(API_BodyID, 1);
    EXPECT_EQ(body.body.nPgon, 2);
    EXPECT_EQ(body.body.nVert, 8);
    EXPECT_EQ(body.body.nEdge, 9);  // the triangle shares the outline's edge 1-2 and 1-4 (as 4-1)
    // The polygon-edge parts are the outline's 4, one 0 entry opening the hole, the hole's 4 and
    // the triangle's 3.
    EXPECT_EQ(body.body.nPedg, 4 + 1 + 4 + 3);

    const API_Component3D face = Get(API_PgonID, 1);
    EXPECT_EQ(face.pgon.fpedg, 1);
    // Face 1 spans parts 1 to 9: the outline is 1-4, the hole marker is 5 and the hole is 6-9.
    EXPECT_EQ(face.pgon.lpedg, 9);
    EXPECT_EQ(face.pgon.nHoles, 1);
    EXPECT_EQ(Get(API_PedgID, 5).pedg.pedg, 0);  // the hole follows
    // The triangle runs 1 -> 2, which the face ran 2 -> 1: the same edge, the other way.
    const API_Component3D tri = Get(API_PgonID, 2);
    // A part's sign gives the direction in which the face runs the edge. Positive means vert1 to
    // vert2 and negative the reverse, so the checks below hold whichever way the edge was stored.
    const Int32 first = Get(API_PedgID, tri.pgon.fpedg).pedg.pedg;
    const API_Component3D edge = Get(API_EdgeID, std::abs(first));
    EXPECT_EQ(first > 0 ? edge.edge.vert1 : edge.edge.vert2, 1);
    EXPECT_EQ(first > 0 ? edge.edge.vert2 : edge.edge.vert1, 2);
    EXPECT_EQ(Get(API_VectID, tri.pgon.ivect).vect.z, 1.0);
    // Vertex 7 is (3, 3, 0). Index 9 lies past the 8 vertices.
    EXPECT_EQ(Get(API_VertID, 7).vert.x, 3.0);
    Get(API_VertID, 9, APIERR_BADINDEX);
}

TEST_F(ModelAccess, FaceWithAHoleSplitsIntoPartsCoveringItOnce)
{
    API_ElemInfo3D info;
    ASSERT_EQ(ACAPI_ModelAccess_Get3DInfo(head, &info), NoError);
    // The polygon to decompose is looked up in the body read last, so Get3DInfo and reading body 1
    // come first.
    Get(API_BodyID, 1);
    Int32** parts = nullptr;
    ASSERT_EQ(ACAPI_ModelAccess_DecomposePgon(1, &parts), NoError);
    ASSERT_NE(parts, nullptr);
    // The slab added in SetUp is the last element. Part entries are 1-based indices into its
    // vertex list, hence the minus 1 below.
    const Body& body = ProjectDriver::Model().elements.back().extra->bodies[0];
    const Int32* data = *parts;
    // The handle holds data[0], the number of parts, then for each part its vertex count followed
    // by that many vertex indices. Its byte size bounds the walk.
    const std::size_t size =
        static_cast<std::size_t>(BMGetHandleSize(reinterpret_cast<GSConstHandle>(parts))) / sizeof(Int32);
    double area = 0.0;
    std::size_t at = 1;
    for (Int32 k = 0; k < data[0]; ++k) {
        ASSERT_LT(at, size);
        const Int32 n = data[at++];
        ASSERT_LE(at + static_cast<std::size_t>(n), size);
        double partArea = 0.0;
        for (Int32 i = 0; i < n; ++i) {
            const Point3& a = body.vertices[static_cast<std::size_t>(data[at + i] - 1)];
            const Point3& b = body.vertices[static_cast<std::size_t>(data[at + (i + 1) % n] - 1)];
            // This is the shoelace term of edge a to b. Summed over a closed part, it gives the
            // part's signed area in the x-y plane.
            partArea += (a.x * b.y - b.x * a.y) / 2.0;
        }
        EXPECT_GT(partArea, 0.0);  // counter-clockwise seen from above, though the face looks down
        area += partArea;
        at += static_cast<std::size_t>(n);
    }
    // The parts fill the whole handle, with nothing after the last one.
    EXPECT_EQ(at, size);
    // Together the parts cover the 4 x 4 square less the 2 x 2 hole exactly once: 16 - 4 = 12.
    EXPECT_DOUBLE_EQ(area, 16.0 - 4.0);
    BMKillHandle(reinterpret_cast<GSHandle*>(&parts));
    // The handle is freed before reuse. The body has only 2 polygons, so index 3 is refused.
    EXPECT_EQ(ACAPI_ModelAccess_DecomposePgon(3, &parts), APIERR_BADINDEX);
}

}  // namespace
