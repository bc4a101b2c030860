/*
 * Finds or creates the add-on's classification system, its classification item and its property
 * groups, and lists property definitions. Each find-or-create first asks the host to create the
 * container. When the host refuses, it searches the existing ones for the same name or id and
 * reports the refusal only if none matches. Names come from the add-on's string list by index.
 * Errors reach callers through an optional pointer that is reset to NoError on entry.
 */
#include "LCAClassification.hpp"

#include "AddOnDialog.hpp"
#include "LCAProperties.hpp"
#include "ResourceIds.hpp"

#include <ctime>

namespace LCAProperties {

namespace {

constexpr short SystemNameIndex = 1;  // "LCA Classification System"
constexpr short ItemIdIndex = 2;      // "LCA Building materials"

GS::UniString Name(short index)
{
    return AddOnDialog::Text(ResourceIds::PropertyNameStringList, index);
}

API_EditionDate Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills `local` with the local calendar date; tm_year counts years from 1900 and
    // tm_mon counts months from 0, hence the +1900 and +1 below.
    localtime_r(&now, &local);
    API_EditionDate date;
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    return date;
}

// Writes the error only when the caller passed a place for it, so the error argument may be left
// out.
void Report(GSErrCode* error, GSErrCode value)
{
    if (error != nullptr)
        *error = value;
}

}  // namespace

API_Guid FindOrCreateClassificationSystem(GSErrCode* error)
{
    Report(error, NoError);
    API_ClassificationSystem system;
    system.name = Name(SystemNameIndex);
    system.editionVersion = "26";
    system.editionDate = Today();
    // On success the guid is taken from the record passed to the host; any refusal leads to a
    // search by name instead.
    GSErrCode created = ACAPI_Classification_CreateClassificationSystem(system);
    if (created == NoError)
        return system.guid;
    GS::Array<API_ClassificationSystem> systems;
    // Its result is not checked: an empty list simply finds nothing, and then the creation's
    // refusal is what gets reported.
    ACAPI_Classification_GetClassificationSystems(systems);
    for (const API_ClassificationSystem& existing : systems)
        if (existing.name == system.name)
            return existing.guid;
    Report(error, created);
    return APINULLGuid;
}

API_Guid FindOrCreateClassificationItem(const API_Guid& system, GSErrCode* error)
{
    Report(error, NoError);
    API_ClassificationItem item;
    item.id = Name(ItemIdIndex);
    GSErrCode created = ACAPI_Classification_CreateClassificationItem(item, system, APINULLGuid, APINULLGuid);
    if (created == NoError)
        return item.guid;
    GS::Array<API_ClassificationItem> roots;
    // Only the system's root items are searched, matched by id.
    ACAPI_Classification_GetClassificationSystemRootItems(system, roots);
    for (const API_ClassificationItem& existing : roots)
        if (existing.id == item.id)
            return existing.guid;
    Report(error, created);
    return APINULLGuid;
}

API_Guid FindOrCreatePropertyGroup(short nameIndex, GSErrCode* error)
{
    Report(error, NoError);
    API_PropertyGroup group;
    group.groupType = API_PropertyCustomGroupType;
    group.name = Name(nameIndex);
    GSErrCode created = ACAPI_Property_CreatePropertyGroup(group);
    if (created == NoError)
        return group.guid;
    GS::Array<API_PropertyGroup> groups;
    // Groups are matched by name alone, whatever their group type.
    ACAPI_Property_GetPropertyGroups(groups);
    for (const API_PropertyGroup& existing : groups)
        if (existing.name == group.name)
            return existing.guid;
    Report(error, created);
    return APINULLGuid;
}

GSErrCode GetAllPropertyDefinitions(GS::Array<API_PropertyDefinition>& all)
{
    all.Clear();
    GS::Array<API_PropertyGroup> groups;
    // A refusal to list the groups ends here with that error, and `all` stays empty because it was
    // cleared first.
    if (GSErrCode err = ACAPI_Property_GetPropertyGroups(groups); err != NoError)
        return err;
    for (const API_PropertyGroup& group : groups) {
        GS::Array<API_PropertyDefinition> definitions;
        // A group whose definitions cannot be listed adds nothing; the other groups still count.
        if (ACAPI_Property_GetPropertyDefinitions(group.guid, definitions) == NoError)
            all.Append(definitions);
    }
    return NoError;
}

GS::Array<API_PropertyDefinition> FindLCADefinitions(int scope)
{
    GS::Array<API_PropertyDefinition> found;
    GS::Array<API_PropertyDefinition> definitions;
    // A failed listing yields an empty result, the same as a project without such definitions.
    if (GetAllPropertyDefinitions(definitions) != NoError)
        return found;
    for (const API_PropertyDefinition& definition : definitions)
        if (ID id = Get_LCA_ID(definition.description); id != NoID && GetScope(id) == scope)
            found.Push(definition);
    return found;
}

}  // namespace LCAProperties
