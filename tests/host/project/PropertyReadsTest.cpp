// The property definitions and values an element or a material reads follow every change of
// the project. The host keeps its own form of their texts with the project, made once: a
// change made through the ACAPI, one rolled back by a failed command, one refused in Teamwork
// and one made straight to the lists by a test must all show in the next read, and nothing
// else may. Each read is compared with the project's lists as they stand, converted afresh.
#include "ProjectDriver.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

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
