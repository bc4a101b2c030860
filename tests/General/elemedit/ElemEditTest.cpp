// Element editing past locked layers and elements, deletion, locking, transformations as
// edits, the undoable-session depth, the selection and the element-type tables.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"
#include "SelectionDriver.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace Host;

namespace {

// A floor plan with an open layer (1), a locked one (2), a hidden one (3) and a locked and
// hidden one (4); a wall on each, a door in the first wall, and an object part.
class ElemEdit : public testing::Test {
protected:
    // Each test starts on a new project; its first layer is copied to make layers 2 to 4, each
    // with a fresh guid, a name and the lock and hide flags above.
    void SetUp() override
    {
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        // Layer 1 is left as the new project made it; ExpectLayersAsArranged relies on it being
        // neither locked nor hidden.
        for (int i = 2; i <= 4; ++i) {
            Attribute layer = p.layers.front();
            layer.index = i;
            layer.guid = Guid::Generate();
            layer.name = "Layer " + std::to_string(i);
            layer.locked = i == 2 || i == 4;
            layer.hidden = i == 3 || i == 4;
            p.layers.push_back(layer);
        }
        LibraryPart part;
        part.index = 1;
        part.name = "Chair";
        p.libraryParts.push_back(part);
        // walls[i - 1] stands on layer i, so a test picks the wall of a layer by index.
        for (int i = 1; i <= 4; ++i)
            walls.push_back(Add(WallElement, i));
        door = Add(DoorElement, 1);
        // The door's owner is written straight into the model as the first wall, which
        // FindsTheOwner reads back.
        Model(door).owner = FromApi(walls[0]);
        // Each test starts with nothing selected.
        ACAPI_Selection_DeselectAll();
    }

    // Puts an element straight into the model, not through the API, in the first database; objects
    // and doors point at library part 1, the chair. Gives back its guid in API form.
    API_Guid Add(int type, int layer, bool locked = false)
    {
        Project& p = ProjectDriver::Model();
        Element e;
        e.guid = Guid::Generate();
        e.type = type;
        e.database = p.databases.front().guid;
        e.layer = layer;
        e.locked = locked;
        if (type == ObjectElement || type == DoorElement)
            e.libraryPart = 1;
        p.elements.push_back(e);
        return ToApi(e.guid);
    }

    static API_Guid ToApi(const Guid& g) { return ProjectDriver::ToApiGuid(g); }
    static Guid FromApi(const API_Guid& g) { return ProjectDriver::FromApiGuid(g); }
    // Dereferences the lookup without a check, so it is only called for an element known to exist;
    // Exists is the checked form.
    static Element& Model(const API_Guid& g) { return *ProjectDriver::Model().FindElement(FromApi(g)); }
    static bool Exists(const API_Guid& g) { return ProjectDriver::Model().FindElement(FromApi(g)) != nullptr; }
    static Attribute& Layer(int index) { return *ProjectDriver::Model().FindAttribute(LayerType, index); }

    // Runs `body` as one undoable command and gives back what it answered.
    template <typename F>
    static auto Undoable(F body)
    {
        // The body's answer is kept outside the command's lambda, which itself returns NoError so
        // the command completes; it is read only after ACAPI_CallUndoableCommand returns.
        std::optional<decltype(body())> result;
        EXPECT_EQ(ACAPI_CallUndoableCommand("edit",
                                            [&] {
                                                result = body();
                                                return NoError;
                                            }),
                  NoError);
        // Relies on the body having run, which the NoError check above confirms.
        return *result;
    }

