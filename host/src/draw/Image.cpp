// Image files of the stand-in host: pixel maps from off-screen images, written as JPEG
// (libjpeg) or PNG (cairo).
#include "GX/Image.hpp"

#include "ACAPI/Errors.hpp"
#include "DG/NativeContext.hpp"
#include "SiblingFile.hpp"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace GX {

// Copies the native image pixel by pixel into a row-major map, where pixel (x, y) sits at index y
// * width + x; the write functions below read it with the same layout.
Image::Image(const NewDisplay::NativeImage& image)
{
    pixMap.width = image.GetWidth();
    pixMap.height = image.GetHeight();
    // Both sizes are widened to size_t before multiplying, so the product is not formed in int.
    pixMap.pixels.resize(static_cast<size_t>(pixMap.width) * static_cast<size_t>(pixMap.height));
    for (int y = 0; y < pixMap.height; ++y)
        for (int x = 0; x < pixMap.width; ++x)
            pixMap.pixels[static_cast<size_t>(y) * static_cast<size_t>(pixMap.width) + static_cast<size_t>(x)] =
                image.GetPixel(x, y);
}

namespace {

// The manager must stay the first member: libjpeg hands back only the pointer to it, and
// JpegErrorExit casts that pointer to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info)
{
    // Returns to the setjmp in WriteJpeg instead of letting libjpeg exit the process.
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// One colour component laid on white.
JSAMPLE OnWhite(UInt32 pixel, int shift)
{
    // Pixels are packed with alpha in the top byte, then red at bit 16, green at 8 and blue at 0.
    const UInt32 alpha = pixel >> 24;
    const UInt32 c = (pixel >> shift) & 0xFF;
    // Blends with white and rounds to nearest: alpha 128 over a component of 0 gives (0 + 255 *
    // 127 + 127) / 255 = 127, while alpha 255 leaves the component unchanged.
    return static_cast<JSAMPLE>((c * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Only plain data lives in this function: libjpeg leaves it by a long jump on failure.
bool WriteJpeg(std::FILE* file, const PixMap& pixMap, JSAMPLE* row)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    // Any libjpeg error after this point lands here, so the compressor is destroyed and the
    // failure is returned.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(pixMap.width);
    info.image_height = static_cast<JDIMENSION>(pixMap.height);
    // JPEG carries no alpha, so each pixel is written as three samples already laid on white.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop after the last row.
    while (info.next_scanline < info.image_height) {
        const UInt32* pixels =
            pixMap.pixels.data() + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(pixMap.width);
        for (int x = 0; x < pixMap.width; ++x) {
            row[3 * x] = OnWhite(pixels[x], 16);
            row[3 * x + 1] = OnWhite(pixels[x], 8);
            row[3 * x + 2] = OnWhite(pixels[x], 0);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length)
{
    // A short write becomes a cairo write error, so the PNG stream fails instead of leaving a
    // truncated file reported as written.
    return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length ? CAIRO_STATUS_SUCCESS
                                                                                    : CAIRO_STATUS_WRITE_ERROR;
}

bool WritePng(std::FILE* file, const PixMap& pixMap)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixMap.width, pixMap.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are addressed by cairo's stride, which can be larger than width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixMap.height; ++y) {
        UInt32* out = reinterpret_cast<UInt32*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        for (int x = 0; x < pixMap.width; ++x) {
            const UInt32 p = pixMap.GetPixel(x, y);
            const UInt32 a = p >> 24;
            // Cairo's ARGB32 format holds premultiplied colour: alpha 128 with a component of 255
            // gives (32640 + 127) / 255 = 128.
            auto premultiply = [a](UInt32 c) { return (c * a + 127) / 255; };
            out[x] = (a << 24) | (premultiply((p >> 16) & 0xFF) << 16) | (premultiply((p >> 8) & 0xFF) << 8) |
                     premultiply(p & 0xFF);
        }
    }
    // Cairo must be told about the direct writes into its pixel data before it reads the surface.
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png_stream(surface, WriteToFile, file) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

GSErrCode ImageBase::WriteFile(const IO::Location& location, FTM::TypeID fileType, const PixMap& pixMap,
                               const void* /*options*/)
{
    const FTM::FileType* type = FTM::FindType(fileType);
    const std::string mime = type != nullptr ? FTM::Detail::CanonicalMime(type->mimeType.c_str()) : std::string();
    const bool jpeg = mime == "image/jpeg";
    // Returns APIERR_BADPARS for an empty location, a non-positive size, a pixel count that does
    // not match width times height, or a type whose MIME is neither JPEG nor PNG.
    if (location.IsEmpty() || pixMap.width <= 0 || pixMap.height <= 0 ||
        pixMap.pixels.size() != static_cast<size_t>(pixMap.width) * static_cast<size_t>(pixMap.height) ||
        (!jpeg && mime != "image/png"))
        return APIERR_BADPARS;

    const std::filesystem::path target = std::filesystem::u8path(location.ToPath());
    const auto write = [&](std::FILE* file) {
        if (!jpeg)
            return WritePng(file, pixMap);
        // The row buffer lives here because a long jump out of WriteJpeg would skip the destructor
        // of a vector held there.
        std::vector<JSAMPLE> row(static_cast<size_t>(pixMap.width) * 3);
        return WriteJpeg(file, pixMap, row.data());
    };
    // When Replace reports failure, the error is APIERR_GENERAL.
    if (!Host::SiblingFile::Replace(target, write))
        return APIERR_GENERAL;
    return NoError;
}

}  // namespace GX
