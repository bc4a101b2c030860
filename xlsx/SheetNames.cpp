#include "SheetNames.h"

#include <cctype>

#include "UniString.h"
#include "Worksheet.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// The longest defined name a spreadsheet application accepts, in bytes.
constexpr size_t kMaxDefinedNameLength = 255;

// Decodes the UTF-8 text; invalid bytes come out as U+FFFD.
std::u32string Decode(const std::string& text)
{
    const std::wstring wide = UTF8Encoder::To_wstring(text);
    std::u32string out;
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char32_t>(wide[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
                ++i;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string Encode(const std::u32string& text)
{
    std::wstring wide(text.begin(), text.end());
    return UTF8Encoder::From_wstring(wide);
}

size_t Utf16Units(char32_t c)
{
    return c >= 0x10000 ? 2 : 1;
}

// Simple case folding for the scripts a title is likely to use: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic.
char32_t Fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool evenUpper = (c < 0x139) || (c > 0x148 && c < 0x178);
        if (evenUpper ? (c % 2 == 0) : (c % 2 == 1))
            return c + 1;
        return c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

std::u32string Cut(const std::u32string& text, size_t maxUnits)
{
    std::u32string out;
    size_t units = 0;
    for (char32_t c : text) {
        if (units + Utf16Units(c) > maxUnits)
            break;
        units += Utf16Units(c);
        out.push_back(c);
    }
    return out;
}

// The title's length as a reader counts it in the part: the escaping protects each _xHHHH_
// form the title spells, six units longer each.
size_t WrittenUnits(const std::u32string& text)
{
    size_t units = 0;
    for (char32_t c : text)
        units += Utf16Units(c);
    return units + 6 * XMLWriter::ProtectedEscapeForms(Encode(text));
}

// The longest start of text whose written form keeps to maxUnits.
std::u32string CutWritten(const std::u32string& text, size_t maxUnits)
{
    std::u32string out = Cut(text, maxUnits);
    while (WrittenUnits(out) > maxUnits)
        out.pop_back();
    return out;
}

}  // namespace

std::string NormalizeSheetName(const std::string& name)
{
    std::u32string text = Decode(name);
    for (char32_t& c : text) {
        switch (c) {
            case '*':
            case '/':
            case ':':
            case '?':
            case '[':
            case '\\':
            case ']': c = '_'; break;
            default:
                if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF)
                    c = '_';
                break;
        }
    }
    text = Cut(text, kMaxSheetNameLength);
    // An apostrophe made "_" can complete an _xHHHH_ form, and a cut can leave a new
    // apostrophe at the end: both are settled before the written length is measured again.
    for (;;) {
        if (!text.empty() && text.front() == '\'')
            text.front() = '_';
        if (!text.empty() && text.back() == '\'')
            text.back() = '_';
        if (WrittenUnits(text) <= kMaxSheetNameLength)
            break;
        text.pop_back();
    }
    return Encode(text);
}

bool SheetNamesEqual(const std::string& a, const std::string& b)
{
    const std::u32string x = Decode(a), y = Decode(b);
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (Fold(x[i]) != Fold(y[i]))
            return false;
    return true;
}

std::string UniqueSheetName(const std::string& name, const std::vector<std::string>& taken)
{
    SheetNameSet set;
    for (const std::string& t : taken)
        set.Insert(t);
    return set.Unique(name);
}

std::string SheetNameKey(const std::string& name)
{
    std::u32string text = Decode(name);
    for (char32_t& c : text)
        c = Fold(c);
    return Encode(text);
}

bool SheetNameSet::Contains(const std::string& name) const
{
    return m_Keys.count(SheetNameKey(name)) != 0;
}

void SheetNameSet::Insert(const std::string& name)
{
    m_Keys.insert(SheetNameKey(name));
}

std::string SheetNameSet::Unique(const std::string& name)
{
    const std::string key = SheetNameKey(name);
    if (m_Keys.count(key) == 0)
        return name;
    const std::u32string base = Decode(name);
    size_t& n = m_NextSuffix.try_emplace(key, 2).first->second;
    for (;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        const std::string result = Encode(CutWritten(base, kMaxSheetNameLength - suffix.size())) + suffix;
        if (!Contains(result))
            return result;
    }
}

std::string QuoteSheetName(const std::string& name)
{
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
            plain = false;
    // A plain name like "AB12" or "R1C1" would read as a reference.
    if (plain) {
        size_t i = 0;
        while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
            ++i;
        size_t j = i;
        while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])))
            ++j;
        if (j == name.size() && i > 0 && i <= 3 && j > i)
            plain = false;
        if (name.size() >= 1 && (name[0] == 'R' || name[0] == 'r' || name[0] == 'C' || name[0] == 'c'))
            plain = false;
    }
    if (plain)
        return name;
    std::string out = "'";
    for (char c : name) {
        out.push_back(c);
        if (c == '\'')
            out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

bool IsValidDefinedName(const std::string& name)
{
    // The limit holds for the name as written, its protected _xHHHH_ forms included.
    if (name.empty() || name.size() + 6 * XMLWriter::ProtectedEscapeForms(name) > kMaxDefinedNameLength)
        return false;
    // Bytes that are not UTF-8, and U+FFFE and U+FFFF, are written as U+FFFD: "Rate" U+FFFE
    // and "Rate" U+FFFF would reach readers as one name.
    if (!XMLWriter::KeepsEveryCharacter(name))
        return false;
    auto letter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
    const auto first = static_cast<unsigned char>(name[0]);
    if (!letter(first) && first != '_' && first != '\\')
        return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (!letter(c) && !std::isdigit(c) && c != '_' && c != '.' && c != '\\')
            return false;
    }
    // Letters then digits, as "A1" or "XFD1048576".
    size_t i = 0;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
        ++i;
    size_t j = i;
    while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])))
        ++j;
    if (j == name.size() && i <= 3 && j > i)
        return false;
    // R1C1 forms: "R", "C", "R2", "C3", "RC", "R2C3".
    size_t k = 0;
    auto digits = [&name, &k] {
        while (k < name.size() && std::isdigit(static_cast<unsigned char>(name[k])))
            ++k;
    };
    if (k < name.size() && (name[k] == 'R' || name[k] == 'r')) {
        ++k;
        digits();
    }
    if (k < name.size() && (name[k] == 'C' || name[k] == 'c')) {
        ++k;
        digits();
    }
    return !(k > 0 && k == name.size());
}

std::string RangeReference(const std::string& sheetName, const CellCoord& from, const CellCoord& to)
{
    std::string ref = QuoteSheetName(sheetName) + "!" + from.ToStringAbs();
    if (from.row != to.row || from.col != to.col)
        ref += ":" + to.ToStringAbs();
    return ref;
}

}  // namespace Xlsx
