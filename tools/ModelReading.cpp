/*
 * Walks the loaded project once, in the constructor, by the rules the add-on's GWP calculation
 * follows, and keeps what the accounts ask for later. The phases are read first, since FactorOf
 * looks entries up in the counted set they fill. Then each element of the floor plan shown in 3D
 * has its INCLUDE, GWPPERCENTAGE and GWP definitions read through ReadsOf, LastOf and Single, and
 * each building material its layers bring in is read once through AddMaterial. The results hold
 * pointers into the project, so the project must outlive them.
 */
#include "ModelReading.hpp"

#include "ProjectValues.hpp"
#include "StoredText.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Zelvana::Cli {

namespace {

// True when any of the owner's classifications is one the definition is available to; an owner
// with no classification has no definition available.
bool IsAvailable(const Host::PropertyDefinition& definition, const std::vector<Host::Guid>& classifications)
{
    return std::any_of(classifications.begin(), classifications.end(), [&](const Host::Guid& item) {
        return std::find(definition.availability.begin(), definition.availability.end(), item) !=
               definition.availability.end();
    });
}

// Why a counted window or door reads no GWP through `reads`, its GWP definitions available to
// it; empty when it has one. One of its own counts whatever it is, a default only when it is not
// 0; the last value read is the one counted, so a later default of 0 takes the place of an
// earlier value.
std::string WhyNoGwp(const Host::Project& project, const std::vector<ModelReading::Read>& reads)
{
    if (reads.empty())
        return "no GWP definition is available to its classifications";
    // LastOf returns only a read that Single accepts, so the dereference of Single below never
    // meets null.
    const ModelReading::Read* last = ModelReading::LastOf(reads, Host::RealValue);
    if (last == nullptr)
        return reads.size() == 1 ? "its GWP definition is not a single real"
                                 : "none of its GWP definitions is a single real";
    const double value = ModelReading::Single(*last, Host::RealValue)->real;
    if (last->own || value != 0.0)
        return std::string();
    // From here the counted value is a default of 0. The scan keeps the latest earlier read that
    // would have counted on its own, an own value of any number or a default other than 0: with
    // reads [own 12.5, default 0] it finds the 12.5 and names both definitions.
    const ModelReading::Read* replaced = nullptr;
    for (const ModelReading::Read* read = &reads.front(); read != last; ++read)
        if (const Host::Variant* v = ModelReading::Single(*read, Host::RealValue); v && (read->own || v->real != 0.0))
            replaced = read;
    if (replaced != nullptr)
        return std::string(replaced->own ? "its own value " : "the default ") +
               ProjectValues::NumberText(ModelReading::Single(*replaced, Host::RealValue)->real) + " of " +
               ProjectValues::DefinitionWords(project, *replaced->definition) + " is replaced by the default 0 of " +
               ProjectValues::DefinitionWords(project, *last->definition) +
               ", a later definition of the key, which counts";
    // No earlier read would have counted, so the wording depends on how many definitions give a
    // single real at all.
    const std::size_t read =
        static_cast<std::size_t>(std::count_if(reads.begin(), reads.end(), [](const ModelReading::Read& r) {
            return ModelReading::Single(r, Host::RealValue);
        }));
    return read == 1 ? "no value of its own, and the definition's default is 0"
                     : "no value of its own, and the default of the last of its definitions, " +
                           ProjectValues::DefinitionWords(project, *last->definition) + ", is 0";
}

}  // namespace

bool ModelReading::IsOpening(int type)
{
    return type == Host::WindowElement || type == Host::DoorElement;
}

// Every read is checked and each match replaces the one kept, so [real 3, text, real 0] gives the
// read of 0.
const ModelReading::Read* ModelReading::LastOf(const std::vector<Read>& reads, int type)
{
    const Read* last = nullptr;
    for (const Read& read : reads)
        if (Single(read, type) != nullptr)
            last = &read;
    return last;
}

// An unknown type is written by its number: type 7 at position 3 reads "element of type 7
// /elements/3".
std::string ModelReading::ElementWords(std::size_t position, const Host::Element& element)
{
    const Host::ElementKind* kind = Host::FindElementKind(element.type);
    return (kind != nullptr ? std::string(kind->name) : "element of type " + std::to_string(element.type)) +
           " /elements/" + std::to_string(position);
}

