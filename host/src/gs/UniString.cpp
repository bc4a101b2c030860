/*
 * Implements GS::UniString over UTF-16 code units. Constructors decode char, UTF-16 and wide input
 * into units, and ToUtf8, ToLatin1 and ToCStr encode back out. Search, split, replace, trimming
 * and case mapping all work unit by unit. Case-insensitive work first lowers both sides with a
 * one-to-one table, so positions found in the lowered copy match the original. Numbers are parsed
 * from trimmed ASCII text with std::from_chars and formatted with std::to_chars. VPrintf renders a
 * printf-style format one conversion at a time into UTF-8, then decodes the result.
 */
#include "GS/UniString.hpp"

#include "GS/Array.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace GS {

namespace {

// Each byte becomes the code point of the same value, so 0xE9 gives U+00E9. No input fails.
std::u16string Latin1ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += static_cast<char16_t>(static_cast<unsigned char>(b));
    return out;
}

// CC_Default and any unlisted encoding are read as UTF-8.
std::u16string Decode(std::string_view bytes, CharEncoding encoding)
{
    switch (encoding) {
        case CC_Latin1: return Latin1ToUtf16(bytes);
        case CC_ASCII: {
            std::u16string out;
            out.reserve(bytes.size());
            for (char b : bytes) {
                auto u = static_cast<unsigned char>(b);
                // Each byte from 0x80 up becomes one U+FFFD.
                out += u < 0x80 ? static_cast<char16_t>(u) : char16_t(0xFFFD);
            }
            return out;
        }
        case CC_Default:
        case CC_UTF8:
        default: return Utf::Utf8ToUtf16(bytes);
    }
}

// Single-byte output: characters the encoding lacks become '?'; a surrogate pair is one
// character and gives one '?'.
std::string EncodeSingleByte(const std::u16string& units, char16_t highest)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u <= highest) {
            out += static_cast<char>(u);
        } else {
            // A high surrogate with no low surrogate after it is one character on its own and
            // gives one '?'. Example with highest 0x7F: U+00E9 gives '?'; with 0xFF it gives the
            // byte 0xE9.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
                ++i;
            out += '?';
        }
    }
    return out;
}

// Maps one unit to one unit, so the length never changes; Find and ReplaceAll depend on this.
// Units outside the listed ranges come back unchanged. Examples: 0x41 gives 0x61, 0x410 gives
// 0x430, 0x400 gives 0x450.
char16_t LowerOf(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
    // 0xD7 and 0x3A2 are skipped, as they have no lowercase partner here.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) ||     // Latin-1
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||  // Greek
        (c >= 0x410 && c <= 0x42F))                  // Cyrillic
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 0x50);
    if (c == 0x178)
        return 0xFF;
    // In these ranges the even unit is the capital. Example: 0x100 gives 0x101, and 0x101 stays.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    // Here the odd unit is the capital. Example: 0x139 gives 0x13A.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
    return c;
}

// Undoes LowerOf over the same ranges. 0xF7 and 0x3C2 stay as they are, and 0xFF goes to 0x178.
char16_t UpperOf(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
    return c;
}

std::u16string Lowered(const std::u16string& s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        c = LowerOf(c);
    return out;
}

// The first `unit` in `units` from `from`, or npos. The host's texts are searched for markers
// by every reader, descriptions of thousands of characters among them, so eight units are
// looked at a step: four to a 64-bit word, and a word holds `unit` when one of its 16-bit
// lanes, xor-ed with it, is zero (the lane's borrow then reaches its top bit, which no lane
// without a zero sets). The word found is then gone through unit by unit.
std::size_t FindUnit(std::u16string_view units, char16_t unit, std::size_t from)
{
    constexpr std::uint64_t Ones = 0x0001000100010001ull, Tops = 0x8000800080008000ull;
    // Copies `unit` into each 16-bit lane. Example: 0x41 gives 0x0041004100410041.
    const std::uint64_t pattern = Ones * unit;
    const auto holds = [&](const char16_t* at) {
        std::uint64_t word;
        // memcpy loads four units as one word from any alignment.
        std::memcpy(&word, at, sizeof word);
        word ^= pattern;
        return (word - Ones) & ~word & Tops;
    };
    const char16_t* data = units.data();
    std::size_t i = from;
    // Stops at the first group of eight that may hold `unit`. The loop below then checks unit by
    // unit to the end, so a false hit never hides a later match. If `from` is past the end, both
    // loops skip and npos results.
    for (; i + 8 <= units.size(); i += 8)
        if ((holds(data + i) | holds(data + i + 4)) != 0)
            break;
    for (; i < units.size(); ++i)
        if (data[i] == unit)
            return i;
    return std::u16string::npos;
}

