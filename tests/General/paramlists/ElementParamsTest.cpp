// An element's parameters through the host's parameter session, and its library part's id
// read in the floor plan whatever database is current.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Host;

namespace {

// Id given to library part 5; GetLibPartUnID must hand it back both with the floor plan current
// and with the section current.
const char* PartId = "{11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-000000000000}";

// Fixture with one library part, index 5, whose only parameter is the length "A" defaulting to
// 1.0. It places three floor-plan elements: an object of part 5 with its own stored "A" of 2.5, an
// orphan copy pointing at index 77, which no part has, and a wall with no parameters. It also adds
// a section database that holds none of them.
class ElementParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts each test from an empty model; TearDown resets it again so no element, part or
        // default carries over to the next test.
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
        // The stored 2.5 differs from the library's 1.0, so a read shows whether the value came
        // from the element's own list or from the part.
        object.extra->parameters = {own};
        p.elements.push_back(object);
        objectGuid = ProjectDriver::ToApiGuid(object.guid);

        // As a copy, the orphan keeps the object's type, database and stored list; only the guid
        // and library index change. A failure for it can therefore come only from the missing
        // part.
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

        // Kept as a member because ReadsThePartsIdInTheFloorPlan makes this database current by
        // its guid.
        section.guid = Guid::Generate();
        section.type = SectionWindow;
        section.name = "Section 1";
        p.databases.push_back(section);
        // Counted last, after all setup allocations, so TearDown compares only what the test body
        // took and gave back.
        handlesBefore = GS::GetLiveHandleCount();
    }
    void TearDown() override
    {
        // Checked before NewProject, so a list or memo the test forgot to dispose shows up as a
        // changed count here.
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
    // fromSession is GetParameters' return value, hasList is whether any list came back, and width
    // is the expected "A". The placed object reads 2.5 through the session. The orphan returns
    // false but still gives its stored list with 2.5. The wall and an unknown guid give neither.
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
        // Starts null so a path that hands back no list leaves it null, which is what the hasList
        // check tests.
        API_AddParType** params = nullptr;
        EXPECT_EQ(UACPlus::GetParameters(c.guid, &params), c.fromSession) << c.what;
        EXPECT_EQ(params != nullptr, c.hasList) << c.what;
        if (params != nullptr) {
            int at = UACPlus::GetParamIndex("A", params);
            // Stops at the first list lacking "A", before the index is used to read a record.
            ASSERT_EQ(at, 0) << c.what;
            EXPECT_EQ((*params)[at].value.real, c.width) << c.what;
        }
        // Runs on every path, including a still-null list, so the fixture's handle count balances
        // whatever the case returned.
        ACAPI_DisposeAddParHdl(&params);
    }
    // Every path closed its session: a new one opens.
    API_ParamOwnerType owner;
    // Part 5 is the one SetUp created; the open succeeding shows no earlier GetParameters call
    // left a session behind.
    owner.libInd = 5;
    EXPECT_EQ(ACAPI_LibraryPart_OpenParameters(&owner), NoError);
    EXPECT_EQ(ACAPI_LibraryPart_CloseParameters(), NoError);
}

TEST_F(ElementParams, ReadsThePartsIdInTheFloorPlan)
{
    API_Elem_Head head;
    head.guid = objectGuid;
    // Pre-filled with "stale" so the failure cases below prove the output is cleared to empty, not
    // just left as it was.
    char unId[128] = "stale";
    // One pass with the floor plan current and one with the section. The object lives in the floor
    // plan, so both must find its part id, and each pass checks that the database current before
    // the call is current again after it.
    for (bool inSection : {false, true}) {
        // The floor plan is chosen by window type alone with an empty guid; the section needs its
        // own guid. The last pass leaves the section current for the host call that follows the
        // loop.
        ProjectDriver::SetCurrentWindow(inSection ? SectionWindow : FloorPlanWindow, inSection ? section.guid : Guid{});
        Guid before = ProjectDriver::CurrentDatabase();
        EXPECT_TRUE(UACPlus::GetLibPartUnID(&head, unId)) << inSection;
        EXPECT_STREQ(unId, PartId);
        EXPECT_EQ(ProjectDriver::CurrentDatabase(), before) << "the database current before is current again";
    }
    // The host's own call does not find a floor-plan element from the section.
    EXPECT_EQ(ACAPI_LibraryPart_GetElemLibPartUnId(&head, unId), APIERR_BADID);

    // Each failure must return false and clear unId: the wall has no library part, the orphan's
    // index 77 is not in the library, and a freshly generated guid names no element.
    struct Case {
        const char* what;
        API_Guid guid;
    } failures[] = {{"wall", wallGuid},
                    {"part not in the library", orphanGuid},
                    {"no such element", ProjectDriver::ToApiGuid(Guid::Generate())}};
    for (const Case& c : failures) {
        // Reset per case so each case proves its own clearing rather than inheriting the previous
        // one's empty string.
        std::strcpy(unId, "stale");
        head.guid = c.guid;
        EXPECT_FALSE(UACPlus::GetLibPartUnID(&head, unId)) << c.what;
        EXPECT_STREQ(unId, "") << c.what;
    }
    // A null header is rejected with false; the buffer is not inspected here.
    EXPECT_FALSE(UACPlus::GetLibPartUnID(nullptr, unId));
}

