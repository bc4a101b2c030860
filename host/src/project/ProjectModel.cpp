/*
 * Defines the model's identifiers and lookups. GUIDs are parsed, printed, generated and hashed
 * here. A fixed table of element kinds gives each type code its names and its plan-only, layerless
 * and view-line traits. Project's finders keep index tables that can fall out of step with the
 * lists they index. Each hit is checked against the list, and a miss walks the list and rebuilds
 * the table, so lists may be edited directly. GUID-use checks cover every part of a project that
 * carries one.
 */
#include "ProjectModel.hpp"

#include "ACAPI/Element.hpp"
#include "ACAPI/LibraryPart.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace Host {

bool Guid::IsNull() const
{
    // True only when all 16 bytes are zero.
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::string Guid::ToString() const
{
    // Prints the bytes in order as uppercase hex, with hyphens before bytes 4, 6, 8 and 10. This
    // gives the 8-4-4-4-12 form of 36 characters.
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
    // Braces around the 36-character form are stripped; any other length fails.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    Guid g;
    int nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Hyphens must stand exactly at positions 8, 13, 18 and 23. Every other character must be
        // a hex digit of either case.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::nullopt;
        // Even nibbles fill a byte's high half and odd ones its low half, so text starting "1f"
        // sets byte 0 to 0x1F.
        g.bytes[nibble / 2] = static_cast<std::uint8_t>(g.bytes[nibble / 2] | (nibble % 2 == 0 ? v << 4 : v));
        ++nibble;
    }
    return g;
}

Guid Guid::Generate()
{
    // There is one engine per process, seeded once from std::random_device.
    static std::mt19937_64 engine{std::random_device{}()};
    Guid g;
    do {
        std::uint64_t a = engine(), b = engine();
        for (int i = 0; i < 8; ++i) {
            g.bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
            g.bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
        }
        // Sets the version 4 and RFC 4122 variant bits, leaving 122 random bits.
        g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0F) | 0x40);
        g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    } while (g.IsNull());
    return g;
}

namespace {

// The model's codes are the interface's: an element of the file reaches the add-on with its own.
constexpr bool Same(ElementType model, API_ElemTypeID api)
{
    return static_cast<int>(model) == static_cast<int>(api);
}
static_assert(Same(WallElement, API_WallID) && Same(ColumnElement, API_ColumnID) && Same(BeamElement, API_BeamID) &&
              Same(WindowElement, API_WindowID) && Same(DoorElement, API_DoorID) && Same(ObjectElement, API_ObjectID) &&
              Same(LampElement, API_LampID) && Same(SlabElement, API_SlabID) && Same(RoofElement, API_RoofID) &&
              Same(MeshElement, API_MeshID) && Same(DimensionElement, API_DimensionID) &&
              Same(TextElement, API_TextID) && Same(ZoneElement, API_ZoneID) && Same(HatchElement, API_HatchID) &&
              Same(HotspotElement, API_HotspotID) && Same(SectionElement, API_CutPlaneID) &&
              Same(CurtainWallElement, API_CurtainWallID) && Same(OpeningElement, API_OpeningID) &&
              Same(MorphElement, API_MorphID) && Same(StairElement, API_StairID) &&
              Same(RailingElement, API_RailingID) && Same(ElevationElement, API_ElevationID) &&
              Same(InteriorElevationElement, API_InteriorElevationID));

// These name the boolean columns of the kind table below, in the order its entries give them.
constexpr bool Plan = true, Built = false;       // planOnly
constexpr bool NoLayers = true, Layers = false;  // withoutLayers
constexpr bool Line = true, NoLine = false;      // viewLine

}  // namespace