std::size_t Find(const std::u16string& hay, const std::u16string& needle, std::size_t from, CaseComparison cs)
{
    // Lowers both whole strings. Because lowering keeps lengths, the position fits the original.
    if (cs == CaseInsensitive)
        return Lowered(hay).find(Lowered(needle), from);
    // An empty or too-long needle gets std::u16string::find's own result.
    if (needle.empty() || needle.size() > hay.size())
        return hay.find(needle, from);
    const std::u16string_view units(hay);
    // The last start at which the needle still fits. Example: 10 units and a needle of 3 give 7.
    const std::size_t last = hay.size() - needle.size();
    // Only the places where the needle's first unit occurs are compared in full.
    for (std::size_t at = FindUnit(units, needle[0], from); at != std::u16string::npos && at <= last;
         at = FindUnit(units, needle[0], at + 1))
        if (units.compare(at, needle.size(), needle) == 0)
            return at;
    return std::u16string::npos;
}

UIndex ToIndex(std::size_t pos)
{
    // npos becomes MaxUIndex, which every search here returns for not found.
    return pos == std::u16string::npos ? MaxUIndex : static_cast<UIndex>(pos);
}

// The number text of `s` less surrounding white space, as ASCII; false when anything but
// ASCII is inside.
bool NumberText(const UniString& s, std::string& out)
{
    UniString t = s.GetTrimmed();
    out.clear();
    for (char16_t c : t) {
        if (c >= 0x80)
            return false;
        out += static_cast<char>(c);
    }
    // Text that is empty after trimming is not a number.
    return !out.empty();
}

template <typename T>
bool ParseInteger(const UniString& text, T& value)
{
    std::string s;
    if (!NumberText(text, s))
        return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // Skipped because from_chars accepts '-' but not '+'.
    if (*first == '+')
        ++first;
    T parsed{};
    auto [ptr, ec] = std::from_chars(first, last, parsed, 10);
    // The whole text must be used, so "12a" fails. A value that does not fit, such as 4294967296
    // for UInt32, gives result_out_of_range. On every failure `value` is left untouched.
    if (ec != std::errc() || ptr != last)
        return false;
    value = parsed;
    return true;
}

template <typename T>
UniString FormatWith(T value)
{
    char buf[64];
    // With no format given, to_chars writes the shortest text that reads back as the same value,
    // so 0.1 becomes "0.1". A failure gives empty text.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return UniString();
    return UniString(std::string(buf, ptr));
}

}  // namespace

// --- construction -------------------------------------------------------------------------

UniString::UniString(const char* text, CharEncoding encoding)
    : UniString(text != nullptr ? Decode(text, encoding) : std::u16string())
{}

// The length is given, so the bytes need no terminator and may hold zeros. A null pointer gives
// empty text.
UniString::UniString(const char* text, std::size_t byteCount, CharEncoding encoding)
    : UniString(text != nullptr ? Decode(std::string_view(text, byteCount), encoding) : std::u16string())
{}

UniString::UniString(const std::string& text, CharEncoding encoding) : UniString(Decode(text, encoding)) {}

UniString::UniString(const char16_t* text) : UniString(text != nullptr ? std::u16string(text) : std::u16string()) {}

UniString::UniString(const char16_t* text, USize unitCount)
    : UniString(text != nullptr ? std::u16string(text, unitCount) : std::u16string())
{}

UniString::UniString(const wchar_t* text) : UniString(text != nullptr ? Utf::WideToUtf16(text) : std::u16string()) {}

UniString::UniString(const std::wstring& text) : UniString(Utf::WideToUtf16(text)) {}

UniString UniString::FromUtf8(std::string_view bytes)
{
    return UniString(Utf::Utf8ToUtf16(bytes));
}
UniString UniString::FromLatin1(std::string_view bytes)
{
    return UniString(Latin1ToUtf16(bytes));
}
UniString UniString::FromWide(std::wstring_view text)
{
    return UniString(Utf::WideToUtf16(text));
}

