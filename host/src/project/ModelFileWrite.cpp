// Writing a model file. Keys are written in the order docs/model-format.md lists them; keys
// whose value is the documented default are left out so that small models stay readable.
#include "ModelFile.hpp"
#include "ModelFileExtras.hpp"
#include "SiblingFile.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

namespace Host {
namespace {

using Json = nlohmann::ordered_json;

Json ColorJson(const Rgb& c)
{
    // The colour is written as a three-number array in red, green, blue order, which is the order
    // the reader takes it back in.
    return Json::array({c.red, c.green, c.blue});
}

Json GuidList(const std::vector<Guid>& list)
{
    // Starting from an explicit array makes an empty list write [] rather than null; each Guid
    // goes out as its ToString text.
    Json out = Json::array();
    for (const Guid& g : list)
        out.push_back(g.ToString());
    return out;
}

Json ScalarJson(const Variant& v)
{
    // The Variant field is picked by its type tag, and any tag not named here, string or
    // otherwise, writes the text field.
    switch (v.type) {
        case IntegerValue: return v.integer;
        case RealValue: return v.real;
        case BooleanValue: return v.boolean;
        case GuidValue: return v.guid.ToString();
        default: return v.text;
    }
}

Json ValueJson(const PropertyValue& value, int collectionType)
{
    // Single and single-enum collections write one scalar, their first item, or null when there
    // are no items; every other collection type writes an array of all items, so an empty list
    // writes [].
    if (collectionType == SingleCollection || collectionType == SingleEnumCollection)
        return value.items.empty() ? Json() : ScalarJson(value.items.front());
    Json out = Json::array();
    for (const Variant& v : value.items)
        out.push_back(ScalarJson(v));
    return out;
}

const char* ValueTypeName(int type)
{
    // Any value type not named falls through to "string", so an unknown type still writes a name.
    switch (type) {
        case IntegerValue: return "integer";
        case RealValue: return "real";
        case BooleanValue: return "boolean";
        default: return "string";
    }
}

const char* CollectionName(int type)
{
    // Any collection type not named, including SingleCollection itself, writes "single".
    switch (type) {
        case ListCollection: return "list";
        case SingleEnumCollection: return "singleEnum";
        case MultipleEnumCollection: return "multipleEnum";
        default: return "single";
    }
}

Json DefinitionJson(const PropertyDefinition& d)
{
    // j starts as null; the first assignment by key makes it an object, and ordered_json keeps
    // keys in the order they are set, which is the order they appear in the file.
    Json j;
    j["guid"] = d.guid.ToString();
    j["name"] = d.name;
    if (!d.description.empty())
        j["description"] = d.description;
    j["valueType"] = ValueTypeName(d.valueType);
    j["collectionType"] = CollectionName(d.collectionType);
    // measureType and editable are written only when they differ from 0 and true, the values an
    // absent key stands for.
    if (d.measureType != 0)
        j["measureType"] = d.measureType;
    if (!d.editable)
        j["editable"] = false;
    // An enumeration without a default has no value to write; the reader gives it none again
    // only when it has no possible values, so write an empty list for the other case.
    if (!d.defaultValue.items.empty() || d.collectionType == ListCollection ||
        d.collectionType == MultipleEnumCollection)
        j["default"] = ValueJson(d.defaultValue, d.collectionType);
    // Each enumeration value becomes an object holding its key as Guid text and its display text;
    // the list is left out when empty.
    if (!d.enumValues.empty()) {
        Json list = Json::array();
        for (const auto& e : d.enumValues)
            list.push_back(Json{{"key", e.key.ToString()}, {"displayText", e.displayText}});
        j["enumValues"] = list;
    }
    if (!d.availability.empty())
        j["availability"] = GuidList(d.availability);
    return j;
}

Json ValuesJson(const Project& project, const std::vector<StoredValue>& values)
{
    Json list = Json::array();
    for (const auto& v : values) {
        // FindDefinition can return null; such a value is then written as a single collection, as
        // its first item or null, and never as an array.
        const PropertyDefinition* def = project.FindDefinition(v.definition);
        list.push_back(Json{{"definition", v.definition.ToString()},
                            {"value", ValueJson(v.value, def != nullptr ? def->collectionType : SingleCollection)}});
    }
    return list;
}

Json ItemJson(const ClassificationItem& item)
{
    Json j;
    j["guid"] = item.guid.ToString();
    j["id"] = item.id;
    if (!item.name.empty())
        j["name"] = item.name;
    if (!item.description.empty())
        j["description"] = item.description;
    // Children are written only when there are some, by recursion, so each level of the
    // classification tree sits one object deeper in the file.
    if (!item.children.empty()) {
        Json children = Json::array();
        for (const auto& c : item.children)
            children.push_back(ItemJson(c));
        j["children"] = std::move(children);
    }
    return j;
}

Json ParameterJson(const Parameter& p)
{
    Json j;
    j["name"] = p.name;
    j["type"] = p.type;
    if (!p.description.empty())
        j["description"] = p.description;
    if (p.flags != 0)
        j["flags"] = p.flags;
    // Whether the parameter's type is a text type decides which pair of fields holds its data:
    // texts and text, or numbers and number.
    bool text = IsTextParameter(p.type);
    // An array parameter writes its two dimensions as stored and one flat values list; nothing
    // here compares that list's length with dim1 and dim2.
    if (p.isArray) {
        j["dim1"] = p.dim1;
        j["dim2"] = p.dim2;
        Json values = Json::array();
        if (text)
            for (const auto& t : p.texts)
                values.push_back(t);
        else
            for (double d : p.numbers)
                values.push_back(d);
        j["values"] = values;
    } else if (text) {
        j["value"] = p.text;
    } else {
        j["value"] = p.number;
    }
    return j;
}

Json ParametersJson(const std::vector<Parameter>& list)
{
    Json out = Json::array();
    for (const auto& p : list)
        out.push_back(ParameterJson(p));
    return out;
}

Json AttributeJson(const Project& project, const Attribute& a)
{
    Json j;
    j["index"] = a.index;
    j["name"] = a.name;
    j["guid"] = a.guid.ToString();
    // The attribute's type chooses its fields: pens get colour and width, surfaces colour, fills
    // pattern, layers their flags, and any other type the material fields below.
    switch (a.type) {
        case PenType:
            j["color"] = ColorJson(a.color);
            j["width"] = a.width;
            break;
        case SurfaceType: j["color"] = ColorJson(a.color); break;
        case FillType: {
            Json pattern = Json::array();
            // Each entry of the pattern becomes one item of the array, in order.
            for (auto b : a.pattern)
                pattern.push_back(b);
            j["pattern"] = pattern;
            break;
        }
        case LayerType:
            if (a.hidden)
                j["hidden"] = true;
            if (a.locked)
                j["locked"] = true;
            break;
        default:
            j["id"] = a.id;
            j["density"] = a.density;
            if (a.cutFill != 0)
                j["cutFill"] = a.cutFill;
            if (a.cutFillPen != 0)
                j["cutFillPen"] = a.cutFillPen;
            if (a.cutFillBackgroundPen != 0)
                j["cutFillBackgroundPen"] = a.cutFillBackgroundPen;
            if (a.surface != 0)
                j["surface"] = a.surface;
            if (!a.classifications.empty())
                j["classifications"] = GuidList(a.classifications);
            if (!a.properties.empty())
                j["properties"] = ValuesJson(project, a.properties);
            break;
    }
    return j;
}

Json ElementJson(const Project& project, const Element& e)
{
    Json j;
    j["guid"] = e.guid.ToString();
    j["type"] = e.type;
    // The database is left out only when a floor plan exists and the element is on it; with no
    // floor plan every element names its database.
    const Database* plan = project.FloorPlan();
    if (plan == nullptr || e.database != plan->guid)
        j["database"] = e.database.ToString();
    j["layer"] = e.layer;
    if (e.floor != 0)
        j["floor"] = e.floor;
    if (e.locked)
        j["locked"] = true;
    if (!e.shownIn3D)
        j["shownIn3D"] = false;
    if (!e.classifications.empty())
        j["classifications"] = GuidList(e.classifications);
    if (!e.properties.empty())
        j["properties"] = ValuesJson(project, e.properties);
    // Quantities go by the flag, not by their values, so a flagged element with volume 0 and
    // surface 0 still writes both.
    if (e.hasQuantities)
        j["quantities"] = Json{{"volume", e.volume}, {"surface", e.surface}};
    if (!e.composites.empty()) {
        Json list = Json::array();
        for (const auto& c : e.composites)
            list.push_back(Json{
                {"buildingMaterial", c.buildingMaterial}, {"volume", c.volume}, {"projectedArea", c.projectedArea}});
        j["composites"] = list;
    }
    if (!e.owner.IsNull())
        j["owner"] = e.owner.ToString();
    if (e.libraryPart != 0)
        j["libraryPart"] = e.libraryPart;
    // Position is left out only when both coordinates are 0; for example x 0 and y 2.5 writes
    // [0.0, 2.5].
    if (e.x != 0.0 || e.y != 0.0)
        j["position"] = Json::array({e.x, e.y});
    if (e.angle != 0.0)
        j["angle"] = e.angle;
    // extra is dereferenced without a check, so every element written must have one.
    if (!e.extra->parameters.empty())
        j["parameters"] = ParametersJson(e.extra->parameters);
    if (!e.extra->shape.empty()) {
        Json list = Json::array();
        for (const ShapePrim& prim : e.extra->shape) {
            Json points = Json::array();
            for (const ShapePoint& pt : prim.points)
                points.push_back(Json::array({pt.x, pt.y}));
            Json item = Json::object();
            // Each shape item has one key, "polyline" or "polygon", holding its points; only
            // polygons add contourEnds and, when present, arcs as [begIndex, endIndex, angle]
            // triples.
            item[prim.polyline ? "polyline" : "polygon"] = points;
            if (!prim.polyline) {
                item["contourEnds"] = prim.contourEnds;
                if (!prim.arcs.empty()) {
                    Json arcs = Json::array();
                    for (const ShapeArc& a : prim.arcs)
                        arcs.push_back(Json::array({a.begIndex, a.endIndex, a.angle}));
                    item["arcs"] = arcs;
                }
            }
            list.push_back(item);
        }
        j["shape"] = list;
    }
    // Extra element keys are added after all listed ones, so they come last in each element
    // object.
    ModelFileExtras::WriteElement(e, j);
    return j;
}

}  // namespace

namespace {

// Writes the project as `Json::dump(2)` would write the whole document, but builds the document
// of one element at a time: a large model is never held a second time as a document or text.
void WriteProject(const Project& project, std::ostream& out)
{
    Json root;
    // Format and version are set first, so they open the document ahead of every other key.
    root["format"] = "zelvana-model";
    root["version"] = 1;

    Json info;
    if (!project.info.name.empty())
        info["name"] = project.info.name;
    if (!project.info.path.empty())
        info["path"] = project.info.path;
    if (project.info.untitled)
        info["untitled"] = true;
    if (project.info.userId != 0)
        info["userId"] = project.info.userId;
    const StorySettings& floors = project.storySettings;
    if (floors.first != 0)
        info["firstStory"] = floors.first;
    // currentStory is written only when it differs from firstStory, which the reader can take as
    // its default.
    if (floors.current != floors.first)
        info["currentStory"] = floors.current;
    if (floors.numberFromOne)
        info["storiesFromOne"] = true;
    if (!floors.stories.empty()) {
        Json list = Json::array();
        for (const Story& story : floors.stories)
            list.push_back(Json{{"level", story.level}, {"name", story.name}});
        info["stories"] = list;
    }
    if (floors.referenceLevel1 != 0.0 || floors.referenceLevel2 != 0.0)
        info["referenceLevels"] = Json::array({floors.referenceLevel1, floors.referenceLevel2});
    // info stays null when no field was set; an empty object stands in so "project" is always
    // written, as {}.
    root["project"] = info.is_null() ? Json::object() : info;

    // Teamwork is written only when something differs from disabled, online, no members and no
    // sets; for example disabled, online and both lists empty leaves the key out.
    if (project.teamwork.enabled || !project.teamwork.members.empty() || !project.teamwork.lockableSets.empty() ||
        !project.teamwork.online) {
        Json tw;
        tw["enabled"] = project.teamwork.enabled;
        tw["online"] = project.teamwork.online;
        Json members = Json::array();
        for (const auto& m : project.teamwork.members)
            members.push_back(Json{{"id", m.id}, {"login", m.login}, {"fullName", m.fullName}});
        tw["members"] = members;
        Json sets = Json::array();
        for (const auto& s : project.teamwork.lockableSets)
            sets.push_back(Json{{"name", s.name}, {"guid", s.guid.ToString()}, {"owner", s.owner}});
        tw["lockableSets"] = sets;
        root["teamwork"] = tw;
    }

    Json attributes;
    // This array fixes the order of the attribute lists in the file, and each list is written even
    // when it is empty.
    const std::pair<const char*, const std::vector<Attribute>*> lists[] = {
        {"pens", &project.pens},
        {"fills", &project.fills},
        {"surfaces", &project.surfaces},
        {"layers", &project.layers},
        {"buildingMaterials", &project.buildingMaterials}};
    for (const auto& [key, list] : lists) {
        Json out = Json::array();
        for (const auto& a : *list)
            out.push_back(AttributeJson(project, a));
        attributes[key] = out;
    }
    root["attributes"] = attributes;

    Json systems = Json::array();
    for (const auto& s : project.classificationSystems) {
        Json j;
        j["guid"] = s.guid.ToString();
        j["name"] = s.name;
        if (!s.description.empty())
            j["description"] = s.description;
        if (!s.source.empty())
            j["source"] = s.source;
        j["editionVersion"] = s.editionVersion;
        char date[32];
        // The edition date becomes zero-padded year-month-day text; snprintf truncates rather than
        // overruns the 32-byte buffer.
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", s.editionDate.year, s.editionDate.month, s.editionDate.day);
        j["editionDate"] = date;
        Json items = Json::array();
        for (const auto& item : s.items)
            items.push_back(ItemJson(item));
        j["items"] = items;
        systems.push_back(j);
    }
    root["classificationSystems"] = systems;

    Json groups = Json::array();
    for (const auto& g : project.propertyGroups) {
        Json j;
        j["guid"] = g.guid.ToString();
        j["name"] = g.name;
        if (!g.description.empty())
            j["description"] = g.description;
        // Any group type other than CustomGroup writes "static".
        j["type"] = g.type == CustomGroup ? "custom" : "static";
        Json defs = Json::array();
        for (const auto& d : g.definitions)
            defs.push_back(DefinitionJson(d));
        j["definitions"] = defs;
        groups.push_back(j);
    }
    root["propertyGroups"] = groups;

    Json parts = Json::array();
    for (const auto& p : project.libraryParts) {
        Json j;
        j["index"] = p.index;
        j["name"] = p.name;
        j["unId"] = p.unId;
        j["type"] = p.type;
        j["a"] = p.a;
        j["b"] = p.b;
        j["parameters"] = ParametersJson(p.parameters);
        parts.push_back(j);
    }
    root["libraryParts"] = parts;

    // Older readers know no favourites: a project without any writes none.
    if (!project.favorites.empty()) {
        Json favorites = Json::array();
        for (const auto& f : project.favorites) {
            Json j;
            j["name"] = f.name;
            j["elementType"] = f.elementType;
            if (f.libraryPart != 0)
                j["libraryPart"] = f.libraryPart;
            if (f.layer != 0)
                j["layer"] = f.layer;
            j["parameters"] = ParametersJson(f.parameters);
            favorites.push_back(j);
        }
        root["favorites"] = favorites;
    }

    Json databases = Json::array();
    for (const auto& d : project.databases) {
        databases.push_back(Json{{"guid", d.guid.ToString()}, {"type", d.type}, {"name", d.name}});
        // WriteDatabase receives the object just pushed, through back(), so its keys land on that
        // database's entry.
        ModelFileExtras::WriteDatabase(d, databases.back());
    }
    root["databases"] = databases;
    // Project extras go in before "elements" is set, so "elements" stays the last key, which the
    // splice below depends on.
    ModelFileExtras::WriteProject(project, root);

    root["elements"] = Json::array();
    // dump(2) puts the last key at two spaces and ends without a newline, so head ends in
    // `"elements": []`, a newline and the closing brace.
    std::string head = root.dump(2);
    if (project.elements.empty()) {
        out << head << '\n';
        return;
    }
    // The head ends in the empty list; the elements go in its place, indented two levels.
    constexpr std::string_view emptyTail = "[]\n}";
    // Cutting the four bytes of emptyTail leaves head ending after `"elements": `, where "[\n"
    // then opens the list.
    out.write(head.data(), static_cast<std::streamsize>(head.size() - emptyTail.size()));
    out << "[\n";
    std::string text, indented;
    // The loop stops as soon as the stream fails, for instance when LimitedBuffer refuses a chunk
    // past its limit, so no further elements are built.
    for (std::size_t i = 0; i < project.elements.size() && out; ++i) {
        // Each element is dumped at indent 2, and four spaces go at the start and after every
        // newline, placing it two levels deep as a whole-document dump would.
        text = ElementJson(project, project.elements[i]).dump(2);
        indented.assign("    ");
        for (char c : text) {
            indented += c;
            if (c == '\n')  // texts in the dump have their line breaks escaped
                indented += "    ";
        }
        // A comma follows every element but the last, keeping the array valid JSON.
        indented += i + 1 < project.elements.size() ? ",\n" : "\n";
        out << indented;
    }
    // The array closes at two spaces and the document with a final newline, the same ending as the
    // no-element case.
    out << "  ]\n}\n";
}

// Hands the text on as it is made, to an open file or a string, and takes no byte beyond
// `limit`: a save stops as soon as its text would make a file the loader refuses.
class LimitedBuffer : public std::streambuf {
public:
    // Exactly one target is set: the file in this constructor, the string in the next one.
    LimitedBuffer(std::FILE* file, std::uint64_t limit) : file(file), limit(limit) {}
    LimitedBuffer(std::string& text, std::uint64_t limit) : text(&text), limit(limit) {}

