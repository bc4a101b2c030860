// Changing and deleting elements, the user's selection, neighbour kinds and type names.
#include "Session.hpp"

#include "ACAPI/ElementEdit.hpp"
#include "SelectionDriver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

using namespace Host;

namespace {

Element* Find(const API_Guid& guid)
{
    // The guid is searched for in every database of the project.
    return CurrentProject().FindElement(FromApi(guid));
}

// The base neighbour kind of element types 1 to 27 (0: the type has none).
constexpr std::array<API_NeigID, 27> baseKinds = {1,  5,  6,  9,  11, 13, 14, 15, 17, 21, 26, 28, 29, 30,
                                                  32, 33, 34, 38, 40, 0,  44, 46, 48, 50, 51, 53, 54};
// The last kind that still belongs to type 27.
constexpr API_NeigID lastKind = 55;

// The names are indexed by element type minus one, so type 1 reads "Wall" and type 27 reads
// "Camera Path".
constexpr std::array<const char*, 27> typeNames = {"Wall",
                                                   "Column",
                                                   "Beam",
                                                   "Window",
                                                   "Door",
                                                   "Object",
                                                   "Lamp",
                                                   "Slab",
                                                   "Roof",
                                                   "Mesh",
                                                   "Dimension",
                                                   "Radial Dimension",
                                                   "Level Dimension",
                                                   "Angle Dimension",
                                                   "Text",
                                                   "Label",
                                                   "Zone",
                                                   "Fill",
                                                   "Line",
                                                   "Polyline",
                                                   "Arc",
                                                   "Circle",
                                                   "Spline",
                                                   "Hotspot",
                                                   "Section",
                                                   "Camera",
                                                   "Camera Path"};

}  // namespace

GSErrCode ACAPI_Element_Change(API_Element* element, const API_Element* mask, const API_ElementMemo* memo,
                               UInt64 memoMask, bool)
{
    // A nonzero field in mask means the matching field of element is applied.
    if (element == nullptr || mask == nullptr)
        return APIERR_BADPARS;
    Element* e = nullptr;
    if (GSErrCode err = ElementToChange(element->header.guid, e); err != NoError)
        return err;
    Project& p = CurrentProject();
    // Changes are built on a copy, so any refusal below leaves the stored element untouched and
    // creates no undo point.
    Element changed = *e;
    if (mask->header.layer != 0) {
        // A new layer must exist in the project.
        if (p.FindAttribute(LayerType, element->header.layer) == nullptr)
            return APIERR_BADINDEX;
        changed.layer = element->header.layer;
    }
    if (mask->header.floorInd != 0)
        changed.floor = element->header.floorInd;
    // Position, angle and level can change only for objects and lamps. Other types can change only
    // layer, floor and parameters.
    if (e->type == ObjectElement || e->type == LampElement) {
        const API_ObjectType& m = e->type == ObjectElement ? mask->object : mask->lamp;
        const API_ObjectType& o = e->type == ObjectElement ? element->object : element->lamp;
        // Any nonzero mask value marks a field as changed, whatever the number is.
        if (m.pos.x != 0.0)
            changed.x = o.pos.x;
        if (m.pos.y != 0.0)
            changed.y = o.pos.y;
        if (m.angle != 0.0)
            changed.angle = o.angle;
        if (m.level != 0.0)
            changed.extra->z = o.level;
    }
    // Parameters are replaced only when the memo, the mask bit and the handle are all present.
    // Types without a library part are refused.
    if (memo != nullptr && (memoMask & APIMemoMask_AddPars) != 0 && memo->params != nullptr) {
        if (!HasLibraryPart(e->type))
            return APIERR_BADPARS;
        auto parameters = FromHandle(memo->params);
        if (!parameters)
            return APIERR_BADPARS;
        changed.extra->parameters = std::move(*parameters);
    }
    KeepElementsForUndo();
    *e = std::move(changed);
    // Read back what the host made of it (from the floor plan when another database is current).
    if (ACAPI_Element_Get(element, 0) != NoError)
        ACAPI_Element_Get(element, APIElemMask_FromFloorplan);
    return NoError;
}

GSErrCode ACAPI_Element_Delete(const GS::Array<API_Guid>& elemGuids)
{
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    // Every element is checked before any is removed, so one unknown or refused element deletes
    // nothing. The set counts a guid given twice only once.
    std::unordered_set<Guid, GuidHash> doomed;
    for (const API_Guid& g : elemGuids) {
        Element* e = Find(g);
        if (e == nullptr)
            return APIERR_BADID;
        if (GSErrCode err = EditRefusal(*e); err != NoError)
            return err;
        doomed.insert(e->guid);
    }
    // An empty list returns before any undo point is taken.
    if (doomed.empty())
        return NoError;
    KeepElementsForUndo();
    // All doomed elements are removed in a single pass over the project's elements.
    std::erase_if(CurrentProject().elements, [&](const Element& e) { return doomed.count(e.guid) != 0; });
    return NoError;
}

