// GS::Array<T>: the host's growable array. Elements are held by value, in order. Indexing past
// the end throws GS::IndexOutOfRangeException rather than reading foreign memory; searches
// return GS::MaxUIndex when nothing matches.
//
// An array of a few small plain items (GUIDs, numbers) keeps them in the object itself, as the
// real host's arrays do: a property definition record carries the classification items it is
// available to, and the host hands out hundreds of such records for every element it is asked
// about, each of which would otherwise allocate for its one or two GUIDs.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Exceptions.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace GS {

namespace ArrayStorage {

// Items of plain types that are held in place, up to this many bytes of them.
constexpr std::size_t InPlaceBytes = 64;

// The part of std::vector's interface GS::Array uses, for trivially copyable items, with room
// for `InPlace` of them in the object itself; more are held on the heap.
template <typename T, std::size_t InPlace>
class InPlaceItems {
    // Items are shifted with memmove and dropped without destructor calls, and the assertion
    // limits that to trivially copyable types with at least one item of in-place room.
    static_assert(std::is_trivially_copyable_v<T> && InPlace > 0);

public:
    InPlaceItems() = default;
    InPlaceItems(std::initializer_list<T> items) { append(items.begin(), items.size()); }
    template <typename Iterator>
    InPlaceItems(Iterator from, Iterator to)
    {
        for (; from != to; ++from)
            emplace_back(*from);
    }
    // The copy starts in this object's own buffer and moves to the heap only when other holds more
    // than InPlace items.
    InPlaceItems(const InPlaceItems& other) { append(other.first, other.count); }
    InPlaceItems(InPlaceItems&& other) noexcept { Take(other); }
    InPlaceItems& operator=(const InPlaceItems& other)
    {
        // The self-check matters: resetting count first would empty the array before it copies
        // from itself.
        if (this != &other) {
            // No destructors run for the dropped items because they are trivially copyable; append
            // then grows the room if other holds more than fits.
            count = 0;
            append(other.first, other.count);
        }
        return *this;
    }
    InPlaceItems& operator=(InPlaceItems&& other) noexcept
    {
        if (this != &other) {
            // Free returns any heap block before Take either takes over other's block or copies
            // its in-place items.
            Free();
            Take(other);
        }
        return *this;
    }
    ~InPlaceItems() { Free(); }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::size_t capacity() const { return room; }
    void reserve(std::size_t wanted)
    {
        if (wanted > room)
            Move(wanted);
    }
    void resize(std::size_t wanted)
    {
        // New items are value-initialised, so numbers and GUIDs added by growing start at zero;
        // shrinking only lowers count.
        Ensure(wanted);
        for (std::size_t i = count; i < wanted; ++i)
            ::new (static_cast<void*>(first + i)) T();
        count = wanted;
    }

    T& operator[](std::size_t i) { return first[i]; }
    const T& operator[](std::size_t i) const { return first[i]; }
    T& back() { return first[count - 1]; }
    const T& back() const { return first[count - 1]; }
    T* data() { return first; }
    const T* data() const { return first; }
    T* begin() { return first; }
    T* end() { return first + count; }
    const T* begin() const { return first; }
    const T* end() const { return first + count; }

