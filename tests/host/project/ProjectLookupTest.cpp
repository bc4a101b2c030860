// Finding things in the open project by GUID or index stays right whatever changed the lists:
// the host's own changes, a rolled-back command, a new project, and tests changing the lists
// directly. Every lookup is compared with a plain walk of the lists. Also: a model file read
// while it is parsed gives the messages of reading it whole, and the writer's text is the
// library's own pretty print of the document.
#include "ModelFile.hpp"
#include "ProjectDriver.hpp"

#include "ACAPinc.h"
#include "FileContents.hpp"
#include "ScratchFolder.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Host;

namespace {

const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

using zelvana_test::ReadFile;

GSErrCode Undoable(const std::function<GSErrCode()>& f)
{
    return ACAPI_CallUndoableCommand("test", f);
}

// The first of equal keys, as the lists are documented to be searched.
template <class List, class Pred>
auto* Walk(List& list, Pred pred)
{
    for (auto& x : list)
        if (pred(x))
            return &x;
    return static_cast<typename List::value_type*>(nullptr);
}

const ClassificationItem* WalkItems(const std::vector<ClassificationItem>& items, const Guid& g)
{
    for (const auto& i : items) {
        if (i.guid == g)
            return &i;
        if (const auto* found = WalkItems(i.children, g))
            return found;
    }
    return nullptr;
}

class ProjectLookup : public testing::Test {
protected:
    void SetUp() override { ProjectDriver::OpenFile(examplePath); }

    Project& P() { return ProjectDriver::Model(); }

    // Every GUID and index the project has, plus the ones it had: each lookup must give what a
    // walk of the lists gives, through the Project and through the ACAPI.
    void ExpectLookupsMatchWalks()
    {
        Project& p = P();
        for (const Guid& g : KnownGuids()) {
            SCOPED_TRACE(g.ToString());
            Element* e = Walk(p.elements, [&](const Element& x) { return x.guid == g; });
            EXPECT_EQ(p.FindElement(g), e);
            API_Elem_Head head{};
            head.guid = ProjectDriver::ToApiGuid(g);
            GSErrCode err = ACAPI_Element_GetHeader(&head, 0);
            if (e == nullptr || e->database != ProjectDriver::CurrentDatabase()) {
                EXPECT_EQ(err, APIERR_BADID);
            } else {
                EXPECT_EQ(err, NoError);
                EXPECT_EQ(head.layer, e->layer);
                EXPECT_EQ(static_cast<int>(head.type.typeID), e->type);
            }

            EXPECT_EQ(p.FindGroup(g), Walk(p.propertyGroups, [&](const PropertyGroup& x) { return x.guid == g; }));

            PropertyGroup* group = nullptr;
            PropertyDefinition* def = p.FindDefinition(g, &group);
            PropertyDefinition* walked = nullptr;
            PropertyGroup* walkedGroup = nullptr;
            for (auto& grp : p.propertyGroups)
                if (walked == nullptr)
                    if ((walked = Walk(grp.definitions, [&](const PropertyDefinition& x) { return x.guid == g; })) !=
                        nullptr)
                        walkedGroup = &grp;
            EXPECT_EQ(def, walked);
            if (walked != nullptr) {
                EXPECT_EQ(group, walkedGroup);
            }

            ClassificationSystem* system = nullptr;
            const ClassificationItem* item = p.FindClassificationItem(g, &system);
            const ClassificationItem* walkedItem = nullptr;
            const ClassificationSystem* walkedSystem = nullptr;
            for (const auto& s : p.classificationSystems)
                if (walkedItem == nullptr && (walkedItem = WalkItems(s.items, g)) != nullptr)
                    walkedSystem = &s;
            EXPECT_EQ(item, walkedItem);
            if (walkedItem != nullptr) {
                EXPECT_EQ(system, walkedSystem);
            }
        }
        for (int type : {LayerType, PenType, FillType, SurfaceType, BuildingMaterialType})
            for (int index = -1; index < 12; ++index)
                EXPECT_EQ(p.FindAttribute(type, index),
                          Walk(*p.Attributes(type), [&](const Attribute& a) { return a.index == index; }))
                    << type << " " << index;
        for (int index = -1; index < 12; ++index)
            EXPECT_EQ(p.FindLibraryPart(index),
                      Walk(p.libraryParts, [&](const LibraryPart& x) { return x.index == index; }));
    }