    std::vector<API_Guid> walls;
    API_Guid door;
};

// The layers stand as they did before every case.
void ExpectLayersAsArranged()
{
    auto& p = ProjectDriver::Model();
    for (const Attribute& l : p.layers) {
        EXPECT_EQ(l.locked, l.index == 2 || l.index == 4) << "layer " << l.index;
        EXPECT_EQ(l.hidden, l.index == 3 || l.index == 4) << "layer " << l.index;
    }
}

// Each case forces a floor change onto the wall of one layer, with or without its own lock; it
// must succeed and leave the element lock and all layer flags as they were.
TEST_F(ElemEdit, ChangesElementsPastLockedLayersAndElements)
{
    struct Case {
        int layer;
        bool locked;
    };
    for (Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << (c.locked ? ", locked" : ""));
        API_Guid wall = walls[static_cast<std::size_t>(c.layer - 1)];
        Model(wall).locked = c.locked;
        API_Element elem;
        API_Element mask;
        elem.header.guid = wall;
        elem.header.floorInd = 3;
        // The mask's -1 marks the floor as a field to change; the element carries the new value 3.
        mask.header.floorInd = -1;
        EXPECT_TRUE(Undoable([&] { return UACPlus::ForceChangeElem(&elem, &mask, nullptr, 0); }));
        EXPECT_EQ(Model(wall).floor, 3);
        EXPECT_EQ(Model(wall).locked, c.locked);
        ExpectLayersAsArranged();
        // The floor is put back so a later case on the same wall cannot pass on the value left
        // here.
        Model(wall).floor = 0;
    }
}

TEST_F(ElemEdit, ChangeRefusedForAnotherReasonIsNotRetried)
{
    API_Element elem;
    API_Element mask;
    elem.header.guid = walls[0];
    elem.header.layer = 99;  // no such layer
    mask.header.layer = -1;
    // Refused for the bad layer index: false, and the wall stays on layer 1.
    EXPECT_FALSE(Undoable([&] { return UACPlus::ForceChangeElem(&elem, &mask, nullptr, 0); }));
    EXPECT_EQ(Model(walls[0]).layer, 1);
    // On a locked layer the second try fails the same way, and the layer is locked again.
    elem.header.guid = walls[1];
    EXPECT_FALSE(Undoable([&] { return UACPlus::ForceChangeElem(&elem, &mask, nullptr, 0); }));
    ExpectLayersAsArranged();
    // Outside an undoable command nothing may change, and nothing is left opened.
    elem.header.layer = 1;
    // Outside an undoable command the change is refused and walls[1] stays on layer 2.
    EXPECT_FALSE(UACPlus::ForceChangeElem(&elem, &mask, nullptr, 0));
    EXPECT_EQ(Model(walls[1]).layer, 2);
    ExpectLayersAsArranged();
    // A null element pointer is refused.
    EXPECT_FALSE(UACPlus::ForceChangeElem(nullptr, &mask, nullptr, 0));
}

// The host's errors are passed through: a bad index, a locked target layer, and a call outside an
// undoable command.
TEST_F(ElemEdit, MovesElementsToALayer)
{
    EXPECT_EQ(Undoable([&] { return UACPlus::SetElemLayer(walls[0], 42); }), APIERR_BADINDEX);
    EXPECT_EQ(Undoable([&] { return UACPlus::SetElemLayer(walls[0], 3); }), NoError);
    EXPECT_EQ(Model(walls[0]).layer, 3);
    // The target layer 1 is open; the error comes from walls[1] standing on locked layer 2.
    EXPECT_EQ(Undoable([&] { return UACPlus::SetElemLayer(walls[1], 1); }), APIERR_LAYERLOCKED);
    EXPECT_EQ(UACPlus::SetElemLayer(walls[0], 1), APIERR_NEEDSUNDOSCOPE);
    // The refused call left walls[0] on layer 3 from the move before.
    EXPECT_EQ(Model(walls[0]).layer, 3);
}

// Places an object on the open layer and on both locked ones, with and without the script flag;
// the creation writes the new guid back into elem.
TEST_F(ElemEdit, CreatesPastALockedLayer)
{
    for (int layer : {1, 2, 4}) {
        SCOPED_TRACE(layer);
        for (bool script : {false, true}) {
            API_Element elem;
            elem.header.type = API_ElemType(API_ObjectID);
            elem.header.layer = layer;
            elem.object.libInd = 1;
            elem.object.pos = {2.0, 3.0};
            EXPECT_TRUE(Undoable([&] { return UACPlus::ForceCreateElem(&elem, nullptr, script); }));
            ASSERT_TRUE(Exists(elem.header.guid));
            EXPECT_EQ(Model(elem.header.guid).layer, layer);
            EXPECT_EQ(Model(elem.header.guid).x, 2.0);
            ExpectLayersAsArranged();
        }
    }
    // A creation the host refuses for another reason is not reported as done.
    API_Element bad;
    bad.header.type = API_ElemType(API_ObjectID);
    bad.header.layer = 2;
    bad.object.libInd = 7;  // no such part
    std::size_t before = ProjectDriver::Model().elements.size();
    EXPECT_FALSE(Undoable([&] { return UACPlus::ForceCreateElem(&bad, nullptr, false); }));
    // The element count is unchanged, so the refused creation added nothing.
    EXPECT_EQ(ProjectDriver::Model().elements.size(), before);
    ExpectLayersAsArranged();
}

