// Reading a model file in one pass, whatever the order of its keys: every field is checked where
// it stands, and the references between parts (layers, materials, definitions, classification
// items, library parts, databases) are checked before the project is handed out. The first
// fault ends the load with a message naming the file, the place and the problem.
#include "ModelFile.hpp"
#include "ModelFileChecks.hpp"
#include "ModelFileExtras.hpp"
#include "ModelFileKeys.hpp"

#include "EarlierKeys.hpp"

#include "ACAPI/LibraryPart.hpp"
#include "ACAPI/PropertyTypes.hpp"
#include "InputFile.hpp"
#include "ModelFileStreamer.hpp"
#include "QuickJsonReader.hpp"
#include "RecordedJson.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <istream>
#include <iterator>
#include <limits>
#include <new>
#include <set>
#include <span>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Host {

// The exception's message joins the three parts as "file: where: problem", and the parts are also
// kept one by one. The loader puts a JSON pointer such as "/elements/3/layer" in the middle part.
// The file-level paths below put "/" there.
ModelFileError::ModelFileError(std::string f, std::string w, std::string p)
    : std::runtime_error(f + ": " + w + ": " + p), file(std::move(f)), where(std::move(w)), problem(std::move(p))
{}

namespace {

using Json = nlohmann::ordered_json;

namespace Keys = ModelFileKeys;

// Holds everything one load gathers. While the file is parsed, each element goes to
// ReadPlainElement or ReadElement in file order and is kept in `project.elements`, and its raw
// property values are set aside. A replaced "elements" list goes through ForgetElements. Once
// parsing ends, Read is called once: it reads every other part of the document and then links each
// kept element to them. Any check that does not hold ends the load through Fail, with the pointer
// of the value at fault.
class Loader : public ModelFileChecks {
public:
    explicit Loader(std::string fileName) : ModelFileChecks(std::move(fileName)) {}

    // The project from a parsed document whose elements were handed to ReadElement while it was
    // parsed; `elementFault`, when set, is what reading the element after the last one kept threw.
    Project Read(const Json& root, std::exception_ptr elementFault);
    // Checks an element on its own (what it holds, not what it names) and keeps it.
    void ReadElement(Json& j, std::size_t i);
    // The same for an element as recorded while parsing, when it is of the plain kind that
    // holds no fault (then true); anything else is left to ReadElement.
    bool ReadPlainElement(const RecordedJson& r, std::size_t i);
    // Room for as many elements as a file of `bytes` can hold. Only the room that is filled is
    // ever touched, so this costs address space, not memory, and spares the growing list its
    // copies (at a million elements, the last one alone would hold the list twice).
    void RoomFor(std::uint64_t bytes)
    {
        // The smallest element: {"guid": "...", "type": 1, "layer": 1} and a comma.
        constexpr std::uint64_t SmallestElementBytes = 64;
        // 16 << 20 is 16,777,216 elements at most. For example, a 64 MiB file gives 67,108,864 /
        // 64 = 1,048,576 reserved places, well under the cap.
        constexpr std::uint64_t MostElementsReserved = std::uint64_t{16} << 20;
        // A failed reservation leaves the vector as it was, so the load goes on without the room.
        try {
            project.elements.reserve(
                static_cast<std::size_t>(std::min(bytes / SmallestElementBytes, MostElementsReserved)));
        } catch (const std::bad_alloc&) {
            // Then the list grows as it goes.
        }
    }
    // A second "elements" list replaces the first.
    void ForgetElements()
    {
        // Pending values are keyed by element position, so any left from the old list would be
        // attached to the new list's elements at the same positions.
        project.elements.clear();
        // The fault of the old list is cleared by the caller's onElementsReplaced, next to this
        // call.
        pendingValues.clear();
    }

private:
    // Where each GUID was first used, for the message about a second use: an element's
    // position (marked by the top bit of the table's 32; elements are by far the most) or an
    // entry of `places`.
    static constexpr std::size_t ElementPlace = std::size_t{1} << 31;
    // Takes a value stored in `guidsSeen`. For example, element 5 is stored as 5 | ElementPlace
    // and spelt "/elements/5/guid". A value without the mark is an index into `places`.
    std::string Pointer(std::size_t place) const
    {
        // The mark is the top bit of a 32-bit count, so element positions below 2^31 and `places`
        // indexes never collide.
        if ((place & ElementPlace) != 0)
            return "/elements/" + std::to_string(place & ~ElementPlace) + "/guid";
        return places[place];
    }

    // For each GUID used so far, where it was first used. NewGuid fills it for the project's parts
    // and LinkElement for elements. Read empties it before the owners are looked up.
    PositionTable<Guid, GuidHash> guidsSeen;
    // The pointers of non-element GUIDs, in the order NewGuid registered them. Each has the index
    // that NewGuid stored in `guidsSeen`.
    std::vector<std::string> places;
    // The GUIDs of the classification items read, which lists of items are checked against: a
    // table of the project's own would take a path of positions for each item.
    PositionTable<Guid, GuidHash> itemGuids;
    // The project's views, once they are all read.
    Guid floorPlan;
    // The GUIDs of the project's databases, filled by Read before any element is linked. Only
    // presence is looked up; the stored position is always 0.
    PositionTable<Guid, GuidHash> databases;
    // The long lists of definitions (by the definition's GUID) in order, as Holds looks them up.
    using SortedLists = std::unordered_map<Guid, std::vector<Guid>, GuidHash>;
    // Filled lazily by Holds. A definition gets an entry the first time one of its long lists is
    // searched, and that sorted copy is reused for the rest of the load. `sortedAvailability`
    // serves availability lists and `sortedKeys` serves enumeration keys.
    SortedLists sortedAvailability, sortedKeys;
    // The project being built. Read moves it out at the end, so Read is called only once.
    Project project;
    // Owners are elements too and may come later in the file: each with the position of the
    // element that names it.
    std::vector<std::pair<Guid, std::size_t>> owners;
    // The property values of elements (by position), read once the definitions are known.
    std::vector<std::pair<std::size_t, Json>> pendingValues;

    // Pointers are built by appending: At("/project", "name") gives "/project/name".
    static std::string At(const std::string& ptr, const std::string& key) { return ptr + "/" + key; }
    // At("/elements", 3) gives "/elements/3".
    static std::string At(const std::string& ptr, std::size_t i) { return ptr + "/" + std::to_string(i); }

    // Returns a pointer into `obj`, or nullptr for an absent key that is not required. A required
    // key that is absent goes to Fail instead. Callers run Object on `obj` first.
    const Json* Find(const Json& obj, const std::string& ptr, const char* key, bool required) const
    {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required)
                Fail(ptr, std::string("missing key \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    // A null `def` makes the key required. A non-null one is returned when the key is absent. A
    // key that is present but does not hold a text is always a fault, default or not.
    std::string Text(const Json& obj, const std::string& ptr, const char* key, const char* def = nullptr) const
    {
        const Json* j = Find(obj, ptr, key, def == nullptr);
        if (j == nullptr)
            return def;
        if (!j->is_string())
            Fail(At(ptr, key), std::string("expected a text, found ") + TypeName(*j));
        return j->get<std::string>();
    }

    // Without `def` the key is required. With it, an absent key gives `*def`. A value that is
    // neither true nor false is always a fault.
    bool Bool(const Json& obj, const std::string& ptr, const char* key, std::optional<bool> def = std::nullopt) const
    {
        const Json* j = Find(obj, ptr, key, !def.has_value());
        if (j == nullptr)
            return *def;
        if (!j->is_boolean())
            Fail(At(ptr, key), std::string("expected true or false, found ") + TypeName(*j));
        return j->get<bool>();
    }

    // The range [lo, hi] is inclusive. The two quick branches return an in-range integer the
    // parser stored as unsigned or signed. Anything else (out of range, a fraction, a text) goes
    // to IntegerOf along with the spelt-out place.
    int Int(const Json& obj, const std::string& ptr, const char* key, std::optional<int> def = std::nullopt,
            int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) const
    {
        const Json* j = Find(obj, ptr, key, !def.has_value());
        if (j == nullptr)
            return *def;
        // The place is spelt out only for a message: most fields are fine.
        if (j->is_number_unsigned()) {
            // `hi >= 0` is tested first so that a negative `hi` is never cast to a huge unsigned
            // bound. For example, 40000 with hi 32767 fails here and reaches IntegerOf.
            std::uint64_t u = j->get<std::uint64_t>();
            if (hi >= 0 && u <= static_cast<std::uint64_t>(hi) && static_cast<std::int64_t>(u) >= lo)
                return static_cast<int>(u);
        } else if (j->is_number_integer()) {
            std::int64_t v = j->get<std::int64_t>();
            if (v >= lo && v <= hi)
                return static_cast<int>(v);
        }
        return static_cast<int>(IntegerOf(*j, At(ptr, key), lo, hi));
    }

    double Number(const Json& obj, const std::string& ptr, const char* key,
                  std::optional<double> def = std::nullopt) const
    {
        // Non-numbers and values that are not finite go to NumberOf along with their place.
        const Json* j = Find(obj, ptr, key, !def.has_value());
        if (j == nullptr)
            return *def;
        if (j->is_number()) {
            double v = j->get<double>();
            if (std::isfinite(v))
                return v;
        }
        return NumberOf(*j, At(ptr, key));
    }

    // A well-formed GUID, or nothing (then GuidOf says what is wrong).
    static std::optional<Guid> GoodGuid(const Json& j)
    {
        // A null GUID counts as not well formed, so a file can never name something with it.
        // Elsewhere, a null GUID is the "none" of optional fields.
        if (!j.is_string())
            return std::nullopt;
        auto g = Guid::Parse(j.get_ref<const std::string&>());
        if (!g || g->IsNull())
            return std::nullopt;
        return g;
    }

    // With `required` false, an absent key gives the null GUID. Callers read that as "none": for
    // example, no database or no owner.
    Guid GuidField(const Json& obj, const std::string& ptr, const char* key, bool required = true) const
    {
        const Json* j = Find(obj, ptr, key, required);
        if (j == nullptr)
            return Guid{};
        if (auto g = GoodGuid(*j))
            return *g;
        return GuidOf(*j, At(ptr, key));
    }

    // A GUID that names a new thing: it must be unique in the whole file.
    Guid NewGuid(const Json& obj, const std::string& ptr)
    {
        // Uniqueness is checked against every GUID recorded so far, whichever kind of thing used
        // it.
        Guid g = GuidField(obj, ptr, "guid");
        // The index is `places.size()` before the push_back below, so `places[index]` becomes
        // exactly this pointer.
        auto [it, fresh] = guidsSeen.try_emplace(g, places.size());
        if (!fresh)
            Fail(At(ptr, "guid"), "GUID " + g.ToString() + " is already used at " + Pointer(it->second));
        places.push_back(At(ptr, "guid"));
        return g;
    }

    // Whether `list`, a list of the definition `definition`, holds `key` as `keyOf` gives each
    // entry's. A definition may be available to thousands of items, or have thousands of keys,
    // and be read for every element: a long list is put in order once, in `sorted`, and each key
    // looked up in it, rather than the list walked for each value.
    template <class List, class KeyOf>
    static bool Holds(SortedLists& sorted, const Guid& definition, const List& list, const Guid& key, KeyOf keyOf)
    {
        // Lists of up to 16 entries are walked. For example, an availability list of 200 items is
        // copied and sorted on its first search, and every later search of it is a binary search
        // of that copy.
        constexpr std::size_t Walked = 16;
        if (list.size() <= Walked)
            return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return keyOf(entry) == key; });
        const auto [at, fresh] = sorted.try_emplace(definition);
        std::vector<Guid>& keys = at->second;
        if (fresh) {
            keys.reserve(list.size());
            for (const auto& entry : list)
                keys.push_back(keyOf(entry));
            std::sort(keys.begin(), keys.end());
        }
        return std::binary_search(keys.begin(), keys.end(), key);
    }

