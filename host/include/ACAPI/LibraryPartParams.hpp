// The parameter session of a library part: a working copy of one element's (or one part's)
// parameters that the host's parameter script keeps consistent while single parameters are
// changed, and the unique id of an element's library part.
//
// One session at a time: a second open is refused until the first is closed.
#pragma once

#include "ACAPI/Element.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"

// What the session is opened on: the element of `guid` or, with a null guid, the default of
// the tool of `type` when that is part `libInd` with parameters an add-on gave it
// (ACAPI_Element_ChangeDefaults), else the defaults of library part `libInd`.
struct API_ParamOwnerType {
    Int32 libInd = 0;
    API_ElemType type;
    API_Guid guid;
};

// The session's parameters: the part's size and a new handle (released by the caller with
// ACAPI_DisposeAddParHdl).
struct API_GetParamsType {
    double a = 0.0;
    double b = 0.0;
    API_AddParType** params = nullptr;
};

// One single-value parameter to change, by name: a number from `realValue`, a text from
// `uStrValue`.
struct API_ChangeParamType {
    char name[32] = {};
    double realValue = 0.0;
    GS::uchar_t uStrValue[256] = {};
};

// APIERR_BADPARS for a null owner, APIERR_REFUSEDCMD while a session is open, APIERR_BADID for
// an element that does not exist or has no library part, APIERR_BADINDEX for a part the library
// does not hold.
GSErrCode ACAPI_LibraryPart_OpenParameters(API_ParamOwnerType* owner);
// APIERR_NOTINIT without an open session.
GSErrCode ACAPI_LibraryPart_GetActParameters(API_GetParamsType* params);
// APIERR_NOTINIT without an open session, APIERR_BADNAME when the session has no parameter of
// that name, APIERR_BADPARS for an array, a separator or a title.
GSErrCode ACAPI_LibraryPart_ChangeAParameter(API_ChangeParamType* change);
// APIERR_NOTINIT without an open session.
GSErrCode ACAPI_LibraryPart_CloseParameters();

// The "{main}-{revision}" id of the element's library part into `unId` (128 bytes). The element
// must be in the current database: APIERR_BADID otherwise, or when it has no library part;
// APIERR_BADINDEX when its part is not in the library.
GSErrCode ACAPI_LibraryPart_GetElemLibPartUnId(const API_Elem_Head* elemHead, char* unId);
