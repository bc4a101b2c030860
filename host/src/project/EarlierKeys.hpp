// The keys a list of a model file has taken so far, for refusing a key used twice: each entry's
// key is looked for among the entries before it. A short list, as most are, is walked; a longer
// one has the positions of its entries kept in a table by the hash of their keys as it grows, so
// that a list of n entries costs in proportion to n, where walking every earlier entry for each
// would cost its square (a group of 300,000 property definitions took minutes). The table holds
// positions, not keys: the keys stay in the list, none copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Host {

template <class Key, class Hash = std::hash<Key>>
class EarlierKeys {
public:
    // Whether an entry of `list`, the entries so far (the one whose key is `key` not among
    // them), has `key` as `keyOf` gives it. The list only ever grows at its end between calls,
    // and its entries' keys stay as they were.
    template <class List, class KeyOf>
    bool Holds(const List& list, const Key& key, KeyOf keyOf)
    {
        if (list.size() <= Walked) {
            for (const auto& entry : list)
                if (keyOf(entry) == key)
                    return true;
            return false;
        }
        for (; taken < list.size(); ++taken)
            Insert(Hash{}(keyOf(list[taken])), taken);
        const std::size_t hash = Hash{}(key);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.position == Empty)
                return false;
            if (slot.hash == hash && keyOf(list[slot.position]) == key)
                return true;
        }
    }

private:
    // Up to this many, walking costs less than keeping a table.
    static constexpr std::size_t Walked = 16;
    static constexpr std::uint32_t Empty = std::numeric_limits<std::uint32_t>::max();

    struct Slot {
        std::size_t hash = 0;
        std::uint32_t position = Empty;
    };

    void Insert(std::size_t hash, std::size_t position)
    {
        if ((count + 1) * 4 > slots.size() * 3) {
            std::vector<Slot> old(slots.empty() ? 64 : slots.size() * 2);
            old.swap(slots);
            mask = slots.size() - 1;
            for (const Slot& slot : old)
                if (slot.position != Empty)
                    Place(slot);
        }
        Place(Slot{hash, static_cast<std::uint32_t>(position)});
        ++count;
    }

    void Place(const Slot& slot)
    {
        std::size_t at = slot.hash & mask;
        while (slots[at].position != Empty)
            at = (at + 1) & mask;
        slots[at] = slot;
    }

    std::vector<Slot> slots;  // a power of two of them, at most three quarters used
    std::size_t mask = 0;
    std::size_t count = 0;
    std::size_t taken = 0;
};

}  // namespace Host
