// The property definitions and values an element or a material reads follow every change of
// the project. The host keeps its own form of their texts with the project, made once: a
// change made through the ACAPI, one rolled back by a failed command, one refused in Teamwork
// and one made straight to the lists by a test must all show in the next read, and nothing
// else may. Each read is compared with the project's lists as they stand, converted afresh.
#include "ProjectDriver.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Host;

namespace {

const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

std::u16string Units(const std::string& utf8)
{
    return GS::UniString::FromUtf8(utf8).GetUnits();
}

// The texts of a read, in order: each property's definition name and description, the display
// texts of its enumeration and, for a string property, its value.
std::vector<std::u16string> TextsOf(const GS::Array<API_Property>& properties)
{
    std::vector<std::u16string> texts;
    for (const API_Property& p : properties) {
        texts.push_back(p.definition.name.GetUnits());
        texts.push_back(p.definition.description.GetUnits());
        for (const API_SingleEnumerationVariant& e : p.definition.possibleEnumValues)
            texts.push_back(e.displayVariant.uniStringValue.GetUnits());
        if (p.definition.valueType == API_PropertyStringValueType &&
            p.definition.collectionType == API_PropertySingleCollectionType)
            texts.push_back(p.value.singleVariant.variant.uniStringValue.GetUnits());
    }
    return texts;
}

// The same texts as the project holds them for an owner of these classifications and values.
std::vector<std::u16string> ProjectTexts(const std::vector<Guid>& classifications,
                                         const std::vector<StoredValue>& values)
{
    std::vector<std::u16string> texts;
    for (const PropertyGroup& g : ProjectDriver::Model().propertyGroups)
        for (const PropertyDefinition& d : g.definitions) {
            bool available = false;
            for (const Guid& item : classifications)
                for (const Guid& a : d.availability)
                    available = available || a == item;
            if (!available)
                continue;
            texts.push_back(Units(d.name));
            texts.push_back(Units(d.description));
            for (const EnumValue& e : d.enumValues)
                texts.push_back(Units(e.displayText));
            if (d.valueType == StringValue && d.collectionType == SingleCollection) {
                const PropertyValue* value = &d.defaultValue;
                for (const StoredValue& v : values)
                    if (v.definition == d.guid)
                        value = &v.value;
                texts.push_back(value->items.empty() ? u"" : Units(value->items.front().text));
            }
        }
    return texts;
}

class PropertyReads : public testing::Test {
protected:
    void SetUp() override { ProjectDriver::OpenFile(examplePath); }

    static Project& P() { return ProjectDriver::Model(); }

    // Every element and every building material, read through the ACAPI as the add-on reads
    // them, against the project's lists.
    static void ExpectReadsMatchProject()
    {
        for (const Element& e : P().elements) {
            SCOPED_TRACE("element " + e.guid.ToString());
            const API_Guid guid = ProjectDriver::ToApiGuid(e.guid);
            ExpectRead(
                [&](auto& definitions) {
                    return ACAPI_Element_GetPropertyDefinitions(guid, API_PropertyDefinitionFilter_All, definitions);
                },
                [&](auto& definitions, auto& properties) {
                    return ACAPI_Element_GetPropertyValues(guid, definitions, properties);
                },
                ProjectTexts(e.classifications, e.properties));
        }
        for (const Attribute& a : P().buildingMaterials) {
            SCOPED_TRACE("material " + a.name);
            API_Attr_Head head{};
            head.typeID = API_BuildingMaterialID;
            head.index = a.index;
            ExpectRead(
                [&](auto& definitions) {
                    return ACAPI_Attribute_GetPropertyDefinitions(head, API_PropertyDefinitionFilter_All, definitions);
                },
                [&](auto& definitions, auto& properties) {
                    return ACAPI_Attribute_GetPropertyValues(head, definitions, properties);
                },
                ProjectTexts(a.classifications, a.properties));
        }
    }

