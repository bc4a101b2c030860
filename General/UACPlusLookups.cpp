// Lookups of UACPlus over the project: pens by colour, property groups and definitions by
// name, classification items by id.
#include "UACPlus.hpp"

#include <algorithm>
#include <cmath>

// The distance is the largest of the three channel differences. The strict `<` keeps the lowest
// pen index among equally close pens. Returns 0 when the pen count cannot be read or no pen is
// read. Indexes stop at 32767 so the cast to short keeps the value. Example: target (1,0,0)
// against pen colour (0.9,0.1,0) gives distance 0.1.
short UACPlus::SearchPen(double r, double g, double b)
{
    UInt32 count = 0;
    if (ACAPI_Attribute_GetPenNum(count) != NoError)
        return 0;
    short best = 0;
    double bestDistance = 100000.0;
    for (UInt32 i = 1; i <= count && i <= 32767; ++i) {
        API_PenType pen;
        if (ACAPI_Attribute_GetPen(static_cast<API_AttributeIndex>(i), &pen) != NoError)
            continue;
        const double distance =
            std::max({std::fabs(pen.rgb.f_red - r), std::fabs(pen.rgb.f_green - g), std::fabs(pen.rgb.f_blue - b)});
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<short>(i);
        }
    }
    return best;
}

// Returns the first group whose name compares equal to `name`. The null guid is returned when
// there is none or the groups cannot be read.
API_Guid UACPlus::FindPropertyGroup(const GS::UniString& name)
{
    GS::Array<API_PropertyGroup> groups;
    if (ACAPI_Property_GetPropertyGroups(groups) != NoError)
        return APINULLGuid;
    for (const API_PropertyGroup& group : groups)
        if (group.name == name)
            return group.guid;
    return APINULLGuid;
}

API_Guid UACPlus::FindPropertyDefinition(const API_Guid& group, const GS::UniString& name)
{
    // The host answers a null group with every definition; the lookup is within one group.
    if (group == APINULLGuid)
        return APINULLGuid;
    // Returns the first definition in this group whose name compares equal to `name`. The null
    // guid is returned when there is none or the read fails.
    GS::Array<API_PropertyDefinition> definitions;
    if (ACAPI_Property_GetPropertyDefinitions(group, definitions) != NoError)
        return APINULLGuid;
    for (const API_PropertyDefinition& definition : definitions)
        if (definition.name == name)
            return definition.guid;
    return APINULLGuid;
}

// A depth-first search that tests the item itself before its children and compares ids without
// regard to case. If the children of an item cannot be read, the search of that subtree ends with
// the null guid, and the caller moves on to the next sibling.
API_Guid UACPlus::FindClassificationItem(API_ClassificationItem& item, const GS::UniString& id)
{
    if (item.id.IsEqual(id, GS::CaseInsensitive))
        return item.guid;
    GS::Array<API_ClassificationItem> children;
    if (ACAPI_Classification_GetClassificationItemChildren(item.guid, children) != NoError)
        return APINULLGuid;
    for (API_ClassificationItem& child : children) {
        const API_Guid found = FindClassificationItem(child, id);
        if (found != APINULLGuid)
            return found;
    }
    return APINULLGuid;
}

// Searches each root's tree in the order the host gives them; the first match found wins.
API_Guid UACPlus::FindClassificationItem(const API_Guid& system, const GS::UniString& id)
{
    GS::Array<API_ClassificationItem> roots;
    if (ACAPI_Classification_GetClassificationSystemRootItems(system, roots) != NoError)
        return APINULLGuid;
    for (API_ClassificationItem& root : roots) {
        const API_Guid found = FindClassificationItem(root, id);
        if (found != APINULLGuid)
            return found;
    }
    return APINULLGuid;
}