    std::vector<Guid> KnownGuids()
    {
        Project& p = P();
        std::vector<Guid> all = seen;
        auto items = [&](auto& self, const std::vector<ClassificationItem>& list) -> void {
            for (const auto& i : list) {
                all.push_back(i.guid);
                self(self, i.children);
            }
        };
        for (const auto& e : p.elements)
            all.push_back(e.guid);
        for (const auto& g : p.propertyGroups) {
            all.push_back(g.guid);
            for (const auto& d : g.definitions)
                all.push_back(d.guid);
        }
        for (const auto& s : p.classificationSystems)
            items(items, s.items);
        all.push_back(Guid::Generate());
        seen = all;
        return all;
    }

    std::vector<Guid> seen;
};

}  // namespace

TEST_F(ProjectLookup, ElementsAreFoundThroughEveryChangeOfTheList)
{
    ExpectLookupsMatchWalks();

    // The host's own insert: an object placed by the add-on.
    API_Element element{};
    element.header.type = API_ObjectID;
    API_ElementMemo memo{};
    ASSERT_EQ(ACAPI_Element_GetDefaults(&element, &memo), NoError);
    element.object.libInd = 5;
    ASSERT_EQ(Undoable([&] { return ACAPI_Element_Create(&element, &memo); }), NoError);
    ASSERT_NE(P().FindElement(ProjectDriver::FromApiGuid(element.header.guid)), nullptr);
    ExpectLookupsMatchWalks();

    // A command that places an object and then fails leaves no trace: the object is gone.
    API_Element rolledBack = element;
    EXPECT_EQ(Undoable([&] {
                  EXPECT_EQ(ACAPI_Element_Create(&rolledBack, &memo), NoError);
                  EXPECT_NE(P().FindElement(ProjectDriver::FromApiGuid(rolledBack.header.guid)), nullptr);
                  return APIERR_CANCEL;
              }),
              APIERR_CANCEL);
    EXPECT_EQ(P().FindElement(ProjectDriver::FromApiGuid(rolledBack.header.guid)), nullptr);
    seen.push_back(ProjectDriver::FromApiGuid(rolledBack.header.guid));
    ExpectLookupsMatchWalks();

    // Changes made straight to the list: a delete that moves every later element, an insert
    // in front, a GUID changed in place, a duplicate behind the first, a move of the whole list.
    Guid erased = P().elements[1].guid;
    P().elements.erase(P().elements.begin() + 1);
    EXPECT_EQ(P().FindElement(erased), nullptr);
    ExpectLookupsMatchWalks();

    Element front = P().elements.back();
    front.guid = Guid::Generate();
    front.layer = 3;
    P().elements.insert(P().elements.begin(), front);
    ExpectLookupsMatchWalks();

    Guid renamed = P().elements[4].guid;
    P().elements[4].guid = Guid::Generate();
    EXPECT_EQ(P().FindElement(renamed), nullptr);
    ExpectLookupsMatchWalks();

    for (int i = 0; i < 3; ++i) {
        Element appended = P().elements[static_cast<std::size_t>(i)];
        appended.guid = Guid::Generate();
        appended.layer = 1 + i;
        P().elements.push_back(appended);
    }
    ExpectLookupsMatchWalks();
    std::swap(P().elements.front(), P().elements.back());
    P().elements.push_back(P().elements[3]);
    P().elements[3].guid = Guid::Generate();
    ExpectLookupsMatchWalks();

    Element twin = P().elements[2];
    twin.layer = 4;
    P().elements.push_back(twin);
    EXPECT_EQ(P().FindElement(twin.guid), &P().elements[2]);

    std::vector<Element> moved = std::move(P().elements);
    P().elements = std::move(moved);
    ExpectLookupsMatchWalks();
    P().elements.clear();
    ExpectLookupsMatchWalks();

    // Opening another project drops what was known of this one.
    Project copy = P();
    ProjectDriver::OpenFile(examplePath);
    ExpectLookupsMatchWalks();
    ProjectDriver::OpenProject(copy);
    ExpectLookupsMatchWalks();
}

