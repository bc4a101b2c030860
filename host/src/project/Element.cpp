// Elements: records, memos, quantities, property values, locking and placing objects.
#include "Session.hpp"

#include "ACAPI/Element.hpp"

using namespace Host;

static Element* Find(const API_Guid& guid)
{
    // The guid is searched for across the whole project, in any database. Callers that need the
    // current database check it themselves, for example through Reachable.
    return CurrentProject().FindElement(FromApi(guid));
}

bool Host::HasLibraryPart(int type)
{
    // These types carry a library part: windows, doors, objects, lamps, zones and openings. The
    // test decides whether parameter memos and the parameter script apply to an element.
    return type == WindowElement || type == DoorElement || type == ObjectElement || type == LampElement ||
           type == ZoneElement || type == API_OpeningID;
}

static void FillHeader(const Element& e, API_Elem_Head& h)
{
    // The header is reset first, so any header field the host does not track stays zero.
    h = API_Elem_Head{};
    h.type = API_ElemType(static_cast<API_ElemTypeID>(e.type));
    h.guid = ToApi(e.guid);
    h.layer = e.layer;
    h.floorInd = static_cast<short>(e.floor);
    h.lockId = e.locked ? 1 : 0;
    // hasMemo reflects only whether there are stored parameters, not any other part of the memo.
    h.hasMemo = !e.extra->parameters.empty();
}

static void Fill(const Element& e, API_Element& out)
{
    // The whole element is zeroed before the header and the type's own part are filled. Types not
    // listed in the switch get only a header.
    out = API_Element{};
    FillHeader(e, out.header);
    switch (e.type) {
        case WindowElement:
        case DoorElement: {
            // Windows and doors share API_WindowType, and objects and lamps share API_ObjectType.
            // The union member is picked by the element's type.
            API_WindowType& w = e.type == WindowElement ? out.window : out.door;
            w.openingBase.libInd = e.libraryPart;
            w.owner = ToApi(e.owner);
            break;
        }
        case ObjectElement:
        case LampElement: {
            API_ObjectType& o = e.type == ObjectElement ? out.object : out.lamp;
            o.libInd = e.libraryPart;
            o.pos = API_Coord{e.x, e.y};
            o.angle = e.angle;
            o.level = e.extra->z;
            o.owner = ToApi(e.owner);
            break;
        }
        case API_TextID: out.text.owner = ToApi(e.owner); break;
        case API_OpeningID:
            out.opening.libInd = e.libraryPart;
            out.opening.owner = ToApi(e.owner);
            break;
        case API_CutPlaneID:
        case API_ElevationID:
        case API_InteriorElevationID:
            // For cut planes, elevations and interior elevations, only the view line's marker
            // point is reported.
            out.cutPlane.marker = API_Coord{e.extra->viewLine.marker.x, e.extra->viewLine.marker.y};
            break;
        case ZoneElement: out.zone.libInd = e.libraryPart; break;
        case HotspotElement: out.hotspot.pos = API_Coord{e.x, e.y}; break;
        default: break;
    }
}

// Whether the element may be read in the current database (or from the floor plan).
static bool Reachable(const Element& e, UInt32 mask)
{
    Project& p = CurrentProject();
    // With the floor-plan bit set, only floor-plan elements are reachable, whatever database is
    // current. A project without a floor plan has none reachable.
    if ((mask & APIElemMask_FromFloorplan) != 0)
        return p.FloorPlan() != nullptr && e.database == p.FloorPlan()->guid;
    return e.database == CurrentDatabaseGuid();
}

