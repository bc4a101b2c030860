// Positions in a list by key (a GUID), for the project's largest lists (a million elements): one
// flat array probed in place, where a node-based map would allocate a node per entry and chase
// a pointer on every lookup. The first entry of a key stays; later ones of the same key are not
// taken. The part of std::unordered_map its callers use, by the same names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Host {

template <class Key, class Hash>
class PositionTable {
public:
    // Positions are kept in 32 bits: a slot is then 20 bytes for a GUID rather than 24, and no
    // list that fits in memory comes near four billion entries.
    struct Entry {
        Key first{};
        std::uint32_t second = Empty;
    };

    // What find() gives when the GUID is not there.
    const Entry* end() const { return nullptr; }
    Entry* end() { return nullptr; }

    Entry* find(const Key& key)
    {
        if (count == 0)
            return nullptr;
        for (std::size_t at = Hash{}(key)&mask;; at = (at + 1) & mask) {
            Entry& e = slots[at];
            if (e.second == Empty)
                return nullptr;
            if (e.first == key)
                return &e;
        }
    }

    // Adds `key` at `position` unless it is there; the entry and whether it is new.
    std::pair<Entry*, bool> try_emplace(const Key& key, std::size_t position)
    {
        if ((count + 1) * 4 > slots.size() * 3)
            Grow(slots.empty() ? 16 : slots.size() * 2);
        for (std::size_t at = Hash{}(key)&mask;; at = (at + 1) & mask) {
            Entry& e = slots[at];
            if (e.second == Empty) {
                e.first = key;
                e.second = static_cast<std::uint32_t>(position);
                ++count;
                return {&e, true};
            }
            if (e.first == key) {
                ++repeats;
                return {&e, false};
            }
        }
    }
    std::pair<Entry*, bool> emplace(const Key& key, std::size_t position) { return try_emplace(key, position); }

    void clear()
    {
        slots.clear();
        mask = 0;
        count = 0;
        repeats = 0;
    }

    void reserve(std::size_t entries)
    {
        std::size_t size = 16;
        while (size * 3 < entries * 4)
            size *= 2;
        if (size > slots.size())
            Grow(size);
    }

    std::size_t size() const { return count; }
    // How often a key already there was offered again.
    std::size_t Repeats() const { return repeats; }

private:
    static constexpr std::uint32_t Empty = std::numeric_limits<std::uint32_t>::max();

    void Grow(std::size_t size)
    {
        std::vector<Entry> old(size);
        old.swap(slots);
        mask = size - 1;
        count = 0;  // the entries come back below, none of them twice
        for (const Entry& e : old)
            if (e.second != Empty)
                try_emplace(e.first, e.second);
    }

    std::vector<Entry> slots;  // a power of two of them, at most three quarters used
    std::size_t mask = 0;
    std::size_t count = 0;
    std::size_t repeats = 0;
};

}  // namespace Host
