// The volume of an element's 3D model, from the host's bodies polygon by polygon.
//
// By the divergence theorem the volume a closed surface encloses is the sum, over a split of
// its faces into triangles, of the signed volumes of the tetrahedra each triangle makes with
// the origin: det(a, b, c) / 6, positive for a triangle turned outward as seen from the origin.
// Faces without holes are fanned from their first vertex; faces with holes go through the
// host's convex decomposition, whose parts need not run the face's way round, so each
// triangle is turned to the face's normal first.
#include "UACPlus.hpp"

#include <cmath>
#include <vector>

namespace {

// One sixth as the single-precision number it has always been computed with; volumes stored
// from earlier runs were made with it, and a changed last digit would show as a change.
constexpr double OneSixth = 0.1666666716337204;
static_assert(OneSixth == static_cast<double>(1.0f / 6.0f));

// A triangle's normal counts as the face's when no component differs by this much.
constexpr double NormalTolerance = 1e-5;

struct Vec3 {
    double x, y, z;
};

Vec3 Minus(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool GetComponent(API_3DTypeID type, Int32 index, API_Component3D& out)
{
    out = API_Component3D{};
    out.header.typeID = type;
    out.header.index = index;
    return ACAPI_ModelAccess_GetComponent(&out) == NoError;
}

bool Vertex(Int32 index, Vec3& out)
{
    API_Component3D c;
    if (!GetComponent(API_VertID, index, c))
        return false;
    out = {c.vert.x, c.vert.y, c.vert.z};
    return true;
}

// The outline's vertices in the polygon's order: each edge reference gives the vertex it
// starts from. Stops at the first hole.
bool Outline(const API_PgonType& pgon, std::vector<Vec3>& out)
{
    for (Int32 k = pgon.fpedg; k <= pgon.lpedg; ++k) {
        API_Component3D pedg, edge;
        if (!GetComponent(API_PedgID, k, pedg))
            return false;
        if (pedg.pedg.pedg == 0)
            break;
        if (!GetComponent(API_EdgeID, std::abs(pedg.pedg.pedg), edge))
            return false;
        Vec3 v;
        if (!Vertex(pedg.pedg.pedg > 0 ? edge.edge.vert1 : edge.edge.vert2, v))
            return false;
        out.push_back(v);
    }
    return true;
}

// The determinants of a fan over `poly`, each triangle first turned to `normal` when given.
double FanDeterminants(const std::vector<Vec3>& poly, const Vec3* normal)
{
    double sum = 0.0;
    for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
        Vec3 a = poly[0], b = poly[k], c = poly[k + 1];
        if (normal != nullptr) {
            Vec3 n = CrossOf(Minus(b, a), Minus(c, a));
            const double length = std::sqrt(Dot(n, n));
            if (length > 0.0) {
                n = {n.x / length, n.y / length, n.z / length};
                if (std::fabs(n.x - normal->x) >= NormalTolerance || std::fabs(n.y - normal->y) >= NormalTolerance ||
                    std::fabs(n.z - normal->z) >= NormalTolerance)
                    std::swap(b, c);
            }
        }
        sum += Dot(a, CrossOf(b, c));
    }
    return sum;
}

// The decomposition of polygon `ipgon`: a count, then per part its size and vertex indexes.
// A handle that ends before what it announces gives the parts that fit.
double DecomposedDeterminants(Int32 ipgon, const Vec3& normal)
{
    Int32** parts = nullptr;
    if (ACAPI_ModelAccess_DecomposePgon(ipgon, &parts) != NoError || parts == nullptr)
        return 0.0;
    const std::size_t size =
        static_cast<std::size_t>(BMGetHandleSize(reinterpret_cast<GSConstHandle>(parts))) / sizeof(Int32);
    const Int32* data = *parts;
    double sum = 0.0;
    std::size_t at = 1;
    for (Int32 part = 0; size > 0 && part < data[0] && at < size; ++part) {
        const std::size_t count = data[at] > 0 ? static_cast<std::size_t>(data[at]) : 0;
        ++at;
        if (count > size - at)
            break;
        std::vector<Vec3> poly;
        for (std::size_t k = 0; k < count; ++k) {
            Vec3 v;
            if (Vertex(data[at + k], v))
                poly.push_back(v);
        }
        at += count;
        sum += FanDeterminants(poly, &normal);
    }
    BMKillHandle(reinterpret_cast<GSHandle*>(&parts));
    return sum;
}

}  // namespace

double UACPlus::Get3DVolume(const API_Elem_Head& head)
{
    API_ElemInfo3D info;
    if (ACAPI_ModelAccess_Get3DInfo(head, &info) != NoError)
        return 0.0;
    // The determinants are summed first and scaled once: the same sum, with one rounding.
    double determinants = 0.0;
    for (Int32 b = info.fbody; b <= info.lbody; ++b) {
        API_Component3D body;
        if (!GetComponent(API_BodyID, b, body))
            continue;
        for (Int32 p = 1; p <= body.body.nPgon; ++p) {
            API_Component3D pgon, vect;
            if (!GetComponent(API_PgonID, p, pgon))
                continue;
            if (pgon.pgon.nHoles == 0) {
                std::vector<Vec3> outline;
                if (Outline(pgon.pgon, outline))
                    determinants += FanDeterminants(outline, nullptr);
            } else if (GetComponent(API_VectID, pgon.pgon.ivect, vect)) {
                determinants += DecomposedDeterminants(p, Vec3{vect.vect.x, vect.vect.y, vect.vect.z});
            }
        }
    }
    return determinants * OneSixth;
}
