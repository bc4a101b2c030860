// Add-on objects: found by name, held in Teamwork by their owner.
#include "Session.hpp"

#include "ACAPI/AddOnObject.hpp"

using namespace Host;

// Returns the first project add-on object whose unique flag matches and whose name equals the
// converted name. Once the output pointer is known to be valid it is reset to APINULLGuid first,
// so a failed lookup leaves it null, and a missing name gives APIERR_BADNAME.
static GSErrCode FindByName(const GS::UniString& name, bool unique, API_Guid* objectGuid)
{
    if (objectGuid == nullptr)
        return APIERR_BADPARS;
    *objectGuid = APINULLGuid;
    const std::string wanted = FromUni(name);
    for (const AddOnObject& o : CurrentProject().addOnObjects)
        if (o.unique == unique && o.name == wanted) {
            *objectGuid = ToApi(o.guid);
            return NoError;
        }
    return APIERR_BADNAME;
}

GSErrCode ACAPI_AddOnObject_GetUniqueObjectGuidFromName(const GS::UniString& name, API_Guid* objectGuid)
{
    return FindByName(name, true, objectGuid);
}

GSErrCode ACAPI_AddOnObject_GetObjectGuidFromName(const GS::UniString& name, API_Guid* objectGuid)
{
    return FindByName(name, false, objectGuid);
}

// Looks the object up by GUID; the owner is narrowed to short, and no match gives APIERR_BADID.
GSErrCode ACAPI_AddOnObject_GetTeamworkOwnerId(const API_Guid& objectGuid, short* ownerId)
{
    if (ownerId == nullptr)
        return APIERR_BADPARS;
    const Guid g = FromApi(objectGuid);
    for (const AddOnObject& o : CurrentProject().addOnObjects)
        if (o.guid == g) {
            *ownerId = static_cast<short>(o.owner);
            return NoError;
        }
    return APIERR_BADID;
}
