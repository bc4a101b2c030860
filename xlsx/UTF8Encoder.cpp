/*
 * Converts text between UTF-8 and wide strings, and builds UniString objects that hold both forms.
 * From_wstring reads wide text as UTF-16 surrogate pairs or as whole code points, and turns lone
 * surrogates and values past U+10FFFF into U+FFFD. To_wstring decodes UTF-8 and replaces bad,
 * overlong, surrogate, out-of-range or truncated sequences with U+FFFD, one byte at a time. Where
 * wchar_t is two bytes, code points above U+FFFF are written back as surrogate pairs. UniString
 * fills its wide form from its UTF-8 form, or the reverse, at construction and assignment.
 */
#include "UniString.h"

#include <cstdint>
#include <type_traits>

namespace Xlsx {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point in 1 to 4 bytes; U+00E9 gives C3 A9. Callers pass only values up to
// U+10FFFF.
void AppendCodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string UTF8Encoder::From_wstring(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // wchar_t may be signed; the negative values and those past U+10FFFF are no
        // characters at all.
        const auto raw = static_cast<std::make_unsigned_t<wchar_t>>(text[i]);
        char32_t cp = static_cast<char32_t>(raw);
        // A high surrogate followed by a low one forms one code point; D83D DE00 gives 0x1F600.
        // Both units are consumed.
        if (IsHighSurrogate(cp) && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
            if (IsLowSurrogate(low)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
                AppendCodePoint(out, cp);
                continue;
            }
        }
        // An unpaired surrogate or an out-of-range value has no UTF-8 form, so it becomes U+FFFD.
        if (IsHighSurrogate(cp) || IsLowSurrogate(cp) || cp > 0x10FFFF)
            cp = kReplacement;
        AppendCodePoint(out, cp);
    }
    return out;
}

std::wstring UTF8Encoder::To_wstring(const std::string& utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        // Until a sequence proves valid, the result is U+FFFD with one byte consumed, so decoding
        // picks up again at the next byte.
        char32_t cp = kReplacement;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            size_t need = 0;
            char32_t min = 0;
            // Lead bytes C0 and C1 are left out, because they could only start an overlong form of
            // ASCII.
            if (b >= 0xC2 && b <= 0xDF) {
                need = 1;
                cp = b & 0x1F;
                min = 0x80;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need = 2;
                cp = b & 0x0F;
                min = 0x800;
            } else if (b >= 0xF0 && b <= 0xF4) {
                need = 3;
                cp = b & 0x07;
                min = 0x10000;
            }
            bool ok = need > 0;
            for (size_t k = 1; ok && k <= need; ++k) {
                // A missing or wrong continuation byte fails the whole sequence. Only the lead
                // byte is consumed, and that continuation byte is read again as a new start.
                if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
            // The minimum rejects overlong forms; E0 80 80 decodes to 0, which is below 0x800.
            if (ok && (cp < min || cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp)))
                ok = false;
            if (ok)
                len = need + 1;
            else
                cp = kReplacement;
        }
        // Where wchar_t holds UTF-16, a code point above U+FFFF is split into a high and a low
        // surrogate.
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0x10000) {
                out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
                i += len;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += len;
    }
    return out;
}

// A null pointer is taken as empty text.
UniString::UniString(const char* utf8) : m_Utf8(utf8 ? utf8 : ""), m_Wide(UTF8Encoder::To_wstring(m_Utf8)) {}
UniString::UniString(const std::string& utf8) : m_Utf8(utf8), m_Wide(UTF8Encoder::To_wstring(utf8)) {}
UniString::UniString(const std::wstring& wide) : m_Utf8(UTF8Encoder::From_wstring(wide)), m_Wide(wide) {}

UniString& UniString::operator=(const char* utf8)
{
    m_Utf8 = utf8 ? utf8 : "";
    m_Wide = UTF8Encoder::To_wstring(m_Utf8);
    return *this;
}

}  // namespace Xlsx
