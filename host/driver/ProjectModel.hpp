// The open project of the stand-in host, as plain data: what a model file holds and what the
// ACAPI functions read and change. Tests and the command line reach it through ProjectDriver;
// the add-on never sees it, only the ACAPI records made from it.
//
// Texts are UTF-8. Attribute, library-part and element references are by index or GUID, as the
// host's own records refer to each other.
#pragma once

#include "PositionTable.hpp"
#include "ProjectText.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Host {

struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    bool IsNull() const;
    // Upper-case 8-4-4-4-12 form without braces.
    std::string ToString() const;
    // Accepts the 8-4-4-4-12 form, with or without braces, in either case.
    static std::optional<Guid> Parse(std::string_view text);
    // A fresh random (version 4) GUID.
    static Guid Generate();

    // Two words compared, not sixteen bytes: GUIDs are compared on every lookup.
    bool operator==(const Guid& o) const
    {
        std::uint64_t a[2], b[2];
        std::memcpy(a, bytes.data(), 16);
        std::memcpy(b, o.bytes.data(), 16);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
    }
    auto operator<=>(const Guid&) const = default;
};

struct GuidHash {
    std::size_t operator()(const Guid& g) const noexcept;
};

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The host's codes, shared with the ACAPI records.
enum AttributeType : int { LayerType = 1, PenType = 2, FillType = 3, SurfaceType = 5, BuildingMaterialType = 12 };
enum ValueType : int {
    UndefinedValue = 0,
    IntegerValue = 1,
    RealValue = 2,
    StringValue = 3,
    BooleanValue = 4,
    GuidValue = 5
};
enum CollectionType : int {
    SingleCollection = 1,
    ListCollection = 2,
    SingleEnumCollection = 3,
    MultipleEnumCollection = 4
};
enum WindowType : int {
    FloorPlanWindow = 1,
    SectionWindow = 2,
    DetailWindow = 3,
    Model3DWindow = 4,
    LayoutWindow = 5,
    MasterLayoutWindow = 9,
    ElevationWindow = 10,
    InteriorElevationWindow = 11,
    WorksheetWindow = 12
};
enum ElementType : int {
    WallElement = 1,
    ColumnElement = 2,
    BeamElement = 3,
    WindowElement = 4,
    DoorElement = 5,
    ObjectElement = 6,
    LampElement = 7,
    SlabElement = 8,
    RoofElement = 9,
    MeshElement = 10,
    DimensionElement = 11,
    TextElement = 15,
    ZoneElement = 17,
    HatchElement = 18,
    HotspotElement = 24,
    SectionElement = 25,
    CurtainWallElement = 37,
    OpeningElement = 44,
    MorphElement = 45,
    StairElement = 47,
    RailingElement = 51,
    ElevationElement = 52,
    InteriorElevationElement = 53
};

// What the host makes of an element of each type it has. The model loader takes elements of
// these types alone, and the docs (model-format.md, "Element kinds") list the same.
struct ElementKind {
    int type;
    const char* name;    // "curtain wall"
    const char* plural;  // "curtain walls"
    // Drawn in the plan only (annotations, the lines of sections and elevations): never part
    // of the 3D model, so never listed among the elements shown in 3D.
    bool planOnly;
    // The host's quantity calculation gives no layers ("composites") for it: what it is made
    // of is nothing (an opening is a hole) or it is no building part at all. A model may hold
    // layers for it all the same; they are kept, and never given out.
    bool withoutLayers;
    bool viewLine;  // sections, elevations and interior elevations: the line the view is cut along
};
// Every kind, in type order.
const std::vector<ElementKind>& ElementKinds();
// The kind of `type`, null for a code the host has no element of.
const ElementKind* FindElementKind(int type);
// The types as a message names them: "1 to 11, 15, ... and 51 to 53 (1 wall, 2 column, ...)".
std::string ElementTypesText();
enum ParameterType : int {
    IntegerParameter = 1,
    LengthParameter = 2,
    AngleParameter = 3,
    RealParameter = 4,
    LineTypeParameter = 8,
    SurfaceParameter = 9,
    FillParameter = 10,
    PenParameter = 11,
    TextParameter = 12,
    BooleanParameter = 13,
    SeparatorParameter = 14,
    TitleParameter = 15
};
bool IsTextParameter(int type);
bool IsNumberParameter(int type);
bool IsKnownParameterType(int type);

