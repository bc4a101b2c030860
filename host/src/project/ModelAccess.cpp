// The elements' 3D model served component by component. The model keeps bodies as vertices
// and polygons of vertex contours; the edges are made here, when a body is read: each side of
// a contour is one edge, shared by the two polygons that run it in opposite directions.
#include "Session.hpp"

#include "ACAPI/ModelAccess.hpp"
#include "GS/Memory.hpp"
#include "geometry/ConvexParts.hpp"

#include <cmath>
#include <map>
#include <utility>

using namespace Host;

namespace {

// Edge data derived from one body, in the numbering the component queries hand out: edges and
// polygon entries count from 1, and each signed edge number in pedgs gives the direction.
struct BodyTopology {
    std::vector<std::pair<int, int>> edges;      // vert1, vert2
    std::vector<Int32> pedgs;                    // signed edge numbers, 0 before each hole
    std::vector<std::pair<Int32, Int32>> pgons;  // first and last edge reference, from 1
};

// Shared by the calls below in order. Get3DInfo picks an element; a body query reads one body and
// derives its topology; polygon, edge, vertex and normal queries and DecomposePgon then read that
// body.
struct ModelAccessState {
    Guid element;  // of the last Get3DInfo
    bool haveElement = false;
    // A copy of the element's body, so later changes to the element show only after the body is
    // read again.
    std::optional<Body> body;  // the body read last
    BodyTopology topology;
};

ModelAccessState& State()
{
    static ModelAccessState state;
    return state;
}

// Each side of a contour becomes an edge, numbered from 1 in the order first met; a side met
// again, in either direction, reuses that number. The sign is + when the contour runs from vert1
// to vert2 as first stored, and − otherwise. A square 1-2-3-4 gives edges 1:(1,2), 2:(2,3),
// 3:(3,4), 4:(4,1); a neighbour running from 2 to 1 refers to −1.
BodyTopology MakeTopology(const Body& body)
{
    BodyTopology t;
    std::map<std::pair<int, int>, int> edgeOf;  // (lower, higher) vertex -> edge number
    for (const BodyPolygon& pgon : body.polygons) {
        // The 1-based position of the polygon's first entry in pedgs. A polygon without contours
        // gets last = first − 1, so it has no entries.
        const Int32 first = static_cast<Int32>(t.pedgs.size()) + 1;
        for (std::size_t c = 0; c < pgon.contours.size(); ++c) {
            const std::vector<int>& contour = pgon.contours[c];
            if (c > 0)
                t.pedgs.push_back(0);
            for (std::size_t k = 0; k < contour.size(); ++k) {
                // The last vertex wraps to the first to close the contour; a contour of one vertex
                // makes an edge from that vertex to itself.
                const int a = contour[k], b = contour[(k + 1) % contour.size()];
                auto key = std::minmax(a, b);
                // The key is the unordered vertex pair, so both directions find the same edge.
                auto [it, fresh] = edgeOf.try_emplace({key.first, key.second}, static_cast<int>(t.edges.size()) + 1);
                if (fresh)
                    t.edges.emplace_back(a, b);
                const auto& edge = t.edges[static_cast<std::size_t>(it->second - 1)];
                t.pedgs.push_back(edge.first == a ? it->second : -it->second);
            }
        }
        t.pgons.emplace_back(first, static_cast<Int32>(t.pedgs.size()));
    }
    return t;
}

// Indices run from 1 to count inclusive; 0 and negative values are refused.
bool InRange(Int32 index, std::size_t count)
{
    return index >= 1 && static_cast<std::size_t>(index) <= count;
}

}  // namespace

// Only selects the element and reports its bodies as 1 through their count; an element without
// bodies gives lbody 0. The body read before is dropped, so every non-body query fails with
// APIERR_NOTINIT until a body is read.
GSErrCode ACAPI_ModelAccess_Get3DInfo(const API_Elem_Head& elemHead, API_ElemInfo3D* info3D)
{
    if (info3D == nullptr)
        return APIERR_BADPARS;
    const Element* e = CurrentProject().FindElement(FromApi(elemHead.guid));
    if (e == nullptr)
        return APIERR_BADID;
    ModelAccessState& s = State();
    // The guid is kept rather than a pointer, and the element is looked up again at each body
    // query; if it is gone by then, the query reports APIERR_NOTINIT.
    s.element = e->guid;
    s.haveElement = true;
    s.body.reset();
    info3D->fbody = 1;
    info3D->lbody = static_cast<Int32>(e->extra->bodies.size());
    return NoError;
}