TEST_F(ProjectLookup, DefinitionsGroupsItemsAndAttributesFollowTheirLists)
{
    ExpectLookupsMatchWalks();

    // Through the ACAPI: a new group and definition, a definition moved to another group, a
    // deleted definition, and the same again rolled back.
    API_PropertyGroup group;
    group.name = "Second";
    ASSERT_EQ(Undoable([&] { return ACAPI_Property_CreatePropertyGroup(group); }), NoError);
    API_PropertyDefinition definition;
    definition.groupGuid = group.guid;
    definition.name = "Note";
    definition.collectionType = API_PropertySingleCollectionType;
    definition.valueType = API_PropertyStringValueType;
    definition.canValueBeEditable = true;
    ASSERT_EQ(Undoable([&] { return ACAPI_Property_CreatePropertyDefinition(definition); }), NoError);
    ExpectLookupsMatchWalks();

    API_PropertyDefinition first;
    first.guid = ProjectDriver::ToApiGuid(P().propertyGroups[0].definitions[0].guid);
    ASSERT_EQ(ACAPI_Property_GetPropertyDefinition(first), NoError);
    first.groupGuid = group.guid;
    ASSERT_EQ(Undoable([&] { return ACAPI_Property_ChangePropertyDefinition(first); }), NoError);
    ASSERT_EQ(ACAPI_Property_GetPropertyDefinition(first), NoError);
    EXPECT_EQ(first.groupGuid, group.guid);
    ExpectLookupsMatchWalks();

    EXPECT_EQ(Undoable([&] {
                  EXPECT_EQ(ACAPI_Property_DeletePropertyDefinition(definition.guid), NoError);
                  EXPECT_EQ(ACAPI_Property_GetPropertyDefinition(definition), APIERR_BADID);
                  return APIERR_CANCEL;
              }),
              APIERR_CANCEL);
    EXPECT_EQ(ACAPI_Property_GetPropertyDefinition(definition), NoError);
    ASSERT_EQ(Undoable([&] { return ACAPI_Property_DeletePropertyDefinition(definition.guid); }), NoError);
    EXPECT_EQ(ACAPI_Property_GetPropertyDefinition(definition), APIERR_BADID);
    ExpectLookupsMatchWalks();

    // Straight to the lists: groups swapped, an item added deep in a tree and one removed,
    // attributes renumbered and removed, a library part removed.
    std::swap(P().propertyGroups.front(), P().propertyGroups.back());
    ExpectLookupsMatchWalks();

    ClassificationSystem& system = P().classificationSystems.front();
    ASSERT_FALSE(system.items.empty());
    ClassificationItem deep{Guid::Generate(), "Z.9", "Deep", "", {}};
    ClassificationItem* parent = &system.items.front();
    while (!parent->children.empty())
        parent = &parent->children.front();
    parent->children.push_back(deep);
    ExpectLookupsMatchWalks();
    system.items.erase(system.items.begin());
    ExpectLookupsMatchWalks();

    P().buildingMaterials.front().index = 11;
    P().layers.erase(P().layers.begin());
    P().libraryParts.erase(P().libraryParts.begin() + 1);
    ExpectLookupsMatchWalks();
}