namespace {

// Reads uStr as a zero-terminated UTF-16 string, so the field must hold a zero within its bounds.
std::u16string TextOf(const API_AddParType& p)
{
    return std::u16string(reinterpret_cast<const char16_t*>(p.value.uStr));
}

// A stored list of part 5 from before the part gained its label.
API_AddParType** StoredList(double width)
{
    // A one-record list holding only "A" with the given width; SessionUpdate's part has three
    // parameters, so this list is always behind the library. The caller owns the handle and
    // releases it with ACAPI_DisposeAddParHdl.
    API_AddParType** list =
        reinterpret_cast<API_AddParType**>(BMAllocateHandle(sizeof(API_AddParType), ALLOCATE_CLEAR, 0));
    API_AddParType& a = (*list)[0];
    // The whole record is reset before its fields are set, so name, flags and handle fields start
    // from zero instead of leftover contents.
    a = API_AddParType{};
    std::strcpy(a.name, "A");
    a.typeID = APIParT_Length;
    a.value.real = width;
    return list;
}

// Extends part 5 with a text "label" defaulting to "Plan" and a 1 x 1 array "list" holding 4,
// giving three parameters. A StoredList of one record must then be brought up to the library
// before any value is set.
class SessionUpdate : public ElementParams {
protected:
    void SetUp() override
    {
        ElementParams::SetUp();
        LibraryPart& part = ProjectDriver::Model().libraryParts.back();
        Parameter label;
        label.name = "label";
        label.type = TextParameter;
        label.text = "Plan";
        part.parameters.push_back(label);
        Parameter list;
        list.name = "list";
        list.isArray = true;
        list.dim1 = 1;
        list.dim2 = 1;
        list.numbers = {4};
        part.parameters.push_back(list);
        // Counted again after the part is extended, so TearDown measures from the state the test
        // body starts in.
        handlesBefore = GS::GetLiveHandleCount();
    }
    void TearDown() override
    {
        // The object tool's default goes back to a plain one for the next test.
        API_Element plain;
        // A plain object default on the model's first layer, with no memo; it replaces whatever
        // default a test set or held. It runs before the base TearDown, which reads the layer from
        // the model before NewProject resets it and checks handles afterwards.
        plain.header.type = API_ObjectID;
        plain.header.layer = ProjectDriver::Model().layers.front().index;
        ACAPI_Element_ChangeDefaults(&plain, nullptr, nullptr);
        ElementParams::TearDown();
    }
};

}  // namespace