// Deletes a locked element on the open layer, then a wall on layer 4, which is locked and hidden.
TEST_F(ElemEdit, DeletesPastLocks)
{
    API_Guid lockedWall = Add(WallElement, 1, true);
    API_Elem_Head head;
    head.guid = lockedWall;
    EXPECT_TRUE(Undoable([&] { return UACPlus::ForceDeleteElem(&head); }));
    EXPECT_FALSE(Exists(lockedWall));
    head.guid = walls[3];
    EXPECT_TRUE(Undoable([&] { return UACPlus::ForceDeleteElem(&head); }));
    EXPECT_FALSE(Exists(walls[3]));
    ExpectLayersAsArranged();
    // Gone already: reported as a failure.
    EXPECT_FALSE(Undoable([&] { return UACPlus::ForceDeleteElem(&head); }));
    // A null header is refused.
    EXPECT_FALSE(UACPlus::ForceDeleteElem(nullptr));
}

// A plain wall, a locked wall and the door are deleted together in one call.
TEST_F(ElemEdit, DeletesManyOrNone)
{
    API_Guid locked = Add(WallElement, 1, true);
    GS::Array<API_Guid> open;
    open.Push(walls[0]);
    open.Push(locked);
    open.Push(door);
    EXPECT_TRUE(Undoable([&] { return UACPlus::ForceDeleteElems(open, false); }));
    for (const API_Guid& g : open)
        EXPECT_FALSE(Exists(g));

    // On locked layers without leave to open them: nothing is deleted, the locks stay, and
    // the failure is reported.
    API_Guid lockedOnLocked = Add(WallElement, 2, true);
    GS::Array<API_Guid> guarded;
    guarded.Push(walls[1]);
    guarded.Push(lockedOnLocked);
    guarded.Push(walls[2]);
    // walls[1] and the locked wall stand on locked layer 2, and walls[2] on hidden layer 3; with
    // false as the second argument none of them is deleted.
    EXPECT_FALSE(Undoable([&] { return UACPlus::ForceDeleteElems(guarded, false); }));
    for (const API_Guid& g : guarded)
        EXPECT_TRUE(Exists(g));
    EXPECT_TRUE(Model(lockedOnLocked).locked);
    ExpectLayersAsArranged();

    // With true, the same three are deleted, and afterwards the layers are locked again.
    EXPECT_TRUE(Undoable([&] { return UACPlus::ForceDeleteElems(guarded, true); }));
    for (const API_Guid& g : guarded)
        EXPECT_FALSE(Exists(g));
    ExpectLayersAsArranged();

    // One that does not exist: none are deleted.
    GS::Array<API_Guid> withMissing;
    withMissing.Push(walls[3]);
    withMissing.Push(lockedOnLocked);
    // lockedOnLocked was deleted above, so the whole call fails and walls[3] stays.
    EXPECT_FALSE(Undoable([&] { return UACPlus::ForceDeleteElems(withMissing, true); }));
    EXPECT_TRUE(Exists(walls[3]));
    // An empty list counts as done.
    EXPECT_TRUE(Undoable([&] { return UACPlus::ForceDeleteElems(GS::Array<API_Guid>(), true); }));
}

