/*
 * Reads the host's Teamwork state for the lockable set named SetName, looking the set up again on
 * each call. Editable joins both checks, so a project outside Teamwork always counts as editable.
 */
#include "PropertiesReservation.hpp"

#include "UACPlus.hpp"

namespace PropertiesReservation {

const char SetName[] = "ClassificationsAndProperties";

bool InTeamwork()
{
    API_ProjectInfo info;
    UACPlus::GetProjectInfo(&info, true);
    return info.teamwork;
}

API_Guid SetGuid()
{
    return ACAPI_Teamwork_FindLockableObjectSet(SetName);
}

API_LockableStatus Status(GS::PagedArray<short>* conflicts)
{
    return ACAPI_Teamwork_GetLockableStatus(SetGuid(), conflicts);
}

bool Editable()
{
    return !InTeamwork() || Status() == APILockableStatus_Editable;
}

}  // namespace PropertiesReservation
