// What elements are made of and belong to: part lists in memo order, roof trims, the owners
// of texts and openings, an opening's library part.
#include "UACPlus.hpp"

#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace Host;

namespace {

class SubParts : public testing::Test {
protected:
    void SetUp() override { ProjectDriver::NewProject(); }

    // Stores the given part lists and trims in the element's extra data; by default the element
    // has neither.
    static Guid Add(int type, std::vector<std::vector<Guid>> parts = {}, std::vector<Guid> trims = {})
    {
        Element& e = zelvana_test::AddElement(ProjectDriver::Model(), type);
        e.extra->subElements = std::move(parts);
        e.extra->trims = std::move(trims);
        return e.guid;
    }

    // List k gets k % 3 new guids, so the sizes cycle 0, 1, 2. For example, count 5 gives sizes 0,
    // 1, 2, 0, 1. The returned vector joins all lists in order, here 4 guids.
    static std::vector<Guid> Lists(std::size_t count, std::vector<std::vector<Guid>>& lists)
    {
        std::vector<Guid> all;
        lists.assign(count, {});
        for (std::size_t k = 0; k < count; ++k)
            for (std::size_t i = 0; i < k % 3; ++i) {  // some lists empty, some longer
                lists[k].push_back(Guid::Generate());
                all.push_back(lists[k].back());
            }
        return all;
    }
};

TEST_F(SubParts, AppendedListByListAfterWhatTheArrayHeld)
{
    // listsInModel is how many lists the element holds, and listsRead is how many of them
    // GetSubPartGuids is expected to append.
    struct Case {
        const char* name;
        int type;
        std::size_t listsInModel;
        std::size_t listsRead;
    };
    const Case cases[] = {
        {"column segments", API_ColumnID, 1, 1},
        {"beam segments", API_BeamID, 1, 1},
        {"curtain wall", API_CurtainWallID, 5, 5},
        {"stair", API_StairID, 3, 3},
        {"railing", API_RailingID, 17, 17},
        {"curtain wall with a list too many", API_CurtainWallID, 6, 5},
        {"wall", API_WallID, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Guid>> lists;
        std::vector<Guid> all = Lists(c.listsInModel, lists);
        // Lists(1, ...) makes a single empty list (0 % 3 = 0), so a column or beam gets two
        // segment guids put in by hand.
        if (c.type == API_ColumnID || c.type == API_BeamID)
            lists[0] = all = {Guid::Generate(), Guid::Generate()};
        const Guid element = Add(c.type, lists);
        GS::Array<API_Guid> out;
        // A guid already in the array shows that the results are appended after it and do not
        // replace it.
        const API_Guid held = ProjectDriver::ToApiGuid(Guid::Generate());
        out.Push(held);
        UACPlus::GetSubPartGuids(ProjectDriver::ToApiGuid(element), out);
        std::vector<Guid> expected{ProjectDriver::FromApiGuid(held)};
        // Only the first listsRead lists are expected: the curtain wall with six lists yields only
        // the first five, and a wall's two lists yield nothing.
        for (std::size_t k = 0; k < c.listsRead; ++k)
            expected.insert(expected.end(), lists[k].begin(), lists[k].end());
        std::vector<Guid> got;
        for (const API_Guid& g : out)
            got.push_back(ProjectDriver::FromApiGuid(g));
        EXPECT_EQ(got, expected);
    }
}

TEST_F(SubParts, RoofIsTrimmedByAnyTrimmingElement)
{
    for (std::size_t trims : {0u, 1u, 2u}) {
        SCOPED_TRACE(trims);
        API_Element roof;
        // The trim list repeats one guid `trims` times, so only whether the list is empty decides
        // the expected result.
        roof.header.guid = ProjectDriver::ToApiGuid(Add(API_RoofID, {}, std::vector<Guid>(trims, Guid::Generate())));
        EXPECT_EQ(UACPlus::IsRoofTrimmed(roof), trims > 0);
    }
    API_Element none;
    none.header.guid = ProjectDriver::ToApiGuid(Guid::Generate());
    // A guid with no element in the model is reported as not trimmed.
    EXPECT_FALSE(UACPlus::IsRoofTrimmed(none));
}

TEST_F(SubParts, TextsAndOpeningsHaveOwnersAndOpeningsAPart)
{
    Project& p = ProjectDriver::Model();
    LibraryPart part;
    // Part index 3 is registered so that the opening can refer to an existing library part.
    part.index = 3;
    part.name = "Niche";
    p.libraryParts.push_back(part);
    const Guid wall = Add(API_WallID);
    for (int type : {static_cast<int>(API_TextID), static_cast<int>(API_OpeningID)}) {
        SCOPED_TRACE(type);
        const Guid g = Add(type);
        p.FindElement(g)->owner = wall;
        // Only the opening gets part 3. The text keeps 0, and for it GetLibraryIndex is expected
        // to return -1.
        p.FindElement(g)->libraryPart = type == API_OpeningID ? 3 : 0;
        API_Guid owner;
        // The owner is found from the guid even though the type passed is API_ZombieElemID.
        UACPlus::GetElementOwner(API_ZombieElemID, ProjectDriver::ToApiGuid(g), owner);
        EXPECT_EQ(owner, ProjectDriver::ToApiGuid(wall));
        API_Element elem;
        elem.header.guid = ProjectDriver::ToApiGuid(g);
        ASSERT_EQ(ACAPI_Element_Get(&elem, 0), NoError);
        EXPECT_EQ(UACPlus::GetLibraryIndex(elem), type == API_OpeningID ? 3 : -1);
    }
}

// One object of the name at a time, looked up as unique or not, the user being member 5.
TEST(AddOnObjectStatus, OwnerAgainstTheUser)
{
    // The table maps owners to results: -3 gives 0, -2 gives 5, -1 gives 4, 0 gives 2, member 7
    // gives 1 and the user 5 gives 3. With owner 7, a caller-given id of 7 or of 0 both expect 3.
    // A mismatched name or uniqueness expects 0.
    struct Case {
        const char* name;
        bool unique;  // the object
        int owner;
        bool lookUnique;  // the lookup
        const char* lookName;
        std::optional<short> userId;  // given by the caller
        short expected;
    };
    const Case cases[] = {
        {"server state -3", false, -3, false, "settings", {}, 0},
        {"server state -2", false, -2, false, "settings", {}, 5},
        {"server state -1", false, -1, false, "settings", {}, 4},
        {"free", false, 0, false, "settings", {}, 2},
        {"another member", false, 7, false, "settings", {}, 1},
        {"the user", false, 5, false, "settings", {}, 3},
        {"the user given by the caller", false, 7, false, "settings", short(7), 3},
        {"no user", false, 7, false, "settings", short(0), 3},
        {"unknown name", false, 0, false, "other", {}, 0},
        {"unique object, unique lookup", true, 0, true, "settings", {}, 2},
        {"unique object, plain lookup", true, 0, false, "settings", {}, 0},
        {"plain object, unique lookup", false, 0, true, "settings", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has a new project with user 5 and exactly one object named "settings", so
        // earlier cases leave nothing behind.
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        p.info.userId = 5;
        p.addOnObjects = {AddOnObject{Guid::Generate(), "settings", c.unique, c.owner}};
        // The pointer is passed only when the case has a userId; otherwise GetAddOnObjectTWStatus
        // gets nullptr.
        short user = c.userId.value_or(0);
        EXPECT_EQ(UACPlus::GetAddOnObjectTWStatus(GS::UniString(c.lookName), c.userId ? &user : nullptr, c.lookUnique),
                  c.expected);
    }
}

}  // namespace
