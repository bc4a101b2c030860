// Databases and windows.
#include "Session.hpp"

#include "ACAPI/Database.hpp"

using namespace Host;

GSErrCode ACAPI_Database_GetCurrentDatabase(API_DatabaseInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    // The session's current database guid is looked up in the project, and the call fails with
    // APIERR_NOPLAN, leaving info as it was, when the project holds no database with that guid.
    Guid current = CurrentDatabaseGuid();
    const Database* db = CurrentProject().FindDatabase(current);
    if (db == nullptr)
        return APIERR_NOPLAN;
    *info = API_DatabaseInfo{};
    // The stored database type is cast straight to API_WindowTypeID, so database types and window
    // type IDs share one numbering.
    info->typeID = static_cast<API_WindowTypeID>(db->type);
    info->databaseUnId.elemSetId = ToApi(db->guid);
    info->linkedElement = ToApi(db->element);
    info->linkedSegment = db->segment;
    return NoError;
}

GSErrCode ACAPI_Database_ChangeCurrentDatabase(const API_DatabaseInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Project& p = CurrentProject();
    const Database* target = nullptr;
    // A non-null guid picks the database by guid, and its type must also match typeID. A null guid
    // works only for the floor plan, which is found without a guid. Any other type with a null
    // guid, or a guid of the wrong type, ends in APIERR_BADDATABASE.
    if (!info->databaseUnId.elemSetId.IsNull()) {
        target = p.FindDatabase(FromApi(info->databaseUnId.elemSetId));
        if (target != nullptr && target->type != info->typeID)
            target = nullptr;
    } else if (info->typeID == APIWind_FloorPlanID) {
        target = p.FloorPlan();
    }
    if (target == nullptr)
        return APIERR_BADDATABASE;
    // Only the session's database guid changes; the session's current window type is left as it
    // was.
    CurrentSession().currentDatabase = target->guid;
    return NoError;
}

GSErrCode ACAPI_Database(API_DatabaseID code, void* par1, void*)
{
    int type;
    // Each listing code maps to one database type. Any other code is refused before par1 is read.
    switch (code) {
        case APIDb_GetWorksheetDatabasesID: type = WorksheetWindow; break;
        case APIDb_GetSectionDatabasesID: type = SectionWindow; break;
        case APIDb_GetElevationDatabasesID: type = ElevationWindow; break;
        case APIDb_GetInteriorElevationDatabasesID: type = InteriorElevationWindow; break;
        case APIDb_GetDetailDatabasesID: type = DetailWindow; break;
        case APIDb_GetLayoutDatabasesID: type = LayoutWindow; break;
        case APIDb_GetMasterLayoutDatabasesID: type = MasterLayoutWindow; break;
        default: return APIERR_BADPARS;
    }
    auto* out = static_cast<GS::Array<API_DatabaseUnId>*>(par1);
    if (out == nullptr)
        return APIERR_BADPARS;
    // The list is cleared first, so on success it holds only the matching databases, in the
    // project's order, and it is empty when none match.
    out->Clear();
    for (const Database& d : CurrentProject().databases)
        if (d.type == type) {
            API_DatabaseUnId id;
            id.elemSetId = ToApi(d.guid);
            out->Push(id);
        }
    return NoError;
}

GSErrCode ACAPI_Window_GetCurrentWindow(API_WindowInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    Session& s = CurrentSession();
    *info = API_WindowInfo{};
    info->typeID = static_cast<API_WindowTypeID>(s.currentWindowType);
    // For the 3D model window the database fields stay zeroed. Otherwise the current guid is
    // reported even when the project has no database with it, and only the linked element and
    // segment then stay zero.
    if (s.currentWindowType != Model3DWindow) {
        info->databaseUnId.elemSetId = ToApi(CurrentDatabaseGuid());
        if (const Database* db = CurrentProject().FindDatabase(CurrentDatabaseGuid())) {
            info->linkedElement = ToApi(db->element);
            info->linkedSegment = db->segment;
        }
    }
    return NoError;
}