GSErrCode ACAPI_Element_GetElemList(const API_ElemType& type, GS::Array<API_Guid>* elemList,
                                    API_ElemFilterFlags filterBits, const API_Guid& databaseGuid)
{
    if (elemList == nullptr)
        return APIERR_BADPARS;
    // The list is cleared first, so every failure below leaves it empty.
    elemList->Clear();
    Project& p = CurrentProject();
    Guid db;
    // The database is chosen in this order: the floor-plan filter, then an explicit guid, then the
    // current database. Whatever was chosen must exist in the project, or the call fails with
    // APIERR_BADDATABASE.
    if ((filterBits & APIFilt_FromFloorplan) != 0)
        db = p.FloorPlan() != nullptr ? p.FloorPlan()->guid : Guid{};
    else if (!databaseGuid.IsNull())
        db = FromApi(databaseGuid);
    else
        db = CurrentDatabaseGuid();
    if (p.FindDatabase(db) == nullptr)
        return APIERR_BADDATABASE;
    const auto listed = [&](const Element& e) {
        if (e.database != db)
            return false;
        // API_ZombieElemID matches every element type.
        if (type.typeID != API_ZombieElemID && e.type != type.typeID)
            return false;
        // The layer is looked up once and used by both layer filters. A missing layer counts as
        // hidden and as locked.
        const Attribute* layer = p.FindAttribute(LayerType, e.layer);
        if ((filterBits & APIFilt_In3D) != 0 && !IsShownIn3D(e))
            return false;
        if ((filterBits & APIFilt_OnVisLayer) != 0 && (layer == nullptr || layer->hidden))
            return false;
        // The editable filter refuses locked layers and locked elements. Unlike EditRefusal, it
        // does not refuse hidden layers.
        if ((filterBits & APIFilt_IsEditable) != 0 && (layer == nullptr || layer->locked || e.locked))
            return false;
        return true;
    };
    // Room for every element: a list of a million GUIDs grown by doubling would briefly hold two,
    // while the room that stays unfilled is address space, not memory.
    elemList->SetCapacity(static_cast<USize>(p.elements.size()));
    for (const Element& e : p.elements) {
        if (listed(e))
            elemList->Push(ToApi(e.guid));
    }
    return NoError;
}

GSErrCode ACAPI_Element_Get(API_Element* element, UInt32 mask)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    Element* e = Find(element->header.guid);
    // An element that exists but is not reachable under mask gives the same APIERR_BADID as a
    // missing one.
    if (e == nullptr || !Reachable(*e, mask))
        return APIERR_BADID;
    // Fill overwrites the whole caller's element, including the input fields.
    Fill(*e, *element);
    return NoError;
}

GSErrCode ACAPI_Element_GetHeader(API_Elem_Head* header, UInt32 mask)
{
    if (header == nullptr)
        return APIERR_BADPARS;
    Element* e = Find(header->guid);
    if (e == nullptr || !Reachable(*e, mask))
        return APIERR_BADID;
    FillHeader(*e, *header);
    return NoError;
}

GSErrCode ACAPI_Element_GetMemo(const API_Guid& guid, API_ElementMemo* memo, UInt64 mask)
{
    if (memo == nullptr)
        return APIERR_BADPARS;
    // Unlike Get, the memo is read without any database check.
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    *memo = API_ElementMemo{};
    // Types without a library part get a null params handle and no error.
    if ((mask & APIMemoMask_AddPars) != 0 && HasLibraryPart(e->type)) {
        memo->params = ToHandle(e->extra->parameters);
        if (memo->params == nullptr)
            return APIERR_MEMFULL;
    }
    // If filling the other memo parts fails, every handle filled so far is disposed, so the caller
    // never receives a half-filled memo.
    if (FillMemoExtras(*e, mask, *memo) != NoError) {
        ACAPI_DisposeElemMemoHdls(memo);
        return APIERR_MEMFULL;
    }
    return NoError;
}

GSErrCode Host::EditRefusal(const Element& e)
{
    const Attribute* layer = CurrentProject().FindAttribute(LayerType, e.layer);
    // The layer is checked before the element lock, so an element that is both locked and on a
    // locked layer reports APIERR_LAYERLOCKED. A missing or hidden layer counts as locked.
    if (layer == nullptr || layer->locked || layer->hidden)
        return APIERR_LAYERLOCKED;
    if (e.locked)
        return APIERR_ELEMLOCKED;
    return NoError;
}

