// Holding a tool's default element while an add-on places elements with settings of its own,
// and putting it back afterwards.
#include "UACPlus.hpp"

#include "ACAPI/ElementDefaults.hpp"

API_Element UACPlus::defElem;
API_ElementMemo UACPlus::defElemMemo;
API_Element UACPlus::defElemMask;
bool UACPlus::defElemInitialized = false;
bool UACPlus::defElemStored = false;

GSErrCode UACPlus::StoreDefaultElem(API_ElemTypeID type)
{
    if (!defElemInitialized) {
        ACAPI_ELEMENT_MASK_SETFULL(defElemMask);
        defElem = API_Element{};
        defElemMemo = API_ElementMemo{};
        defElemInitialized = true;
    }
    if (defElemStored) {
        ACAPI_DisposeElemMemoHdls(&defElemMemo);
        defElemMemo = API_ElementMemo{};
        defElemStored = false;
    }
    API_Element read;
    API_ElementMemo readMemo;
    read.header.type = API_ElemType(type);
    GSErrCode err = ACAPI_Element_GetDefaults(&read, &readMemo);
    if (err != NoError) {
        // Nothing is held: a later restore must not write a half-read record over the tool.
        ACAPI_DisposeElemMemoHdls(&readMemo);
        return err;
    }
    defElem = read;
    defElemMemo = readMemo;
    defElemStored = true;
    return NoError;
}

void UACPlus::RestoreDefaultElem()
{
    if (!defElemStored)
        return;
    ACAPI_Element_ChangeDefaults(&defElem, &defElemMemo, &defElemMask);
    ACAPI_DisposeElemMemoHdls(&defElemMemo);
    defElemMemo = API_ElementMemo{};
    defElem.header.type = API_ElemType();
    defElemStored = false;
}

GSErrCode UACPlus::GetDefaultElement(API_Element* elem, API_ElementMemo* memo)
{
    GSErrCode err = ACAPI_Element_GetDefaults(elem, memo);
    if (err != NoError || elem->header.type.typeID != API_ObjectID)
        return err;
    // An object tool's default keeps what the user last placed with it: mirrored, scaled,
    // moved off its origin. A new object starts from its part as drawn.
    API_ObjectType& o = elem->object;
    o.useObjPens = true;
    o.useObjLtypes = true;
    o.useObjMaterials = true;
    o.xScale = 1.0;
    o.yScale = 1.0;
    o.offsetX = 0.0;
    o.offsetY = 0.0;
    o.reflected = false;
    o.fixedSize = true;
    return NoError;
}