// One scalar of a property value. Enumeration values hold the key GUID of a possible value.
struct Variant {
    int type = UndefinedValue;
    std::int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
    ProjectText text;
    Guid guid;

    static Variant Integer(std::int64_t v)
    {
        Variant x;
        x.type = IntegerValue;
        x.integer = v;
        return x;
    }
    static Variant Real(double v)
    {
        Variant x;
        x.type = RealValue;
        x.real = v;
        return x;
    }
    static Variant Boolean(bool v)
    {
        Variant x;
        x.type = BooleanValue;
        x.boolean = v;
        return x;
    }
    static Variant Text(std::string v)
    {
        Variant x;
        x.type = StringValue;
        x.text = std::move(v);
        return x;
    }
    static Variant Key(Guid v)
    {
        Variant x;
        x.type = GuidValue;
        x.guid = v;
        return x;
    }

    bool operator==(const Variant& o) const;
};

// A property value: one variant for single values and single-choice enumerations, any number
// for lists and multiple-choice enumerations.
struct PropertyValue {
    std::vector<Variant> items;
    bool operator==(const PropertyValue&) const = default;
};

struct EnumValue {
    Guid key;
    ProjectText displayText;
    bool operator==(const EnumValue&) const = default;
};

// The texts that every read of a definition or value hands out are kept in the host's form too
// (ProjectText).
struct PropertyDefinition {
    Guid guid;
    ProjectText name;
    ProjectText description;
    int valueType = StringValue;
    int collectionType = SingleCollection;
    int measureType = 0;
    bool editable = true;
    PropertyValue defaultValue;
    std::vector<EnumValue> enumValues;
    std::vector<Guid> availability;
    bool operator==(const PropertyDefinition&) const = default;
};

enum PropertyGroupType : int { StaticGroup = 1, CustomGroup = 2 };

struct PropertyGroup {
    Guid guid;
    std::string name;
    std::string description;
    int type = CustomGroup;
    std::vector<PropertyDefinition> definitions;
    bool operator==(const PropertyGroup&) const = default;
};

// A value that differs from its definition's default.
struct StoredValue {
    Guid definition;
    PropertyValue value;
    bool operator==(const StoredValue&) const = default;
};

struct ClassificationItem {
    // Levels of items below a system, the top items being level 1. Real systems have a handful;
    // the bound keeps a tree's copies and comparisons (which recurse) within the stack, and a
    // model file can hold any tree the host lets a user make.
    static constexpr std::size_t MaxDepth = 100;

    Guid guid;
    std::string id;
    std::string name;
    std::string description;
    std::vector<ClassificationItem> children;
    bool operator==(const ClassificationItem&) const = default;
};

// Visits the items of a tree (`roots`, a const or mutable list of items), parents before their
// children and in file order, without recursion. `visit(item, path)` gets the positions down to
// the item and returns true to stop there; the item stopped at is returned, else nullptr.
template <class Items, class Visit>
auto WalkItems(Items& roots, Visit&& visit) -> decltype(&roots[0])
{
    std::vector<std::pair<Items*, std::size_t>> stack{{&roots, 0}};
    std::vector<std::size_t> path;
    while (!stack.empty()) {
        auto& [level, next] = stack.back();
        if (next == level->size()) {
            stack.pop_back();
            continue;
        }
        const std::size_t index = next++;
        auto* item = &(*level)[index];
        path.resize(stack.size() - 1);
        path.push_back(index);
        if (visit(*item, static_cast<const std::vector<std::size_t>&>(path)))
            return item;
        if (!item->children.empty())
            stack.emplace_back(&item->children, 0);
    }
    return nullptr;
}

struct Date {
    int year = 2000, month = 1, day = 1;
    bool operator==(const Date&) const = default;
};

struct ClassificationSystem {
    Guid guid;
    std::string name;
    std::string description;
    std::string source;
    std::string editionVersion;
    Date editionDate;
    std::vector<ClassificationItem> items;
    bool operator==(const ClassificationSystem&) const = default;
};

