/*
 * Helpers over the Archicad API: SetParamArray writes text or number values into an array
 * parameter through one shared step that replaces its value handle and dimensions; ForceChangeMemo
 * changes an element's memo and, when its layer or the element is locked, opens them for one more
 * try and then restores them; the rest reads project info and converts a UniString to a wide
 * string, checking its surrogate pairs.
 */
#include "UACPlus.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

int UACPlus::GetParamIndex(const char* name, API_ElementMemo& memo)
{
    return GetParamIndex(name, memo, std::numeric_limits<int>::max());
}

namespace {

bool IsTextType(API_AddParID type)
{
    return type == APIParT_CString || type == APIParT_Title;
}

// Every other parameter that holds a value holds numbers: colours, intensities and light
// switches are reals, pens, line types, fills, materials, building materials and profiles
// attribute indices. A separator holds nothing.
bool IsNumberType(API_AddParID type)
{
    return type >= APIParT_Integer && type <= APIParT_Profile && type != APIParT_Separator && !IsTextType(type);
}

// The common part of both forms: checks the parameter, settles its dimensions and puts a new
// zero-filled value handle of `units` units of `unitSize` bytes (plus padding) in place of the
// old one. Returns the new handle, or null when nothing is to change.
GSHandle ReplaceArrayHandle(API_AddParType* par, std::size_t count, std::size_t units, std::size_t unitSize, int dim2,
                            int rowLength)
{
    // A dim2 of 0 keeps the parameter's present second dimension.
    Int32 d = dim2 != 0 ? dim2 : par->dim2;
    // One-dimensional arrays have dimension 2 = 0; they hold one value per row.
    UInt32 rowUnits = static_cast<UInt32>(std::max(d, 1));
    // Rows given rowLength values but stored d wide get d - rowLength extra zero units per whole
    // row: 6 values in rows of 3 with d 4 add 2 units.
    if (rowLength > 0 && d > rowLength)
        units += (static_cast<UInt32>(count) / static_cast<UInt32>(rowLength)) * static_cast<UInt32>(d - rowLength);
    // ALLOCATE_CLEAR zero-fills the handle, which also fills the extra row units.
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(units * unitSize), ALLOCATE_CLEAR, 0);
    if (h == nullptr)
        return nullptr;  // out of memory: the old value stays
    // The old handle is released only once the new one exists, so a failed allocation leaves the
    // parameter whole.
    BMKillHandle(&par->value.array);
    par->value.array = h;
    par->dim2 = d;
    par->dim1 = static_cast<Int32>(static_cast<UInt32>(count) / rowUnits);
    return h;
}

}  // namespace

void UACPlus::SetParamArray(API_AddParType* par, GS::PagedArray<GS::UniString, 8>& values, int dim2, int rowLength)
{
    std::size_t n = values.GetSize();
    if (n == 0 || par == nullptr || par->typeMod != API_ParArray || !IsTextType(par->typeID))
        return;
    std::size_t units = 0;
    // One unit per character plus one for the terminator: "ab" and "c" need 5.
    for (const GS::UniString& v : values)
        units += v.GetLength() + 1;
    GSHandle h = ReplaceArrayHandle(par, n, units, sizeof(GS::uchar_t), dim2, rowLength);
    if (h == nullptr)
        return;
    auto* out = reinterpret_cast<GS::uchar_t*>(*h);
    for (const GS::UniString& v : values) {
        std::memcpy(out, v.ToUStr(), v.GetLength() * sizeof(GS::uchar_t));
        out += v.GetLength() + 1;  // the terminating zero is already there
    }
}

void UACPlus::SetParamArray(API_AddParType* par, GS::PagedArray<double, 8>& values, int dim2, int rowLength)
{
    std::size_t n = values.GetSize();
    if (n == 0 || par == nullptr || par->typeMod != API_ParArray || !IsNumberType(par->typeID))
        return;
    GSHandle h = ReplaceArrayHandle(par, n, n, sizeof(double), dim2, rowLength);
    if (h == nullptr)
        return;
    auto* out = reinterpret_cast<double*>(*h);
    for (double v : values)
        *out++ = v;
}

