// Reading JSON text at the speed a million-element model needs, handing the same events to a
// handler as the JSON library's own parser does (nlohmann's SAX interface), in bulk from the
// source rather than a character at a time.
//
// Contract: Read() gives true only for text that is one well-formed JSON value the library would
// take as it is, every event handed out as the library would; for anything else (a syntax
// error, a byte order mark, a number beyond a double, a handler that threw) it gives false, and
// the caller reads the text again with the library, whose messages and positions are the ones
// users see. So this reader never words a fault and may decline what it need not handle.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace Host {

template <class Handler>
class QuickJsonReader {
public:
    // `bufferBytes`: how much is taken from the source at a time.
    QuickJsonReader(std::streambuf& from, Handler& to, std::size_t bufferBytes = std::size_t{1} << 16)
        : source(from), handler(to), buffer(bufferBytes)
    {}

    bool Read()
    {
        SkipSpace();
        if (!Value())
            return false;
        for (;;) {
            SkipSpace();
            if (open.empty())
                return Peek() == End;
            const int c = Next();
            if (c == ',') {
                if (open.back() == '{' && !Key())
                    return false;
                if (!Value())
                    return false;
            } else if (c == (open.back() == '{' ? '}' : ']')) {
                open.pop_back();
                if (c == '}')
                    handler.end_object();
                else
                    handler.end_array();
            } else {
                return false;
            }
        }
    }

private:
    static constexpr int End = -1;
    static constexpr std::size_t Unknown = static_cast<std::size_t>(-1);  // what the library gives as a size

    std::streambuf& source;
    Handler& handler;
    std::vector<char> buffer;
    const char* p = nullptr;
    const char* end = nullptr;
    std::string text;  // the string, key or number being read
    std::string open;  // '{' or '[' for each container not yet closed

    bool Fill()
    {
        const std::streamsize got = source.sgetn(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (got <= 0)
            return false;
        p = buffer.data();
        end = p + got;
        return true;
    }

    int Peek()
    {
        if (p == end && !Fill())
            return End;
        return static_cast<unsigned char>(*p);
    }

    int Next()
    {
        const int c = Peek();
        if (c != End)
            ++p;
        return c;
    }

    void SkipSpace()
    {
        for (int c = Peek(); c == ' ' || c == '\n' || c == '\r' || c == '\t'; c = Peek())
            ++p;
    }

    // A value, or the start of a container with the key of its first member read.
    bool Value()
    {
        for (;;) {
            SkipSpace();
            const int c = Next();
            switch (c) {
                case '{':
                    handler.start_object(Unknown);
                    SkipSpace();
                    if (Peek() == '}') {
                        ++p;
                        handler.end_object();
                        return true;
                    }
                    open.push_back('{');
                    if (!KeyAfterSpace())
                        return false;
                    continue;
                case '[':
                    handler.start_array(Unknown);
                    SkipSpace();
                    if (Peek() == ']') {
                        ++p;
                        handler.end_array();
                        return true;
                    }
                    open.push_back('[');
                    continue;
                case '"':
                    if (!String())
                        return false;
                    handler.string(text);
                    return true;
                case 't': return Literal("rue") && handler.boolean(true);
                case 'f': return Literal("alse") && handler.boolean(false);
                case 'n': return Literal("ull") && handler.null();
                default: return (c == '-' || (c >= '0' && c <= '9')) && Number(c);
            }
        }
    }

    bool Key()
    {
        SkipSpace();
        return KeyAfterSpace();
    }

    bool KeyAfterSpace()
    {
        if (Next() != '"' || !String())
            return false;
        handler.key(text);
        SkipSpace();
        return Next() == ':';
    }

    bool Literal(const char* rest)
    {
        for (; *rest != '\0'; ++rest)
            if (Next() != *rest)
                return false;
        return true;
    }

    // After the opening quote: the string's text, decoded, in `text`.
    bool String()
    {
        text.clear();
        for (;;) {
            const char* s = p;
            while (s < end && static_cast<unsigned char>(*s) >= 0x20 && static_cast<unsigned char>(*s) < 0x80 &&
                   *s != '"' && *s != '\\')
                ++s;
            text.append(p, s);
            p = s;
            const int c = Next();
            if (c == '"')
                return true;
            if (c == '\\') {
                if (!Escape())
                    return false;
            } else if (c >= 0x80) {
                if (!Utf8(c))
                    return false;
            } else if (c == End || c < 0x20) {
                return false;
            } else {
                text.push_back(static_cast<char>(c));  // the first of the next buffer
            }
        }
    }

    // The rest of a UTF-8 sequence that starts with `lead`, as the library checks it.
    bool Utf8(int lead)
    {
        int lo = 0x80, hi = 0xBF, more = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            more = 2, lo = lead == 0xE0 ? 0xA0 : 0x80, hi = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4)
            more = 3, lo = lead == 0xF0 ? 0x90 : 0x80, hi = lead == 0xF4 ? 0x8F : 0xBF;
        else
            return false;
        text.push_back(static_cast<char>(lead));
        for (int k = 0; k < more; ++k, lo = 0x80, hi = 0xBF) {
            const int c = Next();
            if (c < lo || c > hi)
                return false;
            text.push_back(static_cast<char>(c));
        }
        return true;
    }

