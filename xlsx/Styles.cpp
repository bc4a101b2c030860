// The stylesheet part and the number-format codes.
#include <cassert>
#include <iterator>
#include <locale>
#include <string>

#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// Font character set 204 (Cyrillic), as the application whose files these parts follow
// writes for every font; a reader takes the face name first and the set only as a hint.
constexpr int kFontCharset = 204;
// Colour index 64, the system foreground colour: a border without a colour of its own is
// drawn in the automatic colour.
constexpr int kSystemForeground = 64;

}  // namespace

// Maps a colour value to the bracketed tag that opens a format-code section. Index 0 and any value
// past the eight entries give an empty string, so an unknown colour adds nothing to the code and
// the table is never read past its end.
const char* CWorkbook::GetFormatCodeColor(ENumericStyleColor color)
{
    static const char* const tags[] = {"",          "[BLACK]",  "[Green]", "[White]", "[Blue]",
                                       "[Magenta]", "[Yellow]", "[Cyan]",  "[Red]"};
    return color < std::size(tags) ? tags[color] : "";
}

// The local currency symbol of the user's environment locale; "?" when that locale
// cannot be built.
std::string CWorkbook::CurrencySymbol()
{
    try {
        // An empty locale name asks for the locale the environment names. Building it throws when
        // that name is not a valid locale, and the catch below turns that into "?".
        const std::locale environment("");
        const auto& punct = std::use_facet<std::moneypunct<wchar_t, false>>(environment);
        // The facet gives the symbol as a wide string; it is converted to UTF-8 here because the
        // stylesheet is written as UTF-8.
        return UTF8Encoder::From_wstring(punct.curr_symbol());
    } catch (...) {
        return "?";
    }
}

// Builds a number-format code from the style fields. A custom code is returned as it is. Otherwise
// the code has a positive section, then an optional negative section, then an optional zero
// section. For example, Percentage with 1 decimal and only colorZero set gives the positive tag +
// "0.0%", then ";", then ";" + zero tag + "0%".
std::string CWorkbook::GetFormatCodeString(const NumFormat& nf) const
{
    if (!nf.customCode.empty())
        return nf.customCode;
    // The locale is built at most once per workbook. This const method fills the cache on first
    // use of a built-in format.
    if (!m_CurrencyKnown) {
        m_CurrencySymbol = CurrencySymbol();
        m_CurrencyKnown = true;
    }
    const std::string& currency = m_CurrencySymbol;
    // A colour on the positive section forces the other sections to be written. A code with a
    // single section applies that section, and its colour, to negatives and zero as well.
    const bool negativeSection = nf.colorNegative != NSC_None || nf.colorPositive != NSC_None;
    const bool zeroSection = nf.colorZero != NSC_None || nf.colorPositive != NSC_None;
    const std::string group = nf.thousands ? "#,##" : "";
    std::string digits = "0";
    // Appends as many zeros as decimals asks for; 3 gives "0.000".
    if (nf.decimals > 0)
        digits += "." + std::string(nf.decimals, '0');
    auto tag = [](ENumericStyleColor c) { return std::string(GetFormatCodeColor(c)); };

    std::string suffix;
    switch (nf.numberStyle) {
        case NumFormat::General:
        case NumFormat::Number: break;
        case NumFormat::Percentage: suffix = "%"; break;
        case NumFormat::Scientific: suffix = "E+00"; break;
        case NumFormat::Currency: suffix = " " + currency; break;
        case NumFormat::Accounting:
            return tag(nf.colorPositive) + "_-* " + group + digits + currency + "_-;" + tag(nf.colorNegative) +
                   "\\-* " + group + digits + currency + "_-;" + "_-* \"-\"??" + currency + "_-;_-@_-";
        case NumFormat::Date: return "yyyy.mm.dd";
        case NumFormat::Time: return "hh:mm:ss";
        case NumFormat::DateTime: return "yyyy.mm.dd hh:mm:ss";
        // A style not listed gives an empty code.
        default: return "";
    }
    std::string code = tag(nf.colorPositive) + group + digits + suffix;
    if (negativeSection)
        code += ";" + tag(nf.colorNegative) + "\\-" + group + digits + suffix;
    else if (zeroSection)
        code += ";";
    if (zeroSection)
        code += ";" + tag(nf.colorZero) + "0" + suffix;
    return code;
}

