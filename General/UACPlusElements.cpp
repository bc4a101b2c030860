// Element editing past locked layers and elements, element locks, transformations as edits,
// undoable-session depth, the selection and the element-type tables.
#include "UACPlus.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

// Depth of nested undoable sessions, shared by every caller. OpenUndoableSession raises it and
// CloseUndoableSession lowers it without going below zero. Example: two opens and one close leave
// it at 1.
Int32 UACPlus::undoNum = 0;

namespace {

// LayerOpener clears only these two bits. A layer with neither bit set is left untouched and
// reports not opened.
constexpr GSFlags layerBlocks = APILay_Hidden | APILay_Locked;

// Opens a locked or hidden layer for as long as it lives, then closes it as it was.
class LayerOpener {
public:
    // Reads the layer by index. If the read fails, or the layer is neither hidden nor locked,
    // `opened` stays false and the destructor changes nothing. Otherwise only the two blocking
    // bits are cleared, and every other flag is kept as read.
    explicit LayerOpener(API_AttributeIndex index)
    {
        layer.header.typeID = API_LayerID;
        layer.header.index = index;
        if (ACAPI_Attribute_Get(&layer) != NoError)
            return;
        keptFlags = layer.header.flags;
        if ((keptFlags & layerBlocks) == 0)
            return;
        layer.header.flags = keptFlags & ~layerBlocks;
        // `opened` is set only when the host accepted the change, so Close never writes flags back
        // to a layer this object did not alter.
        opened = ACAPI_Attribute_Modify(&layer, nullptr) == NoError;
    }
    LayerOpener(const LayerOpener&) = delete;
    LayerOpener& operator=(const LayerOpener&) = delete;
    // Closing in the destructor restores the layer on every early return of the Force* methods,
    // not just the ones that call Close.
    ~LayerOpener() { Close(); }

    bool Opened() const { return opened; }
    // Can be called more than once: after the first call `opened` is false, so the destructor does
    // not restore a second time. The host's answer to the restoring write is not checked.
    void Close()
    {
        if (!opened)
            return;
        layer.header.flags = keptFlags;
        ACAPI_Attribute_Modify(&layer, nullptr);
        opened = false;
    }

private:
    // The record read in the constructor, kept so that Close writes back the same attribute with
    // only its flags reset to `keptFlags`.
    API_Attribute layer;
    GSFlags keptFlags = 0;
    bool opened = false;
};

// The script runs only when the header is found by its guid. `result` receives the first error
// met, or NoError after a successful run.
void RunParameterScript(const API_Guid& guid, GSErrCode* result = nullptr)
{
    API_Elem_Head header;
    header.guid = guid;
    GSErrCode err = ACAPI_Element_GetHeader(&header, 0);
    if (err == NoError)
        err = ACAPI_LibraryManagement_RunGDLParScript(&header, 0);
    if (result != nullptr)
        *result = err;
}

// The grouping tool and element deletion take arrays of guids, so single elements are wrapped in a
// one-item array.
GS::Array<API_Guid> One(const API_Guid& guid)
{
    GS::Array<API_Guid> one;
    one.Push(guid);
    return one;
}

// The layer a new element of `elem` lands on: its own, or the tool's default for layer 0.
API_AttributeIndex CreationLayer(const API_Element& elem)
{
    if (elem.header.layer != 0)
        return elem.header.layer;
    API_Element defaults;
    defaults.header.type = elem.header.type;
    if (ACAPI_Element_GetDefaults(&defaults, nullptr) != NoError)
        return 0;
    return defaults.header.layer;
}

}  // namespace

