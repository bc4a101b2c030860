/*
 * Maps each category number to its stored name through a table in enum order; numbers outside 0 to
 * 6 give empty text.
 */
#include "LCAElemType.hpp"

namespace {

constexpr const char16_t* Names[LCAElemTypeCount] = {
    u"OperatingEmission", u"BuildingComponents", u"Doors",           u"Windows",
    u"Inventory",         u"Installations",      u"BuildingProcess",
};

}  // namespace

GS::UniString GetLCAElemTypeName(int type)
{
    if (type < 0 || type >= LCAElemTypeCount)
        return GS::UniString();
    return GS::UniString(Names[type]);
}
