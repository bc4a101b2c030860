// The cell-style model: fonts, fills, borders, number formats and alignment, and the
// workbook's registry that keeps each of them once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "UniString.h"

namespace Xlsx {

struct Font {
    enum Attribute : int32_t {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        Strike = 8,
        Outline = 16,
        Shadow = 32,
        Condense = 64,
        Extend = 128,
    };
    // The sizes readers take, in points; a stylesheet or note with another is read as some
    // other size (or the text vanishes), so such a font is refused where it is registered.
    static constexpr int32_t kMinSize = 1;
    static constexpr int32_t kMaxSize = 409;

    UniString name;
    std::string color;  // ARGB hex (RGB hex is taken as opaque), used only when useTheme is false
    int32_t size = 11;  // points, kMinSize to kMaxSize
    int32_t attributes = 0;
    bool useTheme = true;

    Font() { Clear(); }
    void Clear();
    bool operator==(const Font& other) const;
};

struct Fill {
    uint32_t patternType = 0;  // index into the pattern names; 1 solid, 17 gray125
    std::string fgColor;       // ARGB hex (RGB hex is taken as opaque); empty: none
    std::string bgColor;

    Fill() { Clear(); }
    void Clear();
    bool operator==(const Fill& other) const = default;
};

struct Border {
    struct BorderItem {
        uint32_t style = 0;  // 0 none, 1 thin ... 13 slantDashDot
        std::string color;   // ARGB hex (RGB hex is taken as opaque); empty: automatic
        bool operator==(const BorderItem& other) const = default;
    };
    BorderItem left, right, bottom, top, diagonal;
    bool diagonalUp = false;
    bool diagonalDown = false;

    Border() { Clear(); }
    void Clear();
    bool operator==(const Border& other) const = default;
};

enum ENumericStyleColor : uint32_t {
    NSC_None = 0,
    NSC_Black,
    NSC_Green,
    NSC_White,
    NSC_Blue,
    NSC_Magenta,
    NSC_Yellow,
    NSC_Cyan,
    NSC_Red,
};

struct NumFormat {
    enum Style : uint32_t {
        General = 0,
        Number = 1,
        Percentage = 2,
        Scientific = 3,
        Accounting = 4,
        Currency = 5,
        Date = 6,
        Time = 7,
        DateTime = 8,
    };
    static constexpr size_t kFirstCustomId = 164;
    // The most decimals a reader's number format shows.
    static constexpr size_t kMaxDecimals = 30;

    size_t id = kFirstCustomId;
    std::string customCode;
    uint32_t numberStyle = 0;
    ENumericStyleColor colorPositive = NSC_None;
    ENumericStyleColor colorNegative = NSC_None;
    ENumericStyleColor colorZero = NSC_None;
    bool thousands = false;
    size_t decimals = 2;

    NumFormat() { Clear(); }
    void Clear();
    // The id takes no part: it is assigned by the registry.
    bool operator==(const NumFormat& other) const;
};

struct Style {
    enum Horizontal : uint32_t { HNone = 0, Left = 1, HCenter = 2, Right = 3 };
    enum Vertical : uint32_t { VNone = 0, Top = 1, VCenter = 2, Bottom = 3 };

    Font font;
    Fill fill;
    Border border;
    NumFormat numFormat;
    uint32_t horizontal = 0;
    uint32_t vertical = 0;
    bool wrapText = false;
    uint32_t textRotation = 0;  // degrees 0 to 180 (91 to 180: 1 to 90 downwards); 255: stacked

    Style() { Clear(); }
    void Clear();
};

class StyleList {
public:
    struct Alignment {
        uint32_t horizontal = 0;
        uint32_t vertical = 0;
        bool wrapText = false;
        uint32_t textRotation = 0;
        bool operator==(const Alignment& other) const = default;
        bool IsSet() const { return horizontal || vertical || wrapText || textRotation; }
    };
    // Per cell format: border, font, fill index and number-format id.
    using Indexes = std::vector<size_t>;

    // What Add returns for a style it refuses: an index no cell takes, so that a cell
    // written with it is refused and the sheet's save reports it.
    static constexpr size_t kRefused = static_cast<size_t>(-1);

    // Registers the style and returns its cell-format index. A new custom number format
    // gets the next free id, which is also written back into style.numFormat.id. A colour
    // of six hexadecimal digits (RGB) is kept as eight (ARGB, opaque: "FF" before it).
    // kRefused, with nothing registered, for a style readers would refuse:
    //   - a colour that is written (a font's when useTheme is false, a fill's, a drawn
    //     border side's) and is neither six nor eight hexadecimal digits;
    //   - a font size outside Font::kMinSize to Font::kMaxSize points;
    //   - more than NumFormat::kMaxDecimals decimals;
    //   - a text rotation above 180 other than 255.
    size_t Add(Style& style);
    // Whether index is one Add handed out.
    bool Has(size_t index) const { return index < m_StyleIndexes.size(); }

    const std::vector<Border>& Borders() const { return m_Borders; }
    const std::vector<Font>& Fonts() const { return m_Fonts; }
    const std::vector<Fill>& Fills() const { return m_Fills; }
    const std::vector<NumFormat>& NumFormats() const { return m_NumFormats; }
    const std::vector<Indexes>& StyleIndexes() const { return m_StyleIndexes; }
    const std::vector<Alignment>& StyleAligns() const { return m_StyleAligns; }
    size_t Count() const { return m_StyleIndexes.size(); }

private:
    // Positions in a list by the hash of the item there. Each list holds an item once, so the
    // one equal item a position leads to is the one a scan from the front would find; a heat
    // map registers a style per row, and scanning every list at each call made that n².
    using Positions = std::unordered_multimap<size_t, size_t>;

    size_t m_NextNumFmtId = NumFormat::kFirstCustomId;
    std::vector<Border> m_Borders;
    std::vector<Font> m_Fonts;
    std::vector<Fill> m_Fills;
    std::vector<NumFormat> m_NumFormats;
    std::vector<Indexes> m_StyleIndexes;
    std::vector<Alignment> m_StyleAligns;
    Positions m_BorderPositions, m_FontPositions, m_FillPositions, m_NumFormatPositions, m_StylePositions;
};

// True when every character of text is a hexadecimal digit, in either case.
bool IsHexDigits(const std::string& text);

// Brings a colour into the form styles and notes write, eight hexadecimal digits with
// alpha first: six digits (RGB) get "FF" before them, an empty colour stays empty. False,
// with color unchanged, for anything else, which the schema refuses.
bool NormalizeColor(std::string& color);

// Brings a font into the form styles and notes write: its colour as NormalizeColor brings it,
// when the colour is written (useTheme false). False for a font readers refuse: a written
// colour NormalizeColor refuses, or a size outside Font::kMinSize to Font::kMaxSize points.
bool NormalizeFont(Font& font);

// Names of the fill patterns and border styles as the stylesheet writes them; a value
// past the table gives nullptr.
const char* PatternName(uint32_t patternType);
const char* BorderStyleName(uint32_t style);

}  // namespace Xlsx
