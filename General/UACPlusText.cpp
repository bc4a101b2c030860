// Small text and number utilities of UACPlus: columns, delimiters, zone numbers, decimal
// separators, number parsing, percentages, splitting and trimming host strings, the formatted
// alert and localized strings.
#include "UACPlus.hpp"

#include "ACAPI/TextLine.hpp"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies [from, to) into out and ends it.
template <typename Char>
void CopyRange(const Char* from, const Char* to, Char* out)
{
    while (from < to)
        *out++ = *from++;
    *out = 0;
}

// Columns count from 0, and each skipped column consumes up to and including one separator. For
// "a;b;c" with ';', column 2 copies "c"; column 3 finds too few separators and fails with out
// unwritten. Adjacent separators give an empty column.
template <typename Char>
bool TextAtColumn(const Char* text, Char* out, short column, Char separator)
{
    if (text == nullptr || out == nullptr || column < 0)
        return false;
    const Char* p = text;
    for (short skipped = 0; skipped < column; ++skipped) {
        while (*p != 0 && *p != separator)
            ++p;
        if (*p == 0)
            return false;
        ++p;
    }
    const Char* end = p;
    while (*end != 0 && *end != separator)
        ++end;
    CopyRange(p, end, out);
    return true;
}

// The length of `text` without a last UTF-8 sequence that is not complete (a text cut to fit a
// buffer may end inside a character).
std::size_t WithoutCutCharacter(const char* text, std::size_t length)
{
    // Steps back over continuation bytes (10xxxxxx) to the last lead byte. A text made only of
    // continuation bytes keeps its length.
    std::size_t lead = length;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return length;
    const auto c = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t expected = c < 0x80             ? 1
                                 : (c & 0xE0) == 0xC0 ? 2
                                 : (c & 0xF0) == 0xE0 ? 3
                                 : (c & 0xF8) == 0xF0 ? 4
                                                      : 1;
    // A text ending in E2 82 has a three-byte lead with two bytes present; 2 < 3, so both go. An
    // ASCII or unknown lead counts as one byte and stays.
    return length - (lead - 1) < expected ? lead - 1 : length;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

void UACPlus::InfoAlert(const char* format, ...)
{
    if (format == nullptr)
        return;
    constexpr std::size_t maxBytes = 255;
    char text[maxBytes + 1] = {};
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole message needed, so a value above 255 means the text
    // was cut at 255 bytes. The cut is then pulled back to a whole UTF-8 character.
    const int needed = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (needed < 0)
        return;
    if (static_cast<std::size_t>(needed) > maxBytes)
        text[WithoutCutCharacter(text, std::strlen(text))] = 0;
    ACAPI_WriteReport(GS::UniString(text), true);
}

bool UACPlus::GetLocStr(char* out, short listId, short index, long long module)
{
    if (out == nullptr)
        return false;
    return ACAPI_Resource_GetLocStr(out, listId, index, module);
}

bool UACPlus::GetTextAtColumn(const char* text, char* out, short column, char separator)
{
    return TextAtColumn<char>(text, out, column, separator);
}

bool UACPlus::GetTextAtColumn(const unsigned short* text, unsigned short* out, short column, char separator)
{
    // The separator passes through unsigned char first, so a byte above 127 becomes the matching
    // code unit up to 0xFF rather than a sign-extended value.
    return TextAtColumn<unsigned short>(text, out, column,
                                        static_cast<unsigned short>(static_cast<unsigned char>(separator)));
}

bool UACPlus::GetTextBetweenDelimiters(const char* text, char* out, const char* open, const char* close, bool /*flag*/)
{
    // Copies what follows the first `open` up to the first `close` after it. A null or empty
    // close, or no close found, runs to the end. "x[ab]y" with "[" and "]" gives "ab". The last
    // argument is unused.
    if (text == nullptr || out == nullptr || open == nullptr)
        return false;
    const char* start = std::strstr(text, open);
    if (start == nullptr)
        return false;
    start += std::strlen(open);
    const char* end = close != nullptr && *close != 0 ? std::strstr(start, close) : nullptr;
    if (end == nullptr)
        end = start + std::strlen(start);
    CopyRange(start, end, out);
    return true;
}

void UACPlus::GetZoneNumbers(const char* number, char* part1, char* part2, char* part3, char* part4)
{
    // Every non-null part is emptied first, so fields the number lacks read empty. "1.2.3" fills
    // three parts and leaves part4 empty; fields after the fourth are dropped, and a null part
    // skips its field.
    char* parts[4] = {part1, part2, part3, part4};
    for (char* part : parts)
        if (part != nullptr)
            *part = 0;
    if (number == nullptr)
        return;
    const char* p = number;
    for (char* part : parts) {
        const char* dot = std::strchr(p, '.');
        const char* end = dot != nullptr ? dot : p + std::strlen(p);
        if (part != nullptr)
            CopyRange(p, end, part);
        if (dot == nullptr)
            return;
        p = dot + 1;
    }
}

void UACPlus::DotToComa(char* text)
{
    if (text == nullptr)
        return;
    if (char* dot = std::strchr(text, '.'); dot != nullptr)
        *dot = ',';
}

void UACPlus::RemoveTrailingZeroes(char* text)
{
    if (text == nullptr)
        return;
    const std::size_t length = std::strlen(text);
    std::size_t separator = length;
    // The separator is the last dot or comma, so "1,234.50" is trimmed only after the dot.
    for (std::size_t i = length; i > 0; --i)
        if (text[i - 1] == '.' || text[i - 1] == ',') {
            separator = i - 1;
            break;
        }
    // Zeros before the decimal separator are part of the value: 100 is not 1.
    if (separator == length)
        return;
    // Any non-digit after the separator, such as an exponent or a unit, leaves the text untouched.
    for (std::size_t i = separator + 1; i < length; ++i)
        if (!IsDigit(text[i]))
            return;
    std::size_t end = length;
    while (end > separator + 1 && end > 1 && text[end - 1] == '0')
        --end;
    // A separator left with no digits after it goes too, unless it is the first character:
    // "12.500" becomes "12.5", "3.00" becomes "3", ".00" becomes ".".
    if (end == separator + 1 && separator > 0)
        end = separator;
    text[end] = 0;
}

bool UACPlus::ConvertToNum(const char* text, double* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    constexpr std::size_t maxKept = 49;
    char kept[maxKept + 1] = {};
    std::size_t count = 0;
    // Every character other than digits, signs, dots and commas is dropped wherever it stands, so
    // "1 234,5 m" reads as 1234.5; commas turn into dots.
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p;
        if (!IsDigit(c) && c != '+' && c != '-' && c != '.' && c != ',')
            continue;
        // A longer number would be read from its first characters only: a wrong value.
        if (count == maxKept)
            return false;
        kept[count++] = c == ',' ? '.' : c;
    }
    const char* first = kept;
    const char* last = kept + count;
    // from_chars reads no leading plus sign; a minus after one stays unread, as scanf would.
    if (first < last && *first == '+' && first + 1 < last && *(first + 1) != '-' && *(first + 1) != '+')
        ++first;
    double parsed = 0.0;
    // from_chars stops at the first character it cannot use and ignores the rest, so "1.2.3" gives
    // 1.2. With no digits it fails and leaves value unwritten.
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc{} || end == first)
        return false;
    *value = parsed;
    return true;
}

