// Model files: lossless load/save, the shipped example, and refusal of malformed files with a
// message that names the file, the place and the problem.
#include "ACAPI/Element.hpp"
#include "ACAPI/LibraryPart.hpp"
#include "ACAPI/Property.hpp"
#include "EveryKeyModel.hpp"
#include "FileContents.hpp"
#include "ModelFile.hpp"
#include "ModelFileStreamer.hpp"
#include "ProjectDriver.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace Host;

namespace {

const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

using zelvana_test::ReadFile;

// One folder for the whole run, removed with all it holds when the tests end.
std::filesystem::path TempDir()
{
    static const zelvana_test::ScratchFolder scratch("zelvana-model");
    return scratch.folder;
}

// A project that uses every kind of data the format has, with awkward values.
Project RichProject(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    Project p = NewEmptyProject();
    p.info = ProjectInfo{"Prøject \"quoted\" ✓", "/tmp/x.pln", false, 2};
    p.teamwork.enabled = true;
    p.teamwork.online = false;
    p.teamwork.members = {{1, "anna", "Anna Ä"}, {2, "ben", ""}};
    p.teamwork.lockableSets = {{"ClassificationsAndProperties", Guid::Generate(), 1},
                               {"BuildingMaterials", Guid::Generate(), 0}};
    p.AddMissingEssentials();

    ClassificationSystem sys{Guid::Generate(), "Sys", "d", "src", "1.0", Date{2024, 2, 29}, {}};
    ClassificationItem root{Guid::Generate(), "R", "Root", "", {}};
    root.children.push_back(ClassificationItem{Guid::Generate(), "R.1", "", "child", {}});
    sys.items.push_back(root);
    p.classificationSystems.push_back(sys);
    Guid item = sys.items[0].children[0].guid;

    PropertyGroup grp{Guid::Generate(), "G", "group", CustomGroup, {}};
    auto def = [&](std::string name, int vt, int ct) {
        PropertyDefinition d;
        d.guid = Guid::Generate();
        d.name = std::move(name);
        d.valueType = vt;
        d.collectionType = ct;
        d.availability = {item};
        return d;
    };
    PropertyDefinition dInt = def("int", IntegerValue, SingleCollection);
    dInt.defaultValue.items = {Variant::Integer(-7)};
    PropertyDefinition dReal = def("real", RealValue, SingleCollection);
    dReal.defaultValue.items = {Variant::Real(0.1)};
    PropertyDefinition dList = def("list", StringValue, ListCollection);
    dList.defaultValue.items = {Variant::Text("a;b=c"), Variant::Text("")};
    PropertyDefinition dEnum = def("enum", StringValue, SingleEnumCollection);
    dEnum.enumValues = {{Guid::Generate(), "m3"}, {Guid::Generate(), "m2"}};
    dEnum.defaultValue.items = {Variant::Key(dEnum.enumValues[1].key)};
    dEnum.editable = false;
    dEnum.measureType = 1;
    PropertyDefinition dMulti = def("multi", StringValue, MultipleEnumCollection);
    dMulti.enumValues = {{Guid::Generate(), "x"}, {Guid::Generate(), "y"}};
    PropertyDefinition dBool = def("bool", BooleanValue, SingleCollection);
    dBool.defaultValue.items = {Variant::Boolean(true)};
    grp.definitions = {dInt, dReal, dList, dEnum, dMulti, dBool};
    p.propertyGroups.push_back(grp);

    Attribute pen;
    pen.type = PenType;
    pen.index = 3;
    pen.guid = Guid::Generate();
    pen.name = "P";
    pen.color = {1, 2, 3};
    pen.width = 0.35;
    p.pens.push_back(pen);
    Attribute fill;
    fill.type = FillType;
    fill.index = 1;
    fill.guid = Guid::Generate();
    fill.name = "F";
    fill.pattern = {1, 2, 4, 8, 16, 32, 64, 128};
    p.fills.push_back(fill);
    Attribute surf;
    surf.type = SurfaceType;
    surf.index = 9;
    surf.guid = Guid::Generate();
    surf.name = "S";
    surf.color = {255, 0, 17};
    p.surfaces.push_back(surf);
    p.layers[0].hidden = true;
    Attribute bm;
    bm.type = BuildingMaterialType;
    bm.index = 4;
    bm.guid = Guid::Generate();
    bm.name = "BM";
    bm.id = "id;=";
    bm.density = real(rng);
    bm.cutFill = 1;
    bm.cutFillPen = 3;
    bm.cutFillBackgroundPen = 3;
    bm.surface = 9;
    bm.classifications = {item};
    bm.properties = {{dReal.guid, {{Variant::Real(real(rng))}}},
                     {dMulti.guid, {{Variant::Key(dMulti.enumValues[1].key)}}},
                     {dList.guid, {}},
                     {dInt.guid, {{Variant::Integer(2147483647)}}}};
    p.buildingMaterials.push_back(bm);

    p.libraryParts.push_back(
        LibraryPart{7,
                    "Part",
                    "{BFD2234E-6658-4AC6-9F8E-667246531455}-{3380CEB5-E9DA-4725-AC37-2CCA427100AA}",
                    4,
                    0.5,
                    2.0,
                    {Parameter{"num", RealParameter, 0, "", false, 1.0 / 3.0, "", 0, 0, {}, {}},
                     Parameter{"txt", TextParameter, 0x80, "desc", false, 0.0, "t\u00e4xt", 0, 0, {}, {}},
                     Parameter{"arr", TextParameter, 0, "", true, 0.0, "", 2, 0, {}, {"a", ""}},
                     Parameter{"nums", LengthParameter, 0, "", true, 0.0, "", 2, 2, {1e-300, -0.0, 5e300, 2}, {}}}});
    p.databases.push_back(Database{Guid::Generate(), WorksheetWindow, "W", {}, 0});

    Element wall;
    wall.guid = Guid::Generate();
    wall.layer = 1;
    wall.floor = -2;
    wall.locked = true;
    wall.shownIn3D = false;
    wall.classifications = {item};
    wall.properties = {{dBool.guid, {{Variant::Boolean(false)}}}};
    wall.hasQuantities = true;
    wall.volume = real(rng);
    wall.surface = 0.0;
    wall.composites = {{4, real(rng), real(rng)}, {4, 0.1, 0.2}};
    p.elements.push_back(wall);
    Element obj;
    obj.guid = Guid::Generate();
    obj.type = ObjectElement;
    obj.database = p.databases.back().guid;
    obj.layer = 1;
    obj.libraryPart = 7;
    obj.owner = wall.guid;
    obj.x = real(rng);
    obj.y = -0.5;
    obj.angle = 3.14159;
    obj.extra->parameters = p.libraryParts[0].parameters;
    p.elements.push_back(obj);
    for (auto& e : p.elements)
        if (e.database.IsNull())
            e.database = p.FloorPlan()->guid;
    return p;
}

}  // namespace

TEST(ModelFile, ExampleLoadsAndSurvivesSaveAndLoad)
{
    Project first = ModelFile::Load(examplePath);
    EXPECT_EQ(first.buildingMaterials.size(), 5u);
    EXPECT_EQ(first.elements.size(), 9u);
    std::string saved = ModelFile::Serialize(first);
    Project second = ModelFile::Parse(saved, "saved");
    EXPECT_EQ(first, second);
    EXPECT_EQ(saved, ModelFile::Serialize(second));
}

TEST(ModelFile, EveryKindOfDataSurvivesSaveAndLoad)
{
    for (unsigned seed = 1; seed <= 5; ++seed) {
        Project p = RichProject(seed);
        std::string text = ModelFile::Serialize(p);
        Project back = ModelFile::Parse(text, "rich");
        EXPECT_EQ(p, back) << text;
        EXPECT_EQ(text, ModelFile::Serialize(back));
    }
}

TEST(ModelFile, SaveWritesAFileThatLoadsBack)
{
    const zelvana_test::ScratchFolder scratch("model-save");
    const auto path = scratch.folder / "saved.json";
    Project p = RichProject(11);
    ModelFile::Save(p, path);
    EXPECT_EQ(ModelFile::Load(path), p);
    // Nothing but the model: no temporary file of the save is left.
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"saved.json"});
}

TEST(ModelFile, SaveNeverWritesAFileTooLargeToLoad)
{
    const zelvana_test::ScratchFolder scratch("model-save-size");
    const auto path = scratch.folder / "saved.json";
    const Project p = RichProject(12);
    const std::string text = ModelFile::Serialize(p);
    // Up to the limit the file is written ...
    ModelFile::Save(p, path, text.size());
    EXPECT_EQ(ReadFile(path), text);
    // ... one byte beyond it the save is refused with the reason, and the earlier file stays.
    Project larger = p;
    larger.info.name += "x";
    try {
        ModelFile::Save(larger, path, text.size());
        FAIL() << "saved a file larger than the limit";
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.File(), path.string());
        EXPECT_NE(e.Problem().find("larger than " + std::to_string(text.size()) + " bytes"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"saved.json"});
    // The text alone (what the command saves with) keeps to the same limit.
    EXPECT_EQ(ModelFile::Serialize(p, text.size()), text);
    try {
        ModelFile::Serialize(larger, text.size());
        FAIL() << "made a text larger than the limit";
    } catch (const std::length_error& e) {
        EXPECT_NE(std::string(e.what()).find("larger than " + std::to_string(text.size()) + " bytes"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ModelFile, SaveIntoAMissingFolderFailsWithTheFileName)
{
    auto path = TempDir() / "no-such-folder" / "x.json";
    try {
        ModelFile::Save(RichProject(1), path);
        FAIL() << "saved into a missing folder";
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.File(), path.string());
    }
}

TEST(ModelFile, MissingFileIsReportedByName)
{
    try {
        ModelFile::Load("/nonexistent/model.json");
        FAIL();
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.File(), "/nonexistent/model.json");
        EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos);
    }
}

