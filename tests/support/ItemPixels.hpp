// One pixel of what a dialog item shows, as the dialog manager draws it into a PNG: for tests
// that check colours the add-on paints (swatches, bars, patterns).
#pragma once

#include "DialogDriver.hpp"
#include "ScratchFolder.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zelvana_test {

// The pixel at (x, y) of item `item` of dialog `dialId` as 0xAARRGGBB.
inline std::uint32_t ItemPixel(short dialId, short item, int x, int y)
{
    const ScratchFolder scratch("item-pixel");
    const std::string path = scratch.Path("item.png");
    EXPECT_TRUE(DialogDriver::SaveItemPNG(dialId, item, path));
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint32_t pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    cairo_surface_destroy(image);
    return pixel;
}

}  // namespace zelvana_test
