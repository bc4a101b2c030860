/*
 * Resets, compares and hashes the cell-style parts, and registers styles so that each font, fill,
 * border, number format and cell format is kept once. Add first checks copies of the font, fill
 * and border and brings their colours to eight digits. For each part it then looks up the part's
 * hash in a multimap of list positions and compares the items found there, appending the part only
 * when none is equal. The border, font and fill positions, the number-format id and the alignment
 * form a cell format, which is deduplicated the same way. Each Hash folds exactly the fields its
 * item's equality compares, so equal items always share a hash.
 */
#include "XlsxDef.h"

#include <functional>
#include <iterator>
#include <unordered_map>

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
    // Names are compared by their UTF-8 form, the same form Hash folds.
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
    // An id at or above kFirstCustomId makes Add hand out a fresh custom id when this format is
    // first registered.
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

// Folds each field into one hash; the fields are those the item's equality compares.
class Hasher {
public:
    template <typename T>
    Hasher& operator<<(const T& field)
    {
        // The running value is mixed into each field's hash, so the order in which fields are
        // folded changes the result.
        m_Hash ^= std::hash<T>{}(field) + 0x9E3779B97F4A7C15u + (m_Hash << 6) + (m_Hash >> 2);
        return *this;
    }
    size_t Value() const { return m_Hash; }

private:
    size_t m_Hash = 0;
};

size_t Hash(const Font& font)
{
    return (Hasher() << font.name.Utf8() << font.color << font.size << font.attributes << font.useTheme).Value();
}

size_t Hash(const Fill& fill)
{
    return (Hasher() << fill.patternType << fill.fgColor << fill.bgColor).Value();
}

size_t Hash(const Border& border)
{
    Hasher h;
    for (const Border::BorderItem* side : {&border.left, &border.right, &border.bottom, &border.top, &border.diagonal})
        h << side->style << side->color;
    return (h << border.diagonalUp << border.diagonalDown).Value();
}

size_t Hash(const NumFormat& nf)
{
    return (Hasher() << nf.customCode << nf.numberStyle << nf.decimals << static_cast<uint32_t>(nf.colorPositive)
                     << static_cast<uint32_t>(nf.colorNegative) << static_cast<uint32_t>(nf.colorZero) << nf.thousands)
        .Value();
}

size_t Hash(const StyleList::Indexes& tuple, const StyleList::Alignment& align)
{
    Hasher h;
    for (const size_t index : tuple)
        h << index;
    return (h << align.horizontal << align.vertical << align.wrapText << align.textRotation).Value();
}

constexpr size_t kNotFound = static_cast<size_t>(-1);

// The position in the list whose item is equal (isAt), or kNotFound.
template <typename IsAt>
size_t Find(const std::unordered_multimap<size_t, size_t>& positions, size_t hash, IsAt isAt)
{
    // Several items can share a hash, so each position under it is compared until one holds an
    // equal item.
    const auto [first, last] = positions.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (isAt(it->second))
            return it->second;
    return kNotFound;
}

template <typename T>
size_t FindOrAppend(std::vector<T>& list, std::unordered_multimap<size_t, size_t>& positions, const T& item)
{
    const size_t hash = Hash(item);
    // Example: the first font goes in at 0 and 0 is returned; an equal font later hashes the same,
    // isAt(0) holds, and 0 is returned with nothing appended.
    const size_t found = Find(positions, hash, [&](size_t i) { return list[i] == item; });
    if (found != kNotFound)
        return found;
    list.push_back(item);
    positions.emplace(hash, list.size() - 1);
    return list.size() - 1;
}

// Readers show text turned 0 to 180 degrees, or stacked (255).
constexpr uint32_t kMaxTextRotation = 180;
constexpr uint32_t kStackedText = 255;

}  // namespace

