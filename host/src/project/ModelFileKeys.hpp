// The keys each kind of object in a model file allows, where in the file each kind stands, and
// which keys take only a plain value. The reader's checks refuse any other key with these lists,
// and the parser passes over the value of any other key with the same lists, unbuilt: the load
// fails at that key whatever the value holds. Both reading from one table is what keeps a known
// key from ever being passed over.
//
// No object of the format has keys of the model's own choosing (parameters, for one, are a list
// of named objects), so every object at a place below is of one kind.
#pragma once

#include "ModelFileExtras.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Host::ModelFileKeys {

using Keys = std::span<const char* const>;

inline constexpr const char* Root[] = {
    "format",         "version",      "project",   "teamwork",  "attributes", "classificationSystems",
    "propertyGroups", "libraryParts", "favorites", "databases", "elements",   ZELVANA_ROOT_EXTRA_KEYS};
inline constexpr const char* ProjectInfo[] = {
    "name", "path", "untitled", "userId", "firstStory", "currentStory", "storiesFromOne", "stories", "referenceLevels"};
inline constexpr const char* Story[] = {"level", "name"};
inline constexpr const char* Teamwork[] = {"enabled", "online", "members", "lockableSets"};
inline constexpr const char* Member[] = {"id", "login", "fullName"};
inline constexpr const char* LockableSet[] = {"name", "guid", "owner"};
inline constexpr const char* ClassificationSystem[] = {"guid",           "name",        "description", "source",
                                                       "editionVersion", "editionDate", "items"};
inline constexpr const char* ClassificationItem[] = {"guid", "id", "name", "description", "children"};
inline constexpr const char* PropertyGroup[] = {"guid", "name", "description", "type", "definitions"};
inline constexpr const char* PropertyDefinition[] = {"guid",           "name",        "description", "valueType",
                                                     "collectionType", "measureType", "editable",    "default",
                                                     "enumValues",     "availability"};
inline constexpr const char* EnumValue[] = {"key", "displayText"};
inline constexpr const char* PropertyValue[] = {"definition", "value"};
inline constexpr const char* Attributes[] = {"pens", "fills", "surfaces", "layers", "buildingMaterials"};
inline constexpr const char* Pen[] = {"index", "name", "guid", "color", "width"};
inline constexpr const char* Fill[] = {"index", "name", "guid", "pattern"};
inline constexpr const char* Surface[] = {"index", "name", "guid", "color"};
inline constexpr const char* Layer[] = {"index", "name", "guid", "hidden", "locked"};
inline constexpr const char* BuildingMaterial[] = {
    "index",           "name",      "guid", "id", "density", "cutFill", "cutFillPen", "cutFillBackgroundPen", "surface",
    "classifications", "properties"};
inline constexpr const char* LibraryPart[] = {"index", "name", "unId", "type", "a", "b", "parameters"};
inline constexpr const char* Parameter[] = {"name", "type", "description", "flags", "value", "dim1", "dim2", "values"};
inline constexpr const char* Favorite[] = {"name", "elementType", "libraryPart", "layer", "parameters"};
inline constexpr const char* Database[] = {"guid", "type", "name", ZELVANA_DATABASE_EXTRA_KEYS};
inline constexpr const char* AddOnObject[] = {"guid", "name", "unique", "owner"};
inline constexpr const char* Element[] = {"guid",        "type",
                                          "database",    "layer",
                                          "floor",       "locked",
                                          "shownIn3D",   "classifications",
                                          "properties",  "quantities",
                                          "composites",  "owner",
                                          "libraryPart", "position",
                                          "angle",       "parameters",
                                          "shape",       ZELVANA_ELEMENT_EXTRA_KEYS};
inline constexpr const char* Quantities[] = {"volume", "surface"};
inline constexpr const char* Composite[] = {"buildingMaterial", "volume", "projectedArea"};
inline constexpr const char* ShapePrimitive[] = {"polygon", "polyline", "contourEnds", "arcs"};
inline constexpr const char* Body[] = {"vertices", "polygons"};
inline constexpr const char* BodyPolygon[] = {"contours", "normal"};
inline constexpr const char* ViewLine[] = {"points", "marker"};
inline constexpr const char* UserData[] = {"version", "bytes"};

// The kinds of object, each with its list above; `None` for any object at another place (and for
// a list that holds no objects of a kind).
enum class Kind : std::uint8_t {
    None,
    Root,
    ProjectInfo,
    Story,
    Teamwork,
    Member,
    LockableSet,
    ClassificationSystem,
    ClassificationItem,
    PropertyGroup,
    PropertyDefinition,
    EnumValue,
    PropertyValue,
    Attributes,
    Pen,
    Fill,
    Surface,
    Layer,
    BuildingMaterial,
    LibraryPart,
    Parameter,
    Favorite,
    Database,
    AddOnObject,
    Element,
    Quantities,
    Composite,
    ShapePrimitive,
    Body,
    BodyPolygon,
    ViewLine,
    UserData,
    Count  // how many kinds there are
};

