// DG::Icon: an image that items, list cells and buttons show. Most icons are resources, known
// by their module and id; an icon can also carry its own pixels (drawn by the add-on).
#pragma once

#include "DG/Types.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace DG {

class Icon {
public:
    Icon() = default;
    Icon(GSResModule module, short resourceId) : module(module), id(resourceId) {}

    // An icon of width x height ARGB pixels, row by row from the top.
    static Icon FromPixels(int width, int height, std::vector<std::uint32_t> argb)
    {
        Icon icon;
        icon.pixels = std::make_shared<const std::vector<std::uint32_t>>(std::move(argb));
        icon.width = width;
        icon.height = height;
        return icon;
    }

    GSResModule GetResourceModule() const { return module; }
    short GetResourceId() const { return id; }
    // No image: no pixels and a resource id of 0 or -1.
    bool IsEmpty() const { return pixels == nullptr && (id == 0 || id == -1); }

    bool HasPixels() const { return pixels != nullptr; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const std::vector<std::uint32_t>* GetPixels() const { return pixels.get(); }

    friend bool operator==(const Icon& a, const Icon& b)
    {
        return a.module == b.module && a.id == b.id && a.pixels == b.pixels;
    }

private:
    GSResModule module = 0;
    short id = 0;
    std::shared_ptr<const std::vector<std::uint32_t>> pixels;
    int width = 0, height = 0;
};

}  // namespace DG