const std::vector<ElementKind>& ElementKinds()
{
    // Entries rise by type code. FindElementKind sizes its table from the last entry, so the
    // largest code must stay last.
    static const std::vector<ElementKind> kinds = {
        {WallElement, "wall", "walls", Built, Layers, NoLine},
        {ColumnElement, "column", "columns", Built, Layers, NoLine},
        {BeamElement, "beam", "beams", Built, Layers, NoLine},
        {WindowElement, "window", "windows", Built, Layers, NoLine},
        {DoorElement, "door", "doors", Built, Layers, NoLine},
        {ObjectElement, "object", "objects", Built, Layers, NoLine},
        {LampElement, "lamp", "lamps", Built, Layers, NoLine},
        {SlabElement, "slab", "slabs", Built, Layers, NoLine},
        {RoofElement, "roof", "roofs", Built, Layers, NoLine},
        {MeshElement, "mesh", "meshes", Built, Layers, NoLine},
        {DimensionElement, "dimension", "dimensions", Plan, NoLayers, NoLine},
        {TextElement, "text", "texts", Plan, NoLayers, NoLine},
        {ZoneElement, "zone", "zones", Built, Layers, NoLine},
        {HatchElement, "hatch", "hatches", Plan, NoLayers, NoLine},
        {HotspotElement, "hotspot", "hotspots", Plan, NoLayers, NoLine},
        {SectionElement, "section", "sections", Plan, NoLayers, Line},
        {CurtainWallElement, "curtain wall", "curtain walls", Built, Layers, NoLine},
        {OpeningElement, "opening", "openings", Built, NoLayers, NoLine},
        {MorphElement, "morph", "morphs", Built, Layers, NoLine},
        {StairElement, "stair", "stairs", Built, Layers, NoLine},
        {RailingElement, "railing", "railings", Built, Layers, NoLine},
        {ElevationElement, "elevation", "elevations", Plan, NoLayers, Line},
        {InteriorElevationElement, "interior elevation", "interior elevations", Plan, NoLayers, Line},
    };
    return kinds;
}

// Looked up for every element a model file holds: by position, not by search.
const ElementKind* FindElementKind(int type)
{
    // Built once: one slot per code from 0 to the last kind's code, null where no kind has that
    // code.
    static const std::vector<const ElementKind*> byType = [] {
        const std::vector<ElementKind>& kinds = ElementKinds();
        std::vector<const ElementKind*> table(static_cast<std::size_t>(kinds.back().type) + 1, nullptr);
        for (const ElementKind& k : kinds)
            table[static_cast<std::size_t>(k.type)] = &k;
        return table;
    }();
    // Negative codes, codes past the table and gaps all give null.
    return type >= 0 && static_cast<std::size_t>(type) < byType.size() ? byType[static_cast<std::size_t>(type)]
                                                                       : nullptr;
}

// Describes the accepted type codes for messages: first the runs of consecutive codes, then each
// code with its name.
std::string ElementTypesText()
{
    const std::vector<ElementKind>& kinds = ElementKinds();
    // Runs of consecutive codes, each "a" or "a to b".
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < kinds.size();) {
        std::size_t j = i;
        // The run grows while the next entry's code is one more. Two codes are written "a, b" and
        // longer runs "a to b", so codes 1, 2, 3, 5, 6, 8 give "1 to 3, 5, 6 and 8".
        while (j + 1 < kinds.size() && kinds[j + 1].type == kinds[j].type + 1)
            ++j;
        runs.push_back(std::to_string(kinds[i].type) +
                       (j == i ? std::string() : (j == i + 1 ? ", " : " to ") + std::to_string(kinds[j].type)));
        i = j + 1;
    }
    std::string text;
    for (std::size_t r = 0; r < runs.size(); ++r)
        text += (r == 0 ? "" : r + 1 == runs.size() ? " and " : ", ") + runs[r];
    text += " (";
    for (const ElementKind& k : kinds)
        text += (&k == &kinds.front() ? "" : ", ") + std::to_string(k.type) + " " + k.name;
    return text + ")";
}

bool IsShownIn3D(const Element& e)
{
    // The element's own flag must be set. Plan-only kinds are never shown; an unknown code defers
    // to the flag.
    if (!e.shownIn3D)
        return false;
    const ElementKind* kind = FindElementKind(e.type);
    return kind == nullptr || !kind->planOnly;
}

const std::vector<CompositeQuantity>& LayersOf(const Element& e)
{
    static const std::vector<CompositeQuantity> none;
    const ElementKind* kind = FindElementKind(e.type);
    // Kinds marked without layers report no composites, whatever the element stores. Unknown codes
    // return the element's own.
    return kind != nullptr && kind->withoutLayers ? none : e.composites;
}

bool IsTextParameter(int type)
{
    return type == TextParameter || type == TitleParameter;
}

// The host's enumeration of parameter types, which the model loader names in its message too.
bool IsKnownParameterType(int type)
{
    return type >= APIParT_Integer && type <= APIParT_Profile;
}

// Colours, intensities, light switches, building materials and profiles hold numbers too;
// a separator holds nothing.
bool IsNumberParameter(int type)
{
    return IsKnownParameterType(type) && type != SeparatorParameter && !IsTextParameter(type);
}

bool Variant::operator==(const Variant& o) const
{
    // Values of different types never compare equal.
    if (type != o.type)
        return false;
    switch (type) {
        case IntegerValue: return integer == o.integer;
        // A NaN equals another NaN (x != x holds only for NaN), so a stored NaN compares equal to
        // itself.
        case RealValue: return real == o.real || (real != real && o.real != o.real);
        case StringValue: return text == o.text;
        case BooleanValue: return boolean == o.boolean;
        case GuidValue: return guid == o.guid;
        // Other types have no payload compared here, so a matching type is enough.
        default: return true;
    }
}

