// Notifications of the user's changes of elements: the state before a change, the
// transformation of an edit, and the observers add-ons attach.
#include "Session.hpp"

#include "ACAPI/Notification.hpp"
#include "EditDriver.hpp"

#include <algorithm>

using namespace Host;

// Serves the element as it stood before the change being notified, which Notify keeps in the
// session. Only that parent's GUID is accepted, and only until NotificationDone clears it.
GSErrCode ACAPI_Notification_GetParentElement(API_Element* element, API_ElementMemo* memo, UInt64 mask,
                                              API_ElementUserData* userData)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    Session& s = CurrentSession();
    if (!s.notifiedParent || s.notifiedParent->guid != FromApi(element->header.guid))
        return APIERR_BADID;
    // Served from a project holding the parent alone, through the same readers as any element.
    const Element& parent = *s.notifiedParent;
    Project& p = CurrentProject();
    Element* live = p.FindElement(parent.guid);
    Element keptLive;
    // The parent is swapped into the live project while it is read. An edited or changed element
    // is replaced and its current state is kept aside; a deleted one is appended.
    if (live != nullptr) {
        keptLive = *live;
        *live = parent;
    } else {
        p.elements.push_back(parent);
    }
    // The read tries the floor-plan mask first and retries with no mask. Memo and user data are
    // read only after a successful read, and only when asked for.
    GSErrCode err = ACAPI_Element_Get(element, APIElemMask_FromFloorplan);
    if (err != NoError)
        err = ACAPI_Element_Get(element, 0);
    if (err == NoError && memo != nullptr)
        err = ACAPI_Element_GetMemo(element->header.guid, memo, mask);
    if (err == NoError && userData != nullptr)
        err = ACAPI_Element_GetUserData(&element->header, userData);
    // The project is restored however the reads ended: the current state goes back, or the
    // appended copy is popped.
    if (live != nullptr)
        *p.FindElement(parent.guid) = std::move(keptLive);
    else
        p.elements.pop_back();
    return err;
}

// Only an edit carries transformation parameters. After a change, a deletion or NotificationDone,
// APIERR_GENERAL is returned.
GSErrCode ACAPI_Notification_GetTranParams(API_ActTranPars* actTranPars)
{
    if (actTranPars == nullptr)
        return APIERR_BADPARS;
    const Session& s = CurrentSession();
    if (!s.notifiedTran)
        return APIERR_GENERAL;
    *actTranPars = *s.notifiedTran;
    return NoError;
}

// The element must exist in the current project. The flags are ignored, and a GUID already
// observed is not added twice.
GSErrCode ACAPI_Element_AttachObserver(const API_Guid& elemGuid, GSFlags)
{
    Guid g = FromApi(elemGuid);
    if (CurrentProject().FindElement(g) == nullptr)
        return APIERR_BADID;
    std::vector<Guid>& observed = CurrentSession().observed;
    if (std::find(observed.begin(), observed.end(), g) == observed.end())
        observed.push_back(g);
    return NoError;
}

namespace Host::EditDriver {

namespace {

// Keeps the pre-change element for ACAPI_Notification_GetParentElement and builds the notification
// header from it.
API_NotifyElementType Notify(API_NotifyElementID kind, const Element& before)
{
    Session& s = CurrentSession();
    s.notifiedParent = before;
    API_NotifyElementType note;
    note.notifID = kind;
    note.elemHead.guid = ToApi(before.guid);
    note.elemHead.type = API_ElemType(static_cast<API_ElemTypeID>(before.type));
    note.elemHead.layer = before.layer;
    note.elemHead.floorInd = static_cast<short>(before.floor);
    return note;
}

// Throws std::invalid_argument naming the GUID, so no notification is made for a missing element.
Element& Existing(const Guid& element)
{
    Element* e = CurrentProject().FindElement(element);
    if (e == nullptr)
        throw std::invalid_argument("no element " + element.ToString());
    return *e;
}

}  // namespace

API_NotifyElementType UserEdits(const Guid& element, const API_ActTranPars& tran)
{
    Element& e = Existing(element);
    Element before = e;
    API_EditPars edit;
    edit.typeID = tran.typeID;
    edit.withDelete = true;
    // Turns the transformation into edit coordinates; other kinds keep the defaults. For a
    // rotation, begC lies one unit along x from the origin and endC lies at the cosine and sine:
    // 90° gives begC (ox+1, oy) and endC (ox, oy+1).
    switch (tran.typeID) {
        case APIEdit_Drag: edit.endC = {tran.theDisp.x, tran.theDisp.y, tran.theDispZ}; break;
        case APIEdit_Elevate: edit.endC.z = tran.theDispZ; break;
        case APIEdit_Rotate:
            edit.origC = {tran.theOrigo.x, tran.theOrigo.y, 0.0};
            edit.begC = {tran.theOrigo.x + 1.0, tran.theOrigo.y, 0.0};
            edit.endC = {tran.theOrigo.x + tran.theCosA, tran.theOrigo.y + tran.theSinA, 0.0};
            break;
        case APIEdit_Mirror:
            edit.begC = {tran.theOrigo.x, tran.theOrigo.y, 0.0};
            edit.endC = {tran.theOrigo.x + tran.theAxeVect.x, tran.theOrigo.y + tran.theAxeVect.y, 0.0};
            break;
        default: break;
    }
    TransformElement(e, edit);
    API_NotifyElementType note = Notify(APINotifyElement_Edit, before);
    // This is set after Notify, which leaves it untouched, so the transformation travels with this
    // notification.
    CurrentSession().notifiedTran = tran;
    return note;
}

API_NotifyElementType UserChanges(const Guid& element, const std::function<void(Element&)>& change)
{
    Element& e = Existing(element);
    Element before = e;
    change(e);
    // A change carries no transformation, so GetTranParams fails while it is notified.
    CurrentSession().notifiedTran.reset();
    return Notify(APINotifyElement_Change, before);
}

API_NotifyElementType UserDeletes(const Guid& element)
{
    Element before = Existing(element);
    // Every element with the GUID is removed. The parent read then serves the copy by appending it
    // for a moment.
    std::erase_if(CurrentProject().elements, [&](const Element& e) { return e.guid == element; });
    CurrentSession().notifiedTran.reset();
    return Notify(APINotifyElement_Delete, before);
}

void NotificationDone()
{
    CurrentSession().notifiedParent.reset();
    CurrentSession().notifiedTran.reset();
}

bool IsObserved(const Guid& element)
{
    const std::vector<Guid>& observed = CurrentSession().observed;
    return std::find(observed.begin(), observed.end(), element) != observed.end();
}

std::optional<API_Box> ZoomBox()
{
    return CurrentSession().zoomBox;
}

}  // namespace Host::EditDriver
