// Classification systems and their trees of items.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/UniString.hpp"

struct API_EditionDate {
    Int32 year = 2000;
    Int32 month = 1;
    Int32 day = 1;
};

struct API_ClassificationSystem {
    API_Guid guid;
    GS::UniString name;
    GS::UniString description;
    GS::UniString source;
    GS::UniString editionVersion;
    API_EditionDate editionDate;
};

struct API_ClassificationItem {
    API_Guid guid;
    GS::UniString id;  // unique within the system
    GS::UniString name;
    GS::UniString description;
};

GSErrCode ACAPI_Classification_GetClassificationSystems(GS::Array<API_ClassificationSystem>& systems);
GSErrCode ACAPI_Classification_GetClassificationSystem(API_ClassificationSystem& system);  // by guid
// Creates a system (its guid is filled in). APIERR_NAMEALREADYUSED when a system of the same
// name and edition version exists; APIERR_BADNAME for an empty name.
GSErrCode ACAPI_Classification_CreateClassificationSystem(API_ClassificationSystem& system);

GSErrCode ACAPI_Classification_GetClassificationSystemRootItems(const API_Guid& systemGuid,
                                                                GS::Array<API_ClassificationItem>& items);
GSErrCode ACAPI_Classification_GetClassificationItemChildren(const API_Guid& itemGuid,
                                                             GS::Array<API_ClassificationItem>& children);
GSErrCode ACAPI_Classification_GetClassificationItem(API_ClassificationItem& item);  // by guid
// Creates an item in `systemGuid` under `parentGuid` (null: a root item), before `nextGuid`
// (null: at the end). APIERR_NAMEALREADYUSED when the system has an item of that id.
GSErrCode ACAPI_Classification_CreateClassificationItem(API_ClassificationItem& item, const API_Guid& systemGuid,
                                                        const API_Guid& parentGuid, const API_Guid& nextGuid);