GSErrCode ACAPI_ModelAccess_GetComponent(API_Component3D* component)
{
    if (component == nullptr)
        return APIERR_BADPARS;
    ModelAccessState& s = State();
    const Int32 index = component->header.index;
    if (component->header.typeID == API_BodyID) {
        const Element* e = s.haveElement ? CurrentProject().FindElement(s.element) : nullptr;
        if (e == nullptr)
            return APIERR_NOTINIT;
        if (!InRange(index, e->extra->bodies.size()))
            return APIERR_BADINDEX;
        // The body is copied and its topology rebuilt at every body query, even when the index is
        // the same as before.
        s.body = e->extra->bodies[static_cast<std::size_t>(index - 1)];
        s.topology = MakeTopology(*s.body);
        API_BodyType& b = component->body;
        b = API_BodyType{};
        b.nPgon = static_cast<Int32>(s.body->polygons.size());
        b.nPedg = static_cast<Int32>(s.topology.pedgs.size());
        b.nEdge = static_cast<Int32>(s.topology.edges.size());
        b.nVert = static_cast<Int32>(s.body->vertices.size());
        // Normals share the polygons' numbering, so pgon.ivect below is simply the polygon's own
        // index.
        b.nVect = b.nPgon;  // one normal per polygon
        return NoError;
    }
    // Every other component needs a body read since the last Get3DInfo.
    if (!s.body)
        return APIERR_NOTINIT;
    const Body& body = *s.body;
    const BodyTopology& t = s.topology;
    switch (component->header.typeID) {
        case API_PgonID: {
            if (!InRange(index, body.polygons.size()))
                return APIERR_BADINDEX;
            const std::size_t i = static_cast<std::size_t>(index - 1);
            component->pgon.fpedg = t.pgons[i].first;
            component->pgon.lpedg = t.pgons[i].second;
            component->pgon.ivect = index;
            const std::size_t contours = body.polygons[i].contours.size();
            // Every contour after the first is a hole; a polygon without contours reports none.
            component->pgon.nHoles = contours > 0 ? static_cast<Int32>(contours - 1) : 0;
            return NoError;
        }
        case API_PedgID:
            if (!InRange(index, t.pedgs.size()))
                return APIERR_BADINDEX;
            component->pedg.pedg = t.pedgs[static_cast<std::size_t>(index - 1)];
            return NoError;
        case API_EdgeID:
            if (!InRange(index, t.edges.size()))
                return APIERR_BADINDEX;
            component->edge.vert1 = t.edges[static_cast<std::size_t>(index - 1)].first;
            component->edge.vert2 = t.edges[static_cast<std::size_t>(index - 1)].second;
            return NoError;
        case API_VertID: {
            if (!InRange(index, body.vertices.size()))
                return APIERR_BADINDEX;
            const Point3& p = body.vertices[static_cast<std::size_t>(index - 1)];
            component->vert = API_VertType{p.x, p.y, p.z};
            return NoError;
        }
        case API_VectID: {
            if (!InRange(index, body.polygons.size()))
                return APIERR_BADINDEX;
            const Point3& n = body.polygons[static_cast<std::size_t>(index - 1)].normal;
            component->vect = API_VectType{n.x, n.y, n.z};
            return NoError;
        }
        // Any other component type is refused as a bad parameter.
        default: return APIERR_BADPARS;
    }
}

// Splits polygon ipgon of the body read last into convex parts and returns them in a new handle:
// the number of parts, then for each part its length followed by its entries. Two triangles give
// {2, 3, a, b, c, 3, d, e, f}. On any failure *cpoly stays null.
GSErrCode ACAPI_ModelAccess_DecomposePgon(Int32 ipgon, Int32*** cpoly)
{
    if (cpoly == nullptr)
        return APIERR_BADPARS;
    *cpoly = nullptr;
    const ModelAccessState& s = State();
    if (!s.body)
        return APIERR_NOTINIT;
    if (!InRange(ipgon, s.body->polygons.size()))
        return APIERR_BADINDEX;
    const BodyPolygon& pgon = s.body->polygons[static_cast<std::size_t>(ipgon - 1)];
    // Laid flat by dropping the axis the normal points along most; the other two in cyclic
    // order, so that counter-clockwise there faces along that axis.
    const double ax = std::fabs(pgon.normal.x), ay = std::fabs(pgon.normal.y), az = std::fabs(pgon.normal.z);
    // Ties go to z, then to x: a normal of (0.6, 0, 0.6) drops z.
    const int drop = az >= ax && az >= ay ? 2 : (ax >= ay ? 0 : 1);
    std::vector<PlanePoint> flat;
    flat.reserve(s.body->vertices.size() + 1);
    flat.push_back(PlanePoint{});  // vertex numbers count from 1
    for (const Point3& p : s.body->vertices) {
        switch (drop) {
            case 0: flat.push_back({p.y, p.z}); break;
            case 1: flat.push_back({p.z, p.x}); break;
            default: flat.push_back({p.x, p.y}); break;
        }
    }
    // Every contour vertex is checked before ConvexParts runs, so it only ever indexes entries of
    // `flat` that were filled.
    for (const std::vector<int>& contour : pgon.contours)
        for (int v : contour)
            if (!InRange(v, s.body->vertices.size()))
                return APIERR_BADINDEX;
    const std::vector<std::vector<int>> parts = ConvexParts(flat, pgon.contours);
    std::vector<Int32> out{static_cast<Int32>(parts.size())};
    for (const std::vector<int>& part : parts) {
        out.push_back(static_cast<Int32>(part.size()));
        out.insert(out.end(), part.begin(), part.end());
    }
    // Allocated without clearing, because every entry is copied in right after.
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(out.size() * sizeof(Int32)), 0, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    std::copy(out.begin(), out.end(), reinterpret_cast<Int32*>(*h));
    *cpoly = reinterpret_cast<Int32**>(h);
    return NoError;
}
