// Undoing the user's change of an element that the host notified: edits by their inverse,
// changes by writing the earlier state back, deletions by placing the element again.
#include "UACPlus.hpp"

#include "EditDriver.hpp"
#include "ModelTestSupport.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Host;

namespace {

// An object of part 1 with a width and a label, on layer 1 or on the lockable layer 2, with
// user data and an observer.
class UndoElemChange : public testing::Test {
protected:
    // Layer 2 is copied from layer 1 under a new index and guid. Part 1 has width A of 0.6 and
    // label "seat". The object is observed so the user's edits to it produce notifications.
    void SetUp() override
    {
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        Attribute layer = p.layers.front();
        layer.index = 2;
        layer.guid = Guid::Generate();
        layer.name = "Lockable";
        p.layers.push_back(layer);
        LibraryPart part;
        part.index = 1;
        part.name = "Chair";
        Parameter width;
        width.name = "A";
        width.type = LengthParameter;
        width.number = 0.6;
        Parameter label;
        label.name = "label";
        label.type = TextParameter;
        label.text = "seat";
        part.parameters = {width, label};
        p.libraryParts.push_back(part);
        object = Add(1);
        ACAPI_Element_AttachObserver(ProjectDriver::ToApiGuid(object), 0);
    }

    // Ends any pending notification so that the next test starts with none.
    void TearDown() override { EditDriver::NotificationDone(); }

    // Every placement field is set to a non-default value, so that a restore which skips a field
    // shows up in ExpectSamePlace.
    Guid Add(int layer)
    {
        Project& p = ProjectDriver::Model();
        Element& e = zelvana_test::AddElement(p, ObjectElement);
        e.layer = layer;
        e.libraryPart = 1;
        // The element starts with its part's parameter values, which the user changes later.
        e.extra->parameters = p.libraryParts.front().parameters;
        e.x = 1.0;
        e.y = 2.0;
        e.angle = 0.3;
        e.extra->z = 0.5;
        e.extra->userDataVersion = 2;
        e.extra->userData = {1, 2, 3};
        return e.guid;
    }

    // Dereferences without checking; it is used only with guids known to be in the model.
    static Element& Model(const Guid& g) { return *ProjectDriver::Model().FindElement(g); }

    // Runs UndoElemChange inside an undoable command, passes nullptr for the other three arguments
    // and returns the guid it reports.
    static API_Guid Undo(const API_NotifyElementType& note)
    {
        API_Guid result = APINULLGuid;
        EXPECT_EQ(ACAPI_CallUndoableCommand("undo",
                                            [&] {
                                                result = UACPlus::UndoElemChange(&note, nullptr, nullptr, nullptr);
                                                return NoError;
                                            }),
                  NoError);
        return result;
    }

    static void ExpectSamePlace(const Element& now, const Element& before)
    {
        EXPECT_NEAR(now.x, before.x, 1e-12);
        EXPECT_NEAR(now.y, before.y, 1e-12);
        // Angles are compared modulo 2π, so a restored angle of 0.3 + 2π still matches 0.3.
        EXPECT_NEAR(std::remainder(now.angle - before.angle, 2.0 * M_PI), 0.0, 1e-12);
        EXPECT_NEAR(now.extra->z, before.extra->z, 1e-12);
        // Parameters, layer and user data must match exactly; only the coordinates get a
        // tolerance.
        EXPECT_EQ(now.extra->parameters, before.extra->parameters);
        EXPECT_EQ(now.layer, before.layer);
        EXPECT_EQ(now.extra->userData, before.extra->userData);
    }

