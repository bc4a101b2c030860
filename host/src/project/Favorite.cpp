// Favourites of the open project and the point input of the model window.
#include "Session.hpp"

#include "ACAPI/Favorite.hpp"
#include "ACAPI/UserInput.hpp"
#include "DialogDriver.hpp"

using namespace Host;

// Counts the favourites whose element type equals type.typeID and, when `names` is given, clears
// it and lists their names in project order. A non-null `folders` is refused as a bad parameter.
GSErrCode ACAPI_Favorite_GetNum(const API_ElemType& type, short* count, void* folders, GS::Array<GS::UniString>* names)
{
    if (count == nullptr || folders != nullptr)
        return APIERR_BADPARS;
    if (names != nullptr)
        names->Clear();
    short n = 0;
    for (const Favorite& f : CurrentProject().favorites) {
        if (f.elementType != type.typeID)
            continue;
        ++n;
        if (names != nullptr)
            names->Push(ToUni(f.name));
    }
    *count = n;
    return NoError;
}

// Takes the first favourite whose name matches favorite->name exactly and builds a default element
// from it: type, layer and, for the five library-part kinds, the part index. Every other field of
// the element stays zero.
GSErrCode ACAPI_Favorite_Get(API_Favorite* favorite)
{
    if (favorite == nullptr)
        return APIERR_BADPARS;
    Project& p = CurrentProject();
    const std::string name = FromUni(favorite->name);
    const Favorite* found = nullptr;
    for (const Favorite& f : p.favorites)
        if (f.name == name) {
            found = &f;
            break;
        }
    if (found == nullptr)
        return APIERR_BADNAME;
    API_Element element{};
    element.header.type = API_ElemType(static_cast<API_ElemTypeID>(found->elementType));
    // A favourite layer of 0 falls back to the project's first layer, or to 0 when the project has
    // no layers.
    element.header.layer = found->layer != 0 ? found->layer : (p.layers.empty() ? 0 : p.layers.front().index);
    switch (found->elementType) {
        case WindowElement: element.window.openingBase.libInd = found->libraryPart; break;
        case DoorElement: element.door.openingBase.libInd = found->libraryPart; break;
        case ObjectElement: element.object.libInd = found->libraryPart; break;
        case LampElement: element.lamp.libInd = found->libraryPart; break;
        case ZoneElement: element.zone.libInd = found->libraryPart; break;
        default: break;
    }
    API_ElementMemo memo{};
    // Parameters are handed out only when the mask asks for them and the favourite has some;
    // otherwise memo.params stays null. `favorite` is written only after every step succeeds, so a
    // failure leaves it untouched.
    if ((favorite->memoMask & APIMemoMask_AddPars) != 0 && !found->parameters.empty()) {
        memo.params = ToHandle(found->parameters);
        if (memo.params == nullptr)
            return APIERR_MEMFULL;
    }
    favorite->element = element;
    favorite->memo = memo;
    return NoError;
}

// Refused during an undoable command or while the 3D window is current. The prompt is recorded in
// the session before DialogDriver::TakePoint supplies the point; if it supplies none, the call
// reports a cancel. The rubber-line and 3D callbacks are ignored, and z is always 0.
GSErrCode ACAPI_UserInput_GetPoint(API_GetPointType* pointInfo, RubberLineInfoProc*, Get3DComponentProc*)
{
    if (pointInfo == nullptr)
        return APIERR_BADPARS;
    Session& s = CurrentSession();
    if (s.inUndoableCommand || s.currentWindowType == Model3DWindow)
        return APIERR_REFUSEDCMD;
    s.pointPrompts.push_back(FromUni(pointInfo->prompt));
    double x = 0.0, y = 0.0;
    if (!DialogDriver::TakePoint(x, y))
        return APIERR_CANCEL;
    pointInfo->pos.x = x;
    pointInfo->pos.y = y;
    pointInfo->z = 0.0;
    return NoError;
}