    // Whether `def` is available to one of `classifications`.
    bool Available(const PropertyDefinition& def, const std::vector<Guid>& classifications)
    {
        // The owner's classifications are tried one by one. An owner with no classifications makes
        // any_of false, so it can hold no property values at all.
        return std::any_of(classifications.begin(), classifications.end(), [&](const Guid& item) {
            return Holds(sortedAvailability, def.guid, def.availability, item,
                         [](const Guid& a) -> const Guid& { return a; });
        });
    }

    // Returns `j` itself, so a check and its use can share one expression.
    const Json& ArrayOf(const Json& j, const std::string& where) const
    {
        if (!j.is_array())
            Fail(where, std::string("expected an array, found ") + TypeName(j));
        return j;
    }

    // An optional array member; an empty array stands in for a missing key.
    const Json& List(const Json& obj, const std::string& ptr, const char* key) const
    {
        // The shared empty array is returned for a missing key. A present non-array reaches
        // ArrayOf, which fails with the key's pointer.
        static const Json empty = Json::array();
        const Json* j = Find(obj, ptr, key, false);
        if (j == nullptr)
            return empty;
        return j->is_array() ? *j : ArrayOf(*j, At(ptr, key));
    }

    std::vector<Guid> GuidList(const Json& obj, const std::string& ptr, const char* key) const
    {
        std::vector<Guid> out;
        // Each GUID is compared with those already in `out`, so a duplicate is reported at its
        // second position. A null or malformed entry goes to GuidOf.
        EarlierKeys<Guid, GuidHash> earlier;
        const Json& list = List(obj, ptr, key);
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto good = GoodGuid(list[i]);
            Guid g = good ? *good : GuidOf(list[i], At(At(ptr, key), i));
            if (earlier.Holds(out, g, [](const Guid& o) -> const Guid& { return o; }))
                Fail(At(At(ptr, key), i), "GUID " + g.ToString() + " is listed twice");
            out.push_back(g);
        }
        return out;
    }

    Rgb Color(const Json& obj, const std::string& ptr, const char* key) const
    {
        // A missing color gives a default-built Rgb.
        const Json* j = Find(obj, ptr, key, false);
        if (j == nullptr)
            return {};
        std::string where = At(ptr, key);
        // Exactly three entries are required, each an integer from 0 to 255.
        if (!j->is_array() || j->size() != 3)
            Fail(where, "expected [red, green, blue]");
        Rgb c;
        c.red = static_cast<int>(IntegerOf((*j)[0], At(where, 0), 0, 255));
        c.green = static_cast<int>(IntegerOf((*j)[1], At(where, 1), 0, 255));
        c.blue = static_cast<int>(IntegerOf((*j)[2], At(where, 2), 0, 255));
        return c;
    }

    void ReadHead(const Json& root);
    void LinkElement(std::size_t i, Json* values);
    std::vector<ShapePrim> ReadShape(const Json& element, const std::string& p) const;
    void ReadProjectInfo(const Json& root);
    void ReadTeamwork(const Json& root);
    void ReadClassifications(const Json& root);
    ClassificationItem ReadItem(const Json& j, const std::string& ptr, std::set<std::string>& ids, std::size_t depth);
    void ReadPropertyGroups(const Json& root);
    PropertyDefinition ReadDefinition(const Json& j, const std::string& ptr);
    Variant ReadScalar(const Json& j, const std::string& where, int valueType) const;
    PropertyValue ReadValue(const Json& j, const std::string& where, const PropertyDefinition& def);
    // The values of a "properties" list of an owner at `ptr`.
    std::vector<StoredValue> ReadValues(const Json& list, const std::string& ptr,
                                        const std::vector<Guid>& classifications);
    void ReadAttributes(const Json& root);
    Attribute ReadAttribute(const Json& j, const std::string& ptr, int type);
    Parameter ReadParameter(const Json& j, const std::string& ptr) const;
    std::vector<Parameter> ReadParameters(const Json& owner, const std::string& ptr) const;
    void ReadLibraryParts(const Json& root);
    void ReadFavorites(const Json& root);
    void ReadDatabases(const Json& root);
    void CheckClassifications(const std::vector<Guid>& items, const std::string& ptr, const char* key);
};

Project Loader::Read(const Json& root, std::exception_ptr elementFault)
{
    // ReadHead has to come first. The elements were kept during parsing, but the layers,
    // databases, definitions and classification items they name come from ReadHead.
    ReadHead(root);
    // Leaves room for every element's GUID on top of those the project's parts already recorded.
    guidsSeen.reserve(guidsSeen.size() + project.elements.size());
    // Each element's view is looked up, not walked to: a project may have hundreds of views.
    floorPlan = project.FloorPlan()->guid;
    for (const Database& d : project.databases)
        databases.try_emplace(d.guid, 0);
    // `pendingValues` is in ascending element position, because entries are appended as elements
    // are kept. One cursor therefore pairs each element with its values, or with none.
    std::size_t nextValues = 0;
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        Json* values = nullptr;
        if (nextValues < pendingValues.size() && pendingValues[nextValues].first == i)
            values = &pendingValues[nextValues++].second;
        LinkElement(i, values);
    }
    // The element fault is raised only after the kept elements are linked. Those elements precede
    // the faulty one in the file, so their faults are reported first.
    if (elementFault)
        std::rethrow_exception(elementFault);
    // Every GUID is checked: the table goes before the project's own index of its elements,
    // which the owners' check builds, so that the two are never held at once.
    guidsSeen = {};
    // Owners are checked only after every element is linked, because an owner may be any element
    // of the file.
    for (const auto& [guid, element] : owners)
        if (project.FindElement(guid) == nullptr)
            Fail(At(At("/elements", element), "owner"), "no element " + guid.ToString());
    // These run last, on the complete project, after every element check above has passed.
    ModelFileExtras::CheckLinks(project, file);
    project.AddMissingEssentials();
    return std::move(project);
}

void Loader::ReadHead(const Json& root)
{
    // Object checks that the root is an object, with the keys that Keys::Root gives.
    Object(root, "", Keys::Root);
    if (Text(root, "", "format") != "zelvana-model")
        Fail("/format", "expected \"zelvana-model\"");
    int version = Int(root, "", "version");
    if (version != 1)
        Fail("/version", "version " + std::to_string(version) + " is not supported (this host reads version 1)");

    // The order matters. Classification items come before definitions and attributes, whose
    // availability and classifications are checked against the items read so far. Layers and
    // library parts come before the favourites that name them.
    ReadProjectInfo(root);
    ReadTeamwork(root);
    ReadClassifications(root);
    ReadPropertyGroups(root);
    ReadAttributes(root);
    ReadLibraryParts(root);
    ReadFavorites(root);
    ReadDatabases(root);
    ModelFileExtras::ReadProject(root, file, project);
    // The elements themselves were read during parsing. This line only makes a non-array
    // "elements" value a fault.
    List(root, "", "elements");
}

