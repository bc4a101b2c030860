// Saving the project data with the project: each of the 13 project keys lives in the default
// value of one property definition (marked LCAID="<key>" in its description) of the project
// group "LCA Project". Storing writes all 13 in one undoable command; restoring finds the
// definitions by their markers wherever they are and decodes them.
#include "LCAProjectData.hpp"

#include "LCAClassification.hpp"
#include "LCAProperties.hpp"
#include "LCAStoredText.hpp"
#include "UACPlus.hpp"

#include "ACAPinc.h"

#include <array>
#include <optional>

using namespace LCAProperties;
namespace Text = LCAStoredText;

namespace {

constexpr int FirstProjectID = GWPStandards;       // 6
constexpr int LastProjectID = ElectricitySFactor;  // 18
constexpr int ProjectGroupNameIndex = 3;           // "LCA Project"

// The unit of the GWP standards rides in the standards definition's description, after the
// LCAID marker: LCAUNIT="<name>". Older projects hold no such marker.
constexpr const char16_t* UnitMarker = u"LCAUNIT=\"";
const char16_t* const UnitNames[] = {u"GWP_KG", u"GWP_KG_M2", u"GWP_KG_M2_A"};

// Which stored double a real key sets.
FloorSetting FloorSettingOf(int id)
{
    switch (id) {
        case FloorArea: return GrossFloorArea;
        case OperationalEmission: return OperationalCO2Emission;
        case LCAProperties::ReferenceFloorArea: return ::ReferenceFloorArea;
        case LCAProperties::SolarPanels: return ::SolarPanels;
        case MaxSolarCont: return MaxSolarContribution;
        default: return ElectricityFactor;
    }
}

// Items joined by ";". The separator goes between items, not after a non-empty text, so that
// empty items (an unnamed phase) keep their places.
class ItemList {
public:
    void Add(const GS::UniString& item)
    {
        if (count++ > 0)
            text += u';';
        text += item;
    }
    const GS::UniString& Text() const { return text; }

private:
    GS::UniString text;
    UIndex count = 0;
};

GS::UniString Entry(const GS::UniString& name, const GS::UniString& value)
{
    return name + u'=' + value;
}

GS::UniString Flag(bool value)
{
    return UACPlus::ValueToUniString(value);
}

// The text of a key's default value.
GS::UniString EncodeText(const LCAProjectData& data, int id)
{
    ItemList text;
    switch (id) {
        case GWPStandards:
            for (const auto& standard : data.gwpStandards)
                text.Add(Entry(Text::EscapeName(standard.first), UACPlus::ValueToUniString(standard.second)));
            break;
        case Phases:
            for (const GS::UniString& phase : data.usedPhases)
                text.Add(Text::EscapeName(phase));
            break;
        case Contribution:
            for (const auto& [type, included] : data.elemIncluded)
                text.Add(Entry(LCAProjectData::GetElemId(type) + u"_contribution", Flag(included)));
            for (const auto& [type, percent] : data.elemContributions)
                text.Add(Entry(LCAProjectData::GetElemId(type), UACPlus::ValueToUniString(percent)));
            for (const auto& [type, gwp] : data.elemGWPs)
                text.Add(Entry(LCAProjectData::GetElemId(type) + u"_gwp", UACPlus::ValueToUniString(gwp)));
            break;
        case ElemLives:
            for (const auto& [type, years] : data.elemServiceLives)
                text.Add(Entry(LCAProjectData::GetElemId(type), UACPlus::ValueToUniString(years)));
            break;
        case ElemColors:
            for (const auto& [type, color] : data.elemColors) {
                GS::UniString rgb = UACPlus::ValueToUniString(color.GetRed()) + u',' +
                                    UACPlus::ValueToUniString(color.GetGreen()) + u',' +
                                    UACPlus::ValueToUniString(color.GetBlue());
                text.Add(Entry(LCAProjectData::GetElemId(type), rgb));
            }
            break;
        case FloorSettings:
            for (const auto& [setting, value] : data.floorSettingsEcoValues)
                text.Add(Entry(GetFloorSettingKey(setting) + u"_E", UACPlus::ValueToUniString(value)));
            for (const auto& [setting, value] : data.floorSettingsManualValues)
                text.Add(Entry(GetFloorSettingKey(setting) + u"_M", UACPlus::ValueToUniString(value)));
            for (const auto& [setting, eco] : data.floorSettingsEco)
                text.Add(Entry(GetFloorSettingKey(setting) + u"_C", Flag(eco)));
            break;
        default: break;
    }
    return text.Text();
}

void SetDefaultValue(const LCAProjectData& data, int id, API_PropertyDefinition& def)
{
    API_PropertyValue& value = def.defaultValue.basicValue;
    value = API_PropertyValue{};
    value.variantStatus = API_VariantStatusNormal;
    API_Variant& v = value.singleVariant.variant;
    v.type = GetLCAPropertyVariantType(static_cast<ID>(id));
    if (id == ServiceLife)
        v.intValue = data.serviceLife;
    else if (v.type == API_PropertyRealValueType)
        v.doubleValue = data.floorSettings[FloorSettingOf(id)];
    else
        v.uniStringValue = EncodeText(data, id);
    def.defaultValue.hasExpression = false;
    def.defaultValue.propertyExpressions.Clear();
}

bool ContainsMarker(const GS::UniString& description, int id)
{
    return description.Contains(GetDescriptionMarker(static_cast<ID>(id)));
}

}  // namespace