// Tries a plain change first. Only on refusal does it reread the header, open the element's layer,
// unlock the element, retry once, then relock it and close the layer. The return value is that of
// whichever attempt ran last.
bool UACPlus::ForceChangeElem(API_Element* elem, API_Element* mask, API_ElementMemo* memo, unsigned long long memoMask)
{
    if (elem == nullptr || mask == nullptr)
        return false;
    // A memo without parameters is passed as null with a zero memo mask. Example: memo non-null
    // but `params` null gives passedMemo = nullptr and passedMask = 0, so only the element fields
    // under `mask` are written.
    bool withMemo = memo != nullptr && memo->params != nullptr;
    const API_ElementMemo* passedMemo = withMemo ? memo : nullptr;
    UInt64 passedMask = withMemo ? memoMask : 0;
    if (ACAPI_Element_Change(elem, mask, passedMemo, passedMask, true) == NoError)
        return true;

    API_Elem_Head header;
    header.guid = elem->header.guid;
    if (ACAPI_Element_GetHeader(&header, 0) != NoError)
        return false;
    LayerOpener layer(header.layer);
    // A positive lock id counts as locked. The element is unlocked only for the retry and relocked
    // after it.
    bool locked = header.lockId > 0;
    if (!layer.Opened() && !locked)
        return false;  // refused for another reason: a second try would fare no better
    // If unlocking fails, nothing was changed. The layer opener's destructor still restores the
    // layer before the return.
    if (locked && ACAPI_Grouping_Tool(One(header.guid), APITool_Unlock, nullptr) != NoError)
        return false;
    bool changed = ACAPI_Element_Change(elem, mask, passedMemo, passedMask, true) == NoError;
    // Relocks whether or not the retry succeeded, so the element keeps the lock it had.
    if (locked)
        ACAPI_Grouping_Tool(One(header.guid), APITool_Lock, nullptr);
    layer.Close();
    return changed;
}

// A first plain create. If it fails, the layer the element would land on is opened and the create
// is tried once more. The parameter script runs after a successful create. Its result is ignored
// on the first path, which always returns true, but decides the result on the retry path.
bool UACPlus::ForceCreateElem(API_Element* elem, API_ElementMemo* memo, bool runParamScript)
{
    if (elem == nullptr)
        return false;
    if (ACAPI_Element_Create(elem, memo) == NoError) {
        if (runParamScript)
            RunParameterScript(elem->header.guid);
        return true;
    }
    // The layer is chosen as the new element would get it: its own layer, or the tool default when
    // the layer is 0.
    LayerOpener layer(CreationLayer(*elem));
    // A layer that needed no opening means the failure had another cause, so there is no retry.
    if (!layer.Opened())
        return false;
    if (ACAPI_Element_Create(elem, memo) != NoError)
        return false;
    if (!runParamScript)
        return true;
    GSErrCode scriptResult = NoError;
    // The layer is still open here and closes only when `layer` goes out of scope after the
    // script.
    RunParameterScript(elem->header.guid, &scriptResult);
    return scriptResult == NoError;
}

// An empty list succeeds with nothing done. Every header is read before anything changes, so an
// unknown guid aborts with no element unlocked. Locked elements are then unlocked in one call, and
// their layers are optionally opened. All elements are deleted together, and the elements are
// relocked only if the delete failed.
bool UACPlus::ForceDeleteElems(const GS::Array<API_Guid>& guids, bool unlockLayers)
{
    if (guids.IsEmpty())
        return true;
    GS::Array<API_Guid> locked;
    std::vector<API_AttributeIndex> layerIndexes;
    for (const API_Guid& guid : guids) {
        API_Elem_Head header;
        header.guid = guid;
        if (ACAPI_Element_GetHeader(&header, 0) != NoError)
            return false;  // the host would delete none of them
        if (header.lockId > 0)
            locked.Push(guid);
        // Each distinct layer gets exactly one opener. Example: elements on layers 2, 2 and 5 give
        // layerIndexes {2, 5} and two openers.
        if (std::find(layerIndexes.begin(), layerIndexes.end(), header.layer) == layerIndexes.end())
            layerIndexes.push_back(header.layer);
    }
    if (!locked.IsEmpty() && ACAPI_Grouping_Tool(locked, APITool_Unlock, nullptr) != NoError)
        return false;
    // LayerOpener can be neither copied nor moved, so the vector holds pointers to openers.
    std::vector<std::unique_ptr<LayerOpener>> opened;
    if (unlockLayers)
        for (API_AttributeIndex index : layerIndexes)
            opened.push_back(std::make_unique<LayerOpener>(index));
    bool deleted = ACAPI_Element_Delete(guids) == NoError;
    opened.clear();  // the layers close in any case
    // Relocking is needed only on failure; after a successful delete the elements no longer exist.
    if (!deleted && !locked.IsEmpty())
        ACAPI_Grouping_Tool(locked, APITool_Lock, nullptr);
    return deleted;
}

