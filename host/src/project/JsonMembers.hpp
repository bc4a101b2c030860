// The members of an ordered JSON object while it is built, each found by its key at once. The
// library's ordered object looks for a key along every member before it, so building an object of
// n keys through it costs their square: a model with an object of 90,000 keys took seven seconds
// to refuse. A key given again keeps the place where it first stood and takes the new value, as
// the library's own parser has it.
//
// Contract: `object` is an object and stays in place (its members may grow) for as long as this
// is used; nothing else adds to it meanwhile.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

class JsonMembers {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonMembers(Json& object) : members(&static_cast<Container&>(object.get_ref<Json::object_t&>())) {}

    // The member `key`, added as null at the end when the object has none of that name yet.
    Json& operator[](std::string&& key)
    {
        if (members->size() < IndexedFrom) {
            for (auto& member : *members)
                if (member.first == key)
                    return member.second;
        } else {
            const std::uint64_t hash = std::hash<std::string_view>{}(key);
            std::size_t at = Look(hash, key);
            if (slots[at] != 0)
                return (*members)[(slots[at] & PositionBits) - 1].second;
            // Grown at half full, so that a look-up tries a slot or two.
            if (2 * (members->size() + 1) > slots.size()) {
                Reindex();
                at = Look(hash, key);
            }
            slots[at] = (hash & ~PositionBits) | (members->size() + 1);
        }
        members->emplace_back(std::move(key), Json());
        if (members->size() == IndexedFrom)
            Reindex();
        return members->back().second;
    }

private:
    using Container = Json::object_t::Container;

    // Up to this many members a key is looked for along them, which is quicker than hashing it.
    static constexpr std::size_t IndexedFrom = 9;
    // A slot holds a member's position plus one in its low half (0: free) and the high half of
    // its key's hash, which settles most comparisons without looking at the member, and places
    // the slot: a larger table is filled from the smaller one alone, without a look at a key.
    static constexpr std::uint64_t PositionBits = 0xFFFFFFFFu;

    // The slot of `key` (of hash `hash`), or the free slot where it would go.
    std::size_t Look(std::uint64_t hash, std::string_view key) const
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = Home(hash);; at = (at + 1) & mask) {
            const std::uint64_t slot = slots[at];
            if (slot == 0 || ((slot & ~PositionBits) == (hash & ~PositionBits) &&
                              (*members)[(slot & PositionBits) - 1].first == key))
                return at;
        }
    }

    std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> 32) & (slots.size() - 1); }

    // Room for four times the members, so that the table is between a quarter and half full.
    void Reindex()
    {
        std::size_t size = 32;
        while (size < 4 * members->size())
            size *= 2;
        std::vector<std::uint64_t> old(size, 0);
        old.swap(slots);
        const std::size_t mask = size - 1;
        auto place = [&](std::uint64_t slot) {
            std::size_t at = Home(slot);
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = slot;
        };
        if (old.empty()) {
            for (std::size_t position = 0; position < members->size(); ++position)
                place((std::hash<std::string_view>{}((*members)[position].first) & ~PositionBits) | (position + 1));
        } else {
            for (const std::uint64_t slot : old)
                if (slot != 0)
                    place(slot);
        }
    }

    Container* members;
    std::vector<std::uint64_t> slots;
};

}  // namespace Host
