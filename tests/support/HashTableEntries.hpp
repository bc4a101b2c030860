// A host hash table's entries in the order it iterates them, for comparing with an expected list.
#pragma once

#include "GS/HashTable.hpp"

#include <utility>
#include <vector>

namespace zelvana_test {

template <typename K, typename V>
std::vector<std::pair<K, V>> Entries(const GS::HashTable<K, V>& table)
{
    std::vector<std::pair<K, V>> out;
    for (const auto& [key, value] : table)
        out.emplace_back(key, value);
    return out;
}

}  // namespace zelvana_test
