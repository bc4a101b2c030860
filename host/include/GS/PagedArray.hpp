// GS::PagedArray<T, PageSize>: an array that grows page by page, so elements never move once
// added (references to them stay valid while the array grows at the end).
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Exceptions.hpp"

#include <deque>
#include <utility>

namespace GS {

// Elements live in a std::deque. Push appends at the end, which keeps references to existing
// elements valid but invalidates iterators from begin()/end(). Insert or Delete anywhere but the
// ends invalidates references too.
template <typename T, USize PageSize = 32>
class PagedArray {
public:
    using value_type = T;
    using iterator = typename std::deque<T>::iterator;
    using const_iterator = typename std::deque<T>::const_iterator;

    PagedArray() = default;
    PagedArray(std::initializer_list<T> list) : items(list) {}

    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    static constexpr USize GetPageSize() { return PageSize; }

    T& operator[](UIndex index)
    {
        // Every indexed access goes through Check, so an index at or past GetSize() throws
        // IndexOutOfRangeException instead of reading past the deque.
        Check(index);
        return items[index];
    }
    const T& operator[](UIndex index) const
    {
        Check(index);
        return items[index];
    }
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
    void Insert(UIndex index, const T& item)
    {
        // An index equal to GetSize() is allowed and appends; only larger indexes throw.
        if (index > GetSize())
            throw IndexOutOfRangeException("GS::PagedArray::Insert: index past the end");
        items.insert(items.begin() + index, item);
    }
    void Delete(UIndex index)
    {
        Check(index);
        items.erase(items.begin() + index);
    }
    void DeleteLast()
    {
        Check(GetSize() - 1);
        items.pop_back();
    }
    void Clear() { items.clear(); }
    // Growing value-initializes the new elements at the end; shrinking drops elements from the
    // end.
    void SetSize(USize size) { items.resize(size); }

    UIndex FindFirst(const T& item) const
    {
        // A linear scan from the front, so with duplicates the lowest index wins. MaxUIndex means
        // absent, which Contains relies on.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == item)
                return static_cast<UIndex>(i);
        return MaxUIndex;
    }
    bool Contains(const T& item) const { return FindFirst(item) != MaxUIndex; }

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

    // Equal only when both sizes match and each element compares equal in order.
    friend bool operator==(const PagedArray& a, const PagedArray& b) { return a.items == b.items; }

private:
    void Check(UIndex index) const
    {
        if (index >= items.size())
            throw IndexOutOfRangeException("GS::PagedArray: index past the end");
    }

    std::deque<T> items;
};

}  // namespace GS
