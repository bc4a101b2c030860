// Placing a hotspot where the add-on needs a point marked in the plan.
#include "UACPlus.hpp"

API_Guid UACPlus::CreateHotspot(double x, double y)
{
    API_Element hotspot;
    hotspot.header.type = API_ElemType(API_HotspotID);
    if (ACAPI_Element_GetDefaults(&hotspot, nullptr) != NoError)
        return APINULLGuid;
    hotspot.hotspot.pos = API_Coord{x, y};
    if (ACAPI_Element_Create(&hotspot, nullptr) != NoError)
        return APINULLGuid;
    return hotspot.header.guid;
}
