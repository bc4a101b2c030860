/*
 * Builds the report's style records slot by slot and registers each one in the workbook as soon as
 * it is complete, keeping the index the workbook hands back for that slot. Small helpers set the
 * borders, number formats and grey fill that several slots share. Beyond those, slots differ only
 * in bold, horizontal alignment and wrapping.
 */
#include "ExcelStyles.hpp"

#include <cstdio>

namespace {

void SetAllBorders(Xlsx::Style& style)
{
    // Sets the same border style, 1, on all four sides; SetSideBorders sets only left and right,
    // so top and bottom keep what Clear gave them.
    style.border.left.style = style.border.right.style = style.border.top.style = style.border.bottom.style = 1;
}

void SetSideBorders(Xlsx::Style& style)
{
    style.border.left.style = style.border.right.style = 1;
}

void SetNumber(Xlsx::Style& style, std::size_t decimals, bool thousands)
{
    style.numFormat.numberStyle = Xlsx::NumFormat::Number;
    style.numFormat.decimals = decimals;
    style.numFormat.thousands = thousands;
}

// The light grey of header and stage cells as ARGB text.
void SetGreyFill(Xlsx::Style& style)
{
    char argb[16];
    // Alpha FF followed by three two-digit hex components makes eight characters, which with the
    // terminator fit the 16-byte buffer.
    std::snprintf(argb, sizeof argb, "FF%02X%02X%02X", 231u, 230u, 230u);
    style.fill.patternType = 1;  // solid
    style.fill.fgColor = argb;
}

}  // namespace

ExcelStyles::ExcelStyles(Xlsx::CWorkbook& workbook)
{
    // Each record starts from Clear, so a slot carries only the settings its case below adds.
    for (Xlsx::Style& style : styles)
        style.Clear();

    // Every style is top-aligned; the rest differs per slot.
    for (int i = 0; i < Count; ++i) {
        Xlsx::Style& s = styles[i];
        s.vertical = Xlsx::Style::Top;
        // Casting the index to Slot lets the switch name each slot; the Count case is never
        // reached in the loop and only makes the switch complete.
        switch (static_cast<Slot>(i)) {
            case Plain: break;
            case BorderedText:
                s.font.attributes = Xlsx::Font::Bold;
                SetAllBorders(s);
                break;
            case TotalLabel: s.font.attributes = Xlsx::Font::Bold; break;
            case Number:
                SetAllBorders(s);
                s.horizontal = Xlsx::Style::Right;
                SetNumber(s, 0, false);
                break;
            case Total:
                s.font.attributes = Xlsx::Font::Bold;
                SetAllBorders(s);
                s.horizontal = Xlsx::Style::Right;
                SetNumber(s, 0, false);
                break;
            case TotalPerYear:
                s.font.attributes = Xlsx::Font::Bold;
                SetAllBorders(s);
                s.horizontal = Xlsx::Style::Right;
                SetNumber(s, 1, false);
                break;
            case Header:
                SetGreyFill(s);
                SetAllBorders(s);
                s.wrapText = true;
                break;
            case Stage:
                SetGreyFill(s);
                SetSideBorders(s);
                break;
            case MaterialNumber:
                s.horizontal = Xlsx::Style::Right;
                SetNumber(s, 4, true);
                break;
            case MaterialTotal:
                s.font.attributes = Xlsx::Font::Bold;
                s.horizontal = Xlsx::Style::Right;
                SetNumber(s, 4, true);
                break;
            case Count: break;
        }
        // Registration happens inside the loop, so the workbook receives the styles in slot order
        // and indices[i] holds the index for slot i, which operator[] returns; Header, slot 6, is
        // the seventh style added.
        indices[i] = static_cast<int>(workbook.AddStyle(s));
    }
}

ExcelStyles::~ExcelStyles() = default;