// Lists only formats whose id is at or past kFirstCustomId, since lower ids are built in. When
// there are none, the numFmts element is left out entirely rather than written with a count of 0.
void CWorkbook::AddNumberFormats(XMLWriter& w) const
{
    size_t custom = 0;
    for (const NumFormat& nf : m_Styles.NumFormats())
        custom += nf.id >= NumFormat::kFirstCustomId;
    if (custom == 0)
        return;
    w.Tag("numFmts").Attr("count", custom);
    for (const NumFormat& nf : m_Styles.NumFormats())
        if (nf.id >= NumFormat::kFirstCustomId)
            w.TagL("numFmt").Attr("numFmtId", nf.id).TextAttr("formatCode", GetFormatCodeString(nf)).EndL();
    w.End("numFmts");
}

// Bit n of attributes writes flags[n]. For example, attributes 5 (bits 0 and 2) writes <b/> and
// <u/>. The colour falls back to theme colour 1 when the font asks for the theme or has no RGB
// value.
void CWorkbook::AddFontInfo(XMLWriter& w, const Font& font, const char* nameTag, int charset) const
{
    static const char* const flags[] = {"b", "i", "u", "strike", "outline", "shadow", "condense", "extend"};
    for (int bit = 0; bit < static_cast<int>(std::size(flags)); ++bit)
        if (font.attributes & (1 << bit))
            w.TagL(flags[bit]).EndL();
    w.TagL("sz").Attr("val", font.size).EndL();
    w.TagL(nameTag).TextAttr("val", font.name).EndL();
    w.TagL("charset").Attr("val", charset).EndL();
    w.TagL("color");
    if (font.useTheme || font.color.empty())
        w.Attr("theme", 1);
    else
        w.Attr("rgb", font.color);
    w.EndL();
}

void CWorkbook::AddFonts(XMLWriter& w) const
{
    // A font's place in this list is the fontId that cellXfs entries refer to.
    w.Tag("fonts").Attr("count", m_Styles.Fonts().size());
    for (const Font& font : m_Styles.Fonts()) {
        w.Tag("font");
        AddFontInfo(w, font, "name", kFontCharset);
        w.End("font");
    }
    w.End("fonts");
}

void CWorkbook::AddFills(XMLWriter& w) const
{
    w.Tag("fills").Attr("count", m_Styles.Fills().size());
    for (const Fill& fill : m_Styles.Fills()) {
        const char* pattern = PatternName(fill.patternType);
        // A pattern type with no name is written as "none" so that the element still carries a
        // valid type.
        w.Tag("fill").Tag("patternFill").Attr("patternType", pattern ? pattern : "none");
        if (!fill.fgColor.empty())
            w.TagL("fgColor").Attr("rgb", fill.fgColor).EndL();
        if (!fill.bgColor.empty())
            w.TagL("bgColor").Attr("rgb", fill.bgColor).EndL();
        w.End("patternFill").End("fill");
    }
    w.End("fills");
}

// Writes one side of a border. A style with no name gives an empty side element. Otherwise the
// side gets a colour, which is the system foreground index when the item carries none.
void CWorkbook::AddBorder(XMLWriter& w, const char* side, Border::BorderItem item) const
{
    const char* style = BorderStyleName(item.style);
    if (style == nullptr) {
        w.TagL(side).EndL();
        return;
    }
    w.Tag(side).Attr("style", style);
    w.TagL("color");
    if (item.color.empty())
        w.Attr("indexed", kSystemForeground);
    else
        w.Attr("rgb", item.color);
    w.EndL();
    w.End(side);
}

void CWorkbook::AddBorders(XMLWriter& w) const
{
    w.Tag("borders").Attr("count", m_Styles.Borders().size());
    for (const Border& border : m_Styles.Borders()) {
        w.Tag("border");
        if (border.diagonalUp)
            w.Attr("diagonalUp", 1);
        if (border.diagonalDown)
            w.Attr("diagonalDown", 1);
        // Every border writes all five sides, in this fixed order, whether or not a side has a
        // style.
        AddBorder(w, "left", border.left);
        AddBorder(w, "right", border.right);
        AddBorder(w, "top", border.top);
        AddBorder(w, "bottom", border.bottom);
        AddBorder(w, "diagonal", border.diagonal);
        w.End("border");
    }
    w.End("borders");
}

