// The host calls beside the 3D model: bounds, user data, floors to go to, pens and add-on
// objects, with what they refuse.
#include "ACAPinc.h"
#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>

using namespace Host;

namespace {

// Each test starts from a new project; Head gives a header with only the GUID set, because the
// calls below look elements up by it.
class ElementExtras : public testing::Test {
protected:
    void SetUp() override { ProjectDriver::NewProject(); }
    static API_Elem_Head Head(const Guid& g)
    {
        API_Elem_Head h;
        h.guid = ProjectDriver::ToApiGuid(g);
        return h;
    }
};

TEST_F(ElementExtras, BoundsOfShapeViewLineOrPosition)
{
    Project& p = ProjectDriver::Model();
    // Room for all three elements, so the references taken below stay valid while later ones are
    // added.
    p.elements.reserve(3);
    Element& shaped = zelvana_test::AddElement(p, SlabElement);
    // The box spans the points of both primitives: x from -2 to 4 and y from 3 to 8, while both z
    // bounds are the element's z of 1.5.
    shaped.extra->shape = {ShapePrim{true, {{1, 5}, {-2, 3}}, {}, {}}, ShapePrim{true, {{4, 4}, {0, 8}}, {}, {}}};
    shaped.x = 100.0;  // a shape says more than the position
    shaped.extra->z = 1.5;
    // Only the view line's points make the box, x 0 to 3 and y -1 to 0; the marker at (9, 9) is
    // left out, and z stays 0.
    Element& line = zelvana_test::AddElement(p, 25);
    line.extra->viewLine = ViewLine{{{0, 0}, {3, -1}}, {9, 9}};
    // With neither a shape nor a view line, the box shrinks to the position point.
    Element& point = zelvana_test::AddElement(p, HotspotElement);
    point.x = 7.0;
    point.y = -7.0;
    struct Case {
        Guid element;
        API_Box3D box;
    };
    for (const Case& c : {Case{shaped.guid, {-2, 3, 1.5, 4, 8, 1.5}}, Case{line.guid, {0, -1, 0, 3, 0, 0}},
                          Case{point.guid, {7, -7, 0, 7, -7, 0}}}) {
        API_Elem_Head h = Head(c.element);
        API_Box3D box;
        ASSERT_EQ(ACAPI_Element_CalcBounds(&h, &box), NoError);
        // Compares the six coordinates bit for bit.
        EXPECT_EQ(std::memcmp(&box, &c.box, sizeof box), 0);
    }
    // A GUID that no element has.
    API_Elem_Head none = Head(Guid::Generate());
    API_Box3D box;
    EXPECT_EQ(ACAPI_Element_CalcBounds(&none, &box), APIERR_BADID);
}

TEST_F(ElementExtras, UserDataIsCopiedInAndOut)
{
    const Guid g = zelvana_test::AddElement(ProjectDriver::Model(), WallElement).guid;
    API_Elem_Head h = Head(g);
    API_ElementUserData in;
    in.dataVersion = 4;
    in.dataHdl = BMAllocateHandle(3, 0, 0);
    std::memcpy(*in.dataHdl, "abc", 3);
    // Outside an undoable command the change is refused.
    EXPECT_EQ(ACAPI_Element_SetUserData(&h, &in), APIERR_NEEDSUNDOSCOPE);
    ASSERT_EQ(ACAPI_CallUndoableCommand("data", [&] { return ACAPI_Element_SetUserData(&h, &in); }), NoError);
    // The input handle is freed before reading back, so what returns is the host's own copy.
    BMKillHandle(&in.dataHdl);
    API_ElementUserData out;
    ASSERT_EQ(ACAPI_Element_GetUserData(&h, &out), NoError);
    EXPECT_EQ(out.dataVersion, 4);
    ASSERT_NE(out.dataHdl, nullptr);
    // The handle's size gives the length, since the bytes have no terminator.
    EXPECT_EQ(std::string(*out.dataHdl, static_cast<std::size_t>(BMGetHandleSize(out.dataHdl))), "abc");
    BMKillHandle(&out.dataHdl);
}

TEST_F(ElementExtras, FloorsPensAndZoomRefuseWhatIsNotThere)
{
    Project& p = ProjectDriver::Model();
    // With the first story at -1 and two stories, only indices -1 and 0 exist.
    p.storySettings.first = -1;
    p.storySettings.stories = {Story{-3.0, "Cellar"}, Story{0.0, "Ground"}};
    for (auto [index, expected] :
         {std::pair<short, GSErrCode>{-1, NoError}, {0, NoError}, {1, APIERR_BADINDEX}, {-2, APIERR_BADINDEX}}) {
        API_StoryCmdType go;
        go.index = index;
        EXPECT_EQ(ACAPI_ProjectSetting_ChangeStorySettings(&go), expected) << index;
    }
    // The last accepted change, to index 0, is the current story.
    EXPECT_EQ(p.storySettings.current, 0);

    API_PenType pen;
    EXPECT_EQ(ACAPI_Attribute_GetPen(999, &pen), APIERR_BADINDEX);
    // A box with zero extent on one side cannot be zoomed to.
    API_Box flat{0, 0, 5, 0};
    EXPECT_EQ(ACAPI_View_Zoom(&flat), APIERR_BADPARS);

    API_Guid guid = ProjectDriver::ToApiGuid(Guid::Generate());
    EXPECT_EQ(ACAPI_AddOnObject_GetUniqueObjectGuidFromName("nothing", &guid), APIERR_BADNAME);
    // An unknown name also clears the GUID the caller passed in.
    EXPECT_EQ(guid, APINULLGuid);
    short owner = 0;
    EXPECT_EQ(ACAPI_AddOnObject_GetTeamworkOwnerId(ProjectDriver::ToApiGuid(Guid::Generate()), &owner), APIERR_BADID);
}

}  // namespace
