// A small model that holds every key of every kind of object the model file has, each kind at
// every place it stands (parameters of library parts, favourites and elements, property values of
// materials and elements, classification items nested), and where each of those objects begins.
// Written by hand from docs/model-format.md, not from the reader's tables.
#pragma once

#include <string>

namespace zelvana_test {

// Each object has a key that places it once in the text, such as a GUID of its own serial or a
// distinct name, and the places below anchor on it. Every reference resolves: element 1 belongs to
// element 0 and uses library part 1, database 1 views segment 1 of element 2's two-point line, and
// element 3 trims element 0. The values of the "Counts" definition on the material and on element
// 0 are accepted because both owners are classified by the nested item 0004, which is the item the
// definition is available to. The single-enumeration default names that definition's one key, and
// the integer list default [1, 2] gives two items.
inline const std::string EveryKeyModel = R"({"format": "zelvana-model", "version": 1,
"project": {"name": "Every key", "path": "/models/every.json", "untitled": false, "userId": 1, "firstStory": 0,
  "currentStory": 0, "storiesFromOne": true, "stories": [{"level": 0.5, "name": "Ground"}], "referenceLevels": [0, 3]},
"teamwork": {"enabled": true, "online": true, "members": [{"id": 1, "login": "ann", "fullName": "Ann"}],
  "lockableSets": [{"name": "BuildingMaterials", "guid": "00000000-0000-4000-8000-000000000001", "owner": 0}]},
"classificationSystems": [{"guid": "00000000-0000-4000-8000-000000000002", "name": "System", "description": "d",
  "source": "s", "editionVersion": "1", "editionDate": "2020-01-02",
  "items": [{"guid": "00000000-0000-4000-8000-000000000003", "id": "A", "name": "Top", "description": "d",
    "children": [{"guid": "00000000-0000-4000-8000-000000000004", "id": "A.1", "name": "Nested", "description": "",
      "children": []}]}]}],
"propertyGroups": [{"guid": "00000000-0000-4000-8000-000000000005", "name": "Group", "description": "",
  "type": "custom", "definitions": [
  {"guid": "00000000-0000-4000-8000-000000000006", "name": "Choice", "description": "", "valueType": "string",
    "collectionType": "singleEnum", "measureType": 0, "editable": true, "default": "00000000-0000-4000-8000-000000000007",
    "enumValues": [{"key": "00000000-0000-4000-8000-000000000007", "displayText": "One"}],
    "availability": ["00000000-0000-4000-8000-000000000004"]},
  {"guid": "00000000-0000-4000-8000-000000000013", "name": "Counts", "valueType": "integer", "collectionType": "list",
    "default": [1, 2], "availability": ["00000000-0000-4000-8000-000000000004"]}]}],
"attributes": {"pens": [{"index": 1, "name": "Pen", "guid": "00000000-0000-4000-8000-000000000008",
    "color": [1, 2, 3], "width": 0.5}],
  "fills": [{"index": 1, "name": "Fill", "guid": "00000000-0000-4000-8000-000000000009",
    "pattern": [0, 1, 2, 3, 4, 5, 6, 7]}],
  "surfaces": [{"index": 1, "name": "Surface", "guid": "00000000-0000-4000-8000-000000000010", "color": [4, 5, 6]}],
  "layers": [{"index": 1, "name": "Layer", "guid": "00000000-0000-4000-8000-000000000011", "hidden": false,
    "locked": false}],
  "buildingMaterials": [{"index": 1, "name": "Concrete", "guid": "00000000-0000-4000-8000-000000000012", "id": "C",
    "density": 2400, "cutFill": 1, "cutFillPen": 1, "cutFillBackgroundPen": 1, "surface": 1,
    "classifications": ["00000000-0000-4000-8000-000000000004"],
    "properties": [{"definition": "00000000-0000-4000-8000-000000000013", "value": [3]}]}]},
"libraryParts": [{"index": 1, "name": "Part",
  "unId": "{00000000-0000-4000-8000-000000000014}-{00000000-0000-4000-8000-000000000015}", "type": 4, "a": 1,
  "b": 2, "parameters": [{"name": "A", "type": 2, "description": "width", "flags": 0, "value": 1.5},
    {"name": "Rows", "type": 1, "dim1": 2, "dim2": 0, "values": [1, 2]}]}],
"favorites": [{"name": "Fav", "elementType": 6, "libraryPart": 1, "layer": 1,
  "parameters": [{"name": "F", "type": 12, "value": "text"}]}],
"databases": [{"guid": "00000000-0000-4000-8000-000000000016", "type": 1, "name": "Plan"},
  {"guid": "00000000-0000-4000-8000-000000000017", "type": 11, "name": "Interior",
    "element": "00000000-0000-4000-8000-000000000021", "segment": 1}],
"addOnObjects": [{"guid": "00000000-0000-4000-8000-000000000018", "name": "Obj", "unique": true, "owner": 0}],
"elements": [
  {"guid": "00000000-0000-4000-8000-000000000019", "type": 1, "database": "00000000-0000-4000-8000-000000000016",
    "layer": 1, "floor": 0, "locked": false, "shownIn3D": true,
    "classifications": ["00000000-0000-4000-8000-000000000004"],
    "properties": [{"definition": "00000000-0000-4000-8000-000000000013", "value": [4]}],
    "quantities": {"volume": 1, "surface": 2},
    "composites": [{"buildingMaterial": 1, "volume": 1, "projectedArea": 2}],
    "shape": [{"polygon": [[0, 0], [1, 0], [1, 1], [0, 0]], "contourEnds": [4], "arcs": [[1, 2, 0.5]]},
      {"polyline": [[0, 0], [1, 1]]}],
    "bodies": [{"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
      "polygons": [{"contours": [[1, 2, 3]], "normal": [0, 0, 1]}]}],
    "userData": {"version": 1, "bytes": "0A"}, "z": 0.25},
  {"guid": "00000000-0000-4000-8000-000000000020", "type": 6, "layer": 1, "libraryPart": 1,
    "owner": "00000000-0000-4000-8000-000000000019", "position": [1, 2], "angle": 0.5,
    "parameters": [{"name": "E", "type": 4, "value": 2}], "subElements": [["00000000-0000-4000-8000-000000000019"]]},
  {"guid": "00000000-0000-4000-8000-000000000021", "type": 53, "layer": 1,
    "viewLine": {"points": [[0, 0], [1, 0]], "marker": [0, 1]}},
  {"guid": "00000000-0000-4000-8000-000000000022", "type": 9, "layer": 1,
    "trims": ["00000000-0000-4000-8000-000000000019"]}]}
)";

