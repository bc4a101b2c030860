/*
 * Checks GS containers against the behaviour code relies on. Hash tables and sets iterate in
 * insertion order, Add keeps an existing value while Put replaces it in place, and deleted,
 * missing and re-added keys are checked one by one. Value addresses in a hash table and element
 * addresses in a paged array stay put as the container grows. Arrays throw on out-of-range access
 * and keep a few small plain items in the object itself; each edit on them is mirrored on a
 * std::vector that gives the expected result.
 */
#include "GSRoot.hpp"
#include "HashTableEntries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Declared in an order unlike the insertion order below, so the check can tell the two apart.
enum class Category { OperatingEmission, BuildingComponents, Doors, Windows };

using zelvana_test::Entries;

TEST(HashTable, IteratesInInsertionOrderNotKeyOrder)
{
    GS::HashTable<Category, int> lives;
    lives.Add(Category::Windows, 25);
    lives.Add(Category::OperatingEmission, 30);
    lives.Add(Category::Doors, 25);
    using E = std::pair<Category, int>;
    // Entries lists the table in iteration order, so Windows comes first although it is the last
    // enumerator.
    EXPECT_EQ(Entries(lives),
              (std::vector<E>{{Category::Windows, 25}, {Category::OperatingEmission, 30}, {Category::Doors, 25}}));

    // Many string keys: the order must survive rehashing.
    GS::HashTable<GS::UniString, double> phases;
    std::vector<std::string> names;
    for (int i = 200; i > 0; --i) {
        // 7919 shares no factor with 1000, so the 200 values of i * 7919 mod 1000 are distinct: i
        // = 200 gives P800 and i = 199 gives P881. Each Put therefore adds a new key, and names
        // records the insertion order.
        names.push_back("P" + std::to_string(i * 7919 % 1000));
        phases.Put(GS::UniString(names.back()), i);
    }
    UIndex i = 0;
    for (const auto& [key, value] : phases)
        EXPECT_EQ(key.ToUtf8(), names[i++]);
}

TEST(HashTable, AddKeepsExistingPutOverwritesInPlace)
{
    GS::HashTable<GS::UniString, double> t;
    EXPECT_TRUE(t.Add("A1-A3", 10));
    EXPECT_TRUE(t.Add("C3", 2));
    EXPECT_FALSE(t.Add("A1-A3", 5));  // first one counts
    EXPECT_EQ(t.Get("A1-A3"), 10);
    t.Put("A1-A3", 7);  // overwritten where it stands
    t.Put("C4", 1);
    using E = std::pair<GS::UniString, double>;
    // C4 goes after the entries already there.
    EXPECT_EQ(Entries(t), (std::vector<E>{{"A1-A3", 7}, {"C3", 2}, {"C4", 1}}));
}

