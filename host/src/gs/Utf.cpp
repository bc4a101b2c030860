// Total UTF conversions: every input converts; what cannot be decoded becomes U+FFFD.
//
// UTF-8 decoding follows the "maximal subpart" rule: a sequence that starts well but breaks
// off is replaced by one U+FFFD, and decoding resumes at the byte that broke it, so a single
// bad byte never swallows the valid text after it. Overlong forms, encoded surrogates and
// values above U+10FFFF are invalid.
#include "GS/UniString.hpp"

namespace GS::Utf {

namespace {

constexpr char32_t Replacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Walks UTF-16 units, yielding code points; lone surrogates yield U+FFFD.
template <typename F>
void ForEachCodePoint(std::u16string_view units, F&& f)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                f(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                ++i;
            } else {
                f(Replacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            f(Replacement);
        } else {
            f(u);
        }
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        unsigned char b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out += static_cast<char16_t>(b0);
            ++i;
            continue;
        }
        int need;
        char32_t cp;
        // Allowed range of the second byte, which rules out overlong forms, surrogates and
        // values above U+10FFFF in one test.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            if (b0 == 0xE0)
                lo = 0xA0;
            if (b0 == 0xED)
                hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            if (b0 == 0xF0)
                lo = 0x90;
            if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            out += static_cast<char16_t>(Replacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            unsigned char b = static_cast<unsigned char>(bytes[j]);
            unsigned char min = k == 0 ? lo : 0x80;
            unsigned char max = k == 0 ? hi : 0xBF;
            if (b < min || b > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (ok) {
            AppendUtf16(out, cp);
        } else {
            out += static_cast<char16_t>(Replacement);
        }
        i = j;  // resume at the byte that broke the sequence (or after a complete one)
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    ForEachCodePoint(units, [&](char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    if constexpr (sizeof(wchar_t) == 2) {
        std::u16string_view units(reinterpret_cast<const char16_t*>(text.data()), text.size());
        ForEachCodePoint(units, [&](char32_t cp) { AppendUtf16(out, cp); });
    } else {
        for (wchar_t w : text) {
            auto cp = static_cast<char32_t>(w);
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = Replacement;
            AppendUtf16(out, cp);
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view units)
{
    std::wstring out;
    out.reserve(units.size());
    if constexpr (sizeof(wchar_t) == 2) {
        ForEachCodePoint(units, [&](char32_t cp) {
            std::u16string tmp;
            AppendUtf16(tmp, cp);
            for (char16_t u : tmp)
                out += static_cast<wchar_t>(u);
        });
    } else {
        ForEachCodePoint(units, [&](char32_t cp) { out += static_cast<wchar_t>(cp); });
    }
    return out;
}

}  // namespace GS::Utf
