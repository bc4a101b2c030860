// The host's changing and deleting of elements, its selection and its neighbour kinds and
// type names: what it does and what it refuses.
#include "ACAPinc.h"
#include "ProjectDriver.hpp"
#include "SelectionDriver.hpp"

#include <gtest/gtest.h>

using namespace Host;

namespace {

class ElementEdit : public testing::Test {
protected:
    void SetUp() override
    {
        // A new project gets two extra layers and one library part. Layer 2 is a locked copy of
        // the first layer and layer 3 a hidden, unlocked one, so each layer has a single reason to
        // refuse.
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        Attribute locked = p.layers.front();
        locked.index = 2;
        locked.guid = Guid::Generate();
        locked.locked = true;
        p.layers.push_back(locked);
        Attribute hidden = locked;
        hidden.index = 3;
        hidden.guid = Guid::Generate();
        hidden.locked = false;
        hidden.hidden = true;
        p.layers.push_back(hidden);
        LibraryPart part;
        part.index = 1;
        part.name = "Chair";
        p.libraryParts.push_back(part);
        // The four elements are an object on the open layer 1, a wall on each of layers 2 and 3,
        // and a locked wall on layer 1. The selection is cleared last so each test starts with
        // none.
        open = Add(ObjectElement, 1);
        onLocked = Add(WallElement, 2);
        onHidden = Add(WallElement, 3);
        lockedElem = Add(WallElement, 1);
        Model(lockedElem).locked = true;
        ACAPI_Selection_DeselectAll();
    }

    API_Guid Add(int type, int layer)
    {
        // Every element goes into the first database, and only objects get library part 1.
        Project& p = ProjectDriver::Model();
        Element e;
        e.guid = Guid::Generate();
        e.type = type;
        e.database = p.databases.front().guid;
        e.layer = layer;
        e.libraryPart = type == ObjectElement ? 1 : 0;
        p.elements.push_back(e);
        return ProjectDriver::ToApiGuid(e.guid);
    }
    static Element& Model(const API_Guid& g)
    {
        // The pointer is dereferenced without a check, so the guid must belong to an element that
        // exists.
        return *ProjectDriver::Model().FindElement(ProjectDriver::FromApiGuid(g));
    }
    static bool Exists(const API_Guid& g)
    {
        return ProjectDriver::Model().FindElement(ProjectDriver::FromApiGuid(g)) != nullptr;
    }
    static GSErrCode Undoable(const std::function<GSErrCode()>& body)
    {
        // The body's own result is returned, because the command is always told NoError. If the
        // body never runs, APIERR_GENERAL is returned.
        GSErrCode result = APIERR_GENERAL;
        ACAPI_CallUndoableCommand("edit", [&] {
            result = body();
            return NoError;
        });
        return result;
    }

