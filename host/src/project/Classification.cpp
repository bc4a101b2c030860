// Classification systems and items.
#include "Session.hpp"

#include "ACAPI/Classification.hpp"

using namespace Host;

static API_ClassificationSystem ToApi(const ClassificationSystem& s)
{
    API_ClassificationSystem a;
    a.guid = ToApi(s.guid);
    a.name = ToUni(s.name);
    a.description = ToUni(s.description);
    a.source = ToUni(s.source);
    a.editionVersion = ToUni(s.editionVersion);
    a.editionDate = API_EditionDate{s.editionDate.year, s.editionDate.month, s.editionDate.day};
    return a;
}

static API_ClassificationItem ToApi(const ClassificationItem& item)
{
    API_ClassificationItem a;
    a.guid = ToApi(item.guid);
    a.id = ToUni(item.id);
    a.name = ToUni(item.name);
    a.description = ToUni(item.description);
    return a;
}

// Linear search by GUID. The returned pointer points into the project's vector, so adding a system
// can invalidate it.
static ClassificationSystem* FindSystem(const API_Guid& guid)
{
    Guid g = FromApi(guid);
    for (auto& s : CurrentProject().classificationSystems)
        if (s.guid == g)
            return &s;
    return nullptr;
}

GSErrCode ACAPI_Classification_GetClassificationSystems(GS::Array<API_ClassificationSystem>& systems)
{
    systems.Clear();
    for (const auto& s : CurrentProject().classificationSystems)
        systems.Push(ToApi(s));
    return NoError;
}

// Only the GUID is read from the argument; on success the whole struct is overwritten.
GSErrCode ACAPI_Classification_GetClassificationSystem(API_ClassificationSystem& system)
{
    ClassificationSystem* s = FindSystem(system.guid);
    if (s == nullptr)
        return APIERR_BADID;
    system = ToApi(*s);
    return NoError;
}

GSErrCode ACAPI_Classification_CreateClassificationSystem(API_ClassificationSystem& system)
{
    if (GSErrCode err = CheckChange(ChangeArea::PropertiesAndClassifications); err != NoError)
        return err;
    ClassificationSystem s;
    s.name = FromUni(system.name);
    s.description = FromUni(system.description);
    s.source = FromUni(system.source);
    s.editionVersion = FromUni(system.editionVersion);
    const API_EditionDate& d = system.editionDate;
    // Name and date are checked only after the change check. An empty name gives APIERR_BADNAME.
    if (s.name.empty())
        return APIERR_BADNAME;
    // The day is not checked against the month, so 31 February passes, while month 13 or year 0 is
    // refused.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 1 || d.year > 9999)
        return APIERR_BADPARS;
    s.editionDate = Date{d.year, d.month, d.day};
    Project& p = CurrentProject();
    // The name must be unique together with the edition version: the same name with another
    // version is accepted.
    for (const auto& o : p.classificationSystems)
        if (o.name == s.name && o.editionVersion == s.editionVersion)
            return APIERR_NAMEALREADYUSED;
    // A null GUID gets a fresh one. A supplied GUID is refused when anything in the project
    // already uses it, and the GUID that was used is written back to the caller.
    s.guid = system.guid.IsNull() ? FromApi(GS::GenerateGuid()) : FromApi(system.guid);
    if (CurrentProject().UsesGuid(s.guid))
        return APIERR_BADID;
    p.classificationSystems.push_back(s);
    system.guid = ToApi(s.guid);
    return NoError;
}

GSErrCode ACAPI_Classification_GetClassificationSystemRootItems(const API_Guid& systemGuid,
                                                                GS::Array<API_ClassificationItem>& items)
{
    items.Clear();
    ClassificationSystem* s = FindSystem(systemGuid);
    if (s == nullptr)
        return APIERR_BADID;
    // Only top-level items are returned; deeper levels come from the children call.
    for (const auto& item : s->items)
        items.Push(ToApi(item));
    return NoError;
}

