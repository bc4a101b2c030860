// The bytes an add-on keeps on an element.
#include "Session.hpp"

#include "GS/Memory.hpp"

#include <cstring>

using namespace Host;

// Replaces both the stored version and the bytes; a null dataHdl clears the bytes but still sets
// the version. ElementToChange must succeed first, and the undo snapshot is taken before anything
// changes.
GSErrCode ACAPI_Element_SetUserData(const API_Elem_Head* elemHead, const API_ElementUserData* userData)
{
    if (elemHead == nullptr || userData == nullptr)
        return APIERR_BADPARS;
    Element* e = nullptr;
    if (GSErrCode err = ElementToChange(elemHead->guid, e); err != NoError)
        return err;
    KeepElementsForUndo();
    e->extra->userDataVersion = userData->dataVersion;
    e->extra->userData.clear();
    if (userData->dataHdl != nullptr) {
        // Exactly the handle's size is copied, so the element keeps its own bytes, independent of
        // the caller's handle.
        const GSSize size = BMGetHandleSize(userData->dataHdl);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(*userData->dataHdl);
        e->extra->userData.assign(bytes, bytes + size);
    }
    return NoError;
}

// Returns the stored version, narrowed to short, and a new handle the caller owns. With no stored
// bytes, dataHdl is null and the call still succeeds.
GSErrCode ACAPI_Element_GetUserData(const API_Elem_Head* elemHead, API_ElementUserData* userData)
{
    if (elemHead == nullptr || userData == nullptr)
        return APIERR_BADPARS;
    const Element* e = CurrentProject().FindElement(FromApi(elemHead->guid));
    if (e == nullptr)
        return APIERR_BADID;
    userData->dataVersion = static_cast<short>(e->extra->userDataVersion);
    userData->dataHdl = nullptr;
    if (e->extra->userData.empty())
        return NoError;
    userData->dataHdl = BMAllocateHandle(static_cast<GSSize>(e->extra->userData.size()), 0, 0);
    if (userData->dataHdl == nullptr)
        return APIERR_MEMFULL;
    std::memcpy(*userData->dataHdl, e->extra->userData.data(), e->extra->userData.size());
    return NoError;
}
