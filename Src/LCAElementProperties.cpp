#include "LCAElementProperties.hpp"

#include "LCAProperties.hpp"

#include <utility>
#include <vector>

namespace LCAProperties {

namespace {

// The ID of the description at `place` in an element's properties. Every element reads every
// definition available to it, in the host's order, so the same descriptions stand at the same
// places element after element, and a description may run to thousands of characters that
// the marker is searched through. The description last seen at each place is kept with its ID
// and compared first: the host's texts that share their characters compare at once, and any
// other text compares by content, so an ID is only ever the one its description gives.
ID RecognisedID(UIndex place, const GS::UniString& description)
{
    // The calculation reads elements on the host's thread alone.
    static std::vector<std::pair<GS::UniString, ID>> seen;
    if (place < seen.size() && seen[place].first == description)
        return seen[place].second;
    const ID id = Get_LCA_ID(description);
    if (place >= seen.size())
        seen.resize(place + 1, {GS::UniString(), NoID});
    seen[place] = {description, id};
    return id;
}

bool ReadElement(const API_Guid& element, GS::Array<API_PropertyDefinition>& definitions,
                 GS::Array<API_Property>& properties)
{
    return ACAPI_Element_GetPropertyDefinitions(element, API_PropertyDefinitionFilter_All, definitions) == NoError &&
           ACAPI_Element_GetPropertyValues(element, definitions, properties) == NoError;
}

// The value of a property that has one of `type`, or null.
const API_Variant* ValueOf(const API_Property& property, API_VariantType type)
{
    if (property.status != API_Property_HasValue || property.value.variantStatus != API_VariantStatusNormal)
        return nullptr;
    const API_Variant& value = property.value.singleVariant.variant;
    return value.type == type ? &value : nullptr;
}

}  // namespace

void GetElementProperties(const API_Guid& element, double& gwp, bool& include, double& percentage)
{
    // Kept from one element to the next (the calculation reads elements on the host's thread
    // alone): the host fills the records it is given again, and the next element mostly has
    // the same definitions, so hundreds of records a read are not made and unmade each time.
    static GS::Array<API_PropertyDefinition> definitions;
    static GS::Array<API_Property> properties;
    if (!ReadElement(element, definitions, properties))
        return;
    for (UIndex place = 0; place < properties.GetSize(); ++place) {
        const API_Property& property = properties[place];
        switch (RecognisedID(place, property.definition.description)) {
            case GWP:
                if (const API_Variant* v = ValueOf(property, API_PropertyRealValueType))
                    gwp = v->doubleValue;
                break;
            case Include:
                if (const API_Variant* v = ValueOf(property, API_PropertyBooleanValueType))
                    include = v->boolValue;
                break;
            case GWPPercentage:
                if (const API_Variant* v = ValueOf(property, API_PropertyRealValueType))
                    percentage = v->doubleValue;
                break;
            default: break;
        }
    }
}

GSErrCode SetElementProperties(const API_Guid& element, double gwp)
{
    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_Property> properties;
    if (!ReadElement(element, definitions, properties))
        return APIERR_BADID;
    for (API_Property& property : properties) {
        if (Get_LCA_ID(property.definition.description) != GWP || property.status != API_Property_HasValue)
            continue;
        // Only this one is written back: the element's other values are not ours to rewrite.
        property.value.variantStatus = API_VariantStatusNormal;
        property.value.singleVariant.variant.type = API_PropertyRealValueType;
        property.value.singleVariant.variant.doubleValue = gwp;
        property.isDefault = false;
        return ACAPI_Element_SetProperty(element, property);
    }
    return APIERR_BADPROPERTY;
}

}  // namespace LCAProperties
