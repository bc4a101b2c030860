// What elements cover in the plan, and what the window shows.
#include "Session.hpp"

#include "ACAPI/View.hpp"

#include <algorithm>

using namespace Host;

// Spans all shape points and view line points in x and y; an element with neither gets a zero-size
// box at its (x, y). The z range is the single value extra->z, so zMin equals zMax.
GSErrCode ACAPI_Element_CalcBounds(const API_Elem_Head* elemHead, API_Box3D* box3D)
{
    if (elemHead == nullptr || box3D == nullptr)
        return APIERR_BADPARS;
    const Element* e = CurrentProject().FindElement(FromApi(elemHead->guid));
    if (e == nullptr)
        return APIERR_BADID;
    std::vector<ShapePoint> points;
    for (const ShapePrim& prim : e->extra->shape)
        points.insert(points.end(), prim.points.begin(), prim.points.end());
    points.insert(points.end(), e->extra->viewLine.points.begin(), e->extra->viewLine.points.end());
    if (points.empty())
        points.push_back(ShapePoint{e->x, e->y});
    API_Box3D box;
    box.xMin = box.xMax = points.front().x;
    box.yMin = box.yMax = points.front().y;
    for (const ShapePoint& pt : points) {
        box.xMin = std::min(box.xMin, pt.x);
        box.xMax = std::max(box.xMax, pt.x);
        box.yMin = std::min(box.yMin, pt.y);
        box.yMax = std::max(box.yMax, pt.y);
    }
    box.zMin = box.zMax = e->extra->z;
    *box3D = box;
    return NoError;
}

GSErrCode ACAPI_View_Zoom(const API_Box* zoomBox, const API_Rect*, void*)
{
    // Refuses empty or inverted boxes, and NaN coordinates since comparisons with NaN are false;
    // the rectangle and last argument are ignored, and the box is only stored.
    if (zoomBox == nullptr || !(zoomBox->xMin < zoomBox->xMax) || !(zoomBox->yMin < zoomBox->yMax))
        return APIERR_BADPARS;
    CurrentSession().zoomBox = *zoomBox;
    return NoError;
}