void Loader::ReadProjectInfo(const Json& root)
{
    const Json* j = Find(root, "", "project", false);
    // Without a "project" key, the info and floor settings are left as the project was built. That
    // leaves userId as whatever it was, which the Teamwork check reads.
    if (j == nullptr)
        return;
    Object(*j, "/project", Keys::ProjectInfo);
    project.info.name = Text(*j, "/project", "name", "");
    project.info.path = Text(*j, "/project", "path", "");
    project.info.untitled = Bool(*j, "/project", "untitled", false);
    project.info.userId = Int(*j, "/project", "userId", 0, 0, 32767);

    StorySettings& floors = project.storySettings;
    floors.first = Int(*j, "/project", "firstStory", 0, -32768, 32767);
    // The current floor defaults to the first one. It is checked against the floors' range below.
    floors.current = Int(*j, "/project", "currentStory", floors.first, -32768, 32767);
    floors.numberFromOne = Bool(*j, "/project", "storiesFromOne", false);
    if (j->contains("stories")) {
        const Json& list = List(*j, "/project", "stories");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = At("/project/stories", i);
            Object(list[i], p, Keys::Story);
            floors.stories.push_back(Story{Number(list[i], p, "level"), Text(list[i], p, "name", "")});
        }
        // For example, a first floor of 32760 with 10 stories would end at 32769, past the last
        // index allowed.
        if (floors.first + static_cast<std::int64_t>(list.size()) - 1 > 32767)
            Fail("/project/stories", "the floors run past index 32767");
    }
    // A project with no stories still has one floor. For example, a first floor of -1 with three
    // stories gives a last floor of 1, so the current floor must be -1, 0 or 1.
    const std::int64_t last =
        floors.first + std::max<std::int64_t>(static_cast<std::int64_t>(floors.stories.size()), 1) - 1;
    if (floors.current < floors.first || floors.current > last)
        Fail("/project/currentStory", "floor " + std::to_string(floors.current) + " is not one of the project's");
    if (j->contains("referenceLevels")) {
        const Json& levels = List(*j, "/project", "referenceLevels");
        // The two levels are plain numbers, so NumberOf checks each one directly.
        if (levels.size() != 2)
            Fail("/project/referenceLevels", "expected two levels");
        floors.referenceLevel1 = NumberOf(levels[0], "/project/referenceLevels/0");
        floors.referenceLevel2 = NumberOf(levels[1], "/project/referenceLevels/1");
    }
}

void Loader::ReadTeamwork(const Json& root)
{
    const Json* j = Find(root, "", "teamwork", false);
    if (j == nullptr)
        return;
    const std::string ptr = "/teamwork";
    Object(*j, ptr, Keys::Teamwork);
    Teamwork& tw = project.teamwork;
    // "enabled" has no default. Once "teamwork" is given, it must say.
    tw.enabled = Bool(*j, ptr, "enabled");
    tw.online = Bool(*j, ptr, "online", true);
    const Json& members = List(*j, ptr, "members");
    // Member ids must be unique. A duplicate is reported at its second use.
    EarlierKeys<int> memberIds;
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::string p = At(At(ptr, "members"), i);
        Object(members[i], p, Keys::Member);
        TeamworkMember m;
        m.id = Int(members[i], p, "id", std::nullopt, 1, 32767);
        m.login = Text(members[i], p, "login");
        m.fullName = Text(members[i], p, "fullName", "");
        if (memberIds.Holds(tw.members, m.id, [](const TeamworkMember& o) { return o.id; }))
            Fail(At(p, "id"), "member id " + std::to_string(m.id) + " is used twice");
        tw.members.push_back(m);
    }
    // The owner of each set is one of the members: looked up, not walked to, for each set.
    std::unordered_set<int> ids;
    for (const auto& m : tw.members)
        ids.insert(m.id);
    const Json& sets = List(*j, ptr, "lockableSets");
    EarlierKeys<std::string> setNames;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        std::string p = At(At(ptr, "lockableSets"), i);
        Object(sets[i], p, Keys::LockableSet);
        LockableSet s;
        s.name = Text(sets[i], p, "name");
        s.guid = NewGuid(sets[i], p);
        // An owner of 0 means no owner and is not looked up.
        s.owner = Int(sets[i], p, "owner", 0, 0, 32767);
        if (setNames.Holds(tw.lockableSets, s.name, [](const LockableSet& o) -> const std::string& { return o.name; }))
            Fail(At(p, "name"), "lockable set \"" + s.name + "\" is listed twice");
        if (s.owner != 0 && ids.count(s.owner) == 0)
            Fail(At(p, "owner"), "no member with id " + std::to_string(s.owner));
        tw.lockableSets.push_back(s);
    }
    // The current user comes from "/project/userId". Member ids start at 1, so a user id of 0 can
    // never match a member, and enabled Teamwork then always fails here.
    if (tw.enabled) {
        bool known = false;
        for (const auto& m : tw.members)
            known = known || m.id == project.info.userId;
        if (!known)
            Fail("/project/userId",
                 "the current user (" + std::to_string(project.info.userId) + ") is not a Teamwork member");
    }
}

// Recursive, but within the bound of levels the host lets a tree have (and a file's nesting
// was bounded before any of it was built).
ClassificationItem Loader::ReadItem(const Json& j, const std::string& ptr, std::set<std::string>& ids,
                                    std::size_t depth)
{
    Object(j, ptr, Keys::ClassificationItem);
    ClassificationItem item;
    item.guid = NewGuid(j, ptr);
    // Every item at any depth is recorded, so any list of classifications may name an item from
    // any system.
    itemGuids.try_emplace(item.guid, 0);
    item.id = Text(j, ptr, "id");
    if (item.id.empty())
        Fail(At(ptr, "id"), "a classification item needs an id");
    // `ids` is shared across the whole tree of one system. An id may not repeat between branches,
    // but another system may reuse it.
    if (!ids.insert(item.id).second)
        Fail(At(ptr, "id"), "item id \"" + item.id + "\" is used twice in this system");
    item.name = Text(j, ptr, "name", "");
    item.description = Text(j, ptr, "description", "");
    const Json& children = List(j, ptr, "children");
    // Top-level items have depth 1. An item already at MaxDepth may not have children, so no tree
    // goes past MaxDepth levels.
    if (!children.empty() && depth >= ClassificationItem::MaxDepth)
        Fail(At(ptr, "children"),
             "classification items nest deeper than " + std::to_string(ClassificationItem::MaxDepth) + " levels");
    for (std::size_t i = 0; i < children.size(); ++i)
        item.children.push_back(ReadItem(children[i], At(At(ptr, "children"), i), ids, depth + 1));
    return item;
}

void Loader::ReadClassifications(const Json& root)
{
    const Json& systems = List(root, "", "classificationSystems");
    // By name and edition.
    struct EditionHash {
        std::size_t operator()(const std::pair<std::string, std::string>& edition) const
        {
            const std::hash<std::string> hash;
            // Combines the two text hashes so that a system's name and its edition version both
            // count.
            return hash(edition.first) * 31 + hash(edition.second);
        }
    };
    EarlierKeys<std::pair<std::string, std::string>, EditionHash> editions;
    for (std::size_t i = 0; i < systems.size(); ++i) {
        std::string p = At("/classificationSystems", i);
        const Json& j = systems[i];
        Object(j, p, Keys::ClassificationSystem);
        ClassificationSystem s;
        s.guid = NewGuid(j, p);
        s.name = Text(j, p, "name");
        if (s.name.empty())
            Fail(At(p, "name"), "a classification system needs a name");
        s.description = Text(j, p, "description", "");
        s.source = Text(j, p, "source", "");
        s.editionVersion = Text(j, p, "editionVersion", "");
        // An absent date takes the default text. That text then goes through the same check as a
        // given one.
        std::string date = Text(j, p, "editionDate", "2000-01-01");
        int y = 0, m = 0, d = 0;
        char tail = 0;
        // The text must be exactly 10 characters and give exactly three fields. A trailing
        // character would fill `tail` and make the count 4. The month must be from 1 to 12 and the
        // day from 1 to 31.
        if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || date.size() != 10 || m < 1 ||
            m > 12 || d < 1 || d > 31)
            Fail(At(p, "editionDate"), "expected a date as YYYY-MM-DD, found \"" + date + "\"");
        s.editionDate = Date{y, m, d};
        // The same name is allowed again under another edition version. Only the name and version
        // together must be unique.
        if (editions.Holds(project.classificationSystems, {s.name, s.editionVersion},
                           [](const ClassificationSystem& o) { return std::pair(o.name, o.editionVersion); }))
            Fail(At(p, "name"), "classification system \"" + s.name + "\" " + s.editionVersion + " is listed twice");
        std::set<std::string> ids;
        const Json& items = List(j, p, "items");
        for (std::size_t k = 0; k < items.size(); ++k)
            s.items.push_back(ReadItem(items[k], At(At(p, "items"), k), ids, 1));
        project.classificationSystems.push_back(std::move(s));
    }
}

// Reports the first item not among the classification items read, at its position in the list
// under `key`.
void Loader::CheckClassifications(const std::vector<Guid>& items, const std::string& ptr, const char* key)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (itemGuids.find(items[i]) == itemGuids.end())
            Fail(At(At(ptr, key), i), "no classification item " + items[i].ToString());
}