std::vector<Attribute>* Project::Attributes(int type)
{
    // Maps the five attribute types to their lists; any other type gives null.
    switch (type) {
        case LayerType: return &layers;
        case PenType: return &pens;
        case FillType: return &fills;
        case SurfaceType: return &surfaces;
        case BuildingMaterialType: return &buildingMaterials;
        default: return nullptr;
    }
}

const std::vector<Attribute>* Project::Attributes(int type) const
{
    return const_cast<Project*>(this)->Attributes(type);
}

namespace {

// The slot of an attribute type in the index's tables.
int AttributeSlot(int type)
{
    // This must cover the same types as Attributes. FindAttribute takes a slot only after
    // Attributes has accepted the type, so the slot is never -1 there.
    switch (type) {
        case LayerType: return 0;
        case PenType: return 1;
        case FillType: return 2;
        case SurfaceType: return 3;
        case BuildingMaterialType: return 4;
        default: return -1;
    }
}

// Finds the entry that `key` names through `table` (a map from keys to positions), checking
// that what stands at the position is still it. `seen` is how much of the list the table took
// in; entries added at the end since are taken in first. A miss walks the list; when the thing
// turns up there the table was out of step with the list and is rebuilt.
template <class Table, class List, class Key, class KeyOf>
auto* FindIndexed(Table& table, std::size_t& seen, List& list, const Key& key, KeyOf keyOf)
{
    using Item = typename List::value_type;
    // A table entry counts only if its position is still inside the list and the key there still
    // matches. Entries left stale by removals or reorderings are never trusted.
    auto hit = [&]() -> Item* {
        if (auto it = table.find(key); it != table.end() && it->second < list.size() && keyOf(list[it->second]) == key)
            return &list[it->second];
        return nullptr;
    };
    if (Item* item = hit())
        return item;
    // Entries appended since the last look are taken in without a rebuild; emplace keeps a key's
    // earlier position.
    if (seen < list.size()) {
        table.reserve(list.size());
        for (; seen < list.size(); ++seen)
            table.emplace(keyOf(list[seen]), seen);
        if (Item* item = hit())
            return item;
    }
    // When the walk misses too, the table is left as it is, so each lookup of an absent key walks
    // the whole list.
    Item* found = nullptr;
    for (auto& item : list)
        if (keyOf(item) == key) {
            found = &item;
            break;
        }
    if (found != nullptr) {
        // A hit that the table could not give means positions have shifted, so the table is
        // rebuilt from scratch.
        table.clear();
        table.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            table.emplace(keyOf(list[i]), i);  // the first of equal keys wins, as a walk finds it
        seen = list.size();
    }
    return found;
}

}  // namespace

std::size_t GuidHash::operator()(const Guid& g) const noexcept
{
    // Reads the GUID as two 64-bit halves in memory order.
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, g.bytes.data(), 8);
    std::memcpy(&b, g.bytes.data() + 8, 8);
    // Generated GUIDs are random, but files may number them: mix both halves.
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2));
    // Further shift and multiply rounds mix the high bits into the low ones.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

Attribute* Project::FindAttribute(int type, int index)
{
    auto* list = Attributes(type);
    if (list == nullptr)
        return nullptr;
    const auto slot = static_cast<std::size_t>(AttributeSlot(type));
    return FindIndexed(lookup.attributes[slot], lookup.attributesSeen[slot], *list, index,
                       [](const Attribute& a) { return a.index; });
}

Element* Project::FindElement(const Guid& guid)
{
    // Callers ask several things of one element in a row, and walk the list in its order: the
    // element found last is looked at before the table, and so is the one after it while the
    // table has seen the whole list and no GUID twice (else a walk could find an earlier one).
    if (lookup.lastElement < elements.size() && elements[lookup.lastElement].guid == guid)
        return &elements[lookup.lastElement];
    const std::size_t next = lookup.lastElement + 1;
    if (next < elements.size() && lookup.elementsSeen == elements.size() && lookup.elements.Repeats() == 0 &&
        elements[next].guid == guid) {
        lookup.lastElement = next;
        return &elements[next];
    }
    Element* e = FindIndexed(lookup.elements, lookup.elementsSeen, elements, guid,
                             [](const Element& x) -> const Guid& { return x.guid; });
    // Records the hit's position so the next call tests it and its successor first.
    if (e != nullptr)
        lookup.lastElement = static_cast<std::size_t>(e - elements.data());
    return e;
}