// Unlike ForceChangeElem, there is no plain first attempt. The layer is opened (a no-op when it is
// not blocked) and the element unlocked before the only delete. Only `head->guid` is used; the
// rest of the header is reread from the host.
bool UACPlus::ForceDeleteElem(const API_Elem_Head* head)
{
    if (head == nullptr)
        return false;
    API_Elem_Head header;
    header.guid = head->guid;
    if (ACAPI_Element_GetHeader(&header, 0) != NoError)
        return false;
    LayerOpener layer(header.layer);
    bool locked = header.lockId > 0;
    if (locked && ACAPI_Grouping_Tool(One(header.guid), APITool_Unlock, nullptr) != NoError)
        return false;
    bool deleted = ACAPI_Element_Delete(One(header.guid)) == NoError;
    if (!deleted && locked)
        ACAPI_Grouping_Tool(One(header.guid), APITool_Lock, nullptr);
    return deleted;
}

// Moves one element to another layer with a single change call. The host's error code is returned
// as is, with none of the layer or lock handling of ForceChangeElem.
GSErrCode UACPlus::SetElemLayer(const API_Guid& guid, API_AttributeIndex layer)
{
    API_Element elem;
    API_Element mask;
    elem.header.guid = guid;
    elem.header.layer = layer;
    mask.header.layer = -1;
    return ACAPI_Element_Change(&elem, &mask, nullptr, 0, true);
}

// A null header gives APIERR_BADPARS without calling the host.
GSErrCode UACPlus::ElementTool(API_Elem_Head* head, API_ToolCmdID cmd)
{
    if (head == nullptr)
        return APIERR_BADPARS;
    return ElementTool(head->guid, cmd);
}

GSErrCode UACPlus::ElementTool(const API_Guid& guid, API_ToolCmdID cmd)
{
    return ACAPI_Grouping_Tool(One(guid), cmd, nullptr);
}

// `edit` is reset and `withDelete` set even when `tran` is null. A transformation type not handled
// below leaves the edit at its reset type. Drag keeps the vertical displacement, while stretch
// drops it.
void UACPlus::TranToEdit(const API_ActTranPars* tran, API_EditPars* edit)
{
    if (edit == nullptr)
        return;
    *edit = API_EditPars{};
    edit->withDelete = true;
    if (tran == nullptr)
        return;
    switch (tran->typeID) {
        case APIEdit_Drag:
            edit->typeID = APIEdit_Drag;
            edit->endC = {tran->theDisp.x, tran->theDisp.y, tran->theDispZ};
            break;
        case APIEdit_Rotate:
            edit->typeID = APIEdit_Rotate;
            edit->origC = {tran->theOrigo.x, tran->theOrigo.y, 0.0};
            // Rotation is given as two points around the origin: one a unit step along x, the
            // other the unit-circle point at the angle. Example: origin (2,3) with cos 0 and sin 1
            // gives begC (3,3) and endC (2,4), a quarter turn.
            edit->begC = {tran->theOrigo.x + 1.0, tran->theOrigo.y, 0.0};
            edit->endC = {tran->theOrigo.x + tran->theCosA, tran->theOrigo.y + tran->theSinA, 0.0};
            break;
        case APIEdit_Mirror:
            edit->typeID = APIEdit_Mirror;
            // The mirror axis runs from the origin along `theAxeVect`.
            edit->begC = {tran->theOrigo.x, tran->theOrigo.y, 0.0};
            edit->endC = {tran->theOrigo.x + tran->theAxeVect.x, tran->theOrigo.y + tran->theAxeVect.y, 0.0};
            break;
        case APIEdit_Stretch:
            edit->typeID = APIEdit_Stretch;
            edit->endC = {tran->theDisp.x, tran->theDisp.y, 0.0};
            break;
        default: break;
    }
}

// The session name is ignored. The returned value is the new depth: the first open returns 1, and
// a second open returns 2.
Int32 UACPlus::OpenUndoableSession(const char*)
{
    return ++undoNum;
}

Int32 UACPlus::CloseUndoableSession()
{
    // Extra closes leave the depth at 0 instead of making it negative.
    if (undoNum > 0)
        --undoNum;
    return undoNum;
}