void UACPlus::GetProjectInfo(API_ProjectInfo* info, bool freeLocations)
{
    if (info == nullptr)
        return;
    ACAPI_ProjectOperation_Project(info);
    if (freeLocations) {
        // With freeLocations the two location members are deleted and nulled, so the caller has
        // none to release.
        delete info->location;
        info->location = nullptr;
        delete info->location_team;
        info->location_team = nullptr;
    }
}

namespace {

void RunParameterScript(const API_Guid& guid)
{
    API_Elem_Head header;
    header.guid = guid;
    // The parameter script needs the full header, so it runs only when the header can be read by
    // guid.
    if (ACAPI_Element_GetHeader(&header, 0) == NoError)
        ACAPI_LibraryManagement_RunGDLParScript(&header, 0);
}

}  // namespace

bool UACPlus::ForceChangeMemo(API_Guid* guid, const API_ElementMemo* memo, long long memoMask, bool runParamScript,
                              bool* layerUnlocked)
{
    if (guid == nullptr)
        return false;
    UInt64 mask = static_cast<UInt64>(memoMask);
    GSErrCode err = ACAPI_Element_ChangeMemo(*guid, mask, memo);
    if (err == NoError) {
        if (runParamScript)
            RunParameterScript(*guid);
        return true;
    }
    // Only a locked layer or a locked element gets the unlocking path; any other error fails at
    // once.
    if (err != APIERR_LAYERLOCKED && err != APIERR_ELEMLOCKED)
        return false;

    API_Element element;
    element.header.guid = *guid;
    if (ACAPI_Element_GetHeader(&element.header, 0) != NoError)
        return false;  // without its header there is no layer or lock to open
    GS::Array<API_Guid> elements;
    // A positive lockId marks the element as locked; it goes into the list the grouping tool works
    // on.
    bool elementLocked = element.header.lockId > 0;
    if (elementLocked)
        elements.Push(*guid);

    API_Attribute layer;
    layer.header.typeID = API_LayerID;
    layer.header.index = element.header.layer;
    ACAPI_Attribute_Get(&layer);
    // The layer's flags are kept to be restored after the change.
    GSFlags keptFlags = layer.header.flags;
    bool layerChanged = (keptFlags & (APILay_Hidden | APILay_Locked)) != 0;
    if (layerChanged) {
        layer.header.flags = keptFlags & ~(APILay_Hidden | APILay_Locked);
        ACAPI_Attribute_Modify(&layer, nullptr);
        if (layerUnlocked != nullptr)
            *layerUnlocked = true;
    }
    // Layer first, then element; afterwards they are locked again in reverse order, whether or not
    // the second change succeeded.
    if (elementLocked)
        ACAPI_Grouping_Tool(elements, APITool_Unlock, nullptr);

    bool changed = ACAPI_Element_ChangeMemo(*guid, mask, memo) == NoError;
    if (changed && runParamScript)
        RunParameterScript(*guid);

    if (elementLocked)
        ACAPI_Grouping_Tool(elements, APITool_Lock, nullptr);
    if (layerChanged) {
        layer.header.flags = keptFlags;
        ACAPI_Attribute_Modify(&layer, nullptr);
    }
    return changed;
}

bool UACPlus::ForceChangeParameters(API_Guid* guid, const API_ElementMemo* memo, long long memoMask,
                                    bool runParamScript, bool* layerUnlocked)
{
    // The parameter bit is added to whatever mask the caller gives.
    return ForceChangeMemo(guid, memo, memoMask | static_cast<long long>(APIMemoMask_AddPars), runParamScript,
                           layerUnlocked);
}

bool UACPlus::UniString2wstring(const GS::UniString& in, std::wstring& out)
{
    const std::u16string& units = in.GetUnits();
    std::wstring result;
    result.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate must be followed by a low one; D83D DE00 combine to 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low surrogate without a high one before it is rejected.
            return false;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            // Wide strings are UTF-16 themselves here: keep the pair.
            if (c >= 0x10000) {
                result += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
                result += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                continue;
            }
        }
        result += static_cast<wchar_t>(c);
    }
    // out is replaced only on success; a rejected string leaves it as it was.
    out = std::move(result);
    return true;
}