// One attribute of any type; the fields that a type does not use stay at their defaults.
struct Attribute {
    int type = LayerType;
    int index = 0;
    Guid guid;
    std::string name;
    // layers
    bool hidden = false;
    bool locked = false;
    // pens and surfaces
    Rgb color;
    double width = 0.0;
    // fills
    std::array<std::uint8_t, 8> pattern{};
    // building materials
    std::string id;
    double density = 0.0;
    int cutFill = 0;
    int cutFillPen = 0;
    int cutFillBackgroundPen = 0;
    int surface = 0;
    // classifications and property values (building materials; other types keep them empty)
    std::vector<Guid> classifications;
    std::vector<StoredValue> properties;
    bool operator==(const Attribute&) const = default;
};

struct Parameter {
    std::string name;
    int type = RealParameter;
    int flags = 0;
    std::string description;
    bool isArray = false;
    double number = 0.0;          // single numbers
    std::string text;             // single texts
    int dim1 = 0, dim2 = 0;       // arrays
    std::vector<double> numbers;  // number arrays, row by row
    std::vector<std::string> texts;
    bool operator==(const Parameter&) const = default;
};

struct LibraryPart {
    int index = 0;
    std::string name;
    std::string unId;
    int type = 4;
    double a = 1.0, b = 1.0;
    std::vector<Parameter> parameters;
    bool operator==(const LibraryPart&) const = default;
};

struct Database {
    Guid guid;
    int type = FloorPlanWindow;
    std::string name;
    // Sections, elevations and interior elevations: the floor-plan element whose view line
    // the database shows, and for interior elevations the segment of it (from 1).
    Guid element;
    int segment = 0;
    bool operator==(const Database&) const = default;
};

struct CompositeQuantity {
    int buildingMaterial = 0;
    double volume = 0.0;
    double projectedArea = 0.0;
    bool operator==(const CompositeQuantity&) const = default;
};

// One primitive of an element's drawn plan shape: a filled polygon in the memo layout (vertices
// and contour ends counted from 1 over all contours, each contour's last vertex repeating its
// first; arcs on edges) or a polyline (its points in order, no contours or arcs).
struct ShapePoint {
    double x = 0.0, y = 0.0;
    bool operator==(const ShapePoint&) const = default;
};
struct ShapeArc {
    int begIndex = 0, endIndex = 0;
    double angle = 0.0;
    bool operator==(const ShapeArc&) const = default;
};
struct ShapePrim {
    bool polyline = false;
    std::vector<ShapePoint> points;
    std::vector<int> contourEnds;  // polygons: the last vertex of each contour
    std::vector<ShapeArc> arcs;
    bool operator==(const ShapePrim&) const = default;
};

// The 3D model of an element: bodies of vertices and polygons. A polygon's first contour is
// its outline, the others its holes, each a list of vertex numbers (from 1) in order; the
// edges are the sides of the contours, one edge for both polygons that share it.
struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const Point3&) const = default;
};
struct BodyPolygon {
    std::vector<std::vector<int>> contours;
    Point3 normal;  // unit length, outward
    bool operator==(const BodyPolygon&) const = default;
};
struct Body {
    std::vector<Point3> vertices;
    std::vector<BodyPolygon> polygons;
    bool operator==(const Body&) const = default;
};

// The line of a section, elevation or interior elevation in the plan: its points in order
// (one segment between each two) and the marker point on the side the view looks at.
struct ViewLine {
    std::vector<ShapePoint> points;
    ShapePoint marker;
    bool operator==(const ViewLine&) const = default;
};

// What few elements have: kept apart so that a model of a million plain elements does not carry
// their empty lists.
struct ElementExtras {
    std::vector<Parameter> parameters;  // a library-part element's own values
    double z = 0.0;                     // the height of its position
    std::vector<ShapePrim> shape;       // what the host draws of it in the plan
    std::vector<Body> bodies;
    ViewLine viewLine;  // no points: the element has none
    // Lists of the elements it is made of: a column's or a beam's segments (one list), the
    // parts of a curtain wall (5 lists), a stair (3) or a railing (17).
    std::vector<std::vector<Guid>> subElements;
    std::vector<Guid> trims;  // a roof: the elements that trim it
    // What an add-on keeps on the element (ACAPI_Element_SetUserData).
    int userDataVersion = 0;
    std::vector<std::uint8_t> userData;
    bool operator==(const ElementExtras&) const = default;
};

