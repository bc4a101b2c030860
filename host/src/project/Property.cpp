// Property groups and definitions.
#include "Session.hpp"

#include "ACAPI/Property.hpp"

#include <algorithm>

using namespace Host;

GSErrCode ACAPI_Property_GetPropertyGroups(GS::Array<API_PropertyGroup>& groups)
{
    // Copies every group in project order, replacing whatever the array held.
    groups.Clear();
    for (const PropertyGroup& g : CurrentProject().propertyGroups)
        groups.Push(ToApi(g));
    return NoError;
}

GSErrCode ACAPI_Property_GetPropertyDefinitions(const API_Guid& groupGuid,
                                                GS::Array<API_PropertyDefinition>& definitions)
{
    definitions.Clear();
    Project& p = CurrentProject();
    // A null group GUID lists every group's definitions, group by group. An unknown group gives
    // APIERR_BADID and leaves the array empty.
    if (groupGuid.IsNull()) {
        for (const PropertyGroup& g : p.propertyGroups)
            for (const PropertyDefinition& d : g.definitions)
                definitions.Push(ToApi(d, g.guid));
        return NoError;
    }
    PropertyGroup* group = p.FindGroup(FromApi(groupGuid));
    if (group == nullptr)
        return APIERR_BADID;
    for (const PropertyDefinition& d : group->definitions)
        definitions.Push(ToApi(d, group->guid));
    return NoError;
}

GSErrCode ACAPI_Property_GetPropertyDefinition(API_PropertyDefinition& definition)
{
    PropertyGroup* group = nullptr;
    // Found by GUID alone; the group found with it supplies the result's group GUID.
    PropertyDefinition* d = CurrentProject().FindDefinition(FromApi(definition.guid), &group);
    if (d == nullptr)
        return APIERR_BADID;
    definition = ToApi(*d, group->guid);
    return NoError;
}

GSErrCode ACAPI_Property_CreatePropertyGroup(API_PropertyGroup& group)
{
    // Permission is checked first. Every refusal below returns before the group is added, so the
    // project stays as it was.
    if (GSErrCode err = CheckChange(ChangeArea::PropertiesAndClassifications); err != NoError)
        return err;
    Project& p = CurrentProject();
    PropertyGroup g;
    g.name = FromUni(group.name);
    g.description = FromUni(group.description);
    if (g.name.empty())
        return APIERR_BADNAME;
    if (group.groupType != API_PropertyCustomGroupType)
        return APIERR_BADPARS;  // only the host makes built-in groups
    // Group names must be unique across the project, compared exactly.
    for (const PropertyGroup& o : p.propertyGroups)
        if (o.name == g.name)
            return APIERR_NAMEALREADYUSED;
    // A null GUID asks for a new one. A supplied or generated GUID is refused if anything in the
    // project already carries it.
    g.guid = group.guid.IsNull() ? FromApi(GS::GenerateGuid()) : FromApi(group.guid);
    if (p.UsesGuid(g.guid))
        return APIERR_BADID;
    p.propertyGroups.push_back(g);
    group.guid = ToApi(g.guid);
    return NoError;
}

// Tells whether another definition in the group has the name; except lets a changed definition
// keep its own name.
static bool NameTaken(const PropertyGroup& group, const std::string& name, const Guid& except)
{
    for (const PropertyDefinition& d : group.definitions)
        if (d.name == name && d.guid != except)
            return true;
    return false;
}

GSErrCode ACAPI_Property_CreatePropertyDefinition(API_PropertyDefinition& definition)
{
    if (GSErrCode err = CheckChange(ChangeArea::PropertiesAndClassifications); err != NoError)
        return err;
    Project& p = CurrentProject();
    PropertyGroup* group = p.FindGroup(FromApi(definition.groupGuid));
    if (group == nullptr)
        return APIERR_BADID;
    PropertyDefinition d;
    // The conversion from the interface form can refuse the definition, and its error is passed
    // on.
    if (GSErrCode err = FromApi(definition, d); err != NoError)
        return err;
    // Definition names need to be unique only within their group.
    if (NameTaken(*group, d.name, Guid{}))
        return APIERR_NAMEALREADYUSED;
    d.guid = definition.guid.IsNull() ? FromApi(GS::GenerateGuid()) : FromApi(definition.guid);
    if (p.UsesGuid(d.guid))
        return APIERR_BADID;
    group->definitions.push_back(d);
    definition.guid = ToApi(d.guid);
    return NoError;
}