    void push_back(const T& item) { emplace_back(item); }
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        // Made before the items may move: an argument may be one of them.
        const T item(std::forward<Args>(args)...);
        // Ensure may move every item to a new heap block, so first is read only after it.
        Ensure(count + 1);
        ::new (static_cast<void*>(first + count)) T(item);
        return first[count++];
    }
    void pop_back() { --count; }
    T* insert(const T* at, const T& item)
    {
        // The position is taken as an offset before Ensure, since at points into a block that
        // Ensure may free.
        const std::size_t index = static_cast<std::size_t>(at - first);
        const T copy(item);
        Ensure(count + 1);
        // Shifts the tail up one slot to open a gap: with three items and index 1, the items at 1
        // and 2 move to 2 and 3.
        std::memmove(static_cast<void*>(first + index + 1), first + index, (count - index) * sizeof(T));
        ::new (static_cast<void*>(first + index)) T(copy);
        ++count;
        return first + index;
    }
    // Appends only (`at` is the end), which is all GS::Array asks of it.
    T* insert(const T* at, const T* from, const T* to)
    {
        // The offset is taken before append, which may move the items to a new block.
        const std::size_t index = static_cast<std::size_t>(at - first);
        append(from, static_cast<std::size_t>(to - from));
        return first + index;
    }
    T* erase(const T* at) { return erase(at, at + 1); }
    T* erase(const T* from, const T* to)
    {
        const std::size_t index = static_cast<std::size_t>(from - first);
        const std::size_t gone = static_cast<std::size_t>(to - from);
        // Slides the tail down over the erased range: with five items, erasing positions 1 and 2
        // moves the items at 3 and 4 to 1 and 2 and leaves count 3.
        std::memmove(static_cast<void*>(first + index), first + index + gone, (count - index - gone) * sizeof(T));
        count -= gone;
        return first + index;
    }
    void clear() { count = 0; }
    void swap(InPlaceItems& other) noexcept
    {
        // Works through the move operations, so heap blocks change hands while in-place items are
        // copied.
        InPlaceItems held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

    friend bool operator==(const InPlaceItems& a, const InPlaceItems& b)
    {
        return a.count == b.count && std::equal(a.first, a.first + a.count, b.first);
    }

private:
    T* Own() { return reinterpret_cast<T*>(place); }
    // The items are on the heap exactly when first no longer points at the object's own buffer.
    bool OnHeap() const { return first != reinterpret_cast<const T*>(place); }

    void append(const T* from, std::size_t n)
    {
        if (n == 0)
            return;
        if (from >= first && from < first + count) {
            // This array's own items, which move as it grows: taken again from where they went.
            const std::size_t at = static_cast<std::size_t>(from - first);
            Ensure(count + n);
            from = first + at;
        }
        // For items from elsewhere this is the only growth; after the branch above it finds the
        // room already there and does nothing.
        Ensure(count + n);
        std::uninitialized_copy_n(from, n, first + count);
        count += n;
    }
    void Ensure(std::size_t wanted)
    {
        // Growth at least doubles the room: a GUID array, which holds four in place, asked for a
        // fifth moves to a heap block of eight.
        if (wanted > room)
            Move(std::max(wanted, room * 2));
    }
    void Move(std::size_t newRoom)
    {
        // The block is allocated with the item's alignment, and Free releases it with the same
        // alignment, as the aligned new and delete forms require.
        T* fresh = static_cast<T*>(::operator new(newRoom * sizeof(T), std::align_val_t(alignof(T))));
        std::uninitialized_copy_n(first, count, fresh);
        // Free leaves count alone and points first back at the buffer; the next two lines replace
        // that with the new block.
        Free();
        first = fresh;
        room = newRoom;
    }
    void Free()
    {
        if (OnHeap())
            ::operator delete(first, std::align_val_t(alignof(T)));
        // After Free the object is back on its own buffer with InPlace room, the state a new
        // object starts in.
        first = Own();
        room = InPlace;
    }
    // Takes `other`'s items and leaves it empty, as a moved-from std::vector is.
    void Take(InPlaceItems& other)
    {
        count = 0;
        // A heap block can change owner; items in other's own buffer cannot, since that buffer is
        // part of other, so they are copied.
        if (other.OnHeap()) {
            first = other.first;
            room = other.room;
            count = other.count;
        } else {
            append(other.first, other.count);
        }
        // other is reset to its empty in-place state so that its destructor does not free the
        // block now owned here.
        other.first = other.Own();
        other.room = InPlace;
        other.count = 0;
    }

    // Raw storage for InPlace items, aligned for T; first points here until the items outgrow it.
    alignas(T) unsigned char place[InPlace * sizeof(T)];
    // first is the start of the items, in place or on the heap; count items are live, and room is
    // how many fit before a move.
    T* first = Own();
    std::size_t count = 0;
    std::size_t room = InPlace;
};

// Trivially copyable types of at most 16 bytes get 64 bytes' worth in place: 16 UInt32 values or 4
// API_Guids. Larger or non-trivial types get 0.
template <typename T>
constexpr std::size_t InPlaceCount = std::is_trivially_copyable_v<T> && sizeof(T) <= InPlaceBytes / 4
                                         ? InPlaceBytes / sizeof(T)
                                         : 0;

// Chooses the storage: InPlaceItems when any items fit in place, std::vector otherwise.
template <typename T>
using For = std::conditional_t<(InPlaceCount<T> > 0), InPlaceItems<T, std::max<std::size_t>(InPlaceCount<T>, 1)>,
                               std::vector<T>>;

}  // namespace ArrayStorage

