#include "ProjectModel.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

namespace Host {

bool Guid::IsNull() const
{
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Guid::ToString() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

std::optional<Guid> Guid::Parse(std::string_view text)
{
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    Guid g;
    int nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return std::nullopt;
        g.bytes[nibble / 2] = static_cast<std::uint8_t>(g.bytes[nibble / 2] | (nibble % 2 == 0 ? v << 4 : v));
        ++nibble;
    }
    return g;
}

Guid Guid::Generate()
{
    static std::mt19937_64 engine{std::random_device{}()};
    Guid g;
    do {
        std::uint64_t a = engine(), b = engine();
        for (int i = 0; i < 8; ++i) {
            g.bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
            g.bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
        }
        g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0F) | 0x40);
        g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    } while (g.IsNull());
    return g;
}

bool IsTextParameter(int type) { return type == TextParameter || type == TitleParameter; }

bool IsKnownParameterType(int type) { return type >= 1 && type <= 17; }

// Colours, intensities, light switches, building materials and profiles hold numbers too;
// a separator holds nothing.
bool IsNumberParameter(int type)
{
    return IsKnownParameterType(type) && type != SeparatorParameter && !IsTextParameter(type);
}

bool Variant::operator==(const Variant& o) const
{
    if (type != o.type)
        return false;
    switch (type) {
        case IntegerValue: return integer == o.integer;
        case RealValue:    return real == o.real || (real != real && o.real != o.real);
        case StringValue:  return text == o.text;
        case BooleanValue: return boolean == o.boolean;
        case GuidValue:    return guid == o.guid;
        default:           return true;
    }
}

std::vector<Attribute>* Project::Attributes(int type)
{
    switch (type) {
        case LayerType:            return &layers;
        case PenType:              return &pens;
        case FillType:             return &fills;
        case SurfaceType:          return &surfaces;
        case BuildingMaterialType: return &buildingMaterials;
        default:                   return nullptr;
    }
}

const std::vector<Attribute>* Project::Attributes(int type) const
{
    return const_cast<Project*>(this)->Attributes(type);
}

Attribute* Project::FindAttribute(int type, int index)
{
    auto* list = Attributes(type);
    if (list == nullptr)
        return nullptr;
    for (auto& a : *list)
        if (a.index == index)
            return &a;
    return nullptr;
}

Element* Project::FindElement(const Guid& guid)
{
    for (auto& e : elements)
        if (e.guid == guid)
            return &e;
    return nullptr;
}

PropertyGroup* Project::FindGroup(const Guid& guid)
{
    for (auto& g : propertyGroups)
        if (g.guid == guid)
            return &g;
    return nullptr;
}

PropertyDefinition* Project::FindDefinition(const Guid& guid, PropertyGroup** group)
{
    for (auto& g : propertyGroups)
        for (auto& d : g.definitions)
            if (d.guid == guid) {
                if (group != nullptr)
                    *group = &g;
                return &d;
            }
    return nullptr;
}

const PropertyDefinition* Project::FindDefinition(const Guid& guid) const
{
    return const_cast<Project*>(this)->FindDefinition(guid);
}

static ClassificationItem* FindItemIn(std::vector<ClassificationItem>& items, const Guid& guid)
{
    for (auto& item : items) {
        if (item.guid == guid)
            return &item;
        if (auto* found = FindItemIn(item.children, guid))
            return found;
    }
    return nullptr;
}

ClassificationItem* Project::FindClassificationItem(const Guid& guid, ClassificationSystem** system)
{
    for (auto& s : classificationSystems)
        if (auto* found = FindItemIn(s.items, guid)) {
            if (system != nullptr)
                *system = &s;
            return found;
        }
    return nullptr;
}

LibraryPart* Project::FindLibraryPart(int index)
{
    for (auto& p : libraryParts)
        if (p.index == index)
            return &p;
    return nullptr;
}

Database* Project::FindDatabase(const Guid& guid)
{
    for (auto& d : databases)
        if (d.guid == guid)
            return &d;
    return nullptr;
}

const Database* Project::FloorPlan() const
{
    for (const auto& d : databases)
        if (d.type == FloorPlanWindow)
            return &d;
    return nullptr;
}

LockableSet* Project::FindLockableSet(std::string_view name)
{
    for (auto& s : teamwork.lockableSets)
        if (s.name == name)
            return &s;
    return nullptr;
}

static bool ItemsUse(const std::vector<ClassificationItem>& items, const Guid& g)
{
    for (const auto& i : items)
        if (i.guid == g || ItemsUse(i.children, g))
            return true;
    return false;
}

bool Project::UsesGuid(const Guid& g) const
{
    for (const auto* list : {&pens, &fills, &surfaces, &layers, &buildingMaterials})
        for (const auto& a : *list)
            if (a.guid == g)
                return true;
    for (const auto& s : classificationSystems)
        if (s.guid == g || ItemsUse(s.items, g))
            return true;
    for (const auto& grp : propertyGroups) {
        if (grp.guid == g)
            return true;
        for (const auto& d : grp.definitions)
            if (d.guid == g)
                return true;
    }
    for (const auto& d : databases)
        if (d.guid == g)
            return true;
    for (const auto& e : elements)
        if (e.guid == g)
            return true;
    for (const auto& s : teamwork.lockableSets)
        if (s.guid == g)
            return true;
    return false;
}

void Project::AddMissingEssentials()
{
    if (FloorPlan() == nullptr)
        databases.insert(databases.begin(), Database{Guid::Generate(), FloorPlanWindow, "Floor Plan"});
    if (teamwork.enabled) {
        for (const char* name : {"ClassificationsAndProperties", "BuildingMaterials", "LayerSettings"})
            if (FindLockableSet(name) == nullptr)
                teamwork.lockableSets.push_back(LockableSet{name, Guid::Generate(), 0});
    }
}

Project NewEmptyProject()
{
    Project p;
    p.info.untitled = true;
    p.databases.push_back(Database{Guid::Generate(), FloorPlanWindow, "Floor Plan"});
    Attribute layer;
    layer.type = LayerType;
    layer.index = 1;
    layer.guid = Guid::Generate();
    layer.name = "Archicad Layer";
    p.layers.push_back(layer);
    return p;
}

}  // namespace Host