constexpr Keys KeysOf(Kind kind)
{
    switch (kind) {
        case Kind::None:
        case Kind::Count: break;
        case Kind::Root: return Root;
        case Kind::ProjectInfo: return ProjectInfo;
        case Kind::Story: return Story;
        case Kind::Teamwork: return Teamwork;
        case Kind::Member: return Member;
        case Kind::LockableSet: return LockableSet;
        case Kind::ClassificationSystem: return ClassificationSystem;
        case Kind::ClassificationItem: return ClassificationItem;
        case Kind::PropertyGroup: return PropertyGroup;
        case Kind::PropertyDefinition: return PropertyDefinition;
        case Kind::EnumValue: return EnumValue;
        case Kind::PropertyValue: return PropertyValue;
        case Kind::Attributes: return Attributes;
        case Kind::Pen: return Pen;
        case Kind::Fill: return Fill;
        case Kind::Surface: return Surface;
        case Kind::Layer: return Layer;
        case Kind::BuildingMaterial: return BuildingMaterial;
        case Kind::LibraryPart: return LibraryPart;
        case Kind::Parameter: return Parameter;
        case Kind::Favorite: return Favorite;
        case Kind::Database: return Database;
        case Kind::AddOnObject: return AddOnObject;
        case Kind::Element: return Element;
        case Kind::Quantities: return Quantities;
        case Kind::Composite: return Composite;
        case Kind::ShapePrimitive: return ShapePrimitive;
        case Kind::Body: return Body;
        case Kind::BodyPolygon: return BodyPolygon;
        case Kind::ViewLine: return ViewLine;
        case Kind::UserData: return UserData;
    }
    return {};
}

// The value of `key` in an object of kind `owner` is an object of kind `kind`, or with `list` a
// list of them. Every key named here is one of its owner's.
struct Place {
    Kind owner;
    std::string_view key;
    Kind kind;
    bool list;
};

inline constexpr Place Places[] = {
    {Kind::Root, "project", Kind::ProjectInfo, false},
    {Kind::Root, "teamwork", Kind::Teamwork, false},
    {Kind::Root, "attributes", Kind::Attributes, false},
    {Kind::Root, "classificationSystems", Kind::ClassificationSystem, true},
    {Kind::Root, "propertyGroups", Kind::PropertyGroup, true},
    {Kind::Root, "libraryParts", Kind::LibraryPart, true},
    {Kind::Root, "favorites", Kind::Favorite, true},
    {Kind::Root, "databases", Kind::Database, true},
    {Kind::Root, "addOnObjects", Kind::AddOnObject, true},
    {Kind::Root, "elements", Kind::Element, true},
    {Kind::ProjectInfo, "stories", Kind::Story, true},
    {Kind::Teamwork, "members", Kind::Member, true},
    {Kind::Teamwork, "lockableSets", Kind::LockableSet, true},
    {Kind::ClassificationSystem, "items", Kind::ClassificationItem, true},
    {Kind::ClassificationItem, "children", Kind::ClassificationItem, true},
    {Kind::PropertyGroup, "definitions", Kind::PropertyDefinition, true},
    {Kind::PropertyDefinition, "enumValues", Kind::EnumValue, true},
    {Kind::Attributes, "pens", Kind::Pen, true},
    {Kind::Attributes, "fills", Kind::Fill, true},
    {Kind::Attributes, "surfaces", Kind::Surface, true},
    {Kind::Attributes, "layers", Kind::Layer, true},
    {Kind::Attributes, "buildingMaterials", Kind::BuildingMaterial, true},
    {Kind::BuildingMaterial, "properties", Kind::PropertyValue, true},
    {Kind::LibraryPart, "parameters", Kind::Parameter, true},
    {Kind::Favorite, "parameters", Kind::Parameter, true},
    {Kind::Element, "properties", Kind::PropertyValue, true},
    {Kind::Element, "quantities", Kind::Quantities, false},
    {Kind::Element, "composites", Kind::Composite, true},
    {Kind::Element, "parameters", Kind::Parameter, true},
    {Kind::Element, "shape", Kind::ShapePrimitive, true},
    {Kind::Element, "bodies", Kind::Body, true},
    {Kind::Element, "viewLine", Kind::ViewLine, false},
    {Kind::Element, "userData", Kind::UserData, false},
    {Kind::Body, "polygons", Kind::BodyPolygon, true},
};

// Where `key` stands among the keys `kind` allows, or -1 when it is not one of them.
constexpr int IndexOf(Kind kind, std::string_view key)
{
    const Keys keys = KeysOf(kind);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return static_cast<int>(i);
    return -1;
}