    bool PassedLimit() const { return passedLimit; }

protected:
    int_type overflow(int_type c) override
    {
        // An eof argument is a request to flush: there is nothing to write, so success is
        // reported.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        // Single characters go through xsputn so the limit and target logic lives in one place.
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const auto bytes = static_cast<std::uint64_t>(n);
        // written never exceeds limit, so limit - written cannot wrap; for example limit 1000,
        // written 998 and n 5 refuses the whole chunk, and the 0 returned makes the stream fail.
        if (bytes > limit - written) {
            passedLimit = true;
            return 0;
        }
        written += bytes;
        if (text != nullptr) {
            text->append(s, static_cast<std::size_t>(n));
            return n;
        }
        // fwrite's count is returned, so a short write also makes the stream fail.
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file));
    }

private:
    std::FILE* file = nullptr;
    std::string* text = nullptr;
    std::uint64_t limit;
    std::uint64_t written = 0;
    bool passedLimit = false;
};

// Why a project whose text passes `bytes` is not written: "4 GiB" or "1000 bytes".
std::string TooLargeProblem(std::uint64_t bytes)
{
    // For example bytes 4294967296 gives "4 GiB", 1000 gives "1000 bytes" and 0 gives "0 bytes".
    constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
    const std::string size =
        bytes != 0 && bytes % GiB == 0 ? std::to_string(bytes / GiB) + " GiB" : std::to_string(bytes) + " bytes";
    return "written out it is larger than " + size + ", more than a model file can be; the file was left as it was";
}

}  // namespace

