// Databases (the floor plan, sections, elevations, details, worksheets, layouts) and windows.
// Elements live in one database each; element queries work in the current database.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"

enum API_WindowTypeID {
    APIWind_MyDrawID = 0,
    APIWind_FloorPlanID = 1,
    APIWind_SectionID = 2,
    APIWind_DetailID = 3,
    APIWind_3DModelID = 4,
    APIWind_LayoutID = 5,
    APIWind_MasterLayoutID = 9,
    APIWind_ElevationID = 10,
    APIWind_InteriorElevationID = 11,
    APIWind_WorksheetID = 12
};

struct API_DatabaseUnId {
    API_Guid elemSetId;  // the database's identifier
};

struct API_WindowInfo {
    API_WindowTypeID typeID = APIWind_MyDrawID;
    Int32 index = 0;
    API_DatabaseUnId databaseUnId;
    // Sections, elevations and interior elevations: the floor-plan element the view is of, and
    // for an interior elevation the segment of its line (from 1) that the view shows.
    API_Guid linkedElement;
    Int32 linkedSegment = 0;
};
using API_DatabaseInfo = API_WindowInfo;

// Four-character codes of the host, built without multi-character literals.
constexpr Int32 APIFourCharCode(const char (&code)[5])
{
    return static_cast<Int32>((static_cast<UInt32>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<UInt32>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<UInt32>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<UInt32>(static_cast<unsigned char>(code[3])));
}

// Queries of ACAPI_Database: each lists the databases of one kind.
using API_DatabaseID = Int32;
inline constexpr API_DatabaseID APIDb_GetWorksheetDatabasesID = APIFourCharCode("GWDI");
inline constexpr API_DatabaseID APIDb_GetSectionDatabasesID = APIFourCharCode("GSDI");
inline constexpr API_DatabaseID APIDb_GetElevationDatabasesID = APIFourCharCode("GEDI");
inline constexpr API_DatabaseID APIDb_GetInteriorElevationDatabasesID = APIFourCharCode("GIED");
inline constexpr API_DatabaseID APIDb_GetDetailDatabasesID = APIFourCharCode("GDDI");
inline constexpr API_DatabaseID APIDb_GetLayoutDatabasesID = APIFourCharCode("GLDI");
inline constexpr API_DatabaseID APIDb_GetMasterLayoutDatabasesID = APIFourCharCode("GMDI");

// The database element queries work in: its type and identifier.
GSErrCode ACAPI_Database_GetCurrentDatabase(API_DatabaseInfo* info);
// Makes another database current: the one with `info->databaseUnId`, or, when that is null,
// the floor plan for type APIWind_FloorPlanID. APIERR_BADDATABASE when there is no such one.
GSErrCode ACAPI_Database_ChangeCurrentDatabase(const API_DatabaseInfo* info);
// One of the queries above; `par1` is a GS::Array<API_DatabaseUnId>* that receives the
// databases of that kind in project order.
GSErrCode ACAPI_Database(API_DatabaseID code, void* par1 = nullptr, void* par2 = nullptr);

// The window in front (which may be the 3D window, which has no database of its own).
GSErrCode ACAPI_Window_GetCurrentWindow(API_WindowInfo* info);
