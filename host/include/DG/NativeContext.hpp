// The drawing context a user item or an owner-drawn list field receives with its update
// message. It draws into the item's image, which the driver can save as PNG. The native
// handle is a cairo context, in item coordinates (0, 0 at the item's top left).
#pragma once

typedef struct _cairo cairo_t;

namespace NewDisplay {

class NativeContext {
public:
    NativeContext (cairo_t* cairo, int width, int height) : cairo (cairo), width (width), height (height) {}

    cairo_t* GetNativeHandle () const { return cairo; }
    int      GetWidth () const { return width; }
    int      GetHeight () const { return height; }

private:
    cairo_t* cairo;
    int      width;
    int      height;
};

}  // namespace NewDisplay