    API_Guid open, onLocked, onHidden, lockedElem;
};

TEST_F(ElementEdit, ChangesOnlyTheMaskedFields)
{
    API_Element elem;
    API_Element mask;
    elem.header.guid = open;
    elem.header.layer = 3;
    elem.header.floorInd = 2;
    elem.object.pos = {4.0, 5.0};
    elem.object.angle = 1.0;
    // Only the mask's pos.x is set, so only x changes to 4, while y, layer and floor keep 0, 1 and
    // 0.
    mask.object.pos.x = 1.0;
    ASSERT_EQ(Undoable([&] { return ACAPI_Element_Change(&elem, &mask, nullptr, 0, true); }), NoError);
    EXPECT_EQ(Model(open).x, 4.0);
    EXPECT_EQ(Model(open).y, 0.0);
    EXPECT_EQ(Model(open).layer, 1);
    EXPECT_EQ(Model(open).floor, 0);
    // The record is read back as the host now has it.
    EXPECT_EQ(elem.object.pos.y, 0.0);
    EXPECT_EQ(elem.header.layer, 1);

    ACAPI_ELEMENT_MASK_SETFULL(mask);
    elem.header.layer = 3;
    elem.header.floorInd = 2;
    elem.object.pos = {4.0, 5.0};
    elem.object.angle = 1.0;
    ASSERT_EQ(Undoable([&] { return ACAPI_Element_Change(&elem, &mask, nullptr, 0, true); }), NoError);
    EXPECT_EQ(Model(open).layer, 3);
    EXPECT_EQ(Model(open).floor, 2);
    EXPECT_EQ(Model(open).y, 5.0);
    EXPECT_EQ(Model(open).angle, 1.0);
    // One undo step is recorded per Undoable call.
    EXPECT_EQ(ProjectDriver::UndoSteps().size(), 2u);
}

TEST_F(ElementEdit, ChangeRefusals)
{
    API_Element mask;
    ACAPI_ELEMENT_MASK_SETFULL(mask);
    struct Case {
        API_Guid guid;
        API_AttributeIndex layer;
        bool undoable;
        GSErrCode expected;
    };
    // The cases are: no undo scope; locked layer; hidden layer, which is refused as locked too;
    // locked element; layer 9, which does not exist; and a null guid.
    const Case cases[] = {
        {open, 1, false, APIERR_NEEDSUNDOSCOPE}, {onLocked, 2, true, APIERR_LAYERLOCKED},
        {onHidden, 3, true, APIERR_LAYERLOCKED}, {lockedElem, 1, true, APIERR_ELEMLOCKED},
        {open, 9, true, APIERR_BADINDEX},        {APINULLGuid, 1, true, APIERR_BADID},
    };
    for (const Case& c : cases) {
        // The whole project is snapshotted, so a refused change must leave every part of the model
        // as it was.
        Project before = ProjectDriver::Model();
        API_Element elem;
        elem.header.guid = c.guid;
        elem.header.layer = c.layer;
        elem.header.floorInd = 5;
        auto change = [&] { return ACAPI_Element_Change(&elem, &mask, nullptr, 0, true); };
        EXPECT_EQ(c.undoable ? Undoable(change) : change(), c.expected);
        EXPECT_TRUE(ProjectDriver::Model() == before);
    }
    API_Element elem;
    // A null mask is refused as a bad parameter.
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_Change(&elem, nullptr, nullptr, 0, true); }), APIERR_BADPARS);
    // Parameters of an element that has no library part.
    API_ElementMemo memo;
    ASSERT_EQ(ACAPI_Element_GetMemo(open, &memo, APIMemoMask_AddPars), NoError);
    ASSERT_NE(memo.params, nullptr);
    // The wall is unlocked first, so that the only reason to refuse the object's parameters is
    // that the wall has no library part.
    Model(lockedElem).locked = false;
    elem.header.guid = lockedElem;
    API_Element none;
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_Change(&elem, &none, &memo, APIMemoMask_AddPars, true); }),
              APIERR_BADPARS);
    ACAPI_DisposeElemMemoHdls(&memo);
}

TEST_F(ElementEdit, DeletesAllOrNone)
{
    struct Case {
        std::vector<API_Guid> guids;
        GSErrCode expected;
    };
    // Each list pairs the open object with one refused element, and the object must survive every
    // refused call: deletion is all or none.
    const Case refused[] = {
        {{open, onLocked}, APIERR_LAYERLOCKED},
        {{open, onHidden}, APIERR_LAYERLOCKED},
        {{open, lockedElem}, APIERR_ELEMLOCKED},
        {{open, APINULLGuid}, APIERR_BADID},
    };
    for (const Case& c : refused) {
        GS::Array<API_Guid> guids;
        for (const API_Guid& g : c.guids)
            guids.Push(g);
        EXPECT_EQ(Undoable([&] { return ACAPI_Element_Delete(guids); }), c.expected);
        EXPECT_TRUE(Exists(open));
    }
    GS::Array<API_Guid> one;
    one.Push(open);
    EXPECT_EQ(ACAPI_Element_Delete(one), APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_Delete(one); }), NoError);
    EXPECT_FALSE(Exists(open));
    // Deleting an empty list succeeds and does nothing.
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_Delete(GS::Array<API_Guid>()); }), NoError);
}

TEST_F(ElementEdit, DeletionIsUndoneWithAFailedCommand)
{
    GS::Array<API_Guid> one;
    one.Push(open);
    // The delete succeeds inside the command, but the command then fails, and the deletion is
    // rolled back.
    EXPECT_NE(ACAPI_CallUndoableCommand("fails",
                                        [&] {
                                            EXPECT_EQ(ACAPI_Element_Delete(one), NoError);
                                            return APIERR_GENERAL;
                                        }),
              NoError);
    EXPECT_TRUE(Exists(open));
}

