// GS::UniString: the host's text type. It stores UTF-16 code units; every conversion to and
// from 8-bit or wide text is total: invalid input is replaced by U+FFFD (or '?' in a legacy
// single-byte encoding) instead of failing, so a bad byte in a model never stops a dialog.
//
// Copies share their code units, as the real host's texts do: a text is held once, counted, and
// copied only when one of its holders changes it, and the object itself is a single pointer
// (none for an empty text). The host hands out the same definitions and values again and again
// (every element reads every property definition available to it, each record carrying several
// texts): a copy then costs a count, the same for a text of two thousand characters as for one
// of ten, and a record of texts stays small.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Hash.hpp"

#include <atomic>
#include <cstdarg>
#include <sys/single_threaded.h>
#include <string>
#include <string_view>

namespace GS {

template <typename T>
class Array;
}  // namespace GS

namespace Host {
class ProjectText;
}  // namespace Host

namespace GS {

// 8-bit encodings the host converts from and to. CC_Default is the host's own 8-bit encoding;
// the stand-in host's is UTF-8. CC_Latin1 is ISO 8859-1 (characters above U+00FF become '?').
enum CharEncoding { CC_Default = 0, CC_UTF8 = 1, CC_Latin1 = 2, CC_ASCII = 3 };

enum CaseComparison { CaseSensitive = 0, CaseInsensitive = 1 };

// A UTF-8 (or other 8-bit) copy of a text, alive as long as this object: the result of
// UniString::ToCStr. It converts to const char* so that it can go straight into a C call.
class CStrHolder {
public:
    explicit CStrHolder(std::string text) : text(std::move(text)) {}
    const char* Get() const { return text.c_str(); }
    operator const char*() const { return text.c_str(); }
    std::size_t GetLength() const { return text.size(); }

private:
    std::string text;
};

class UniString {
public:
    UniString() = default;
    UniString(const char* text, CharEncoding encoding = CC_UTF8);  // null reads as empty
    UniString(const char* text, std::size_t byteCount, CharEncoding encoding);
    UniString(const std::string& text, CharEncoding encoding = CC_UTF8);
    UniString(const char16_t* units);  // zero-terminated; null reads as empty
    UniString(const char16_t* units, USize unitCount);
    UniString(const std::u16string& units) : UniString(std::u16string(units)) {}
    UniString(std::u16string&& units) : shared(units.empty() ? nullptr : new Shared{std::move(units)}) {}
    UniString(const wchar_t* text);  // null reads as empty
    UniString(const std::wstring& text);
    UniString(USize count, UniChar fill) : UniString(std::u16string(count, fill)) {}

    UniString(const UniString& other) : shared(other.Share()) {}
    UniString(UniString&& other) noexcept : shared(other.shared) { other.shared = nullptr; }
    UniString& operator=(const UniString& other)
    {
        // Already holding the same units (a record filled again with what it holds) costs no
        // count and no look at them. (Units handed out for writing have a single holder, see
        // Shared, so two texts holding the same units are this one or share units no one writes.)
        if (shared != other.shared)
            Assign(other);
        return *this;
    }
    UniString& operator=(UniString&& other) noexcept
    {
        if (this != &other) {
            Release();
            shared = other.shared;
            other.shared = nullptr;
        }
        return *this;
    }
    ~UniString() { Release(); }

    // Factories, named so that the conversion is visible at the call site.
    static UniString FromUtf8(std::string_view bytes);
    static UniString FromLatin1(std::string_view bytes);
    static UniString FromWide(std::wstring_view text);
    static UniString FromCodePoint(char32_t codePoint);

    // printf-style formatting. Conversions: the C ones (d i u x X o c e E f F g G a A p %, with
    // flags, width, precision and the hh h l ll z t j L lengths); %s takes a UTF-8 const char*,
    // %ls a const wchar_t*, %T a zero-terminated UTF-16 text (UniString::ToPrintf()).
    static UniString Printf(const UniString& format, ...);
    static UniString VPrintf(const UniString& format, va_list args);

    // Size and access
    USize GetLength() const { return shared != nullptr ? static_cast<USize>(shared->units.size()) : 0; }
    bool IsEmpty() const { return shared == nullptr || shared->units.empty(); }
    UniChar operator[](UIndex index) const;  // throws past the end
    UniChar& operator[](UIndex index);
    UniChar GetLast() const;  // throws when empty
    const std::u16string& GetUnits() const { return U(); }
    const UniChar* ToUStr() const { return U().c_str(); }    // zero-terminated, lives with the text
    const UniChar* ToPrintf() const { return U().c_str(); }  // argument of %T

