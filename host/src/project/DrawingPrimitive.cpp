// Drawing an element's plan shape as primitives from the shape the model stores for it.
#include "Session.hpp"

#include "ACAPI/DrawingPrimitive.hpp"

#include <vector>

using namespace Host;

GSErrCode ACAPI_DrawingPrimitive_ShapePrims(const API_Elem_Head& elemHead, ShapePrimsProc* shapePrimsProc)
{
    if (shapePrimsProc == nullptr)
        return APIERR_BADPARS;
    // A copy: the callback may change the model while it is being drawn.
    const Element* found = CurrentProject().FindElement(FromApi(elemHead.guid));
    if (found == nullptr)
        return APIERR_BADID;
    const std::vector<ShapePrim> shape = found->extra->shape;

    // The callback receives a begin control primitive, then one primitive per stored shape, then
    // an end control primitive. A callback error stops the walk and is returned at once, so no end
    // primitive follows it.
    API_PrimElement prim;
    prim.header.guid = elemHead.guid;
    prim.header.typeID = API_PrimCtrl_BegID;
    if (GSErrCode err = shapePrimsProc(&prim, nullptr, nullptr, nullptr); err != NoError)
        return err;
    for (const ShapePrim& s : shape) {
        // The primitive is reset for each shape, so no field set for an earlier polyline or
        // polygon carries over into this one.
        prim = API_PrimElement{};
        prim.header.guid = elemHead.guid;
        std::vector<API_Coord> coords;
        GSErrCode err = NoError;
        if (s.polyline) {
            prim.header.typeID = API_PrimPLineID;
            for (const ShapePoint& p : s.points)
                coords.push_back({p.x, p.y});
            prim.pline.nCoords = static_cast<UInt32>(coords.size());
            err = shapePrimsProc(&prim, coords.data(), nullptr, nullptr);
        } else {
            prim.header.typeID = API_PrimPolyID;
            // Polygon coordinates are 1-based: a zeroed coordinate fills index 0. For 4 points,
            // coords holds 5 entries while nCoords is 4.
            coords.push_back({});
            for (const ShapePoint& p : s.points)
                coords.push_back({p.x, p.y});
            std::vector<Int32> ends{0};
            // The contour ends get a leading 0 in the same way. Stored ends {4, 8} become {0, 4,
            // 8}, with nSubPolys 2.
            ends.insert(ends.end(), s.contourEnds.begin(), s.contourEnds.end());
            std::vector<API_PolyArc> arcs;
            for (const ShapeArc& a : s.arcs)
                arcs.push_back({a.begIndex, a.endIndex, a.angle});
            prim.poly.nCoords = static_cast<UInt32>(s.points.size());
            prim.poly.nSubPolys = static_cast<UInt32>(s.contourEnds.size());
            prim.poly.nArcs = static_cast<UInt32>(arcs.size());
            // When there are no arcs, the callback gets a null arc pointer rather than the data of
            // an empty vector.
            err = shapePrimsProc(&prim, coords.data(), ends.data(), arcs.empty() ? nullptr : arcs.data());
        }
        if (err != NoError)
            return err;
    }
    prim = API_PrimElement{};
    prim.header.guid = elemHead.guid;
    prim.header.typeID = API_PrimCtrl_EndID;
    // The end primitive's callback result becomes the function's result.
    return shapePrimsProc(&prim, nullptr, nullptr, nullptr);
}