GSErrCode Host::ElementToChange(const API_Guid& guid, Element*& element)
{
    // The checks run in this order: existence, then the model change check, then edit refusal.
    // element is set whenever the guid is found, even if a later check fails.
    element = Find(guid);
    if (element == nullptr)
        return APIERR_BADID;
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    return EditRefusal(*element);
}

GSErrCode ACAPI_Element_ChangeMemo(const API_Guid& guid, UInt64 mask, const API_ElementMemo* memo)
{
    if (memo == nullptr)
        return APIERR_BADPARS;
    Element* e = nullptr;
    if (GSErrCode err = ElementToChange(guid, e); err != NoError)
        return err;
    KeepElementsForUndo();
    // Only the parameters part of a memo can be changed here; other mask bits are ignored.
    if ((mask & APIMemoMask_AddPars) != 0) {
        if (!HasLibraryPart(e->type))
            return APIERR_BADPARS;
        auto parameters = FromHandle(memo->params);
        if (!parameters)
            return APIERR_BADPARS;
        e->extra->parameters = std::move(*parameters);
    }
    return NoError;
}

GSErrCode ACAPI_DisposeElemMemoHdls(API_ElementMemo* memo)
{
    if (memo == nullptr)
        return APIERR_BADPARS;
    // Handles are freed with BMhKill and plain pointers with BMKillPtr, matching how each memo
    // part is allocated. Each subElements entry is its own pointer list.
    DisposeParameterHandle(&memo->params);
    BMhKill(reinterpret_cast<GSHandle*>(&memo->coords));
    BMhKill(reinterpret_cast<GSHandle*>(&memo->pends));
    BMhKill(reinterpret_cast<GSHandle*>(&memo->parcs));
    BMhKill(reinterpret_cast<GSHandle*>(&memo->meshPolyZ));
    BMhKill(reinterpret_cast<GSHandle*>(&memo->meshLevelCoords));
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo->columnSegments));
    BMKillPtr(reinterpret_cast<GSPtr*>(&memo->beamSegments));
    for (API_Guid*& list : memo->subElements)
        BMKillPtr(reinterpret_cast<GSPtr*>(&list));
    BMhKill(reinterpret_cast<GSHandle*>(&memo->roofTrims));
    return NoError;
}

GSErrCode ACAPI_Element_GetDefaults(API_Element* element, API_ElementMemo* memo)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    API_ElemType type = element->header.type;
    // The type is kept across the reset below. The zombie type is refused because it names no real
    // type.
    if (type.typeID == API_ZombieElemID)
        return APIERR_BADPARS;
    Project& p = CurrentProject();
    *element = API_Element{};
    element->header.type = type;
    // The default layer is the project's first layer, or 0 when the project has no layers.
    element->header.layer = p.layers.empty() ? 0 : p.layers.front().index;
    if (memo != nullptr)
        *memo = API_ElementMemo{};
    // Any default stored for this type by ACAPI_Element_ChangeDefaults then replaces the whole
    // element.
    return ApplyChangedDefaults(*element, memo);
}