TEST(ModelFile, SyntaxErrorsNameLineAndColumn)
{
    std::string text = "{\n  \"format\": \"zelvana-model\",\n  \"version\": 1,\n  \"elements\": [ }\n}\n";
    try {
        ModelFile::Parse(text, "broken.json");
        FAIL();
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.File(), "broken.json");
        EXPECT_EQ(e.Where(), "line 4, column 17");
        EXPECT_EQ(std::string(e.what()).rfind("broken.json: line 4, column 17: ", 0), 0u) << e.what();
        // The place is said once, and the parser library's own tag stays out of the message.
        EXPECT_EQ(e.Problem().find("line"), std::string::npos) << e.what();
        EXPECT_EQ(e.Problem().find("json.exception"), std::string::npos) << e.what();
        EXPECT_EQ(e.Problem().rfind("syntax error", 0), 0u) << e.what();
    }
}

// Each case changes the example at one place; the load must fail there and say why.
struct BadCase {
    const char* name;
    const char* find;     // text in the example to replace
    const char* replace;  // its replacement
    const char* where;    // expected JSON pointer (prefix)
    const char* problem;  // expected part of the message
};

class MalformedModel : public testing::TestWithParam<BadCase> {};

// The case's name, for test names and messages (not the structure's bytes).
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string CaseName(const testing::TestParamInfo<BadCase>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

TEST_P(MalformedModel, IsRefusedAtThePlace)
{
    const BadCase& c = GetParam();
    std::string text = ReadFile(examplePath);
    auto at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    try {
        ModelFile::Parse(text, "house.json");
        FAIL() << "accepted: " << c.name;
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.File(), "house.json");
        EXPECT_EQ(e.Where().rfind(c.where, 0), 0u) << e.what();
        EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedModel,
    testing::Values(
        BadCase{"wrong format", "\"zelvana-model\"", "\"other\"", "/format", "zelvana-model"},
        BadCase{"future version", "\"version\": 1", "\"version\": 2", "/version", "not supported"},
        BadCase{"unknown top key", "\"version\": 1,", "\"version\": 1, \"extra\": 0,", "/extra", "unknown key"},
        BadCase{"layer missing", "\"type\": 8,\n      \"layer\": 2", "\"type\": 8,\n      \"layer\": 42",
                "/elements/3/layer", "no layer with index 42"},
        BadCase{"layer not a number", "\"type\": 8,\n      \"layer\": 2", "\"type\": 8,\n      \"layer\": \"2\"",
                "/elements/3/layer", "expected an integer"},
        BadCase{"material missing", "\"buildingMaterial\": 4", "\"buildingMaterial\": 9",
                "/elements/0/composites/0/buildingMaterial", "no building material with index 9"},
        BadCase{"bad guid", "\"Black 0.13\",\n        \"guid\": \"", "\"Black 0.13\",\n        \"guid\": \"x",
                "/attributes/pens/0/guid", "is not a GUID"},
        BadCase{"duplicate attribute index", "\"index\": 2,\n        \"name\": \"Brick Masonry\"",
                "\"index\": 1,\n        \"name\": \"Brick Masonry\"", "/attributes/buildingMaterials/1/index",
                "used twice"},
        BadCase{"duplicate attribute name", "\"name\": \"Grey 0.18\"", "\"name\": \"Black 0.13\"",
                "/attributes/pens/1/name", "name \"Black 0.13\" is used twice in pens"},
        BadCase{"enum key not of definition", "\"value\": 60", "\"value\": 60.5",
                "/attributes/buildingMaterials/0/properties/2/value", "expected an integer"},
        BadCase{"string value for real", "\"value\": 80.0", "\"value\": \"80\"", "/elements/1/properties/0/value",
                "expected a number"},
        BadCase{"unknown value type", "\"valueType\": \"integer\"", "\"valueType\": \"date\"",
                "/propertyGroups/0/definitions/2/valueType", "unknown value type"},
        BadCase{"array size", "\"dim1\": 3,\n          \"dim2\": 0,\n          \"values\": [\n            \"\",",
                "\"dim1\": 4,\n          \"dim2\": 0,\n          \"values\": [\n            \"\",",
                "/libraryParts/2/parameters/3/values", "expected dim1 x max(dim2, 1) = 4"},
        BadCase{"database missing", "\"type\": 6,\n      \"database\": \"", "\"type\": 6,\n      \"database\": \"0",
                "/elements/8/database", ""},
        BadCase{"bad date", "\"2026-11-20\"", "\"2026-13-20\"", "/classificationSystems/0/editionDate", "YYYY-MM-DD"},
        BadCase{"second floor plan", "\"type\": 2,\n      \"name\": \"S-01 Section\"",
                "\"type\": 1,\n      \"name\": \"S-01 Section\"", "/databases/1/type", "one floor plan"},
        BadCase{"colour out of range", "\"color\": [\n          0,", "\"color\": [\n          256,",
                "/attributes/pens/0/color/0", "from 0 to 255"},
        BadCase{"enumeration default that is no key", "\"default\": \"A170B338-3926-4059-B28C-105D1FB17C23\"",
                "\"default\": \"A170B338-3926-4059-B28C-105D1FB17C24\"", "/propertyGroups/0/definitions/1/default",
                "none of the definition"},
        BadCase{"enumeration key twice", "\"key\": \"0FD630F1-F29D-4DA9-953F-48F1A09F76B5\"",
                "\"key\": \"A170B338-3926-4059-B28C-105D1FB17C23\"", "/propertyGroups/0/definitions/1/enumValues/1/key",
                "used twice"},
        BadCase{"availability of no item", "\"default\": \"\",\n          \"availability\": [\n            \"D23F0824",
                "\"default\": \"\",\n          \"availability\": [\n            \"D23F0825",
                "/propertyGroups/0/definitions/0/availability/0", "no classification item"},
        BadCase{"definition name twice in a group", "\"name\": \"Service Year\"", "\"name\": \"GWP Unit Type\"",
                "/propertyGroups/0/definitions/2/name", "already has a definition named"},
        BadCase{"set held by no member", "\"version\": 1,",
                "\"version\": 1, \"teamwork\": {\"enabled\": true, \"members\": [{\"id\": 1, \"login\": \"a\", "
                "\"fullName\": \"A\"}], \"lockableSets\": [{\"name\": \"BuildingMaterials\", \"guid\": "
                "\"5C4D1E8A-3B7F-4E2A-9C1D-0F6B8A2E4D71\", \"owner\": 5}]},",
                "/teamwork/lockableSets/0/owner", "no member with id 5"},
        BadCase{"unknown key in a material", "\"classifications\": [\n          \"",
                "\"classifications\": [],\n        \"x\": [\n          \"", "/attributes/buildingMaterials/0/x",
                "unknown key"}

        ),
    CaseName);

// Plain elements are read straight from the parser's events, all others from a document; an
// element the first way must come out as the second would read it, fault or not. A "z" of 0
// (a key the plain way leaves to the document) sends the same element the second way.
TEST(ModelFile, PlainElementsReadAsAnyOther)
{
    const std::string id = "\"guid\": \"5E1EC7ED-0000-4000-8000-000000000001\"";
    const std::string head = id + ", \"type\": 1, \"layer\": 2";
    const std::string item = "\"9531985D-5D9D-49F8-9818-E811892F902B\"";
    const std::string cases[] = {
        head,
        head + ", \"database\": \"5E1EC7ED-0000-4000-8000-000000000002\"",
        head + ", \"floor\": -1000, \"locked\": true, \"shownIn3D\": false, \"libraryPart\": 0, \"angle\": 1.5",
        head + ", \"classifications\": [" + item + "], \"owner\": \"58D5563D-AB2C-431E-A315-128862C33A4F\"",
        head + ", \"owner\": \"5E1EC7ED-0000-4000-8000-000000000003\"",
        head + ", \"quantities\": {\"volume\": 2, \"surface\": 3.5}",
        head + ", \"quantities\": {}",
        head + ", \"quantities\": {\"volume\": 1, \"volume\": 2}",
        head + ", \"quantities\": {\"area\": 1}",
        head + ", \"quantities\": []",
        head + ", \"composites\": [{\"buildingMaterial\": 4, \"volume\": 1, \"projectedArea\": 2.5}, "
               "{\"buildingMaterial\": 3}]",
        head + ", \"composites\": []",
        head + ", \"composites\": [{\"volume\": 1}]",
        head + ", \"composites\": [{\"buildingMaterial\": 9}]",
        head + ", \"composites\": [{\"buildingMaterial\": 4, \"volume\": \"1\"}]",
        head + ", \"composites\": [{\"buildingMaterial\": 4, \"area\": 1}]",
        head + ", \"composites\": [{\"buildingMaterial\": 4, \"buildingMaterial\": 3}]",
        head + ", \"composites\": [4]",
        head + ", \"composites\": {}",
        head + ", \"properties\": []",
        head + ", \"classifications\": [" + item +
            "], \"properties\": [{\"definition\": \"AE97BA94-D0ED-482F-8F6D-05584EF8AA38\", \"value\": 80.0}]",
        head + ", \"properties\": [{\"definition\": \"x\"}]",
        head + ", \"properties\": {}",
        head + ", \"classifications\": [" + item + ", " + item + "]",
        head + ", \"classifications\": [\"x\"]",
        head + ", \"classifications\": [\"00000000-0000-0000-0000-000000000000\"]",
        head + ", \"classifications\": [\"5E1EC7ED-0000-4000-8000-000000000004\"]",
        head + ", \"type\": 2",
        id + ", \"type\": 200, \"layer\": 32767",
        id + ", \"type\": 201, \"layer\": 2",
        id + ", \"type\": 0, \"layer\": 2",
        id + ", \"type\": -1, \"layer\": 2",
        id + ", \"type\": 1.0, \"layer\": 2",
        id + ", \"type\": 1, \"layer\": 18446744073709551615",
        id + ", \"type\": 1, \"layer\": -9223372036854775807",
        head + ", \"floor\": 1001",
        head + ", \"locked\": 1",
        head + ", \"angle\": \"1\"",
        head + ", \"libraryPart\": 5",
        head + ", \"libraryPart\": 1073741825",
        head + ", \"database\": \"x\"",
        "\"type\": 1, \"layer\": 2",
        id + ", \"layer\": 2",
        id + ", \"type\": 1",
        "\"guid\": 5, \"type\": 1, \"layer\": 2",
        "\"guid\": \"58D5563D-AB2C-431E-A315-128862C33A4F\", \"type\": 1, \"layer\": 2",
        head + ", \"other\": 1",
    };
    const std::string model = ReadFile(examplePath);
    const std::size_t at = model.find("\"elements\": [");
    ASSERT_NE(at, std::string::npos);
    // The project read, or the message of the fault that stopped it.
    auto load = [&](const std::string& element) -> std::variant<Project, std::string> {
        std::string text = model;
        text.insert(at + std::string("\"elements\": [").size(), "{" + element + "},");
        try {
            return ModelFile::Parse(text, "house.json");
        } catch (const ModelFileError& e) {
            return std::string(e.what());
        }
    };
    for (const std::string& c : cases) {
        const auto plain = load(c);
        const auto document = load(c + ", \"z\": 0");
        ASSERT_EQ(plain.index(), document.index()) << c;
        if (plain.index() == 1)
            EXPECT_EQ(std::get<1>(plain), std::get<1>(document)) << c;
        else
            EXPECT_TRUE(std::get<0>(plain) == std::get<0>(document)) << c;
    }
    // And a plain element is read at all: the first case loads.
    ASSERT_EQ(load(cases[0]).index(), 0u);
}

// The example with `topLevel` added at the top level and a first element of its own, which
// holds `element` beside its GUID, type and layer.
std::string TextWith(const std::string& topLevel, const std::string& element)
{
    std::string text = ReadFile(examplePath);
    const std::size_t elements = text.find("\"elements\": [") + std::string("\"elements\": [").size();
    text.insert(elements,
                "{\"guid\": \"5E1EC7ED-0000-4000-8000-000000000001\", \"type\": 1, \"layer\": 2" + element + "},");
    text.insert(text.find("\"version\": 1,") + std::string("\"version\": 1,").size(), topLevel);
    return text;
}

// The project read from `text`, or the message of the fault that stopped its load.
std::variant<Project, std::string> LoadText(const std::string& text)
{
    try {
        return ModelFile::Parse(text, "house.json");
    } catch (const ModelFileError& e) {
        return std::string(e.what());
    }
}

std::variant<Project, std::string> LoadWith(const std::string& topLevel, const std::string& element)
{
    return LoadText(TextWith(topLevel, element));
}

// A key given twice keeps its first place and takes its last value, as in the parser library's
// own document, also in objects of more keys than are looked for one by one.
TEST(ModelFile, RepeatedKeysTakeTheLastValue)
{
    const std::string many =
        ", \"floor\": 1, \"locked\": true, \"shownIn3D\": false, \"angle\": 1, \"position\": [1, 2], \"z\": 0, "
        "\"libraryPart\": 0, \"parameters\": []";
    // With the example's nine keys, more than are looked for one by one.
    const std::string topLevel = " \"favorites\": [{\"name\": \"First\"}], \"teamwork\": {\"enabled\": false}, "
                                 "\"addOnObjects\": [], \"favorites\": [{\"name\": \"Second\"}],";
    struct Case {
        const char* what;
        std::string topLevel, element;
    };
    const Case cases[] = {
        {"top level", topLevel, ""},
        {"plain element", "", ", \"floor\": 1, \"floor\": 3, \"locked\": true"},
        {"element of many keys", "", many + ", \"floor\": 3, \"layer\": 1, \"angle\": 2"},
        {"element of many keys, a fault repeated away", "", many + ", \"layer\": 99, \"z\": 1, \"layer\": 1"},
        {"element of many keys, a fault repeated in", "", many + ", \"layer\": 1, \"z\": 1, \"layer\": 99"},
    };
    for (const Case& c : cases) {
        const auto read = LoadWith(c.topLevel, c.element);
        // The same file as the library's own document has it, written out again.
        const auto reference = LoadText(nlohmann::ordered_json::parse(TextWith(c.topLevel, c.element)).dump());
        ASSERT_EQ(read.index(), reference.index()) << c.what;
        if (read.index() == 1)
            EXPECT_EQ(std::get<1>(read), std::get<1>(reference)) << c.what;
        else
            EXPECT_TRUE(std::get<0>(read) == std::get<0>(reference)) << c.what;
    }
    const auto second = LoadWith(topLevel, many + ", \"floor\": 3");
    ASSERT_EQ(second.index(), 0u);
    ASSERT_EQ(std::get<0>(second).favorites.size(), 1u);
    EXPECT_EQ(std::get<0>(second).favorites.front().name, "Second");
    EXPECT_EQ(std::get<0>(second).elements.front().floor, 3);
}

// An object of `count` keys, `distinct` of them different (the rest repeat), each holding a list.
std::string ManyKeys(int count, int distinct)
{
    std::string out = "{";
    for (int i = 0; i < count; ++i)
        out += (i != 0 ? ", \"k" : "\"k") + std::to_string(i % distinct) + "\": [" + std::to_string(i) + "]";
    return out + "}";
}

// A list of `count` times `item`.
std::string ManyOf(int count, const std::string& item)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += (i != 0 ? ", " : "") + item;
    return out + "]";
}

