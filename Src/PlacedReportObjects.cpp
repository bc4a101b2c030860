#include "PlacedReportObjects.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "MainPalette.hpp"
#include "ResourceIds.hpp"
#include "UACPlus.hpp"

#include <algorithm>
#include <cstring>

namespace PlacedReportObjects {

namespace {

using ResourceIds::PaletteStringList;
constexpr Int32 PlaceRefusedIndex = 29;
// Every memo part but the one the refresh does not need.
constexpr UInt64 RefreshMemoMask = 0x3FFFFFFFBFFFFFFFULL;

API_AddParType* FindParameter(API_ElementMemo& memo, const char* name)
{
    const int index = UACPlus::GetParamIndex(name, memo);
    return index < 0 ? nullptr : &(*memo.params)[index];
}

// Whether the object asks to be refreshed: its "addon_update" is a number, exactly 1.
bool WantsUpdate(API_ElementMemo& memo)
{
    const API_AddParType* par = FindParameter(memo, "addon_update");
    return par != nullptr && par->typeMod == API_ParSimple && par->typeID != APIParT_CString &&
           par->typeID != APIParT_Title && par->value.real == 1.0;
}

// The toolkit leaves a parameter as it was for an empty list; here an empty list means the
// figures are gone (no positive total for the pie), and the old ones must not stay.
void EmptyArray(API_AddParType* par)
{
    if (par->typeMod != API_ParArray)
        return;
    BMKillHandle(&par->value.array);
    par->dim1 = 0;
}

template <typename T>
void ReplaceArray(API_ElementMemo& memo, const char* name, GS::PagedArray<T, 8>& values)
{
    API_AddParType* par = FindParameter(memo, name);
    if (par == nullptr)
        return;
    if (values.IsEmpty())
        EmptyArray(par);
    else
        UACPlus::SetParamArray(par, values, 0, 0);
}

}  // namespace

bool FindPart(const char* unId, API_LibPart& part)
{
    part = API_LibPart{};
    part.typeID = APILib_ObjectID;
    std::strncpy(part.ownUnID, unId, sizeof part.ownUnID - 1);
    return ACAPI_LibraryPart_Search(&part, false) == NoError;
}

bool FindPartOrTell(const char* unId, API_LibPart& part, Int32 missingText)
{
    if (FindPart(unId, part))
        return true;
    using ResourceIds::AlertStringList;
    constexpr Int32 OkButtonIndex = 1;
    constexpr Int32 ErrorTitleIndex = 4;
    constexpr Int32 BlankTextIndex = 6;
    DGAlert(DG_INFORMATION, AddOnDialog::Text(AlertStringList, ErrorTitleIndex),
            AddOnDialog::Text(AlertStringList, missingText), AddOnDialog::Text(AlertStringList, BlankTextIndex),
            AddOnDialog::Text(AlertStringList, OkButtonIndex));
    return false;
}

void SetArray(API_ElementMemo& memo, const char* name, GS::PagedArray<GS::UniString, 8>& values)
{
    ReplaceArray(memo, name, values);
}

void SetArray(API_ElementMemo& memo, const char* name, GS::PagedArray<double, 8>& values)
{
    ReplaceArray(memo, name, values);
}

bool LoadPartParameters(API_ElementMemo& memo, Int32 libIndex)
{
    // The defaults may have come with another part's parameters: they go first, or their
    // handle would be lost under the new one.
    ACAPI_DisposeAddParHdl(&memo.params);
    double a = 0.0, b = 0.0;
    Int32 count = 0;
    return ACAPI_LibraryPart_GetParams(libIndex, &a, &b, &count, &memo.params) == NoError;
}

void SetText(API_ElementMemo& memo, const char* name, const GS::UniString& text)
{
    API_AddParType* par = FindParameter(memo, name);
    // An array's value is its handle: writing text over it would lose the handle.
    if (par == nullptr || par->typeMod != API_ParSimple)
        return;
    constexpr USize capacity = sizeof par->value.uStr / sizeof par->value.uStr[0];
    const USize length = std::min<USize>(text.GetLength(), capacity - 1);
    std::memset(par->value.uStr, 0, sizeof par->value.uStr);
    std::memcpy(par->value.uStr, text.ToUStr(), length * sizeof(GS::uchar_t));
}

bool PlaceAtClickedPoint(API_Element& element, API_ElementMemo& memo, Int32 libIndex, const GS::UniString& prompt,
                         const GS::UniString& undoName, const MemoWriter& write)
{
    API_GetPointType point{};
    point.prompt = prompt;
    if (ACAPI_UserInput_GetPoint(&point) != NoError)
        return false;

    const GSErrCode result = ACAPI_CallUndoableCommand(undoName, [&]() -> GSErrCode {
        element.object.pos = point.pos;
        element.object.libInd = libIndex;
        write(memo);
        return ACAPI_Element_Create(&element, &memo);
    });
    if (result != NoError) {
        // The click looked like it worked: without a word the user would search the plan for it.
        AddOnDialog::AlertError(AddOnDialog::Text(PaletteStringList, PlaceRefusedIndex));
        return false;
    }
    return true;
}

void RefreshPlaced(MainPalette& palette, const char* unId, const GS::UniString& undoName, const MemoWriter& write)
{
    API_DatabaseInfo current{};
    ACAPI_Database_GetCurrentDatabase(&current);

    API_LibPart part{};
    const bool found = FindPart(unId, part);

    ACAPI_CallUndoableCommand(undoName, [&]() -> GSErrCode {
        // Without the part no placed object can be one of it; a zero index would match
        // whatever else reads as zero.
        if (!found)
            return NoError;
        GS::Array<API_WindowInfo> databases;
        palette.GetAllDatabases(databases);
        for (const API_WindowInfo& database : databases) {
            if (ACAPI_Database_ChangeCurrentDatabase(&database) != NoError)
                continue;
            GS::Array<API_Guid> objects;
            ACAPI_Element_GetElemList(API_ElemType(API_ObjectID), &objects, APIFilt_None);
            for (API_Guid guid : objects) {
                API_Element element{};
                element.header.guid = guid;
                if (ACAPI_Element_Get(&element, 0) != NoError || element.object.libInd != part.index)
                    continue;
                API_ElementMemo memo{};
                if (ACAPI_Element_GetMemo(guid, &memo, RefreshMemoMask) == NoError && WantsUpdate(memo)) {
                    write(memo);
                    UACPlus::ForceChangeParameters(&guid, &memo, 0, false, nullptr);
                }
                ACAPI_DisposeElemMemoHdls(&memo);
            }
        }
        return NoError;
    });

    ACAPI_Database_ChangeCurrentDatabase(&current);
}

}  // namespace PlacedReportObjects