// An element's extras as a value: copied with the element and compared by content. Nothing is
// allocated until they are first written through a mutable element; until then reading gives
// the defaults.
class ElementExtrasBox {
public:
    ElementExtrasBox() = default;
    ElementExtrasBox(const ElementExtrasBox& o) : held_(o.held_ ? std::make_unique<ElementExtras>(*o.held_) : nullptr)
    {}
    ElementExtrasBox(ElementExtrasBox&&) noexcept = default;
    ElementExtrasBox& operator=(const ElementExtrasBox& o)
    {
        if (this != &o)
            held_ = o.held_ ? std::make_unique<ElementExtras>(*o.held_) : nullptr;
        return *this;
    }
    ElementExtrasBox& operator=(ElementExtrasBox&&) noexcept = default;

    const ElementExtras* operator->() const { return held_ ? held_.get() : &Defaults(); }
    ElementExtras* operator->()
    {
        if (!held_)
            held_ = std::make_unique<ElementExtras>();
        return held_.get();
    }
    bool operator==(const ElementExtrasBox& o) const { return *std::as_const(*this).operator->() == *o.operator->(); }

private:
    static const ElementExtras& Defaults()
    {
        static const ElementExtras none;
        return none;
    }
    std::unique_ptr<ElementExtras> held_;
};

// Fields ordered by size, so that the plain elements of a large model pack without gaps.
struct Element {
    Guid guid;
    Guid database;  // the floor plan when null in a file
    Guid owner;
    int type = WallElement;
    int layer = 1;
    int floor = 0;
    int libraryPart = 0;
    double volume = 0.0;
    double surface = 0.0;
    double x = 0.0, y = 0.0, angle = 0.0;
    std::vector<Guid> classifications;
    std::vector<StoredValue> properties;
    std::vector<CompositeQuantity> composites;
    ElementExtrasBox extra;
    bool locked = false;
    bool shownIn3D = true;
    bool hasQuantities = false;
    bool operator==(const Element&) const = default;
};

// Whether the element is in the 3D model: as its `shownIn3D` says, and never one of a kind
// drawn in the plan only, whatever its flag says.
bool IsShownIn3D(const Element& e);
// The layers the host's quantities give for the element: its `composites`, and none for a kind
// the host gives no layers for, whatever the model holds for it (the model keeps those as they
// stand).
const std::vector<CompositeQuantity>& LayersOf(const Element& e);

// A saved set of element settings the user picks by name: for library-part elements the part,
// the layer and the part's parameters as saved.
struct Favorite {
    std::string name;
    int elementType = ObjectElement;
    int libraryPart = 0;
    int layer = 0;  // 0: the tool's default layer
    std::vector<Parameter> parameters;
    bool operator==(const Favorite&) const = default;
};

struct TeamworkMember {
    int id = 0;
    std::string login;
    std::string fullName;
    bool operator==(const TeamworkMember&) const = default;
};

// The Teamwork sets that guard what the add-on changes: property definitions and
// classifications, building materials, layers. A Teamwork project always has them.
inline constexpr const char* PropertiesSetName = "ClassificationsAndProperties";
inline constexpr const char* BuildingMaterialsSetName = "BuildingMaterials";
inline constexpr const char* LayersSetName = "LayerSettings";

struct LockableSet {
    std::string name;
    Guid guid;
    int owner = 0;  // 0 free, else the member who reserved it
    bool operator==(const LockableSet&) const = default;
};

struct Teamwork {
    bool enabled = false;
    bool online = true;
    std::vector<TeamworkMember> members;
    std::vector<LockableSet> lockableSets;
    bool operator==(const Teamwork&) const = default;
};

// An object an add-on keeps in the project under a name, unique or one of several of that
// name; in Teamwork reserved by its owner (0 free, a member's id, or a negative state code).
struct AddOnObject {
    Guid guid;
    std::string name;
    bool unique = false;
    int owner = 0;
    bool operator==(const AddOnObject&) const = default;
};

struct ProjectInfo {
    std::string name;
    std::string path;
    bool untitled = false;
    int userId = 0;
    bool operator==(const ProjectInfo&) const = default;
};

// The floors (stories): floor `first + i` is stories[i]. No stories is one floor 0 at level 0
// without a name. `numberFromOne` numbers the floors from 0 up as 1, 2, ... in their full
// names. The two reference levels are heights the user refers levels to.
struct Story {
    double level = 0.0;
    std::string name;
    bool operator==(const Story&) const = default;
};

struct StorySettings {
    int first = 0;
    int current = 0;
    bool numberFromOne = false;
    std::vector<Story> stories;
    double referenceLevel1 = 0.0;
    double referenceLevel2 = 0.0;
    bool operator==(const StorySettings&) const = default;
};