// A hotspot: a point on a layer, with no library part or memo.
static GSErrCode CreateHotspot(API_Element& element)
{
    Project& p = CurrentProject();
    Element e;
    e.type = HotspotElement;
    e.database = CurrentDatabaseGuid();
    // Layer 0 in the header means "use the project's first layer". Hidden layers are accepted;
    // only locked ones are refused.
    e.layer = element.header.layer != 0 ? element.header.layer : (p.layers.empty() ? 0 : p.layers.front().index);
    const Attribute* layer = p.FindAttribute(LayerType, e.layer);
    if (layer == nullptr)
        return APIERR_BADINDEX;
    if (layer->locked)
        return APIERR_LAYERLOCKED;
    e.floor = element.header.floorInd;
    e.x = element.hotspot.pos.x;
    e.y = element.hotspot.pos.y;
    // New guids are drawn until one is not already used in the project.
    do
        e.guid = FromApi(GS::GenerateGuid());
    while (p.UsesGuid(e.guid));
    // The undo snapshot is taken only after every check has passed, just before the element is
    // added.
    KeepElementsForUndo();
    p.elements.push_back(e);
    // Filling from the stored copy writes the new guid and the stored values back into the
    // caller's element.
    Fill(p.elements.back(), element);
    return NoError;
}

GSErrCode ACAPI_Element_Create(API_Element* element, API_ElementMemo* memo)
{
    if (element == nullptr)
        return APIERR_BADPARS;
    int type = element->header.type.typeID;
    // Only objects, lamps and hotspots can be created. The model change check runs before any
    // check that depends on the type.
    if (type != ObjectElement && type != LampElement && type != HotspotElement)
        return APIERR_NOTSUPPORTED;
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    if (type == HotspotElement)
        return CreateHotspot(*element);
    Project& p = CurrentProject();
    const API_ObjectType& o = type == ObjectElement ? element->object : element->lamp;
    LibraryPart* part = p.FindLibraryPart(o.libInd);
    if (part == nullptr)
        return APIERR_BADINDEX;
    Element e;
    e.type = type;
    e.database = CurrentDatabaseGuid();
    e.layer = element->header.layer != 0 ? element->header.layer : (p.layers.empty() ? 0 : p.layers.front().index);
    const Attribute* layer = p.FindAttribute(LayerType, e.layer);
    if (layer == nullptr)
        return APIERR_BADINDEX;
    if (layer->locked)
        return APIERR_LAYERLOCKED;
    e.floor = element->header.floorInd;
    e.libraryPart = part->index;
    e.x = o.pos.x;
    e.y = o.pos.y;
    e.angle = o.angle;
    if (o.level != 0.0)  // else the default, kept without the extras
        e.extra->z = o.level;
    // Parameters come from the memo when it has a handle, and otherwise are a copy of the library
    // part's own parameters.
    if (memo != nullptr && memo->params != nullptr) {
        auto parameters = FromHandle(memo->params);
        if (!parameters)
            return APIERR_BADPARS;
        e.extra->parameters = std::move(*parameters);
    } else {
        e.extra->parameters = part->parameters;
    }
    do
        e.guid = FromApi(GS::GenerateGuid());
    while (p.UsesGuid(e.guid));
    KeepElementsForUndo();
    p.elements.push_back(e);
    Fill(p.elements.back(), *element);
    return NoError;
}

GSErrCode ACAPI_Element_GetQuantities(const API_Guid& guid, const API_QuantityPar*, API_Quantities* quantities,
                                      const API_QuantitiesMask* mask)
{
    if (quantities == nullptr)
        return APIERR_BADPARS;
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    // A null mask means every quantity is wanted.
    API_QuantitiesMask all = API_QuantitiesMaskFull();
    if (mask == nullptr)
        mask = &all;
    // Each group is filled only when the caller passed storage for it and its mask field is
    // nonzero. Any other group is left untouched.
    if (quantities->elements != nullptr && mask->elements != 0) {
        quantities->elements->volume = e->volume;
        quantities->elements->surface = e->surface;
    }
    if (quantities->composites != nullptr && mask->composites != 0) {
        // The composite list is cleared and then gets one entry per layer of the element, in the
        // order LayersOf gives them.
        quantities->composites->Clear();
        for (const CompositeQuantity& c : LayersOf(*e)) {
            API_CompositeQuantity q;
            q.buildMatIndex = c.buildingMaterial;
            q.volume = c.volume;
            q.projectedArea = c.projectedArea;
            quantities->composites->Push(q);
        }
    }
    return NoError;
}