void UACPlus::GetPercentsFromValues(const TypVektor<double>& values, TypVektor<double>& percents, int decimals)
{
    percents.Clear();
    const USize count = values.GetSize();
    if (count == 0)
        return;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // A sum near zero or not finite gives one 0 per value.
    if (std::fabs(sum) < 1e-5 || !std::isfinite(sum)) {
        for (USize i = 0; i < count; ++i)
            percents.Push(0.0);
        return;
    }
    // Beyond nine places the step drowns in the rounding of the sums and the correction could
    // never end.
    if (decimals > 9)
        decimals = 9;
    const double f = decimals <= 0 ? 1.0 : std::pow(10.0, decimals);
    const double step = 1.0 / f;
    const double tolerance = std::min(1e-5, step / 2.0);
    double total = 0.0;
    for (double v : values) {
        // Shares are truncated, not rounded: values 1, 1, 1 with 0 decimals give 33, 33, 33, a
        // total of 99 and d = -1.
        const double p = std::trunc(v / sum * 100.0 * f) / f;
        percents.Push(p);
        total += p;
    }
    double d = total - 100.0;
    // When every share is 0 (many tiny values), the steps go to the first entries instead.
    bool includeZeros = false;
    // Each pass walks the entries in order and moves each nonzero share one step toward a total of
    // 100. It stops once d is within a step, less a tolerance; for 1, 1, 1 the first share becomes
    // 34.
    while (std::fabs(d) >= step - tolerance) {
        bool changed = false;
        for (USize i = 0; i < count && std::fabs(d) >= step - tolerance; ++i) {
            double& p = percents[i];
            if (!includeZeros && std::fabs(p) < 1e-5)
                continue;
            if (d > 0) {
                p -= step;
                d -= step;
            } else {
                p += step;
                d += step;
            }
            changed = true;
        }
        // A pass that changed nothing means every share is zero, so the next passes include zeros.
        if (!changed)
            includeZeros = true;
    }
}

void UACPlus::GetParts(const GS::UniString& text, const GS::UniString& separators, TypVektor<GS::UniString>& parts)
{
    // Every separator character ends a piece: adjacent separators give empty parts, an empty text
    // gives one empty part, and "a,,b" with "," gives "a", "", "b".
    parts.Clear();
    GS::UniString piece;
    for (UIndex i = 0; i < text.GetLength(); ++i) {
        const GS::UniChar c = text[i];
        if (separators.Contains(c)) {
            parts.Push(piece);
            piece.Clear();
        } else {
            piece.Append(c);
        }
    }
    parts.Push(piece);
}