    Guid object;
};

// Only the edit type is set here; each caller fills in the fields its edit uses.
API_ActTranPars Tran(API_EditCmdID type)
{
    API_ActTranPars t;
    t.typeID = type;
    return t;
}

TEST_F(UndoElemChange, UserEditsAndChangesAreReversed)
{
    API_ActTranPars drag = Tran(APIEdit_Drag);
    // The drag moves by (3, -1) in plan and 2 in height, so both the plan and the z restore are
    // exercised.
    drag.theDisp = {3.0, -1.0};
    drag.theDispZ = 2.0;
    API_ActTranPars rotate = Tran(APIEdit_Rotate);
    rotate.theOrigo = {5.0, 5.0};
    // The rotation of 0.7 radians about (5,5) is given as its cosine and sine.
    rotate.theCosA = std::cos(0.7);
    rotate.theSinA = std::sin(0.7);
    API_ActTranPars mirror = Tran(APIEdit_Mirror);
    mirror.theOrigo = {0.0, 3.0};
    // The mirror axis passes through (0,3) in direction (1,1).
    mirror.theAxeVect = {1.0, 1.0};
    API_ActTranPars elevate = Tran(APIEdit_Elevate);
    elevate.theDispZ = 1.5;
    // The change alters both parameters, x and the user data, so the undo has to write back more
    // than geometry.
    const std::function<void(Element&)> reparametrise = [](Element& e) {
        e.extra->parameters[0].number = 9.0;
        e.extra->parameters[1].text = "bench";
        e.x = 4.0;
        e.extra->userData = {9};
    };
    struct Case {
        const char* name;
        std::function<API_NotifyElementType(const Guid&)> user;
    };
    const Case cases[] = {
        {"drag", [&](const Guid& g) { return EditDriver::UserEdits(g, drag); }},
        {"rotate about a point", [&](const Guid& g) { return EditDriver::UserEdits(g, rotate); }},
        {"mirror", [&](const Guid& g) { return EditDriver::UserEdits(g, mirror); }},
        {"elevate", [&](const Guid& g) { return EditDriver::UserEdits(g, elevate); }},
        {"parameter change", [&](const Guid& g) { return EditDriver::UserChanges(g, reparametrise); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Element before = Model(object);
        const API_NotifyElementType note = c.user(object);
        // Checks first that the user's action really changed the element; otherwise the later
        // comparison would prove nothing.
        EXPECT_NE(Model(object), before);
        EXPECT_EQ(Undo(note), ProjectDriver::ToApiGuid(object));
        ExpectSamePlace(Model(object), before);
        // The notification is ended after each case, so the next undo sees only its own note.
        EditDriver::NotificationDone();
    }
}

TEST_F(UndoElemChange, DeletedElementComesBackUnderANewGuid)
{
    const Element before = Model(object);
    const API_NotifyElementType note = EditDriver::UserDeletes(object);
    ASSERT_EQ(ProjectDriver::Model().FindElement(object), nullptr);
    const API_Guid back = Undo(note);
    ASSERT_NE(back, APINULLGuid);
    // The deleted element comes back as a new element under a new guid. It keeps the part, the
    // user data version and the placement, and it is observed again.
    EXPECT_NE(back, ProjectDriver::ToApiGuid(object));
    const Guid g = ProjectDriver::FromApiGuid(back);
    ASSERT_NE(ProjectDriver::Model().FindElement(g), nullptr);
    const Element& now = Model(g);
    EXPECT_EQ(now.libraryPart, before.libraryPart);
    EXPECT_EQ(now.extra->userDataVersion, before.extra->userDataVersion);
    ExpectSamePlace(now, before);
    EXPECT_TRUE(EditDriver::IsObserved(g));
}

TEST_F(UndoElemChange, ElementOnALockedLayerIsPutBackAndTheLayerStaysLocked)
{
    const Guid locked = Add(2);
    const Element before = Model(locked);
    const API_NotifyElementType note = EditDriver::UserChanges(locked, [](Element& e) {
        e.extra->parameters[0].number = 2.0;
        e.extra->z = 7.0;
    });
    // The layer is locked after the change but before the undo. The earlier state is still written
    // back, and the lock is left as it was.
    ProjectDriver::Model().FindAttribute(LayerType, 2)->locked = true;
    EXPECT_EQ(Undo(note), ProjectDriver::ToApiGuid(locked));
    EXPECT_EQ(Model(locked).extra->parameters, before.extra->parameters);
    EXPECT_EQ(Model(locked).extra->z, before.extra->z);
    EXPECT_TRUE(ProjectDriver::Model().FindAttribute(LayerType, 2)->locked);
}

TEST_F(UndoElemChange, OtherNotificationsChangeNothing)
{
    const API_NotifyElementType edit = EditDriver::UserEdits(object, Tran(APIEdit_Elevate));
    // A full copy of the project, so any change the undo makes to the model is caught.
    const Project before = ProjectDriver::Model();
    // New, Copy and Undo notifications still return the element's guid but leave the model
    // unchanged.
    for (API_NotifyElementID kind : {APINotifyElement_New, APINotifyElement_Copy, APINotifyElement_Undo}) {
        API_NotifyElementType note = edit;
        note.notifID = kind;
        EXPECT_EQ(Undo(note), ProjectDriver::ToApiGuid(object));
        EXPECT_TRUE(ProjectDriver::Model() == before);
    }
    // Nothing notified: nothing to go back to.
    EditDriver::NotificationDone();
    EXPECT_EQ(Undo(edit), APINULLGuid);
    EXPECT_TRUE(ProjectDriver::Model() == before);
}

}  // namespace