GSErrCode ACAPI_Element_GetPropertyDefinitions(const API_Guid& guid, API_PropertyDefinitionFilter filter,
                                               GS::Array<API_PropertyDefinition>& definitions)
{
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    // Which definitions are available follows from the element's classifications.
    return GetAvailableDefinitions(e->classifications, filter, definitions);
}

GSErrCode ACAPI_Element_GetPropertyValues(const API_Guid& guid, const GS::Array<API_PropertyDefinition>& definitions,
                                          GS::Array<API_Property>& properties)
{
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    return GetValues(e->classifications, e->properties, definitions, properties);
}

GSErrCode ACAPI_Element_SetProperties(const API_Guid& guid, const GS::Array<API_Property>& properties)
{
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    KeepElementsForUndo();
    // The owner pairs the classifications with the stored values, so SetValues can weigh each
    // value against what the classifications make available.
    return SetValues(PropertyOwner{&e->classifications, &e->properties}, properties);
}

GSErrCode ACAPI_Element_SetProperty(const API_Guid& guid, const API_Property& property)
{
    // A single property goes through the same checks and undo handling as a list of one.
    GS::Array<API_Property> one;
    one.Push(property);
    return ACAPI_Element_SetProperties(guid, one);
}

GSErrCode ACAPI_Element_GetClassificationItems(const API_Guid& guid,
                                               GS::Array<GS::Pair<API_Guid, API_Guid>>& systemItemPairs)
{
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    return GetClassifications(e->classifications, systemItemPairs);
}

GSErrCode ACAPI_Element_AddClassificationItem(const API_Guid& guid, const API_Guid& itemGuid)
{
    Element* e = Find(guid);
    if (e == nullptr)
        return APIERR_BADID;
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    // The classification is added to a copy, so a refused item leaves the element unchanged and
    // creates no undo point.
    std::vector<Guid> classifications = e->classifications;
    if (GSErrCode err = AddClassification(classifications, itemGuid); err != NoError)
        return err;
    KeepElementsForUndo();
    e->classifications = std::move(classifications);
    // After the change, any stored value whose definition is gone, or is no longer available under
    // the new classifications, is dropped. An element with values for two definitions, one of them
    // no longer available, keeps only the other value.
    std::erase_if(e->properties, [&](const StoredValue& v) {
        const PropertyDefinition* def = CurrentProject().FindDefinition(v.definition);
        return def == nullptr || !IsAvailable(*def, e->classifications);
    });
    return NoError;
}

GSErrCode ACAPI_Grouping_Tool(const GS::Array<API_Guid>& elemGuids, API_ToolCmdID command, void*)
{
    if (command != APITool_Lock && command != APITool_Unlock)
        return APIERR_BADPARS;
    if (GSErrCode err = CheckChange(ChangeArea::Model); err != NoError)
        return err;
    std::vector<Element*> targets;
    // Every guid is resolved before anything changes, so one unknown guid returns APIERR_BADID and
    // nothing is locked or unlocked. Layer locks are not checked here, and duplicate guids are
    // harmless.
    for (const API_Guid& g : elemGuids) {
        Element* e = Find(g);
        if (e == nullptr)
            return APIERR_BADID;
        targets.push_back(e);
    }
    KeepElementsForUndo();
    for (Element* e : targets)
        e->locked = command == APITool_Lock;
    return NoError;
}

GSErrCode ACAPI_LibraryManagement_RunGDLParScript(const API_Elem_Head* elemHead, Int32)
{
    if (elemHead == nullptr)
        return APIERR_BADPARS;
    Element* e = Find(elemHead->guid);
    if (e == nullptr)
        return APIERR_BADID;
    // The element's type is the only thing checked: success for types with a library part,
    // APIERR_BADPARS for all others.
    return HasLibraryPart(e->type) ? NoError : APIERR_BADPARS;
}