UniString UniString::FromCodePoint(char32_t cp)
{
    return UniString(Utf::WideToUtf16(std::wstring(1, static_cast<wchar_t>(cp))));
}

// --- access and conversion ----------------------------------------------------------------

UniChar UniString::operator[](UIndex index) const
{
    // Index equal to the length already throws, so no terminator can be read through this.
    if (index >= U().size())
        throw IndexOutOfRangeException("GS::UniString: index past the end");
    return U()[index];
}

UniChar& UniString::operator[](UIndex index)
{
    if (index >= U().size())
        throw IndexOutOfRangeException("GS::UniString: index past the end");
    std::u16string& units = W();
    if (shared != nullptr)
        shared->ownOnly = true;
    return units[index];
}

UniChar UniString::GetLast() const
{
    // Throws on empty text rather than return a sentinel.
    if (U().empty())
        throw IndexOutOfRangeException("GS::UniString::GetLast: empty text");
    return U().back();
}

CStrHolder UniString::ToCStr(CharEncoding encoding) const
{
    // CC_ASCII caps at 0x7F, and every other encoding, CC_UTF8 included, gives UTF-8.
    switch (encoding) {
        case CC_Latin1: return CStrHolder(ToLatin1());
        case CC_ASCII: return CStrHolder(EncodeSingleByte(U(), 0x7F));
        default: return CStrHolder(ToUtf8());
    }
}

std::string UniString::ToUtf8() const
{
    return Utf::Utf16ToUtf8(U());
}
std::string UniString::ToLatin1() const
{
    return EncodeSingleByte(U(), 0xFF);
}
std::wstring UniString::ToWide() const
{
    return Utf::Utf16ToWide(U());
}

// --- comparison and search ----------------------------------------------------------------

bool UniString::IsEqual(const UniString& other, CaseComparison cs) const
{
    return Compare(other, cs) == 0;
}

int UniString::Compare(const UniString& other, CaseComparison cs) const
{
    // Orders by unit value and folds the result to -1, 0 or 1. Example: "a" against "b" gives -1.
    int c = cs == CaseInsensitive ? Lowered(U()).compare(Lowered(other.U())) : U().compare(other.U());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

UIndex UniString::FindFirst(const UniString& what, UIndex from, CaseComparison cs) const
{
    // `from` equal to the length is allowed, so an empty needle is found at the end. Only a larger
    // `from` fails.
    if (from > U().size())
        return MaxUIndex;
    return ToIndex(Find(U(), what.U(), from, cs));
}

UIndex UniString::FindFirst(UniChar what, UIndex from) const
{
    // The single-unit form needs `from` below the length.
    if (from >= U().size())
        return MaxUIndex;
    return ToIndex(FindUnit(U(), what, from));
}

UIndex UniString::FindLast(const UniString& what, CaseComparison cs) const
{
    // Searches the whole text; there is no start position.
    if (cs == CaseInsensitive)
        return ToIndex(Lowered(U()).rfind(Lowered(what.U())));
    return ToIndex(U().rfind(what.U()));
}

UIndex UniString::FindLast(UniChar what) const
{
    return ToIndex(U().rfind(what));
}

UIndex UniString::FindFirstOneOf(const UniString& characters, UIndex from) const
{
    if (from >= U().size())
        return MaxUIndex;
    return ToIndex(U().find_first_of(characters.U(), from));
}

bool UniString::Contains(const UniString& what, CaseComparison cs) const
{
    return Find(U(), what.U(), 0, cs) != std::u16string::npos;
}

bool UniString::Contains(UniChar what) const
{
    return U().find(what) != std::u16string::npos;
}

bool UniString::BeginsWith(const UniString& prefix, CaseComparison cs) const
{
    // Too long to match; checked before GetPrefix would cut it.
    if (prefix.U().size() > U().size())
        return false;
    return GetPrefix(prefix.GetLength()).IsEqual(prefix, cs);
}

bool UniString::EndsWith(const UniString& suffix, CaseComparison cs) const
{
    if (suffix.U().size() > U().size())
        return false;
    return GetSuffix(suffix.GetLength()).IsEqual(suffix, cs);
}

USize UniString::Count(const UniString& what) const
{
    // An empty needle counts 0 instead of matching everywhere.
    if (what.U().empty())
        return 0;
    USize n = 0;
    // Matches do not overlap. Example: "aaaa" holds "aa" twice.
    for (std::size_t pos = U().find(what.U()); pos != std::u16string::npos;
         pos = U().find(what.U(), pos + what.U().size()))
        ++n;
    return n;
}

// --- pieces -------------------------------------------------------------------------------

UniString UniString::GetSubstring(UIndex from, USize length) const
{
    // A start at or past the end gives empty text, and substr cuts the length at the end.
    if (from >= U().size())
        return UniString();
    return UniString(U().substr(from, length));
}

UniString UniString::GetSuffix(USize length) const
{
    // A length covering the whole text gives a copy of it.
    if (length >= U().size())
        return *this;
    return UniString(U().substr(U().size() - length));
}

USize UniString::Split(const UniString& separator, Array<UniString>* pieces) const
{
    // An empty separator leaves the text as one piece.
    if (separator.U().empty()) {
        if (pieces != nullptr)
            pieces->Push(*this);
        return 1;
    }
    USize count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t pos = U().find(separator.U(), start);
        std::size_t end = pos == std::u16string::npos ? U().size() : pos;
        // Empty pieces count too. Example: "a,,b" split at "," gives 3 pieces, and "" gives one
        // empty piece. Pieces are pushed after any already in the array.
        if (pieces != nullptr)
            pieces->Push(UniString(U().substr(start, end - start)));
        ++count;
        if (pos == std::u16string::npos)
            break;
        start = pos + separator.U().size();
    }
    return count;
}

