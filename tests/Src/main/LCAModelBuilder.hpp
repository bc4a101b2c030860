// Builds projects for the stand-in host with the add-on's LCA property definitions in place:
// building materials with "GWP/UNIT", "UNITTYPE" and "SERVICEYEAR" values and elements with
// "GWP", "INCLUDE" and "GWPPERCENTAGE" values, as a user's template provides them. Used by the
// calculation tests and by the benchmark's model generator.
#pragma once

#include "ProjectModel.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace LCAModel {

// An LCA value an element may carry; absent ones read as the definition's default.
struct ElementValues {
    std::optional<double> gwp;
    std::optional<bool> include;
    std::optional<double> percentage;
};

struct Skin {
    int material = 0;
    double volume = 0.0;
    double projectedArea = 0.0;
};

class Builder {
public:
    // `units`: the possible values of the unit definition.
    explicit Builder(const std::vector<std::string>& units = {"m3", "m2", "kg"}) : project(Host::NewEmptyProject())
    {
        Host::ClassificationSystem system;
        system.guid = Host::Guid::Generate();
        system.name = "LCA Classification System";
        system.editionVersion = "26";
        materialItem.guid = Host::Guid::Generate();
        materialItem.id = "LCA Building materials";
        elementItem.guid = Host::Guid::Generate();
        elementItem.id = "LCA Elements";
        system.items = {materialItem, elementItem};
        project.classificationSystems.push_back(system);

        Host::PropertyGroup materials;
        materials.guid = Host::Guid::Generate();
        materials.name = "LCA Material";
        gwpPerUnit = Definition("GWP (kg/unit)", "GWP/UNIT", Host::StringValue, materialItem);
        gwpPerUnit.defaultValue.items = {Host::Variant::Text("")};
        unitType = Definition("GWP Unit Type", "UNITTYPE", Host::StringValue, materialItem);
        unitType.collectionType = Host::SingleEnumCollection;
        unitType.measureType = 1;
        for (const std::string& text : units)
            unitType.enumValues.push_back({Host::Guid::Generate(), text});
        unitType.defaultValue.items = {Host::Variant::Key(unitType.enumValues[0].key)};
        serviceYear = Definition("Service Year", "SERVICEYEAR", Host::IntegerValue, materialItem);
        serviceYear.defaultValue.items = {Host::Variant::Integer(0)};
        materials.definitions = {gwpPerUnit, unitType, serviceYear};
        project.propertyGroups.push_back(materials);

        Host::PropertyGroup elements;
        elements.guid = Host::Guid::Generate();
        elements.name = "LCA Element";
        gwp = Definition("GWP (kg)", "GWP", Host::RealValue, elementItem);
        gwp.defaultValue.items = {Host::Variant::Real(0.0)};
        include = Definition("Include", "INCLUDE", Host::BooleanValue, elementItem);
        include.defaultValue.items = {Host::Variant::Boolean(true)};
        percentage = Definition("Percentage", "GWPPERCENTAGE", Host::RealValue, elementItem);
        percentage.defaultValue.items = {Host::Variant::Real(100.0)};
        elements.definitions = {gwp, include, percentage};
        project.propertyGroups.push_back(elements);
    }

    int AddLayer(const std::string& name)
    {
        Host::Attribute layer;
        layer.type = Host::LayerType;
        layer.index = static_cast<int>(project.layers.size()) + 1;
        layer.guid = Host::Guid::Generate();
        layer.name = name;
        project.layers.push_back(layer);
        return layer.index;
    }

    // A building material; `phases` is the "GWP/UNIT" text, `unit` "m3", "m2", "kg" or empty
    // for none stored, `years` the service life when one is stored. `classified` false gives
    // a material without any LCA property.
    int AddMaterial(const std::string& name, double density, const std::string& phases, const std::string& unit,
                    std::optional<int> years, bool classified = true)
    {
        Host::Attribute material;
        material.type = Host::BuildingMaterialType;
        material.index = static_cast<int>(project.buildingMaterials.size()) + 1;
        material.guid = Host::Guid::Generate();
        material.name = name;
        material.id = name;
        material.density = density;
        if (classified) {
            material.classifications = {materialItem.guid};
            if (!phases.empty())
                material.properties.push_back({gwpPerUnit.guid, {{Host::Variant::Text(phases)}}});
            for (const Host::EnumValue& value : unitType.enumValues)
                if (value.displayText == unit)
                    material.properties.push_back({unitType.guid, {{Host::Variant::Key(value.key)}}});
            if (years)
                material.properties.push_back({serviceYear.guid, {{Host::Variant::Integer(*years)}}});
        }
        project.buildingMaterials.push_back(material);
        return material.index;
    }

    // An element on the floor plan. Elements with LCA values are classified so that the
    // element definitions reach them; the others carry none.
    Host::Guid AddElement(int type, int layer, const std::vector<Skin>& skins, const ElementValues& values = {},
                          bool shownIn3D = true)
    {
        Host::Element element;
        element.guid = Host::Guid::Generate();
        element.type = type;
        element.database = project.FloorPlan()->guid;
        element.layer = layer;
        element.shownIn3D = shownIn3D;
        element.hasQuantities = true;
        for (const Skin& skin : skins)
            element.composites.push_back({skin.material, skin.volume, skin.projectedArea});
        if (values.gwp || values.include || values.percentage)
            element.classifications = {elementItem.guid};
        if (values.gwp)
            element.properties.push_back({gwp.guid, {{Host::Variant::Real(*values.gwp)}}});
        if (values.include)
            element.properties.push_back({include.guid, {{Host::Variant::Boolean(*values.include)}}});
        if (values.percentage)
            element.properties.push_back({percentage.guid, {{Host::Variant::Real(*values.percentage)}}});
        project.elements.push_back(std::move(element));
        return project.elements.back().guid;
    }

    Host::Project project;

private:
    static Host::PropertyDefinition Definition(const std::string& name, const std::string& key, int valueType,
                                               const Host::ClassificationItem& item)
    {
        Host::PropertyDefinition definition;
        definition.guid = Host::Guid::Generate();
        definition.name = name;
        definition.description = "LCAID=\"" + key + "\"";
        definition.valueType = valueType;
        definition.availability = {item.guid};
        return definition;
    }

    Host::ClassificationItem materialItem, elementItem;
    Host::PropertyDefinition gwpPerUnit, unitType, serviceYear, gwp, include, percentage;
};

}  // namespace LCAModel
