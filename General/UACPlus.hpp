// Helpers over the host's API that the add-on reaches: library-part parameters in element
// memos, forced memo changes past locked layers and elements, the project information, and
// text conversions. A collection of static functions without state.
#pragma once

#include "ACAPinc.h"
#include "GS/PagedArray.hpp"
#include "GS/UniString.hpp"

#include <string>
#include <type_traits>

class UACPlus {
public:
    // Index of the first parameter of the memo called `name` (exact, case-sensitive), or -1
    // when the memo has no parameters or none of that name.
    static int GetParamIndex(const char* name, API_ElementMemo& memo);

    // Replaces the array value of `par` by `values`, row by row. `dim2` is the row length to
    // use (0: the parameter's own), which becomes the parameter's dimension 2; dimension 1 is
    // the count divided by it (a row length of 0 counts as 1). With `rowLength` above 0 and
    // below the row length, each row is padded with empty units. Nothing changes for an empty
    // list, a null parameter, a parameter that is not an array, or one of the other kind of
    // values (a number array given texts or the other way round).
    static void SetParamArray(API_AddParType* par, GS::PagedArray<GS::UniString, 8>& values, int dim2, int rowLength);
    static void SetParamArray(API_AddParType* par, GS::PagedArray<double, 8>& values, int dim2, int rowLength);

    // Fills `info` from the host; with `freeLocations` frees the project's and its Teamwork
    // location at once. The host's error is not passed on: a zeroed record stays a solo,
    // untitled project.
    static void GetProjectInfo(API_ProjectInfo* info, bool freeLocations);

    // Changes the memo parts of `memoMask`. When the host refuses because of a locked or
    // hidden layer or a locked element, unlocks them, tries once more and locks them again.
    // `layerUnlocked` (optional) becomes true when the layer had to be unlocked.
    static bool ForceChangeMemo(API_Guid* guid, const API_ElementMemo* memo, long long memoMask, bool runParamScript,
                                bool* layerUnlocked);
    // ForceChangeMemo with the parameter part added to the mask.
    static bool ForceChangeParameters(API_Guid* guid, const API_ElementMemo* memo, long long memoMask, bool runParamScript,
                                      bool* layerUnlocked);

    // The text as wide characters (UTF-32 where wchar_t has 32 bits). False, with `out` left
    // as it was, for a text that is not valid UTF-16 (an unpaired surrogate).
    static bool UniString2wstring(const GS::UniString& in, std::wstring& out);

    // The host's text form of a number: reals in the shortest form that reads back as the same
    // value, with "." whatever the locale; integers in decimal; flags and bytes as integers.
    template <typename T>
    static GS::UniString ValueToUniString(const T& value)
    {
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
            return GS::ValueToUniString(static_cast<double>(value));
        else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, unsigned char>)
            return GS::ValueToUniString(static_cast<Int32>(value));
        else if constexpr (std::is_unsigned_v<T>)
            return GS::ValueToUniString(static_cast<UInt64>(value));
        else
            return GS::ValueToUniString(static_cast<Int64>(value));
    }
};
