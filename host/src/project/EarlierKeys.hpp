// The keys a list of a model file has taken so far, for refusing a key used twice: each entry's
// key is looked for among the entries before it. A short list, as most are, is walked; a longer
// one has its keys kept in a set as it grows, so that a list of n entries costs in proportion
// to n, where walking every earlier entry for each would cost its square (a group of 300,000
// property definitions took minutes).
#pragma once

#include <cstddef>

namespace Host {

// `Set` is a set of the keys (std::unordered_set, or std::set for keys without a hash).
template <class Set>
class EarlierKeys {
public:
    // Whether an entry of `list`, the entries so far (the one whose key is `key` not among
    // them), has `key` as `keyOf` gives it. The list only ever grows at its end between calls.
    template <class List, class KeyOf>
    bool Holds(const List& list, const typename Set::key_type& key, KeyOf keyOf)
    {
        if (list.size() <= Walked) {
            for (const auto& entry : list)
                if (keyOf(entry) == key)
                    return true;
            return false;
        }
        for (; taken < list.size(); ++taken)
            keys.insert(keyOf(list[taken]));
        return keys.count(key) != 0;
    }

private:
    // Up to this many, walking costs less than keeping a set.
    static constexpr std::size_t Walked = 16;
    Set keys;
    std::size_t taken = 0;
};

}  // namespace Host
