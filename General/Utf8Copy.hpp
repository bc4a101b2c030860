// Copying UTF-8 text into the fixed char buffers the toolkit's callers hand in.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace General {

// Copies UTF-8 into a buffer of `size` bytes, zero-terminated and cut at a character boundary
// so that no character is left half-written; false when the text was cut (or there is no buffer).
inline bool CopyUtf8(const std::string& text, char* out, std::size_t size)
{
    if (out == nullptr || size == 0)
        return false;
    std::size_t length = text.size();
    const bool whole = length <= size - 1;
    if (!whole) {
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return whole;
}

}  // namespace General