std::vector<ModelReading::Read> ModelReading::ReadsOf(const std::vector<const Host::PropertyDefinition*>& definitions,
                                                      const std::vector<Host::Guid>& classifications,
                                                      const std::vector<Host::StoredValue>& values)
{
    std::vector<Read> reads;
    ReadsOf(definitions, classifications, values, reads);
    return reads;
}

void ModelReading::ReadsOf(const std::vector<const Host::PropertyDefinition*>& definitions,
                           const std::vector<Host::Guid>& classifications, const std::vector<Host::StoredValue>& values,
                           std::vector<Read>& reads)
{
    // Cleared first, so reads left from the previous owner never mix in. An unavailable definition
    // is left out even when the owner stores a value for it, and of several stored values of one
    // definition the first one found is taken.
    reads.clear();
    for (const Host::PropertyDefinition* definition : definitions) {
        if (!IsAvailable(*definition, classifications))
            continue;
        Read read{definition, &definition->defaultValue, false};
        for (const Host::StoredValue& value : values)
            if (value.definition == definition->guid) {
                read.value = &value.value;
                read.own = true;
                break;
            }
        reads.push_back(read);
    }
}

// Only the first item is looked at, and only in a single collection; a missing value, an empty one
// or a first item of another type gives null.
const Host::Variant* ModelReading::Single(const Read& read, int type)
{
    if (read.value == nullptr || read.definition->collectionType != Host::SingleCollection ||
        read.value->items.empty() || read.value->items.front().type != type)
        return nullptr;
    return &read.value->items.front();
}

// With the phases A1-A3;C3;C4, the text "A1-A3=10;B1=5;C3=x" sums to 10, because B1 is not counted
// and x does not convert; a second text "C4=2" brings the factor to 12. Entries that do not split
// add nothing.
double ModelReading::FactorOf(const std::vector<std::string>& gwpTexts) const
{
    double factor = 0.0;
    for (const std::string& text : gwpTexts) {
        double sum = 0.0;
        for (const std::string& part : StoredText::Split(text, ';'))
            if (const std::optional<StoredText::Entry> entry = StoredText::SplitEntry(part);
                entry.has_value() && counted.count(entry->name) != 0)
                sum += StoredText::Number(entry->value).value_or(0.0);
        factor += sum;
    }
    return factor;
}

// The first item must hold a key and the definition must be of text values; a key that no possible
// value has gives an empty text.
std::string ModelReading::UnitOf(const Read& read)
{
    if (read.value == nullptr || read.value->items.empty() || read.value->items.front().type != Host::GuidValue ||
        read.definition->valueType != Host::StringValue)
        return std::string();
    for (const Host::EnumValue& possible : read.definition->enumValues)
        if (possible.key == read.value->items.front().guid)
            return possible.displayText;
    return std::string();
}

