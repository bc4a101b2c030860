// What the host tells an add-on about a change of an element the user made: which element
// and what happened, its state before, and the transformation of an edit.
#pragma once

#include "ACAPI/Element.hpp"
#include "ACAPI/ElementEdit.hpp"

enum API_NotifyElementID : Int32 {
    APINotifyElement_None = 0,
    APINotifyElement_New = 1,
    APINotifyElement_Copy = 2,
    APINotifyElement_Change = 3,  // its settings or parameters changed
    APINotifyElement_Edit = 4,    // moved, rotated, mirrored, elevated or stretched
    APINotifyElement_Delete = 5,
    APINotifyElement_Undo = 6
};

struct API_NotifyElementType {
    API_NotifyElementID notifID = APINotifyElement_None;
    API_Elem_Head elemHead;
};

// The element of `element->header.guid` as it was before the change being notified, with the
// memo parts of `mask` and, when `userData` is given, its user data (a new handle). APIERR_BADID
// when no change of that element is being notified.
GSErrCode ACAPI_Notification_GetParentElement(API_Element* element, API_ElementMemo* memo, UInt64 mask,
                                              API_ElementUserData* userData);
// The transformation of the edit being notified; APIERR_GENERAL when none is.
GSErrCode ACAPI_Notification_GetTranParams(API_ActTranPars* actTranPars);

// Asks the host to notify the add-on of the user's changes of the element.
GSErrCode ACAPI_Element_AttachObserver(const API_Guid& elemGuid, GSFlags notifyFlags = 0);
