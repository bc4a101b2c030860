#include "GSRoot.hpp"
#include "HashTableEntries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Category { OperatingEmission, BuildingComponents, Doors, Windows };

using zelvana_test::Entries;

TEST(HashTable, IteratesInInsertionOrderNotKeyOrder)
{
    GS::HashTable<Category, int> lives;
    lives.Add(Category::Windows, 25);
    lives.Add(Category::OperatingEmission, 30);
    lives.Add(Category::Doors, 25);
    using E = std::pair<Category, int>;
    EXPECT_EQ(Entries(lives),
              (std::vector<E>{{Category::Windows, 25}, {Category::OperatingEmission, 30}, {Category::Doors, 25}}));

    // Many string keys: the order must survive rehashing.
    GS::HashTable<GS::UniString, double> phases;
    std::vector<std::string> names;
    for (int i = 200; i > 0; --i) {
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
    EXPECT_FALSE(t.Delete(2));
    EXPECT_FALSE(t.ContainsKey(2));
    // Indexes behind the deleted entry must still find their values.
    ASSERT_NE(t.Retrieve(3), nullptr);
    EXPECT_EQ(*t.Retrieve(3), "three");
    EXPECT_EQ(t.Retrieve(2), nullptr);
    t.Add(2, "again");
    using E = std::pair<int, GS::UniString>;
    EXPECT_EQ(Entries(t), (std::vector<E>{{1, "one"}, {3, "three"}, {2, "again"}}));
    EXPECT_EQ(t.GetKeys(), (GS::Array<int>{1, 3, 2}));

    GS::UniString out("untouched");
    EXPECT_FALSE(t.Get(9, &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_THROW(t.Get(9), GS::NoEntryException);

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

    GS::HashTable<int, GS::UniString> copy = t;
    copy.Put(1, "changed");
    EXPECT_EQ(t.Get(1), "one!1");
    copy = t;
    EXPECT_EQ(copy, t);
    copy.Delete(1);
    EXPECT_TRUE(t.ContainsKey(1));
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.begin(), t.end());
}

TEST(HashSet, OrderAndUniqueness)
{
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
    phases.Insert(1, "B1");
    phases.Insert(phases.GetSize(), "D");
    EXPECT_EQ(phases, (GS::Array<GS::UniString>{"A1-A3", "B1", "C3", "C4", "D"}));
    phases.Delete(0);
    EXPECT_EQ(phases.FindFirst("C4"), 2u);
    EXPECT_EQ(phases.FindFirst("nope"), GS::MaxUIndex);
    EXPECT_TRUE(phases.DeleteFirst("C3"));
    EXPECT_FALSE(phases.Contains("C3"));
    EXPECT_THROW(phases[phases.GetSize()], GS::IndexOutOfRangeException);
    EXPECT_THROW(phases.Insert(10, "x"), GS::IndexOutOfRangeException);
    GS::Array<int> empty;
    EXPECT_THROW(empty.GetLast(), GS::IndexOutOfRangeException);
    EXPECT_THROW(empty.DeleteLast(), GS::IndexOutOfRangeException);

    GS::PagedArray<GS::UniString, 8> paged;
    paged.Push("first");
    const GS::UniString* first = &paged[0];
    for (int i = 0; i < 100; ++i)
        paged.Push("more");
    EXPECT_EQ(first, &paged[0]);  // growing never moves an element
    EXPECT_EQ(*first, "first");
}

}  // namespace