    // Reads an owner's definitions, then their values, as the add-on does.
    template <class Definitions, class Values>
    static void ExpectRead(Definitions readDefinitions, Values readValues, const std::vector<std::u16string>& expected)
    {
        GS::Array<API_PropertyDefinition> definitions;
        GS::Array<API_Property> properties;
        ASSERT_EQ(readDefinitions(definitions), NoError);
        ASSERT_EQ(readValues(definitions, properties), NoError);
        EXPECT_EQ(TextsOf(properties), expected);
    }

    static API_PropertyDefinition Read(const char* guid)
    {
        API_PropertyDefinition d;
        d.guid = ProjectDriver::ToApiGuid(*Guid::Parse(guid));
        EXPECT_EQ(ACAPI_Property_GetPropertyDefinition(d), NoError);
        return d;
    }
};

const char* const Percentage = "AE97BA94-D0ED-482F-8F6D-05584EF8AA38";  // elements, real
const char* const UnitType = "8D116ECE-1738-47D9-BD9C-172411E20B8F";    // materials, an enumeration

}  // namespace

TEST_F(PropertyReads, FollowEveryChangeOfTheProject)
{
    ExpectReadsMatchProject();
    const PropertyDefinition original = *P().FindDefinition(*Guid::Parse(Percentage));

    // Through the ACAPI: a new name and description, the same again rolled back, and refused.
    API_PropertyDefinition changed = Read(Percentage);
    changed.name = "Anteil";
    changed.description = GS::UniString("LCAID=\"GWPPERCENTAGE\" — Anteil, der zählt");
    ASSERT_EQ(ACAPI_CallUndoableCommand("change", [&] { return ACAPI_Property_ChangePropertyDefinition(changed); }),
              NoError);
    EXPECT_EQ(Read(Percentage).description, changed.description);
    ExpectReadsMatchProject();

    API_PropertyDefinition rolledBack = Read(Percentage);
    rolledBack.description = GS::UniString("rolled back");
    EXPECT_EQ(ACAPI_CallUndoableCommand("roll back",
                                        [&] {
                                            EXPECT_EQ(ACAPI_Property_ChangePropertyDefinition(rolledBack), NoError);
                                            ExpectReadsMatchProject();
                                            return APIERR_CANCEL;
                                        }),
              APIERR_CANCEL);
    EXPECT_EQ(Read(Percentage).description, changed.description);
    ExpectReadsMatchProject();

    Project& p = P();
    p.teamwork.enabled = true;
    p.teamwork.members = {{1, "me", "Me"}, {2, "other", "Other"}};
    p.info.userId = 1;
    p.AddMissingEssentials();
    ASSERT_TRUE(ProjectDriver::SetLockableOwner(PropertiesSetName, 2));
    API_PropertyDefinition refused = Read(Percentage);
    refused.description = GS::UniString("refused");
    EXPECT_EQ(ACAPI_CallUndoableCommand("refused", [&] { return ACAPI_Property_ChangePropertyDefinition(refused); }),
              APIERR_NOACCESSRIGHT);
    EXPECT_EQ(Read(Percentage).description, changed.description);
    ExpectReadsMatchProject();

    // Straight to the lists, as a test arranges a project: the texts of a definition, of an
    // enumeration's value, of a default and of a stored value, each to one of the same length.
    PropertyDefinition& percentage = *P().FindDefinition(*Guid::Parse(Percentage));
    percentage = original;
    ExpectReadsMatchProject();
    percentage.description = std::string(original.description.Utf8()).replace(0, 1, "X");
    ExpectReadsMatchProject();
    PropertyDefinition& unit = *P().FindDefinition(*Guid::Parse(UnitType));
    ASSERT_FALSE(unit.enumValues.empty());
    unit.enumValues.front().displayText = "M3";
    ExpectReadsMatchProject();
    for (PropertyGroup& g : P().propertyGroups)
        for (PropertyDefinition& d : g.definitions)
            if (d.valueType == StringValue && !d.defaultValue.items.empty())
                d.defaultValue.items.front().text = d.defaultValue.items.front().text.Utf8() + " ";
    ExpectReadsMatchProject();
    for (Attribute& a : P().buildingMaterials)
        for (StoredValue& v : a.properties)
            for (Variant& item : v.value.items)
                if (item.type == StringValue)
                    item.text = "A1-A3=1";
    ExpectReadsMatchProject();
    // A project put back whole, as undo does.
    Project copy = P();
    P().propertyGroups.clear();
    ExpectReadsMatchProject();
    P() = copy;
    ExpectReadsMatchProject();
}

