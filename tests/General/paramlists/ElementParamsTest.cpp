// An element's parameters through the host's parameter session, and its library part's id
// read in the floor plan whatever database is current.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Host;

namespace {

const char* PartId = "{11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-000000000000}";

class ElementParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        LibraryPart part;
        part.index = 5;
        part.name = "Report Table";
        part.unId = PartId;
        Parameter width;
        width.name = "A";
        width.type = LengthParameter;
        width.number = 1.0;
        part.parameters = {width};
        p.libraryParts.push_back(part);

        Element object;
        object.guid = Guid::Generate();
        object.type = ObjectElement;
        object.database = p.FloorPlan()->guid;
        object.libraryPart = 5;
        Parameter own = width;
        own.number = 2.5;
        object.parameters = {own};
        p.elements.push_back(object);
        objectGuid = ProjectDriver::ToApiGuid(object.guid);

        Element orphan = object;  // its part is not in the library
        orphan.guid = Guid::Generate();
        orphan.libraryPart = 77;
        p.elements.push_back(orphan);
        orphanGuid = ProjectDriver::ToApiGuid(orphan.guid);

        Element wall;
        wall.guid = Guid::Generate();
        wall.type = WallElement;
        wall.database = object.database;
        p.elements.push_back(wall);
        wallGuid = ProjectDriver::ToApiGuid(wall.guid);

        section.guid = Guid::Generate();
        section.type = SectionWindow;
        section.name = "Section 1";
        p.databases.push_back(section);
        handlesBefore = GS::GetLiveHandleCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(GS::GetLiveHandleCount(), handlesBefore);
        ProjectDriver::NewProject();
    }

    API_Guid objectGuid, orphanGuid, wallGuid;
    Database section;
    Int64 handlesBefore = 0;
};

}  // namespace

TEST_F(ElementParams, ReadsThroughTheSessionOrFromTheStoredParameters)
{
    struct Case {
        const char* what;
        API_Guid guid;
        bool fromSession;
        bool hasList;
        double width;
    } cases[] = {
        {"placed object", objectGuid, true, true, 2.5},
        {"part missing from the library: stored list", orphanGuid, false, true, 2.5},
        {"element without parameters", wallGuid, false, false, 0},
        {"no such element", ProjectDriver::ToApiGuid(Guid::Generate()), false, false, 0},
    };
    for (const Case& c : cases) {
        API_AddParType** params = nullptr;
        EXPECT_EQ(UACPlus::GetParameters(c.guid, &params), c.fromSession) << c.what;
        EXPECT_EQ(params != nullptr, c.hasList) << c.what;
        if (params != nullptr) {
            int at = UACPlus::GetParamIndex("A", params);
            ASSERT_EQ(at, 0) << c.what;
            EXPECT_EQ((*params)[at].value.real, c.width) << c.what;
        }
        ACAPI_DisposeAddParHdl(&params);
    }
    // Every path closed its session: a new one opens.
    API_ParamOwnerType owner;
    owner.libInd = 5;
    EXPECT_EQ(ACAPI_LibraryPart_OpenParameters(&owner), NoError);
    EXPECT_EQ(ACAPI_LibraryPart_CloseParameters(), NoError);
}

TEST_F(ElementParams, ReadsThePartsIdInTheFloorPlan)
{
    API_Elem_Head head;
    head.guid = objectGuid;
    char unId[128] = "stale";
    for (bool inSection : {false, true}) {
        ProjectDriver::SetCurrentWindow(inSection ? SectionWindow : FloorPlanWindow, inSection ? section.guid : Guid{});
        Guid before = ProjectDriver::CurrentDatabase();
        EXPECT_TRUE(UACPlus::GetLibPartUnID(&head, unId)) << inSection;
        EXPECT_STREQ(unId, PartId);
        EXPECT_EQ(ProjectDriver::CurrentDatabase(), before) << "the database current before is current again";
    }
    // The host's own call does not find a floor-plan element from the section.
    EXPECT_EQ(ACAPI_LibraryPart_GetElemLibPartUnId(&head, unId), APIERR_BADID);

    struct Case {
        const char* what;
        API_Guid guid;
    } failures[] = {{"wall", wallGuid}, {"part not in the library", orphanGuid},
                    {"no such element", ProjectDriver::ToApiGuid(Guid::Generate())}};
    for (const Case& c : failures) {
        std::strcpy(unId, "stale");
        head.guid = c.guid;
        EXPECT_FALSE(UACPlus::GetLibPartUnID(&head, unId)) << c.what;
        EXPECT_STREQ(unId, "") << c.what;
    }
    EXPECT_FALSE(UACPlus::GetLibPartUnID(nullptr, unId));
}
