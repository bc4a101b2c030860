// Attributes and the classifications and property values of building materials.
#include "Session.hpp"

#include <algorithm>

#include "ACAPI/Attribute.hpp"

using namespace Host;

// Each channel is divided by 255.0, so 255 becomes 1.0 and 51 becomes 0.2.
static API_RGBColor ToApi(const Rgb& c)
{
    return API_RGBColor{c.red / 255.0, c.green / 255.0, c.blue / 255.0};
}

// Fills the record from the attribute; the pointers the caller set receive the texts.
static void Fill(const Attribute& a, API_Attribute& out)
{
    // The caller's two text pointers are saved before the record is reset to a value-initialized
    // API_Attribute, because the reset would clear them. They are put back afterwards, and each
    // one is filled only when it is not null.
    GS::UniString* namePtr = out.header.uniStringNamePtr;
    GS::UniString* idPtr = out.buildingMaterial.id;
    out = API_Attribute{};
    out.header.typeID = static_cast<API_AttrTypeID>(a.type);
    out.header.index = a.index;
    out.header.guid = ToApi(a.guid);
    // The hidden and locked flags are mapped for every attribute type, not only layers; the result
    // is 0 when neither is set.
    out.header.flags = (a.hidden ? APILay_Hidden : 0) | (a.locked ? APILay_Locked : 0);
    // The name is also copied into the fixed-size header field, bounded by that field's byte size.
    CopyToField(a.name, out.header.name, sizeof out.header.name);
    out.header.uniStringNamePtr = namePtr;
    if (namePtr != nullptr)
        *namePtr = ToUni(a.name);
    switch (a.type) {
        case PenType:
            out.pen.rgb = ToApi(a.color);
            out.pen.width = a.width;
            break;
        case SurfaceType: out.material.surfaceRGB = ToApi(a.color); break;
        case FillType:
            for (int i = 0; i < 8; ++i)
                out.filltype.bitPat[i] = a.pattern[i];
            break;
        case BuildingMaterialType:
            out.buildingMaterial.density = a.density;
            out.buildingMaterial.cutFill = a.cutFill;
            out.buildingMaterial.cutFillPen = static_cast<short>(a.cutFillPen);
            out.buildingMaterial.cutFillBackgroundPen = static_cast<short>(a.cutFillBackgroundPen);
            out.buildingMaterial.connectedSurface = a.surface;
            break;
        default: break;
    }
    // The id pointer is set back only after the type-specific fields above have been written.
    out.buildingMaterial.id = idPtr;
    if (idPtr != nullptr)
        *idPtr = ToUni(a.id);
}

// Looks up by type ID and index together; the result is null when no attribute of that type has
// that index.
static Attribute* Find(const API_Attr_Head& head)
{
    return CurrentProject().FindAttribute(head.typeID, head.index);
}

GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute)
{
    if (attribute == nullptr)
        return APIERR_BADPARS;
    Attribute* a = Find(attribute->header);
    if (a == nullptr)
        return APIERR_BADINDEX;
    Fill(*a, *attribute);
    return NoError;
}

// Only the name and, for layers, the hidden and locked flags are taken from the record; every
// other field is ignored. The change check comes before any edit, so a refused change leaves the
// attribute untouched.
GSErrCode ACAPI_Attribute_Modify(API_Attribute* attribute, void*)
{
    if (attribute == nullptr)
        return APIERR_BADPARS;
    Attribute* a = Find(attribute->header);
    if (a == nullptr)
        return APIERR_BADINDEX;
    if (GSErrCode err = CheckChange(AreaOf(a->type)); err != NoError)
        return err;
    // The Unicode name pointer wins over the fixed header name when it is set.
    std::string name = attribute->header.uniStringNamePtr != nullptr ? FromUni(*attribute->header.uniStringNamePtr)
                                                                     : std::string(attribute->header.name);
    if (name.empty())
        return APIERR_BADNAME;
    // Names must be unique only within the same attribute type, and the attribute itself is
    // skipped so that keeping its own name is allowed.
    for (const Attribute& other : *CurrentProject().Attributes(a->type))
        if (&other != a && other.name == name)
            return APIERR_NAMEALREADYUSED;
    a->name = name;
    if (a->type == LayerType) {
        a->hidden = (attribute->header.flags & APILay_Hidden) != 0;
        a->locked = (attribute->header.flags & APILay_Locked) != 0;
    }
    return NoError;
}