// A failed command leaves no trace, whatever it changed in the elements; the elements are
// copied for that only by a command that changes them.
TEST_F(ProjectLookup, EveryChangeOfElementsIsUndoneByAFailedCommand)
{
    auto api = [](const char* guid) { return ProjectDriver::ToApiGuid(*Guid::Parse(guid)); };
    auto element = [&](std::size_t i) { return ProjectDriver::ToApiGuid(P().elements[i].guid); };
    auto definition = [&](const char* guid) {
        API_PropertyDefinition d;
        d.guid = api(guid);
        EXPECT_EQ(ACAPI_Property_GetPropertyDefinition(d), NoError);
        return d;
    };
    const char* percentage = "AE97BA94-D0ED-482F-8F6D-05584EF8AA38";
    const char* include = "92276658-1E27-41C0-8A6A-63EC24EDE6A4";
    const char* elementGwp = "6B4CB242-4A23-4596-A217-BEADDBC496CB";

    const std::vector<std::pair<const char*, std::function<GSErrCode()>>> changes = {
        {"place an object",
         [&] {
             API_Element e{};
             e.header.type = API_ObjectID;
             API_ElementMemo memo{};
             ACAPI_Element_GetDefaults(&e, &memo);
             e.object.libInd = 5;
             return ACAPI_Element_Create(&e, &memo);
         }},
        {"change parameters",
         [&] {
             API_ElementMemo memo;
             EXPECT_EQ(ACAPI_Element_GetMemo(element(7), &memo, APIMemoMask_AddPars), NoError);
             (*memo.params)[0].value.real = 7.5;
             GSErrCode err = ACAPI_Element_ChangeMemo(element(7), APIMemoMask_AddPars, &memo);
             ACAPI_DisposeElemMemoHdls(&memo);
             return err;
         }},
        {"set a property value",
         [&] {
             GS::Array<API_PropertyDefinition> defs;
             defs.Push(definition(percentage));
             GS::Array<API_Property> values;
             EXPECT_EQ(ACAPI_Element_GetPropertyValues(element(1), defs, values), NoError);
             values[0].value.singleVariant.variant.doubleValue = 10.0;
             return ACAPI_Element_SetProperties(element(1), values);
         }},
        {"classify",
         [&] { return ACAPI_Element_AddClassificationItem(element(4), api("9531985D-5D9D-49F8-9818-E811892F902B")); }},
        {"lock",
         [&] {
             GS::Array<API_Guid> guids;
             guids.Push(element(0));
             return ACAPI_Grouping_Tool(guids, APITool_Lock, nullptr);
         }},
        {"retype a definition that elements hold",
         [&] {
             API_PropertyDefinition d = definition(percentage);
             d.valueType = API_PropertyStringValueType;
             d.defaultValue.basicValue.variantStatus = API_VariantStatusNull;
             return ACAPI_Property_ChangePropertyDefinition(d);
         }},
        {"narrow a definition that elements hold",
         [&] {
             API_PropertyDefinition d = definition(include);
             d.availability.Clear();
             return ACAPI_Property_ChangePropertyDefinition(d);
         }},
        {"delete a definition that elements hold",
         [&] { return ACAPI_Property_DeletePropertyDefinition(api(elementGwp)); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ProjectDriver::OpenFile(examplePath);
        const Project before = P();
        EXPECT_EQ(Undoable([&] {
                      EXPECT_EQ(change(), NoError);
                      EXPECT_NE(P().elements, before.elements);
                      return APIERR_CANCEL;
                  }),
                  APIERR_CANCEL);
        EXPECT_EQ(P(), before);
        for (const Element& e : P().elements)
            EXPECT_EQ(P().FindElement(e.guid), &e);
        // Done for good, the change stays.
        EXPECT_EQ(Undoable(change), NoError);
        EXPECT_NE(P().elements, before.elements);
    }

    // A command on materials alone, failed or done, leaves the elements where they were.
    ProjectDriver::OpenFile(examplePath);
    const Element* first = P().elements.data();
    for (GSErrCode outcome : {APIERR_CANCEL, NoError}) {
        Project before = P();
        EXPECT_EQ(Undoable([&] {
                      P().buildingMaterials[0].density += 1.0;
                      return outcome;
                  }),
                  outcome);
        EXPECT_EQ(P().elements.data(), first);
        EXPECT_EQ(P() == before, outcome != NoError);
    }
}

// "<where>: <problem>" of the refusal of a model text, or "accepted".
static std::string Refusal(const std::string& text)
{
    try {
        ModelFile::Parse(text, "x.json");
    } catch (const ModelFileError& e) {
        return e.Where() + ": " + e.Problem();
    }
    return std::string("accepted");
}

// Keys after the elements, or faults before and after them in the file: the messages are
// those of a whole document read first and checked afterwards.
TEST(ModelFileStreaming, FaultsAreReportedAsForTheWholeDocument)
{
    const Project expected = ModelFile::Load(examplePath);
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(ReadFile(examplePath));

    // Elements first, everything they refer to afterwards.
    nlohmann::ordered_json reordered;
    reordered["elements"] = doc["elements"];
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "elements")
            reordered[it.key()] = it.value();
    EXPECT_EQ(ModelFile::Parse(reordered.dump(), "x.json"), expected);


    nlohmann::ordered_json badElement = doc;
    badElement["elements"][2]["layer"] = 99;
    EXPECT_EQ(Refusal(badElement.dump()), "/elements/2/layer: no layer with index 99");

    // A syntax error after the faulty element still comes first.
    std::string truncated = badElement.dump(2);
    truncated.pop_back();
    EXPECT_EQ(Refusal(truncated).rfind("line ", 0), 0u) << Refusal(truncated);

    // So does a fault of the top level after the elements, and one before them.
    nlohmann::ordered_json extra = badElement;
    extra["extra"] = 1;
    EXPECT_EQ(Refusal(extra.dump()), "/extra: unknown key \"extra\"");
    nlohmann::ordered_json badHead = badElement;
    badHead["version"] = 2;
    EXPECT_EQ(Refusal(badHead.dump()).rfind("/version: version 2 is not supported", 0), 0u);

    // An element's GUID used before by an attribute, and twice among elements.
    nlohmann::ordered_json taken = doc;
    taken["elements"][3]["guid"] = doc["attributes"]["layers"][0]["guid"];
    EXPECT_EQ(Refusal(taken.dump()), "/elements/3/guid: GUID " + std::string(doc["attributes"]["layers"][0]["guid"]) +
                                         " is already used at /attributes/layers/0/guid");
    nlohmann::ordered_json twice = doc;
    twice["elements"][5]["guid"] = doc["elements"][1]["guid"];
    EXPECT_EQ(Refusal(twice.dump()), "/elements/5/guid: GUID " + std::string(doc["elements"][1]["guid"]) +
                                         " is already used at /elements/1/guid");

    // The elements key twice: the last one holds, as for the whole document.
    std::string doubled = doc.dump();
    doubled.insert(1, "\"elements\": [], ");
    EXPECT_EQ(ModelFile::Parse(doubled, "x.json"), expected);
    std::string emptied = doc.dump();
    emptied.insert(emptied.size() - 1, ", \"elements\": []");
    EXPECT_TRUE(ModelFile::Parse(emptied, "x.json").elements.empty());

    // Elements that are not a list.
    nlohmann::ordered_json notList = doc;
    notList["elements"] = nlohmann::ordered_json::object();
    EXPECT_EQ(Refusal(notList.dump()), "/elements: expected an array, found an object");
}

// A file is parsed straight from the disk and a text from memory: same projects, same messages.
TEST(ModelFileStreaming, AFileLoadsAsItsTextParses)
{
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(ReadFile(examplePath));
    nlohmann::ordered_json reordered;
    reordered["elements"] = doc["elements"];
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "elements")
            reordered[it.key()] = it.value();
    nlohmann::ordered_json badElement = doc;
    badElement["elements"][4]["composites"][0]["buildingMaterial"] = 77;
    std::string truncated = doc.dump(2);
    truncated.resize(truncated.size() / 2);
    std::string overflow = doc.dump(2);
    overflow.replace(overflow.find("\"version\": 1"), 12, "\"version\": 1e999");

    const zelvana_test::ScratchFolder scratch("zelvana-stream");
    auto path = scratch.folder / "m.json";
    for (const std::string& text :
         {doc.dump(2), reordered.dump(), badElement.dump(1), truncated, overflow, std::string()}) {
        std::ofstream(path, std::ios::binary) << text;
        auto outcome = [&](const std::function<Project()>& read) {
            try {
                return ModelFile::Serialize(read());
            } catch (const ModelFileError& e) {
                return std::string(e.what());
            }
        };
        std::string parsed = outcome([&] { return ModelFile::Parse(text, path.string()); });
        EXPECT_EQ(outcome([&] { return ModelFile::Load(path); }), parsed);
        if (text == overflow) {
            // The parser's refusal of a number too large is a message with its place too.
            EXPECT_NE(parsed.find(": line "), std::string::npos) << parsed;
            EXPECT_NE(parsed.find(": number overflow parsing '1e999"), std::string::npos) << parsed;
        }
    }
}