    // Conversions out
    CStrHolder ToCStr(CharEncoding encoding = CC_UTF8) const;
    std::string ToUtf8() const;
    std::string ToLatin1() const;
    std::wstring ToWide() const;
    std::string ToStdString() const { return ToUtf8(); }

    // Comparison. Plain operators compare code units, case-sensitively.
    bool IsEqual(const UniString& other, CaseComparison cs = CaseSensitive) const;
    int Compare(const UniString& other, CaseComparison cs = CaseSensitive) const;  // <0, 0, >0
    // Two holders of the same code units are equal without looking at them.
    friend bool operator==(const UniString& a, const UniString& b)
    {
        return (a.shared != nullptr && a.shared == b.shared) || a.U() == b.U();
    }
    friend auto operator<=>(const UniString& a, const UniString& b) { return a.U() <=> b.U(); }
    friend bool operator==(const UniString& a, const char* b) { return a == UniString(b); }

    // Search. Positions are in code units; MaxUIndex means "not found".
    UIndex FindFirst(const UniString& what, UIndex from = 0, CaseComparison cs = CaseSensitive) const;
    UIndex FindFirst(UniChar what, UIndex from = 0) const;
    UIndex FindLast(const UniString& what, CaseComparison cs = CaseSensitive) const;
    UIndex FindLast(UniChar what) const;
    UIndex FindFirstOneOf(const UniString& characters, UIndex from = 0) const;
    bool Contains(const UniString& what, CaseComparison cs = CaseSensitive) const;
    bool Contains(UniChar what) const;
    bool BeginsWith(const UniString& prefix, CaseComparison cs = CaseSensitive) const;
    bool EndsWith(const UniString& suffix, CaseComparison cs = CaseSensitive) const;
    USize Count(const UniString& what) const;  // non-overlapping occurrences

    // Pieces. Out-of-range positions and lengths are clipped, never an error.
    UniString GetSubstring(UIndex from, USize length) const;
    UniString GetSubstring(UIndex from) const { return GetSubstring(from, MaxUSize); }
    UniString GetPrefix(USize length) const { return GetSubstring(0, length); }
    UniString GetSuffix(USize length) const;

    // Split at every occurrence of `separator`, keeping empty pieces: "a;;b" gives "a", "",
    // "b"; "" gives one empty piece; an empty separator gives the whole text. Returns the
    // number of pieces, which are appended to `pieces`.
    USize Split(const UniString& separator, Array<UniString>* pieces) const;
    Array<UniString> Split(const UniString& separator) const;
    // Split at any of `separators`, dropping empty pieces (white-space style splitting).
    USize SplitAtAnyOf(const UniString& separators, Array<UniString>* pieces) const;

    // Editing
    UniString& Append(const UniString& text)
    {
        if (!text.IsEmpty())
            W() += text.U();
        return *this;
    }
    UniString& Append(UniChar c)
    {
        W() += c;
        return *this;
    }
    UniString& operator+=(const UniString& text) { return Append(text); }
    UniString& operator+=(UniChar c) { return Append(c); }
    UniString& operator+=(const char* text) { return Append(UniString(text)); }
    UniString& Insert(UIndex at, const UniString& text);  // at is clipped to the length
    UniString& Delete(UIndex from, USize length = 1);     // clipped
    UniString& DeleteLast();                              // no-op when empty
    UniString& SetLength(USize length, UniChar fill = u' ');
    void Clear() { Release(); }
    USize ReplaceAll(const UniString& what, const UniString& with, CaseComparison cs = CaseSensitive);
    USize ReplaceAll(UniChar what, UniChar with);
    UniString& ReplaceFirst(const UniString& what, const UniString& with);
    void Swap(UniString& other) { std::swap(shared, other.shared); }

    // Case. The Set... forms change the text in place; the others return a changed copy.
    UniString ToLowerCase() const;
    UniString ToUpperCase() const;
    UniString& SetToLowerCase();
    UniString& SetToUpperCase();

    // White space (space, tab, line ends, no-break space and the Unicode spaces).
    UniString& Trim();
    UniString& TrimLeft();
    UniString& TrimRight();
    UniString GetTrimmed() const;
    static bool IsWhiteSpace(UniChar c);

    // Numbers. The whole text, less surrounding white space, must be the number.
    bool ToDouble(double& value) const;
    bool ToInt32(Int32& value) const;
    bool ToInt64(Int64& value) const;
    bool ToUInt32(UInt32& value) const;

    std::size_t GetHashValue() const;