// What an unknown key holds is never read: however large, the load fails at the key with the
// message of a plain value there, and a fault the parser finds inside it is the same fault as
// under a known key of the same length (the same place in the file).
TEST(ModelFile, UnknownKeysFailTheSameWhateverTheyHold)
{
    const std::string manyKeys = ManyKeys(3000, 2000), manyArrays = ManyOf(3000, "[]");
    const std::string tooDeep = std::string(300, '[') + std::string(300, ']');
    const std::string values[] = {manyKeys, manyArrays, "{\"a\": [{\"b\": {}}, []]}", "[]", "{}"};
    for (const std::string& v : values) {
        EXPECT_EQ(std::get<1>(LoadWith(" \"teamwonk\": " + v + ",", "")),
                  std::get<1>(LoadWith(" \"teamwonk\": 0,", "")))
            << v.substr(0, 40);
        EXPECT_EQ(std::get<1>(LoadWith("", ", \"shapf\": " + v)), std::get<1>(LoadWith("", ", \"shapf\": 0")))
            << v.substr(0, 40);
    }
    EXPECT_EQ(std::get<1>(LoadWith(" \"teamwonk\": 0,", "")), "house.json: /teamwonk: unknown key \"teamwonk\"");
    EXPECT_EQ(std::get<1>(LoadWith("", ", \"shapf\": 0")), "house.json: /elements/0/shapf: unknown key \"shapf\"");
    // Faults of the text itself come first, wherever they are.
    const std::string broken[] = {tooDeep, "[[1, 2], {\"a\": tru}]", "{\"a\": [1, 2}", "[" + manyKeys + ", ]"};
    for (const std::string& v : broken) {
        const std::string unknown = std::get<1>(LoadWith(" \"teamwonk\": " + v + ",", ""));
        EXPECT_EQ(unknown, std::get<1>(LoadWith(" \"teamwork\": " + v + ",", ""))) << v.substr(0, 40);
        EXPECT_EQ(unknown.rfind("house.json: line ", 0), 0u) << unknown;
        EXPECT_EQ(std::get<1>(LoadWith("", ", \"shapf\": " + v)), std::get<1>(LoadWith("", ", \"shape\": " + v)))
            << v.substr(0, 40);
    }
}

using zelvana_test::EveryKeyModel;
using zelvana_test::EveryKeyModelWith;
using zelvana_test::EveryKeyPlaces;