std::string ModelFile::Serialize(const Project& project, std::uint64_t maxBytes)
{
    std::string text;
    LimitedBuffer buffer(text, maxBytes);
    std::ostream out(&buffer);
    WriteProject(project, out);
    // A text cut off at the limit is never returned; the caller gets the exception instead.
    if (buffer.PassedLimit())
        throw std::length_error(TooLargeProblem(maxBytes));
    return text;
}

void ModelFile::Save(const Project& project, const std::filesystem::path& path, std::uint64_t maxBytes)
{
    // The text goes out as it is made, so a project that cannot be written (a text that is
    // not UTF-8, or one larger than a model file can be) is found on the way; the new file
    // then goes and the old one stays.
    SiblingFile::Outcome outcome;
    bool tooLarge = false;
    try {
        // The lambda writes the whole project into the file it is given and returns whether the
        // stream stayed good, which Replace uses to decide its outcome.
        outcome = SiblingFile::Replace(path, [&project, maxBytes, &tooLarge](std::FILE* file) {
            LimitedBuffer buffer(file, maxBytes);
            std::ostream out(&buffer);
            WriteProject(project, out);
            out.flush();
            // The limit is read from the buffer here because a failed stream alone cannot tell a
            // too-large text from a failed write.
            tooLarge = buffer.PassedLimit();
            return static_cast<bool>(out);
        });
    } catch (const std::exception& e) {
        // Any exception from writing, such as one raised while dumping a text, becomes a
        // ModelFileError naming the path, with "/" as its place.
        throw ModelFileError(path.string(), "/", std::string("cannot write the project: ") + e.what());
    }
    // The size problem is checked before the outcome, so it is reported in place of the plainer
    // write failure it also causes.
    if (tooLarge)
        throw ModelFileError(path.string(), "/", "cannot write the project: " + TooLargeProblem(maxBytes));
    // Each failed step gets its own message, and a failed replace adds the reason the outcome
    // gives.
    switch (outcome.step) {
        case SiblingFile::Outcome::Done: return;
        case SiblingFile::Outcome::Opening:
            throw ModelFileError(path.string(), "/", "cannot open the file for writing");
        case SiblingFile::Outcome::Writing: throw ModelFileError(path.string(), "/", "cannot write the file");
        case SiblingFile::Outcome::Replacing:
            throw ModelFileError(path.string(), "/", "cannot replace the file: " + outcome.Reason());
    }
}

}  // namespace Host
