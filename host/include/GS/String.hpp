// GS::String: an 8-bit text (bytes, usually UTF-8 or ASCII identifiers such as value names).
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

#include <string>
#include <string_view>

namespace GS {

class String {
public:
    String() = default;
    // A null pointer yields an empty string.
    String(const char* text) : bytes(text != nullptr ? text : "") {}
    // Copies exactly length bytes, embedded zero bytes included; a null text ignores length and
    // gives an empty string.
    String(const char* text, USize length) : bytes(text != nullptr ? std::string(text, length) : std::string()) {}
    String(const std::string& text) : bytes(text) {}
    String(std::string&& text) : bytes(std::move(text)) {}
    // UTF-8 form of a UniString.
    explicit String(const UniString& text) : bytes(text.ToUtf8()) {}

    USize GetLength() const { return static_cast<USize>(bytes.size()); }
    bool IsEmpty() const { return bytes.empty(); }
    const char* ToCStr() const { return bytes.c_str(); }
    const std::string& ToStdString() const { return bytes; }
    UniString ToUniString() const { return UniString::FromUtf8(bytes); }

    char operator[](UIndex index) const
    {
        // Checked access: any index at or past GetLength() throws instead of returning the
        // terminator.
        if (index >= bytes.size())
            throw IndexOutOfRangeException("GS::String: index past the end");
        return bytes[index];
    }

    String& Append(const String& other)
    {
        bytes += other.bytes;
        return *this;
    }
    String& operator+=(const String& other) { return Append(other); }
    String& operator+=(char c)
    {
        bytes += c;
        return *this;
    }
    void Clear() { bytes.clear(); }

    UIndex FindFirst(const String& what, UIndex from = 0) const
    {
        auto pos = bytes.find(what.bytes, from);
        // npos maps to MaxUIndex, including when from lies past the end.
        return pos == std::string::npos ? MaxUIndex : static_cast<UIndex>(pos);
    }
    bool Contains(const String& what) const { return bytes.find(what.bytes) != std::string::npos; }
    String GetSubstring(UIndex from, USize length) const
    {
        // A start at or past the end yields an empty string instead of the std::out_of_range that
        // substr would throw. The length is clipped, so "abcdef" from 4 with length 10 gives "ef".
        if (from >= bytes.size())
            return String();
        return String(bytes.substr(from, length));
    }

    friend bool operator==(const String& a, const String& b) { return a.bytes == b.bytes; }
    // Ordering is that of std::string, a lexicographic byte comparison.
    friend auto operator<=>(const String& a, const String& b) { return a.bytes <=> b.bytes; }
    // A null pointer compares like an empty string.
    friend bool operator==(const String& a, const char* b) { return a.bytes == (b != nullptr ? b : ""); }
    friend String operator+(const String& a, const String& b)
    {
        String r(a);
        r += b;
        return r;
    }

private:
    std::string bytes;
};

}  // namespace GS

template <>
struct std::hash<GS::String> {
    // Hashes the bytes exactly as std::hash<std::string> does, so strings equal under operator==
    // hash alike.
    std::size_t operator()(const GS::String& s) const { return std::hash<std::string>{}(s.ToStdString()); }
};