size_t StyleList::Add(Style& style)
{
    // Only what is written is checked: a border side not drawn writes no colour.
    Font font = style.font;
    Fill fill = style.fill;
    Border border = style.border;
    bool valid = NormalizeFont(font) && NormalizeColor(fill.fgColor) && NormalizeColor(fill.bgColor);
    for (Border::BorderItem* side : {&border.left, &border.right, &border.bottom, &border.top, &border.diagonal})
        valid = valid && (BorderStyleName(side->style) == nullptr || NormalizeColor(side->color));
    valid = valid && style.numFormat.decimals <= NumFormat::kMaxDecimals &&
            (style.textRotation <= kMaxTextRotation || style.textRotation == kStackedText);
    if (!valid)
        return kRefused;

    // Slots in order: border position, font position, fill position, number-format id.
    Indexes tuple(4, 0);
    tuple[0] = FindOrAppend(m_Borders, m_BorderPositions, border);
    tuple[1] = FindOrAppend(m_Fonts, m_FontPositions, font);
    tuple[2] = FindOrAppend(m_Fills, m_FillPositions, fill);

    const size_t numFormatHash = Hash(style.numFormat);
    const size_t numFormat =
        Find(m_NumFormatPositions, numFormatHash, [&](size_t i) { return m_NumFormats[i] == style.numFormat; });
    if (numFormat != kNotFound) {
        // An equal format was registered before, so its id is reused rather than its list
        // position.
        tuple[3] = m_NumFormats[numFormat].id;
    } else {
        // Built-in ids below kFirstCustomId are kept as given. Custom ones are numbered in order
        // of first registration: 164, then 165, and so on.
        if (style.numFormat.id >= NumFormat::kFirstCustomId) {
            style.numFormat.id = m_NextNumFmtId++;
        }
        tuple[3] = style.numFormat.id;
        m_NumFormats.push_back(style.numFormat);
        m_NumFormatPositions.emplace(numFormatHash, m_NumFormats.size() - 1);
    }

    const Alignment align{style.horizontal, style.vertical, style.wrapText, style.textRotation};
    const size_t styleHash = Hash(tuple, align);
    const size_t found = Find(m_StylePositions, styleHash,
                              [&](size_t i) { return m_StyleIndexes[i] == tuple && m_StyleAligns[i] == align; });
    if (found != kNotFound)
        return found;
    // Aligns and indexes are appended together, so one position addresses both in every cell
    // format.
    m_StyleAligns.push_back(align);
    m_StyleIndexes.push_back(std::move(tuple));
    m_StylePositions.emplace(styleHash, m_StyleIndexes.size() - 1);
    return m_StyleIndexes.size() - 1;
}

bool IsHexDigits(const std::string& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool NormalizeColor(std::string& color)
{
    // An empty colour is accepted as it is: it means none or automatic.
    if (color.empty() || (color.size() == 8 && IsHexDigits(color)))
        return true;
    if (color.size() == 6 && IsHexDigits(color)) {
        // Example: "00FF00" becomes "FF00FF00", opaque.
        color.insert(0, "FF");
        return true;
    }
    return false;
}

// A font colour given with useTheme is never written, so it is not checked.
bool NormalizeFont(Font& font)
{
    // With useTheme set, the colour is not normalised at all and may hold anything.
    return (font.useTheme || NormalizeColor(font.color)) && font.size >= Font::kMinSize && font.size <= Font::kMaxSize;
}

const char* PatternName(uint32_t patternType)
{
    static const char* const names[] = {
        "none",     "solid",     "mediumGray",   "darkGray",    "lightGray",       "darkHorizontal", "darkVertical",
        "darkDown", "darkUp",    "darkGrid",     "darkTrellis", "lightHorizontal", "lightVertical",  "lightDown",
        "lightUp",  "lightGrid", "lightTrellis", "gray125",     "gray0625",
    };
    // Example: 17 gives "gray125", and 19 or more gives nullptr.
    return patternType < std::size(names) ? names[patternType] : nullptr;
}

const char* BorderStyleName(uint32_t style)
{
    static const char* const names[] = {
        nullptr,        "thin",    "medium",        "dashed",     "dotted",           "thick",        "double", "hair",
        "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot",
    };
    // Style 0 gives nullptr, as an unknown style does, and Add reads both as a side that is not
    // drawn.
    return style < std::size(names) ? names[style] : nullptr;
}

}  // namespace Xlsx
