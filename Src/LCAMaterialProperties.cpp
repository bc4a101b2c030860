#include "LCAMaterialProperties.hpp"

#include "LCAClassification.hpp"
#include "LCAPhaseText.hpp"
#include "LCAProperties.hpp"

namespace LCAProperties {

namespace {

constexpr short MaterialGroupNameIndex = 4;  // "LCA Material"
const GS::UniString DefaultUnit = "m3";

bool IsMaterialID(ID id)
{
    return id == GWPPerUnit || id == UnitType || id == ServiceYear;
}

ID IDOf(const API_Property& property)
{
    return Get_LCA_ID(property.definition.description);
}

const API_Variant& SingleValue(const API_Property& property)
{
    return property.value.singleVariant.variant;
}

// The display text of the possible value whose key is the value's key; empty when none is.
GS::UniString UnitText(const API_Property& property)
{
    const API_Variant& value = SingleValue(property);
    if (value.type != API_PropertyGuidValueType)
        return GS::UniString();
    for (const API_SingleEnumerationVariant& possible : property.definition.possibleEnumValues)
        if (possible.keyVariant.type == API_PropertyGuidValueType && possible.keyVariant.guidValue == value.guidValue)
            return possible.displayVariant.uniStringValue;
    return GS::UniString();
}

// The key of the possible value shown as `text`, or null when there is none.
const API_Variant* UnitKey(const API_PropertyDefinition& definition, const GS::UniString& text)
{
    for (const API_SingleEnumerationVariant& possible : definition.possibleEnumValues)
        if (possible.displayVariant.uniStringValue == text)
            return &possible.keyVariant;
    return nullptr;
}

GS::UniString TextValue(const API_Property& property)
{
    const API_Variant& value = SingleValue(property);
    return value.type == API_PropertyStringValueType ? value.uniStringValue : GS::UniString();
}

void SetValue(API_Property& property, const API_Variant& variant)
{
    property.value.variantStatus = API_VariantStatusNormal;
    property.value.singleVariant.variant = variant;
    property.isDefault = false;
}

bool Contains(const GS::Array<API_Guid>& guids, const API_Guid& guid)
{
    return guids.Contains(guid);
}

// The unit and the service years as every reader takes them: an empty unit and a service life
// that is no whole number leave what was there; other properties are passed over.
void TakeUnitOrYears(const API_Property& property, GS::UniString& unit, int* years)
{
    switch (IDOf(property)) {
        case UnitType:
            if (GS::UniString text = UnitText(property); !text.IsEmpty())
                unit = text;
            break;
        case ServiceYear:
            if (years != nullptr && SingleValue(property).type == API_PropertyIntegerValueType)
                *years = SingleValue(property).intValue;
            break;
        default: break;
    }
}

}  // namespace

// --- reading -------------------------------------------------------------------------------------

void GetBuildingMaterialProperties(API_AttributeIndex material, const PhaseSet& usedPhases, double& gwp,
                                   GS::UniString& unit, int& years, double& density)
{
    API_Attribute attribute;
    attribute.header.typeID = API_BuildingMaterialID;
    attribute.header.index = material;
    density = ACAPI_Attribute_Get(&attribute) == NoError ? attribute.buildingMaterial.density : 0.0;

    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_Property> properties;
    if (ACAPI_Attribute_GetPropertyDefinitions(attribute.header, API_PropertyDefinitionFilter_All, definitions) ==
            NoError &&
        ACAPI_Attribute_GetPropertyValues(attribute.header, definitions, properties) == NoError) {
        for (const API_Property& property : properties) {
            if (property.status != API_Property_HasValue)
                continue;
            if (IDOf(property) == GWPPerUnit)
                gwp += SumPhaseValues(TextValue(property), usedPhases);
            else
                TakeUnitOrYears(property, unit, &years);
        }
    }
    if (unit.IsEmpty())
        unit = DefaultUnit;
}

void GetBuildingMaterialProperties(const GS::Array<API_Property>& props, const GS::UniString& phase, double& gwp,
                                   GS::UniString& unit, int* years)
{
    gwp = 0.0;
    if (years != nullptr)
        *years = 0;
    for (const API_Property& property : props) {
        if (IDOf(property) == GWPPerUnit) {
            GS::HashTable<GS::UniString, double> table;
            GetHashTableFromUniString(TextValue(property), table);
            if (const double* value = table.GetPtr(phase))
                gwp = *value;
        } else {
            TakeUnitOrYears(property, unit, years);
        }
    }
    if (unit.IsEmpty())
        unit = DefaultUnit;
}

// --- editing in memory ---------------------------------------------------------------------------

void SetBuildingMaterialProperties(GS::Array<API_Property>& props, const GS::UniString& phase, double* gwp,
                                   GS::UniString* unit, int* years)
{
    API_Guid targetGroup = APINULLGuid;
    GS::Array<API_Guid> targetAvailability;
    bool present[IDCount] = {};
    for (const API_Property& property : props) {
        ID id = IDOf(property);
        if (!IsMaterialID(id))
            continue;
        present[id] = true;
        if (!property.definition.groupGuid.IsNull())
            targetGroup = property.definition.groupGuid;
        if (!property.definition.availability.IsEmpty())
            targetAvailability = property.definition.availability;
    }

    if (!present[GWPPerUnit] || !present[UnitType] || !present[ServiceYear]) {
        // The project's own definitions of the missing keys: a property added for one of them
        // must be that definition, or values written under it could not be read under it
        // (the unit's keys are fresh GUIDs in every new definition).
        GS::Array<API_PropertyDefinition> existing = FindLCADefinitions(BuildingMaterialScope);
        if (targetGroup.IsNull()) {
            for (const API_PropertyDefinition& definition : existing) {
                targetGroup = definition.groupGuid;
                targetAvailability = definition.availability;
            }
        }
        for (int id = GWPPerUnit; id <= ServiceYear; ++id) {
            if (present[id])
                continue;
            API_Property added;
            bool found = false;
            for (const API_PropertyDefinition& definition : existing)
                if (Get_LCA_ID(definition.description) == id && definition.groupGuid == targetGroup) {
                    added.definition = definition;
                    found = true;
                    break;
                }
            if (!found) {
                FillPropertyDefinition(static_cast<ID>(id), added.definition);
                added.definition.groupGuid = targetGroup;
                added.definition.availability = targetAvailability;
            }
            added.status = API_Property_HasValue;
            added.value = added.definition.defaultValue.basicValue;
            added.value.variantStatus = API_VariantStatusNormal;
            added.isDefault = true;
            props.Push(added);
        }
    }

    for (API_Property& property : props) {
        switch (IDOf(property)) {
            case ServiceYear:
                if (years != nullptr) {
                    API_Variant value;
                    value.type = API_PropertyIntegerValueType;
                    value.intValue = *years;
                    SetValue(property, value);
                }
                break;
            case UnitType:
                if (unit != nullptr) {
                    property.isDefault = false;
                    if (const API_Variant* key = UnitKey(property.definition, *unit))
                        SetValue(property, *key);
                }
                break;
            case GWPPerUnit:
                if (gwp != nullptr && !phase.IsEmpty()) {
                    GS::HashTable<GS::UniString, double> table;
                    GetHashTableFromUniString(TextValue(property), table);
                    table.Put(phase, *gwp);
                    API_Variant value;
                    value.type = API_PropertyStringValueType;
                    GetUniStringFromHashTable(table, value.uniStringValue);
                    SetValue(property, value);
                }
                break;
            default: break;
        }
    }
}

// --- writing to the host -------------------------------------------------------------------------

namespace {

// The project's definition of the add-on's key `id` in `group`, found by its marker.
bool FindInGroup(const API_Guid& group, ID id, API_PropertyDefinition& out)
{
    GS::Array<API_PropertyDefinition> definitions;
    if (group.IsNull() || ACAPI_Property_GetPropertyDefinitions(group, definitions) != NoError)
        return false;
    for (const API_PropertyDefinition& definition : definitions)
        if (Get_LCA_ID(definition.description) == id) {
            out = definition;
            return true;
        }
    return false;
}

// Moves a property over to the definition the host actually keeps for it. A unit value names
// its unit by a key of the definition it was made with; it is looked up by its display text
// among the keys of the kept definition.
void UseDefinition(API_Property& property, const API_PropertyDefinition& kept)
{
    if (IDOf(property) == UnitType) {
        GS::UniString text = UnitText(property);
        if (const API_Variant* key = text.IsEmpty() ? nullptr : UnitKey(kept, text)) {
            property.value.variantStatus = API_VariantStatusNormal;
            property.value.singleVariant.variant = *key;
        } else {
            // No such unit there: the material keeps the definition's default.
            property.value = kept.defaultValue.basicValue;
            property.isDefault = true;
        }
    }
    property.definition = kept;
}

// Makes sure the host's definition is available through `item` and takes values: a user may
// have made the add-on's definition read-only, and the host would refuse the material's value.
GSErrCode MakeWritable(API_PropertyDefinition& definition, const API_Guid& item)
{
    bool change = false;
    if (!item.IsNull() && !Contains(definition.availability, item)) {
        definition.availability.Push(item);
        change = true;
    }
    if (!definition.canValueBeEditable) {
        definition.canValueBeEditable = true;
        change = true;
    }
    return change ? ACAPI_Property_ChangePropertyDefinition(definition) : NoError;
}

GSErrCode WriteMaterial(API_AttributeIndex material, const GS::Array<API_Property>& props)
{
    API_Attr_Head head;
    head.typeID = API_BuildingMaterialID;
    head.index = material;

    GS::Array<GS::Pair<API_Guid, API_Guid>> classifications;
    if (GSErrCode err = ACAPI_Attribute_GetClassificationItems(head, classifications); err != NoError)
        return err;

    GS::Array<API_Property> collected;
    API_Guid targetItem = APINULLGuid;
    API_Guid targetGroup = APINULLGuid;
    for (const API_Property& property : props) {
        const API_PropertyDefinition& definition = property.definition;
        bool placed = !definition.groupGuid.IsNull() && !definition.availability.IsEmpty();
        if (placed && !definition.description.Contains(GS::UniString("LCAID=")))
            continue;  // the user's own properties are not this writer's to touch
        collected.Push(property);
        if (!definition.availability.IsEmpty())
            targetItem = definition.availability[0];
        if (!definition.groupGuid.IsNull())
            targetGroup = definition.groupGuid;
    }

    GSErrCode firstError = NoError;
    auto note = [&](GSErrCode err) {
        if (firstError == NoError)
            firstError = err;
    };

    if (targetItem.IsNull()) {
        GSErrCode err = NoError;
        API_Guid system = FindOrCreateClassificationSystem(&err);
        note(err);
        if (!system.IsNull()) {
            targetItem = FindOrCreateClassificationItem(system, &err);
            note(err);
        }
    }
    if (targetGroup.IsNull()) {
        GSErrCode err = NoError;
        targetGroup = FindOrCreatePropertyGroup(MaterialGroupNameIndex, &err);
        note(err);
    }

    GS::Array<API_Property> written;
    for (API_Property& property : collected) {
        API_PropertyDefinition& definition = property.definition;
        if (definition.groupGuid.IsNull())
            definition.groupGuid = targetGroup;
        if (!targetItem.IsNull() && !Contains(definition.availability, targetItem))
            definition.availability.Push(targetItem);
        definition.canValueBeEditable = true;

        ID id = IDOf(property);
        if (definition.guid.IsNull()) {
            // A definition of the key that is already there (the user may have renamed it)
            // serves; else a new one. A definition that only bears the same name is the
            // user's, and values must not land in it.
            API_PropertyDefinition kept;
            if (id != NoID && FindInGroup(definition.groupGuid, id, kept)) {
                UseDefinition(property, kept);
            } else {
                API_PropertyDefinition created = definition;
                GSErrCode err = ACAPI_Property_CreatePropertyDefinition(created);
                if (err != NoError) {
                    note(err);
                    continue;
                }
                definition = created;
            }
        } else {
            // The host's record, not the caller's copy, decides what the value must fit.
            API_PropertyDefinition kept;
            kept.guid = definition.guid;
            if (GSErrCode err = ACAPI_Property_GetPropertyDefinition(kept); err != NoError) {
                note(err);
                continue;
            }
            UseDefinition(property, kept);
        }
        if (GSErrCode err = MakeWritable(property.definition, targetItem); err != NoError) {
            note(err);
            continue;
        }

        bool classified = false;
        for (const auto& pair : classifications)
            if (Contains(property.definition.availability, pair.second))
                classified = true;
        if (!classified && !targetItem.IsNull()) {
            if (GSErrCode err = ACAPI_Attribute_AddClassificationItem(head, targetItem); err != NoError) {
                note(err);
                continue;
            }
            ACAPI_Attribute_GetClassificationItems(head, classifications);
        }
        written.Push(property);
    }

    if (written.IsEmpty())
        return firstError;
    // The unit is written twice, first as the default and then as the material's own value,
    // so that the material ends with its own unit even where it held the same key before.
    for (API_Property& property : written)
        if (IDOf(property) == UnitType)
            property.isDefault = true;
    note(ACAPI_Attribute_SetProperties(head, written));
    for (UIndex i = 0; i < written.GetSize(); ++i)
        if (IDOf(written[i]) == UnitType)
            written[i].isDefault = false;
    note(ACAPI_Attribute_SetProperties(head, written));
    return firstError;
}

}  // namespace

GSErrCode SetBuildingMaterialPropertiesInAC(API_AttributeIndex material, const GS::Array<API_Property>& props,
                                            bool undoable)
{
    if (!undoable)
        return WriteMaterial(material, props);
    return ACAPI_CallUndoableCommand("", [&]() -> GSErrCode { return WriteMaterial(material, props); });
}

}  // namespace LCAProperties
