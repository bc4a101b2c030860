// The Teamwork state of the add-on's own objects.
#include "UACPlus.hpp"

// Rates the Teamwork owner of the add-on object named `name` against `userId`, or against the
// project's current user when it is null. No object found, or a failed owner query, gives 0.
short UACPlus::GetAddOnObjectTWStatus(const GS::UniString& name, short* userId, bool unique)
{
    API_Guid guid = APINULLGuid;
    if (unique)
        ACAPI_AddOnObject_GetUniqueObjectGuidFromName(name, &guid);
    else
        ACAPI_AddOnObject_GetObjectGuidFromName(name, &guid);
    if (guid == APINULLGuid)
        return 0;
    short user = 0;
    if (userId != nullptr) {
        user = *userId;
    } else {
        API_ProjectInfo info;
        GetProjectInfo(&info, true);
        user = info.userId;
    }
    short owner = 0;
    if (ACAPI_AddOnObject_GetTeamworkOwnerId(guid, &owner) != NoError)
        return 0;
    // 3: no valid user or own object; 2: unowned; 1: another user's; 4 and 5: owners -1 and -2.
    if (user < 1 || owner == user)
        return 3;
    if (owner == 0)
        return 2;
    if (owner > 0)
        return 1;
    if (owner == -1)
        return 4;
    if (owner == -2)
        return 5;
    return 0;
}