// 0 marks an unknown name. ReadDefinition fails on it.
static int ValueTypeCode(const std::string& name)
{
    if (name == "integer")
        return IntegerValue;
    if (name == "real")
        return RealValue;
    if (name == "string")
        return StringValue;
    if (name == "boolean")
        return BooleanValue;
    return 0;
}

// As with value types, 0 marks an unknown name, and ReadDefinition fails on it.
static int CollectionCode(const std::string& name)
{
    if (name == "single")
        return SingleCollection;
    if (name == "list")
        return ListCollection;
    if (name == "singleEnum")
        return SingleEnumCollection;
    if (name == "multipleEnum")
        return MultipleEnumCollection;
    return 0;
}

// The value type decides what JSON kind is accepted. The default branch takes texts, which covers
// string-valued definitions. Integers must fit in 32 bits.
Variant Loader::ReadScalar(const Json& j, const std::string& where, int valueType) const
{
    switch (valueType) {
        case IntegerValue:
            return Variant::Integer(IntegerOf(j, where, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
        case RealValue: return Variant::Real(NumberOf(j, where));
        case BooleanValue:
            if (!j.is_boolean())
                Fail(where, std::string("expected true or false, found ") + TypeName(j));
            return Variant::Boolean(j.get<bool>());
        default:
            if (!j.is_string())
                Fail(where, std::string("expected a text, found ") + TypeName(j));
            return Variant::Text(j.get<std::string>());
    }
}

// The definition's collection type decides the shape of the value. Single takes one scalar, list
// takes an array of scalars, singleEnum takes one key, and anything else (multipleEnum) takes an
// array of keys.
PropertyValue Loader::ReadValue(const Json& j, const std::string& where, const PropertyDefinition& def)
{
    PropertyValue v;
    // A key must be one of the definition's enumeration keys. Long key lists are searched through
    // the sorted copy in `sortedKeys`.
    auto key = [&](const Json& k, const std::string& w) {
        Guid g = GuidOf(k, w);
        if (Holds(sortedKeys, def.guid, def.enumValues, g, [](const EnumValue& e) -> const Guid& { return e.key; }))
            return Variant::Key(g);
        Fail(w, "GUID " + g.ToString() + " is none of the definition's enumeration keys");
    };
    switch (def.collectionType) {
        case SingleCollection: v.items.push_back(ReadScalar(j, where, def.valueType)); break;
        case ListCollection:
            ArrayOf(j, where);
            for (std::size_t i = 0; i < j.size(); ++i)
                v.items.push_back(ReadScalar(j[i], At(where, i), def.valueType));
            break;
        case SingleEnumCollection: v.items.push_back(key(j, where)); break;
        default:
            ArrayOf(j, where);
            for (std::size_t i = 0; i < j.size(); ++i)
                v.items.push_back(key(j[i], At(where, i)));
            break;
    }
    return v;
}

PropertyDefinition Loader::ReadDefinition(const Json& j, const std::string& ptr)
{
    // The GUID is registered before anything else is checked, so the same GUID elsewhere is
    // reported even if the definition has other faults.
    Object(j, ptr, Keys::PropertyDefinition);
    PropertyDefinition d;
    d.guid = NewGuid(j, ptr);
    d.name = Text(j, ptr, "name");
    if (d.name.empty())
        Fail(At(ptr, "name"), "a property definition needs a name");
    d.description = Text(j, ptr, "description", "");
    std::string vt = Text(j, ptr, "valueType");
    d.valueType = ValueTypeCode(vt);
    if (d.valueType == 0)
        Fail(At(ptr, "valueType"), "unknown value type \"" + vt + "\" (integer, real, string or boolean)");
    std::string ct = Text(j, ptr, "collectionType", "single");
    d.collectionType = CollectionCode(ct);
    if (d.collectionType == 0)
        Fail(At(ptr, "collectionType"),
             "unknown collection type \"" + ct + "\" (single, list, singleEnum or multipleEnum)");
    // The host hands the code out as its enumeration, which has no value beyond these.
    d.measureType = Int(j, ptr, "measureType", 0, API_PropertyUndefinedMeasureType, API_PropertyAngleMeasureType);
    d.editable = Bool(j, ptr, "editable", true);
    const Json& enums = List(j, ptr, "enumValues");
    bool isEnum = d.collectionType == SingleEnumCollection || d.collectionType == MultipleEnumCollection;
    // Only enumeration definitions may list values. An empty list is accepted for any type.
    if (!isEnum && !enums.empty())
        Fail(At(ptr, "enumValues"), "only enumerations have possible values");
    EarlierKeys<Guid, GuidHash> keys;
    for (std::size_t i = 0; i < enums.size(); ++i) {
        std::string p = At(At(ptr, "enumValues"), i);
        Object(enums[i], p, Keys::EnumValue);
        EnumValue e;
        e.key = GuidField(enums[i], p, "key");
        e.displayText = Text(enums[i], p, "displayText");
        if (keys.Holds(d.enumValues, e.key, [](const EnumValue& o) -> const Guid& { return o.key; }))
            Fail(At(p, "key"), "enumeration key " + e.key.ToString() + " is used twice");
        d.enumValues.push_back(e);
    }
    d.availability = GuidList(j, ptr, "availability");
    // Availability may only name items read so far, which is why classification systems are read
    // before property groups.
    CheckClassifications(d.availability, ptr, "availability");
    // A given default is read like any value. Its keys are checked against the enumeration values
    // just read above.
    if (const Json* def = Find(j, ptr, "default", false))
        d.defaultValue = ReadValue(*def, At(ptr, "default"), d);
    else if (d.collectionType == SingleCollection)
        d.defaultValue.items.push_back(ReadScalar(d.valueType == IntegerValue   ? Json(0)
                                                  : d.valueType == RealValue    ? Json(0.0)
                                                  : d.valueType == BooleanValue ? Json(false)
                                                                                : Json(""),
                                                  ptr, d.valueType));
    else if (d.collectionType == SingleEnumCollection && !d.enumValues.empty())
        d.defaultValue.items.push_back(Variant::Key(d.enumValues.front().key));
    return d;
}

void Loader::ReadPropertyGroups(const Json& root)
{
    const Json& groups = List(root, "", "propertyGroups");
    EarlierKeys<std::string> groupNames;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::string p = At("/propertyGroups", i);
        const Json& j = groups[i];
        Object(j, p, Keys::PropertyGroup);
        PropertyGroup g;
        g.guid = NewGuid(j, p);
        g.name = Text(j, p, "name");
        if (g.name.empty())
            Fail(At(p, "name"), "a property group needs a name");
        g.description = Text(j, p, "description", "");
        std::string type = Text(j, p, "type", "custom");
        if (type != "custom" && type != "static")
            Fail(At(p, "type"), "unknown group type \"" + type + "\" (custom or static)");
        g.type = type == "custom" ? CustomGroup : StaticGroup;
        // Group names are unique in the whole file.
        if (groupNames.Holds(project.propertyGroups, g.name,
                             [](const PropertyGroup& o) -> const std::string& { return o.name; }))
            Fail(At(p, "name"), "property group \"" + g.name + "\" is listed twice");
        const Json& defs = List(j, p, "definitions");
        // Definition names are unique only within their group. Two groups may each have a
        // definition with the same name.
        EarlierKeys<std::string> names;
        for (std::size_t k = 0; k < defs.size(); ++k) {
            std::string dp = At(At(p, "definitions"), k);
            PropertyDefinition d = ReadDefinition(defs[k], dp);
            if (names.Holds(g.definitions, d.name,
                            [](const PropertyDefinition& o) -> const std::string& { return o.name; }))
                Fail(At(dp, "name"), "group \"" + g.name + "\" already has a definition named \"" + d.name + "\"");
            g.definitions.push_back(std::move(d));
        }
        project.propertyGroups.push_back(std::move(g));
    }
}

// Used for building materials while ReadHead runs and for elements in LinkElement. Both times, all
// property groups have already been read. Each entry is checked in turn: the definition exists, it
// is available for `classifications`, it is not valued twice, and its value has the right shape.
std::vector<StoredValue> Loader::ReadValues(const Json& list, const std::string& ptr,
                                            const std::vector<Guid>& classifications)
{
    std::vector<StoredValue> out;
    EarlierKeys<Guid, GuidHash> valued;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string p = At(At(ptr, "properties"), i);
        Object(list[i], p, Keys::PropertyValue);
        StoredValue v;
        v.definition = GuidField(list[i], p, "definition");
        const PropertyDefinition* def = project.FindDefinition(v.definition);
        if (def == nullptr)
            Fail(At(p, "definition"), "no property definition " + v.definition.ToString());
        if (!Available(*def, classifications))
            Fail(At(p, "definition"),
                 "definition \"" + def->name + "\" is not available for this owner's classifications");
        if (valued.Holds(out, v.definition, [](const StoredValue& o) -> const Guid& { return o.definition; }))
            Fail(At(p, "definition"), "a second value for definition \"" + def->name + "\"");
        // "value" is required, so `value` is never null when it is read on the next line.
        const Json* value = Find(list[i], p, "value", true);
        v.value = ReadValue(*value, At(p, "value"), *def);
        out.push_back(std::move(v));
    }
    return out;
}

