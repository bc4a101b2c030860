#include "ModelReading.hpp"

#include "ProjectValues.hpp"
#include "StoredText.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Zelvana::Cli {

namespace {

// The phases that count in a project without a PHASES definition.
const char* const DefaultPhases[] = {"A1-A3", "C3", "C4"};

bool IsAvailable(const Host::PropertyDefinition& definition, const std::vector<Host::Guid>& classifications)
{
    return std::any_of(classifications.begin(), classifications.end(), [&](const Host::Guid& item) {
        return std::find(definition.availability.begin(), definition.availability.end(), item) !=
               definition.availability.end();
    });
}

// What an owner has of `definition`: its own value, else the definition's default; null when
// the definition is not available to it. `own` tells which of the two it was.
const Host::PropertyValue* ValueOf(const Host::PropertyDefinition& definition,
                                   const std::vector<Host::Guid>& classifications,
                                   const std::vector<Host::StoredValue>& values, bool* own = nullptr)
{
    if (!IsAvailable(definition, classifications))
        return nullptr;
    for (const Host::StoredValue& value : values)
        if (value.definition == definition.guid) {
            if (own != nullptr)
                *own = true;
            return &value.value;
        }
    if (own != nullptr)
        *own = false;
    return &definition.defaultValue;
}

// The single value of `type` the add-on reads from a property, or null when it is another.
const Host::Variant* Single(const Host::PropertyDefinition& definition, const Host::PropertyValue* value, int type)
{
    if (value == nullptr || definition.collectionType != Host::SingleCollection || value->items.empty() ||
        value->items.front().type != type)
        return nullptr;
    return &value->items.front();
}

}  // namespace

bool ModelReading::IsOpening(int type)
{
    return type == Host::WindowElement || type == Host::DoorElement;
}

ModelReading::ModelReading(const Host::Project& project)
{
    ReadPhases(project);
    const Host::Database* floorPlan = project.FloorPlan();
    if (floorPlan == nullptr)
        return;
    const std::vector<const Host::PropertyDefinition*> includes =
        ProjectValues::MarkedDefinitions(project, {"INCLUDE"});
    const std::vector<const Host::PropertyDefinition*> gwps = ProjectValues::MarkedDefinitions(project, {"GWP"});
    std::unordered_map<int, const Host::Attribute*> attributes;
    for (const Host::Attribute& attribute : project.buildingMaterials)
        attributes.emplace(attribute.index, &attribute);
    const std::vector<const Host::PropertyDefinition*> materialDefinitions =
        ProjectValues::MarkedDefinitions(project, {"GWP/UNIT", "UNITTYPE"});
    std::unordered_set<int> seen;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Host::Element& element = project.elements[i];
        if (!element.composites.empty() && Host::LayersOf(element).empty())
            ++layersNotGiven[element.type];
        if (element.database != floorPlan->guid || !Host::IsShownIn3D(element))
            continue;
        bool include = true;
        for (const Host::PropertyDefinition* definition : includes)
            if (const Host::Variant* v = Single(
                    *definition, ValueOf(*definition, element.classifications, element.properties), Host::BooleanValue))
                include = v->boolean;
        if (!include)
            continue;
        if (IsOpening(element.type)) {
            if (!element.composites.empty())
                ++layersPassedOver[element.type];
            // The last value read counts; one of its own, or a default other than 0, is a value.
            bool read = false, valued = false, available = false;
            for (const Host::PropertyDefinition* definition : gwps) {
                bool own = false;
                const Host::PropertyValue* value =
                    ValueOf(*definition, element.classifications, element.properties, &own);
                available = available || value != nullptr;
                if (const Host::Variant* v = Single(*definition, value, Host::RealValue)) {
                    read = true;
                    valued = own || v->real != 0.0;
                }
            }
            if (!valued)
                unvalued.push_back({i, &element,
                                    !available ? "no GWP definition is available to its classifications"
                                    : read     ? "no value of its own, and the definition's default is 0"
                                               : "its GWP definition is not a single real"});
            continue;
        }
        // The last value read is the element's GWP, which only windows and doors count.
        double gwp = 0.0;
        for (const Host::PropertyDefinition* definition : gwps)
            if (const Host::Variant* v = Single(
                    *definition, ValueOf(*definition, element.classifications, element.properties), Host::RealValue))
                gwp = v->real;
        if (gwp != 0.0)
            ++gwpPassedOver[element.type];
        for (const Host::CompositeQuantity& composite : Host::LayersOf(element))
            if (seen.insert(composite.buildingMaterial).second) {
                const auto found = attributes.find(composite.buildingMaterial);
                AddMaterial(materialDefinitions, composite.buildingMaterial,
                            found != attributes.end() ? found->second : nullptr);
            }
    }
}

void ModelReading::ReadPhases(const Host::Project& project)
{
    phases.assign(std::begin(DefaultPhases), std::end(DefaultPhases));
    // Each definition replaces the list; one of another type reads as an empty text.
    for (const Host::PropertyDefinition* definition : ProjectValues::MarkedDefinitions(project, {"PHASES"})) {
        const Host::Variant* v = Single(*definition, &definition->defaultValue, Host::StringValue);
        phasesText = v != nullptr ? v->text.Utf8() : std::string();
        phases.clear();
        if (phasesText->empty())
            continue;
        for (const std::string& part : StoredText::Split(*phasesText, ';'))
            phases.push_back(StoredText::Unescape(part));
    }
}

void ModelReading::AddMaterial(const std::vector<const Host::PropertyDefinition*>& definitions, int index,
                               const Host::Attribute* attribute)
{
    Material material;
    material.index = index;
    material.attribute = attribute;
    if (attribute != nullptr) {
        material.density = attribute->density;
        for (const Host::PropertyDefinition* definition : definitions) {
            const Host::PropertyValue* value = ValueOf(*definition, attribute->classifications, attribute->properties);
            if (ProjectValues::MarkerKey(definition->description) == "GWP/UNIT") {
                if (const Host::Variant* v = Single(*definition, value, Host::StringValue); v && !v->text.empty())
                    material.gwpTexts.push_back(v->text);
                continue;
            }
            // The unit is the display text of the possible value whose key the value holds.
            if (value == nullptr || value->items.empty() || value->items.front().type != Host::GuidValue ||
                definition->valueType != Host::StringValue)
                continue;
            for (const Host::EnumValue& possible : definition->enumValues)
                if (possible.key == value->items.front().guid) {
                    if (!possible.displayText.empty())
                        material.unit = possible.displayText;
                    break;
                }
        }
    }
    if (material.unit.empty())
        material.unit = "m3";
    materials.push_back(std::move(material));
}

}  // namespace Zelvana::Cli