// The model that holds every key of every kind loads: no key the reader takes is passed over (its
// value would be null, which no key takes), and the deepest values arrive.
TEST(ModelFile, EveryKeyOfEveryKindLoads)
{
    for (const auto& place : EveryKeyPlaces) {
        const std::size_t at = EveryKeyModel.find(place.anchor);
        ASSERT_NE(at, std::string::npos) << place.kind;
        ASSERT_EQ(EveryKeyModel.find(place.anchor, at + 1), std::string::npos) << place.kind;
    }
    const auto read = LoadText(EveryKeyModel);
    ASSERT_EQ(read.index(), 0u) << std::get<1>(read);
    const Project& p = std::get<0>(read);
    ASSERT_EQ(p.classificationSystems.size(), 1u);
    ASSERT_EQ(p.classificationSystems[0].items.size(), 1u);
    ASSERT_EQ(p.classificationSystems[0].items[0].children.size(), 1u);
    EXPECT_EQ(p.classificationSystems[0].items[0].children[0].name, "Nested");
    ASSERT_EQ(p.propertyGroups.size(), 1u);
    ASSERT_EQ(p.propertyGroups[0].definitions.size(), 2u);
    EXPECT_EQ(p.propertyGroups[0].definitions[0].enumValues.size(), 1u);
    EXPECT_EQ(p.propertyGroups[0].definitions[1].defaultValue.items.size(), 2u);
    ASSERT_EQ(p.libraryParts.size(), 1u);
    EXPECT_EQ(p.libraryParts[0].parameters.size(), 2u);
    ASSERT_EQ(p.elements.size(), 4u);
    EXPECT_EQ(p.elements[0].properties.size(), 1u);
    EXPECT_DOUBLE_EQ(p.elements[0].surface, 2.0);
    ASSERT_EQ(p.elements[0].extra->bodies.size(), 1u);
    EXPECT_DOUBLE_EQ(p.elements[0].extra->bodies[0].polygons[0].normal.z, 1.0);
    EXPECT_EQ(p.elements[0].extra->userData.size(), 1u);
    EXPECT_EQ(p.elements[2].extra->viewLine.points.size(), 2u);
}

// The document the parser leaves of a model: its top level, with the elements it hands out one
// at a time put back in their list.
nlohmann::ordered_json Streamed(const std::string& text)
{
    ModelFileStreamer streamer;
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    streamer.onElement = [&](const RecordedJson& element, std::size_t) {
        std::size_t at = 0;
        elements.push_back(element.Build(at));
    };
    streamer.onElementsReplaced = [&] { elements.clear(); };
    nlohmann::ordered_json::sax_parse(text, &streamer);
    streamer.root["elements"] = std::move(elements);
    return streamer.root;
}

// The parser builds every value the reader takes as the library would, and leaves null for the
// value of a key the object's kind does not take, at every kind of place; a plain value costs
// nothing to keep and stays.
TEST(ModelFile, OnlyTheValuesOfUnknownKeysArePassedOver)
{
    EXPECT_EQ(Streamed(EveryKeyModel), nlohmann::ordered_json::parse(EveryKeyModel));
    std::string text = EveryKeyModel;
    for (const auto& place : EveryKeyPlaces) {
        const std::size_t at = text.find(place.anchor);
        ASSERT_NE(at, std::string::npos) << place.kind;
        text.insert(at + 1, R"("extra": [[1], {"guid": [2]}], "plain": 5, )");
    }
    nlohmann::ordered_json expected = nlohmann::ordered_json::parse(text);
    for (const auto& place : EveryKeyPlaces) {
        const nlohmann::ordered_json::json_pointer at(std::string(place.pointer) + "/extra");
        ASSERT_TRUE(expected.contains(at)) << place.kind;
        expected[at] = nullptr;
    }
    const nlohmann::ordered_json streamed = Streamed(text);
    EXPECT_EQ(streamed, expected);
    for (const auto& place : EveryKeyPlaces) {
        const nlohmann::ordered_json::json_pointer at(std::string(place.pointer) + "/extra");
        EXPECT_TRUE(streamed.contains(at) && streamed[at].is_null()) << place.kind;
    }
}

// At every kind of place, an unknown key fails the load at the key with the message of a plain
// value there, whatever it holds; a fault of the text inside it is the fault the library finds
// under a known key at the same place in the file.
TEST(ModelFile, UnknownKeysFailTheSameAtEveryKindOfPlace)
{
    const std::string manyKeys = ManyKeys(500, 300), manyArrays = ManyOf(500, "[{}]");
    const std::string values[] = {"[]",
                                  "{}",
                                  manyKeys,
                                  manyArrays,
                                  R"({"guid": 5, "name": {"a": []}})",
                                  R"([[[1, {"b": null}], "t"], {"c": [true]}])"};
    // An unknown key as long as the longest first key of the model's objects, so that a known
    // key padded to its length puts a fault inside the value at the same place in the file.
    const std::string unknown = "notAKeyOfThisKind";
    const std::string broken[] = {std::string(300, '[') + std::string(300, ']'), "[[1, 2], {\"a\": tru}]",
                                  "{\"a\": [1, 2}", "[" + manyKeys + ", ]"};
    for (const auto& place : EveryKeyPlaces) {
        const std::string plain = std::get<1>(LoadText(EveryKeyModelWith(place, "\"" + unknown + "\": 0")));
        EXPECT_EQ(plain,
                  "house.json: " + std::string(place.pointer) + "/" + unknown + ": unknown key \"" + unknown + "\"");
        for (const std::string& v : values)
            EXPECT_EQ(std::get<1>(LoadText(EveryKeyModelWith(place, "\"" + unknown + "\": " + v))), plain)
                << place.kind << ": " << v.substr(0, 40);
        const std::string anchor = place.anchor;
        const std::string known = anchor.substr(1, anchor.find('"', 2));
        ASSERT_LE(known.size(), unknown.size() + 2) << place.kind;
        for (const std::string& v : broken) {
            const std::string fault = std::get<1>(LoadText(EveryKeyModelWith(place, "\"" + unknown + "\": " + v)));
            EXPECT_EQ(fault, std::get<1>(LoadText(EveryKeyModelWith(
                                 place, known + std::string(unknown.size() + 2 - known.size(), ' ') + ": " + v))))
                << place.kind << ": " << v.substr(0, 40);
            EXPECT_EQ(fault.rfind("house.json: line ", 0), 0u) << fault;
        }
    }
}

// A key that takes only a text, a number or true/false, given a list or an object at every kind
// of place, fails with the message that key gives holding an empty one, whatever it holds and
// with every such fault in the file at once; the parser leaves exactly such an empty one there.
TEST(ModelFile, PlainKeysHoldingContainersFailAsEmptyOnes)
{
    using Json = nlohmann::ordered_json;
    const std::string shapes[] = {ManyOf(200, "[]"),
                                  ManyKeys(200, 150),
                                  R"([[[1, {"b": null}], "t"], {"c": [true]}])",
                                  R"({"guid": "00000000-0000-4000-8000-000000000030", "name": {"a": []}})",
                                  "[\"00000000-0000-4000-8000-000000000031\"]",
                                  "[]",
                                  "{}"};
    const Json model = Json::parse(EveryKeyModel);
    Json everyFault = model, everyEmpty = model;
    std::size_t keys = 0;
    for (const auto& place : EveryKeyPlaces) {
        std::istringstream plainKeys(place.plainKeys);
        for (std::string key; plainKeys >> key; ++keys) {
            const Json::json_pointer at(std::string(place.pointer) + "/" + key);
            for (const std::string& shape : shapes) {
                const Json value = Json::parse(shape);
                Json holding = model, empty = model;
                holding[at] = value;
                empty[at] = Json(value.type());
                const auto read = LoadText(holding.dump());
                ASSERT_EQ(read.index(), 1u) << place.kind << ": " << key << ": " << shape.substr(0, 40);
                EXPECT_EQ(std::get<1>(read), std::get<1>(LoadText(empty.dump())))
                    << place.kind << ": " << key << ": " << shape.substr(0, 40);
            }
            const Json value = Json::parse(shapes[keys % std::size(shapes)]);
            everyFault[at] = value;
            everyEmpty[at] = Json(value.type());
        }
    }
    ASSERT_GT(keys, 0u);
    EXPECT_EQ(std::get<1>(LoadText(everyFault.dump())), std::get<1>(LoadText(everyEmpty.dump())));
    EXPECT_EQ(Streamed(everyFault.dump(1)), everyEmpty);
    // The first fault of all is the type of the first key.
    EXPECT_EQ(std::get<1>(LoadText(everyFault.dump())), "house.json: /format: expected a text, found an array");
}

TEST(ModelFile, DuplicateGuidNamesBothPlaces)
{
    Project p = RichProject(3);
    p.elements[1].guid = p.elements[0].guid;
    try {
        ModelFile::Parse(ModelFile::Serialize(p), "dup.json");
        FAIL();
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.Where(), "/elements/1/guid");
        EXPECT_NE(e.Problem().find("/elements/0/guid"), std::string::npos) << e.what();
    }
}

// A GUID of the test's own, from a kind and a serial number, in the form the host writes.
std::string TestGuid(unsigned kind, std::size_t serial)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X-ABCD-4EF0-8000-%012zX", kind, serial);
    return text;
}

