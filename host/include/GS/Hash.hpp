// Hashing used by GS::HashTable and GS::HashSet. Keys hash through std::hash; the host's own
// key types (UniString, String, API_Guid, Pair) specialise it next to their definitions.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

namespace GS {

inline std::size_t CombineHashes(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

template <typename T>
struct Hasher {
    std::size_t operator()(const T& value) const
    {
        if constexpr (std::is_enum_v<T>)
            return std::hash<std::underlying_type_t<T>>{}(static_cast<std::underlying_type_t<T>>(value));
        else
            return std::hash<T>{}(value);
    }
};

}  // namespace GS
