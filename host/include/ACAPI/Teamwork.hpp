// Teamwork: a shared project whose members reserve lockable object sets (the property and
// classification set, the building materials, ...) before they may change what they hold.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/HashSet.hpp"
#include "GS/PagedArray.hpp"
#include "GS/UniString.hpp"

enum API_LockableStatus {
    APILockableStatus_Free = 1,          // nobody holds it: it can be reserved
    APILockableStatus_Editable = 2,      // the current user holds it
    APILockableStatus_Locked = 3,        // another member holds it
    APILockableStatus_NotAvailable = 4,  // not reachable (offline)
    APILockableStatus_NotExist = 5       // no such set, or not a Teamwork project
};

struct API_UserInfo {
    short userId = 0;
    GS::UniString loginName;
    GS::UniString fullName;
    bool connected = false;
};

struct API_SharingInfo {
    GS::Array<API_UserInfo> users;
};

// The set's identifier, or APINULLGuid when the project has no set of that name.
API_Guid ACAPI_Teamwork_FindLockableObjectSet(const GS::UniString& objectSetName);

// The set's status for the current user; `conflicts`, when given, receives the holder's id
// for a set that another member holds.
API_LockableStatus ACAPI_Teamwork_GetLockableStatus(const API_Guid& objectId,
                                                    GS::PagedArray<short>* conflicts = nullptr);

// Whether the Teamwork project is connected to its server (false outside Teamwork).
bool ACAPI_Teamwork_IsOnline();

// The project's members. APIERR_NOTEAMWORKPROJECT in a solo project.
GSErrCode ACAPI_Teamwork_ProjectSharing(API_SharingInfo* info);

// Reserves a free set for the current user. Refused with APIERR_NOTMINE (the holder goes to
// `conflicts`) when another member holds it, APIERR_REFUSEDCMD offline,
// APIERR_NOTEAMWORKPROJECT in a solo project. The stand-in never shows dialogs.
GSErrCode ACAPI_Teamwork_ReserveLockable(const API_Guid& objectId, GS::PagedArray<short>* conflicts = nullptr,
                                         bool enableDialogs = true);
// Gives back a set that the current user holds.
GSErrCode ACAPI_Teamwork_ReleaseLockable(const API_Guid& objectId, bool enableDialogs = true);

// Called after the holder of a watched set changed: the set's id and its new holder (0 free).
using APILockChangeHandlerProc = GSErrCode(const API_Guid& objectId, short ownerId);

// Installs the one handler of the calling add-on (null removes it). With `filter` only the
// listed sets are reported, else all.
GSErrCode ACAPI_Notification_CatchLockableReservationChange(APILockChangeHandlerProc* handlerProc,
                                                            const GS::HashSet<API_Guid>* filter = nullptr);