TEST_F(SessionUpdate, ChangesOneParameterOfAListBroughtUpToTheLibrary)
{
    // The width written by the cases that name "A"; label is "Sec" as zero-terminated UTF-16
    // units.
    double width = 3.5;
    unsigned short label[] = {'S', 'e', 'c', 0};
    // Every case returns true, even with no name, an unknown name or an array's name, because the
    // list is still brought up to the library. In those cases only the stored width 2.0 and the
    // library's label "Plan" show. With "A" named but no value given, the stored 2.0 stays.
    struct Case {
        const char* what;
        const char* name;
        double* value;
        unsigned short* text;
        double expectedWidth;
        std::u16string expectedLabel;
    } cases[] = {
        {"a number", "A", &width, nullptr, 3.5, u"Plan"},
        {"a number left as stored", "A", nullptr, nullptr, 2.0, u"Plan"},
        {"a text", "label", nullptr, label, 2.0, u"Sec"},
        {"no name", nullptr, &width, label, 2.0, u"Plan"},
        {"an unknown name", "B", &width, label, 2.0, u"Plan"},
        {"an array is no single value", "list", &width, nullptr, 2.0, u"Plan"},
    };
    for (const Case& c : cases) {
        // A fresh one-record list per case, so each case starts behind the library.
        API_AddParType** params = StoredList(2.0);
        EXPECT_TRUE(UACPlus::UpdateParameters2(5, API_ObjectID, &params, c.name, c.value, c.text)) << c.what;
        // The library part has three parameters after SessionUpdate's additions, and the returned
        // handle must hold exactly that many records.
        ASSERT_EQ(UACPlus::GetParamsNum(5), 3);
        ASSERT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(params)), GSSize(3 * sizeof(API_AddParType))) << c.what;
        EXPECT_EQ((*params)[0].value.real, c.expectedWidth) << c.what;
        // Record 1 is the label: the library's "Plan" unless the text case wrote "Sec".
        EXPECT_EQ(TextOf((*params)[1]), c.expectedLabel) << c.what;
        // Record 2 is "list", taken from the library with its single element 4 at row 0, column 0.
        EXPECT_EQ(UACPlus::GetDimReal(&(*params)[2], 0, 0), 4.0) << c.what;
        ACAPI_DisposeAddParHdl(&params);
    }
}

TEST_F(SessionUpdate, PutsTheObjectToolsDefaultBack)
{
    // The user's object default: part 5 with a width of 9.
    API_Element mine;
    mine.header.type = API_ObjectID;
    mine.object.libInd = 5;
    mine.object.angle = 0.5;
    API_ElementMemo myMemo;
    myMemo.params = StoredList(9.0);
    // The user's default is set through the host before the session runs, so the test can check
    // afterwards that it comes back unchanged.
    ASSERT_EQ(ACAPI_Element_ChangeDefaults(&mine, &myMemo, nullptr), NoError);
    // The memo's handles are still the test's to release after ChangeDefaults; releasing them
    // keeps the fixture's count balanced.
    ACAPI_DisposeElemMemoHdls(&myMemo);

    double width = 1.5;
    API_AddParType** params = StoredList(2.0);
    EXPECT_TRUE(UACPlus::UpdateParameters2(5, API_ObjectID, &params, "A", &width, nullptr));
    // The returned list carries the written 1.5, while the default read below still has the user's
    // 9.0: the session's change reaches the list only.
    EXPECT_EQ((*params)[0].value.real, 1.5);
    ACAPI_DisposeAddParHdl(&params);

    API_Element now;
    now.header.type = API_ObjectID;
    API_ElementMemo nowMemo;
    ASSERT_EQ(ACAPI_Element_GetDefaults(&now, &nowMemo), NoError);
    // Part, angle and the memo's width of 9 all match what was set before the session, not the
    // session's 1.5.
    EXPECT_EQ(now.object.libInd, 5);
    EXPECT_EQ(now.object.angle, 0.5);
    ASSERT_NE(nowMemo.params, nullptr);
    EXPECT_EQ((*nowMemo.params)[0].value.real, 9.0);
    ACAPI_DisposeElemMemoHdls(&nowMemo);
}

