// The stand-in host's text engine: fonts, measuring and line breaking on cairo's fonts.
#include "draw/TextLayout.hpp"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>

namespace draw {

namespace {

// cairo and fontconfig keep the fonts they found in caches of their own for the life of the
// process; the host empties them when the process ends, so that nothing is left behind.
void ReleaseFontCaches()
{
    cairo_debug_reset_static_data();
    FcFini();
}

void CleanUpFontsAtExit()
{
    // The static is initialised only once, so the cache release is registered with atexit on the
    // first call alone, however many fonts are applied.
    static const bool registered = std::atexit(ReleaseFontCaches) == 0;
    (void)registered;
}

}  // namespace

void ApplyFont(cairo_t* cr, const TE::Font& font)
{
    CleanUpFontsAtExit();
    const UInt32 style = font.GetStyle();
    // The Italic and Bold bits of the style choose cairo's slant and weight; other style bits have
    // no effect here.
    cairo_select_font_face(cr, font.GetName().ToUtf8().c_str(),
                           (style & TE::Font::Italic) != 0 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (style & TE::Font::Bold) != 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.GetSize());
}

Measurer::Measurer(const TE::Font& font)
{
    // The 1 by 1 surface only gives the context something to exist on; nothing is drawn on it.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr = cairo_create(surface);
    ApplyFont(cr, font);
}

Measurer::~Measurer()
{
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

double Measurer::Width(const std::string& utf8) const
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    // The advance is where the pen ends up rather than the extent of the ink, so trailing spaces
    // count towards the width.
    return extents.x_advance;
}

std::string ToUtf8Lines(const GS::UniString& text)
{
    const std::string utf8 = text.ToUtf8();
    std::string lines;
    lines.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            lines += '\n';
            // A CR followed by LF gives a single LF, because the LF is skipped: "a\r\nb\rc"
            // becomes "a\nb\nc".
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else {
            lines += utf8[i];
        }
    }
    return lines;
}

std::vector<std::string> SplitLines(const std::string& utf8)
{
    // Starting with one empty line makes "" give one empty line, and "a\n" give "a" followed by an
    // empty line.
    std::vector<std::string> lines(1);
    for (char c : utf8) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

std::vector<std::string> BreakLines(const Measurer& measurer, const std::string& utf8, double width)
{
    std::vector<std::string> result;
    // A NaN, infinite, zero or negative width turns breaking off, and each line is kept whole.
    const bool limited = std::isfinite(width) && width > 0.0;
    for (const std::string& line : SplitLines(utf8)) {
        if (!limited || measurer.Width(line) <= width) {
            result.push_back(line);
            continue;
        }
        std::string current;
        size_t pos = 0;
        // The loop runs up to pos equal to the line's size, so a trailing space yields a final
        // empty word; runs of spaces give empty words, which keep those spaces when the words are
        // joined.
        while (pos <= line.size()) {
            size_t space = line.find(' ', pos);
            if (space == std::string::npos)
                space = line.size();
            const std::string word = line.substr(pos, space - pos);
            const std::string candidate = current.empty() ? word : current + " " + word;
            // A word always goes onto an empty line even when it alone is wider than width, so
            // every output line holds at least one word; if "aa bb" fits width but "aa bb cc" does
            // not, the result is "aa bb" and then "cc".
            if (current.empty() || measurer.Width(candidate) <= width) {
                current = candidate;
            } else {
                result.push_back(current);
                current = word;
            }
            pos = space + 1;
        }
        result.push_back(current);
    }
    return result;
}

}  // namespace draw

namespace TE {

void Font::SetSize(double newSize)
{
    // A non-finite or non-positive size is ignored, and the font keeps its previous size.
    if (std::isfinite(newSize) && newSize > 0.0)
        size = newSize;
}

double Font::GetCapISize() const
{
    // Each metric builds its own Measurer, so every call creates and destroys a scratch surface.
    draw::Measurer measurer(*this);
    cairo_text_extents_t extents;
    cairo_text_extents(measurer.Get(), "I", &extents);
    return extents.height;
}

double Font::GetAscent() const
{
    draw::Measurer measurer(*this);
    cairo_font_extents_t extents;
    cairo_font_extents(measurer.Get(), &extents);
    return extents.ascent;
}

double Font::GetDescent() const
{
    draw::Measurer measurer(*this);
    cairo_font_extents_t extents;
    cairo_font_extents(measurer.Get(), &extents);
    return extents.descent;
}

double Font::GetLineHeight() const
{
    draw::Measurer measurer(*this);
    cairo_font_extents_t extents;
    cairo_font_extents(measurer.Get(), &extents);
    return extents.height;
}

double MeasureText(const GS::UniString& text, const Font& font)
{
    std::string utf8 = draw::ToUtf8Lines(text);
    // All lines are measured as one, with each break counted as the width of a space.
    for (char& c : utf8)
        if (c == '\n')
            c = ' ';
    return draw::Measurer(font).Width(utf8);
}

Int32 TextEngine::GetLineCount(const RichText& text, double width)
{
    Int32 lines = 0;
    for (const Paragraph& paragraph : text.GetParagraphs()) {
        // Runs of one paragraph flow on; the first run's font measures the whole paragraph.
        std::string utf8;
        Font font;
        for (size_t i = 0; i < paragraph.GetRuns().size(); ++i) {
            if (i == 0)
                font = paragraph.GetRuns()[i].style.font;
            utf8 += draw::ToUtf8Lines(paragraph.GetRuns()[i].text);
        }
        const draw::Measurer measurer(font);
        // Every paragraph counts at least one line, because BreakLines returns at least one line
        // for each split line.
        lines += static_cast<Int32>(draw::BreakLines(measurer, utf8, width).size());
    }
    return lines;
}

}  // namespace TE