GSErrCode LCAProjectData::StoreToACProperties()
{
    std::array<std::optional<API_PropertyDefinition>, IDCount> slots;
    GS::Array<API_PropertyDefinition> definitions;
    if (GSErrCode err = GetAllPropertyDefinitions(definitions); err != NoError)
        return err;
    for (const API_PropertyDefinition& def : definitions)
        for (int id = 0; id < IDCount; ++id)
            if (!slots[id].has_value() && ContainsMarker(def.description, id)) {
                slots[id] = def;
                break;
            }
    API_Guid projectGroup = APINULLGuid;
    for (int id = FirstProjectID; id <= LastProjectID; ++id)
        if (slots[id].has_value())
            projectGroup = slots[id]->groupGuid;

    // The command's own refusal (outside Teamwork reservation, inside another command) or the
    // first refusal of a creation or change: callers tell the user, and the undo rolls back
    // whatever was written before it.
    return ACAPI_CallUndoableCommand("Undo", [&]() -> GSErrCode {
        if (projectGroup.IsNull()) {
            GSErrCode err = NoError;
            projectGroup = FindOrCreatePropertyGroup(ProjectGroupNameIndex, &err);
            if (projectGroup.IsNull())
                return err;
        }
        for (int id = FirstProjectID; id <= LastProjectID; ++id) {
            API_PropertyDefinition def = slots[id].value_or(API_PropertyDefinition{});
            def.groupGuid = projectGroup;
            FillPropertyDefinition(static_cast<ID>(id), def);
            if (id == GWPStandards && standardsUnit >= 0 && standardsUnit <= 2)
                def.description += GS::UniString(u" ") + UnitMarker + UnitNames[standardsUnit] + u'"';
            SetDefaultValue(*this, id, def);
            GSErrCode err = def.guid.IsNull() ? ACAPI_Property_CreatePropertyDefinition(def)
                                              : ACAPI_Property_ChangePropertyDefinition(def);
            if (err != NoError)
                return err;
        }
        return NoError;
    });
}

namespace {

// The unit named by an LCAUNIT marker, or -1 without one.
int ReadUnitMarker(const GS::UniString& description)
{
    UIndex start = description.FindFirst(GS::UniString(UnitMarker));
    if (start == GS::MaxUIndex)
        return -1;
    start += GS::UniString(UnitMarker).GetLength();
    UIndex end = description.FindFirst(u'"', start);
    if (end == GS::MaxUIndex)
        return -1;
    GS::UniString name = description.GetSubstring(start, end - start);
    if (name == UnitNames[1])
        return 1;
    if (name == UnitNames[0])
        return 0;
    return 2;
}

// A stored category name, or -1 for a name that is none of the categories.
int CategoryOf(const GS::UniString& name)
{
    return static_cast<int>(LCAProjectData::GetElemType(name));
}

// The category of a name that ends in `suffix` (its last occurrence cut off), or -1.
int CategoryWithout(const GS::UniString& name, const GS::UniString& suffix)
{
    UIndex at = name.FindLast(suffix);
    return CategoryOf(name.GetSubstring(0, at) + name.GetSubstring(at + suffix.GetLength()));
}

}  // namespace