    int Hex4()
    {
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const int c = Next();
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0)
                return -1;
            v = v * 16 + d;
        }
        return v;
    }

    bool Escape()
    {
        const int c = Next();
        switch (c) {
            case '"':
            case '\\':
            case '/': text.push_back(static_cast<char>(c)); return true;
            case 'b': text.push_back('\b'); return true;
            case 'f': text.push_back('\f'); return true;
            case 'n': text.push_back('\n'); return true;
            case 'r': text.push_back('\r'); return true;
            case 't': text.push_back('\t'); return true;
            case 'u': break;
            default: return false;
        }
        long cp = Hex4();
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF))
            return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (Next() != '\\' || Next() != 'u')
                return false;
            const long low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (cp < 0x80) {
            text.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        return true;
    }

    // Digits into `text`; how many.
    std::size_t Digits()
    {
        std::size_t n = 0;
        for (int c = Peek(); c >= '0' && c <= '9'; c = Peek(), ++n)
            text.push_back(static_cast<char>(Next()));
        return n;
    }

    // A number whose first character is `first`, typed as the library types it: an integer
    // without a sign that fits 64 bits is unsigned, one with a sign that fits is signed, any
    // other is a double.
    bool Number(int first)
    {
        text.assign(1, static_cast<char>(first));
        const bool negative = first == '-';
        if (negative) {
            const int c = Next();
            if (c < '0' || c > '9')
                return false;
            text.push_back(static_cast<char>(c));
        }
        if (text.back() != '0')
            Digits();
        const std::size_t integerDigits = text.size() - (negative ? 1 : 0);
        std::size_t fraction = 0;
        bool exponent = false;
        if (Peek() == '.') {
            text.push_back(static_cast<char>(Next()));
            if ((fraction = Digits()) == 0)
                return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            exponent = true;
            text.push_back(static_cast<char>(Next()));
            if (Peek() == '+' || Peek() == '-')
                text.push_back(static_cast<char>(Next()));
            if (Digits() == 0)
                return false;
        }
        const char* const begin = text.data();
        const char* const stop = text.data() + text.size();
        if (fraction == 0 && !exponent) {
            if (negative) {
                std::int64_t v = 0;
                if (std::from_chars(begin, stop, v).ec == std::errc())
                    return handler.number_integer(v);
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(begin, stop, v).ec == std::errc())
                    return handler.number_unsigned(v);
            }
        }
        // A plain decimal of at most 15 digits is exact as an integer and so is its power of
        // ten: one division, rounded once, is the correctly rounded value every reader gives.
        static constexpr double Tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (!exponent && integerDigits + fraction <= 15) {
            std::uint64_t digits = 0;
            for (const char* c = begin + (negative ? 1 : 0); c != stop; ++c)
                if (*c != '.')
                    digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
            const double v = static_cast<double>(digits) / Tens[fraction];
            return handler.number_float(negative ? -v : v, text);
        }
        double v = 0.0;
        const auto [at, ec] = std::from_chars(begin, stop, v);
        if (ec != std::errc() || at != stop)
            return false;  // beyond a double, or too small for one: the library's to judge
        return handler.number_float(v, text);
    }
};

}  // namespace Host
