// GS::Pair<A, B>: two values held together, compared member by member.
#pragma once

#include "GS/Hash.hpp"

#include <compare>
#include <utility>

namespace GS {

template <typename A, typename B>
struct Pair {
    A first{};
    B second{};

    Pair() = default;
    Pair(const A& first, const B& second) : first(first), second(second) {}

    friend bool operator==(const Pair& a, const Pair& b) { return a.first == b.first && a.second == b.second; }
    // Lexicographic, using only operator< of A and B. The second members decide only when neither
    // first is less: (2,1) < (2,3), and (1,9) < (2,0).
    friend bool operator<(const Pair& a, const Pair& b)
    {
        if (a.first < b.first)
            return true;
        if (b.first < a.first)
            return false;
        return a.second < b.second;
    }
};

// Lets Pair(1, 2.5) deduce Pair<int, double>.
template <typename A, typename B>
Pair(A, B) -> Pair<A, B>;

}  // namespace GS

template <typename A, typename B>
struct std::hash<GS::Pair<A, B>> {
    std::size_t operator()(const GS::Pair<A, B>& p) const
    {
        // The member hashes are merged with CombineHashes, so pairs that are equal member by
        // member hash alike.
        return GS::CombineHashes(GS::Hasher<A>{}(p.first), GS::Hasher<B>{}(p.second));
    }
};