TEST_F(ElementEdit, TheUsersSelection)
{
    API_SelectionInfo info;
    GS::Array<API_Neig> neigs;
    ASSERT_EQ(ACAPI_Selection_Get(&info, &neigs, false), NoError);
    EXPECT_EQ(info.typeID, API_SelEmpty);
    EXPECT_TRUE(neigs.IsEmpty());

    // The wall on the locked layer is selected but not editable, so 2 elements are counted with 1
    // editable, in the order the user picked them.
    SelectionDriver::UserSelects({ProjectDriver::FromApiGuid(onLocked), ProjectDriver::FromApiGuid(open)});
    ASSERT_EQ(ACAPI_Selection_Get(&info, &neigs, false), NoError);
    EXPECT_EQ(info.typeID, API_SelElems);
    EXPECT_EQ(info.sel_nElem, 2);
    EXPECT_EQ(info.sel_nElemEdit, 1);
    ASSERT_EQ(neigs.GetSize(), 2u);
    EXPECT_EQ(neigs[0].guid, onLocked);
    EXPECT_EQ(neigs[0].neigID, APINeig_Wall);
    EXPECT_EQ(neigs[1].neigID, APINeig_Object);
    // With true, only the editable elements are returned.
    ASSERT_EQ(ACAPI_Selection_Get(&info, &neigs, true), NoError);
    ASSERT_EQ(neigs.GetSize(), 1u);
    EXPECT_EQ(neigs[0].guid, open);

    // Adding and taking out; an element on a hidden layer or unknown is refused whole.
    GS::Array<API_Neig> more;
    // A locked element can still be added to the selection.
    more.Push(API_Neig{APINeig_Wall, lockedElem, 0});
    EXPECT_EQ(ACAPI_Selection_Select(more, true), NoError);
    EXPECT_EQ(SelectionDriver::Selection().size(), 3u);
    // One element on a hidden layer makes the whole call fail, so the selection stays at 3.
    more.Push(API_Neig{APINeig_Wall, onHidden, 0});
    EXPECT_EQ(ACAPI_Selection_Select(more, false), APIERR_BADPARS);
    EXPECT_EQ(SelectionDriver::Selection().size(), 3u);
    more[1].guid = APINULLGuid;
    EXPECT_EQ(ACAPI_Selection_Select(more, false), APIERR_BADID);
    // The remaining list holds only the locked wall, and calling with false takes it back out,
    // leaving 2.
    more.Pop();
    EXPECT_EQ(ACAPI_Selection_Select(more, false), NoError);
    EXPECT_EQ(SelectionDriver::Selection().size(), 2u);
    EXPECT_EQ(ACAPI_Selection_DeselectAll(), NoError);
    EXPECT_TRUE(SelectionDriver::Selection().empty());
    EXPECT_EQ(ACAPI_Selection_Get(nullptr, &neigs, false), APIERR_BADPARS);
}

TEST(ElementKinds, NeighbourKindsAndNames)
{
    struct Case {
        API_NeigID neig;
        GSErrCode expected;
        int type;
    };
    // Several neighbour ids may share one element type, and 0, 56 and -1 are refused with the type
    // reported as 0.
    for (Case c : {Case{1, NoError, 1}, Case{4, NoError, 1}, Case{5, NoError, 2}, Case{39, NoError, 18},
                   Case{40, NoError, 19}, Case{43, NoError, 19}, Case{44, NoError, 21}, Case{55, NoError, 27},
                   Case{0, APIERR_BADPARS, 0}, Case{56, APIERR_BADPARS, 0}, Case{-1, APIERR_BADPARS, 0}}) {
        API_ElemTypeID type = API_ZombieElemID;
        EXPECT_EQ(ACAPI_Element_NeigIDToElemType(c.neig, type), c.expected) << c.neig;
        EXPECT_EQ(static_cast<int>(type), c.type) << c.neig;
    }
    API_NeigID neig = 0;
    EXPECT_EQ(ACAPI_Element_ElemTypeToNeigID(API_ElemType(API_ZoneID), neig), NoError);
    EXPECT_EQ(neig, APINeig_Zone);
    // Type 20 has no neighbour id, and type 28 has no name.
    EXPECT_EQ(ACAPI_Element_ElemTypeToNeigID(API_ElemType(static_cast<API_ElemTypeID>(20)), neig), APIERR_BADPARS);
    GS::UniString name;
    EXPECT_EQ(ACAPI_Element_GetElemTypeName(API_ElemType(API_DoorID), name), NoError);
    EXPECT_EQ(name, GS::UniString("Door"));
    EXPECT_EQ(ACAPI_Element_GetElemTypeName(API_ElemType(static_cast<API_ElemTypeID>(28)), name), APIERR_BADID);
}

}  // namespace