// The same GUID as a file may hold it: in lower case and between braces.
std::string OtherForm(const std::string& guid)
{
    std::string out = "{" + guid + "}";
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A JSON list of one entry a key.
std::string ListOf(const std::vector<std::string>& keys, const std::function<std::string(std::size_t)>& entry)
{
    std::string out = "[";
    for (std::size_t i = 0; i < keys.size(); ++i)
        out += (i == 0 ? "" : ", ") + entry(i);
    return out + "]";
}

// A model of one layer, with `attributes` beside it, and `rest` (members after a comma).
std::string TestModel(const std::string& attributes, const std::string& rest)
{
    return "{\"format\": \"zelvana-model\", \"version\": 1, \"attributes\": {\"layers\": [{\"index\": 1, "
           "\"name\": \"L\", \"guid\": \"" +
           TestGuid(0xA, 1) + "\"}]" + attributes + "}" + rest + "}";
}

// A classification system of `items` items, GUIDs of kind C, as a member after a comma.
std::string TestSystem(std::size_t items)
{
    return ", \"classificationSystems\": [{\"guid\": \"" + TestGuid(0xB, 0) + "\", \"name\": \"Sys\", \"items\": " +
           ListOf(std::vector<std::string>(items),
                  [](std::size_t i) {
                      return "{\"guid\": \"" + TestGuid(0xC, i) + "\", \"id\": \"I" + std::to_string(i) + "\"}";
                  }) +
           "}]";
}

// A model of a system of `items` items, a text definition "D" (with `more` keys after a comma) in
// group "G", and a wall of the items `classifications` holding `value` for it.
std::string OneValueModel(std::size_t items, const std::string& more, const std::string& classifications,
                          const std::string& value)
{
    return TestModel(
        "", TestSystem(items) + ", \"propertyGroups\": [{\"guid\": \"" + TestGuid(0xD, 0) +
                "\", \"name\": \"G\", \"definitions\": [{\"guid\": \"" + TestGuid(0xD, 1) +
                "\", \"name\": \"D\", \"valueType\": \"string\"" + more + "}]}], \"elements\": [{\"guid\": \"" +
                TestGuid(0x9, 0) + "\", \"type\": 1, \"layer\": 1, \"classifications\": " + classifications +
                ", \"properties\": [{\"definition\": \"" + TestGuid(0xD, 1) + "\", \"value\": " + value + "}]}]");
}

// A list of names, indices, GUIDs or keys of which each may stand once. `key(i)` is entry i's
// as the file holds it, distinct for each i; `again(i)` the same key written as another entry
// may hold it (a GUID in another case form), `near(i)`, where there is one, a key a looser
// comparison (of case or spaces) would take for entry i's.
struct OnceCase {
    const char* name;
    std::function<std::string(std::size_t)> key, again, near;
    std::function<std::string(const std::vector<std::string>&)> model;
    std::function<std::string(std::size_t)> where;    // the pointer of entry i's key
    std::function<std::string(std::size_t)> problem;  // when entry `first`'s key stands again
};

// Among many entries, several keys used twice: the one refused is the entry whose key an entry
// before it holds, the first such in the file, at its own pointer; keys of the same sort of the
// others, or a key in another form, do not change which it is. Without the second uses the model
// loads, and so it does with keys that only a looser comparison would take for the same.
TEST(ModelFile, TheFirstSecondUseOfAKeyIsRefused)
{
    constexpr std::size_t Entries = 64;
    // (first use, second use): the second use at 30 is the first in the file, though the pair
    // at 10 begins sooner and the one at 5 holds the key that sorts first.
    const std::pair<std::size_t, std::size_t> pairs[] = {{10, 40}, {20, 30}, {5, 50}};
    const std::size_t refused = 30, first = 20;
    const std::pair<std::size_t, std::size_t> nearPairs[] = {{12, 25}, {3, 26}};

    auto at = [](const std::string& head, std::size_t i, const std::string& tail) {
        return head + std::to_string(i) + tail;
    };
    // A classification system of `Entries` items, which GUID lists name.
    const std::string system = TestSystem(Entries);
    auto group = [](const std::string& definitions) {
        return ", \"propertyGroups\": [{\"guid\": \"" + TestGuid(0xD, 0) +
               "\", \"name\": \"G\", \"definitions\": " + definitions + "}]";
    };
    auto number = [](std::size_t i) { return std::to_string(i + 1); };
    auto name = [](const char* what) {
        return [what](std::size_t i) { return "\"" + std::string(what) + " " + std::to_string(i) + "\""; };
    };
    // The same name in capitals with a space after it.
    auto nearName = [](const char* what) {
        return [what](std::size_t i) {
            std::string upper = what;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            return "\"" + upper + " " + std::to_string(i) + " \"";
        };
    };
    auto guid = [](unsigned kind) { return [kind](std::size_t i) { return Quoted(TestGuid(kind, i)); }; };
    auto guidAgain = [](unsigned kind) {
        return [kind](std::size_t i) { return Quoted(OtherForm(TestGuid(kind, i))); };
    };
    auto listedTwice = [](unsigned kind) {
        return [kind](std::size_t j) { return "GUID " + TestGuid(kind, j) + " is listed twice"; };
    };
    auto element = [](const std::string& more) {
        return ", \"elements\": [{\"guid\": \"" + TestGuid(0x9, 0) + "\", \"type\": 1, \"layer\": 1" + more + "}]";
    };
    auto unId = [](std::size_t i) { return "{" + TestGuid(0x1, i) + "}-{" + TestGuid(0x2, i) + "}"; };

    // An element's lists are read straight from the parser's events, or the long way beside a
    // key that only the long way reads (`more`).
    auto elementClassifications = [&](const char* what, const std::string& more) {
        return OnceCase{what,
                        guid(0xC),
                        guidAgain(0xC),
                        nullptr,
                        [&, more](const std::vector<std::string>& k) {
                            return TestModel("", system + element(more + ", \"classifications\": " +
                                                                  ListOf(k, [&](std::size_t i) { return k[i]; })));
                        },
                        [&](std::size_t i) { return at("/elements/0/classifications/", i, ""); },
                        listedTwice(0xC)};
    };
    auto elementGuids = [&](const char* what, const std::string& more) {
        return OnceCase{
            what,
            guid(0x9),
            guidAgain(0x9),
            nullptr,
            [&, more](const std::vector<std::string>& k) {
                return TestModel("", ", \"elements\": " + ListOf(k, [&](std::size_t i) {
                                         return "{\"guid\": " + k[i] + ", \"type\": 1, \"layer\": 1" + more + "}";
                                     }));
            },
            [&](std::size_t i) { return at("/elements/", i, "/guid"); },
            [](std::size_t j) {
                return "GUID " + TestGuid(0x9, j) + " is already used at /elements/" + std::to_string(j) + "/guid";
            }};
    };

    const OnceCase cases[] = {
        {"teamwork member ids", number, number, nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"teamwork\": {\"enabled\": false, \"members\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"id\": " + k[i] + ", \"login\": \"u\"}";
                                  }) + "}");
         },
         [&](std::size_t i) { return at("/teamwork/members/", i, "/id"); },
         [](std::size_t j) { return "member id " + std::to_string(j + 1) + " is used twice"; }},
        {"lockable set names", name("Set"), name("Set"), nearName("Set"),
         [&](const std::vector<std::string>& k) {
             return TestModel("",
                              ", \"teamwork\": {\"enabled\": false, \"lockableSets\": " + ListOf(k, [&](std::size_t i) {
                                  return "{\"name\": " + k[i] + ", \"guid\": \"" + TestGuid(0x5, i) + "\"}";
                              }) + "}");
         },
         [&](std::size_t i) { return at("/teamwork/lockableSets/", i, "/name"); },
         [](std::size_t j) { return "lockable set \"Set " + std::to_string(j) + "\" is listed twice"; }},
        {"classification systems by name and edition",
         [](std::size_t i) {
             return "\"name\": \"Sys " + std::to_string(i / 2) + "\", \"editionVersion\": \"" + std::to_string(i % 2) +
                    "\"";
         },
         nullptr,
         [](std::size_t i) {
             return "\"name\": \"SYS " + std::to_string(i / 2) + " \", \"editionVersion\": \"" + std::to_string(i % 2) +
                    "\"";
         },
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"classificationSystems\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"guid\": \"" + TestGuid(0xB, i) + "\", " + k[i] + "}";
                                  }));
         },
         [&](std::size_t i) { return at("/classificationSystems/", i, "/name"); },
         [](std::size_t j) {
             return "classification system \"Sys " + std::to_string(j / 2) + "\" " + std::to_string(j % 2) +
                    " is listed twice";
         }},
        {"classification item ids", name("I"), name("I"), nearName("I"),
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"classificationSystems\": [{\"guid\": \"" + TestGuid(0xB, 0) +
                                      "\", \"name\": \"Sys\", \"items\": " +
                                      ListOf(k,
                                             [&](std::size_t i) {
                                                 return "{\"guid\": \"" + TestGuid(0xC, i) + "\", \"id\": " + k[i] +
                                                        "}";
                                             }) +
                                      "}]");
         },
         [&](std::size_t i) { return at("/classificationSystems/0/items/", i, "/id"); },
         [](std::size_t j) { return "item id \"I " + std::to_string(j) + "\" is used twice in this system"; }},
        {"classification item ids in a tree", name("I"), name("I"), nearName("I"),
         [&](const std::vector<std::string>& k) {
             // Each fourth entry a top item, the three after it its children.
             std::string items = "[";
             for (std::size_t i = 0; i < k.size(); ++i) {
                 const std::string item = "{\"guid\": \"" + TestGuid(0xC, i) + "\", \"id\": " + k[i];
                 items += i % 4 == 0   ? (i == 0 ? "" : "]}, ") + item + ", \"children\": ["
                          : i % 4 == 1 ? item + "}"
                                       : ", " + item + "}";
             }
             return TestModel("", ", \"classificationSystems\": [{\"guid\": \"" + TestGuid(0xB, 0) +
                                      "\", \"name\": \"Sys\", \"items\": " + items + "]}]}]");
         },
         [&](std::size_t i) {
             return i % 4 == 0 ? at("/classificationSystems/0/items/", i / 4, "/id")
                               : at("/classificationSystems/0/items/", i / 4, "/children/") +
                                     std::to_string(i % 4 - 1) + "/id";
         },
         [](std::size_t j) { return "item id \"I " + std::to_string(j) + "\" is used twice in this system"; }},
        {"enumeration keys", guid(0xE), guidAgain(0xE), nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel(
                 "", group("[{\"guid\": \"" + TestGuid(0xD, 1) +
                           "\", \"name\": \"D\", \"valueType\": \"string\", \"collectionType\": \"singleEnum\", "
                           "\"enumValues\": " +
                           ListOf(k, [&](std::size_t i) { return "{\"key\": " + k[i] + ", \"displayText\": \"t\"}"; }) +
                           "}]"));
         },
         [&](std::size_t i) { return at("/propertyGroups/0/definitions/0/enumValues/", i, "/key"); },
         [](std::size_t j) { return "enumeration key " + TestGuid(0xE, j) + " is used twice"; }},
        {"property group names", name("Group"), name("Group"), nearName("Group"),
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"propertyGroups\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"guid\": \"" + TestGuid(0xD, i) + "\", \"name\": " + k[i] + "}";
                                  }));
         },
         [&](std::size_t i) { return at("/propertyGroups/", i, "/name"); },
         [](std::size_t j) { return "property group \"Group " + std::to_string(j) + "\" is listed twice"; }},
        {"definition names in a group", name("Def"), name("Def"), nearName("Def"),
         [&](const std::vector<std::string>& k) {
             return TestModel("", group(ListOf(k, [&](std::size_t i) {
                                  return "{\"guid\": \"" + TestGuid(0xD, i + 1) + "\", \"name\": " + k[i] +
                                         ", \"valueType\": \"string\"}";
                              })));
         },
         [&](std::size_t i) { return at("/propertyGroups/0/definitions/", i, "/name"); },
         [](std::size_t j) { return "group \"G\" already has a definition named \"Def " + std::to_string(j) + "\""; }},
        {"definition GUIDs", guid(0xD), guidAgain(0xD), nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"propertyGroups\": [{\"guid\": \"" + TestGuid(0x3, 0) +
                                      "\", \"name\": \"G\", \"definitions\": " +
                                      ListOf(k,
                                             [&](std::size_t i) {
                                                 return "{\"guid\": " + k[i] + ", \"name\": \"Def " +
                                                        std::to_string(i) + "\", \"valueType\": \"string\"}";
                                             }) +
                                      "}]");
         },
         [&](std::size_t i) { return at("/propertyGroups/0/definitions/", i, "/guid"); },
         [](std::size_t j) {
             return "GUID " + TestGuid(0xD, j) + " is already used at /propertyGroups/0/definitions/" +
                    std::to_string(j) + "/guid";
         }},
        {"pen indices", number, number, nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel(", \"pens\": " + ListOf(k,
                                                      [&](std::size_t i) {
                                                          return "{\"index\": " + k[i] + ", \"name\": \"Pen " +
                                                                 std::to_string(i) + "\", \"guid\": \"" +
                                                                 TestGuid(0xF, i) + "\"}";
                                                      }),
                              "");
         },
         [&](std::size_t i) { return at("/attributes/pens/", i, "/index"); },
         [](std::size_t j) { return "index " + std::to_string(j + 1) + " is used twice in pens"; }},
        {"building material names", name("Mat"), name("Mat"), nearName("Mat"),
         [&](const std::vector<std::string>& k) {
             return TestModel(", \"buildingMaterials\": " + ListOf(k,
                                                                   [&](std::size_t i) {
                                                                       return "{\"index\": " + std::to_string(i + 1) +
                                                                              ", \"name\": " + k[i] + ", \"guid\": \"" +
                                                                              TestGuid(0xF, i) + "\"}";
                                                                   }),
                              "");
         },
         [&](std::size_t i) { return at("/attributes/buildingMaterials/", i, "/name"); },
         [](std::size_t j) { return "name \"Mat " + std::to_string(j) + "\" is used twice in buildingMaterials"; }},
        {"library indices", number, number, nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"libraryParts\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"index\": " + k[i] + ", \"name\": \"P\", \"unId\": \"" + unId(i) +
                                             "\"}";
                                  }));
         },
         [&](std::size_t i) { return at("/libraryParts/", i, "/index"); },
         [](std::size_t j) { return "library index " + std::to_string(j + 1) + " is used twice"; }},
        {"library unique ids", [&](std::size_t i) { return Quoted(unId(i)); },
         [&](std::size_t i) { return Quoted(unId(i)); },
         // The same GUIDs in lower case: a unique id is its text.
         [&](std::size_t i) { return Quoted(OtherForm(TestGuid(0x1, i)) + "-" + OtherForm(TestGuid(0x2, i))); },
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"libraryParts\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"index\": " + std::to_string(i + 1) +
                                             ", \"name\": \"P\", \"unId\": " + k[i] + "}";
                                  }));
         },
         [&](std::size_t i) { return at("/libraryParts/", i, "/unId"); },
         [&](std::size_t j) { return "unique id " + unId(j) + " is used twice"; }},
        {"favourite names", name("Fav"), name("Fav"), nearName("Fav"),
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"favorites\": " +
                                      ListOf(k, [&](std::size_t i) { return "{\"name\": " + k[i] + "}"; }));
         },
         [&](std::size_t i) { return at("/favorites/", i, "/name"); },
         [](std::size_t j) { return "favourite name \"Fav " + std::to_string(j) + "\" is used twice"; }},
        elementClassifications("an element's classifications", ""),
        elementClassifications("an element's classifications beside a key read the long way", ", \"z\": 0"),
        {"a material's classifications", guid(0xC), guidAgain(0xC), nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel(", \"buildingMaterials\": [{\"index\": 1, \"name\": \"M\", \"guid\": \"" +
                                  TestGuid(0xF, 0) +
                                  "\", \"classifications\": " + ListOf(k, [&](std::size_t i) { return k[i]; }) + "}]",
                              system);
         },
         [&](std::size_t i) { return at("/attributes/buildingMaterials/0/classifications/", i, ""); },
         listedTwice(0xC)},
        {"a definition's availability", guid(0xC), guidAgain(0xC), nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel("", system + group("[{\"guid\": \"" + TestGuid(0xD, 1) +
                                                 "\", \"name\": \"D\", \"valueType\": \"string\", \"availability\": " +
                                                 ListOf(k, [&](std::size_t i) { return k[i]; }) + "}]"));
         },
         [&](std::size_t i) { return at("/propertyGroups/0/definitions/0/availability/", i, ""); }, listedTwice(0xC)},
        {"an element's values", guid(0xD), guidAgain(0xD), nullptr,
         [&](const std::vector<std::string>& k) {
             const std::string definitions = ListOf(k, [&](std::size_t i) {
                 return "{\"guid\": \"" + TestGuid(0xD, i) + "\", \"name\": \"Def " + std::to_string(i) +
                        "\", \"valueType\": \"string\", \"availability\": [\"" + TestGuid(0xC, 0) + "\"]}";
             });
             return TestModel("", system + ", \"propertyGroups\": [{\"guid\": \"" + TestGuid(0x3, 0) +
                                      "\", \"name\": \"G\", \"definitions\": " + definitions + "}]" +
                                      element(", \"classifications\": [\"" + TestGuid(0xC, 0) +
                                              "\"], \"properties\": " + ListOf(k, [&](std::size_t i) {
                                                  return "{\"definition\": " + k[i] + ", \"value\": \"v\"}";
                                              })));
         },
         [&](std::size_t i) { return at("/elements/0/properties/", i, "/definition"); },
         [](std::size_t j) { return "a second value for definition \"Def " + std::to_string(j) + "\""; }},
        elementGuids("element GUIDs", ""),
        elementGuids("element GUIDs beside a key read the long way", ", \"z\": 0"),
        {"add-on object GUIDs", guid(0x7), guidAgain(0x7), nullptr,
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"addOnObjects\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"guid\": " + k[i] + ", \"name\": \"o\"}";
                                  }));
         },
         [&](std::size_t i) { return at("/addOnObjects/", i, "/guid"); },
         [](std::size_t j) { return "GUID " + TestGuid(0x7, j) + " is used twice"; }},
        {"unique add-on object names", name("Obj"), name("Obj"), nearName("Obj"),
         [&](const std::vector<std::string>& k) {
             return TestModel("", ", \"addOnObjects\": " + ListOf(k, [&](std::size_t i) {
                                      return "{\"guid\": \"" + TestGuid(0x7, i) + "\", \"name\": " + k[i] +
                                             ", \"unique\": true}";
                                  }));
         },
         [&](std::size_t i) { return at("/addOnObjects/", i, "/name"); },
         [](std::size_t) { return std::string("a unique object of this name is already there"); }},
    };
    for (const OnceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys(Entries);
        for (std::size_t i = 0; i < Entries; ++i)
            keys[i] = c.key(i);
        if (c.near)
            for (const auto& [original, other] : nearPairs)
                keys[other] = c.near(original);
        const auto loaded = LoadText(c.model(keys));
        ASSERT_EQ(loaded.index(), 0u) << std::get<1>(loaded);
        for (const auto& [original, second] : pairs)
            keys[second] = (c.again ? c.again : c.key)(original);
        try {
            ModelFile::Parse(c.model(keys), "house.json");
            ADD_FAILURE() << "accepted";
        } catch (const ModelFileError& e) {
            EXPECT_EQ(e.Where(), c.where(refused)) << e.what();
            EXPECT_EQ(e.Problem(), c.problem(first)) << e.what();
        }
    }
}