TEST_F(ElemEdit, LocksAndUnlocksOneElement)
{
    // ElementTool takes the element either as a guid, as here, or as a header, as below.
    EXPECT_EQ(Undoable([&] { return UACPlus::ElementTool(walls[0], APITool_Lock); }), NoError);
    EXPECT_TRUE(Model(walls[0]).locked);
    API_Elem_Head head;
    head.guid = walls[0];
    EXPECT_EQ(Undoable([&] { return UACPlus::ElementTool(&head, APITool_Unlock); }), NoError);
    EXPECT_FALSE(Model(walls[0]).locked);
    // Outside an undoable command the lock is refused.
    EXPECT_EQ(UACPlus::ElementTool(walls[0], APITool_Lock), APIERR_NEEDSUNDOSCOPE);
    // A null header gives APIERR_BADPARS.
    EXPECT_EQ(UACPlus::ElementTool(nullptr, APITool_Lock), APIERR_BADPARS);
}

// Traces: Rotate puts orig at the origin (10,20), beg one unit along x at (11,20), and end at the
// origin plus (cos, sin) = (0.6,0.8), (10.6,20.8). Mirror puts beg at the origin and end at the
// origin plus the axis (0,1), (10,21). Drag keeps the vertical shift 1.5 in end z; Stretch does
// not. Elevate and General map to APIEdit_None with zero points.
TEST(ElemEditTables, TransformationsAsEdits)
{
    struct Case {
        API_EditCmdID tran;
        API_EditCmdID type;
        API_EditPoint orig, beg, end;
    };
    API_ActTranPars tran;
    tran.theDisp = {2.0, -3.0};
    tran.theDispZ = 1.5;
    tran.theOrigo = {10.0, 20.0};
    tran.theAxeVect = {0.0, 1.0};
    tran.theCosA = 0.6;
    tran.theSinA = 0.8;
    const Case cases[] = {
        {APIEdit_Drag, APIEdit_Drag, {0, 0, 0}, {0, 0, 0}, {2.0, -3.0, 1.5}},
        {APIEdit_Rotate, APIEdit_Rotate, {10, 20, 0}, {11, 20, 0}, {10.6, 20.8, 0}},
        {APIEdit_Mirror, APIEdit_Mirror, {0, 0, 0}, {10, 20, 0}, {10, 21, 0}},
        {APIEdit_Stretch, APIEdit_Stretch, {0, 0, 0}, {0, 0, 0}, {2.0, -3.0, 0}},
        {APIEdit_Elevate, APIEdit_None, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {APIEdit_General, APIEdit_None, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tran);
        tran.typeID = c.tran;
        API_EditPars edit;
        edit.origC = {9, 9, 9};  // stale values are cleared
        UACPlus::TranToEdit(&tran, &edit);
        EXPECT_EQ(edit.typeID, c.type);
        // withDelete is set for every kind of transformation.
        EXPECT_TRUE(edit.withDelete);
        for (auto [got, want] :
             {std::pair{edit.origC, c.orig}, std::pair{edit.begC, c.beg}, std::pair{edit.endC, c.end}}) {
            EXPECT_DOUBLE_EQ(got.x, want.x);
            EXPECT_DOUBLE_EQ(got.y, want.y);
            EXPECT_DOUBLE_EQ(got.z, want.z);
        }
    }
    API_EditPars edit;
    // A null transformation still sets withDelete.
    UACPlus::TranToEdit(nullptr, &edit);
    EXPECT_TRUE(edit.withDelete);
    // A null target is accepted as well.
    UACPlus::TranToEdit(&tran, nullptr);
}

TEST(ElemEditTables, UndoableSessionDepthNeverGoesBelowZero)
{
    // undoNum is static and shared by every test, so it is reset first; each open adds 1 and each
    // close takes 1 away, stopping at 0.
    UACPlus::undoNum = 0;
    EXPECT_EQ(UACPlus::CloseUndoableSession(), 0);
    EXPECT_EQ(UACPlus::OpenUndoableSession("a"), 1);
    // A null name still opens a session.
    EXPECT_EQ(UACPlus::OpenUndoableSession(nullptr), 2);
    EXPECT_EQ(UACPlus::CloseUndoableSession(), 1);
    EXPECT_EQ(UACPlus::CloseUndoableSession(), 0);
    EXPECT_EQ(UACPlus::CloseUndoableSession(), 0);
}

// Casts a raw number to the element type so the tables can be walked by number, values outside the
// enumeration included.
API_ElemTypeID Type(int t)
{
    return static_cast<API_ElemTypeID>(t);
}

// Types 1 to 27 map to the listed neighbour codes, type 20 to 0; numbers below 1 or above 27, and
// 44, give 0.
TEST(ElemEditTables, NeighbourKindsByType)
{
    const int expected[] = {1,  5,  6,  9,  11, 13, 14, 15, 17, 21, 26, 28, 29, 30,
                            32, 33, 34, 38, 40, 0,  44, 46, 48, 50, 51, 53, 54};
    for (int t = 1; t <= 27; ++t)
        EXPECT_EQ(UACPlus::ElemID_To_NeigID(Type(t)), expected[t - 1]) << t;
    for (int t : {-1, 0, 28, 44, 100})
        EXPECT_EQ(UACPlus::ElemID_To_NeigID(Type(t)), 0) << t;
}

TEST(ElemEditTables, ConvertsTypeCodesToTheirFirstPosition)
{
    struct Case {
        short code, position;
    };
    // Each case pairs a type code with its position; 20, 32 and -5 are not in the table and give
    // 0.
    for (Case c :
         {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{4, 3}, Case{14, 13}, Case{15, 15}, Case{21, 20}, Case{28, 26},
          Case{30, 27}, Case{29, 28}, Case{3, 29}, Case{31, 30}, Case{27, 31}, Case{20, 0}, Case{32, 0}, Case{-5, 0}})
        EXPECT_EQ(UACPlus::ConvertElemType(c.code), c.position) << c.code;
}

TEST(ElemEditTables, DefaultDrawIndexes)
{
    struct Case {
        int first, last;
        short index;
    };
    // The default draw index is constant over each run of consecutive types from 1 to 72; types 29
    // and 30, for example, both give 4.
    const Case runs[] = {{1, 5, 7},   {6, 7, 8},    {8, 10, 7},  {11, 16, 10}, {17, 17, 5}, {18, 18, 6},
                         {19, 22, 9}, {23, 23, 10}, {24, 26, 9}, {27, 27, 10}, {28, 28, 9}, {29, 30, 4},
                         {31, 36, 9}, {37, 45, 7},  {46, 46, 9}, {47, 50, 8},  {51, 72, 7}};
    for (const Case& r : runs)
        for (int t = r.first; t <= r.last; ++t)
            EXPECT_EQ(UACPlus::GetDefaultDrawIndex(Type(t)), r.index) << t;
    // Numbers outside 1 to 72 give 0.
    for (int t : {0, 73, -3})
        EXPECT_EQ(UACPlus::GetDefaultDrawIndex(Type(t)), 0) << t;
}

TEST(ElemEditTables, MainAnd3DElements)
{
    for (int t = 0; t <= 80; ++t) {
        // Main elements are all types below 38 or above 71, plus 43 to 47 and 51 between; 3D
        // elements are 1 to 10 and 37 to 71 without 46.
        bool main = t < 38 || t > 71 || t == 43 || t == 44 || t == 45 || t == 46 || t == 47 || t == 51;
        bool in3D = (t >= 1 && t <= 10) || (t >= 37 && t <= 71 && t != 46);
        EXPECT_EQ(UACPlus::IsMainElement(Type(t)), main) << t;
        EXPECT_EQ(UACPlus::Is3DElement(Type(t)), in3D) << t;
    }
    EXPECT_TRUE(UACPlus::IsMainElement(Type(44)));
    EXPECT_FALSE(UACPlus::IsMainElement(Type(40)));
    EXPECT_FALSE(UACPlus::Is3DElement(Type(46)));
    EXPECT_FALSE(UACPlus::Is3DElement(Type(11)));
}

TEST(ElemEditTables, HostConversions)
{
    EXPECT_EQ(UACPlus::ElemType_To_NeigID(API_WallID), APINeig_Wall);
    EXPECT_EQ(UACPlus::ElemType_To_NeigID(API_ObjectID), APINeig_Object);
    // Type 20 has no neighbour code, nor has a number past the table.
    EXPECT_EQ(UACPlus::ElemType_To_NeigID(Type(20)), APINeig_None);
    EXPECT_EQ(UACPlus::ElemType_To_NeigID(Type(99)), APINeig_None);
    EXPECT_EQ(UACPlus::Neig_To_ElemID(APINeig_Door), API_DoorID);
    // Neighbour code 3 also maps to a wall, though a wall maps to its own code.
    EXPECT_EQ(UACPlus::Neig_To_ElemID(3), API_WallID);  // a further part of a wall
    EXPECT_EQ(UACPlus::Neig_To_ElemID(0), API_ZombieElemID);
    EXPECT_EQ(UACPlus::Neig_To_ElemID(500), API_ZombieElemID);
    // Every type from 1 to 27 that has a neighbour code maps back to itself; 20 is skipped since
    // it has none.
    for (int t = 1; t <= 27; ++t) {
        if (t == 20)
            continue;
        EXPECT_EQ(UACPlus::Neig_To_ElemID(UACPlus::ElemType_To_NeigID(Type(t))), Type(t)) << t;
    }
    EXPECT_EQ(UACPlus::ElemType_To_ElemName(API_WallID), GS::UniString("Wall"));
    EXPECT_EQ(UACPlus::ElemType_To_ElemName(API_HotspotID), GS::UniString("Hotspot"));
    // Type 0 and a number past the table give an empty name.
    EXPECT_EQ(UACPlus::ElemType_To_ElemName(Type(0)), GS::UniString());
    EXPECT_EQ(UACPlus::ElemType_To_ElemName(Type(300)), GS::UniString());
}

TEST_F(ElemEdit, AsksWhatIsSelected)
{
    // SetUp cleared the selection, so nothing is selected yet.
    EXPECT_FALSE(UACPlus::IsAnySelected(API_ZombieElemID, APIVarId_Generic));
    SelectionDriver::UserSelects({FromApi(walls[0])});
    EXPECT_TRUE(UACPlus::IsAnySelected(API_ZombieElemID, APIVarId_Generic));
    // API_ZombieElemID asks about any type; a type asks about that type only.
    EXPECT_TRUE(UACPlus::IsAnySelected(API_WallID, APIVarId_Generic));
    EXPECT_FALSE(UACPlus::IsAnySelected(API_DoorID, APIVarId_Generic));
    EXPECT_FALSE(UACPlus::IsAnySelected(API_WallID, 7));  // walls here are all generic

    SelectionDriver::UserSelects({FromApi(walls[1]), FromApi(door)});
    EXPECT_TRUE(UACPlus::IsAnySelected(API_DoorID, APIVarId_Generic));
    // Elements on locked layers count: the user sees them selected.
    EXPECT_TRUE(UACPlus::IsAnySelected(API_WallID, APIVarId_Generic));

    // A selected element that was deleted since drops out of the selection.
    GS::Array<API_Guid> gone;
    gone.Push(door);
    ASSERT_TRUE(Undoable([&] { return UACPlus::ForceDeleteElems(gone, false); }));
    // The door was deleted while selected, so it is no longer found.
    EXPECT_FALSE(UACPlus::IsAnySelected(API_DoorID, APIVarId_Generic));
    ACAPI_Selection_DeselectAll();
    EXPECT_FALSE(UACPlus::IsAnySelected(API_ZombieElemID, APIVarId_Generic));
}

TEST_F(ElemEdit, FindsTheOwner)
{
    API_Guid owner;
    // The door's owner is found from its own type.
    UACPlus::GetElementOwner(API_DoorID, door, owner);
    EXPECT_EQ(owner, walls[0]);
    owner = door;
    // With API_ZombieElemID as the type, the owner is still found; owner is preset to the door so
    // a result that was not written would show.
    UACPlus::GetElementOwner(API_ZombieElemID, door, owner);
    EXPECT_EQ(owner, walls[0]);
    // Types without an owner, a wrong type, a missing element: the zero guid.
    for (auto [type, guid] :
         {std::pair{API_WallID, walls[0]}, std::pair{API_WindowID, door}, std::pair{API_ZombieElemID, APINULLGuid}}) {
        // Preset to the door so the zero guid proves the output was written.
        owner = door;
        UACPlus::GetElementOwner(type, guid, owner);
        EXPECT_EQ(owner, APINULLGuid);
    }
}

}  // namespace
