// Reversing a change of one element that the host notified: the element's earlier state
// comes from the notification, and is put back by the inverse edit, by writing it back whole,
// or by placing the element again.
#include "UACPlus.hpp"

namespace {

// The inverse of an edit that ACAPI_Element_Edit can apply; false for the other edits.
bool InverseEdit(const API_ActTranPars& t, API_EditPars& edit)
{
    edit = API_EditPars{};
    edit.withDelete = true;
    edit.typeID = t.typeID;
    switch (t.typeID) {
        case APIEdit_Drag: edit.endC = {-t.theDisp.x, -t.theDisp.y, -t.theDispZ}; return true;
        case APIEdit_Elevate: edit.endC.z = -t.theDispZ; return true;
        case APIEdit_Mirror:  // a mirror is its own inverse
            edit.begC = {t.theOrigo.x, t.theOrigo.y, 0.0};
            edit.endC = {t.theOrigo.x + t.theAxeVect.x, t.theOrigo.y + t.theAxeVect.y, 0.0};
            return true;
        case APIEdit_Rotate:
            edit.origC = {t.theOrigo.x, t.theOrigo.y, 0.0};
            edit.begC = {t.theOrigo.x + 1.0, t.theOrigo.y, 0.0};
            edit.endC = {t.theOrigo.x + t.theCosA, t.theOrigo.y - t.theSinA, 0.0};
            return true;
        default: return false;
    }
}

// Releases what the undo fetched, whichever way it ends.
struct Fetched {
    API_Element element;
    API_ElementMemo memo;
    API_ElementUserData userData;
    bool haveMemo = false;

    Fetched() = default;
    Fetched(const Fetched&) = delete;
    Fetched& operator=(const Fetched&) = delete;
    ~Fetched()
    {
        if (haveMemo)
            ACAPI_DisposeElemMemoHdls(&memo);
        BMKillHandle(&userData.dataHdl);
    }
};

}  // namespace

API_Guid UACPlus::UndoElemChange(const API_NotifyElementType* note, API_ActTranPars* tran, API_Element* elem,
                                 API_ElementMemo* memo)
{
    if (note == nullptr)
        return APINULLGuid;
    const API_NotifyElementID kind = note->notifID;
    if (kind != APINotifyElement_Change && kind != APINotifyElement_Edit && kind != APINotifyElement_Delete)
        return note->elemHead.guid;

    Fetched fetched;
    fetched.element.header.guid = note->elemHead.guid;
    API_Element* state = elem;
    API_ElementMemo* stateMemo = memo;
    if (elem == nullptr || memo == nullptr) {
        if (ACAPI_Notification_GetParentElement(&fetched.element, &fetched.memo, APIMemoMask_AddPars,
                                                &fetched.userData) != NoError)
            return APINULLGuid;  // no earlier state to go back to
        fetched.haveMemo = true;
        state = &fetched.element;
        stateMemo = &fetched.memo;
    } else {
        // The caller's state has no user data: it is the notified one all the same.
        API_Element scratch;
        scratch.header.guid = note->elemHead.guid;
        ACAPI_Notification_GetParentElement(&scratch, nullptr, 0, &fetched.userData);
    }

    API_ActTranPars edit;
    if (kind == APINotifyElement_Edit) {
        if (tran != nullptr)
            edit = *tran;
        else if (ACAPI_Notification_GetTranParams(&edit) != NoError)
            return APINULLGuid;
    }

    if (kind == APINotifyElement_Delete) {
        state->header.guid = APINULLGuid;
        if (ACAPI_Element_Create(state, stateMemo) != NoError)
            return APINULLGuid;
        ACAPI_Element_AttachObserver(state->header.guid, 0);
        ACAPI_Element_SetUserData(&state->header, &fetched.userData);
        return state->header.guid;
    }

    API_EditPars inverse;
    if (kind == APINotifyElement_Edit && InverseEdit(edit, inverse)) {
        GS::Array<API_Neig> one;
        API_Neig neig;
        neig.neigID = APINeig_Object;
        neig.guid = note->elemHead.guid;
        one.Push(neig);
        if (ACAPI_Element_Edit(&one, inverse) != NoError)
            return APINULLGuid;
        return note->elemHead.guid;
    }
    if (kind == APINotifyElement_Edit && edit.typeID != APIEdit_General && edit.typeID != APIEdit_Stretch &&
        edit.typeID != APIEdit_VertStretch)
        return note->elemHead.guid;  // an edit this helper does not reverse

    API_Element mask;
    ACAPI_ELEMENT_MASK_SETFULL(mask);
    state->header.guid = note->elemHead.guid;
    if (!ForceChangeElem(state, &mask, stateMemo, APIMemoMask_AddPars))
        return APINULLGuid;
    ACAPI_Element_SetUserData(&state->header, &fetched.userData);
    return note->elemHead.guid;
}