constexpr bool Allows(Kind kind, std::string_view key)
{
    return IndexOf(kind, key) >= 0;
}

// The kind of the object that is the value of `key` (an object of kind `owner`), or of the
// objects in it when it is a list; None when the format has no objects there.
constexpr Kind KindAt(Kind owner, std::string_view key, bool list)
{
    for (const Place& place : Places)
        if (place.owner == owner && place.list == list && place.key == key)
            return place.kind;
    return Kind::None;
}

// The keys whose value the reader takes only as a text, a number or true/false, in every model:
// a list or object there fails its check whatever it holds, so the parser passes over what one
// holds and leaves an empty one of the same type, which fails with the same words. A key that
// may hold a list or object in a valid model (a property's value or default, a colour, a point,
// a list of GUIDs, ...) is not here. The keys of each kind are given apart by spaces.
struct PlainKeys {
    Kind owner;
    std::string_view keys;
};

inline constexpr PlainKeys PlainValues[] = {
    {Kind::Root, "format version"},
    {Kind::ProjectInfo, "name path untitled userId firstStory currentStory storiesFromOne"},
    {Kind::Story, "level name"},
    {Kind::Teamwork, "enabled online"},
    {Kind::Member, "id login fullName"},
    {Kind::LockableSet, "name guid owner"},
    {Kind::ClassificationSystem, "guid name description source editionVersion editionDate"},
    {Kind::ClassificationItem, "guid id name description"},
    {Kind::PropertyGroup, "guid name description type"},
    {Kind::PropertyDefinition, "guid name description valueType collectionType measureType editable"},
    {Kind::EnumValue, "key displayText"},
    {Kind::PropertyValue, "definition"},
    {Kind::Pen, "index name guid width"},
    {Kind::Fill, "index name guid"},
    {Kind::Surface, "index name guid"},
    {Kind::Layer, "index name guid hidden locked"},
    {Kind::BuildingMaterial, "index name guid id density cutFill cutFillPen cutFillBackgroundPen surface"},
    {Kind::LibraryPart, "index name unId type a b"},
    {Kind::Parameter, "name type description flags value dim1 dim2"},
    {Kind::Favorite, "name elementType libraryPart layer"},
    {Kind::Database, "guid type name element segment"},
    {Kind::AddOnObject, "guid name unique owner"},
    {Kind::Element, "guid type database layer floor locked shownIn3D owner libraryPart angle z"},
    {Kind::Quantities, "volume surface"},
    {Kind::Composite, "buildingMaterial volume projectedArea"},
    {Kind::UserData, "version bytes"},
};

// Calls `each` with every key of a space-separated list.
template <class Each>
constexpr void ForEachKey(std::string_view keys, Each each)
{
    while (!keys.empty()) {
        const std::size_t end = keys.find(' ');
        each(keys.substr(0, end));
        keys = end == std::string_view::npos ? std::string_view() : keys.substr(end + 1);
    }
}

// The keys of `PlainValues`, for each kind a bit for each place in its list of keys: the parser
// asks for every object or list that begins in a model, and is answered by the place it found
// the key at, with no text read again.
inline constexpr auto PlainBits = [] {
    std::array<std::uint64_t, static_cast<std::size_t>(Kind::Count)> bits{};
    for (const PlainKeys& entry : PlainValues) {
        if (KeysOf(entry.owner).size() > 64)
            throw "a kind of more keys than bits";
        ForEachKey(entry.keys, [&](std::string_view k) {
            const int at = IndexOf(entry.owner, k);
            if (at < 0)
                throw "a plain value under a key its kind does not allow";
            bits[static_cast<std::size_t>(entry.owner)] |= std::uint64_t{1} << at;
        });
    }
    return bits;
}();

// Whether the key at `index` among those `owner` allows is only ever a plain value.
constexpr bool PlainAt(Kind owner, int index)
{
    return ((PlainBits[static_cast<std::size_t>(owner)] >> index) & 1) != 0;
}

// Whether the value of `key`, in an object of kind `owner`, is only ever a plain value.
constexpr bool TakesPlainValue(Kind owner, std::string_view key)
{
    const int at = IndexOf(owner, key);
    return at >= 0 && PlainAt(owner, at);
}

// The table holds together: every place is under an allowed key of its owner, and every plain
// value too, and no key is both.
static_assert([] {
    for (const Place& place : Places)
        if (place.owner == Kind::None || place.kind == Kind::None || !Allows(place.owner, place.key) ||
            TakesPlainValue(place.owner, place.key))
            return false;
    bool good = true;
    for (const PlainKeys& entry : PlainValues)
        ForEachKey(entry.keys, [&](std::string_view k) { good = good && !k.empty() && Allows(entry.owner, k); });
    return good;
}());

}  // namespace Host::ModelFileKeys