Attribute Loader::ReadAttribute(const Json& j, const std::string& ptr, int type)
{
    // The type decides which keys the object may have. BuildingMaterialType is the one the default
    // branch covers.
    switch (type) {
        case PenType: Object(j, ptr, Keys::Pen); break;
        case FillType: Object(j, ptr, Keys::Fill); break;
        case SurfaceType: Object(j, ptr, Keys::Surface); break;
        case LayerType: Object(j, ptr, Keys::Layer); break;
        default: Object(j, ptr, Keys::BuildingMaterial); break;
    }
    Attribute a;
    a.type = type;
    // Indexes run from 1 to 32767 and must be unique within their own list. ReadAttributes checks
    // that.
    a.index = Int(j, ptr, "index", std::nullopt, 1, 32767);
    a.name = Text(j, ptr, "name");
    if (a.name.empty())
        Fail(At(ptr, "name"), "an attribute needs a name");
    a.guid = NewGuid(j, ptr);
    switch (type) {
        case PenType:
            a.color = Color(j, ptr, "color");
            a.width = Number(j, ptr, "width", 0.0);
            break;
        case SurfaceType: a.color = Color(j, ptr, "color"); break;
        case FillType: {
            const Json& pattern = List(j, ptr, "pattern");
            // The pattern is optional. When it is given, it has 8 rows, each a byte from 0 to 255.
            if (!pattern.empty() && pattern.size() != 8)
                Fail(At(ptr, "pattern"), "expected 8 pattern rows");
            for (std::size_t i = 0; i < pattern.size(); ++i)
                a.pattern[i] = static_cast<std::uint8_t>(IntegerOf(pattern[i], At(At(ptr, "pattern"), i), 0, 255));
            break;
        }
        case LayerType:
            a.hidden = Bool(j, ptr, "hidden", false);
            a.locked = Bool(j, ptr, "locked", false);
            break;
        default: {
            a.id = Text(j, ptr, "id", "");
            a.density = Number(j, ptr, "density", 0.0);
            // An index of 0 means no reference. Any other index must already be in the project,
            // which only pens, fills and surfaces read earlier can satisfy.
            auto ref = [&](const char* key, int refType, const char* what) {
                int index = Int(j, ptr, key, 0, 0, 32767);
                if (index != 0 && project.FindAttribute(refType, index) == nullptr)
                    Fail(At(ptr, key), std::string("no ") + what + " with index " + std::to_string(index));
                return index;
            };
            a.cutFill = ref("cutFill", FillType, "fill");
            a.cutFillPen = ref("cutFillPen", PenType, "pen");
            a.cutFillBackgroundPen = ref("cutFillBackgroundPen", PenType, "pen");
            a.surface = ref("surface", SurfaceType, "surface");
            a.classifications = GuidList(j, ptr, "classifications");
            CheckClassifications(a.classifications, ptr, "classifications");
            // The material's property values are checked against its own classifications, which
            // were checked just above.
            a.properties = ReadValues(List(j, ptr, "properties"), ptr, a.classifications);
            break;
        }
    }
    return a;
}

void Loader::ReadAttributes(const Json& root)
{
    const Json* j = Find(root, "", "attributes", false);
    if (j == nullptr)
        return;
    Object(*j, "/attributes", Keys::Attributes);
    // Building materials refer to pens, fills and surfaces, so those come first.
    const std::pair<const char*, int> lists[] = {{"pens", PenType},
                                                 {"fills", FillType},
                                                 {"surfaces", SurfaceType},
                                                 {"layers", LayerType},
                                                 {"buildingMaterials", BuildingMaterialType}};
    // Each list is read whole before the next begins. That is what makes the earlier kinds
    // available to the building materials' references.
    for (const auto& [key, type] : lists) {
        const Json& list = List(*j, "/attributes", key);
        std::string lp = At("/attributes", key);
        // The indexes and names taken so far, each found at once: a list may run to 32767
        // layers or materials, and comparing each with every earlier one grows with the square.
        std::unordered_set<int> indexes;
        std::unordered_set<std::string> names;
        // The sets start from whatever the project's list of this type already holds, so a file
        // entry cannot collide with those entries either.
        for (const Attribute& o : *project.Attributes(type)) {
            indexes.insert(o.index);
            names.insert(o.name);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string p = At(lp, i);
            Attribute a = ReadAttribute(list[i], p, type);
            if (!indexes.insert(a.index).second)
                Fail(At(p, "index"), "index " + std::to_string(a.index) + " is used twice in " + key);
            if (!names.insert(a.name).second)
                Fail(At(p, "name"), "name \"" + a.name + "\" is used twice in " + key);
            project.Attributes(type)->push_back(std::move(a));
        }
    }
}

Parameter Loader::ReadParameter(const Json& j, const std::string& ptr) const
{
    Object(j, ptr, Keys::Parameter);
    Parameter par;
    par.name = Text(j, ptr, "name");
    // size() counts bytes, so a 31-character name with multi-byte characters may be refused.
    if (par.name.empty() || par.name.size() > 31)
        Fail(At(ptr, "name"), "a parameter name has 1 to 31 bytes");
    par.type = Int(j, ptr, "type");
    if (!IsKnownParameterType(par.type))
        Fail(At(ptr, "type"), "unknown parameter type " + std::to_string(par.type) + " (the host has types " +
                                  std::to_string(APIParT_Integer) + " to " + std::to_string(APIParT_Profile) + ")");
    par.description = Text(j, ptr, "description", "");
    // Flags fit in 16 bits. An absent key gives 0.
    par.flags = Int(j, ptr, "flags", 0, 0, 0xFFFF);
    // The parameter type decides whether values are texts or numbers, for both the array and the
    // single form.
    bool text = IsTextParameter(par.type);
    const Json* values = Find(j, ptr, "values", false);
    const Json* value = Find(j, ptr, "value", false);
    if (values != nullptr && value != nullptr)
        Fail(ptr, "a parameter has either \"value\" or \"values\", not both");
    if (values != nullptr) {
        par.isArray = true;
        // An array must give "dim1". "dim2" defaults to 0.
        par.dim1 = Int(j, ptr, "dim1", std::nullopt, 0, 1 << 20);
        par.dim2 = Int(j, ptr, "dim2", 0, 0, 1 << 20);
        std::string vp = At(ptr, "values");
        ArrayOf(*values, vp);
        // For example, dim1 3 with dim2 0 needs 3 values, and dim1 3 with dim2 2 needs 6.
        std::size_t expected = static_cast<std::size_t>(par.dim1) * static_cast<std::size_t>(std::max(par.dim2, 1));
        if (values->size() != expected)
            Fail(vp, "expected dim1 x max(dim2, 1) = " + std::to_string(expected) + " values, found " +
                         std::to_string(values->size()));
        for (std::size_t i = 0; i < values->size(); ++i) {
            const Json& v = (*values)[i];
            if (text) {
                if (!v.is_string())
                    Fail(At(vp, i), std::string("expected a text, found ") + TypeName(v));
                par.texts.push_back(v.get<std::string>());
            } else {
                par.numbers.push_back(NumberOf(v, At(vp, i)));
            }
        }
    } else {
        // A non-array parameter may not carry dimensions.
        if (Find(j, ptr, "dim1", false) || Find(j, ptr, "dim2", false))
            Fail(ptr, "dimensions belong to array parameters, which have \"values\"");
        // With neither "value" nor "values", the parameter keeps its default-built value.
        if (value != nullptr) {
            if (text) {
                if (!value->is_string())
                    Fail(At(ptr, "value"), std::string("expected a text, found ") + TypeName(*value));
                par.text = value->get<std::string>();
            } else {
                par.number = NumberOf(*value, At(ptr, "value"));
            }
        }
    }
    return par;
}

std::vector<Parameter> Loader::ReadParameters(const Json& owner, const std::string& ptr) const
{
    std::vector<Parameter> out;
    const Json& list = List(owner, ptr, "parameters");
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(ReadParameter(list[i], At(At(ptr, "parameters"), i)));
    return out;
}

void Loader::ReadLibraryParts(const Json& root)
{
    const Json& parts = List(root, "", "libraryParts");
    EarlierKeys<int> indexes;
    EarlierKeys<std::string> unIds;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string p = At("/libraryParts", i);
        const Json& j = parts[i];
        Object(j, p, Keys::LibraryPart);
        LibraryPart part;
        // Indexes run from 1 to 2^30 and must be unique among library parts.
        part.index = Int(j, p, "index", std::nullopt, 1, 1 << 30);
        part.name = Text(j, p, "name");
        part.unId = Text(j, p, "unId");
        // Only the first 38 characters must parse as a GUID. Whatever follows them is not checked
        // here.
        if (part.unId.size() < 38 || !Guid::Parse(part.unId.substr(0, 38)))
            Fail(At(p, "unId"), "expected {main GUID}-{revision GUID}, found \"" + part.unId + "\"");
        // The host hands the kind out as its enumeration, which has no value beyond these.
        part.type = Int(j, p, "type", APILib_ObjectID, APILib_WindowID, APILib_RoomID);
        // The sizes "a" and "b" default to 1.0.
        part.a = Number(j, p, "a", 1.0);
        part.b = Number(j, p, "b", 1.0);
        part.parameters = ReadParameters(j, p);
        // Both the index and the unique id must be unique. A duplicate of either is reported at
        // its second use.
        if (indexes.Holds(project.libraryParts, part.index, [](const LibraryPart& o) { return o.index; }))
            Fail(At(p, "index"), "library index " + std::to_string(part.index) + " is used twice");
        if (unIds.Holds(project.libraryParts, part.unId,
                        [](const LibraryPart& o) -> const std::string& { return o.unId; }))
            Fail(At(p, "unId"), "unique id " + part.unId + " is used twice");
        project.libraryParts.push_back(std::move(part));
    }
}

