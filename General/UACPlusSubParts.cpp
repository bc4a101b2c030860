// The parts an element is made of, as its memo lists them, and a roof's trims.
#include "UACPlus.hpp"

namespace {

// How many of the memo's part lists an element type fills.
int PartListCount(API_ElemTypeID type)
{
    switch (type) {
        case API_CurtainWallID: return 5;
        case API_StairID: return 3;
        case API_RailingID: return API_MaxSubElementLists;
        default: return 0;
    }
}

// The records of a pointer list: as many as fit its size, none for null.
template <typename T>
std::size_t CountOf(const T* list)
{
    return list == nullptr ? 0 : static_cast<std::size_t>(BMGetPtrSize(reinterpret_cast<GSConstPtr>(list))) / sizeof(T);
}

}  // namespace

void UACPlus::GetSubPartGuids(const API_Element& elem, const API_ElementMemo& memo, GS::Array<API_Guid>& out)
{
    const API_ElemTypeID type = elem.header.type.typeID;
    if (type == API_ColumnID) {
        for (std::size_t i = 0; i < CountOf(memo.columnSegments); ++i)
            out.Push(memo.columnSegments[i].head.guid);
    } else if (type == API_BeamID) {
        for (std::size_t i = 0; i < CountOf(memo.beamSegments); ++i)
            out.Push(memo.beamSegments[i].head.guid);
    }
    for (int k = 0; k < PartListCount(type); ++k) {
        const API_Guid* list = memo.subElements[k];
        for (std::size_t i = 0; i < CountOf(list); ++i)
            out.Push(list[i]);
    }
}

void UACPlus::GetSubPartGuids(const API_Guid& guid, GS::Array<API_Guid>& out)
{
    API_Element elem;
    elem.header.guid = guid;
    if (ACAPI_Element_Get(&elem, 0) != NoError)
        return;
    API_ElementMemo memo;
    if (ACAPI_Element_GetMemo(guid, &memo, APIMemoMask_SubElements) == NoError)
        GetSubPartGuids(elem, memo, out);
    ACAPI_DisposeElemMemoHdls(&memo);
}

bool UACPlus::IsRoofTrimmed(API_Element& roof)
{
    API_ElementMemo memo;
    if (ACAPI_Element_GetMemo(roof.header.guid, &memo, APIMemoMask_RoofTrims) != NoError) {
        ACAPI_DisposeElemMemoHdls(&memo);
        return false;
    }
    const bool trimmed =
        memo.roofTrims != nullptr && BMGetHandleSize(reinterpret_cast<GSConstHandle>(memo.roofTrims)) >=
                                         static_cast<GSSize>(sizeof(API_RoofTrimType));
    ACAPI_DisposeElemMemoHdls(&memo);
    return trimmed;
}