PropertyGroup* Project::FindGroup(const Guid& guid)
{
    return FindIndexed(lookup.groups, lookup.groupsSeen, propertyGroups, guid,
                       [](const PropertyGroup& g) -> const Guid& { return g.guid; });
}

PropertyDefinition* Project::FindDefinition(const Guid& guid, PropertyGroup** group)
{
    // Remembers the hit's place for the next call and reports its group when a pointer is given.
    auto found = [&](std::size_t g, std::size_t d) {
        lookup.lastDefinition = {g, d};
        if (group != nullptr)
            *group = &propertyGroups[g];
        return &propertyGroups[g].definitions[d];
    };
    // The one after the definition found last, in its group or first in the next, is looked at
    // before the table: an owner's values are asked for in the order of its definitions. (GUIDs
    // are unique in a project, see ProjectIndex.)
    auto holds = [&](std::size_t g, std::size_t d) {
        return g < propertyGroups.size() && d < propertyGroups[g].definitions.size() &&
               propertyGroups[g].definitions[d].guid == guid;
    };
    // Tries the next definition in the same group, then the first of the following group: after
    // (2, 4) the checks are (2, 5), then (3, 0).
    if (auto [g, d] = lookup.lastDefinition; holds(g, d + 1))
        return found(g, d + 1);
    if (auto [g, d] = lookup.lastDefinition; holds(g + 1, 0))
        return found(g + 1, 0);
    // Table positions are checked against the groups, because definitions are moved or erased
    // without updating the table.
    if (auto it = lookup.definitions.find(guid); it != lookup.definitions.end()) {
        auto [g, d] = it->second;
        if (g < propertyGroups.size() && d < propertyGroups[g].definitions.size() &&
            propertyGroups[g].definitions[d].guid == guid)
            return found(g, d);
    }
    std::optional<std::pair<std::size_t, std::size_t>> at;
    // The walk stops at the first match. The table is rebuilt only after a find, so an absent GUID
    // is walked for each time.
    for (std::size_t g = 0; g < propertyGroups.size() && !at; ++g)
        for (std::size_t d = 0; d < propertyGroups[g].definitions.size(); ++d)
            if (propertyGroups[g].definitions[d].guid == guid) {
                at.emplace(g, d);
                break;
            }
    if (!at)
        return nullptr;
    lookup.definitions.clear();
    for (std::size_t g = 0; g < propertyGroups.size(); ++g)
        for (std::size_t d = 0; d < propertyGroups[g].definitions.size(); ++d)
            lookup.definitions.emplace(propertyGroups[g].definitions[d].guid, std::pair{g, d});
    return found(at->first, at->second);
}

const PropertyDefinition* Project::FindDefinition(const Guid& guid) const
{
    return const_cast<Project*>(this)->FindDefinition(guid);
}

// Records the path of every item under `items` after `prefix` (parents before their children,
// so the first of equal GUIDs wins as a walk finds it).
static void IndexItems(std::unordered_map<Guid, std::vector<std::size_t>, GuidHash>& table,
                       const std::vector<ClassificationItem>& items, std::size_t prefix)
{
    // A path starts with the system's position, then each level's position. The second child of
    // the first item in system 3 is {3, 0, 1}. Returning false keeps the walk going over every
    // item.
    WalkItems(items, [&](const ClassificationItem& item, const std::vector<std::size_t>& path) {
        std::vector<std::size_t> full{prefix};
        full.insert(full.end(), path.begin(), path.end());
        table.emplace(item.guid, std::move(full));
        return false;
    });
}

static ClassificationItem* FindItemIn(std::vector<ClassificationItem>& items, const Guid& guid)
{
    return WalkItems(
        items, [&](const ClassificationItem& item, const std::vector<std::size_t>&) { return item.guid == guid; });
}