void Loader::ReadFavorites(const Json& root)
{
    const Json& list = List(root, "", "favorites");
    EarlierKeys<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string p = At("/favorites", i);
        const Json& j = list[i];
        Object(j, p, Keys::Favorite);
        Favorite f;
        f.name = Text(j, p, "name");
        if (f.name.empty())
            Fail(At(p, "name"), "a favourite has a name");
        if (names.Holds(project.favorites, f.name, [](const Favorite& o) -> const std::string& { return o.name; }))
            Fail(At(p, "name"), "favourite name \"" + f.name + "\" is used twice");
        // An absent element type gives ObjectElement. The range is 1 to 1024.
        f.elementType = Int(j, p, "elementType", static_cast<int>(ObjectElement), 1, 1 << 10);
        f.libraryPart = Int(j, p, "libraryPart", 0, 0, 1 << 30);
        // 0 means no library part. Any other index must be one already read, which holds because
        // ReadLibraryParts runs before this.
        if (f.libraryPart != 0 && project.FindLibraryPart(f.libraryPart) == nullptr)
            Fail(At(p, "libraryPart"), "no library part has index " + std::to_string(f.libraryPart));
        f.layer = Int(j, p, "layer", 0, 0, 1 << 30);
        // 0 means no layer. Any other index must name a layer read by ReadAttributes.
        if (f.layer != 0 && project.FindAttribute(LayerType, f.layer) == nullptr)
            Fail(At(p, "layer"), "no layer has index " + std::to_string(f.layer));
        f.parameters = ReadParameters(j, p);
        project.favorites.push_back(std::move(f));
    }
}

void Loader::ReadDatabases(const Json& root)
{
    const Json& list = List(root, "", "databases");
    bool planRead = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string p = At("/databases", i);
        Object(list[i], p, Keys::Database);
        Database d;
        d.guid = NewGuid(list[i], p);
        // "type" is required and must be one of the window types in `known`.
        d.type = Int(list[i], p, "type");
        static const int known[] = {
            FloorPlanWindow, SectionWindow,           DetailWindow,   LayoutWindow, MasterLayoutWindow,
            ElevationWindow, InteriorElevationWindow, WorksheetWindow};
        if (std::find(std::begin(known), std::end(known), d.type) == std::end(known)) {
            std::string types;
            for (int type : known)
                types += (types.empty()                         ? ""
                          : type == known[std::size(known) - 1] ? " and "
                                                                : ", ") +
                         std::to_string(type);
            Fail(At(p, "type"),
                 "window type " + std::to_string(d.type) + " has no database (types " + types + " have)");
        }
        // exchange returns the previous flag, so only the second floor plan fails.
        if (d.type == FloorPlanWindow && std::exchange(planRead, true))
            Fail(At(p, "type"), "a project has one floor plan");
        d.name = Text(list[i], p, "name", "");
        ModelFileExtras::ReadDatabase(list[i], p, file, d);
        project.databases.push_back(d);
    }
    // A file without a floor plan gets one here. Read needs one to give elements that name no
    // database.
    if (project.FloorPlan() == nullptr)
        project.AddMissingEssentials();
}

std::vector<ShapePrim> Loader::ReadShape(const Json& element, const std::string& p) const
{
    std::vector<ShapePrim> shape;
    const Json& list = List(element, p, "shape");
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::string sp = At(At(p, "shape"), k);
        Object(list[k], sp, Keys::ShapePrimitive);
        ShapePrim prim;
        // A "polygon" key is looked for first. "polyline" is taken only when there is no polygon.
        const Json* points = Find(list[k], sp, "polygon", false);
        prim.polyline = points == nullptr;
        if (prim.polyline)
            points = Find(list[k], sp, "polyline", false);
        if (points == nullptr || !points->is_array())
            Fail(sp, "expected \"polygon\" or \"polyline\": a list of [x, y]");
        const std::string pp = At(sp, prim.polyline ? "polyline" : "polygon");
        for (std::size_t n = 0; n < points->size(); ++n) {
            const Json& pt = (*points)[n];
            if (!pt.is_array() || pt.size() != 2)
                Fail(At(pp, n), "expected [x, y]");
            prim.points.push_back({NumberOf(pt[0], At(At(pp, n), 0)), NumberOf(pt[1], At(At(pp, n), 1))});
        }
        const int count = static_cast<int>(prim.points.size());
        if (prim.polyline) {
            if (count < 2)
                Fail(pp, "a polyline needs two points");
            // A polyline needs at least two points and may not carry contour ends or arcs.
            if (Find(list[k], sp, "contourEnds", false) != nullptr || Find(list[k], sp, "arcs", false) != nullptr)
                Fail(sp, "contour ends and arcs belong to polygons");
        } else {
            const Json& ends = List(list[k], sp, "contourEnds");
            int previous = 0;
            for (std::size_t n = 0; n < ends.size(); ++n) {
                // Each contour end lies between previous + 3 and the point count, so each contour
                // has at least three vertices. For example, with 7 points, the ends [3, 7] pass,
                // but [3, 5] fails because 5 is below 6.
                const int end = static_cast<int>(IntegerOf(ends[n], At(At(sp, "contourEnds"), n), previous + 3, count));
                prim.contourEnds.push_back(end);
                previous = end;
            }
            // The contours must end at the polygon's last vertex. A polygon with no contour ends
            // fails too.
            if (prim.contourEnds.empty() || previous != count)
                Fail(At(sp, "contourEnds"), "the contours must end at the polygon's last vertex");
            const Json& arcs = List(list[k], sp, "arcs");
            for (std::size_t n = 0; n < arcs.size(); ++n) {
                const std::string ap = At(At(sp, "arcs"), n);
                if (!arcs[n].is_array() || arcs[n].size() != 3)
                    Fail(ap, "expected [begin vertex, end vertex, angle]");
                ShapeArc a;
                // The begin vertex runs from 1 to count - 1. The end vertex must be begIndex + 1,
                // the next vertex.
                a.begIndex = static_cast<int>(IntegerOf(arcs[n][0], At(ap, 0), 1, count - 1));
                a.endIndex = static_cast<int>(IntegerOf(arcs[n][1], At(ap, 1), a.begIndex + 1, a.begIndex + 1));
                a.angle = NumberOf(arcs[n][2], At(ap, 2));
                // The ends rise, each past the one before.
                if (std::binary_search(prim.contourEnds.begin(), prim.contourEnds.end(), a.begIndex))
                    Fail(ap, "an arc cannot join two contours");
                prim.arcs.push_back(a);
            }
        }
        shape.push_back(std::move(prim));
    }
    return shape;
}

void Loader::ReadElement(Json& j, std::size_t i)
{
    std::string p = At("/elements", i);
    Object(j, p, Keys::Element);
    Element e;
    // The element's GUID is checked for uniqueness in LinkElement, where it is compared with every
    // GUID of the project's parts as well.
    e.guid = GuidField(j, p, "guid");
    e.type = Int(j, p, "type");
    if (FindElementKind(e.type) == nullptr)
        Fail(At(p, "type"),
             "unknown element type " + std::to_string(e.type) + ": the host has types " + ElementTypesText());
    // The database, layer, library part and composites' materials are checked in LinkElement, once
    // those parts have been read.
    e.database = GuidField(j, p, "database", false);
    e.layer = Int(j, p, "layer", std::nullopt, 1, 32767);
    e.floor = Int(j, p, "floor", 0, -1000, 1000);
    e.locked = Bool(j, p, "locked", false);
    e.shownIn3D = Bool(j, p, "shownIn3D", true);
    e.classifications = GuidList(j, p, "classifications");
    // Only the shape is checked here. The values are typed once the definitions are known.
    List(j, p, "properties");
    if (const Json* q = Find(j, p, "quantities", false)) {
        std::string qp = At(p, "quantities");
        Object(*q, qp, Keys::Quantities);
        e.hasQuantities = true;
        e.volume = Number(*q, qp, "volume", 0.0);
        e.surface = Number(*q, qp, "surface", 0.0);
    }
    const Json& composites = List(j, p, "composites");
    e.composites.reserve(composites.size());
    std::string cp;
    for (std::size_t k = 0; k < composites.size(); ++k) {
        // The one string is reused for each composite's pointer.
        cp.assign(p).append("/composites/").append(std::to_string(k));
        Object(composites[k], cp, Keys::Composite);
        CompositeQuantity c;
        c.buildingMaterial = Int(composites[k], cp, "buildingMaterial", std::nullopt, 1, 32767);
        c.volume = Number(composites[k], cp, "volume", 0.0);
        c.projectedArea = Number(composites[k], cp, "projectedArea", 0.0);
        e.composites.push_back(c);
    }
    e.owner = GuidField(j, p, "owner", false);
    e.libraryPart = Int(j, p, "libraryPart", 0, 0, 1 << 30);
    if (const Json* pos = Find(j, p, "position", false)) {
        if (!pos->is_array() || pos->size() != 2)
            Fail(At(p, "position"), "expected [x, y]");
        e.x = NumberOf((*pos)[0], At(At(p, "position"), 0));
        e.y = NumberOf((*pos)[1], At(At(p, "position"), 1));
    }
    e.angle = Number(j, p, "angle", 0.0);
    if (std::vector<Parameter> parameters = ReadParameters(j, p); !parameters.empty())
        e.extra->parameters = std::move(parameters);
    if (std::vector<ShapePrim> shape = ReadShape(j, p); !shape.empty())
        e.extra->shape = std::move(shape);
    ModelFileExtras::ReadElement(j, p, file, e);
    // Property values are typed by their definitions, which may come later in the file.
    if (auto it = j.find("properties"); it != j.end() && !it->empty())
        pendingValues.emplace_back(i, std::move(*it));
    // The element's position in `project.elements` is `i` only while every earlier element has
    // been kept. Elements after a fault are never kept, so this holds.
    project.elements.push_back(std::move(e));
}