// A value is read only where its definition is available to one of the owner's classification
// items, however many items the definition is available to, wherever among them the owner's is.
TEST(ModelFile, ValuesNeedTheirDefinitionAvailable)
{
    constexpr std::size_t Items = 48;
    auto guids = [](const std::vector<std::size_t>& serials) {
        std::string out = "[";
        for (std::size_t i = 0; i < serials.size(); ++i)
            out += (i == 0 ? "\"" : ", \"") + TestGuid(0xC, serials[i]) + "\"";
        return out + "]";
    };
    struct Case {
        const char* name;
        std::vector<std::size_t> availability, classifications;
        bool read;
    };
    std::vector<std::size_t> many;
    for (std::size_t i = 1; i < Items; i += 2)
        many.push_back(Items - i);  // the odd items, from the last down
    const Case cases[] = {
        {"few, the owner's among them", {5, 3, 1}, {3}, true},
        {"few, the owner's not", {5, 3, 1}, {2}, false},
        {"few, the owner's second item among them", {5, 3, 1}, {2, 1}, true},
        {"many, the owner's first among them", many, {Items - 1}, true},
        {"many, the owner's last among them", many, {1}, true},
        {"many, the owner's between them", many, {24}, false},
        {"many, the owner's second item among them", many, {0, 2, 45}, true},
        {"many, none of the owner's", many, {0, 2, 46}, false},
        {"many, the owner unclassified", many, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string model =
            OneValueModel(Items, ", \"availability\": " + guids(c.availability), guids(c.classifications), "\"v\"");
        const auto loaded = LoadText(model);
        if (c.read) {
            ASSERT_EQ(loaded.index(), 0u) << std::get<1>(loaded);
            EXPECT_EQ(std::get<0>(loaded).elements[0].properties.size(), 1u);
        } else {
            ASSERT_EQ(loaded.index(), 1u);
            EXPECT_EQ(std::get<1>(loaded), "house.json: /elements/0/properties/0/definition: definition \"D\" is not "
                                           "available for this owner's classifications");
        }
    }
}

// A value of an enumeration, and its default, is one of the definition's keys (in any form of
// the GUID), however many keys the definition has and wherever among them the value's is.
TEST(ModelFile, EnumerationValuesAreAmongTheKeys)
{
    const std::string notAKey = TestGuid(0xE, 1000);
    struct Case {
        const char* name;
        std::size_t keys;
        const char* collection;
        std::string value;  // the element's, as the file holds it
        std::string defaultValue;
        const char* where;  // of the refusal, or nullptr where the model loads
        std::string refused;
    };
    auto key = [](std::size_t i) { return Quoted(TestGuid(0xE, i)); };
    const Case cases[] = {
        {"few keys, one of them", 3, "singleEnum", key(2), "", nullptr, ""},
        {"few keys, none of them", 3, "singleEnum", Quoted(notAKey), "", "/elements/0/properties/0/value", notAKey},
        {"many keys, the first", 40, "singleEnum", key(0), "", nullptr, ""},
        {"many keys, the last", 40, "singleEnum", key(39), "", nullptr, ""},
        {"many keys, another form", 40, "singleEnum", Quoted(OtherForm(TestGuid(0xE, 17))), "", nullptr, ""},
        {"many keys, none of them", 40, "singleEnum", Quoted(notAKey), "", "/elements/0/properties/0/value", notAKey},
        {"many keys, several", 40, "multipleEnum", "[" + key(39) + ", " + key(3) + "]", "", nullptr, ""},
        {"many keys, several, one none of them", 40, "multipleEnum", "[" + key(39) + ", " + Quoted(notAKey) + "]", "",
         "/elements/0/properties/0/value/1", notAKey},
        {"many keys, a default of them", 40, "singleEnum", key(5), ", \"default\": " + key(21), nullptr, ""},
        {"many keys, a default none of them", 40, "singleEnum", key(5), ", \"default\": " + Quoted(notAKey),
         "/propertyGroups/0/definitions/0/default", notAKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys(c.keys);
        const std::string model = OneValueModel(
            1,
            ", \"collectionType\": \"" + std::string(c.collection) + "\", \"availability\": [\"" + TestGuid(0xC, 0) +
                "\"], \"enumValues\": " +
                ListOf(keys, [&](std::size_t i) { return "{\"key\": " + key(i) + ", \"displayText\": \"t\"}"; }) +
                c.defaultValue,
            "[\"" + TestGuid(0xC, 0) + "\"]", c.value);
        const auto loaded = LoadText(model);
        if (c.where == nullptr) {
            ASSERT_EQ(loaded.index(), 0u) << std::get<1>(loaded);
            EXPECT_FALSE(std::get<0>(loaded).elements[0].properties[0].value.items.empty());
        } else {
            ASSERT_EQ(loaded.index(), 1u);
            EXPECT_EQ(std::get<1>(loaded), "house.json: " + std::string(c.where) + ": GUID " + c.refused +
                                               " is none of the definition's enumeration keys");
        }
    }
}

// An add-on object's GUID is refused when any other part of the project has it, wherever in the
// project's lists that part stands, the lockable sets the loader adds included.
TEST(ModelFile, AddOnObjectsTakeNoGuidOfAnotherPart)
{
    const Project rich = RichProject(6);
    struct Part {
        const char* name;
        Guid guid;
    };
    const Part parts[] = {
        {"pen", rich.pens[0].guid},
        {"fill", rich.fills[0].guid},
        {"surface", rich.surfaces[0].guid},
        {"layer", rich.layers[0].guid},
        {"building material", rich.buildingMaterials[0].guid},
        {"classification system", rich.classificationSystems[0].guid},
        {"classification item", rich.classificationSystems[0].items[0].guid},
        {"classification item's child", rich.classificationSystems[0].items[0].children[0].guid},
        {"property group", rich.propertyGroups[0].guid},
        {"last definition", rich.propertyGroups[0].definitions.back().guid},
        {"floor plan", rich.databases[0].guid},
        {"last database", rich.databases.back().guid},
        {"lockable set", rich.teamwork.lockableSets.back().guid},
        {"element", rich.elements.back().guid},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        Project p = rich;
        p.addOnObjects = {{Guid::Generate(), "a", false, 0}, {part.guid, "b", false, 0}};
        try {
            ModelFile::Parse(ModelFile::Serialize(p), "objects.json");
            ADD_FAILURE() << "accepted";
        } catch (const ModelFileError& e) {
            EXPECT_EQ(e.Where(), "/addOnObjects/1/guid") << e.what();
            EXPECT_EQ(e.Problem(), part.guid == rich.elements.back().guid
                                       ? "an element has this GUID"
                                       : "GUID " + part.guid.ToString() + " is used twice");
        }
    }

    // A Teamwork project without a floor plan is given one and the lockable sets it lacks, whose
    // GUIDs objects of the file do not take either.
    const std::string model = R"({"format": "zelvana-model", "version": 1, "project": {"userId": 1},
  "teamwork": {"enabled": true, "members": [{"id": 1, "login": "a"}]},
  "attributes": {"layers": [{"index": 1, "name": "L", "guid": "13DEEF86-AB10-41D0-B646-E1F40A097C97"}]})";
    const Project added = ModelFile::Parse(model + "}", "objects.json");
    ASSERT_EQ(added.teamwork.lockableSets.size(), 3u);
    for (const LockableSet& set : added.teamwork.lockableSets) {
        SCOPED_TRACE(set.name);
        const std::string guid = set.guid.ToString();
        const auto refused = LoadText(model + ", \"addOnObjects\": [{\"guid\": \"" + guid + "\", \"name\": \"o\"}]}");
        ASSERT_EQ(refused.index(), 1u);
        EXPECT_EQ(std::get<1>(refused), "house.json: /addOnObjects/0/guid: GUID " + guid + " is used twice");
    }
}

TEST(ModelFile, ValueOfUnavailableDefinitionIsRefused)
{
    Project p = RichProject(4);
    p.buildingMaterials[0].classifications.clear();
    try {
        ModelFile::Parse(ModelFile::Serialize(p), "x.json");
        FAIL();
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.Where(), "/attributes/buildingMaterials/0/properties/0/definition");
        EXPECT_NE(e.Problem().find("not available"), std::string::npos);
    }
}