void CWorkbook::AddCellStyleXfs(XMLWriter& w) const
{
    w.Tag("cellStyleXfs").Attr("count", 1);
    w.TagL("xf").Attr("numFmtId", 0).Attr("fontId", 0).Attr("fillId", 0).Attr("borderId", 0).EndL();
    w.End("cellStyleXfs");
}

// Each index tuple holds border, font, fill and number-format ids at positions 0 to 3. An apply
// flag is written only for a non-zero id. Alignment values outside 1..3 leave that attribute out.
void CWorkbook::AddCellXfs(XMLWriter& w) const
{
    const auto& indexes = m_Styles.StyleIndexes();
    const auto& aligns = m_Styles.StyleAligns();
    assert(indexes.size() == aligns.size() && "styleIndexes.size() == styleAligns.size()");
    w.Tag("cellXfs").Attr("count", indexes.size());
    // The loop stops at the shorter of the two lists, so reads stay in bounds even when asserts
    // are compiled out.
    for (size_t i = 0; i < indexes.size() && i < aligns.size(); ++i) {
        const auto& t = indexes[i];
        const auto& a = aligns[i];
        w.Tag("xf").Attr("numFmtId", t[3]).Attr("fontId", t[1]).Attr("fillId", t[2]).Attr("borderId", t[0]);
        if (t[1] != 0)
            w.Attr("applyFont", 1);
        if (t[2] != 0)
            w.Attr("applyFill", 1);
        if (t[0] != 0)
            w.Attr("applyBorder", 1);
        if (t[3] != 0)
            w.Attr("applyNumberFormat", 1);
        if (a.IsSet()) {
            static const char* const horizontal[] = {nullptr, "left", "center", "right"};
            static const char* const vertical[] = {nullptr, "top", "center", "bottom"};
            w.Attr("applyAlignment", 1);
            w.TagL("alignment");
            if (a.horizontal >= 1 && a.horizontal <= 3)
                w.Attr("horizontal", horizontal[a.horizontal]);
            if (a.vertical >= 1 && a.vertical <= 3)
                w.Attr("vertical", vertical[a.vertical]);
            if (a.wrapText)
                w.Attr("wrapText", 1);
            if (a.textRotation != 0)
                w.Attr("textRotation", a.textRotation);
            w.EndL();
        }
        w.End("xf");
    }
    w.End("cellXfs");
}

// The children are written in the order the stylesheet element requires them. The return value
// reports whether closing the part succeeded.
bool CWorkbook::SaveStyles()
{
    XMLWriter w = m_PathManager->OpenPart("/xl/styles.xml");
    // mc:Ignorable lets a reader that does not know the x14ac namespace skip it instead of
    // refusing the part.
    w.Tag("styleSheet")
        .Attr("xmlns", ns_book)
        .Attr("xmlns:mc", ns_mc)
        .Attr("mc:Ignorable", "x14ac")
        .Attr("xmlns:x14ac", ns_x14ac);
    AddNumberFormats(w);
    AddFonts(w);
    AddFills(w);
    AddBorders(w);
    AddCellStyleXfs(w);
    AddCellXfs(w);
    w.Tag("cellStyles").Attr("count", 1);
    w.TagL("cellStyle").Attr("name", "Normal").Attr("xfId", 0).Attr("builtinId", 0).EndL();
    w.End("cellStyles");
    w.TagL("dxfs").Attr("count", 0).EndL();
    w.TagL("tableStyles")
        .Attr("count", 0)
        .Attr("defaultTableStyle", "TableStyleMedium2")
        .Attr("defaultPivotStyle", "PivotStyleLight16")
        .EndL();
    w.Tag("extLst").Tag("ext").Attr("uri", "{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}").Attr("xmlns:x14", ns_x14);
    w.TagL("x14:slicerStyles").Attr("defaultSlicerStyle", "SlicerStyleLight1").EndL();
    w.End("ext").End("extLst");
    w.End("styleSheet");
    return w.Close();
}

}  // namespace Xlsx