// A stored value written through the ACAPI, and one whose command failed.
TEST_F(PropertyReads, FollowValuesWrittenAndRolledBack)
{
    API_Attr_Head head{};
    head.typeID = API_BuildingMaterialID;
    head.index = 1;
    GS::Array<API_PropertyDefinition> definitions;
    GS::Array<API_Property> properties;
    ASSERT_EQ(ACAPI_Attribute_GetPropertyDefinitions(head, API_PropertyDefinitionFilter_All, definitions), NoError);
    ASSERT_EQ(ACAPI_Attribute_GetPropertyValues(head, definitions, properties), NoError);
    API_Property* text = nullptr;
    for (API_Property& property : properties)
        if (property.definition.valueType == API_PropertyStringValueType &&
            property.definition.collectionType == API_PropertySingleCollectionType)
            text = &property;
    ASSERT_NE(text, nullptr);
    GS::Array<API_Property> one;
    one.Push(*text);
    one[0].isDefault = false;
    one[0].value.singleVariant.variant.uniStringValue = GS::UniString("A1-A3=2.5;C4=0.1 — geprüft");
    ASSERT_EQ(ACAPI_CallUndoableCommand("write", [&] { return ACAPI_Attribute_SetProperties(head, one); }), NoError);
    ExpectReadsMatchProject();

    one[0].value.singleVariant.variant.uniStringValue = GS::UniString("A1-A3=9");
    EXPECT_EQ(ACAPI_CallUndoableCommand("roll back",
                                        [&] {
                                            EXPECT_EQ(ACAPI_Attribute_SetProperties(head, one), NoError);
                                            ExpectReadsMatchProject();
                                            return APIERR_CANCEL;
                                        }),
              APIERR_CANCEL);
    ExpectReadsMatchProject();
    const API_Guid written = one[0].definition.guid;
    ASSERT_EQ(ACAPI_Attribute_GetPropertyValues(head, definitions, properties), NoError);
    for (const API_Property& property : properties) {
        if (property.definition.guid == written) {
            EXPECT_EQ(property.value.singleVariant.variant.uniStringValue, GS::UniString("A1-A3=2.5;C4=0.1 — geprüft"));
        }
    }
}