GSErrCode LCAProjectData::RestoreFromACProperties()
{
    floorSettingsEcoValues.Clear();
    floorSettingsManualValues.Clear();
    floorSettingsEco.Clear();

    GS::Array<API_PropertyDefinition> definitions;
    if (GSErrCode err = GetAllPropertyDefinitions(definitions); err != NoError)
        return err;
    for (const API_PropertyDefinition& def : definitions) {
        ID id = Get_LCA_ID(def.description);
        if (id < FirstProjectID || id > LastProjectID)
            continue;
        const API_Variant& v = def.defaultValue.basicValue.singleVariant.variant;
        Int32 integer = def.valueType == API_PropertyIntegerValueType ? v.intValue : 0;
        double real = def.valueType == API_PropertyRealValueType ? v.doubleValue : 0.0;
        GS::UniString text = def.valueType == API_PropertyStringValueType ? v.uniStringValue : GS::UniString();
        GS::Array<GS::UniString> parts;
        if (!text.IsEmpty())
            parts = Text::Split(text, u';');
        GS::UniString name, value;

        switch (id) {
            case GWPStandards:
                gwpStandards.Clear();
                // With no thresholds there is nothing for a unit to apply to: the unit in
                // memory stays, whatever marker the description holds.
                if (text.IsEmpty())
                    break;
                for (const GS::UniString& part : parts)
                    if (Text::SplitEntry(part, name, value))
                        gwpStandards.Push(GS::Pair<GS::UniString, double>(name, Text::ToDouble(value)));
                if (int unit = ReadUnitMarker(def.description); unit >= 0)
                    standardsUnit = unit;
                break;
            case Phases:
                usedPhases.Clear();
                for (const GS::UniString& part : parts)
                    usedPhases.Push(Text::UnescapeName(part));
                break;
            case ServiceLife: serviceLife = integer; break;
            case Contribution:
                elemContributions.Clear();
                for (const GS::UniString& part : parts) {
                    if (!Text::SplitEntry(part, name, value))
                        continue;
                    double number = Text::ToDouble(value);
                    // Entries of unknown categories are dropped: nothing reads them, and
                    // keeping them under an invalid category would be written out again.
                    if (name.Contains(u"_gwp")) {
                        if (int c = CategoryWithout(name, u"_gwp"); c >= 0)
                            SetGWP(static_cast<LCAElemType>(c), number);
                    } else if (name.Contains(u"_contribution")) {
                        if (int c = CategoryWithout(name, u"_contribution"); c >= 0)
                            ChangeCheckBoxStatus(static_cast<LCAElemType>(c), number != 0.0);
                    } else if (int c = CategoryOf(name); c >= 0) {
                        SetContribution(static_cast<LCAElemType>(c), number);
                    }
                }
                break;
            case ElemLives:
                elemServiceLives.Clear();
                for (const GS::UniString& part : parts)
                    if (Text::SplitEntry(part, name, value))
                        if (int c = CategoryOf(name); c >= 0)
                            SetServiceLife(static_cast<LCAElemType>(c), Text::ToInteger(value));
                break;
            case ElemColors:
                elemColors.Clear();
                for (const GS::UniString& part : parts) {
                    if (!Text::SplitEntry(part, name, value))
                        continue;
                    int c = CategoryOf(name);
                    GS::Array<GS::UniString> rgb = value.Split(",");
                    if (c < 0 || rgb.GetSize() != 3)
                        continue;
                    // Modulo 256 of the integer read, so -1 is 255; a number that did not
                    // convert is 0 before the modulo, never its low bits.
                    auto component = [&](UIndex i) {
                        return static_cast<UChar>(static_cast<UInt32>(Text::ToInteger(rgb[i], false)) % 256);
                    };
                    SetColor(static_cast<LCAElemType>(c), Gfx::Color(component(0), component(1), component(2), 255));
                }
                break;
            case FloorSettings:
                for (const GS::UniString& part : parts) {
                    if (!Text::SplitEntry(part, name, value))
                        continue;
                    for (int s = 0; s < FloorSettingCount; ++s) {
                        FloorSetting setting = static_cast<FloorSetting>(s);
                        GS::UniString key = GetFloorSettingKey(s);
                        if (name == key + u"_M") {
                            floorSettingsManualValues.Put(setting, Text::ToDouble(value));
                            break;
                        }
                        if (name == key + u"_E") {
                            floorSettingsEcoValues.Put(setting, Text::ToDouble(value));
                            break;
                        }
                        if (name == key + u"_C") {
                            floorSettingsEco.Put(setting, value == "1");
                            break;
                        }
                    }
                }
                break;
            default: {
                FloorSetting setting = FloorSettingOf(id);
                floorSettings[setting] = real;
                floorSettingsManualValues.Add(setting, real);  // only where there is none yet
                if (id == FloorArea || id == OperationalEmission || id == LCAProperties::SolarPanels ||
                    id == ElectricitySFactor)
                    floorSettingsEcoValues.Add(setting, real);
                break;
            }
        }
    }
    return NoError;
}