GSErrCode ACAPI_Element_NeigIDToElemType(API_NeigID neigID, API_ElemTypeID& typeID)
{
    // Kinds above lastKind or below 1 are refused.
    if (neigID < 1 || neigID > lastKind)
        return APIERR_BADPARS;
    int found = 0;
    // The type found is the one with the largest base kind not above neigID. For kind 7, base
    // kinds 1, 5 and 6 qualify and 9 does not, so the type is 3. Type 20 has no base kind and is
    // skipped, so kinds 40 to 43 map to type 19.
    for (std::size_t i = 0; i < baseKinds.size(); ++i)
        if (baseKinds[i] != 0 && baseKinds[i] <= neigID)
            found = static_cast<int>(i) + 1;
    typeID = static_cast<API_ElemTypeID>(found);
    return NoError;
}

GSErrCode ACAPI_Element_ElemTypeToNeigID(const API_ElemType& type, API_NeigID& neigID)
{
    int t = type.typeID;
    // Types outside 1 to 27, and type 20, whose base kind is 0, are refused.
    if (t < 1 || t > static_cast<int>(baseKinds.size()) || baseKinds[t - 1] == 0)
        return APIERR_BADPARS;
    neigID = baseKinds[t - 1];
    return NoError;
}

GSErrCode ACAPI_Element_GetElemTypeName(const API_ElemType& type, GS::UniString& name)
{
    int t = type.typeID;
    if (t < 1 || t > static_cast<int>(typeNames.size()))
        return APIERR_BADID;
    name = GS::UniString(typeNames[t - 1]);
    return NoError;
}

// ---- Selection ----------------------------------------------------------------------------
// The selection is the user's, not the project's: it is not saved, and elements that are gone
// (deleted, or another project opened) simply drop out of it.

namespace {

std::vector<Guid>& Selected()
{
    // The list is a function-local static, so it lives for the whole host and survives the opening
    // of another project.
    static std::vector<Guid> selected;
    return selected;
}

// The selected elements that still exist in the current database.
std::vector<Element*> LiveSelection()
{
    // Entries keep the stored order. Elements that are gone, or that lie in another database, are
    // skipped but stay in the stored list.
    std::vector<Element*> live;
    Guid db = CurrentDatabaseGuid();
    for (const Guid& g : Selected()) {
        Element* e = CurrentProject().FindElement(g);
        if (e != nullptr && e->database == db)
            live.push_back(e);
    }
    return live;
}

}  // namespace

GSErrCode ACAPI_Selection_Get(API_SelectionInfo* selectionInfo, GS::Array<API_Neig>* selNeigs, bool onlyEditable, bool)
{
    if (selectionInfo == nullptr)
        return APIERR_BADPARS;
    *selectionInfo = API_SelectionInfo{};
    if (selNeigs != nullptr)
        selNeigs->Clear();
    for (Element* e : LiveSelection()) {
        // sel_nElem counts every live selected element, and sel_nElemEdit counts those EditRefusal
        // accepts. onlyEditable filters only the neighbour list.
        bool editable = EditRefusal(*e) == NoError;
        ++selectionInfo->sel_nElem;
        if (editable)
            ++selectionInfo->sel_nElemEdit;
        if (onlyEditable && !editable)
            continue;
        if (selNeigs != nullptr) {
            API_Neig neig;
            neig.guid = ToApi(e->guid);
            // A type without a neighbour kind is reported as APINeig_None.
            if (ACAPI_Element_ElemTypeToNeigID(API_ElemType(static_cast<API_ElemTypeID>(e->type)), neig.neigID) !=
                NoError)
                neig.neigID = APINeig_None;
            selNeigs->Push(neig);
        }
    }
    // The type follows the total count, so a selection with no editable element is still
    // API_SelElems.
    selectionInfo->typeID = selectionInfo->sel_nElem > 0 ? API_SelElems : API_SelEmpty;
    return NoError;
}

GSErrCode ACAPI_Selection_DeselectAll()
{
    Selected().clear();
    return NoError;
}

