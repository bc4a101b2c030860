// Records of the host's property system: groups, definitions, values and the variants that
// carry values. The functions that read and write them are declared elsewhere
// (ACAPI/Property.hpp and the element/attribute headers).
//
// A value of a single-choice enumeration is carried in `singleVariant.variant` with type
// API_PropertyGuidValueType: its guid is the key of one of the definition's possible values.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"
#include "GS/UniString.hpp"

enum API_VariantType {
    API_PropertyUndefinedValueType = 0,
    API_PropertyIntegerValueType = 1,
    API_PropertyRealValueType = 2,
    API_PropertyStringValueType = 3,
    API_PropertyBooleanValueType = 4,
    API_PropertyGuidValueType = 5
};

enum API_VariantStatus {
    API_VariantStatusNull = 0,           // no value
    API_VariantStatusUserUndefined = 1,  // the user cleared the value
    API_VariantStatusNormal = 2          // a value is present
};

enum API_PropertyCollectionType {
    API_PropertyUndefinedCollectionType = 0,
    API_PropertySingleCollectionType = 1,
    API_PropertyListCollectionType = 2,
    API_PropertySingleChoiceEnumerationCollectionType = 3,
    API_PropertyMultipleChoiceEnumerationCollectionType = 4
};

enum API_PropertyMeasureType {
    API_PropertyUndefinedMeasureType = 0,
    API_PropertyDefaultMeasureType = 1,
    API_PropertyLengthMeasureType = 2,
    API_PropertyAreaMeasureType = 3,
    API_PropertyVolumeMeasureType = 4,
    API_PropertyAngleMeasureType = 5
};

enum API_PropertyDefinitionType {
    API_PropertyUndefinedDefinitionType = 0,
    API_PropertyStaticBuiltInDefinitionType = 1,
    API_PropertyDynamicBuiltInDefinitionType = 2,
    API_PropertyCustomDefinitionType = 3
};

enum API_PropertyGroupType {
    API_PropertyUndefinedGroupType = 0,
    API_PropertyStaticBuiltInGroupType = 1,
    API_PropertyCustomGroupType = 2,
    API_PropertyDynamicBuiltInGroupType = 3
};

// Whether a property could be evaluated for the element or attribute it was read for.
enum API_PropertyStatus {
    API_Property_NotAvailable = 0,  // the definition does not apply
    API_Property_NotEvaluated = 1,  // the host could not compute the value
    API_Property_HasValue = 2
};

// The records below that the host makes by the hundred for every element read have constructors
// of their own: a record with none would be zero-filled whole before its members are set.

// One value of one type. Only the member of `type` is meaningful.
struct API_Variant {
    API_Variant() {}
    API_VariantType type = API_PropertyUndefinedValueType;
    Int32 intValue = 0;
    double doubleValue = 0.0;
    bool boolValue = false;
    GS::UniString uniStringValue;
    API_Guid guidValue;

    friend bool operator==(const API_Variant& a, const API_Variant& b)
    {
        if (a.type != b.type)
            return false;
        switch (a.type) {
            case API_PropertyIntegerValueType: return a.intValue == b.intValue;
            case API_PropertyRealValueType: return a.doubleValue == b.doubleValue;
            case API_PropertyStringValueType: return a.uniStringValue == b.uniStringValue;
            case API_PropertyBooleanValueType: return a.boolValue == b.boolValue;
            case API_PropertyGuidValueType: return a.guidValue == b.guidValue;
            default: return true;
        }
    }
};

struct API_SingleVariant {
    API_Variant variant;
    friend bool operator==(const API_SingleVariant&, const API_SingleVariant&) = default;
};

struct API_ListVariant {
    GS::Array<API_Variant> variants;
    friend bool operator==(const API_ListVariant&, const API_ListVariant&) = default;
};

// One possible value of an enumeration definition: its key and the text shown for it.
struct API_SingleEnumerationVariant {
    API_Variant keyVariant;
    API_Variant displayVariant;
    friend bool operator==(const API_SingleEnumerationVariant&, const API_SingleEnumerationVariant&) = default;
};

// A property value: single and single-choice values in `singleVariant`, list and
// multiple-choice values in `listVariant`.
struct API_PropertyValue {
    API_VariantStatus variantStatus = API_VariantStatusNull;
    API_SingleVariant singleVariant;
    API_ListVariant listVariant;
    friend bool operator==(const API_PropertyValue&, const API_PropertyValue&) = default;
};

struct API_PropertyDefaultValue {
    API_PropertyValue basicValue;
    bool hasExpression = false;
    GS::Array<GS::UniString> propertyExpressions;
    friend bool operator==(const API_PropertyDefaultValue&, const API_PropertyDefaultValue&) = default;
};

struct API_PropertyGroup {
    API_PropertyGroupType groupType = API_PropertyCustomGroupType;
    API_Guid guid;
    GS::UniString name;
    GS::UniString description;
    friend bool operator==(const API_PropertyGroup&, const API_PropertyGroup&) = default;
};

struct API_PropertyDefinition {
    API_PropertyDefinition() {}
    API_PropertyDefinitionType definitionType = API_PropertyCustomDefinitionType;
    API_Guid guid;  // null until the host creates the definition
    API_Guid groupGuid;
    GS::UniString name;
    GS::UniString description;
    API_PropertyCollectionType collectionType = API_PropertyUndefinedCollectionType;
    API_VariantType valueType = API_PropertyUndefinedValueType;
    API_PropertyMeasureType measureType = API_PropertyUndefinedMeasureType;
    API_PropertyDefaultValue defaultValue;
    bool canValueBeEditable = false;
    // Classification items whose elements or attributes the definition applies to.
    GS::Array<API_Guid> availability;
    GS::Array<API_SingleEnumerationVariant> possibleEnumValues;
    friend bool operator==(const API_PropertyDefinition&, const API_PropertyDefinition&) = default;
};

// A property of one element or attribute: its definition and its value there.
struct API_Property {
    API_Property() {}
    API_PropertyDefinition definition;
    API_PropertyStatus status = API_Property_HasValue;
    API_PropertyValue value;
    bool isDefault = true;  // the value is the definition's default value
    friend bool operator==(const API_Property&, const API_Property&) = default;
};