// Returns false when the selection cannot be read. API_ZombieElemID stands for any type: then any
// selected item is enough. Otherwise each selected item's neig ID is turned into a type. Items
// whose type cannot be resolved or does not match are skipped. A generic variation accepts any
// match; other variations need the element read to compare.
bool UACPlus::IsAnySelected(API_ElemTypeID type, API_ElemVariationID variation)
{
    API_SelectionInfo info;
    GS::Array<API_Neig> neigs;
    if (ACAPI_Selection_Get(&info, &neigs, false, true) != NoError)
        return false;
    if (type == API_ZombieElemID)
        return !neigs.IsEmpty();
    for (const API_Neig& neig : neigs) {
        API_ElemTypeID selectedType = API_ZombieElemID;
        if (ACAPI_Element_NeigIDToElemType(neig.neigID, selectedType) != NoError || selectedType != type)
            continue;
        if (variation == APIVarId_Generic)
            return true;
        API_Element elem;
        elem.header.guid = neig.guid;
        if (ACAPI_Element_Get(&elem, 0) == NoError && elem.header.type.variationID == variation)
            return true;
    }
    return false;
}

// `owner` is set to the null guid first and stays null on every failure. An API_ZombieElemID type
// is replaced by the type in the element's header. Only the six types listed below are looked up,
// and the element read must have the expected type.
void UACPlus::GetElementOwner(API_ElemTypeID type, const API_Guid& guid, API_Guid& owner)
{
    owner = APINULLGuid;
    if (type == API_ZombieElemID) {
        API_Elem_Head header;
        header.guid = guid;
        if (ACAPI_Element_GetHeader(&header, 0) != NoError)
            return;
        type = header.type.typeID;
    }
    switch (static_cast<Int32>(type)) {
        case API_WindowID:
        case API_DoorID:
        case API_ObjectID:
        case API_LampID:
        case API_TextID:
        case API_OpeningID: break;
        default: return;
    }
    API_Element elem;
    elem.header.guid = guid;
    if (ACAPI_Element_Get(&elem, 0) != NoError || elem.header.type.typeID != type)
        return;
    switch (type) {
        case API_WindowID: owner = elem.window.owner; break;
        case API_DoorID: owner = elem.door.owner; break;
        case API_ObjectID: owner = elem.object.owner; break;
        case API_LampID: owner = elem.lamp.owner; break;
        case API_TextID: owner = elem.text.owner; break;
        case API_OpeningID: owner = elem.opening.owner; break;
        default: break;
    }
}

// `guids` is taken by value. Each guid becomes a neig with the object neig ID, whatever the
// element's type. With `goToStory`, the distinct floors of readable headers are gathered and the
// view goes to the lowest one. The selection is then replaced, and with `zoom` the view fits the
// 2D union of the elements' bounds.
void UACPlus::SelectAndZoom(TypVektor<API_Guid> guids, bool zoom, bool goToStory)
{
    if (guids.GetSize() == 0)
        return;
    GS::Array<API_Neig> neigs;
    std::vector<short> floors;
    for (const API_Guid& guid : guids) {
        API_Neig neig;
        neig.neigID = APINeig_Object;
        neig.guid = guid;
        neigs.Push(neig);
        API_Elem_Head header;
        header.guid = guid;
        if (goToStory && ACAPI_Element_GetHeader(&header, 0) == NoError &&
            std::find(floors.begin(), floors.end(), header.floorInd) == floors.end())
            floors.push_back(header.floorInd);
    }
    if (!floors.empty()) {
        API_StoryCmdType go;
        go.action = APIStory_GoTo;
        // The lowest floor index among the gathered elements.
        go.index = *std::min_element(floors.begin(), floors.end());
        ACAPI_ProjectSetting_ChangeStorySettings(&go);
    }
    ACAPI_Selection_DeselectAll();
    ACAPI_Selection_Select(neigs, true);
    if (!zoom)
        return;
    bool any = false;
    API_Box box;
    for (const API_Guid& guid : guids) {
        API_Elem_Head header;
        header.guid = guid;
        API_Box3D bounds;
        if (ACAPI_Element_CalcBounds(&header, &bounds) != NoError)
            continue;
        // The first element with bounds seeds the box, so later mins and maxes are compared
        // against real values only.
        if (!any) {
            box = API_Box{bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax};
            any = true;
            continue;
        }
        box.xMin = std::min(box.xMin, bounds.xMin);
        box.yMin = std::min(box.yMin, bounds.yMin);
        box.xMax = std::max(box.xMax, bounds.xMax);
        box.yMax = std::max(box.yMax, bounds.yMax);
    }
    // When no bounds could be computed there is no zoom, but the selection has already been
    // replaced.
    if (!any)
        return;
    // A margin of a twentieth of the box on each side, so nothing sits on the window's edge.
    const double dx = (box.xMax - box.xMin) * 0.05, dy = (box.yMax - box.yMin) * 0.05;
    box.xMin -= dx;
    box.xMax += dx;
    box.yMin -= dy;
    box.yMax += dy;
    ACAPI_View_Zoom(&box, nullptr, nullptr);
}

