// Changing and deleting elements, the user's selection, neighbour kinds and element-type
// names, and the records that describe a transformation of elements.
#pragma once

#include "ACAPI/Element.hpp"
#include "GS/Array.hpp"
#include "GS/UniString.hpp"

// ---- Changing and deleting ----------------------------------------------------------------

// Which fields of an element record ACAPI_Element_Change writes: a field of the mask record
// that is not zero selects the same field of the element record.
inline void ACAPI_ELEMENT_MASK_CLEAR(API_Element& mask)
{
    mask = API_Element{};
}
inline void ACAPI_ELEMENT_MASK_SETFULL(API_Element& mask)
{
    mask = API_Element{};
    mask.header.layer = -1;
    mask.header.floorInd = -1;
    for (API_ObjectType* o : {&mask.object, &mask.lamp}) {
        o->pos = API_Coord{1.0, 1.0};
        o->angle = 1.0;
        o->level = 1.0;
    }
}

// Writes the fields of `element` that `mask` selects into the element of
// `element->header.guid`, and with `memo` the memo parts of `memoMask`. Refused outside an
// undoable command, with APIERR_LAYERLOCKED on a locked or hidden layer, APIERR_ELEMLOCKED for
// a locked element, APIERR_BADINDEX for a layer that does not exist. Nothing changes on a
// refusal. On success `element` is read back.
GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                               UInt64 memoMask, bool withDel);

// Deletes the elements, all or none: APIERR_BADID when one does not exist, APIERR_LAYERLOCKED
// or APIERR_ELEMLOCKED when one is on a locked or hidden layer or locked itself.
GSErrCode ACAPI_Element_Delete(const GS::Array<API_Guid>& elemGuids);

// ---- Neighbour kinds and type names ---------------------------------------------------------

// What part of an element a click or a selection reaches. Each element type has a base kind;
// the kinds up to the next type's base are further parts of the same type.
using API_NeigID = Int32;
inline constexpr API_NeigID APINeig_None = 0;
inline constexpr API_NeigID APINeig_Wall = 1;
inline constexpr API_NeigID APINeig_Window = 9;
inline constexpr API_NeigID APINeig_Door = 11;
inline constexpr API_NeigID APINeig_Object = 13;
inline constexpr API_NeigID APINeig_Zone = 34;
inline constexpr API_NeigID APINeig_Hotspot = 48;

// The type of the elements a neighbour kind belongs to; APIERR_BADPARS for a kind of none.
GSErrCode ACAPI_Element_NeigIDToElemType(API_NeigID neigID, API_ElemTypeID& typeID);
// The base neighbour kind of a type; APIERR_BADPARS for a type that has none.
GSErrCode ACAPI_Element_ElemTypeToNeigID(const API_ElemType& type, API_NeigID& neigID);
// The type's name as the host shows it ("Wall", "Object", ...); APIERR_BADID for an unknown type.
GSErrCode ACAPI_Element_GetElemTypeName(const API_ElemType& type, GS::UniString& name);

// ---- Selection -------------------------------------------------------------------------------

struct API_Neig {
    API_NeigID neigID = APINeig_None;
    API_Guid guid;
    Int32 inIndex = 0;
};

enum API_SelTypeID { API_SelEmpty = 0, API_SelElems = 1 };

struct API_SelectionInfo {
    API_SelTypeID typeID = API_SelEmpty;
    Int32 sel_nElem = 0;
    Int32 sel_nElemEdit = 0;  // of those, the ones whose layer and element are unlocked
};

// The selected elements of the current database, in the order they were selected, each with
// its type's base kind. With `onlyEditable`, those on locked layers or locked are left out.
GSErrCode ACAPI_Selection_Get(API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs, bool onlyEditable,
                              bool ignorePartialSelection = true);
GSErrCode ACAPI_Selection_DeselectAll();
// Adds the elements to the selection (`add`) or takes them out of it. All or none: APIERR_BADID
// when one is not in the current database, APIERR_BADPARS when one is on a hidden layer (the
// user could not see it selected).
GSErrCode ACAPI_Selection_Select(const GS::Array<API_Neig>& selNeigs, bool add);

// ---- Transformations -------------------------------------------------------------------------

enum API_EditCmdID : Int32 {
    APIEdit_None = 0,
    APIEdit_Drag = APIFourCharCode("DRAG"),
    APIEdit_Rotate = APIFourCharCode("ROTZ"),
    APIEdit_Mirror = APIFourCharCode("MIRR"),
    APIEdit_Elevate = APIFourCharCode("ELEV"),
    APIEdit_Stretch = APIFourCharCode("STRE"),
    APIEdit_VertStretch = APIFourCharCode("VSTR"),
    APIEdit_General = APIFourCharCode("GENE")
};

struct API_Vector {
    double x = 0.0;
    double y = 0.0;
};

// A point of an edit, in plan with its height.
struct API_EditPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A transformation the user applied, as the host reports it to an add-on.
struct API_ActTranPars {
    API_EditCmdID typeID = APIEdit_None;
    API_Vector theDisp;     // drag, stretch: the displacement in plan
    double theDispZ = 0.0;  // drag, elevation: the vertical displacement
    API_Coord theOrigo;     // rotation: the centre; mirror: a point of the axis
    API_Vector theAxeVect;  // mirror: the axis direction
    double theCosA = 1.0;   // rotation: the angle's cosine and sine
    double theSinA = 0.0;
};

// A transformation as an add-on asks the host to apply it (ACAPI_Element_Edit).
struct API_EditPars {
    API_EditCmdID typeID = APIEdit_None;
    bool withDelete = false;  // move the elements rather than copy them
    API_EditPoint origC;
    API_EditPoint begC;
    API_EditPoint endC;
};

// Applies the transformation to the elements, moving them (withDelete) in place: a drag by
// endC - begC (height included), an elevation by endC.z - begC.z, a rotation about origC by the
// angle from begC to endC, a mirror about the line through begC and endC. Positions, angles
// and heights change; the stand-in has no copying edit, and other edits are APIERR_NOTSUPPORTED.
// All or none: refused like ACAPI_Element_Change for any element.
GSErrCode ACAPI_Element_Edit(const GS::Array<API_Neig>* elemNeigs, const API_EditPars& pars);