namespace {

// Every field of a read, whatever the type of each variant says is meaningful: a record filled
// again must hold nothing of what it held before.
std::string Dump(const API_Variant& v)
{
    return std::to_string(v.type) + "/" + std::to_string(v.intValue) + "/" + std::to_string(v.doubleValue) + "/" +
           std::to_string(v.boolValue) + "/" + v.uniStringValue.ToUtf8() + "/" + APIGuidToString(v.guidValue).ToUtf8();
}

std::string Dump(const API_PropertyValue& v)
{
    std::string out = std::to_string(v.variantStatus) + " single " + Dump(v.singleVariant.variant) + " list";
    for (const API_Variant& item : v.listVariant.variants)
        out += " " + Dump(item);
    return out;
}

std::string Dump(const API_PropertyDefinition& d)
{
    std::string out = std::to_string(d.definitionType) + " " + APIGuidToString(d.guid).ToUtf8() + " " +
                      APIGuidToString(d.groupGuid).ToUtf8() + " " + d.name.ToUtf8() + " | " + d.description.ToUtf8() +
                      " | " + std::to_string(d.collectionType) + " " + std::to_string(d.valueType) + " " +
                      std::to_string(d.measureType) + " default " + Dump(d.defaultValue.basicValue) + " " +
                      std::to_string(d.defaultValue.hasExpression) + " " +
                      std::to_string(d.defaultValue.propertyExpressions.GetSize()) + " " +
                      std::to_string(d.canValueBeEditable) + " available";
    for (const API_Guid& g : d.availability)
        out += " " + APIGuidToString(g).ToUtf8();
    out += " enumeration";
    for (const API_SingleEnumerationVariant& e : d.possibleEnumValues)
        out += " " + Dump(e.keyVariant) + "=" + Dump(e.displayVariant);
    return out;
}

std::vector<std::string> Dump(const GS::Array<API_PropertyDefinition>& definitions)
{
    std::vector<std::string> out;
    for (const API_PropertyDefinition& d : definitions)
        out.push_back(Dump(d));
    return out;
}

std::vector<std::string> Dump(const GS::Array<API_Property>& properties)
{
    std::vector<std::string> out;
    for (const API_Property& p : properties)
        out.push_back(Dump(p.definition) + " status " + std::to_string(p.status) + " value " + Dump(p.value) +
                      " default " + std::to_string(p.isDefault));
    return out;
}

// A group of definitions of every kind of value, available to some elements and not others,
// with values of their own on some elements: lists of several items, single values, none.
void AddDefinitionsOfEveryKind(Project& project)
{
    // Two classification items of the project; every third element gets the second beside its
    // own, every third but one the second alone.
    std::vector<Guid> items;
    for (const ClassificationSystem& system : project.classificationSystems)
        for (const ClassificationItem& item : system.items)
            items.push_back(item.guid);
    ASSERT_GE(items.size(), 2u);
    items.resize(2);
    for (std::size_t k = 0; k < project.elements.size(); ++k) {
        std::vector<Guid>& own = project.elements[k].classifications;
        if (k % 3 == 0)
            own.push_back(items.back());
        else if (k % 3 == 1)
            own = {items.back()};
    }
    PropertyGroup group;
    group.guid = Guid::Generate();
    group.name = "Every kind";
    auto add = [&](const char* name, int valueType, int collectionType, std::vector<Variant> defaults,
                   std::vector<std::string> choices, std::vector<Guid> availability) {
        PropertyDefinition d;
        d.guid = Guid::Generate();
        d.name = name;
        d.description = std::string("about ") + name;
        d.valueType = valueType;
        d.collectionType = collectionType;
        d.defaultValue.items = std::move(defaults);
        for (const std::string& c : choices)
            d.enumValues.push_back({Guid::Generate(), c});
        d.availability = std::move(availability);
        group.definitions.push_back(std::move(d));
    };
    const std::vector<Guid> all = items, first = {items.front()}, last = {items.back()};
    add("text", StringValue, SingleCollection, {Variant::Text("Vorgabe")}, {}, all);
    add("integer", IntegerValue, SingleCollection, {Variant::Integer(7)}, {}, first);
    add("real", RealValue, SingleCollection, {Variant::Real(2.5)}, {}, all);
    add("flag", BooleanValue, SingleCollection, {Variant::Boolean(true)}, {}, last);
    add("texts", StringValue, ListCollection, {Variant::Text("a"), Variant::Text("b")}, {}, all);
    add("numbers", IntegerValue, ListCollection, {}, {}, first);
    add("choice", StringValue, SingleEnumCollection, {}, {"low", "medium", "high"}, all);
    add("counted choice", IntegerValue, SingleEnumCollection, {}, {"1", "2"}, last);
    add("choices", StringValue, MultipleEnumCollection, {}, {"north", "south", "east", "west"}, all);
    for (PropertyDefinition& d : group.definitions)
        if (!d.enumValues.empty() && d.collectionType == SingleEnumCollection)
            d.defaultValue.items = {Variant::Key(d.enumValues.back().key)};
    const std::vector<PropertyDefinition> defs = group.definitions;
    project.propertyGroups.push_back(std::move(group));

    // Values of their own on every other element, of the definitions available to it.
    for (std::size_t k = 0; k < project.elements.size(); k += 2) {
        Element& e = project.elements[k];
        for (const PropertyDefinition& d : defs) {
            const bool available = std::any_of(d.availability.begin(), d.availability.end(), [&](const Guid& g) {
                return std::find(e.classifications.begin(), e.classifications.end(), g) != e.classifications.end();
            });
            if (!available)
                continue;
            StoredValue v{d.guid, {}};
            switch (d.collectionType) {
                case SingleCollection:
                    v.value.items = {d.valueType == StringValue    ? Variant::Text("eigen " + std::to_string(k))
                                     : d.valueType == IntegerValue ? Variant::Integer(static_cast<int>(k))
                                     : d.valueType == RealValue    ? Variant::Real(0.5 * static_cast<double>(k))
                                                                   : Variant::Boolean(k % 4 == 0)};
                    break;
                case ListCollection:
                    for (std::size_t i = 0; i <= k % 3; ++i)
                        v.value.items.push_back(d.valueType == StringValue ? Variant::Text(std::to_string(i))
                                                                           : Variant::Integer(static_cast<int>(i)));
                    break;
                case SingleEnumCollection:
                    v.value.items = {Variant::Key(d.enumValues[k % d.enumValues.size()].key)};
                    break;
                default:
                    for (std::size_t i = 0; i < k % 3; ++i)
                        v.value.items.push_back(Variant::Key(d.enumValues[i].key));
                    break;
            }
            e.properties.push_back(std::move(v));
        }
    }
}

}  // namespace

