// Drawing through the host's context: filled and framed shapes, images and texts on the
// context's cairo handle, and off-screen images.
#include "DG/NativeContext.hpp"

#include "draw/TextLayout.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace NewDisplay {

namespace {

// Maps each 0–255 channel to cairo's 0–1 range; for example a red of 255 becomes 1.0 and 128
// becomes about 0.502.
void SetSource(cairo_t* cr, const Gfx::Color& color)
{
    cairo_set_source_rgba(cr, color.GetRed() / 255.0, color.GetGreen() / 255.0, color.GetBlue() / 255.0,
                          color.GetAlpha() / 255.0);
}

// Holds only when all four edges are finite; the drawing methods draw nothing for a box with any
// NaN or infinite edge.
bool Finite(const Box2DData& box)
{
    return std::isfinite(box.xMin) && std::isfinite(box.yMin) && std::isfinite(box.xMax) && std::isfinite(box.yMax);
}

// The box (normalised first) filled, or its outline stroked one pixel wide, in `color`.
void PaintRect(cairo_t* cr, const Gfx::Color& color, const Box2DData& box, bool outline)
{
    if (cr == nullptr || !Finite(box))
        return;
    const Box2DData b = Geometry::Normalized(box);
    // Saving and restoring keep the source colour and line width set here from carrying over to
    // later drawing on the same context.
    cairo_save(cr);
    SetSource(cr, color);
    cairo_rectangle(cr, b.xMin, b.yMin, b.xMax - b.xMin, b.yMax - b.yMin);
    if (outline) {
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace

// Fills the box in the context's current foreColor; FrameRect differs only in asking for the
// one-pixel outline.
void NativeContext::FillRect(const Box2DData& box)
{
    PaintRect(cairo, foreColor, box, false);
}

void NativeContext::FrameRect(const Box2DData& box)
{
    PaintRect(cairo, foreColor, box, true);
}

void NativeContext::DrawImage(const NativeImage& image, double left, double top)
{
    if (cairo == nullptr || !std::isfinite(left) || !std::isfinite(top))
        return;
    cairo_save(cairo);
    // The surface's top-left corner is placed at (left, top), and the rectangle limits the fill to
    // the image's own width and height, so nothing around it is painted.
    cairo_set_source_surface(cairo, static_cast<cairo_surface_t*>(image.surface), left, top);
    cairo_rectangle(cairo, left, top, image.width, image.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void NativeContext::FillPolygon(const Geometry::Polygon2D& polygon)
{
    const std::vector<Geometry::Coord>& points = polygon.GetPoints();
    // Fewer than three points enclose no area, and any non-finite coordinate below also draws
    // nothing.
    if (cairo == nullptr || points.size() < 3)
        return;
    for (const Geometry::Coord& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
    cairo_save(cairo);
    SetSource(cairo, foreColor);
    cairo_move_to(cairo, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cairo, points[i].x, points[i].y);
    // Closing the path joins the last point back to the first, so the point list need not repeat
    // its first point.
    cairo_close_path(cairo);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void NativeContext::DrawUIText(const GS::UniString& text, const TE::Font& font, const Box2DData& box, Int32 flags,
                               bool centreVertically)
{
    if (cairo == nullptr || !Finite(box))
        return;
    const Box2DData b = Geometry::Normalized(box);
    // Every line break (CR, CR LF or LF, all made LF by ToUtf8Lines) becomes a space, so the text
    // is always drawn as a single line.
    std::string utf8 = draw::ToUtf8Lines(text);
    std::replace(utf8.begin(), utf8.end(), '\n', ' ');

    cairo_save(cairo);
    draw::ApplyFont(cairo, font);
    SetSource(cairo, foreColor);
    cairo_font_extents_t fontExtents;
    cairo_font_extents(cairo, &fontExtents);
    cairo_text_extents_t textExtents;
    cairo_text_extents(cairo, utf8.c_str(), &textExtents);
    double x = b.xMin;
    // Flags 1 centres the text's advance width in the box, 2 aligns it right, any other value
    // keeps it at the left edge; a box from 0 to 100 and a text 40 wide start at 30 when centred
    // and at 60 when right-aligned.
    if (flags == 1)
        x = (b.xMin + b.xMax - textExtents.x_advance) / 2.0;
    else if (flags == 2)
        x = b.xMax - textExtents.x_advance;
    // The line's capital height sits in the middle of the box, or the glyphs hang from its top.
    double baseline = b.yMin + fontExtents.ascent;
    if (centreVertically) {
        cairo_text_extents_t capital;
        cairo_text_extents(cairo, "I", &capital);
        // Worked example: a box from 0 to 20 and a capital height of 10 give a baseline of 15, so
        // the capital spans 5 to 15.
        baseline = (b.yMin + b.yMax + capital.height) / 2.0;
    }
    cairo_move_to(cairo, x, baseline);
    cairo_show_text(cairo, utf8.c_str());
    cairo_restore(cairo);
}

void NativeContext::DrawPlainMLText(const GS::UniString& text, const TE::Font& font, const Geometry::Coord& origin,
                                    short alignment, double boxWidth, double boxHeight, double angle)
{
    // The negated comparisons also reject NaN widths and heights, since every comparison with NaN
    // is false.
    if (cairo == nullptr || !(boxWidth > 0.0) || !(boxHeight > 0.0) || !std::isfinite(boxWidth) ||
        !std::isfinite(boxHeight) || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(angle))
        return;
    const draw::Measurer measurer(font);
    // The lines are broken with a Measurer set to the same font, so the widths used for breaking
    // match those used for alignment below.
    const std::vector<std::string> lines = draw::BreakLines(measurer, draw::ToUtf8Lines(text), boxWidth);

    cairo_save(cairo);
    // The box's top-left corner sits at origin, and the rotation turns the box about that corner.
    cairo_translate(cairo, origin.x, origin.y);
    // cairo turns clockwise on the screen for a positive angle.
    cairo_rotate(cairo, -angle);
    cairo_rectangle(cairo, 0.0, 0.0, boxWidth, boxHeight);
    // The clip lies in the rotated frame, so any glyph running past the box's right or bottom edge
    // is cut off there.
    cairo_clip(cairo);
    draw::ApplyFont(cairo, font);
    SetSource(cairo, foreColor);
    cairo_font_extents_t fontExtents;
    cairo_font_extents(cairo, &fontExtents);
    double baseline = fontExtents.ascent;
    for (const std::string& line : lines) {
        // A line is drawn only while its top (baseline minus ascent) lies above the box's bottom;
        // with an ascent of 8, a line height of 10 and a boxHeight of 25, lines with tops 0, 10
        // and 20 are drawn and the fourth, with its top at 30, ends the loop.
        if (baseline - fontExtents.ascent >= boxHeight)
            break;
        const double lineWidth = measurer.Width(line);
        double x = 0.0;
        // Alignment 0 centres each line, 1 aligns it right, and any other value keeps it at the
        // left edge.
        if (alignment == 0)
            x = (boxWidth - lineWidth) / 2.0;
        else if (alignment == 1)
            x = boxWidth - lineWidth;
        cairo_move_to(cairo, x, baseline);
        cairo_show_text(cairo, line.c_str());
        baseline += fontExtents.height;
    }
    cairo_restore(cairo);
}

// --- off-screen images ---------------------------------------------------------------------

NativeImage::NativeImage(int width, int height, int /*bitsPerPixel*/)
    : width(std::max(width, 1)), height(std::max(height, 1)),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, this->width, this->height)),
      cairoContext(cairo_create(static_cast<cairo_surface_t*>(surface))),
      context(cairoContext, this->width, this->height)
{}

// Reads pixels as straight ARGB words with alpha in the top byte, row after row with width words
// per row, and stores them in cairo's premultiplied form.
NativeImage::NativeImage(int width, int height, int bitsPerPixel, const UInt32* pixels)
    : NativeImage(width, height, bitsPerPixel)
{
    // The arguments are checked as given: the delegated constructor raises a width or height under
    // 1 to 1, and then the pixels are ignored and the image stays as created.
    if (pixels == nullptr || width < 1 || height < 1)
        return;
    cairo_surface_t* image = static_cast<cairo_surface_t*>(surface);
    // Flushing comes before writing straight into the surface's memory, and the surface is marked
    // dirty once the rows are written, so that cairo sees the new content.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        // Each of cairo's rows begins at y times the stride, which may be more than width times 4
        // bytes.
        auto* row = reinterpret_cast<UInt32*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        for (int x = 0; x < width; ++x) {
            const UInt32 pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // cairo keeps colour premultiplied by alpha.
            const UInt32 alpha = pixel >> 24;
            // The +127 rounds to the nearest value: a channel of 1 at alpha 128 gives (128 + 127)
            // / 255 = 1, where plain division would give 0.
            auto premultiplied = [alpha](UInt32 c) { return (c * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (premultiplied((pixel >> 16) & 0xFF) << 16) |
                     (premultiplied((pixel >> 8) & 0xFF) << 8) | premultiplied(pixel & 0xFF);
        }
    }
    cairo_surface_mark_dirty(image);
}

// The context is destroyed before the surface it draws on.
NativeImage::~NativeImage()
{
    cairo_destroy(cairoContext);
    cairo_surface_destroy(static_cast<cairo_surface_t*>(surface));
}

// Returns straight ARGB with alpha in the top byte; a point outside the image and a fully
// transparent pixel both give 0.
UInt32 NativeImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    cairo_surface_t* image = static_cast<cairo_surface_t*>(surface);
    // Flushing lets pending drawing reach the buffer before it is read.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const UInt32 pixel = *reinterpret_cast<const UInt32*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride) +
                                                          static_cast<size_t>(x) * 4);
    // cairo keeps colour premultiplied by alpha.
    const UInt32 alpha = pixel >> 24;
    // A zero alpha leaves no colour to recover and would divide by zero below.
    if (alpha == 0)
        return 0;
    // Undoes premultiplication with rounding, and the cap keeps a stored channel above alpha
    // within a byte; a stored 100 at alpha 128 gives (25500 + 64) / 128 = 199.
    auto straight = [alpha](UInt32 c) { return std::min<UInt32>(255, (c * 255 + alpha / 2) / alpha); };
    return (alpha << 24) | (straight((pixel >> 16) & 0xFF) << 16) | (straight((pixel >> 8) & 0xFF) << 8) |
           straight(pixel & 0xFF);
}

}  // namespace NewDisplay
