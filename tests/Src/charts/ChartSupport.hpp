// Pixels of what the palette's user items drew, and the project data that gives a chart
// hand-computed values: categories 0 (operational emission times the period) and 4 to 6
// (their manual GWP with the check box off) carry the values, the model has no elements.
#pragma once

#include "PaletteTestSupport.hpp"
#include "ScratchFolder.hpp"

#include <cairo.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace charts {

inline constexpr short PieItem = 15;
inline constexpr short BarItem = 16;
inline constexpr double Pi = 3.14159265358979323846;

// One drawing of a user item, read back from the PNG the driver saves.
class ItemImage {
public:
    ItemImage(short dialId, short item)
    {
        const zelvana_test::ScratchFolder scratch("charts-item");
        const std::string path = scratch.Path("item.png");
        EXPECT_TRUE(DialogDriver::SaveItemPNG(dialId, item, path));
        surface = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_flush(surface);
    }
    ~ItemImage() { cairo_surface_destroy(surface); }
    ItemImage(const ItemImage&) = delete;
    ItemImage& operator=(const ItemImage&) = delete;

    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }

    Gfx::Color At(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        return Gfx::Color(static_cast<UChar>(pixel >> 16), static_cast<UChar>(pixel >> 8), static_cast<UChar>(pixel));
    }
    Gfx::Color At(double x, double y) const
    {
        return At(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }

    // Pixels in the rectangle (clipped to the image) for which `test` holds.
    int Count(int left, int top, int right, int bottom, const std::function<bool(Gfx::Color)>& test) const
    {
        int count = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, Height() - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, Width() - 1); ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }
    int CountDark(int left, int top, int right, int bottom) const
    {
        return Count(left, top, right, bottom,
                     [](Gfx::Color c) { return c.GetRed() < 110 && c.GetGreen() < 110 && c.GetBlue() < 110; });
    }
    bool AllWhite() const
    {
        return Count(0, 0, Width() - 1, Height() - 1, [](Gfx::Color c) { return c != Gfx::Color::White; }) == 0;
    }

private:
    cairo_surface_t* surface;
};

// Distinct colours, so that every slice tells its category.
inline const Gfx::Color CategoryColours[LCAElemTypeCount] = {
    {200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {200, 200, 30}, {30, 200, 200}, {200, 30, 200}, {120, 60, 0}};

// Project data whose rows are: operational energy use = `operational` (emission per year
// times a period of 10), inventory, installations and construction process their manual GWP.
inline void SetRows(LCAProjectData& data, double operational, double inventory, double installations, double process)
{
    data.serviceLife = 10;
    data.standardsUnit = LCAProjectData::StandardsTotal;
    data.floorSettings[OperationalCO2Emission] = operational / 10.0;
    data.floorSettings[SolarPanels] = 0.0;
    data.SetMaxSolarContribution(false);
    const LCAElemType manual[3] = {Inventory, Installations, BuildingProcess};
    const double values[3] = {inventory, installations, process};
    for (int i = 0; i < 3; ++i) {
        data.ChangeCheckBoxStatus(manual[i], false);
        data.SetGWP(manual[i], values[i]);
    }
    for (int c = 0; c < LCAElemTypeCount; ++c)
        data.SetColor(static_cast<LCAElemType>(c), CategoryColours[c]);
}

}  // namespace charts
