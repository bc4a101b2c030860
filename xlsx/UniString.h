// Text as the spreadsheet writer handles it: UTF-8 for the parts, a wide copy for callers
// that think in wide characters.
#pragma once

#include <string>

namespace Xlsx {

class UniString {
public:
    UniString() = default;
    UniString(const char* utf8);
    UniString(const std::string& utf8);
    UniString(const std::wstring& wide);
    UniString& operator=(const char* utf8);

    const std::string& Utf8() const { return m_Utf8; }
    const std::wstring& Wide() const { return m_Wide; }
    const char* c_str() const { return m_Utf8.c_str(); }
    bool empty() const { return m_Utf8.empty(); }

    bool operator==(const UniString& other) const { return m_Utf8 == other.m_Utf8; }

private:
    std::string m_Utf8;
    std::wstring m_Wide;
};

namespace UTF8Encoder {

// Encodes every wide character on its own. A UTF-16 surrogate pair (as on a platform with
// 16-bit wide characters) is joined into one code point first, and an unpaired surrogate
// becomes U+FFFD: a lone surrogate has no UTF-8 form that a reader accepts.
std::string From_wstring(const std::wstring& text);

// The reverse, for the wide member of UniString. Invalid sequences become U+FFFD.
std::wstring To_wstring(const std::string& utf8);

}  // namespace UTF8Encoder

}  // namespace Xlsx