// Array delegates storage to Items and adds bounds checks, MaxUIndex searches and the host's
// method names. Iterators are raw pointers for in-place storage and vector iterators otherwise.
template <typename T>
class Array {
    using Items = ArrayStorage::For<T>;

public:
    using value_type = T;
    using iterator = decltype(std::declval<Items&>().begin());
    using const_iterator = decltype(std::declval<const Items&>().begin());

    Array() = default;
    Array(std::initializer_list<T> items) : items(items) {}
    explicit Array(const std::vector<T>& items) : items(items.begin(), items.end()) {}
    // Take hands the vector's block over when the storage is a std::vector, and copies item by
    // item into in-place storage otherwise.
    explicit Array(std::vector<T>&& items) : items(Take(std::move(items))) {}

    USize GetSize() const { return static_cast<USize>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    // Growing value-initialises the new items; shrinking drops the tail.
    void SetSize(USize size) { items.resize(size); }
    void SetCapacity(USize capacity) { items.reserve(capacity); }
    USize GetCapacity() const { return static_cast<USize>(items.capacity()); }

    T& operator[](UIndex index)
    {
        // Check throws before any read, so an index at or past the size never reaches the storage.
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
        // On an empty array GetSize() - 1 wraps to 0xFFFFFFFF, which is past the size, so Check
        // throws instead of back() reading before the first item.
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
        // GetLast throws on an empty array before pop_back can run.
        T last = std::move(GetLast());
        items.pop_back();
        return last;
    }

    // Insert before `index`; index == GetSize() appends.
    void Insert(UIndex index, const T& item)
    {
        // Only an index equal to the size may point past the last item; a larger one throws.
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
        // Compares count with the room left rather than adding from and count, which could wrap:
        // with five items, from 3 and count 3 throws because only 2 remain.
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
        // Erase-remove keeps the order of the items that stay, and the size difference is how many
        // went.
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        return static_cast<USize>(oldSize - items.size());
    }
    void Clear() { items.clear(); }
    void Swap(Array& other) { items.swap(other.items); }

    UIndex FindFirst(const T& item, UIndex from = 0) const
    {
        // A from at or past the size returns MaxUIndex without looking.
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
        // The test-then-decrement runs i from size-1 down to 0, and it does not run at all on an
        // empty array, where size-1 would wrap.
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
        // stable_sort keeps equal items in their existing order.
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

    // The pointer is to the first item and changes whenever the storage moves, by growth past the
    // capacity or by moving the array.
    T* GetContent() { return items.data(); }
    const T* GetContent() const { return items.data(); }
    std::vector<T> ToVector() const { return std::vector<T>(items.begin(), items.end()); }

    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }

    // Equal when both hold the same items in the same order; capacity and where the items live do
    // not count.
    friend bool operator==(const Array& a, const Array& b) { return a.items == b.items; }

private:
    static Items Take(std::vector<T>&& items)
    {
        if constexpr (std::is_same_v<Items, std::vector<T>>)
            return std::move(items);
        else
            return Items(items.begin(), items.end());
    }
    void Check(UIndex index) const
    {
        if (index >= items.size())
            throw IndexOutOfRangeException("GS::Array: index past the end");
    }

    Items items;
};

// An array with room for `BufferSize` elements kept in place; behaves as GS::Array.
template <typename T, USize BufferSize>
class ArrayFB : public Array<T> {
public:
    using Array<T>::Array;
    // Only the default constructor reserves BufferSize; the inherited constructors do not.
    ArrayFB() { this->SetCapacity(BufferSize); }
};

}  // namespace GS