TEST(HashTable, LookupDeleteAndMissingKeys)
{
    GS::HashTable<int, GS::UniString> t;
    t.Add(1, "one");
    t.Add(2, "two");
    t.Add(3, "three");
    EXPECT_TRUE(t.ContainsKey(2));
    EXPECT_TRUE(t.Delete(2));
    // Deleting the same key again reports that nothing was deleted.
    EXPECT_FALSE(t.Delete(2));
    EXPECT_FALSE(t.ContainsKey(2));
    // Indexes behind the deleted entry must still find their values.
    ASSERT_NE(t.Retrieve(3), nullptr);
    EXPECT_EQ(*t.Retrieve(3), "three");
    EXPECT_EQ(t.Retrieve(2), nullptr);
    // A re-added key goes to the end, not back to its old place.
    t.Add(2, "again");
    using E = std::pair<int, GS::UniString>;
    EXPECT_EQ(Entries(t), (std::vector<E>{{1, "one"}, {3, "three"}, {2, "again"}}));
    EXPECT_EQ(t.GetKeys(), (GS::Array<int>{1, 3, 2}));

    GS::UniString out("untouched");
    // A missing key leaves the out value as it was, while the value-returning Get throws instead.
    EXPECT_FALSE(t.Get(9, &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_THROW(t.Get(9), GS::NoEntryException);

    // Iteration gives mutable access, both through the entry and through structured bindings.
    for (auto& entry : t)
        entry.value += "!";
    EXPECT_EQ(t.Get(1), "one!");
    for (auto& [key, value] : t)
        value += std::to_string(key).c_str();
    EXPECT_EQ(t.Get(3), "three!3");
    // A reference to an entry's value survives growth and the deletion of other entries.
    GS::UniString* kept = t.GetPtr(1);
    for (int k = 10; k < 200; ++k)
        t.Add(k, "x");
    t.Delete(3);
    EXPECT_EQ(kept, t.GetPtr(1));
    EXPECT_EQ(*kept, "one!1");
    for (int k = 10; k < 200; ++k)
        t.Delete(k);

    // Copies are independent: changing or deleting in the copy leaves the original as it was.
    GS::HashTable<int, GS::UniString> copy = t;
    copy.Put(1, "changed");
    EXPECT_EQ(t.Get(1), "one!1");
    copy = t;
    EXPECT_EQ(copy, t);
    copy.Delete(1);
    EXPECT_TRUE(t.ContainsKey(1));
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    // An empty table has begin equal to end.
    EXPECT_EQ(t.begin(), t.end());
}

TEST(HashSet, OrderAndUniqueness)
{
    // Pairs compare by both members, so the repeated (b, x) is refused and iteration keeps b
    // before a.
    GS::HashSet<GS::Pair<GS::String, GS::String>> pairs;
    EXPECT_TRUE(pairs.Add({"b", "x"}));
    EXPECT_TRUE(pairs.Add({"a", "x"}));
    EXPECT_FALSE(pairs.Add({"b", "x"}));
    std::vector<std::string> firsts;
    for (const auto& p : pairs)
        firsts.push_back(p.first.ToCStr());
    EXPECT_EQ(firsts, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(pairs.Delete({"b", "x"}));
    EXPECT_FALSE(pairs.Contains({"b", "x"}));
    EXPECT_EQ(pairs.GetSize(), 1u);
}

TEST(Array, EditingAndBounds)
{
    GS::Array<GS::UniString> phases{"A1-A3", "C3", "C4"};
    // Inserting at the size appends. After deleting index 0 the array is B1, C3, C4, D, so C4 is
    // at 2.
    phases.Insert(1, "B1");
    phases.Insert(phases.GetSize(), "D");
    EXPECT_EQ(phases, (GS::Array<GS::UniString>{"A1-A3", "B1", "C3", "C4", "D"}));
    phases.Delete(0);
    EXPECT_EQ(phases.FindFirst("C4"), 2u);
    // A missing item yields GS::MaxUIndex rather than throwing.
    EXPECT_EQ(phases.FindFirst("nope"), GS::MaxUIndex);
    EXPECT_TRUE(phases.DeleteFirst("C3"));
    EXPECT_FALSE(phases.Contains("C3"));
    // Reading at the size, inserting past it, and taking or deleting the last item of an empty
    // array all throw.
    EXPECT_THROW(phases[phases.GetSize()], GS::IndexOutOfRangeException);
    EXPECT_THROW(phases.Insert(10, "x"), GS::IndexOutOfRangeException);
    GS::Array<int> empty;
    EXPECT_THROW(empty.GetLast(), GS::IndexOutOfRangeException);
    EXPECT_THROW(empty.DeleteLast(), GS::IndexOutOfRangeException);

    // With pages of 8, the 100 further pushes add pages but leave the first element where it was.
    GS::PagedArray<GS::UniString, 8> paged;
    paged.Push("first");
    const GS::UniString* first = &paged[0];
    for (int i = 0; i < 100; ++i)
        paged.Push("more");
    EXPECT_EQ(first, &paged[0]);  // growing never moves an element
    EXPECT_EQ(*first, "first");
}

}  // namespace

// Arrays of small plain items keep a few of them in the object itself and the rest on the heap:
// each edit, across that boundary and on both sides of it, against std::vector doing the same.
TEST(Array, SmallItemsInPlaceAndOnTheHeap)
{
    // Gives distinct, non-null GUIDs for n from 1, differing in data1 and in the last byte.
    auto guid = [](UInt32 n) {
        API_Guid g;
        g.data1 = n;
        g.data4[7] = static_cast<UInt8>(n);
        return g;
    };
    auto same = [](const GS::Array<API_Guid>& a, const std::vector<API_Guid>& model) {
        return a.GetSize() == model.size() && std::equal(a.begin(), a.end(), model.begin());
    };
    // How many API_Guid items the array holds in the object itself.
    const std::size_t inPlace = GS::ArrayStorage::InPlaceCount<API_Guid>;
    ASSERT_GE(inPlace, 2u);  // a definition's usual one or two classification items
    // Sizes just below, at and just above the in-place count, and well past it.
    const std::size_t sizes[] = {0, 1, inPlace - 1, inPlace, inPlace + 1, 2 * inPlace + 1, 40};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        GS::Array<API_Guid> a;
        std::vector<API_Guid> model;
        for (UInt32 i = 0; i < size; ++i) {
            a.Push(guid(i + 1));
            model.push_back(guid(i + 1));
        }
        ASSERT_TRUE(same(a, model));
        if (size <= inPlace) {
            // Held in the object: nothing was allocated for them.
            const auto* object = reinterpret_cast<const unsigned char*>(&a);
            const auto* content = reinterpret_cast<const unsigned char*>(a.GetContent());
            EXPECT_TRUE(content >= object && content < object + sizeof a);
        }

        GS::Array<API_Guid> copy(a);
        EXPECT_TRUE(same(copy, model));
        GS::Array<API_Guid> moved(std::move(copy));
        EXPECT_TRUE(same(moved, model));
        EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): left empty, as std::vector is
        copy = moved;
        EXPECT_TRUE(same(copy, model));

        a.Insert(0, guid(100));
        model.insert(model.begin(), guid(100));
        a.Insert(a.GetSize() / 2, a[0]);  // an item of its own, which may move as it grows
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(model.size() / 2), model[0]);
        EXPECT_TRUE(same(a, model));
        a.Append(a);  // itself, as it grows
        const std::vector<API_Guid> twice = model;
        model.insert(model.end(), twice.begin(), twice.end());
        EXPECT_TRUE(same(a, model));
        // Deletes a third of the items from index 1 on, as the erase below does on the vector.
        a.Delete(1, a.GetSize() / 3);
        model.erase(model.begin() + 1, model.begin() + 1 + static_cast<std::ptrdiff_t>(model.size() / 3));
        a.Delete(0);
        model.erase(model.begin());
        EXPECT_TRUE(same(a, model));
        // DeleteAll removes every copy of the GUID and returns how many it removed, which must
        // match the vector's count.
        EXPECT_EQ(a.DeleteAll(guid(100)), static_cast<USize>(std::count(model.begin(), model.end(), guid(100))));
        std::erase(model, guid(100));
        EXPECT_TRUE(same(a, model));

        // Swapped with an array on the other side of the boundary, and back.
        GS::Array<API_Guid> other(std::vector<API_Guid>(size <= inPlace ? 3 * inPlace : 1, guid(7)));
        const GS::Array<API_Guid> otherBefore = other;
        const GS::Array<API_Guid> aBefore = a;
        a.Swap(other);
        EXPECT_EQ(a, otherBefore);
        EXPECT_EQ(other, aBefore);
        a.Swap(other);
        EXPECT_TRUE(same(a, model));

        // Growing by two adds default items, as resize does on the vector.
        a.SetSize(a.GetSize() + 2);
        model.resize(model.size() + 2);
        EXPECT_TRUE(same(a, model));
        EXPECT_TRUE(a.GetLast().IsNull());  // grown items are empty GUIDs
        a.Clear();
        EXPECT_TRUE(a.IsEmpty());
        // After Clear the array takes items again: one push leaves exactly that item.
        a.Push(guid(9));
        EXPECT_EQ(a, (GS::Array<API_Guid>{guid(9)}));
    }
}