// A pipe could be fed for ever (and opening one waits for a writer): it is refused at once, as
// is any file that is not a regular one.
TEST(ModelFileStreaming, APipeIsRefusedWithoutWaitingForAWriter)
{
    const zelvana_test::ScratchFolder scratch("zelvana-pipe");
    auto fifo = scratch.folder / "model.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        ModelFile::Load(fifo);
        ADD_FAILURE() << "a pipe was read";
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.Where(), "/");
        EXPECT_EQ(e.Problem().rfind("is not a regular file", 0), 0u) << e.what();
    }
}

// Nesting is refused beyond its bound and read up to it; a classification tree as deep as the
// host allows loads and saves back, one level more is refused by name.
TEST(ModelFileStreaming, NestingAndTreeDepthHaveTheirBounds)
{
    const std::string head = R"({"format": "zelvana-model", "version": 1, "project": {"name": )";
    auto nested = [&](std::size_t levels) {
        // The root object and "project" are two levels already.
        return head + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}}";
    };
    EXPECT_EQ(Refusal(nested(ModelFile::MaxNesting)), "/project/name: expected a text, found an array");
    EXPECT_EQ(Refusal(nested(ModelFile::MaxNesting + 1)), "line 1, column " +
                                                              std::to_string(head.size() + ModelFile::MaxNesting - 1) +
                                                              ": nesting deeper than 256 levels");

    auto tree = [](std::size_t levels) {
        Project p = NewEmptyProject();
        ClassificationSystem sys{Guid::Generate(), "Deep", "", "", "1", Date{}, {}};
        sys.items.push_back(ClassificationItem{Guid::Generate(), "0", "", "", {}});
        ClassificationItem* at = &sys.items.back();
        for (std::size_t i = 1; i < levels; ++i) {
            at->children.push_back(ClassificationItem{Guid::Generate(), std::to_string(i), "", "", {}});
            at = &at->children.back();
        }
        p.classificationSystems.push_back(std::move(sys));
        return p;
    };
    const Project deepest = tree(ClassificationItem::MaxDepth);
    EXPECT_EQ(ModelFile::Parse(ModelFile::Serialize(deepest), "x.json"), deepest);
    const std::string tooDeep = Refusal(ModelFile::Serialize(tree(ClassificationItem::MaxDepth + 1)));
    EXPECT_NE(tooDeep.find("/children: classification items nest deeper than 100 levels"), std::string::npos)
        << tooDeep;
}

