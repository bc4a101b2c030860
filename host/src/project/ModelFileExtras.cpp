// Reading and writing the optional keys of ModelFileExtras.hpp.
#include "ModelFileExtras.hpp"

#include "ModelFileChecks.hpp"
#include "ModelFileKeys.hpp"

#include <cmath>
#include <initializer_list>
#include <set>
#include <unordered_set>

namespace Host::ModelFileExtras {

namespace {

// More lists than this under "subElements" fail, so 17 lists pass and 18 do not.
constexpr int MaxPartLists = 17;  // a railing's
// These are the database types whose views may name an element, and OneOf checks a type against
// them.
constexpr int ViewDatabaseTypes[] = {SectionWindow, ElevationWindow, InteriorElevationWindow};

// The loader's checks, and the few lists and points the optional keys are made of.
class Reader : public ModelFileChecks {
public:
    using ModelFileChecks::ModelFileChecks;

    // Returns the same value once it is a list, so the loops below call it on each pass as both
    // the check and the size.
    const Json& List(const Json& j, const std::string& ptr) const
    {
        if (!j.is_array())
            Fail(ptr, "expected a list");
        return j;
    }
    // The list check runs before any j[i], so a non-list fails as "expected a list" rather than at
    // one of its items.
    std::vector<Guid> Guids(const Json& j, const std::string& ptr) const
    {
        std::vector<Guid> out;
        for (std::size_t i = 0; i < List(j, ptr).size(); ++i)
            out.push_back(GuidOf(j[i], At(ptr, i)));
        return out;
    }
    std::vector<double> Numbers(const Json& j, const std::string& ptr, std::size_t count) const
    {
        // A list of the wrong length fails as a whole; the message asks for [x, y] when count is 2
        // and for [x, y, z] otherwise.
        if (!j.is_array() || j.size() != count)
            Fail(ptr, count == 2 ? "expected [x, y]" : "expected [x, y, z]");
        std::vector<double> out;
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(NumberOf(j[i], At(ptr, i)));
        return out;
    }
    ShapePoint Point2(const Json& j, const std::string& ptr) const
    {
        std::vector<double> v = Numbers(j, ptr, 2);
        return ShapePoint{v[0], v[1]};
    }
    // IntegerOf checks the range before the cast, so the int always holds a value from lo to hi.
    int Integer(const Json& j, const std::string& ptr, int lo, int hi) const
    {
        return static_cast<int>(IntegerOf(j, ptr, lo, hi));
    }
};

// The unit normal of a contour by Newell's sums; zero for a contour without area.
Point3 NewellNormal(const std::vector<Point3>& vertices, const std::vector<int>& contour)
{
    Point3 n;
    // Contour entries are one-based vertex numbers, hence the minus one, and the modulo pairs the
    // last vertex with the first. For example, the square (0,0,0), (1,0,0), (1,1,0), (0,1,0) in
    // that order sums n.z to 2 and n.x and n.y to 0, which normalises to (0,0,1).
    for (std::size_t k = 0; k < contour.size(); ++k) {
        const Point3& a = vertices[static_cast<std::size_t>(contour[k] - 1)];
        const Point3& b = vertices[static_cast<std::size_t>(contour[(k + 1) % contour.size()] - 1)];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    // Collinear or coincident vertices sum to zero length, and returning a zero vector avoids
    // dividing by it.
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length == 0.0)
        return Point3{};
    return Point3{n.x / length, n.y / length, n.z / length};
}

Body ReadBody(const Reader& r, const Json& j, const std::string& ptr)
{
    r.Object(j, ptr, ModelFileKeys::Body);
    Body body;
    if (!j.contains("vertices") || !j.contains("polygons"))
        r.Fail(ptr, "a body needs \"vertices\" and \"polygons\"");
    const std::string vp = Reader::At(ptr, "vertices");
    for (std::size_t i = 0; i < r.List(j["vertices"], vp).size(); ++i) {
        std::vector<double> v = r.Numbers(j["vertices"][i], Reader::At(vp, i), 3);
        body.vertices.push_back(Point3{v[0], v[1], v[2]});
    }
    // All vertices are read before any polygon, so their count bounds every contour entry: with 4
    // vertices an entry must be from 1 to 4, and with none every entry fails.
    const int count = static_cast<int>(body.vertices.size());
    const std::string pp = Reader::At(ptr, "polygons");
    for (std::size_t i = 0; i < r.List(j["polygons"], pp).size(); ++i) {
        const std::string gp = Reader::At(pp, i);
        const Json& g = j["polygons"][i];
        r.Object(g, gp, ModelFileKeys::BodyPolygon);
        if (!g.contains("contours"))
            r.Fail(gp, "missing key \"contours\"");
        BodyPolygon pgon;
        const std::string cp = Reader::At(gp, "contours");
        for (std::size_t c = 0; c < r.List(g["contours"], cp).size(); ++c) {
            const std::string kp = Reader::At(cp, c);
            std::vector<int> contour;
            for (std::size_t k = 0; k < r.List(g["contours"][c], kp).size(); ++k)
                contour.push_back(r.Integer(g["contours"][c][k], Reader::At(kp, k), 1, count));
            // A contour of fewer than three vertices encloses nothing; a polygon with no contour
            // at all fails after the loop.
            if (contour.size() < 3)
                r.Fail(kp, "a contour needs three vertices");
            pgon.contours.push_back(std::move(contour));
        }
        if (pgon.contours.empty())
            r.Fail(cp, "a polygon needs its outline");
        // A stored normal is taken as written, with its length unchecked; otherwise the first
        // contour, the outline, gives it by Newell's sums.
        if (g.contains("normal")) {
            std::vector<double> n = r.Numbers(g["normal"], Reader::At(gp, "normal"), 3);
            pgon.normal = Point3{n[0], n[1], n[2]};
        } else {
            pgon.normal = NewellNormal(body.vertices, pgon.contours.front());
        }
        body.polygons.push_back(std::move(pgon));
    }
    return body;
}

ViewLine ReadViewLine(const Reader& r, const Json& j, const std::string& ptr)
{
    r.Object(j, ptr, ModelFileKeys::ViewLine);
    if (!j.contains("points") || !j.contains("marker"))
        r.Fail(ptr, "a view line needs \"points\" and \"marker\"");
    ViewLine line;
    const std::string pp = Reader::At(ptr, "points");
    for (std::size_t i = 0; i < r.List(j["points"], pp).size(); ++i)
        line.points.push_back(r.Point2(j["points"][i], Reader::At(pp, i)));
    // One point makes no line, so at least two are needed; the marker is a single point read on
    // its own.
    if (line.points.size() < 2)
        r.Fail(pp, "a view line needs two points");
    line.marker = r.Point2(j["marker"], Reader::At(ptr, "marker"));
    return line;
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    // Writes each byte as two uppercase digits, high half first: 171 becomes "AB" (10, then 11).
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Accepts either case, so lowercase digits in a file read back correctly but are written again in
// uppercase; any other character gives -1, which the caller refuses.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

template <typename T, std::size_t N>
bool OneOf(T value, const T (&list)[N])
{
    for (T t : list)
        if (t == value)
            return true;
    return false;
}

Json PointJson(const ShapePoint& p)
{
    return Json::array({p.x, p.y});
}

Json GuidsJson(const std::vector<Guid>& list)
{
    Json out = Json::array();
    for (const Guid& g : list)
        out.push_back(g.ToString());
    return out;
}

}  // namespace

// Each optional key is read only when present. e.extra must point at the element's extra data, and
// e.type must already be read, since the view line and trim checks ask for it.
void ReadElement(const Json& j, const std::string& ptr, const std::string& file, Element& e)
{
    const Reader r(file);
    if (j.contains("z"))
        e.extra->z = r.NumberOf(j["z"], Reader::At(ptr, "z"));
    if (j.contains("bodies")) {
        const std::string bp = Reader::At(ptr, "bodies");
        for (std::size_t i = 0; i < r.List(j["bodies"], bp).size(); ++i)
            e.extra->bodies.push_back(ReadBody(r, j["bodies"][i], Reader::At(bp, i)));
    }
    if (j.contains("viewLine")) {
        // A view line is allowed only where the element's kind allows one; an unknown type is
        // refused like any other.
        const ElementKind* kind = FindElementKind(e.type);
        if (kind == nullptr || !kind->viewLine)
            r.Fail(Reader::At(ptr, "viewLine"), "only sections, elevations and interior elevations have a view line");
        e.extra->viewLine = ReadViewLine(r, j["viewLine"], Reader::At(ptr, "viewLine"));
    }
    if (j.contains("subElements")) {
        const std::string sp = Reader::At(ptr, "subElements");
        const Json& lists = r.List(j["subElements"], sp);
        // The count is checked before any list is read, so an overlong list fails at "subElements"
        // itself rather than at an inner GUID.
        if (lists.size() > MaxPartLists)
            r.Fail(sp, "at most " + std::to_string(MaxPartLists) + " lists");
        for (std::size_t i = 0; i < lists.size(); ++i)
            e.extra->subElements.push_back(r.Guids(lists[i], Reader::At(sp, i)));
    }
    if (j.contains("trims")) {
        if (e.type != RoofElement)
            r.Fail(Reader::At(ptr, "trims"), "only roofs are trimmed");
        e.extra->trims = r.Guids(j["trims"], Reader::At(ptr, "trims"));
    }
    if (j.contains("userData")) {
        const std::string up = Reader::At(ptr, "userData");
        r.Object(j["userData"], up, ModelFileKeys::UserData);
        const Json& u = j["userData"];
        if (u.contains("version"))
            e.extra->userDataVersion = r.Integer(u["version"], Reader::At(up, "version"), -32768, 32767);
        if (u.contains("bytes")) {
            if (!u["bytes"].is_string())
                r.Fail(Reader::At(up, "bytes"), "expected hexadecimal digits");
            const std::string& hex = u["bytes"].get_ref<const std::string&>();
            // An odd count of digits, such as "0aF", cannot split into bytes, so it fails before
            // any byte is stored.
            if (hex.size() % 2 != 0)
                r.Fail(Reader::At(up, "bytes"), "expected two hexadecimal digits a byte");
            // Each pair is the high digit, then the low one: "1f" gives 1*16+15 = 31.
            for (std::size_t i = 0; i < hex.size(); i += 2) {
                const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                if (hi < 0 || lo < 0)
                    r.Fail(Reader::At(up, "bytes"), "expected hexadecimal digits");
                e.extra->userData.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            }
        }
    }
}

// d.type must already be set. A database without "element" keeps its defaults and may not carry a
// segment on its own.
void ReadDatabase(const Json& j, const std::string& ptr, const std::string& file, Database& d)
{
    const Reader r(file);
    if (!j.contains("element")) {
        if (j.contains("segment"))
            r.Fail(Reader::At(ptr, "segment"), "a segment belongs to a view's element");
        return;
    }
    if (!OneOf(d.type, ViewDatabaseTypes))
        r.Fail(Reader::At(ptr, "element"), "only sections, elevations and interior elevations show an element");
    d.element = r.GuidOf(j["element"], Reader::At(ptr, "element"));
    if (j.contains("segment")) {
        if (d.type != InteriorElevationWindow)
            r.Fail(Reader::At(ptr, "segment"), "only interior elevations show one segment");
        // Segments count from 1 up to 1 << 20 (1048576); whether the view line has that many is
        // checked in CheckLinks once every element is read.
        d.segment = r.Integer(j["segment"], Reader::At(ptr, "segment"), 1, 1 << 20);
    } else if (d.type == InteriorElevationWindow) {
        d.segment = 1;
    }
}

// Reads the add-on object list; when the key is missing, project.addOnObjects is left as it was.
void ReadProject(const Json& root, const std::string& file, Project& project)
{
    if (!root.contains("addOnObjects"))
        return;
    const Reader r(file);
    const Json& list = r.List(root["addOnObjects"], "/addOnObjects");
    // seen catches a GUID repeated within the list, and uniqueNames catches a name repeated among
    // unique objects.
    std::set<Guid> seen;
    std::set<std::string> uniqueNames;
    // The GUIDs of the project's other parts, gathered once rather than walked for each object.
    // The elements' are left out: each object's GUID is looked for among them first.
    std::unordered_set<Guid, GuidHash> parts;
    // The walk is skipped for an empty list, where no GUID would be looked up; the callback
    // collects each GUID it is handed and returns false every time.
    if (!list.empty())
        project.AnyPartGuid([&](const Guid& g) {
            parts.insert(g);
            return false;
        });
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = Reader::At("/addOnObjects", i);
        r.Object(list[i], p, ModelFileKeys::AddOnObject);
        if (!list[i].contains("guid") || !list[i].contains("name"))
            r.Fail(p, "an add-on object needs \"guid\" and \"name\"");
        AddOnObject o;
        o.guid = r.GuidOf(list[i]["guid"], Reader::At(p, "guid"));
        // Elements may be read before or after this list: whichever came first, the same words.
        if (project.FindElement(o.guid) != nullptr)
            r.Fail(Reader::At(p, "guid"), "an element has this GUID");
        // A GUID repeated within the list and a GUID already used by another part get the same
        // message.
        if (!seen.insert(o.guid).second || parts.count(o.guid) != 0)
            r.Fail(Reader::At(p, "guid"), "GUID " + o.guid.ToString() + " is used twice");
        if (!list[i]["name"].is_string())
            r.Fail(Reader::At(p, "name"), "expected a text");
        o.name = list[i]["name"].get<std::string>();
        if (list[i].contains("unique")) {
            if (!list[i]["unique"].is_boolean())
                r.Fail(Reader::At(p, "unique"), "expected true/false");
            o.unique = list[i]["unique"].get<bool>();
        }
        // Only unique objects enter uniqueNames, so a name fails only when two objects of it are
        // both unique; a non-unique object beside a unique one of the same name passes.
        if (o.unique && !uniqueNames.insert(o.name).second)
            r.Fail(Reader::At(p, "name"), "a unique object of this name is already there");
        if (list[i].contains("owner"))
            o.owner = r.Integer(list[i]["owner"], Reader::At(p, "owner"), -32768, 32767);
        project.addOnObjects.push_back(std::move(o));
    }
}

// Runs after every element and database is read, and the first broken link throws.
void CheckLinks(Project& project, const std::string& file)
{
    const Reader r(file);
    for (std::size_t i = 0; i < project.databases.size(); ++i) {
        const Database& d = project.databases[i];
        // A database whose element is null names no element, so there is nothing to check.
        if (d.element.IsNull())
            continue;
        const std::string p = Reader::At(Reader::At("/databases", i), "element");
        const Element* e = project.FindElement(d.element);
        if (e == nullptr)
            r.Fail(p, "no element " + d.element.ToString());
        if (e->extra->viewLine.points.empty())
            r.Fail(p, "element " + d.element.ToString() + " has no view line");
        // Segment k runs from point k to point k + 1, so it needs more than k points: with 3
        // points, segments 1 and 2 pass and segment 3 fails. A segment of 0 or less is not
        // checked.
        if (d.segment > 0 && static_cast<std::size_t>(d.segment) >= e->extra->viewLine.points.size())
            r.Fail(Reader::At(Reader::At("/databases", i), "segment"), "the view line has no such segment");
    }
    // Repeats ReadProject's element check, with the same words, for elements read after the add-on
    // list.
    for (std::size_t i = 0; i < project.addOnObjects.size(); ++i)
        if (project.FindElement(project.addOnObjects[i].guid) != nullptr)
            r.Fail(Reader::At(Reader::At("/addOnObjects", i), "guid"), "an element has this GUID");
}

// Adds only keys whose value differs from the default, so an element without extras writes none of
// them.
void WriteElement(const Element& e, Json& j)
{
    if (e.extra->z != 0.0)
        j["z"] = e.extra->z;
    if (!e.extra->bodies.empty()) {
        Json bodies = Json::array();
        for (const Body& body : e.extra->bodies) {
            Json vertices = Json::array();
            for (const Point3& v : body.vertices)
                vertices.push_back(Json::array({v.x, v.y, v.z}));
            Json polygons = Json::array();
            for (const BodyPolygon& pgon : body.polygons)
                polygons.push_back(Json{{"contours", pgon.contours},
                                        {"normal", Json::array({pgon.normal.x, pgon.normal.y, pgon.normal.z})}});
            bodies.push_back(Json{{"vertices", vertices}, {"polygons", polygons}});
        }
        j["bodies"] = bodies;
    }
    if (!e.extra->viewLine.points.empty()) {
        Json points = Json::array();
        for (const ShapePoint& p : e.extra->viewLine.points)
            points.push_back(PointJson(p));
        j["viewLine"] = Json{{"points", points}, {"marker", PointJson(e.extra->viewLine.marker)}};
    }
    if (!e.extra->subElements.empty()) {
        Json lists = Json::array();
        for (const std::vector<Guid>& list : e.extra->subElements)
            lists.push_back(GuidsJson(list));
        j["subElements"] = lists;
    }
    if (!e.extra->trims.empty())
        j["trims"] = GuidsJson(e.extra->trims);
    // Either a nonzero version or any byte writes both keys, with the bytes as uppercase
    // hexadecimal text.
    if (e.extra->userDataVersion != 0 || !e.extra->userData.empty())
        j["userData"] = Json{{"version", e.extra->userDataVersion}, {"bytes", Hex(e.extra->userData)}};
}

void WriteDatabase(const Database& d, Json& j)
{
    // Mirrors ReadDatabase: no element means no extra keys, and the segment is written only for
    // interior elevations, whose reading defaults it to 1.
    if (d.element.IsNull())
        return;
    j["element"] = d.element.ToString();
    if (d.type == InteriorElevationWindow)
        j["segment"] = d.segment;
}

void WriteProject(const Project& project, Json& root)
{
    if (project.addOnObjects.empty())
        return;
    Json list = Json::array();
    for (const AddOnObject& o : project.addOnObjects)
        list.push_back(Json{{"guid", o.guid.ToString()}, {"name", o.name}, {"unique", o.unique}, {"owner", o.owner}});
    root["addOnObjects"] = list;
}

}  // namespace Host::ModelFileExtras