TEST(ModelFile, FailedOpenLeavesTheOpenProjectAsItWas)
{
    ProjectDriver::OpenFile(examplePath);
    Project before = ProjectDriver::Model();
    auto path = TempDir() / "half.json";
    std::string text = ReadFile(examplePath);
    // Valid up to the last element, which names a missing layer.
    auto at = text.rfind("\"layer\": 4");
    text.replace(at, 10, "\"layer\": 99");
    std::ofstream(path) << text;
    EXPECT_THROW(ProjectDriver::OpenFile(path), ModelFileError);
    EXPECT_EQ(ProjectDriver::Model(), before);
}

// Numbers the host keeps as one of its codes. A code it has no value for is refused where it
// stands, with the codes there are: the host hands some of them out as its enumerations, where
// a value beyond them is undefined (the sanitizer stops the tests on one). The codes at the
// ends of each range load, come back on save, and are what the host hands out.
TEST(ModelFile, CodesTheHostHasNoValueForAreRefused)
{
    const Guid unitType = *Guid::Parse("8D116ECE-1738-47D9-BD9C-172411E20B8F");  // a definition of the example
    struct Field {
        const char* name;
        const char* find;     // text in the example to replace
        const char* replace;  // its replacement, "%" standing for the value
        const char* where;
        const char* problem;  // expected part of the message
        std::vector<const char*> refused;
        std::vector<int> kept;
        std::function<int(const Project&)> read;
        std::function<int()> handedOut;  // the code through the host's functions, where it has one
    };
    const Field fields[] = {
        {"measure type",
         "\"measureType\": 1,",
         "\"measureType\": %,",
         "/propertyGroups/0/definitions/1/measureType",
         "expected an integer from 0 to 5, found ",
         {"-1", "6", "8", "1000", "4294967296"},
         {0, 5},
         [](const Project& p) { return p.propertyGroups[0].definitions[1].measureType; },
         [&] {
             API_PropertyDefinition d;
             d.guid = ProjectDriver::ToApiGuid(unitType);
             EXPECT_EQ(ACAPI_Property_GetPropertyDefinition(d), NoError);
             return static_cast<int>(d.measureType);
         }},
        {"library part type",
         "AAB0D1BC52D9}\",\n      \"type\": 2,",
         "AAB0D1BC52D9}\",\n      \"type\": %,",
         "/libraryParts/0/type",
         "expected an integer from 2 to 6, found ",
         {"0", "1", "7", "8", "20", "-2"},
         {2, 6},
         [](const Project& p) { return p.libraryParts[0].type; },
         [] {
             API_LibPart part;
             part.index = 1;
             EXPECT_EQ(ACAPI_LibraryPart_Get(&part), NoError);
             return static_cast<int>(part.typeID);
         }},
        {"parameter type",
         "\"name\": \"A\",\n          \"type\": 2,",
         "\"name\": \"A\",\n          \"type\": %,",
         "/libraryParts/0/parameters/0/type",
         "(the host has types 1 to 17)",
         {"0", "18", "-1"},
         {1, 17},
         [](const Project& p) { return p.libraryParts[0].parameters[0].type; },
         nullptr},
        {"database type",
         "FB29\",\n      \"type\": 12,",
         "FB29\",\n      \"type\": %,",
         "/databases/2/type",
         "(types 1, 2, 3, 5, 9, 10, 11 and 12 have)",
         {"0", "4", "6", "13", "-1"},
         {3, 11},
         [](const Project& p) { return p.databases[2].type; },
         nullptr},
        {"element type",
         "C33A4F\",\n      \"type\": 1,",
         "C33A4F\",\n      \"type\": %,",
         "/elements/0/type",
         "the host has types 1 to 11, 15, 17, 18, 24, 25, 37, 44, 45, 47 and 51 to 53 (1 wall, ",
         {"0", "12", "16", "46", "54", "200", "-1"},
         {1, 10, 17, 24, 25, 37, 44, 45, 47, 51, 53},
         [](const Project& p) { return p.elements[0].type; },
         [] {
             API_Elem_Head head;
             head.guid = ProjectDriver::ToApiGuid(ProjectDriver::Model().elements[0].guid);
             EXPECT_EQ(ACAPI_Element_GetHeader(&head, 0), NoError);
             return static_cast<int>(head.type.typeID);
         }},
        {"favourite's element type",
         "\"libraryParts\": [",
         "\"favorites\": [{\"name\": \"F\", \"elementType\": %}],\n  \"libraryParts\": [",
         "/favorites/0/elementType",
         "expected an integer from 1 to 1024, found ",
         {"0", "1025"},
         {1, 1024},
         [](const Project& p) { return p.favorites[0].elementType; },
         nullptr},
    };
    const std::string example = ReadFile(examplePath);
    auto with = [&](const Field& f, const std::string& value) {
        std::string text = example;
        const auto at = text.find(f.find);
        EXPECT_NE(at, std::string::npos) << f.find;
        std::string replace = f.replace;
        replace.replace(replace.find('%'), 1, value);
        return text.replace(at, std::string(f.find).size(), replace);
    };
    for (const Field& f : fields) {
        for (const char* value : f.refused) {
            try {
                ModelFile::Parse(with(f, value), "house.json");
                ADD_FAILURE() << f.name << " " << value << " accepted";
            } catch (const ModelFileError& e) {
                EXPECT_EQ(e.Where(), f.where) << e.what();
                EXPECT_NE(e.Problem().find(f.problem), std::string::npos) << e.what();
            }
        }
        for (int value : f.kept) {
            const Project read = ModelFile::Parse(with(f, std::to_string(value)), "house.json");
            EXPECT_EQ(f.read(read), value) << f.name;
            const Project again = ModelFile::Parse(ModelFile::Serialize(read), "saved.json");
            EXPECT_TRUE(again == read) << f.name << " " << value << " changed on save";
            if (f.handedOut) {
                ProjectDriver::OpenProject(read);
                EXPECT_EQ(f.handedOut(), value) << f.name;
            }
        }
    }
}