ClassificationItem* Project::FindClassificationItem(const Guid& guid, ClassificationSystem** system)
{
    if (auto it = lookup.items.find(guid); it != lookup.items.end() && !it->second.empty()) {
        const std::vector<std::size_t>& path = it->second;
        ClassificationItem* item = nullptr;
        // Follows the recorded path through the levels of children; a position out of range at any
        // level abandons it.
        if (path[0] < classificationSystems.size()) {
            std::vector<ClassificationItem>* level = &classificationSystems[path[0]].items;
            for (std::size_t k = 1; k < path.size() && level != nullptr; ++k) {
                if (path[k] >= level->size()) {
                    item = nullptr;
                    break;
                }
                item = &(*level)[path[k]];
                level = &item->children;
            }
        }
        // The item reached must still carry the GUID; otherwise the path is stale and the walk
        // below is used.
        if (item != nullptr && item->guid == guid) {
            if (system != nullptr)
                *system = &classificationSystems[path[0]];
            return item;
        }
    }
    // Systems are searched in order. On a hit, every system's items are indexed again before
    // returning.
    for (auto& s : classificationSystems)
        if (auto* found = FindItemIn(s.items, guid)) {
            lookup.items.clear();
            for (std::size_t k = 0; k < classificationSystems.size(); ++k)
                IndexItems(lookup.items, classificationSystems[k].items, k);
            if (system != nullptr)
                *system = &s;
            return found;
        }
    return nullptr;
}

LibraryPart* Project::FindLibraryPart(int index)
{
    return FindIndexed(lookup.libraryParts, lookup.libraryPartsSeen, libraryParts, index,
                       [](const LibraryPart& p) { return p.index; });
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
    // Returns the first database of floor-plan type, or null; AddMissingEssentials adds one when
    // none exists.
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

bool Project::AnyPartGuid(const std::function<bool(const Guid&)>& visit) const
{
    // Stops at the first GUID for which visit returns true and reports whether any did. Elements
    // and add-on objects are not visited here.
    for (const auto* list : {&pens, &fills, &surfaces, &layers, &buildingMaterials})
        for (const auto& a : *list)
            if (visit(a.guid))
                return true;
    for (const auto& s : classificationSystems)
        if (visit(s.guid) || WalkItems(s.items, [&](const ClassificationItem& i, const std::vector<std::size_t>&) {
                                 return visit(i.guid);
                             }) != nullptr)
            return true;
    for (const auto& grp : propertyGroups) {
        if (visit(grp.guid))
            return true;
        for (const auto& d : grp.definitions)
            if (visit(d.guid))
                return true;
    }
    for (const auto& d : databases)
        if (visit(d.guid))
            return true;
    for (const auto& s : teamwork.lockableSets)
        if (visit(s.guid))
            return true;
    return false;
}

bool Project::UsesGuid(const Guid& g) const
{
    // Creators use this to refuse a GUID already carried anywhere in the project, elements and
    // add-on objects included.
    if (AnyPartGuid([&](const Guid& part) { return part == g; }))
        return true;
    for (const auto& e : elements)
        if (e.guid == g)
            return true;
    for (const auto& o : addOnObjects)
        if (o.guid == g)
            return true;
    return false;
}

// The host knows each lockable set by a GUID of its own that is the same in every project, so an
// add-on may keep the GUID it was given and still recognise the set in the next project opened.
static Guid LockableSetGuid(std::string_view name)
{
    // Two 64-bit FNV-1a passes over the name, from different starting values, give the 16 bytes,
    // low byte first. The same name always yields the same GUID.
    auto fnv = [&](std::uint64_t hash) {
        for (unsigned char c : name)
            hash = (hash ^ c) * 0x100000001b3ull;
        return hash;
    };
    const std::uint64_t words[2] = {fnv(0xcbf29ce484222325ull), fnv(0x84222325cbf29ce4ull)};
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = static_cast<std::uint8_t>(words[i / 8] >> (8 * (i % 8)));
    g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0F) | 0x50);  // name-based
    // Sets the variant bits as Generate does.
    g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

void Project::AddMissingEssentials()
{
    // The new floor plan goes first among the databases. An existing floor plan is kept wherever
    // it stands.
    if (FloorPlan() == nullptr)
        databases.insert(databases.begin(), Database{Guid::Generate(), FloorPlanWindow, "Floor Plan", {}, 0});
    if (teamwork.enabled) {
        // Only teamwork projects get the three standard sets. Each missing one is added unowned,
        // with owner 0 and its name-derived GUID.
        for (const char* name : {PropertiesSetName, BuildingMaterialsSetName, LayersSetName})
            if (FindLockableSet(name) == nullptr)
                teamwork.lockableSets.push_back(LockableSet{name, LockableSetGuid(name), 0});
    }
}

Project NewEmptyProject()
{
    // The project starts untitled, with one floor-plan database and one layer of index 1, each
    // with a fresh GUID.
    Project p;
    p.info.untitled = true;
    p.databases.push_back(Database{Guid::Generate(), FloorPlanWindow, "Floor Plan", {}, 0});
    Attribute layer;
    layer.type = LayerType;
    layer.index = 1;
    layer.guid = Guid::Generate();
    layer.name = "Archicad Layer";
    p.layers.push_back(layer);
    return p;
}

}  // namespace Host