// The session's object takes its width and depth from the list's first two parameters; a
// text there is no size. With the default held, it is still the tool's afterwards.
TEST_F(SessionUpdate, ObjectDefaultTakesWidthAndDepthFromTheFirstParameters)
{
    // Holding the default first lets the session's object stay the tool's default, so its sizes
    // can be read afterwards.
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);
    API_AddParType** params = StoredList(2.0);
    // No name is given, so only the list's own values go to the session's object.
    EXPECT_TRUE(UACPlus::UpdateParameters2(5, API_ObjectID, &params, nullptr, nullptr, nullptr));
    API_Element now;
    now.header.type = API_ObjectID;
    ASSERT_EQ(ACAPI_Element_GetDefaults(&now, nullptr), NoError);
    EXPECT_EQ(now.object.libInd, 5);
    // xRatio takes record 0, the stored "A" of 2.0.
    EXPECT_EQ(now.object.xRatio, 2.0);
    EXPECT_EQ(now.object.yRatio, 0.0);  // the second parameter is the label
    // Restored before the second round so that round stores and holds a default of its own.
    UACPlus::RestoreDefaultElem();

    // Both numbers: width and depth.
    (*params)[1].typeID = APIParT_Length;
    (*params)[1].value.real = 3.5;
    // Held again, so the second round's object also stays the default.
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);
    // The library's second parameter becomes a length too, so it matches the record just changed.
    // The test then expects the stored 3.5 to reach the default as depth.
    Parameter& label = ProjectDriver::Model().libraryParts.back().parameters[1];
    label.type = LengthParameter;
    label.number = 0.0;
    EXPECT_TRUE(UACPlus::UpdateParameters2(5, API_ObjectID, &params, nullptr, nullptr, nullptr));
    ASSERT_EQ(ACAPI_Element_GetDefaults(&now, nullptr), NoError);
    EXPECT_EQ(now.object.xRatio, 2.0);
    // With both leading records numbers, width is 2.0 and depth 3.5.
    EXPECT_EQ(now.object.yRatio, 3.5);
    UACPlus::RestoreDefaultElem();
    ACAPI_DisposeAddParHdl(&params);
}

TEST_F(SessionUpdate, APartTheLibraryLacksLeavesTheListAsItWas)
{
    double width = 1.5;
    API_AddParType** params = StoredList(2.0);
    API_AddParType** before = params;
    // Part 77 is not in the library: the call returns false and must not replace or change the
    // list.
    EXPECT_FALSE(UACPlus::UpdateParameters2(77, API_ObjectID, &params, "A", &width, nullptr));
    EXPECT_EQ(params, before);
    EXPECT_EQ((*params)[0].value.real, 2.0);
    ACAPI_DisposeAddParHdl(&params);
    // A null list pointer is rejected with false before anything is done.
    EXPECT_FALSE(UACPlus::UpdateParameters2(5, API_ObjectID, nullptr, "A", &width, nullptr));
    // The tool's default is a plain one still; no session was left open.
    API_Element now;
    now.header.type = API_ObjectID;
    ASSERT_EQ(ACAPI_Element_GetDefaults(&now, nullptr), NoError);
    // libInd 0 is the plain default from SessionUpdate's reset; neither failing call touched it.
    EXPECT_EQ(now.object.libInd, 0);
    // APIERR_NOTINIT shows no parameter session is open, so neither failing call opened one.
    EXPECT_EQ(ACAPI_LibraryPart_CloseParameters(), APIERR_NOTINIT);
}

TEST_F(SessionUpdate, ADefaultHeldByTheToolkitIsLeftToItsHolder)
{
    API_Element mine;
    mine.header.type = API_ObjectID;
    mine.header.layer = ProjectDriver::Model().layers.front().index;
    mine.object.angle = 0.25;
    // A user default with angle 0.25 is set and then held by StoreDefaultElem before the session
    // runs.
    ASSERT_EQ(ACAPI_Element_ChangeDefaults(&mine, nullptr, nullptr), NoError);
    ASSERT_EQ(UACPlus::StoreDefaultElem(API_ObjectID), NoError);

    double width = 1.5;
    API_AddParType** params = StoredList(2.0);
    EXPECT_TRUE(UACPlus::UpdateParameters2(5, API_ObjectID, &params, "A", &width, nullptr));
    ACAPI_DisposeAddParHdl(&params);
    API_Element now;
    now.header.type = API_ObjectID;
    ASSERT_EQ(ACAPI_Element_GetDefaults(&now, nullptr), NoError);
    EXPECT_EQ(now.object.libInd, 5) << "the session's object stays the default while it is held";

    // Only the holder's restore puts the user's default back: part index 0 and angle 0.25 again.
    UACPlus::RestoreDefaultElem();
    ASSERT_EQ(ACAPI_Element_GetDefaults(&now, nullptr), NoError);
    EXPECT_EQ(now.object.libInd, 0);
    EXPECT_EQ(now.object.angle, 0.25);
}