// A model may hold layers on any kind, and every reader of elements (a plain element, and one
// with a key only the full reader takes) keeps them as they stand, so a save writes them back;
// the host's quantities give them out for the kinds that have layers alone, and none for
// annotations, the lines of views and openings.
TEST(ModelFile, LayersOnlyOnKindsThatHaveThem)
{
    auto model = [](int type, const std::string& more) {
        return R"({"format": "zelvana-model", "version": 1,
  "attributes": {"layers": [{"index": 1, "name": "L", "guid": "13DEEF86-AB10-41D0-B646-E1F40A097C97"}],
    "buildingMaterials": [{"index": 1, "name": "Concrete", "guid": "13DEEF86-AB10-41D0-B646-E1F40A097C98"}]},
  "elements": [{"guid": "58D5563D-AB2C-431E-A315-128862C33A4F", "type": )" +
               std::to_string(type) +
               R"(, "layer": 1, "composites": [{"buildingMaterial": 1, "volume": 2.0, "projectedArea": 3.0}])" + more +
               "}]}";
    };
    const std::vector<CompositeQuantity> held = {{1, 2.0, 3.0}};
    struct KindCase {
        int type;
        bool layers;  // the host gives them out
    };
    constexpr KindCase Kinds[] = {{1, true},   {4, true},   {11, false}, {15, false}, {18, false},
                                  {24, false}, {25, false}, {37, true},  {44, false}, {45, true},
                                  {47, true},  {51, true},  {52, false}, {53, false}};
    for (const std::string more : {"", R"(, "z": 0.5)"}) {
        for (const KindCase& kind : Kinds) {
            SCOPED_TRACE(std::to_string(kind.type) + more);
            const Project loaded = ModelFile::Parse(model(kind.type, more), "kinds.json");
            EXPECT_EQ(loaded.elements[0].composites, held);
            const Project saved = ModelFile::Parse(ModelFile::Serialize(loaded), "kinds.json");
            EXPECT_EQ(saved.elements[0].composites, held);

            ProjectDriver::OpenProject(loaded);
            GS::Array<API_CompositeQuantity> composites;
            composites.Push(API_CompositeQuantity{});  // what the caller's array held is not kept
            API_Quantities quantities;
            quantities.composites = &composites;
            ASSERT_EQ(ACAPI_Element_GetQuantities(ProjectDriver::ToApiGuid(ProjectDriver::Model().elements[0].guid),
                                                  nullptr, &quantities, nullptr),
                      NoError);
            if (!kind.layers) {
                EXPECT_EQ(composites.GetSize(), 0u);
                continue;
            }
            ASSERT_EQ(composites.GetSize(), 1u);
            EXPECT_EQ(composites[0].buildMatIndex, 1);
            EXPECT_EQ(composites[0].volume, 2.0);
            EXPECT_EQ(composites[0].projectedArea, 3.0);
        }
    }
}

// A NUL byte is where the JSON library's parser takes the text to end; bytes after the model
// are refused at their place all the same, whether the model is read from a file or a text.
TEST(ModelFile, BytesAfterANulAreRefusedAtTheirPlace)
{
    const zelvana_test::ScratchFolder scratch("model-nul");
    const std::string example = ReadFile(examplePath);
    const auto lines = std::count(example.begin(), example.end(), '\n');
    const std::string column = std::to_string(example.size() - example.rfind('\n'));
    const std::string nulAtTheEnd = "line " + std::to_string(lines + 1) + ", column " + column;
    const struct {
        std::string tail;
        std::string where;
    } cases[] = {
        {std::string("\0garbage{", 9), nulAtTheEnd},
        {std::string(1, '\0'), nulAtTheEnd},
        {std::string("\n \0}", 4), "line " + std::to_string(lines + 2) + ", column 2"},
    };
    for (const auto& c : cases) {
        const std::string text = example + c.tail;
        const std::string file = (scratch.folder / "nul.json").string();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        for (const bool fromFile : {true, false}) {
            try {
                if (fromFile)
                    ModelFile::Load(file);
                else
                    ModelFile::Parse(text, file);
                ADD_FAILURE() << "took the model with " << c.where << (fromFile ? " from the file" : " as text");
            } catch (const ModelFileError& e) {
                EXPECT_EQ(e.Where(), c.where) << e.what();
                EXPECT_EQ(e.Problem(), "syntax error while parsing value - unexpected NUL byte; expected end of input")
                    << e.what();
            }
        }
    }
    // The same model without them loads.
    EXPECT_NO_THROW(ModelFile::Parse(example, "house.json"));
}