// Drops the stored values that the definition can no longer hold or that their owner can no
// longer carry, so that the project stays one that a model file can describe.
static void DropStaleValues(const PropertyDefinition* def, const Guid& guid)
{
    // A value is stale when it belongs to this definition and one of three things holds: the
    // definition is gone, it is not available for the owner's classifications, or the value fails
    // conversion to and from the definition's interface form.
    auto stale = [&](const StoredValue& v, const std::vector<Guid>& classifications) {
        if (v.definition != guid)
            return false;
        if (def == nullptr || !IsAvailable(*def, classifications))
            return true;
        auto converted = FromApi(ToApi(v.value, *def), *def);
        return !converted.has_value();
    };
    auto prune = [&](std::vector<StoredValue>& values, const std::vector<Guid>& classifications) {
        std::erase_if(values, [&](const StoredValue& v) { return stale(v, classifications); });
    };
    Project& p = CurrentProject();
    // Building-material values are pruned without an undo step.
    for (Attribute& a : p.buildingMaterials)
        prune(a.properties, a.classifications);
    // Elements are kept for undo only when one of them loses a value.
    bool elementsChange = std::any_of(p.elements.begin(), p.elements.end(), [&](const Element& e) {
        return std::any_of(e.properties.begin(), e.properties.end(),
                           [&](const StoredValue& v) { return stale(v, e.classifications); });
    });
    if (!elementsChange)
        return;
    // Kept before pruning, so undo brings back the values being dropped.
    KeepElementsForUndo();
    for (Element& e : p.elements)
        prune(e.properties, e.classifications);
}

GSErrCode ACAPI_Property_ChangePropertyDefinition(const API_PropertyDefinition& definition)
{
    if (GSErrCode err = CheckChange(ChangeArea::PropertiesAndClassifications); err != NoError)
        return err;
    Project& p = CurrentProject();
    Guid guid = FromApi(definition.guid);
    PropertyGroup* oldGroup = nullptr;
    PropertyDefinition* existing = p.FindDefinition(guid, &oldGroup);
    if (existing == nullptr)
        return APIERR_BADID;
    PropertyGroup* newGroup = p.FindGroup(FromApi(definition.groupGuid));
    if (newGroup == nullptr)
        return APIERR_BADID;
    PropertyDefinition d;
    if (GSErrCode err = FromApi(definition, d); err != NoError)
        return err;
    if (NameTaken(*newGroup, d.name, guid))
        return APIERR_NAMEALREADYUSED;
    d.guid = guid;
    // Compared before the definition is overwritten, while existing still holds the old types.
    bool typeChanged = d.valueType != existing->valueType || d.collectionType != existing->collectionType;
    // Within one group the definition is replaced in place and keeps its position. A move appends
    // it to the end of the new group.
    if (newGroup == oldGroup) {
        *existing = d;
    } else {
        std::erase_if(oldGroup->definitions, [&](const PropertyDefinition& x) { return x.guid == guid; });
        newGroup->definitions.push_back(d);
    }
    if (typeChanged) {
        // Values of another type cannot be read under the new definition.
        auto holds = [&](const StoredValue& v) { return v.definition == guid; };
        auto prune = [&](std::vector<StoredValue>& values) { std::erase_if(values, holds); };
        for (Attribute& a : p.buildingMaterials)
            prune(a.properties);
        if (std::any_of(p.elements.begin(), p.elements.end(), [&](const Element& e) {
                return std::any_of(e.properties.begin(), e.properties.end(), holds);
            })) {
            KeepElementsForUndo();
            for (Element& e : p.elements)
                prune(e.properties);
        }
    }
    // Looked up again because a move erases and re-adds the definition, which leaves existing
    // stale. The remaining values are then checked against the new definition.
    DropStaleValues(p.FindDefinition(guid), guid);
    return NoError;
}

GSErrCode ACAPI_Property_DeletePropertyDefinition(const API_Guid& definitionGuid)
{
    if (GSErrCode err = CheckChange(ChangeArea::PropertiesAndClassifications); err != NoError)
        return err;
    Project& p = CurrentProject();
    Guid guid = FromApi(definitionGuid);
    PropertyGroup* group = nullptr;
    if (p.FindDefinition(guid, &group) == nullptr)
        return APIERR_BADID;
    std::erase_if(group->definitions, [&](const PropertyDefinition& x) { return x.guid == guid; });
    // With no definition left, every value stored under the GUID is dropped. For elements an undo
    // step is kept first.
    DropStaleValues(nullptr, guid);
    return NoError;
}
