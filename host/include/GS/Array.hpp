// GS::Array<T>: the host's growable array. Elements are held by value, in order. Indexing past
// the end throws GS::IndexOutOfRangeException rather than reading foreign memory; searches
// return GS::MaxUIndex when nothing matches.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Exceptions.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace GS {

template <typename T>
class Array {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Array() = default;
    Array(std::initializer_list<T> items) : items(items) {}
    explicit Array(const std::vector<T>& items) : items(items) {}
    explicit Array(std::vector<T>&& items) : items(std::move(items)) {}

    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    void SetSize(USize size) { items.resize(size); }
    void SetCapacity(USize capacity) { items.reserve(capacity); }
    USize GetCapacity() const { return static_cast<USize>(items.capacity()); }

    T& operator[](UIndex index)
    {
        Check(index);
        return items[index];
    }
    const T& operator[](UIndex index) const
    {
        Check(index);
        return items[index];
    }
    T& Get(UIndex index) { return (*this)[index]; }
    const T& Get(UIndex index) const { return (*this)[index]; }
    T& GetFirst() { return (*this)[0]; }
    const T& GetFirst() const { return (*this)[0]; }
    T& GetLast()
    {
        Check(GetSize() - 1);
        return items.back();
    }
    const T& GetLast() const
    {
        Check(GetSize() - 1);
        return items.back();
    }

    void Push(const T& item) { items.push_back(item); }
    void Push(T&& item) { items.push_back(std::move(item)); }
    template <typename... Args>
    T& PushNew(Args&&... args)
    {
        return items.emplace_back(std::forward<Args>(args)...);
    }
    void Append(const Array& other) { items.insert(items.end(), other.items.begin(), other.items.end()); }
    T Pop()
    {
        T last = std::move(GetLast());
        items.pop_back();
        return last;
    }

    // Insert before `index`; index == GetSize() appends.
    void Insert(UIndex index, const T& item)
    {
        if (index > GetSize())
            throw IndexOutOfRangeException("GS::Array::Insert: index past the end");
        items.insert(items.begin() + index, item);
    }
    void Delete(UIndex index)
    {
        Check(index);
        items.erase(items.begin() + index);
    }
    void Delete(UIndex from, USize count)
    {
        if (from > GetSize() || count > GetSize() - from)
            throw IndexOutOfRangeException("GS::Array::Delete: range past the end");
        items.erase(items.begin() + from, items.begin() + from + count);
    }
    void DeleteLast()
    {
        Check(GetSize() - 1);
        items.pop_back();
    }
    bool DeleteFirst(const T& item)
    {
        UIndex i = FindFirst(item);
        if (i == MaxUIndex)
            return false;
        items.erase(items.begin() + i);
        return true;
    }
    USize DeleteAll(const T& item)
    {
        auto oldSize = items.size();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        return static_cast<USize>(oldSize - items.size());
    }
    void Clear() { items.clear(); }
    void Swap(Array& other) { items.swap(other.items); }

    UIndex FindFirst(const T& item, UIndex from = 0) const
    {
        for (std::size_t i = from; i < items.size(); ++i)
            if (items[i] == item)
                return static_cast<UIndex>(i);
        return MaxUIndex;
    }
    template <typename Pred>
    UIndex FindFirst(Pred pred, UIndex from = 0) const requires std::is_invocable_r_v<bool, Pred, const T&>
    {
        for (std::size_t i = from; i < items.size(); ++i)
            if (pred(items[i]))
                return static_cast<UIndex>(i);
        return MaxUIndex;
    }
    UIndex FindLast(const T& item) const
    {
        for (std::size_t i = items.size(); i-- > 0;)
            if (items[i] == item)
                return static_cast<UIndex>(i);
        return MaxUIndex;
    }
    bool Contains(const T& item) const { return FindFirst(item) != MaxUIndex; }
    USize Count(const T& item) const { return static_cast<USize>(std::count(items.begin(), items.end(), item)); }

    template <typename Less = std::less<T>>
    void Sort(Less less = Less())
    {
        std::stable_sort(items.begin(), items.end(), less);
    }

    template <typename F>
    void Enumerate(F&& f)
    {
        for (T& item : items)
            f(item);
    }
    template <typename F>
    void Enumerate(F&& f) const
    {
        for (const T& item : items)
            f(item);
    }

    T* GetContent() { return items.data(); }
    const T* GetContent() const { return items.data(); }
    const std::vector<T>& ToVector() const { return items; }

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

    friend bool operator==(const Array& a, const Array& b) { return a.items == b.items; }

private:
    void Check(UIndex index) const
    {
        if (index >= items.size())
            throw IndexOutOfRangeException("GS::Array: index past the end");
    }

    std::vector<T> items;
};

// An array with room for `BufferSize` elements kept in place; behaves as GS::Array.
template <typename T, USize BufferSize>
class ArrayFB : public Array<T> {
public:
    using Array<T>::Array;
    ArrayFB() { this->SetCapacity(BufferSize); }
};

}  // namespace GS
