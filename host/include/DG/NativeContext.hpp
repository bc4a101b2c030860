// The drawing context a user item or an owner-drawn list field receives with its update
// message. It draws into the item's image, which the driver can save as PNG. The native
// handle is a cairo context, in item coordinates (0, 0 at the item's top left).
//
// Besides the native handle the context draws as the host's does: shapes filled or framed with
// the foreground colour (black until set), images, and texts in a text-engine font. Coordinates
// grow to the right and downwards. Without a native handle nothing is drawn.
#pragma once

#include "Geometry/Geometry.hpp"
#include "GS/UniString.hpp"
#include "Gfx/Color.hpp"

typedef struct _cairo cairo_t;

namespace TE {
class Font;
}

namespace NewDisplay {

class NativeImage;

class NativeContext {
public:
    NativeContext(cairo_t* cairo, int width, int height) : cairo(cairo), width(width), height(height) {}

    cairo_t* GetNativeHandle() const { return cairo; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    void SetForeColor(const Gfx::Color& color) { foreColor = color; }
    Gfx::Color GetForeColor() const { return foreColor; }

    // Fills the box (normalised first) with the foreground colour.
    void FillRect(const Box2DData& box);
    // Strokes the box's outline (normalised first) one pixel wide in the foreground colour,
    // centred on its edges: a box on half-pixel coordinates frames whole pixels.
    void FrameRect(const Box2DData& box);
    // Fills the polygon's contour with the foreground colour; fewer than three points or a
    // point that is not a finite number draw nothing.
    void FillPolygon(const Geometry::Polygon2D& polygon);
    // One line of text in the foreground colour placed in the box (normalised first): flags
    // 0 left, 1 centred, 2 right aligned; `centreVertically` centres the line on the box's
    // height, otherwise it hangs from the box's top. The text is not cut to the box.
    void DrawUIText(const GS::UniString& text, const TE::Font& font, const Box2DData& box, Int32 flags,
                    bool centreVertically);
    // Text in the foreground colour in a box of `boxWidth` by `boxHeight` whose top-left corner
    // is `origin`, turned counter-clockwise on the screen by `angle` radians around it. Lines
    // break between words to fit the width (alignment -1 left, 0 centre, 1 right) and
    // whatever falls outside the box is cut. A box without width or height draws nothing.
    void DrawPlainMLText(const GS::UniString& text, const TE::Font& font, const Geometry::Coord& origin,
                         short alignment, double boxWidth, double boxHeight, double angle);
    // The image with its top-left corner at (left, top), laid over what is there as its alpha
    // says; at whole-pixel positions every pixel lands unchanged on one pixel.
    void DrawImage(const NativeImage& image, double left, double top);

private:
    cairo_t* cairo;
    int width;
    int height;
    Gfx::Color foreColor = Gfx::Color::Black;
};

// An off-screen image to draw into, white-transparent until drawn; 32 bits per pixel.
class NativeImage {
public:
    NativeImage(int width, int height, int bitsPerPixel = 32);
    // An image that starts with `pixels`: width times height of them, row by row from the top,
    // 0xAARRGGBB with straight colour (as GetPixel answers). Null pixels start it transparent.
    NativeImage(int width, int height, int bitsPerPixel, const UInt32* pixels);
    ~NativeImage();
    NativeImage(const NativeImage&) = delete;
    NativeImage& operator=(const NativeImage&) = delete;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetBitsPerPixel() const { return 32; }

    // The context that draws into the image, for as long as the image lives.
    NativeContext& GetContext() { return context; }
    // 0xAARRGGBB with straight colour; (0, 0) is the top left.
    UInt32 GetPixel(int x, int y) const;

private:
    friend class NativeContext;  // draws the surface

    int width;
    int height;
    void* surface;  // the cairo image surface
    cairo_t* cairoContext;
    NativeContext context;
};

}  // namespace NewDisplay