// Where things stand in a project's lists, so that finding one by GUID or index does not walk
// them. The lists are public and tests arrange them directly, so a position is trusted only
// after checking that what stands there is what was asked for; a lookup that misses walks the
// list as before and rebuilds the table when the thing was there after all. A copy starts
// empty (a project kept for undo should not carry tables it may never use); a move keeps the
// positions, which stay right in the moved lists. (GUIDs are unique in a project; were a test to
// put a second element of one GUID before the first, a lookup could find either.)
class ProjectIndex {
public:
    ProjectIndex() = default;
    ProjectIndex(const ProjectIndex&) {}
    ProjectIndex(ProjectIndex&&) = default;
    ProjectIndex& operator=(const ProjectIndex&)
    {
        *this = ProjectIndex();
        return *this;
    }
    ProjectIndex& operator=(ProjectIndex&&) = default;
    // Two projects are equal by their contents alone.
    bool operator==(const ProjectIndex&) const { return true; }

private:
    friend struct Project;
    PositionTable<Guid, GuidHash> elements;
    std::unordered_map<Guid, std::size_t, GuidHash> groups;
    std::unordered_map<Guid, std::pair<std::size_t, std::size_t>, GuidHash> definitions;  // group, definition
    std::unordered_map<Guid, std::vector<std::size_t>, GuidHash> items;  // system, then the path down the tree
    std::array<std::unordered_map<int, std::size_t>, 5> attributes;      // by attribute index, one per type
    std::unordered_map<int, std::size_t> libraryParts;
    // How much of each list the tables above have seen: what was added at the end since is
    // taken in without going over the whole list again.
    std::size_t elementsSeen = 0, groupsSeen = 0, libraryPartsSeen = 0;
    std::array<std::size_t, 5> attributesSeen{};
    // The element found last: callers ask several things of one element in a row, and walk the
    // list in order.
    std::size_t lastElement = 0;
    // The group and definition found last: an owner's values are asked for in the order of its
    // definitions, which is the project's.
    std::pair<std::size_t, std::size_t> lastDefinition{0, 0};
};

struct Project {
    ProjectInfo info;
    Teamwork teamwork;
    StorySettings storySettings;
    std::vector<Attribute> pens, fills, surfaces, layers, buildingMaterials;
    std::vector<ClassificationSystem> classificationSystems;
    std::vector<PropertyGroup> propertyGroups;
    std::vector<LibraryPart> libraryParts;
    std::vector<Favorite> favorites;
    std::vector<Database> databases;
    std::vector<Element> elements;
    std::vector<AddOnObject> addOnObjects;
    bool operator==(const Project&) const = default;

    // The attribute list of a type, or null for types the project does not keep.
    std::vector<Attribute>* Attributes(int type);
    const std::vector<Attribute>* Attributes(int type) const;
    Attribute* FindAttribute(int type, int index);
    Element* FindElement(const Guid& guid);
    PropertyGroup* FindGroup(const Guid& guid);
    // The definition and, when asked, its group.
    PropertyDefinition* FindDefinition(const Guid& guid, PropertyGroup** group = nullptr);
    const PropertyDefinition* FindDefinition(const Guid& guid) const;
    ClassificationItem* FindClassificationItem(const Guid& guid, ClassificationSystem** system = nullptr);
    LibraryPart* FindLibraryPart(int index);
    Database* FindDatabase(const Guid& guid);
    const Database* FloorPlan() const;
    LockableSet* FindLockableSet(std::string_view name);
    // Whether anything in the project already has this GUID.
    bool UsesGuid(const Guid& guid) const;
    // Whether `visit` holds for the GUID of one of the project's parts other than its elements
    // and add-on objects (attributes, classification systems and items, property groups and
    // definitions, databases, lockable sets); it is called for each in turn until it does.
    bool AnyPartGuid(const std::function<bool(const Guid&)>& visit) const;
    // Adds a floor plan when there is none, and in a Teamwork project the lockable sets that
    // guard properties, classifications and building materials.
    void AddMissingEssentials();

    // Lookup tables over the lists above; see ProjectIndex. Lookups fill them, so the const
    // ones change them too (the host runs on one thread).
    mutable ProjectIndex lookup;
};

// An empty, untitled solo project with one floor plan and one layer.
Project NewEmptyProject();

}  // namespace Host
