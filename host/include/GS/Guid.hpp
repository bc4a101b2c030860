// API_Guid: the host's 128-bit identifier of elements, definitions, groups, library parts and
// lockable sets. Text form: 8-4-4-4-12 hexadecimal digits, written upper-case in braces,
// read with or without braces in either case.
//
// New identifiers come from one generator per host process. Tests seed it
// (GS::SeedGuidGenerator) so that a run produces the same identifiers every time.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Hash.hpp"
#include "GS/UniString.hpp"

#include <compare>
#include <cstring>

struct API_Guid {
    UInt32 data1 = 0;     // first group, 8 digits
    UInt16 data2 = 0;     // second group, 4 digits
    UInt16 data3 = 0;     // third group, 4 digits
    UInt8 data4[8] = {};  // fourth group (2 bytes) and fifth group (6 bytes)

    bool IsNull() const
    {
        return data1 == 0 && data2 == 0 && data3 == 0 && data4[0] == 0 && data4[1] == 0 && data4[2] == 0 &&
               data4[3] == 0 && data4[4] == 0 && data4[5] == 0 && data4[6] == 0 && data4[7] == 0;
    }

    friend bool operator==(const API_Guid& a, const API_Guid& b)
    {
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
               std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
    }
    // Orders as the text form does.
    friend std::strong_ordering operator<=>(const API_Guid& a, const API_Guid& b)
    {
        if (auto c = a.data1 <=> b.data1; c != 0)
            return c;
        if (auto c = a.data2 <=> b.data2; c != 0)
            return c;
        if (auto c = a.data3 <=> b.data3; c != 0)
            return c;
        int c = std::memcmp(a.data4, b.data4, sizeof a.data4);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }
};

inline constexpr API_Guid APINULLGuid{};

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, surrounding white space
// allowed). Anything else gives the null identifier; the bool form says whether it parsed.
API_Guid APIGuidFromString(const char* text);
API_Guid APIGuidFromString(const GS::UniString& text);
bool APIGuidFromString(const GS::UniString& text, API_Guid& guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case.
GS::UniString APIGuidToString(const API_Guid& guid);

namespace GS {

// A fresh random (version 4) identifier from the process's generator; never the null one.
API_Guid GenerateGuid();
// Restarts the generator from `seed`: the identifiers that follow are the same for the same
// seed. Until the first call the generator is seeded from the system's entropy source.
void SeedGuidGenerator(UInt64 seed);

}  // namespace GS

template <>
struct std::hash<API_Guid> {
    std::size_t operator()(const API_Guid& g) const
    {
        UInt64 lo = 0, hi = 0;
        std::memcpy(&lo, g.data4, 8);
        hi = (static_cast<UInt64>(g.data1) << 32) | (static_cast<UInt64>(g.data2) << 16) | g.data3;
        return GS::CombineHashes(std::hash<UInt64>{}(hi), std::hash<UInt64>{}(lo));
    }
};
