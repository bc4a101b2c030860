// Objects an add-on keeps in the project by name, and who holds them in Teamwork.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/UniString.hpp"

// The guid of the unique object called `name`, or of the first of the non-unique objects of
// that name; APIERR_BADNAME (the guid null) when there is none of that kind.
GSErrCode ACAPI_AddOnObject_GetUniqueObjectGuidFromName(const GS::UniString& name, API_Guid* objectGuid);
GSErrCode ACAPI_AddOnObject_GetObjectGuidFromName(const GS::UniString& name, API_Guid* objectGuid);
// Who holds the object: 0 nobody, a member's id, -1 or -2 states of the Teamwork server.
// APIERR_BADID for an unknown object.
GSErrCode ACAPI_AddOnObject_GetTeamworkOwnerId(const API_Guid& objectGuid, short* ownerId);
