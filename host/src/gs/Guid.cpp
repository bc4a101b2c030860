/*
 * Converts API_Guid values to and from their 36-character hex text, and makes random version-4
 * GUIDs. Parsing trims the text, drops an optional brace pair, checks the hyphens and packs 32 hex
 * digits into 16 bytes, which are then split into data1 to data4. Formatting writes the same
 * layout back in uppercase with braces. Generation draws from one shared 64-bit Mersenne Twister
 * behind a mutex, seeded once from std::random_device.
 */
#include "GS/Guid.hpp"

#include <cstdio>
#include <mutex>
#include <random>

namespace {

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

struct Generator {
    std::mutex lock;
    std::mt19937_64 engine{std::random_device{}()};
};

Generator& TheGenerator()
{
    // A function-local static, so the engine is built and seeded once on first use, and C++ runs
    // that construction only once even when threads reach it together.
    static Generator generator;
    return generator;
}

}  // namespace

bool APIGuidFromString(const GS::UniString& text, API_Guid& guid)
{
    GS::UniString t = text.GetTrimmed();
    if (t.GetLength() == 38) {
        if (t[0] != u'{' || t[37] != u'}')
            return false;
        t = t.GetSubstring(1, 36);
    }
    if (t.GetLength() != 36)
        return false;
    UInt8 bytes[16] = {};
    int nibble = 0;
    for (UIndex i = 0; i < 36; ++i) {
        char16_t c = t[i];
        // Hyphens sit at 8, 13, 18 and 23; the other 32 units are hex digits, two per byte, high
        // nibble first.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
            continue;
        }
        int v = HexValue(c);
        if (v < 0)
            return false;
        // Example: digits '1' then 'F' give bytes[0] = 0x10, then 0x1F.
        bytes[nibble / 2] = static_cast<UInt8>(bytes[nibble / 2] | (nibble % 2 == 0 ? v << 4 : v));
        ++nibble;
    }
    API_Guid g;
    g.data1 = (UInt32(bytes[0]) << 24) | (UInt32(bytes[1]) << 16) | (UInt32(bytes[2]) << 8) | bytes[3];
    g.data2 = static_cast<UInt16>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<UInt16>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    guid = g;
    return true;
}

API_Guid APIGuidFromString(const GS::UniString& text)
{
    API_Guid guid;
    // Unparsable text and the text of APINULLGuid both give APINULLGuid.
    if (!APIGuidFromString(text, guid))
        return APINULLGuid;
    return guid;
}

API_Guid APIGuidFromString(const char* text)
{
    return APIGuidFromString(GS::UniString(text));
}

GS::UniString APIGuidToString(const API_Guid& g)
{
    char buf[40];
    // Writes 38 characters plus the terminator, which fits the 40-byte buffer.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.data1),
                  static_cast<unsigned>(g.data2), static_cast<unsigned>(g.data3), g.data4[0], g.data4[1], g.data4[2],
                  g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return GS::UniString(buf);
}

namespace GS {

API_Guid GenerateGuid()
{
    Generator& gen = TheGenerator();
    std::lock_guard<std::mutex> guard(gen.lock);
    UInt64 hi = gen.engine();
    UInt64 lo = gen.engine();
    API_Guid g;
    g.data1 = static_cast<UInt32>(hi >> 32);
    g.data2 = static_cast<UInt16>(hi >> 16);
    g.data3 = static_cast<UInt16>((hi & 0x0FFF) | 0x4000);  // version 4
    for (int i = 0; i < 8; ++i)
        g.data4[i] = static_cast<UInt8>(lo >> (56 - 8 * i));
    g.data4[0] = static_cast<UInt8>((g.data4[0] & 0x3F) | 0x80);  // variant 1
    return g;                                                     // the version bits make it non-null
}

void SeedGuidGenerator(UInt64 seed)
{
    Generator& gen = TheGenerator();
    std::lock_guard<std::mutex> guard(gen.lock);
    // Restarts the shared engine, so the GUIDs drawn after the same seed repeat.
    gen.engine.seed(seed);
}

}  // namespace GS