Array<UniString> UniString::Split(const UniString& separator) const
{
    Array<UniString> pieces;
    Split(separator, &pieces);
    return pieces;
}

USize UniString::SplitAtAnyOf(const UniString& separators, Array<UniString>* pieces) const
{
    USize count = 0;
    std::size_t start = 0;
    while (start < U().size()) {
        std::size_t pos = U().find_first_of(separators.U(), start);
        std::size_t end = pos == std::u16string::npos ? U().size() : pos;
        // Empty runs are dropped. Example: ",a,,b," gives 2 pieces and "" gives none. Empty
        // separators give the whole text as one piece.
        if (end > start) {
            if (pieces != nullptr)
                pieces->Push(UniString(U().substr(start, end - start)));
            ++count;
        }
        if (pos == std::u16string::npos)
            break;
        start = pos + 1;
    }
    return count;
}

// --- editing ------------------------------------------------------------------------------

UniString& UniString::Insert(UIndex at, const UniString& text)
{
    // Copied before W() so the inserted units are fixed even when `text` is this string. An `at`
    // past the end appends.
    const std::u16string inserted = text.U();
    std::u16string& units = W();
    units.insert(std::min<std::size_t>(at, units.size()), inserted);
    return *this;
}

UniString& UniString::Delete(UIndex from, USize length)
{
    // A start past the end does nothing, and erase cuts the length at the end.
    if (from < U().size())
        W().erase(from, length);
    return *this;
}

UniString& UniString::DeleteLast()
{
    if (!U().empty())
        W().pop_back();
    return *this;
}

UniString& UniString::SetLength(USize length, UniChar fill)
{
    // Growing pads with `fill`; shrinking cuts.
    W().resize(length, fill);
    return *this;
}

USize UniString::ReplaceAll(const UniString& what, const UniString& with, CaseComparison cs)
{
    if (what.U().empty())
        return 0;
    std::u16string result;
    USize count = 0;
    std::size_t start = 0;
    // Matching runs on lowered copies, but pieces are copied from the original units. Because
    // lowering keeps lengths, positions line up. Example: "aXa" with "x" to "y", case-insensitive,
    // gives "aya".
    const std::u16string hay = cs == CaseInsensitive ? Lowered(U()) : U();
    const std::u16string needle = cs == CaseInsensitive ? Lowered(what.U()) : what.U();
    while (true) {
        std::size_t pos = hay.find(needle, start);
        if (pos == std::u16string::npos)
            break;
        result.append(U(), start, pos - start);
        result += with.U();
        // Matching resumes after the replaced text, so matches never overlap and `with` is never
        // searched.
        start = pos + needle.size();
        ++count;
    }
    result.append(U(), start, std::u16string::npos);
    *this = UniString(std::move(result));
    return count;
}