// Where an object of each kind begins in EveryKeyModel (`anchor`, unique there, from its brace),
// its JSON pointer, and the keys of its kind that only ever hold a text, a number or true/false
// (apart by spaces; a key that may hold a list or an object in some valid model is not one).
struct EveryKeyPlace {
    // A label for test messages.
    const char* kind;
    // Text that stands only once in EveryKeyModel and begins with the object's opening brace, so
    // one character past where it is found lies inside the object; EveryKeyOfEveryKindLoads checks
    // that it is unique.
    const char* anchor;
    // The same object as a JSON pointer into the parsed model, empty for the top level; tests
    // append "/extra" or a key name to it.
    const char* pointer;
    // Key names separated by spaces, empty for kinds that have no such key; a listed key need not
    // stand in the object, since tests set it through the pointer, as with dim1 and dim2 on the
    // favourite's parameter.
    const char* plainKeys;
};

// The top level comes first, and its first key "format" is what a file spoiled at every place
// fails on first. Some kinds are taken at a later entry of their list so that the anchor is unique
// and reaches the keys wanted. The property definition is definitions/1, found by its GUID 0013
// after "guid", while the property values name that GUID after "definition". The parameter "Rows"
// is parameters/1, and database 1 is the one holding an element and a segment. The two property
// values differ only in their lists, [3] and [4], which is why their anchors include the values.
inline constexpr EveryKeyPlace EveryKeyPlaces[] = {
    {"top level", R"({"format")", "", "format version"},
    {"project", R"({"name": "Every key")", "/project",
     "name path untitled userId firstStory currentStory storiesFromOne"},
    {"story", R"({"level")", "/project/stories/0", "level name"},
    {"teamwork", R"({"enabled")", "/teamwork", "enabled online"},
    {"member", R"({"id": 1)", "/teamwork/members/0", "id login fullName"},
    {"lockable set", R"({"name": "BuildingMaterials")", "/teamwork/lockableSets/0", "name guid owner"},
    {"classification system", R"({"guid": "00000000-0000-4000-8000-000000000002")", "/classificationSystems/0",
     "guid name description source editionVersion editionDate"},
    {"classification item", R"({"guid": "00000000-0000-4000-8000-000000000003")", "/classificationSystems/0/items/0",
     "guid id name description"},
    {"nested classification item", R"({"guid": "00000000-0000-4000-8000-000000000004")",
     "/classificationSystems/0/items/0/children/0", "guid id name description"},
    {"property group", R"({"guid": "00000000-0000-4000-8000-000000000005")", "/propertyGroups/0",
     "guid name description type"},
    {"property definition", R"({"guid": "00000000-0000-4000-8000-000000000013")", "/propertyGroups/0/definitions/1",
     "guid name description valueType collectionType measureType editable"},
    {"enumeration value", R"({"key")", "/propertyGroups/0/definitions/0/enumValues/0", "key displayText"},
    {"attributes", R"({"pens")", "/attributes", ""},
    {"pen", R"({"index": 1, "name": "Pen")", "/attributes/pens/0", "index name guid width"},
    {"fill", R"({"index": 1, "name": "Fill")", "/attributes/fills/0", "index name guid"},
    {"surface", R"({"index": 1, "name": "Surface")", "/attributes/surfaces/0", "index name guid"},
    {"layer", R"({"index": 1, "name": "Layer")", "/attributes/layers/0", "index name guid hidden locked"},
    {"building material", R"({"index": 1, "name": "Concrete")", "/attributes/buildingMaterials/0",
     "index name guid id density cutFill cutFillPen cutFillBackgroundPen surface"},
    {"material's property value", R"({"definition": "00000000-0000-4000-8000-000000000013", "value": [3])",
     "/attributes/buildingMaterials/0/properties/0", "definition"},
    {"library part", R"({"index": 1, "name": "Part")", "/libraryParts/0", "index name unId type a b"},
    {"library part's parameter", R"({"name": "Rows")", "/libraryParts/0/parameters/1",
     "name type description flags value dim1 dim2"},
    {"favourite", R"({"name": "Fav")", "/favorites/0", "name elementType libraryPart layer"},
    {"favourite's parameter", R"({"name": "F")", "/favorites/0/parameters/0",
     "name type description flags value dim1 dim2"},
    {"database", R"({"guid": "00000000-0000-4000-8000-000000000017")", "/databases/1",
     "guid type name element segment"},
    {"add-on object", R"({"guid": "00000000-0000-4000-8000-000000000018")", "/addOnObjects/0",
     "guid name unique owner"},
    {"element", R"({"guid": "00000000-0000-4000-8000-000000000019")", "/elements/0",
     "guid type database layer floor locked shownIn3D owner libraryPart angle z"},
    {"element's property value", R"({"definition": "00000000-0000-4000-8000-000000000013", "value": [4])",
     "/elements/0/properties/0", "definition"},
    {"quantities", R"({"volume")", "/elements/0/quantities", "volume surface"},
    {"composite", R"({"buildingMaterial")", "/elements/0/composites/0", "buildingMaterial volume projectedArea"},
    {"shape primitive", R"({"polyline")", "/elements/0/shape/1", ""},
    {"body", R"({"vertices")", "/elements/0/bodies/0", ""},
    {"body polygon", R"({"contours")", "/elements/0/bodies/0/polygons/0", ""},
    {"user data", R"({"version")", "/elements/0/userData", "version bytes"},
    {"element's parameter", R"({"name": "E")", "/elements/1/parameters/0",
     "name type description flags value dim1 dim2"},
    {"view line", R"({"points")", "/elements/2/viewLine", ""},
};

// EveryKeyModel with `member` (a key and its value) first in the object `place` begins.
inline std::string EveryKeyModelWith(const EveryKeyPlace& place, const std::string& member)
{
    // Works on a copy, so EveryKeyModel stays as it is.
    std::string text = EveryKeyModel;
    const std::size_t at = text.find(place.anchor);
    // Inserts just after the anchor's opening brace, which makes the member the object's first
    // key, followed by ", " before the key that was first; for the story, {"level": 0.5 becomes
    // {M, "level": 0.5. When the anchor is not found, the model comes back unchanged.
    if (at != std::string::npos)
        text.insert(at + 1, member + ", ");
    return text;
}

}  // namespace zelvana_test