GSErrCode ACAPI_Selection_Select(const GS::Array<API_Neig>& selNeigs, bool add)
{
    // Every neig is validated first. An unknown element, one in another database, or one on a
    // missing or hidden layer fails the whole call and leaves the selection as it was.
    Guid db = CurrentDatabaseGuid();
    std::vector<Guid> guids;
    for (const API_Neig& n : selNeigs) {
        Element* e = Find(n.guid);
        if (e == nullptr || e->database != db)
            return APIERR_BADID;
        const Attribute* layer = CurrentProject().FindAttribute(LayerType, e->layer);
        if (layer == nullptr || layer->hidden)
            return APIERR_BADPARS;
        guids.push_back(e->guid);
    }
    std::vector<Guid>& selected = Selected();
    // Adding appends a guid only if it is absent, and removing erases its first occurrence. Guids
    // already in the wanted state are skipped silently.
    for (const Guid& g : guids) {
        auto at = std::find(selected.begin(), selected.end(), g);
        if (add && at == selected.end())
            selected.push_back(g);
        else if (!add && at != selected.end())
            selected.erase(at);
    }
    return NoError;
}

namespace Host::SelectionDriver {

void UserSelects(const std::vector<Guid>& elements)
{
    // The given list replaces the whole selection, unchecked; validity is sorted out later by
    // LiveSelection.
    Selected() = elements;
}

std::vector<Guid> Selection()
{
    std::vector<Guid> out;
    for (Element* e : LiveSelection())
        out.push_back(e->guid);
    return out;
}

}  // namespace Host::SelectionDriver

// ---- Transformations -------------------------------------------------------------------------

bool Host::TransformElement(Element& e, const API_EditPars& pars)
{
    // The function returns false for an unsupported edit, and in those cases the element is left
    // unchanged. A drag moves the element by endC minus begC in x, y and z; an elevate changes
    // only z.
    switch (pars.typeID) {
        case APIEdit_Drag:
            e.x += pars.endC.x - pars.begC.x;
            e.y += pars.endC.y - pars.begC.y;
            e.extra->z += pars.endC.z - pars.begC.z;
            return true;
        case APIEdit_Elevate: e.extra->z += pars.endC.z - pars.begC.z; return true;
        case APIEdit_Rotate: {
            // The rotation angle is the turn from begC to endC around origC. With the origin at
            // (0,0), begC (1,0) and endC (0,1), a is π/2, so an element at (2,0) moves to (0,2)
            // and its angle grows by π/2.
            const double a = std::atan2(pars.endC.y - pars.origC.y, pars.endC.x - pars.origC.x) -
                             std::atan2(pars.begC.y - pars.origC.y, pars.begC.x - pars.origC.x);
            const double c = std::cos(a), s = std::sin(a);
            const double dx = e.x - pars.origC.x, dy = e.y - pars.origC.y;
            e.x = pars.origC.x + c * dx - s * dy;
            e.y = pars.origC.y + s * dx + c * dy;
            e.angle += a;
            return true;
        }
        case APIEdit_Mirror: {
            // The element is reflected across the line through begC and endC: f is the foot of the
            // perpendicular from the element, and the new point is 2f minus the old one. For an
            // axis from (0,0) to (1,0), an element at (3,2) has t = 3 and foot (3,0), so it ends
            // at (3,-2) with its angle negated. A zero-length axis is refused.
            const double ax = pars.endC.x - pars.begC.x, ay = pars.endC.y - pars.begC.y;
            const double length2 = ax * ax + ay * ay;
            if (length2 == 0.0)
                return false;
            const double t = ((e.x - pars.begC.x) * ax + (e.y - pars.begC.y) * ay) / length2;
            const double fx = pars.begC.x + t * ax, fy = pars.begC.y + t * ay;  // foot on the axis
            e.x = 2.0 * fx - e.x;
            e.y = 2.0 * fy - e.y;
            e.angle = 2.0 * std::atan2(ay, ax) - e.angle;
            return true;
        }
        default: return false;
    }
}

GSErrCode ACAPI_Element_Edit(const GS::Array<API_Neig>* elemNeigs, const API_EditPars& pars)
{
    if (elemNeigs == nullptr)
        return APIERR_BADPARS;
    // Only edits that replace the originals are supported; edits that leave a copy behind are
    // refused.
    if (!pars.withDelete)
        return APIERR_NOTSUPPORTED;
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    // Each element is transformed as a copy. Every one is checked and transformed before any is
    // written back, so a failure leaves the model unchanged and takes no undo point.
    std::vector<Element> moved;
    for (const API_Neig& n : *elemNeigs) {
        Element* e = Find(n.guid);
        if (e == nullptr)
            return APIERR_BADID;
        if (GSErrCode err = EditRefusal(*e); err != NoError)
            return err;
        moved.push_back(*e);
        if (!TransformElement(moved.back(), pars))
            return APIERR_NOTSUPPORTED;
    }
    KeepElementsForUndo();
    for (Element& e : moved)
        *Find(ToApi(e.guid)) = std::move(e);
    return NoError;
}