GSErrCode ACAPI_Classification_GetClassificationItemChildren(const API_Guid& itemGuid,
                                                             GS::Array<API_ClassificationItem>& children)
{
    children.Clear();
    ClassificationItem* item = CurrentProject().FindClassificationItem(FromApi(itemGuid));
    if (item == nullptr)
        return APIERR_BADID;
    for (const auto& c : item->children)
        children.Push(ToApi(c));
    return NoError;
}

GSErrCode ACAPI_Classification_GetClassificationItem(API_ClassificationItem& item)
{
    ClassificationItem* found = CurrentProject().FindClassificationItem(FromApi(item.guid));
    if (found == nullptr)
        return APIERR_BADID;
    item = ToApi(*found);
    return NoError;
}

static bool HasId(const std::vector<ClassificationItem>& items, const std::string& id)
{
    // Walks every level of the system, so an id must be unique across the whole system, not only
    // among siblings.
    return WalkItems(items, [&](const ClassificationItem& i, const std::vector<std::size_t>&) { return i.id == id; }) !=
           nullptr;
}

// Levels from the top of `items` down to the item `guid` (1 for a top item), 0 if not there.
static std::size_t DepthOf(const std::vector<ClassificationItem>& items, const Guid& guid)
{
    std::size_t depth = 0;
    WalkItems(items, [&](const ClassificationItem& i, const std::vector<std::size_t>& path) {
        // Depth is reset on each item that does not match, so a nonzero value can come only from
        // the matching item's path length.
        depth = i.guid == guid ? path.size() : 0;
        return depth != 0;
    });
    return depth;
}

GSErrCode ACAPI_Classification_CreateClassificationItem(API_ClassificationItem& item, const API_Guid& systemGuid,
                                                        const API_Guid& parentGuid, const API_Guid& nextGuid)
{
    if (GSErrCode err = CheckChange(ChangeArea::PropertiesAndClassifications); err != NoError)
        return err;
    ClassificationSystem* s = FindSystem(systemGuid);
    if (s == nullptr)
        return APIERR_BADID;
    ClassificationItem created;
    created.id = FromUni(item.id);
    created.name = FromUni(item.name);
    created.description = FromUni(item.description);
    if (created.id.empty())
        return APIERR_BADNAME;
    if (HasId(s->items, created.id))
        return APIERR_NAMEALREADYUSED;
    std::vector<ClassificationItem>* siblings = &s->items;
    if (!parentGuid.IsNull()) {
        ClassificationSystem* owner = nullptr;
        ClassificationItem* parent = CurrentProject().FindClassificationItem(FromApi(parentGuid), &owner);
        // The parent must belong to the same system that was named; a parent from another system
        // gives APIERR_BADID.
        if (parent == nullptr || owner != s)
            return APIERR_BADID;
        // A parent already at MaxDepth is refused, since its child would sit one level deeper than
        // allowed.
        if (DepthOf(s->items, parent->guid) >= ClassificationItem::MaxDepth)
            return APIERR_BADPARS;
        siblings = &parent->children;
    }
    // Appends by default. Otherwise the item goes before nextGuid, which must be one of the same
    // siblings.
    auto at = siblings->end();
    if (!nextGuid.IsNull()) {
        Guid next = FromApi(nextGuid);
        at = std::find_if(siblings->begin(), siblings->end(),
                          [&](const ClassificationItem& i) { return i.guid == next; });
        if (at == siblings->end())
            return APIERR_BADID;
    }
    // The GUID is chosen only after every other check has passed, so a rejected call never takes a
    // fresh one.
    created.guid = item.guid.IsNull() ? FromApi(GS::GenerateGuid()) : FromApi(item.guid);
    if (CurrentProject().UsesGuid(created.guid))
        return APIERR_BADID;
    // Inserting can move the elements of this vector, so pointers into it that were taken earlier
    // do not survive the call.
    siblings->insert(at, created);
    item.guid = ToApi(created.guid);
    return NoError;
}
