// Library parts (windows, doors, objects, lamps, zones) and their parameter lists.
//
// A parameter list is a handle of API_AddParType records back to back; the count is the
// handle's size divided by sizeof(API_AddParType). Array values are handles of their own:
// doubles row by row for numbers, zero-terminated UTF-16 strings back to back for texts.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/Memory.hpp"
#include "GS/UniString.hpp"

enum API_AddParID {
    APIParT_Integer = 1,
    APIParT_Length = 2,
    APIParT_Angle = 3,
    APIParT_RealNum = 4,
    APIParT_LightSw = 5,
    APIParT_ColRGB = 6,
    APIParT_Intens = 7,
    APIParT_LineTyp = 8,
    APIParT_Mater = 9,
    APIParT_FillPat = 10,
    APIParT_PenCol = 11,
    APIParT_CString = 12,
    APIParT_Boolean = 13,
    APIParT_Separator = 14,
    APIParT_Title = 15,
    APIParT_BuildingMaterial = 16,
    APIParT_Profile = 17
};

// Value kind (API_AddParType::typeMod).
inline constexpr short API_ParSimple = 0;
inline constexpr short API_ParArray = 2;

struct API_AddParType {
    API_AddParID typeID = APIParT_RealNum;
    short index = 0;
    short typeMod = API_ParSimple;
    char name[32] = {};
    GS::uchar_t uDescname[256] = {};
    GS::uchar_t valueDescription[256] = {};
    Int32 dim1 = 0;
    Int32 dim2 = 0;
    short flags = 0;
    GSHandle arrayDescriptions = nullptr;
    union Value {
        double real;
        GS::uchar_t uStr[256];
        GSHandle array;
    } value = {};
};

enum API_LibTypeID {
    APILib_ZombieLibID = 0,
    APILib_WindowID = 2,
    APILib_DoorID = 3,
    APILib_ObjectID = 4,
    APILib_LampID = 5,
    APILib_RoomID = 6
};

struct API_LibPart {
    API_LibTypeID typeID = APILib_ZombieLibID;
    Int32 index = 0;
    GS::uchar_t docu_UName[256] = {};  // the part's name
    char ownUnID[128] = {};            // "{main GUID}-{revision GUID}"
    char parentUnID[128] = {};
};

// Finds a loaded part by `ownUnID` (a part of the same main GUID when no revision matches)
// or, with an empty id, by `docu_UName`; fills the record. APIERR_BADNAME when none matches.
// The stand-in never offers a dialog or a placeholder.
GSErrCode ACAPI_LibraryPart_Search(API_LibPart* ancestor, bool createIfMissing, bool onlyPlaceable = false);
// Fills the record of the part with `index`.
GSErrCode ACAPI_LibraryPart_Get(API_LibPart* libPart);
GSErrCode ACAPI_LibraryPart_GetNum(Int32* count);
// The part's default size and a new handle of its default parameters (the caller releases it
// with ACAPI_DisposeAddParHdl).
GSErrCode ACAPI_LibraryPart_GetParams(Int32 libInd, double* a, double* b, Int32* addParNum, API_AddParType*** addPars);
// Releases a parameter list with the handles its records own.
GSErrCode ACAPI_DisposeAddParHdl(API_AddParType*** addPars);