// The host fills the records of the arrays it is given again (the add-on keeps its arrays from
// one element to the next): whatever they held before, definitions and values read into them
// are exactly what new arrays receive. Elements are read one after another in both directions,
// so that the arrays grow and shrink and each record changes between kinds of definition and
// value; values are also asked for definitions that are not available to the element, and for
// one that is not in the project.
TEST_F(PropertyReads, ArraysFilledAgainHoldWhatNewOnesHold)
{
    AddDefinitionsOfEveryKind(P());
    std::vector<API_Guid> elements;
    for (const Element& e : P().elements)
        elements.push_back(ProjectDriver::ToApiGuid(e.guid));
    ASSERT_GE(elements.size(), 3u);

    GS::Array<API_PropertyDefinition> keptDefinitions;
    GS::Array<API_Property> keptProperties;
    auto readBoth = [&](const API_Guid& definitionsOf, const API_Guid& valuesOf, bool askUnknown) {
        GS::Array<API_PropertyDefinition> definitions;
        GS::Array<API_Property> properties;
        ASSERT_EQ(ACAPI_Element_GetPropertyDefinitions(definitionsOf, API_PropertyDefinitionFilter_All, definitions),
                  NoError);
        ASSERT_EQ(
            ACAPI_Element_GetPropertyDefinitions(definitionsOf, API_PropertyDefinitionFilter_All, keptDefinitions),
            NoError);
        EXPECT_EQ(Dump(keptDefinitions), Dump(definitions));
        if (askUnknown) {
            API_PropertyDefinition unknown = definitions[0];
            unknown.guid = ProjectDriver::ToApiGuid(Guid::Generate());
            definitions.Insert(0, unknown);
            keptDefinitions.Insert(0, unknown);
        }
        ASSERT_EQ(ACAPI_Element_GetPropertyValues(valuesOf, definitions, properties), NoError);
        ASSERT_EQ(ACAPI_Element_GetPropertyValues(valuesOf, keptDefinitions, keptProperties), NoError);
        EXPECT_EQ(Dump(keptProperties), Dump(properties));
    };
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const std::size_t at = round == 0 ? k : elements.size() - 1 - k;
            const std::size_t other = (at + 1) % elements.size();
            SCOPED_TRACE("element " + std::to_string(at) + " round " + std::to_string(round));
            readBoth(elements[at], elements[at], false);
            readBoth(elements[at], elements[other], false);
            readBoth(elements[at], elements[at], at % 3 == 0);
        }

    // The built-in definitions filter hands out none, into arrays that held some.
    ASSERT_EQ(ACAPI_Element_GetPropertyDefinitions(elements[0], API_PropertyDefinitionFilter_BuiltIn, keptDefinitions),
              NoError);
    EXPECT_TRUE(keptDefinitions.IsEmpty());
    ASSERT_EQ(ACAPI_Element_GetPropertyValues(elements[0], keptDefinitions, keptProperties), NoError);
    EXPECT_TRUE(keptProperties.IsEmpty());
}
