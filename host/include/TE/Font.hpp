// TE: the host's text engine. A font is a family, a size (in pixels of a drawing context, the
// host's points at its 72-per-inch drawing scale) and a style; the engine measures texts in a
// font and breaks rich text into lines. Measuring and drawing use the same metrics, so a box
// made from a measured width holds the drawn text.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"
#include "Gfx/Color.hpp"

#include <vector>

namespace TE {

class Font {
public:
    enum Style : UInt32 { Plain = 0, Bold = 1, Italic = 2 };

    Font() = default;
    Font(const GS::UniString& family, double size, UInt32 style = Plain) : family(family), size(size), style(style) {}

    const GS::UniString& GetName() const { return family; }
    void SetName(const GS::UniString& name) { family = name; }
    double GetSize() const { return size; }
    // A size that is not a finite positive number leaves the font as it was.
    void SetSize(double newSize);
    UInt32 GetStyle() const { return style; }
    void SetStyle(UInt32 newStyle) { style = newStyle; }

    // Metrics, in pixels: the height of a capital I, the ascent and descent of the family's
    // glyphs, and the distance from one line's baseline to the next.
    double GetCapISize() const;
    double GetAscent() const;
    double GetDescent() const;
    double GetLineHeight() const;

private:
    GS::UniString family = "DejaVu Sans";
    double size = 12.0;
    UInt32 style = Plain;
};

// The advance width of a single-line text in the font (line breaks measure as spaces).
double MeasureText(const GS::UniString& text, const Font& font);

// --- rich text -----------------------------------------------------------------------------

struct CharStyle {
    Font font;
    Gfx::Color color = Gfx::Color::Black;
};

struct Run {
    GS::UniString text;
    CharStyle style;
};

// Paragraph settings: the defaults are left alignment and no indent.
struct ParagraphStyle {
    short alignment = -1;  // -1 left, 0 centre, 1 right
    double firstIndent = 0.0;
};

class Paragraph {
public:
    Paragraph() = default;
    explicit Paragraph(const ParagraphStyle& style) : style(style) {}

    void AddRun(const Run& run) { runs.push_back(run); }
    const std::vector<Run>& GetRuns() const { return runs; }
    const ParagraphStyle& GetStyle() const { return style; }

private:
    ParagraphStyle style;
    std::vector<Run> runs;
};

class RichText {
public:
    void AddParagraph(const Paragraph& paragraph) { paragraphs.push_back(paragraph); }
    const std::vector<Paragraph>& GetParagraphs() const { return paragraphs; }

private:
    std::vector<Paragraph> paragraphs;
};

class TextEngine {
public:
    // Lays the text out in a column of `width` pixels (0 or less, or not finite: no limit) and
    // answers the number of lines. Lines break at line breaks (LF, CR, CR LF) and, with a
    // width, between words; a word wider than the column stands on a line of its own. A
    // paragraph takes at least one line, an empty one too; a text without paragraphs has none.
    static Int32 GetLineCount(const RichText& text, double width = 0.0);
};

}  // namespace TE