void UACPlus::SplitString(const GS::UniString& text, const GS::UniString& separator, GS::Array<GS::UniString>& parts)
{
    // The separator is a whole string, and parts are appended without clearing. "a--b--" with "--"
    // gives "a", "b" and an empty last part.
    if (separator.IsEmpty()) {
        parts.Push(text);
        return;
    }
    UIndex from = 0;
    for (;;) {
        const UIndex at = text.FindFirst(separator, from);
        if (at == GS::MaxUIndex) {
            parts.Push(text.GetSubstring(from));
            return;
        }
        parts.Push(text.GetSubstring(from, at - from));
        from = at + separator.GetLength();
    }
}

void UACPlus::SplitStringWhiteSpace(const GS::UniString& text, GS::PagedArray<GS::UniString, 8>& parts)
{
    // Runs of white space separate words and never produce empty parts; parts are appended, not
    // cleared.
    GS::UniString word;
    for (UIndex i = 0; i < text.GetLength(); ++i) {
        const GS::UniChar c = text[i];
        if (GS::UniString::IsWhiteSpace(c)) {
            if (!word.IsEmpty())
                parts.Push(word);
            word.Clear();
        } else {
            word.Append(c);
        }
    }
    if (!word.IsEmpty())
        parts.Push(word);
}

void UACPlus::RemoveWhiteSpaces(GS::UniString& text, bool leading, bool trailing)
{
    if (leading)
        text.TrimLeft();
    if (trailing)
        text.TrimRight();
}

bool UACPlus::wstring2UniString(const std::wstring& in, GS::UniString& out)
{
    std::u16string units;
    units.reserve(in.size());
    for (wchar_t w : in) {
        const auto c = static_cast<std::uint32_t>(w);
        // Where wchar_t has two bytes, its units are already UTF-16 and pass through unchecked.
        if constexpr (sizeof(wchar_t) == 2) {
            units.push_back(static_cast<char16_t>(c));
            continue;
        }
        // Otherwise each wchar_t is a code point; one above U+10FFFF or in the surrogate range
        // fails and leaves out unchanged.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c >= 0x10000) {
            // U+1F600 gives 0xF600 after the offset, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200
            // = 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    out = GS::UniString(std::move(units));
    return true;
}

int UACPlus::GetAutoTextIndex(const GS::Array<GS::ArrayFB<GS::UniString, 3>>& autoTexts, const GS::UniString& text,
                              bool byFirst)
{
    // Matches each entry's first string, or its second when byFirst is false. Shorter entries are
    // skipped; the first match wins, and no match gives -1.
    const UIndex which = byFirst ? 0 : 1;
    for (UIndex i = 0; i < autoTexts.GetSize(); ++i) {
        const auto& entry = autoTexts[i];
        if (entry.GetSize() > which && entry[which] == text)
            return static_cast<int>(i);
    }
    return -1;
}

double UACPlus::DetermineTextWidth(short font, double size, short face, const char* text)
{
    API_TextLinePars pars;
    pars.index = font;
    pars.size = size;
    pars.faceBits = face;
    pars.slant = 1.5707963267948966;
    pars.lineStr = text;
    double width = 0.0;
    // A failed query gives 0, which CutLeftTextInto treats as fitting any positive width.
    if (ACAPI_Element_GetTextLineLength(&pars, &width) != NoError)
        return 0.0;
    return width;
}

void UACPlus::CutLeftTextInto(short font, double size, short face, double maxWidth, char* text)
{
    // Keeps the start of the text and ends it with "..." so its width stays below maxWidth; at
    // most 255 bytes are read.
    if (text == nullptr || *text == 0)
        return;
    constexpr std::size_t maxCopy = 255;
    constexpr std::size_t maxWorking = 252;
    std::string copy(text, strnlen(text, maxCopy));
    const auto fits = [&](const std::string& candidate) {
        return DetermineTextWidth(font, size, face, candidate.c_str()) < maxWidth - 1e-5;
    };
    if (fits(copy))
        return;
    const std::size_t length = std::min(copy.size(), maxWorking);
    // Under three bytes no "..." fits in the text's room, so the text becomes ".".
    if (length < 3) {
        std::strcpy(text, ".");
        return;
    }
    // The first `kept` bytes and "..."; "..." takes the place of the last three when it would
    // not fit in front of them. A cut inside a multi-byte character moves to its start.
    const auto shortened = [&](std::size_t kept) {
        if (kept > length - 3)
            kept = length - 3;
        while (kept > 0 && (static_cast<unsigned char>(copy[kept]) & 0xC0) == 0x80)
            --kept;
        return copy.substr(0, kept) + "...";
    };
    std::size_t low = 0;
    std::size_t high = length - 1;
    // low stays 0 or a cut that fits, and high one that did not or length - 1. Each test keeps mid
    // + 1 bytes; for length 10 the first test keeps 5.
    while (low + 1 < high) {
        const std::size_t mid = (low + high) / 2;
        if (fits(shortened(mid + 1)))
            low = mid;
        else
            high = mid;
    }
    // If low is still 0, no tested cut fitted, and the text becomes ".".
    const std::string result = low > 0 ? shortened(low + 1) : std::string(".");
    // Never longer than the text it replaces.
    std::memcpy(text, result.c_str(), result.size() + 1);
}