GSErrCode ACAPI_Attribute_GetAttributesByType(API_AttrTypeID typeID, GS::Array<API_Attribute>& attributes)
{
    // The output is cleared first, so an unknown type gives an empty array with NoError rather
    // than an error.
    attributes.Clear();
    const auto* list = CurrentProject().Attributes(typeID);
    if (list == nullptr)
        return NoError;
    for (const Attribute& a : *list) {
        API_Attribute rec;
        Fill(a, rec);
        attributes.Push(rec);
    }
    return NoError;
}

GSErrCode ACAPI_Attribute_GetNum(API_AttrTypeID typeID, UInt32& count)
{
    const auto* list = CurrentProject().Attributes(typeID);
    // An unknown type counts as 0 attributes.
    count = list == nullptr ? 0 : static_cast<UInt32>(list->size());
    return NoError;
}

GSErrCode ACAPI_Attribute_GetPenNum(UInt32& count)
{
    // Gives the highest pen index, not the number of pens, and negative indices count as 0. For
    // example, pens with indices 1, 2 and 5 give 5.
    count = 0;
    for (const Attribute& pen : CurrentProject().pens)
        count = std::max(count, static_cast<UInt32>(std::max(pen.index, 0)));
    return NoError;
}

GSErrCode ACAPI_Attribute_GetPen(API_AttributeIndex index, API_PenType* pen)
{
    if (pen == nullptr)
        return APIERR_BADPARS;
    API_Attribute attribute;
    attribute.header.typeID = API_PenID;
    attribute.header.index = index;
    // Going through the general getter means a missing index gives APIERR_BADINDEX, and only the
    // pen part of the record is copied out.
    if (GSErrCode err = ACAPI_Attribute_Get(&attribute); err != NoError)
        return err;
    *pen = attribute.pen;
    return NoError;
}

GSErrCode ACAPI_Attribute_GetPropertyDefinitions(const API_Attr_Head& head, API_PropertyDefinitionFilter filter,
                                                 GS::Array<API_PropertyDefinition>& definitions)
{
    Attribute* a = Find(head);
    if (a == nullptr)
        return APIERR_BADINDEX;
    return GetAvailableDefinitions(a->classifications, filter, definitions);
}

GSErrCode ACAPI_Attribute_GetPropertyValues(const API_Attr_Head& head,
                                            const GS::Array<API_PropertyDefinition>& definitions,
                                            GS::Array<API_Property>& properties)
{
    Attribute* a = Find(head);
    if (a == nullptr)
        return APIERR_BADINDEX;
    return GetValues(a->classifications, a->properties, definitions, properties);
}

GSErrCode ACAPI_Attribute_SetProperties(const API_Attr_Head& head, const GS::Array<API_Property>& properties)
{
    Attribute* a = Find(head);
    if (a == nullptr)
        return APIERR_BADINDEX;
    // Only building materials accept property values; other types get APIERR_NOTSUPPORTED before
    // the change check runs.
    if (a->type != BuildingMaterialType)
        return APIERR_NOTSUPPORTED;
    if (GSErrCode err = CheckChange(AreaOf(a->type)); err != NoError)
        return err;
    return SetValues(PropertyOwner{&a->classifications, &a->properties}, properties);
}

GSErrCode ACAPI_Attribute_GetClassificationItems(const API_Attr_Head& head,
                                                 GS::Array<GS::Pair<API_Guid, API_Guid>>& systemItemPairs)
{
    Attribute* a = Find(head);
    if (a == nullptr)
        return APIERR_BADINDEX;
    return GetClassifications(a->classifications, systemItemPairs);
}

GSErrCode ACAPI_Attribute_AddClassificationItem(const API_Attr_Head& head, const API_Guid& itemGuid)
{
    Attribute* a = Find(head);
    if (a == nullptr)
        return APIERR_BADINDEX;
    if (a->type != BuildingMaterialType)
        return APIERR_NOTSUPPORTED;
    if (GSErrCode err = CheckChange(AreaOf(a->type)); err != NoError)
        return err;
    // The change is made on a copy, so a failing AddClassification leaves the attribute's
    // classifications as they were.
    std::vector<Guid> classifications = a->classifications;
    if (GSErrCode err = AddClassification(classifications, itemGuid); err != NoError)
        return err;
    a->classifications = std::move(classifications);
    // Values of definitions that no longer apply go with the old classification.
    std::erase_if(a->properties, [&](const StoredValue& v) {
        // A stored value whose definition no longer exists in the project is removed as well.
        const PropertyDefinition* def = CurrentProject().FindDefinition(v.definition);
        return def == nullptr || !IsAvailable(*def, a->classifications);
    });
    return NoError;
}
