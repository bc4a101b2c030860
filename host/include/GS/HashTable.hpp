// GS::HashTable<K, V>: a map that iterates in insertion order. The add-on stores its tables in
// the project in that order, so the order is part of the contract, not an accident.
// Add never overwrites (it reports false for a present key); Put adds or overwrites in place,
// keeping the entry's position. Delete keeps the order of the remaining entries.
#pragma once

#include "GS/Array.hpp"
#include "GS/Definitions.hpp"
#include "GS/Exceptions.hpp"
#include "GS/Hash.hpp"

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace GS {

template <typename K, typename V, typename Hash = Hasher<K>>
class HashTable {
public:
    // What range-for yields: the key (read-only) and the value (writable through a non-const
    // table). `for (auto& entry : table)` gives entry.key and entry.value;
    // `for (const auto& [key, value] : table)` works as well.
    struct Entry {
        const K key;
        V value;
    };

private:
    // Entries live in their own blocks, so a reference to one stays valid while others are
    // added or deleted, and the key can stay const.
    using EntryVector = std::vector<std::unique_ptr<Entry>>;

public:
    template <bool IsConst>
    class Iterator {
        using Base = typename EntryVector::const_iterator;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<IsConst, const Entry*, Entry*>;
        using reference = std::conditional_t<IsConst, const Entry&, Entry&>;

        Iterator() = default;
        explicit Iterator(Base it) : it(it) {}
        reference operator*() const { return **it; }
        pointer operator->() const { return it->get(); }
        Iterator& operator++()
        {
            ++it;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++it;
            return old;
        }
        bool operator==(const Iterator& other) const { return it == other.it; }

    private:
        Base it{};
    };

    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    HashTable() = default;
    HashTable(std::initializer_list<std::pair<K, V>> list)
    {
        for (const auto& [k, v] : list)
            Add(k, v);
    }
    HashTable(const HashTable& other)
    {
        for (const auto& e : other.entries)
            Add(e->key, e->value);
    }
    HashTable(HashTable&&) noexcept = default;
    HashTable& operator=(const HashTable& other)
    {
        if (this != &other) {
            HashTable copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    HashTable& operator=(HashTable&&) noexcept = default;
    ~HashTable() = default;

    USize GetSize() const { return static_cast<USize>(entries.size()); }
    bool IsEmpty() const { return entries.empty(); }

    // Adds the entry at the end when the key is new; returns false and changes nothing when
    // the key is present.
    bool Add(const K& key, const V& value)
    {
        if (index.find(key) != index.end())
            return false;
        Append(key, value);
        return true;
    }
    // Adds at the end, or overwrites the value of a present key where it stands.
    void Put(const K& key, const V& value)
    {
        auto it = index.find(key);
        if (it != index.end()) {
            entries[it->second]->value = value;
            return;
        }
        Append(key, value);
    }

    bool ContainsKey(const K& key) const { return index.find(key) != index.end(); }
    bool ContainsValue(const V& value) const
    {
        for (const auto& e : entries)
            if (e->value == value)
                return true;
        return false;
    }

    // The value of a present key; throws GS::NoEntryException for a missing one.
    V& Get(const K& key)
    {
        V* found = GetPtr(key);
        if (found == nullptr)
            throw NoEntryException("GS::HashTable::Get: no such key");
        return *found;
    }
    const V& Get(const K& key) const { return const_cast<HashTable*>(this)->Get(key); }
    V& operator[](const K& key) { return Get(key); }
    const V& operator[](const K& key) const { return Get(key); }

    // Copies the value of `key` into *value; false (and *value untouched) when absent.
    bool Get(const K& key, V* value) const
    {
        const V* found = GetPtr(key);
        if (found == nullptr)
            return false;
        if (value != nullptr)
            *value = *found;
        return true;
    }
    // Pointer to the stored value, or nullptr. Valid until that entry is deleted.
    V* GetPtr(const K& key)
    {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second]->value;
    }
    const V* GetPtr(const K& key) const { return const_cast<HashTable*>(this)->GetPtr(key); }
    V* Retrieve(const K& key) { return GetPtr(key); }
    const V* Retrieve(const K& key) const { return GetPtr(key); }
    // The value, or `fallback` when the key is absent.
    V GetOr(const K& key, const V& fallback) const
    {
        const V* found = GetPtr(key);
        return found != nullptr ? *found : fallback;
    }

    bool Delete(const K& key)
    {
        auto it = index.find(key);
        if (it == index.end())
            return false;
        std::size_t pos = it->second;
        index.erase(it);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(pos));
        for (auto& [k, i] : index)
            if (i > pos)
                --i;
        return true;
    }
    void Clear()
    {
        entries.clear();
        index.clear();
    }

    Array<K> GetKeys() const
    {
        Array<K> keys;
        for (const auto& e : entries)
            keys.Push(e->key);
        return keys;
    }
    Array<V> GetValues() const
    {
        Array<V> values;
        for (const auto& e : entries)
            values.Push(e->value);
        return values;
    }

    template <typename F>
    void Enumerate(F&& f)
    {
        for (auto& e : entries)
            f(e->key, e->value);
    }
    template <typename F>
    void Enumerate(F&& f) const
    {
        for (const auto& e : entries)
            f(e->key, static_cast<const V&>(e->value));
    }
    template <typename F>
    void EnumerateKeys(F&& f) const
    {
        for (const auto& e : entries)
            f(e->key);
    }
    template <typename F>
    void EnumerateValues(F&& f) const
    {
        for (const auto& e : entries)
            f(static_cast<const V&>(e->value));
    }

    iterator begin() { return iterator(entries.cbegin()); }
    iterator end() { return iterator(entries.cend()); }
    const_iterator begin() const { return const_iterator(entries.cbegin()); }
    const_iterator end() const { return const_iterator(entries.cend()); }

    // Equal when both hold the same keys with equal values, in the same order.
    friend bool operator==(const HashTable& a, const HashTable& b)
    {
        if (a.entries.size() != b.entries.size())
            return false;
        for (std::size_t i = 0; i < a.entries.size(); ++i)
            if (!(a.entries[i]->key == b.entries[i]->key) || !(a.entries[i]->value == b.entries[i]->value))
                return false;
        return true;
    }

private:
    void Append(const K& key, const V& value)
    {
        entries.push_back(std::unique_ptr<Entry>(new Entry{key, value}));
        try {
            index.emplace(key, entries.size() - 1);
        } catch (...) {
            entries.pop_back();
            throw;
        }
    }

    EntryVector entries;
    std::unordered_map<K, std::size_t, Hash> index;
};

}  // namespace GS