    // Range-for over code units
    auto begin() const { return U().begin(); }
    auto end() const { return U().end(); }

private:
    // The project's texts keep their host form beside them, made when first read; whether it
    // was made is told by the holding alone, without reading the units (which cost a cache miss
    // for every text of every definition an element reads).
    friend class Host::ProjectText;

    // Code units held once for every copy. `ownOnly` once a holder was handed a reference it
    // may write through (operator[]): a copy made after that gets units of its own, or the
    // write would show in it too. Such units have a single holder: they were made its own
    // before the reference was handed out, and are never counted again.
    struct Shared {
        explicit Shared(std::u16string units = {}) : units(std::move(units)) {}
        std::atomic<std::size_t> holders{1};
        bool ownOnly = false;
        std::u16string units;
    };

    const std::u16string& U() const { return shared != nullptr ? shared->units : NoUnits(); }
    // The units to change, held by this text alone.
    std::u16string& W()
    {
        if (shared == nullptr) {
            shared = new Shared;
        } else if (shared->holders.load(std::memory_order_acquire) != 1) {
            Shared* own = OwnCopy();
            Release();
            shared = own;
        }
        return shared->units;
    }
    // The holding of a new copy: this one counted once more, or units of its own after a
    // reference was handed out to write through.
    Shared* Share() const
    {
        if (shared == nullptr)
            return nullptr;
        if (shared->ownOnly) [[unlikely]]
            return OwnCopy();
        Hold(*shared);
        return shared;
    }
    // Always inlined: records of texts are filled and emptied by the million, and a copy out of
    // line is called through the dynamic linker's choice of the copies each module has.
    [[gnu::always_inline]] void Release()
    {
        if (shared != nullptr && Unhold(*shared))
            Free(shared);
        shared = nullptr;
    }
    // While the process has a single thread (the C library turns the flag off before a second
    // one starts) a count needs no locked instruction; texts are copied millions of times a run.
    static void Hold(Shared& s)
    {
        if (__libc_single_threaded)
            s.holders.store(s.holders.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else
            s.holders.fetch_add(1, std::memory_order_relaxed);
    }
    // True when that was the last holder.
    static bool Unhold(Shared& s)
    {
        if (__libc_single_threaded) {
            const std::size_t left = s.holders.load(std::memory_order_relaxed) - 1;
            s.holders.store(left, std::memory_order_relaxed);
            return left == 0;
        }
        return s.holders.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
    // The paths taken least, kept out of the ones above so that those stay small enough to
    // inline (and defined here, as code built from a few of the host's sources copies texts too).
    [[gnu::noinline]] void Assign(const UniString& other)
    {
        if (this != &other) {
            Shared* held = other.Share();
            Release();
            shared = held;
        }
    }
    [[gnu::noinline]] Shared* OwnCopy() const { return new Shared{shared->units}; }
    [[gnu::noinline]] static void Free(Shared* s) { delete s; }

    // What an empty text reads as; made on first use, so that a text read while other static
    // objects are being constructed finds it ready.
    static const std::u16string& NoUnits()
    {
        static const std::u16string none;
        return none;
    }

    Shared* shared = nullptr;  // null: no units (an empty text, though one emptied may hold some)
};

inline UniString operator+(const UniString& a, const UniString& b)
{
    UniString r(a);
    r += b;
    return r;
}
inline UniString operator+(const UniString& a, const char* b)
{
    UniString r(a);
    r += UniString(b);
    return r;
}
inline UniString operator+(const char* a, const UniString& b)
{
    UniString r(a);
    r += b;
    return r;
}
inline UniString operator+(const UniString& a, UniChar b)
{
    UniString r(a);
    r += b;
    return r;
}

// Low-level converters behind UniString; exposed for code that works on raw buffers.
namespace Utf {
std::u16string Utf8ToUtf16(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view units);
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view units);
}  // namespace Utf

// The host's number <-> text conversions. Reals are written in the shortest form that reads
// back as the same value ("0.053", "12.5", "1e+20"), with "." as decimal point, whatever the
// process locale; integers in decimal. Reading accepts surrounding white space only.
UniString ValueToUniString(double value);
UniString ValueToUniString(float value);
UniString ValueToUniString(Int32 value);
UniString ValueToUniString(UInt32 value);
UniString ValueToUniString(Int64 value);
UniString ValueToUniString(UInt64 value);
bool UniStringToValue(const UniString& text, double& value);
bool UniStringToValue(const UniString& text, Int32& value);
bool UniStringToValue(const UniString& text, Int64& value);
bool UniStringToValue(const UniString& text, UInt32& value);

}  // namespace GS

template <>
struct std::hash<GS::UniString> {
    std::size_t operator()(const GS::UniString& s) const { return s.GetHashValue(); }
};