ModelReading::ModelReading(const Host::Project& project)
{
    // Phases do not need the floor plan, so a project without one still has them, while every list
    // and count stays empty.
    ReadPhases(project);
    const Host::Database* floorPlan = project.FloorPlan();
    if (floorPlan == nullptr)
        return;
    const std::vector<const Host::PropertyDefinition*> includes =
                                                           ProjectValues::MarkedDefinitions(project, {"INCLUDE"}),
                                                       gwps = ProjectValues::MarkedDefinitions(project, {"GWP"}),
                                                       shares =
                                                           ProjectValues::MarkedDefinitions(project, {"GWPPERCENTAGE"});
    const bool keepElements = includes.size() > 1 || gwps.size() > 1 || shares.size() > 1;
    std::vector<Read> includeReads, shareReads, gwpReads;
    std::unordered_map<int, const Host::Attribute*> attributes;
    for (const Host::Attribute& attribute : project.buildingMaterials)
        attributes.emplace(attribute.index, &attribute);
    const std::vector<const Host::PropertyDefinition*> materialDefinitions =
        ProjectValues::MarkedDefinitions(project, {"GWP/UNIT", "UNITTYPE"});
    // Each material index is read once, at the first counted layer that brings it in, which keeps
    // the order in which the calculation meets materials.
    std::unordered_set<int> seen;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const Host::Element& element = project.elements[i];
        // Counted before the floor plan and 3D filter, so it covers every element of the model.
        if (!element.composites.empty() && Host::LayersOf(element).empty())
            ++layersNotGiven[element.type];
        if (element.database != floorPlan->guid || !Host::IsShownIn3D(element))
            continue;
        // An element starts as included, and only a last INCLUDE read that is a single boolean
        // changes that; a false taken from a default is recorded.
        Listed entry{i, &element, true, false};
        ReadsOf(includes, element.classifications, element.properties, includeReads);
        if (const Read* last = LastOf(includeReads, Host::BooleanValue)) {
            entry.included = Single(*last, Host::BooleanValue)->boolean;
            if (!entry.included && !last->own)
                leftOutByDefault.push_back({i, &element, last->definition});
        }
        // An included element that is neither an opening nor given layers stays listed but counts
        // nothing; a left-out one reads no share, GWP or material below.
        entry.counts = entry.included && (IsOpening(element.type) || !Host::LayersOf(element).empty());
        if (keepElements)
            listed.push_back(entry);
        if (!entry.included)
            continue;
        if (entry.counts) {
            ReadsOf(shares, element.classifications, element.properties, shareReads);
            if (const Read* last = LastOf(shareReads, Host::RealValue);
                last != nullptr && !last->own && Single(*last, Host::RealValue)->real == 0.0)
                noShareByDefault.push_back({i, &element, last->definition});
        }
        ReadsOf(gwps, element.classifications, element.properties, gwpReads);
        // Windows and doors count their own GWP, so their layers are only tallied and never bring
        // in a material.
        if (IsOpening(element.type)) {
            if (!element.composites.empty())
                ++layersPassedOver[element.type];
            if (std::string why = WhyNoGwp(project, gwpReads); !why.empty())
                unvalued.push_back({i, &element, std::move(why)});
            continue;
        }
        // The last value read is the element's GWP, which only windows and doors count.
        if (const Read* last = LastOf(gwpReads, Host::RealValue); last && Single(*last, Host::RealValue)->real != 0.0)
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
    // Each definition replaces the list; one of another type reads as an empty text.
    for (const Host::PropertyDefinition* definition : ProjectValues::MarkedDefinitions(project, {"PHASES"}))
        phasesText = ProjectValues::TextRead(*definition);
    // With no PHASES definition the defaults hold; a text read as empty leaves no phase, so every
    // GWP entry then adds nothing.
    phases.clear();
    if (!phasesText.has_value())
        phases = StoredText::Split(DefaultPhasesText, ';');
    else if (!phasesText->empty())
        for (const std::string& part : StoredText::Split(*phasesText, ';'))
            phases.push_back(StoredText::Unescape(part));
    counted.insert(phases.begin(), phases.end());
}

void ModelReading::AddMaterial(const std::vector<const Host::PropertyDefinition*>& definitions, int index,
                               const Host::Attribute* attribute)
{
    Material material;
    material.index = index;
    material.attribute = attribute;
    // A missing attribute is still listed, with no GWP text, a density of 0 and the unit m3.
    if (attribute != nullptr) {
        material.density = attribute->density;
        for (const Read& read : ReadsOf(definitions, attribute->classifications, attribute->properties)) {
            // Both keys share one ordered list, so the marker tells them apart: GWP texts pile up,
            // while a later unit replaces an earlier one and an empty one leaves it.
            if (ProjectValues::MarkerKey(read.definition->description) == "GWP/UNIT") {
                if (const Host::Variant* v = Single(read, Host::StringValue); v && !v->text.empty())
                    material.gwpTexts.push_back(v->text);
            } else if (std::string unit = UnitOf(read); !unit.empty()) {
                material.unit = std::move(unit);
            }
        }
    }
    if (material.unit.empty())
        material.unit = "m3";
    materials.push_back(std::move(material));
}

}  // namespace Zelvana::Cli
