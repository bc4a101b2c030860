#include "XlsxDef.h"

#include <iterator>

namespace Xlsx {

void Font::Clear()
{
    size = 11;
    name = "Calibri";
    useTheme = true;
    color.clear();
    attributes = 0;
}

bool Font::operator==(const Font& other) const
{
    return size == other.size && name.Utf8() == other.name.Utf8() && useTheme == other.useTheme &&
           color == other.color && attributes == other.attributes;
}

void Fill::Clear()
{
    patternType = 0;
    fgColor.clear();
    bgColor.clear();
}

// The diagonal is written like the four sides, so it is also reset and compared with
// them: two borders differing only there are two different borders.
void Border::Clear()
{
    diagonalUp = false;
    diagonalDown = false;
    left = right = bottom = top = diagonal = BorderItem{};
}

void NumFormat::Clear()
{
    id = kFirstCustomId;
    customCode.clear();
    numberStyle = 0;
    colorPositive = colorNegative = colorZero = NSC_None;
    thousands = false;
    decimals = 2;
}

bool NumFormat::operator==(const NumFormat& other) const
{
    return customCode == other.customCode && numberStyle == other.numberStyle && decimals == other.decimals &&
           colorPositive == other.colorPositive && colorNegative == other.colorNegative &&
           colorZero == other.colorZero && thousands == other.thousands;
}

void Style::Clear()
{
    font.Clear();
    fill.Clear();
    border.Clear();
    numFormat.Clear();
    horizontal = vertical = 0;
    wrapText = false;
    textRotation = 0;
}

namespace {

template <typename T>
size_t FindOrAppend(std::vector<T>& list, const T& item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item)
            return i;
    list.push_back(item);
    return list.size() - 1;
}

bool IsHex(const std::string& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Readers show text turned 0 to 180 degrees, or stacked (255).
constexpr uint32_t kMaxTextRotation = 180;
constexpr uint32_t kStackedText = 255;

}  // namespace

size_t StyleList::Add(Style& style)
{
    // Only what is written is checked: a font colour given with useTheme is never written.
    Font font = style.font;
    Fill fill = style.fill;
    Border border = style.border;
    bool valid =
        (font.useTheme || NormalizeColor(font.color)) && NormalizeColor(fill.fgColor) && NormalizeColor(fill.bgColor);
    for (Border::BorderItem* side : {&border.left, &border.right, &border.bottom, &border.top, &border.diagonal})
        valid = valid && (BorderStyleName(side->style) == nullptr || NormalizeColor(side->color));
    valid = valid && style.numFormat.decimals <= NumFormat::kMaxDecimals &&
            (style.textRotation <= kMaxTextRotation || style.textRotation == kStackedText);
    if (!valid)
        return kRefused;

    Indexes tuple(4, 0);
    tuple[0] = FindOrAppend(m_Borders, border);
    tuple[1] = FindOrAppend(m_Fonts, font);
    tuple[2] = FindOrAppend(m_Fills, fill);

    bool found = false;
    for (const NumFormat& nf : m_NumFormats) {
        if (nf == style.numFormat) {
            tuple[3] = nf.id;
            found = true;
            break;
        }
    }
    if (!found) {
        if (style.numFormat.id >= NumFormat::kFirstCustomId) {
            style.numFormat.id = m_NextNumFmtId++;
        }
        tuple[3] = style.numFormat.id;
        m_NumFormats.push_back(style.numFormat);
    }

    const Alignment align{style.horizontal, style.vertical, style.wrapText, style.textRotation};
    for (size_t i = 0; i < m_StyleIndexes.size(); ++i)
        if (m_StyleIndexes[i] == tuple && m_StyleAligns[i] == align)
            return i;
    m_StyleAligns.push_back(align);
    m_StyleIndexes.push_back(std::move(tuple));
    return m_StyleIndexes.size() - 1;
}

bool NormalizeColor(std::string& color)
{
    if (color.empty() || (color.size() == 8 && IsHex(color)))
        return true;
    if (color.size() == 6 && IsHex(color)) {
        color.insert(0, "FF");
        return true;
    }
    return false;
}

const char* PatternName(uint32_t patternType)
{
    static const char* const names[] = {
        "none",     "solid",     "mediumGray",   "darkGray",    "lightGray",       "darkHorizontal", "darkVertical",
        "darkDown", "darkUp",    "darkGrid",     "darkTrellis", "lightHorizontal", "lightVertical",  "lightDown",
        "lightUp",  "lightGrid", "lightTrellis", "gray125",     "gray0625",
    };
    return patternType < std::size(names) ? names[patternType] : nullptr;
}

const char* BorderStyleName(uint32_t style)
{
    static const char* const names[] = {
        nullptr,        "thin",    "medium",        "dashed",     "dotted",           "thick",        "double", "hair",
        "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot",
    };
    return style < std::size(names) ? names[style] : nullptr;
}

}  // namespace Xlsx
