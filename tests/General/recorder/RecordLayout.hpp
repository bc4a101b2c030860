// Stored bytes written by hand, field by field, in either byte order: what the recorder must write
// (little-endian) and what it must read from a big-endian source.
#pragma once

#include "GS/Guid.hpp"

#include <cstring>
#include <string>

class RecordLayout {
public:
    explicit RecordLayout(bool bigEndian = false) : big(bigEndian) {}

    RecordLayout& U8(unsigned value)
    {
        bytes.push_back(static_cast<char>(value));
        return *this;
    }
    RecordLayout& I16(int value) { return Put(static_cast<unsigned long long>(value), 2); }
    RecordLayout& I32(long long value) { return Put(static_cast<unsigned long long>(value), 4); }
    RecordLayout& F64(double value)
    {
        unsigned long long bits = 0;
        std::memcpy(&bits, &value, 8);
        return Put(bits, 8);
    }
    // A length-prefixed 8-bit text.
    RecordLayout& Text8(const std::string& text)
    {
        I32(static_cast<long long>(text.size()));
        bytes += text;
        return *this;
    }
    // A length-prefixed UTF-16 text.
    RecordLayout& Text16(const std::u16string& text)
    {
        I32(static_cast<long long>(text.size()));
        return Units(text);
    }
    // UTF-16 units alone (the contents of a handle).
    RecordLayout& Units(const std::u16string& units)
    {
        for (char16_t unit : units)
            I16(unit);
        return *this;
    }
    // The last 8 bytes as they are, then the third, first and second parts.
    RecordLayout& Guid(const API_Guid& guid)
    {
        bytes.append(reinterpret_cast<const char*>(guid.data4), 8);
        return I16(guid.data3).I32(guid.data1).I16(guid.data2);
    }

    const std::string& Bytes() const { return bytes; }

private:
    RecordLayout& Put(unsigned long long value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (big ? width - 1 - i : i);
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
        return *this;
    }

    bool big;
    std::string bytes;
};
