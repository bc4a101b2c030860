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
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace Host {

class JsonMembers {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonMembers(Json& object)
        : members(&static_cast<Container&>(object.get_ref<Json::object_t&>())),
          positions(0, KeyHash{members}, SameKey{members})
    {}

    // The member `key`, added as null at the end when the object has none of that name yet.
    Json& operator[](std::string&& key)
    {
        if (members->size() < IndexedFrom) {
            for (auto& member : *members)
                if (member.first == key)
                    return member.second;
            members->emplace_back(std::move(key), Json());
            if (members->size() == IndexedFrom)
                for (std::size_t at = 0; at < members->size(); ++at)
                    positions.insert(at);
            return members->back().second;
        }
        if (auto found = positions.find(std::string_view(key)); found != positions.end())
            return (*members)[*found].second;
        members->emplace_back(std::move(key), Json());
        positions.insert(members->size() - 1);
        return members->back().second;
    }

private:
    using Container = Json::object_t::Container;

    // Up to this many members a key is looked for along them, which is quicker than hashing it.
    static constexpr std::size_t IndexedFrom = 9;

    // The positions of the members, hashed and compared by the keys they stand for; a key is
    // looked up as itself.
    struct KeyHash {
        using is_transparent = void;
        const Container* members;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
        std::size_t operator()(std::size_t at) const { return (*this)(std::string_view((*members)[at].first)); }
    };
    struct SameKey {
        using is_transparent = void;
        const Container* members;
        std::string_view Key(std::size_t at) const { return (*members)[at].first; }
        bool operator()(std::size_t a, std::size_t b) const { return Key(a) == Key(b); }
        bool operator()(std::string_view key, std::size_t at) const { return key == Key(at); }
        bool operator()(std::size_t at, std::string_view key) const { return Key(at) == key; }
    };

    Container* members;
    std::unordered_set<std::size_t, KeyHash, SameKey> positions;
};

}  // namespace Host
