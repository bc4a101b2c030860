// Section, elevation and interior-elevation lines: which side their marker is on, and where a
// plan point shows in their view.
#include "UACPlus.hpp"

#include <cmath>

namespace {

// Points of a view line's memo: counted from 1, entry 0 is not a point.
std::size_t PointCount(const API_ElementMemo& memo)
{
    if (memo.coords == nullptr)
        return 0;
    const std::size_t entries =
        static_cast<std::size_t>(BMGetHandleSize(reinterpret_cast<GSConstHandle>(memo.coords))) / sizeof(API_Coord);
    return entries > 0 ? entries - 1 : 0;
}

// The segment (from 1) a window shows of its element's line: an interior elevation shows one
// of them, the others look along the first.
Int32 ShownSegment(const API_WindowInfo* window)
{
    if (window != nullptr && window->typeID == APIWind_InteriorElevationID && window->linkedSegment > 0)
        return window->linkedSegment;
    return 1;
}

// The segment's two ends; false when the line has no such segment.
bool Segment(const API_ElementMemo& memo, Int32 segment, API_Coord& a, API_Coord& b)
{
    if (segment < 1 || static_cast<std::size_t>(segment) + 1 > PointCount(memo))
        return false;
    a = (*memo.coords)[segment];
    b = (*memo.coords)[segment + 1];
    return true;
}

}  // namespace

bool UACPlus::IsSectionLeftDir(const API_Element* section, const API_ElementMemo* memo, const API_WindowInfo* window)
{
    if (section == nullptr || memo == nullptr)
        return false;
    API_Coord a, b;
    if (!Segment(*memo, ShownSegment(window), a, b))
        return false;
    const API_Coord& m = section->cutPlane.marker;
    return (b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x) > 0.0;
}

void UACPlus::TransformCoordinateToProjectedView(double x, double y, double z, double* u, double* v)
{
    if (u == nullptr || v == nullptr)
        return;
    API_WindowInfo window;
    if (ACAPI_Window_GetCurrentWindow(&window) != NoError)
        return;
    if (window.typeID != APIWind_SectionID && window.typeID != APIWind_ElevationID &&
        window.typeID != APIWind_InteriorElevationID)
        return;
    if (window.linkedElement == APINULLGuid)
        return;
    API_Element element;
    element.header.guid = window.linkedElement;
    if (ACAPI_Element_Get(&element, APIElemMask_FromFloorplan) != NoError)
        return;
    API_ElementMemo memo;
    API_Coord a, b;
    if (ACAPI_Element_GetMemo(window.linkedElement, &memo, APIMemoMask_Polygon) == NoError &&
        Segment(memo, ShownSegment(&window), a, b)) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0) {
            *u = ((x - a.x) * dx + (y - a.y) * dy) / length;
            *v = z;
        }
    }
    ACAPI_DisposeElemMemoHdls(&memo);
}
