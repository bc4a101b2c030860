// Text metrics and line breaking shared by the text engine and the drawing context: both
// measure with cairo's font of the same family, size and style.
#pragma once

#include "TE/Font.hpp"

#include <cairo.h>

#include <string>
#include <vector>

namespace draw {

// Selects the font on the context.
void ApplyFont(cairo_t* cr, const TE::Font& font);
// A cairo context on a scratch surface, for measuring only.
class Measurer {
public:
    explicit Measurer(const TE::Font& font);
    ~Measurer();
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    cairo_t* Get() const { return cr; }
    double Width(const std::string& utf8) const;

private:
    cairo_surface_t* surface;
    cairo_t* cr;
};

// UTF-8 of the text with line breaks (CR LF, CR, LF) as LF.
std::string ToUtf8Lines(const GS::UniString& text);
// Splits at LF; an empty text is one empty line.
std::vector<std::string> SplitLines(const std::string& utf8);
// Breaks each line between words so that it fits `width` (no limit when 0 or less or not
// finite); a word wider than the width stands alone.
std::vector<std::string> BreakLines(const Measurer& measurer, const std::string& utf8, double width);

}  // namespace draw