// A failed conversion gives API_ZombieElemID instead of an error.
API_ElemTypeID UACPlus::Neig_To_ElemID(API_NeigID neigID)
{
    API_ElemTypeID type = API_ZombieElemID;
    if (ACAPI_Element_NeigIDToElemType(neigID, type) != NoError)
        return API_ZombieElemID;
    return type;
}

// A failed conversion gives APINeig_None.
API_NeigID UACPlus::ElemType_To_NeigID(const API_ElemTypeID& type)
{
    API_NeigID neig = APINeig_None;
    if (ACAPI_Element_ElemTypeToNeigID(API_ElemType(type), neig) != NoError)
        return APINeig_None;
    return neig;
}

// Uses the generic variation's name. The result is an empty string when the host has none.
GS::UniString UACPlus::ElemType_To_ElemName(const API_ElemTypeID& type)
{
    GS::UniString name;
    if (ACAPI_Element_GetElemTypeName(API_ElemType(type, APIVarId_Generic), name) != NoError)
        return GS::UniString();
    return name;
}

// Looks up the table by type minus one. Types outside 1..27 give APINeig_None. Example: type 1
// reads kinds[0].
API_NeigID UACPlus::ElemID_To_NeigID(API_ElemTypeID type)
{
    static constexpr std::array<API_NeigID, 27> kinds = {1,  5,  6,  9,  11, 13, 14, 15, 17, 21, 26, 28, 29, 30,
                                                         32, 33, 34, 38, 40, 0,  44, 46, 48, 50, 51, 53, 54};
    Int32 t = type;
    if (t < 1 || t > static_cast<Int32>(kinds.size()))
        return APINeig_None;
    return kinds[static_cast<std::size_t>(t - 1)];
}

// A reverse lookup: the result is the position of the first entry equal to `code`, or 0 when no
// entry matches. Example: code 3 is found at position 29. Code 14 occurs twice and yields the
// first position, 13.
short UACPlus::ConvertElemType(short code)
{
    static constexpr std::array<short, 32> codes = {0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 14, 15,
                                                    16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 28, 30, 29, 3,  31, 27};
    auto at = std::find(codes.begin(), codes.end(), code);
    return at == codes.end() ? 0 : static_cast<short>(at - codes.begin());
}

// Types outside 1..72 give 0. Otherwise the runs are scanned in ascending order, and the first run
// whose `last` is at least the type supplies the index. Example: type 6 passes run {5,7} and stops
// at {7,8}, giving 8. Type 11 stops at {16,10}, giving 10.
short UACPlus::GetDefaultDrawIndex(API_ElemTypeID type)
{
    // Upper ends of runs of types that share one index, from type 1.
    struct Run {
        Int32 last;
        short index;
    };
    static constexpr std::array<Run, 17> runs = {{{5, 7},
                                                  {7, 8},
                                                  {10, 7},
                                                  {16, 10},
                                                  {17, 5},
                                                  {18, 6},
                                                  {22, 9},
                                                  {23, 10},
                                                  {26, 9},
                                                  {27, 10},
                                                  {28, 9},
                                                  {30, 4},
                                                  {36, 9},
                                                  {45, 7},
                                                  {46, 9},
                                                  {50, 8},
                                                  {72, 7}}};
    Int32 t = type;
    if (t < 1 || t > 72)
        return 0;
    for (const Run& run : runs)
        if (t <= run.last)
            return run.index;
    return 0;
}

// Types below 38 or above 71 are main elements. Types 52..71 are not. For 38..51 the answer is the
// mask bit at type - 38. Example: type 43 shifts 0x23E0 right by 5, and the low bit is 1, so the
// answer is true.
bool UACPlus::IsMainElement(API_ElemTypeID type)
{
    Int32 t = type;
    if (t < 38 || t > 71)
        return true;
    if (t - 38 >= 14)
        return false;
    // Of the types between, the mask's bits over type - 38 stand for those that are.
    return ((0x23E0u >> static_cast<unsigned>(t - 38)) & 1u) != 0;
}

// True for types 1..10 and for 37..71 except 46.
bool UACPlus::Is3DElement(API_ElemTypeID type)
{
    Int32 t = type;
    return (t >= 1 && t <= 10) || (t >= 37 && t <= 71 && t != 46);
}