// The text is written element by element; it must be exactly the library's pretty print of
// the whole document, so files look the same whoever wrote them.
TEST(ModelFileWriting, TextIsThePrettyPrintOfTheDocument)
{
    for (Project p : {ModelFile::Load(examplePath), NewEmptyProject()}) {
        std::string text = ModelFile::Serialize(p);
        EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
        EXPECT_EQ(ModelFile::Parse(text, "x.json"),
                  ModelFile::Parse(ModelFile::Serialize(ModelFile::Parse(text, "x.json")), "y.json"));
    }

    // A text that is not UTF-8 is refused and leaves the earlier file and no partial one.
    const zelvana_test::ScratchFolder scratch("zelvana-write");
    const std::filesystem::path& dir = scratch.folder;
    auto path = dir / "model.json";
    Project p = ModelFile::Load(examplePath);
    ModelFile::Save(p, path);
    const std::string before = ReadFile(path);
    p.elements.back().extra->parameters.push_back(Parameter{});
    p.elements.back().extra->parameters.back().name = "bad";
    p.elements.back().extra->parameters.back().type = TextParameter;
    p.elements.back().extra->parameters.back().text = "\xff\xfe";
    try {
        ModelFile::Save(p, path);
        FAIL();
    } catch (const ModelFileError& e) {
        EXPECT_EQ(e.Problem().rfind("cannot write the project: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

// The host lets a classification tree grow as deep as a model file can hold it, and no deeper;
// the walks over it (lookup, id check, GUID check) take no stack per level.
TEST(ClassificationTree, GrowsToItsBoundAndNoFurther)
{
    ProjectDriver::OpenFile(examplePath);
    ASSERT_EQ(Undoable([&] {
                  API_ClassificationSystem sys;
                  sys.name = "Deep";
                  EXPECT_EQ(ACAPI_Classification_CreateClassificationSystem(sys), NoError);
                  API_Guid parent = APINULLGuid;
                  for (std::size_t level = 1; level <= ClassificationItem::MaxDepth + 1; ++level) {
                      API_ClassificationItem item;
                      item.id = GS::UniString(("L" + std::to_string(level)).c_str());
                      const GSErrCode err =
                          ACAPI_Classification_CreateClassificationItem(item, sys.guid, parent, APINULLGuid);
                      EXPECT_EQ(err, level <= ClassificationItem::MaxDepth ? NoError : APIERR_BADPARS) << level;
                      if (err != NoError)
                          break;
                      parent = item.guid;
                  }
                  API_ClassificationItem deepest;
                  deepest.guid = parent;
                  EXPECT_EQ(ACAPI_Classification_GetClassificationItem(deepest), NoError);
                  EXPECT_EQ(deepest.id, GS::UniString(("L" + std::to_string(ClassificationItem::MaxDepth)).c_str()));
                  return NoError;
              }),
              NoError);
    const Project& grown = ProjectDriver::Model();
    EXPECT_EQ(ModelFile::Parse(ModelFile::Serialize(grown), "x.json"), grown);
}
