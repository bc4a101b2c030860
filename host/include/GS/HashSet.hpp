// GS::HashSet<T>: a set that iterates in insertion order.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Hash.hpp"

#include <unordered_set>
#include <vector>

namespace GS {

// Every member is held twice: present answers Contains and rejects duplicates by hashing, and
// items keeps insertion order for iteration and comparison.
template <typename T, typename Hash = Hasher<T>>
class HashSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    HashSet() = default;
    HashSet(std::initializer_list<T> list)
    {
        for (const T& item : list)
            Add(item);
    }

    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }

    // Adds at the end; false when already present.
    bool Add(const T& item)
    {
        // The set decides; only a new member reaches items, so the two containers hold the same
        // members.
        if (!present.insert(item).second)
            return false;
        items.push_back(item);
        return true;
    }
    bool Contains(const T& item) const { return present.find(item) != present.end(); }
    bool Delete(const T& item)
    {
        if (present.erase(item) == 0)
            return false;
        // Removing from items is a linear scan that keeps the order of the remaining members.
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (*it == item) {
                items.erase(it);
                break;
            }
        }
        return true;
    }
    void Clear()
    {
        items.clear();
        present.clear();
    }
    Array<T> ToArray() const { return Array<T>(items); }

    template <typename F>
    void Enumerate(F&& f) const
    {
        for (const T& item : items)
            f(item);
    }

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

    // Compares in order, so sets with the same members added in different orders are unequal.
    friend bool operator==(const HashSet& a, const HashSet& b) { return a.items == b.items; }

private:
    std::vector<T> items;
    std::unordered_set<T, Hash> present;
};

}  // namespace GS
