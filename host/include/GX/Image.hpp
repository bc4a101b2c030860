// GX: the host's image framework. An image taken from an off-screen drawing converts to a
// pixel map, which the image writers store in a file type the host knows (JPEG or PNG, chosen
// by the type's MIME type in the file-type manager).
#pragma once

#include "FTM/FileTypeManager.hpp"
#include "GS/Definitions.hpp"
#include "IO/Location.hpp"

#include <vector>

namespace NewDisplay {
class NativeImage;
}

namespace GX {

// Pixels row by row from the top, each 0xAARRGGBB with straight (not premultiplied) colour.
struct PixMap {
    int width = 0;
    int height = 0;
    std::vector<UInt32> pixels;

    UInt32 GetPixel(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

class Image {
public:
    // A copy of what the image holds now; later drawing into it does not change this one.
    explicit Image(const NewDisplay::NativeImage& image);

    int GetWidth() const { return pixMap.width; }
    int GetHeight() const { return pixMap.height; }
    PixMap ToPixMap() const { return pixMap; }

private:
    PixMap pixMap;
};

class ImageBase {
public:
    // Writes the pixel map as a file of `fileType` (any id whose MIME type is image/jpeg or
    // image/png). The file appears whole or not at all: it is written beside its place and
    // renamed at the end. Transparent pixels are laid on white for formats without alpha.
    // NoError, or APIERR_BADPARS for an empty location, an empty pixel map or a type the host
    // does not write, APIERR_GENERAL when the file cannot be written.
    static GSErrCode WriteFile(const IO::Location& location, FTM::TypeID fileType, const PixMap& pixMap,
                               const void* options = nullptr);
};

}  // namespace GX