USize UniString::ReplaceAll(UniChar what, UniChar with)
{
    USize count = 0;
    // Returns early so W() is reached only when a unit will change.
    if (U().find(what) == std::u16string::npos)
        return 0;
    for (char16_t& c : W()) {
        if (c == what) {
            c = with;
            ++count;
        }
    }
    return count;
}

UniString& UniString::ReplaceFirst(const UniString& what, const UniString& with)
{
    if (what.U().empty())
        return *this;
    // Case-sensitive, and only the first match.
    std::size_t pos = U().find(what.U());
    if (pos != std::u16string::npos) {
        const std::u16string replacement = with.U();
        W().replace(pos, what.U().size(), replacement);
    }
    return *this;
}

// --- case and white space -----------------------------------------------------------------

UniString UniString::ToLowerCase() const
{
    UniString r(*this);
    r.SetToLowerCase();
    return r;
}
UniString UniString::ToUpperCase() const
{
    UniString r(*this);
    r.SetToUpperCase();
    return r;
}

UniString& UniString::SetToLowerCase()
{
    for (char16_t& c : W())
        c = LowerOf(c);
    return *this;
}

UniString& UniString::SetToUpperCase()
{
    for (char16_t& c : W())
        c = UpperOf(c);
    return *this;
}

bool UniString::IsWhiteSpace(UniChar c)
{
    // Covers tab to carriage return, space, U+0085, no-break space, U+1680, U+2000 to U+200A, the
    // line and paragraph separators, U+202F, U+205F and U+3000.
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

UniString& UniString::TrimLeft()
{
    std::size_t i = 0;
    while (i < U().size() && IsWhiteSpace(U()[i]))
        ++i;
    if (i > 0)
        W().erase(0, i);
    return *this;
}

UniString& UniString::TrimRight()
{
    std::size_t n = U().size();
    while (n > 0 && IsWhiteSpace(U()[n - 1]))
        --n;
    if (n < U().size())
        W().resize(n);
    return *this;
}

UniString& UniString::Trim()
{
    // The right side goes first, so the left erase moves fewer units.
    return TrimRight().TrimLeft();
}

UniString UniString::GetTrimmed() const
{
    UniString r(*this);
    r.Trim();
    return r;
}

// --- numbers ------------------------------------------------------------------------------

bool UniString::ToDouble(double& value) const
{
    std::string s;
    if (!NumberText(*this, s))
        return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars rejects '+', so it is skipped here. Example: " +2.5 " gives 2.5.
    if (*first == '+')
        ++first;
    double parsed = 0.0;
    // The general format takes fixed and scientific forms but not hex. A value out of range, such
    // as "1e999", gives an error.
    auto [ptr, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
    // Infinities and NaNs are not numbers a user types; they would poison every sum.
    if (ec != std::errc() || ptr != last || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool UniString::ToInt32(Int32& value) const
{
    return ParseInteger(*this, value);
}
bool UniString::ToInt64(Int64& value) const
{
    return ParseInteger(*this, value);
}
bool UniString::ToUInt32(UInt32& value) const
{
    return ParseInteger(*this, value);
}

std::size_t UniString::GetHashValue() const
{
    // 64-bit FNV-1a over the UTF-16 units, so it is case-sensitive: texts that differ only in case
    // hash apart.
    std::size_t h = 14695981039346656037ull;
    for (char16_t c : U()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

UniString ValueToUniString(double value)
{
    return FormatWith(value);
}
UniString ValueToUniString(float value)
{
    return FormatWith(value);
}
UniString ValueToUniString(Int32 value)
{
    return FormatWith(value);
}
UniString ValueToUniString(UInt32 value)
{
    return FormatWith(value);
}
UniString ValueToUniString(Int64 value)
{
    return FormatWith(value);
}
UniString ValueToUniString(UInt64 value)
{
    return FormatWith(value);
}

// Forwards to the member parsers, so trimming and whole-text rules are the same.
bool UniStringToValue(const UniString& text, double& value)
{
    return text.ToDouble(value);
}
bool UniStringToValue(const UniString& text, Int32& value)
{
    return text.ToInt32(value);
}
bool UniStringToValue(const UniString& text, Int64& value)
{
    return text.ToInt64(value);
}
bool UniStringToValue(const UniString& text, UInt32& value)
{
    return text.ToUInt32(value);
}

// --- formatting ---------------------------------------------------------------------------

UniString UniString::Printf(const UniString& format, ...)
{
    va_list args;
    va_start(args, format);
    UniString result = VPrintf(format, args);
    va_end(args);
    return result;
}

namespace {

template <typename T>
void AppendFormatted(std::string& out, const std::string& spec, T value)
{
    // First measures with a null buffer, then formats into n + 1 bytes to leave room for the
    // terminator. If n is 0 or less, nothing is appended.
    int n = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (n <= 0)
        return;
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), spec.c_str(), value);
    out.append(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace

// Each conversion is handed to the C library one at a time with its own argument, so the
// format's flags, width and precision behave as in printf, while %T and %ls, which the C
// library does not know in UTF-8 form, are converted here first.
UniString UniString::VPrintf(const UniString& format, va_list args)
{
    // Literal text is copied byte by byte from this UTF-8 form, so multi-byte characters pass
    // through intact.
    const std::string fmt = format.ToUtf8();
    std::string out;
    std::size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        std::size_t start = i++;
        // "%%" gives a single '%' and takes no argument.
        if (i < fmt.size() && fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::string spec = "%";
        while (i < fmt.size() && std::strchr("-+ #0", fmt[i]) != nullptr)
            spec += fmt[i++];
        // '*' takes the next int argument at once, in order. Example: "%*d" with 5 and 42 becomes
        // "%5d" and writes "   42".
        auto readNumber = [&]() {
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                spec += std::to_string(va_arg(args, int));
                return;
            }
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
                spec += fmt[i++];
        };
        readNumber();
        if (i < fmt.size() && fmt[i] == '.') {
            spec += fmt[i++];
            readNumber();
        }
        std::string length;
        while (i < fmt.size() && std::strchr("hlzjtL", fmt[i]) != nullptr)
            length += fmt[i++];
        if (i >= fmt.size()) {
            out.append(fmt, start, std::string::npos);  // a dangling '%...' is kept as text
            break;
        }
        char conv = fmt[i++];
        switch (conv) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                std::string s = spec + length + conv;
                // 'z' and 't' are read as std::size_t.
                if (length == "ll" || length == "j")
                    AppendFormatted(out, s, va_arg(args, long long));
                else if (length == "l")
                    AppendFormatted(out, s, va_arg(args, long));
                else if (length == "z" || length == "t")
                    AppendFormatted(out, s, va_arg(args, std::size_t));
                else
                    AppendFormatted(out, s, va_arg(args, int));  // also hh and h: promoted to int
                break;
            }
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (length == "L")
                    AppendFormatted(out, spec + "L" + conv, va_arg(args, long double));
                else
                    AppendFormatted(out, spec + conv, va_arg(args, double));
                break;
            case 'c':
                // "%lc" takes a wint_t code point, which is turned into UTF-8 here.
                if (length == "l")
                    out += UniString::FromCodePoint(static_cast<char32_t>(va_arg(args, wint_t))).ToUtf8();
                else
                    AppendFormatted(out, spec + 'c', va_arg(args, int));
                break;
            case 'p': AppendFormatted(out, spec + 'p', va_arg(args, void*)); break;
            case 's': {
                std::string text;
                // A null string prints "(null)". Wide text is turned into UTF-8 before being
                // formatted as %s, so width and precision count UTF-8 bytes.
                if (length == "l") {
                    const wchar_t* w = va_arg(args, const wchar_t*);
                    text = w != nullptr ? UniString(w).ToUtf8() : "(null)";
                } else {
                    const char* s = va_arg(args, const char*);
                    text = s != nullptr ? s : "(null)";
                }
                AppendFormatted(out, spec + 's', text.c_str());
                break;
            }
            case 'T': {
                // %T takes a null-terminated char16_t string and formats it as %s.
                const char16_t* u = va_arg(args, const char16_t*);
                std::string text = u != nullptr ? Utf::Utf16ToUtf8(u) : "(null)";
                AppendFormatted(out, spec + 's', text.c_str());
                break;
            }
            case 'n':
                (void)va_arg(args, int*);  // never written through: a format must not write memory
                break;
            default:
                out.append(fmt, start, i - start);  // unknown conversion: kept as text, no argument taken
                break;
        }
    }
    // The UTF-8 built above is decoded back to units.
    return UniString::FromUtf8(out);
}

}  // namespace GS
