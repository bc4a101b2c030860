// Favourites: named element settings saved in the project. For library-part elements a
// favourite carries the part, its layer and the part's parameters.
#pragma once

#include "ACAPI/Element.hpp"
#include "GS/Array.hpp"
#include "GS/UniString.hpp"

struct API_Favorite {
    GS::UniString name;
    API_Element element;
    // With APIMemoMask_AddPars, ACAPI_Favorite_Get fills `memo` with a new parameter handle
    // (release it with ACAPI_DisposeElemMemoHdls).
    UInt64 memoMask = 0;
    API_ElementMemo memo;
};

// The number of favourites of the element type and, when `names` is given, their names in
// the project's order. `folders` is not kept by the stand-in and must be null.
GSErrCode ACAPI_Favorite_GetNum(const API_ElemType& type, short* count, void* folders = nullptr,
                                GS::Array<GS::UniString>* names = nullptr);
// Fills the favourite named `favorite->name`: its element settings and, as the memo mask asks,
// its parameters. APIERR_BADNAME when there is none of that name.
GSErrCode ACAPI_Favorite_Get(API_Favorite* favorite);
