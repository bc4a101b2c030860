// Section, elevation and interior-elevation lines: the marker's side, and plan points seen in
// the view.
#include "UACPlus.hpp"

#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

using namespace Host;

namespace {

// A memo holding a view line's points, counted from 1.
struct LineMemo {
    API_ElementMemo memo;
    explicit LineMemo(const std::vector<API_Coord>& points)
    {
        // One extra entry is allocated, and zeroed, for the unused entry 0.
        GSHandle h = BMAllocateHandle(static_cast<GSSize>((points.size() + 1) * sizeof(API_Coord)), ALLOCATE_CLEAR, 0);
        std::copy(points.begin(), points.end(), reinterpret_cast<API_Coord*>(*h) + 1);
        memo.coords = reinterpret_cast<API_Coord**>(h);
    }
    ~LineMemo() { ACAPI_DisposeElemMemoHdls(&memo); }
};

API_Element Marker(double x, double y)
{
    API_Element e;
    e.header.type = API_CutPlaneID;
    // Only the type and the marker position are set. These are all that the side test reads here.
    e.cutPlane.marker = API_Coord{x, y};
    return e;
}

API_WindowInfo Window(API_WindowTypeID type, Int32 segment)
{
    API_WindowInfo w;
    w.typeID = type;
    // The window's linked segment is counted from 1.
    w.linkedSegment = segment;
    return w;
}

TEST(SectionSide, CrossOfTheShownSegmentAndTheMarker)
{
    // (0,0) -> (4,0) -> (4,4): a marker at (5,2) is left of the first segment, right of the second.
    const LineMemo line({{0, 0}, {4, 0}, {4, 4}});
    // Both windows name segment 2, but only the interior elevation uses it.
    const API_WindowInfo section = Window(APIWind_SectionID, 2), interior = Window(APIWind_InteriorElevationID, 2);
    struct Case {
        const char* name;
        API_Element marker;
        const API_WindowInfo* window;
        bool left;
    };
    const Case cases[] = {
        {"left of the line", Marker(2, 1), nullptr, true},
        {"right of the line", Marker(2, -1), nullptr, false},
        {"on the line", Marker(2, 0), nullptr, false},
        {"interior elevation shows segment 2", Marker(5, 2), &interior, false},
        {"a section looks along the first", Marker(5, 2), &section, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UACPlus::IsSectionLeftDir(&c.marker, &line.memo, c.window), c.left);
    }
}

TEST(SectionSide, ASegmentTheLineLacksIsNotLeft)
{
    const LineMemo line({{0, 0}, {4, 0}, {4, 4}});
    const API_Element marker = Marker(5, 2);
    const API_WindowInfo third = Window(APIWind_InteriorElevationID, 3);
    // A 3-point line has only 2 segments.
    EXPECT_FALSE(UACPlus::IsSectionLeftDir(&marker, &line.memo, &third));
    const LineMemo point({{0, 0}});
    // A single point, or no coordinate handle at all, gives false.
    EXPECT_FALSE(UACPlus::IsSectionLeftDir(&marker, &point.memo, nullptr));
    API_ElementMemo none;
    EXPECT_FALSE(UACPlus::IsSectionLeftDir(&marker, &none, nullptr));
}

// A section line from (1,1) to (5,4) (length 5, along (0.8, 0.6)) with its database, and an
// interior elevation whose view shows the second segment, going up from (5,4) to (5,9).
class ProjectedView : public testing::Test {
protected:
    void SetUp() override
    {
        ProjectDriver::NewProject();
        // The line types are passed as plain numbers to the model.
        section = AddLine(25, {{1, 1}, {5, 4}});
        interior = AddLine(53, {{1, 1}, {5, 4}, {5, 9}});
        sectionDb = AddDatabase(SectionWindow, section, 0);
        // Only the interior elevation's database names a segment. The section uses 0 and the
        // elevation names no element.
        interiorDb = AddDatabase(InteriorElevationWindow, interior, 2);
        emptyDb = AddDatabase(ElevationWindow, Guid{}, 0);
    }

    Guid AddLine(int type, std::vector<ShapePoint> points)
    {
        Element& e = zelvana_test::AddElement(ProjectDriver::Model(), type);
        e.extra->viewLine = ViewLine{std::move(points), ShapePoint{0, 9}};
        return e.guid;
    }

    Guid AddDatabase(int type, const Guid& element, int segment)
    {
        Database d{Guid::Generate(), type, "view", element, segment};
        ProjectDriver::Model().databases.push_back(d);
        return d.guid;
    }

    Guid section, interior, sectionDb, interiorDb, emptyDb;
};

TEST_F(ProjectedView, DistanceAlongTheShownSegmentAndHeight)
{
    struct Case {
        const char* name;
        int window;
        const Guid* database;
        double x, y, z;
        double u, v;
    };
    const Case cases[] = {
        {"on the section line", SectionWindow, &sectionDb, 3.0, 2.5, 7.0, 2.5, 7.0},
        {"off the line, seen square on", SectionWindow, &sectionDb, 3.6, 1.7, -1.0, 2.5, -1.0},
        {"behind the line's start", SectionWindow, &sectionDb, -0.6, -0.2, 0.0, -2.0, 0.0},
        {"interior elevation's second segment", InteriorElevationWindow, &interiorDb, 2.0, 6.0, 3.0, 2.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDriver::SetCurrentWindow(c.window, *c.database);
        double u = 99.0, v = 99.0;
        UACPlus::TransformCoordinateToProjectedView(c.x, c.y, c.z, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-12);
        // v is compared exactly, because it is z passed through unchanged.
        EXPECT_EQ(v, c.v);
    }
}

TEST_F(ProjectedView, FloorPlanAndViewsWithoutAnElementLeaveTheOutputs)
{
    for (auto [window, database] : {std::pair<int, Guid>{FloorPlanWindow, Guid{}}, {ElevationWindow, emptyDb}}) {
        ProjectDriver::SetCurrentWindow(window, database);
        double u = 99.0, v = 98.0;
        // Neither the floor plan nor a view whose database names no element gives a line to
        // project onto, so u and v keep their incoming values.
        UACPlus::TransformCoordinateToProjectedView(3.0, 2.5, 7.0, &u, &v);
        EXPECT_EQ(u, 99.0);
        EXPECT_EQ(v, 98.0);
    }
}

}  // namespace