// Returns false without keeping anything for any element it does not handle, so ReadElement can
// read the same element again. It handles only the keys below. Any other key, a key given twice, a
// value of the wrong kind, or a missing "guid", "type" or "layer" makes it decline.
bool Loader::ReadPlainElement(const RecordedJson& r, std::size_t i)
{
    using Kind = RecordedJson::Kind;
    const std::vector<RecordedJson::Event>& ev = r.events;
    if (ev.empty() || ev[0].kind != Kind::StartObject)
        return false;
    // An integer in [lo, hi] as ReadElement takes it.
    auto integer = [](const RecordedJson::Event& v, std::int64_t lo, std::int64_t hi, int& out) {
        if (v.kind == Kind::Unsigned) {
            if (v.unsigned_ > static_cast<std::uint64_t>(hi))
                return false;
            out = static_cast<int>(v.unsigned_);
            return static_cast<std::int64_t>(v.unsigned_) >= lo;
        }
        if (v.kind != Kind::Integer || v.integer < lo || v.integer > hi)
            return false;
        out = static_cast<int>(v.integer);
        return true;
    };
    // Integers of either sign are taken as doubles. The result must be finite, as Number requires.
    auto number = [](const RecordedJson::Event& v, double& out) {
        if (v.kind == Kind::Float)
            out = v.number;
        else if (v.kind == Kind::Integer)
            out = static_cast<double>(v.integer);
        else if (v.kind == Kind::Unsigned)
            out = static_cast<double>(v.unsigned_);
        else
            return false;
        return std::isfinite(out);
    };
    // The same rule as GoodGuid: well formed and not null.
    auto guid = [&](const RecordedJson::Event& v, Guid& out) {
        if (v.kind != Kind::String)
            return false;
        auto g = Guid::Parse(r.TextOf(v));
        if (!g || g->IsNull())
            return false;
        out = *g;
        return true;
    };

    Element e;
    // Each bit has the value of one key in the enum below. `once` sets it and tells whether it was
    // clear.
    unsigned seen = 0;  // one bit a key: a key given twice is ReadElement's
    std::size_t propertiesAt = 0;
    auto once = [&](unsigned bit) {
        const bool first = (seen & bit) == 0;
        seen |= bit;
        return first;
    };
    enum : unsigned {
        GuidKey = 1,
        TypeKey = 2,
        LayerKey = 4,
        DatabaseKey = 8,
        FloorKey = 16,
        LockedKey = 32,
        ShownKey = 64,
        ClassificationsKey = 128,
        PropertiesKey = 256,
        QuantitiesKey = 512,
        CompositesKey = 1024,
        OwnerKey = 2048,
        LibraryPartKey = 4096,
        AngleKey = 8192
    };
    // `ev[0]` opens the element. Each loop turn reads a key at `at`, steps to its value, and after
    // the checks moves `at` past that value with Skip.
    std::size_t at = 1;
    while (ev[at].kind == Kind::Key) {
        const std::string_view key = r.TextOf(ev[at++]);
        const RecordedJson::Event& v = ev[at];
        bool good = false;
        // Any key not named in this chain leaves `good` false and makes the element ReadElement's.
        if (key == "guid")
            good = once(GuidKey) && guid(v, e.guid);
        else if (key == "type")
            good = once(TypeKey) && integer(v, 1, std::numeric_limits<int>::max(), e.type) &&
                   FindElementKind(e.type) != nullptr;
        else if (key == "layer")
            good = once(LayerKey) && integer(v, 1, 32767, e.layer);
        else if (key == "database")
            good = once(DatabaseKey) && guid(v, e.database);
        else if (key == "floor")
            good = once(FloorKey) && integer(v, -1000, 1000, e.floor);
        else if (key == "locked" || key == "shownIn3D") {
            // `flag` is written before the check takes effect. A non-bool still makes this
            // function decline, and ReadElement then reads the element afresh.
            good = once(key == "locked" ? LockedKey : ShownKey) && v.kind == Kind::Bool;
            (key == "locked" ? e.locked : e.shownIn3D) = v.flag;
        } else if (key == "owner")
            good = once(OwnerKey) && guid(v, e.owner);
        else if (key == "libraryPart")
            good = once(LibraryPartKey) && integer(v, 0, 1 << 30, e.libraryPart);
        else if (key == "angle")
            good = once(AngleKey) && number(v, e.angle);
        else if (key == "properties") {
            // Only the array's place is kept. The values are built from it at the end, and only if
            // the element is kept.
            good = once(PropertiesKey) && v.kind == Kind::StartArray;
            propertiesAt = at;
        } else if (key == "classifications") {
            // Only a flat array of texts is handled. Anything nested stops the scan at a
            // non-EndArray event and declines.
            if (!once(ClassificationsKey) || v.kind != Kind::StartArray)
                return false;
            std::size_t n = at + 1;
            while (ev[n].kind == Kind::String)
                ++n;
            if (ev[n].kind != Kind::EndArray)
                return false;
            e.classifications.resize(n - at - 1);
            EarlierKeys<Guid, GuidHash> earlier;
            for (std::size_t k = 0; k < e.classifications.size(); ++k) {
                // Each GUID is compared with the ones before it in the span of the first k
                // entries. For example, [A, B, A] declines at k = 2.
                if (!guid(ev[at + 1 + k], e.classifications[k]) ||
                    earlier.Holds(std::span<const Guid>(e.classifications.data(), k), e.classifications[k],
                                  [](const Guid& o) -> const Guid& { return o; }))
                    return false;
            }
            good = true;
        } else if (key == "quantities") {
            if (!once(QuantitiesKey) || v.kind != Kind::StartObject)
                return false;
            e.hasQuantities = true;
            unsigned done = 0;
            std::size_t n = at + 1;
            // Only "volume" and "surface" are taken, each at most once. Any other key gives a bit
            // of 0 and declines.
            for (; ev[n].kind == Kind::Key; n += 2) {
                const std::string_view q = r.TextOf(ev[n]);
                const unsigned bit = q == "volume" ? 1u : q == "surface" ? 2u : 0u;
                if (bit == 0 || (done & bit) != 0 || !number(ev[n + 1], bit == 1 ? e.volume : e.surface))
                    return false;
                done |= bit;
            }
            good = ev[n].kind == Kind::EndObject;
        } else if (key == "composites") {
            if (!once(CompositesKey) || v.kind != Kind::StartArray)
                return false;
            std::size_t n = at + 1, count = 0;
            // A first pass counts the composite objects, so the vector is reserved once before
            // they are read.
            for (std::size_t m = n; ev[m].kind == Kind::StartObject; m = r.Skip(m))
                ++count;
            e.composites.reserve(count);
            while (ev[n].kind == Kind::StartObject) {
                CompositeQuantity c;
                unsigned done = 0;
                for (++n; ev[n].kind == Kind::Key; n += 2) {
                    const std::string_view q = r.TextOf(ev[n]);
                    const RecordedJson::Event& f = ev[n + 1];
                    if (q == "buildingMaterial" && (done & 1) == 0)
                        good = integer(f, 1, 32767, c.buildingMaterial), done |= 1;
                    else if (q == "volume" && (done & 2) == 0)
                        good = number(f, c.volume), done |= 2;
                    else if (q == "projectedArea" && (done & 4) == 0)
                        good = number(f, c.projectedArea), done |= 4;
                    else
                        good = false;
                    if (!good)
                        return false;
                }
                // "buildingMaterial" is required, as it is in ReadElement. Volume and projected
                // area keep their defaults when absent.
                if (ev[n].kind != Kind::EndObject || (done & 1) == 0)
                    return false;
                ++n;
                e.composites.push_back(c);
            }
            good = ev[n].kind == Kind::EndArray;
        }
        if (!good)
            return false;
        at = r.Skip(at);
    }
    // The keys ReadElement requires must all have been seen. Otherwise ReadElement reports which
    // one is missing.
    if ((seen & (GuidKey | TypeKey | LayerKey)) != (GuidKey | TypeKey | LayerKey))
        return false;
    // Property values are typed by their definitions, which may come later in the file.
    if (propertiesAt != 0 && ev[propertiesAt + 1].kind != Kind::EndArray)
        pendingValues.emplace_back(i, r.Build(propertiesAt));
    project.elements.push_back(std::move(e));
    return true;
}

