/*
 * Maps each floor-setting number to its stored key through a table in enum order.
 */
#include "FloorSetting.hpp"

namespace {

constexpr const char16_t* Keys[FloorSettingCount] = {
    u"FLOORAREA",    u"OPERATIONAL_EMISSION", u"REFERENCE_FLOORAREA",
    u"SOLAR_PANELS", u"MAX_SOLAR_CONT",       u"ELECTRICITY_S_FACTOR",
};

}  // namespace

GS::UniString GetFloorSettingKey(int setting)
{
    // Negative numbers and numbers of six or more give an empty key instead of reading past the
    // table.
    if (setting < 0 || setting >= FloorSettingCount)
        return GS::UniString();
    return GS::UniString(Keys[setting]);
}
