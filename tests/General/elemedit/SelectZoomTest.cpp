// Selecting elements and showing them: the floor to go to, the selection, the zoom box.
#include "UACPlus.hpp"

#include "EditDriver.hpp"
#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"
#include "SelectionDriver.hpp"

#include <gtest/gtest.h>

using namespace Host;

namespace {

// Floors 0 to 2, the user on floor 2; hotspots on floors 2, 0 and 1 spanning (0,0)-(10,20),
// and one more that the user had selected.
class SelectAndZoom : public testing::Test {
protected:
    // The user starts on floor 2 with `other` selected, so a test can see whether the floor moves
    // and whether the earlier selection is replaced.
    void SetUp() override
    {
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        p.storySettings.stories = {Story{0.0, "Ground"}, Story{3.0, "First"}, Story{6.0, "Second"}};
        p.storySettings.current = 2;
        // The three shown hotspots lie on floors 2, 0 and 1 and span x 0 to 10 and y 0 to 20,
        // which is the box the zoom test widens.
        shown = {Add(2, 0, 0), Add(0, 10, 20), Add(1, 5, 3)};
        other = Add(0, 50, 50);
        SelectionDriver::UserSelects({other});
    }

    Guid Add(int floor, double x, double y)
    {
        Element& e = zelvana_test::AddElement(ProjectDriver::Model(), HotspotElement);
        e.floor = floor;
        e.x = x;
        e.y = y;
        return e.guid;
    }

    // The list keeps the order of `shown`, because the resulting selection is compared with
    // `shown` as an ordered vector.
    TypVektor<API_Guid> Shown() const
    {
        TypVektor<API_Guid> list;
        for (const Guid& g : shown)
            list.Push(ProjectDriver::ToApiGuid(g));
        return list;
    }

    std::vector<Guid> shown;
    Guid other;
};

TEST_F(SelectAndZoom, GoesToTheLowestFloorSelectsExactlyThemAndZoomsWithAMargin)
{
    // The floor goes to 0, the lowest of 2, 0 and 1. The box (0,0)-(10,20) grows by a twentieth of
    // its extent on each side: 10 / 20 = 0.5 and 20 / 20 = 1.0, giving (-0.5,-1.0)-(10.5,21.0).
    UACPlus::SelectAndZoom(Shown(), true, true);
    EXPECT_EQ(ProjectDriver::Model().storySettings.current, 0);
    // `other` is dropped, so the selection is exactly the shown hotspots.
    EXPECT_EQ(SelectionDriver::Selection(), shown);
    const auto box = EditDriver::ZoomBox();
    ASSERT_TRUE(box.has_value());
    EXPECT_DOUBLE_EQ(box->xMin, -0.5);
    EXPECT_DOUBLE_EQ(box->yMin, -1.0);
    EXPECT_DOUBLE_EQ(box->xMax, 10.5);
    EXPECT_DOUBLE_EQ(box->yMax, 21.0);
}

TEST_F(SelectAndZoom, WithoutFloorOrZoomOnlySelects)
{
    // With both flags false, only the selection changes: the user stays on floor 2 and no zoom box
    // is set.
    UACPlus::SelectAndZoom(Shown(), false, false);
    EXPECT_EQ(ProjectDriver::Model().storySettings.current, 2);
    EXPECT_EQ(SelectionDriver::Selection(), shown);
    EXPECT_FALSE(EditDriver::ZoomBox().has_value());
}

TEST_F(SelectAndZoom, AnEmptyListChangesNothing)
{
    // An empty list keeps `other` selected instead of clearing the selection, and it neither moves
    // the floor nor zooms.
    UACPlus::SelectAndZoom(TypVektor<API_Guid>(), true, true);
    EXPECT_EQ(ProjectDriver::Model().storySettings.current, 2);
    EXPECT_EQ(SelectionDriver::Selection(), std::vector<Guid>{other});
    EXPECT_FALSE(EditDriver::ZoomBox().has_value());
}

}  // namespace