void Loader::LinkElement(std::size_t i, Json* values)
{
    Element& e = project.elements[i];
    // The element's place is spelt out only for a message or for the values it holds.
    auto p = [i] { return At("/elements", i); };
    // Elements are marked with ElementPlace, so a later duplicate is reported as
    // "/elements/<i>/guid".
    auto [seen, fresh] = guidsSeen.try_emplace(e.guid, i | ElementPlace);
    if (!fresh)
        Fail(At(p(), "guid"), "GUID " + e.guid.ToString() + " is already used at " + Pointer(seen->second));
    // An element with no database belongs to the floor plan that Read found.
    if (e.database.IsNull())
        e.database = floorPlan;
    else if (databases.find(e.database) == databases.end())
        Fail(At(p(), "database"), "no database " + e.database.ToString());
    if (project.FindAttribute(LayerType, e.layer) == nullptr)
        Fail(At(p(), "layer"), "no layer with index " + std::to_string(e.layer));
    // A quick scan comes first. The pointer is built and the list walked again only when some item
    // is unknown, so that the first unknown one is reported at its position.
    if (std::any_of(e.classifications.begin(), e.classifications.end(),
                    [&](const Guid& item) { return itemGuids.find(item) == itemGuids.end(); }))
        CheckClassifications(e.classifications, p(), "classifications");
    // `values` is set only when the element had a non-empty "properties" list.
    if (values != nullptr)
        e.properties = ReadValues(*values, p(), e.classifications);
    for (std::size_t k = 0; k < e.composites.size(); ++k)
        if (project.FindAttribute(BuildingMaterialType, e.composites[k].buildingMaterial) == nullptr)
            Fail(At(At(At(p(), "composites"), k), "buildingMaterial"),
                 "no building material with index " + std::to_string(e.composites[k].buildingMaterial));
    // Owners are recorded here and looked up after every element is linked, in Read.
    if (!e.owner.IsNull())
        owners.emplace_back(e.owner, i);
    if (e.libraryPart != 0 && project.FindLibraryPart(e.libraryPart) == nullptr)
        Fail(At(p(), "libraryPart"), "no library part with index " + std::to_string(e.libraryPart));
}

// The quick reader did not vouch for the text: it is read again by the library.
struct QuickReadDeclined {};

// Reads a model in one pass over `in`, `size` bytes long. `consumed` counts the bytes the parser has taken,
// `place` spells out where a byte is, and `readProblem` says why the input ended early, if it
// did (then that is the fault, not the syntax error the cut made). With `quick`, the text is
// read by the quick reader, and QuickReadDeclined thrown for any text it does not vouch for.
Project ParseModel(const std::string& fileName, std::istream& in, std::uint64_t size,
                   const std::function<std::uint64_t()>& consumed,
                   const std::function<std::string(std::uint64_t)>& place,
                   const std::function<std::string()>& readProblem, bool quick)
{
    // Elements are checked on their own while the file is parsed and linked to the rest of the
    // project (layers, materials, definitions, ...) once it is all read, which may follow them
    // in the file. A syntax error anywhere comes first; then the first fault in the order of
    // the file's parts: the project's parts, then the elements in turn.
    Loader loader(fileName);
    // Reserves for the whole input's size before any element arrives.
    loader.RoomFor(size);
    ModelFileStreamer streamer;
    streamer.consumed = consumed;
    std::exception_ptr fault;
    // Called for each element as soon as it is parsed. The plain reader is tried first. Otherwise
    // the element is built as a document and read fully.
    streamer.onElement = [&](const RecordedJson& element, std::size_t index) {
        // After the first fault, later elements are neither checked nor kept, so the element
        // positions of kept elements stay equal to their places in the file.
        if (fault || loader.ReadPlainElement(element, index))
            return;
        // The fault is held rather than thrown, so a syntax error later in the file is reported
        // ahead of it.
        try {
            std::size_t at = 0;
            Json document = element.Build(at);
            loader.ReadElement(document, index);
        } catch (...) {
            fault = std::current_exception();
        }
    };
    // A second "elements" key starts over: the kept elements, their values and any fault of the
    // first list are all dropped.
    streamer.onElementsReplaced = [&] {
        loader.ForgetElements();
        fault = nullptr;
    };
    // Turns a count of bytes taken into the place of the last byte taken. A count of 0 stays at
    // byte 0.
    auto at = [&](std::uint64_t byte) { return place(byte == 0 ? 0 : byte - 1); };
    try {
        // The quick reader's false return and a nesting error inside it both end in
        // QuickReadDeclined, so the library's parser reads the same text again.
        if (!quick)
            Json::sax_parse(in, &streamer);
        else if (!QuickJsonReader<ModelFileStreamer>(*in.rdbuf(), streamer).Read())
            throw QuickReadDeclined{};
    } catch (const ModelFileStreamer::NestingError& e) {
        if (quick)
            throw QuickReadDeclined{};  // the library knows the byte
        throw ModelFileError(fileName, at(e.byte),
                             "nesting deeper than " + std::to_string(ModelFile::MaxNesting) + " levels");
    } catch (const Json::parse_error& e) {
        // A failed read of the input explains a cut-off text better than the syntax error the cut
        // causes, so it is reported first.
        if (std::string problem = readProblem(); !problem.empty())
            throw ModelFileError(fileName, "/", problem);
        // The byte the parser took last is the one it stopped at.
        const bool atNul = !quick && in.rdbuf()->sungetc() == 0;
        throw ModelFileError(fileName, at(e.byte), InputFile::ParserProblem(e.what(), atNul));
    } catch (const Json::exception& e) {
        // A number too large for a double is the parser's other refusal.
        throw ModelFileError(fileName, at(streamer.faultByte), InputFile::ParserProblem(e.what()));
    }
    // A read problem found after a parse that succeeded is still the fault, because the text the
    // parser saw may be incomplete.
    if (std::string problem = readProblem(); !problem.empty())
        throw ModelFileError(fileName, "/", problem);
    // The library's parser takes a NUL byte for the end of the text, so whatever follows one
    // after the model would go unread: the NUL is refused as any other byte after the end is.
    // (The quick reader declines a NUL.) Stepping back over the byte the parser took last puts
    // the count of bytes taken at the NUL.
    if (!quick && in.rdbuf()->sungetc() == 0)
        throw ModelFileError(fileName, place(consumed()),
                             "syntax error while parsing value - unexpected NUL byte; expected end of input");
    // Only now, with the whole document read, are the project's parts read and the elements
    // linked. A held element fault is handed over to be raised in order.
    return loader.Read(streamer.root, fault);
}

// The quick reading, and the library's when the quick one declines: a fault is always worded
// from the library's reading.
template <class Read>
Project QuickOrThorough(Read read)
{
    // Each call of `read` opens its own source, so the thorough reading starts from the first
    // byte. Any fault other than QuickReadDeclined leaves at once, from whichever reading raised
    // it.
    try {
        return read(true);
    } catch (const QuickReadDeclined&) {
        return read(false);
    }
}

}  // namespace

Project ModelFile::Parse(const std::string& text, const std::string& fileName)
{
    // The text read as a stream, so that it takes the one reading path of files.
    struct TextSource : std::streambuf {
        explicit TextSource(const std::string& from)
        {
            // The buffer is set up for reading only: setg gives a get area and no put area.
            char* begin = const_cast<char*>(from.data());  // only ever read
            setg(begin, begin, begin + from.size());
        }
        // The bytes taken so far are the distance from the start of the text to the read position.
        std::uint64_t Consumed() const { return static_cast<std::uint64_t>(gptr() - eback()); }
    };
    // Parsing text from memory takes the same quick-then-thorough path as loading a file. It has
    // no read problem, since the text is all present.
    return QuickOrThorough([&](bool quick) {
        TextSource source(text);
        std::istream in(&source);
        return ParseModel(
            fileName, in, text.size(), [&] { return source.Consumed(); },
            [&](std::uint64_t byte) { return InputFile::LineAndColumn(text, static_cast<std::size_t>(byte)); },
            [] { return std::string(); }, quick);
    });
}

Project ModelFile::Load(const std::filesystem::path& path)
{
    const std::string name = path.string();
    try {
        return QuickOrThorough([&](bool quick) {
            // The file is opened again for each reading, so a declined quick reading does not
            // leave the second one partway through the stream.
            InputFile file(path, MaxFileBytes);
            if (file.OpenFailed())
                throw ModelFileError(name, "/", "cannot open the file for reading");
            if (file.Failed())
                throw ModelFileError(name, "/", file.Problem());
            std::istream in(&file);
            // The place of a syntax error is spelt out from the file again: only a failed load pays.
            auto place = [&](std::uint64_t byte) {
                InputFile again(path, MaxFileBytes);
                // At most `byte` bytes are read again, and never more than the file's size. Fewer
                // are kept if the second read comes up short.
                std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(byte, file.Size())), '\0');
                const std::streamsize got = again.sgetn(head.data(), static_cast<std::streamsize>(head.size()));
                head.resize(static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
                return InputFile::LineAndColumn(head, static_cast<std::size_t>(byte));
            };
            return ParseModel(
                name, in, file.Size(), [&] { return file.Consumed(); }, place, [&] { return file.Problem(); }, quick);
        });
    } catch (const std::bad_alloc&) {
        // Running out of memory anywhere in either reading becomes a ModelFileError naming the
        // file.
        throw ModelFileError(name, "/", "not enough memory to read the file");
    }
}

}  // namespace Host
