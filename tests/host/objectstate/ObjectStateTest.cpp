/*
 * Exercises GS::ObjectState directly: adding, replacing and removing named fields, typed reads
 * that succeed only when the stored value converts without loss, nested objects and lists, deep
 * equality and copying. It also checks Enumerate, which reports fields to a Processor in insertion
 * order. Recorder turns each Processor callback into one string, so a whole traversal compares
 * against one vector. The last test grows an object well past the size at which field lookup
 * changes and checks that names stay ordered and findable.
 */
#include "GS/Exceptions.hpp"
#include "GS/ObjectState.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every call as one line, so a test can compare the whole walk at once.
class Recorder : public GS::ObjectState::Processor {
public:
    // Holds the callbacks in call order, one string each.
    std::vector<std::string> events;
    void BoolFound(const GS::String& n, bool v) override
    {
        events.push_back("bool " + n.ToStdString() + "=" + (v ? "true" : "false"));
    }
    void IntFound(const GS::String& n, long long v) override
    {
        events.push_back("int " + n.ToStdString() + "=" + std::to_string(v));
    }
    void UIntFound(const GS::String& n, unsigned long long v) override
    {
        events.push_back("uint " + n.ToStdString() + "=" + std::to_string(v));
    }
    void RealFound(const GS::String& n, double v) override
    {
        // std::to_string prints a double with six decimals, which is why 2.5 appears as 2.500000
        // in the expected events.
        events.push_back("real " + n.ToStdString() + "=" + std::to_string(v));
    }
    void StringFound(const GS::String& n, const GS::UniString& v) override
    {
        events.push_back("string " + n.ToStdString() + "=" + v.ToUtf8());
    }
    void ObjectEntered(const GS::String& n) override { events.push_back("{ " + n.ToStdString()); }
    void ObjectExited(const GS::String& n) override { events.push_back("} " + n.ToStdString()); }
    void ListEntered(const GS::String& n) override { events.push_back("[ " + n.ToStdString()); }
    void ListExited(const GS::String& n) override { events.push_back("] " + n.ToStdString()); }
};

TEST(ObjectState, EnumeratesInInsertionOrderWithNestingAndListItemsUnderTheListName)
{
    GS::ObjectState inner;
    inner.Add("z", 1);
    inner.Add("a", true);
    GS::ObjectState state;
    state.Add("zeta", GS::UniString("text"));
    state.Add("inner", inner);
    state.Add("alpha", 2.5);
    // AddList returns a reference to the list stored in state, and the items later appear in the
    // enumeration, so the Push calls fill the field itself.
    GS::ObjectState::List& list = state.AddList("items");
    list.Push(UInt64(7));
    list.Push(inner);
    list.Push(GS::Array<Int64>{3, 4});

    Recorder recorder;
    state.Enumerate(recorder);
    // List items carry the list's name: the object pushed into items is entered as items, and the
    // nested Int64 array becomes an inner list also named items.
    std::vector<std::string> expected = {
        "string zeta=text", "{ inner",      "int z=1",     "bool a=true", "} inner",     "real alpha=2.500000",
        "[ items",          "uint items=7", "{ items",     "int z=1",     "bool a=true", "} items",
        "[ items",          "int items=3",  "int items=4", "] items",     "] items"};
    EXPECT_EQ(recorder.events, expected);
}

TEST(ObjectState, AddingANameAgainReplacesTheValueInPlace)
{
    GS::ObjectState state;
    state.Add("a", 1);
    state.Add("b", 2);
    // Re-adding a with a value of another kind keeps a first among the names and changes only its
    // type.
    state.Add("a", GS::UniString("now a text"));
    GS::Array<GS::String> names;
    state.GetFieldNames(names);
    ASSERT_EQ(names.GetSize(), 2u);
    EXPECT_EQ(names[0], "a");
    EXPECT_EQ(state.GetFieldType("a"), GS::ObjectState::FieldType::String);
}

TEST(ObjectState, ReadingConvertsNumbersOnlyWithoutLoss)
{
    GS::ObjectState state;
    state.Add("int", -3);
    state.Add("bigUnsigned", UInt64(1) << 63);
    state.Add("half", 2.5);
    state.Add("whole", 4.0);
    state.Add("text", GS::UniString("12"));
    state.Add("flag", true);

    struct Case {
        const char* field;
        bool asInt32;
        bool asUInt32;
        bool asInt64;
        bool asDouble;
    };
    // Each row says which reads succeed. -3 fits the signed types only, and 2^63 exceeds Int64 so
    // it reads only as double. 2.5 has a fraction, so only double takes it, while 4.0 is whole and
    // reads as every type. Text, bool and a missing field give no number, even when the text holds
    // digits.
    const Case cases[] = {
        {"int", true, false, true, true},        {"bigUnsigned", false, false, false, true},
        {"half", false, false, false, true},     {"whole", true, true, true, true},
        {"text", false, false, false, false},    {"flag", false, false, false, false},
        {"missing", false, false, false, false},
    };
    for (const Case& c : cases) {
        Int32 i32 = 99;
        UInt32 u32 = 99;
        Int64 i64 = 99;
        double d = 99;
        EXPECT_EQ(state.Get(c.field, i32), c.asInt32) << c.field;
        EXPECT_EQ(state.Get(c.field, u32), c.asUInt32) << c.field;
        EXPECT_EQ(state.Get(c.field, i64), c.asInt64) << c.field;
        EXPECT_EQ(state.Get(c.field, d), c.asDouble) << c.field;
        if (!c.asInt32) {
            EXPECT_EQ(i32, 99) << c.field << ": a failed read must leave the output alone";
        }
    }
    bool flag = false;
    EXPECT_TRUE(state.Get("flag", flag));
    EXPECT_TRUE(flag);
    // A bool field reads as bool but an int field does not, so no number converts to bool.
    EXPECT_FALSE(state.Get("int", flag));
}

TEST(ObjectState, TypedArraysRoundTripAndRefuseMismatchedItems)
{
    GS::ObjectState state;
    state.Add("reals", GS::Array<double>{1.5, -2.0});
    state.Add("texts", GS::Array<GS::UniString>{"x", "y"});
    state.Add("matrix", GS::Array<GS::Array<Int64>>{{1, 2}, {}, {3}});
    GS::ObjectState element;
    element.Add("only", 1);
    state.Add("objects", GS::Array<GS::ObjectState>{element, element});

    GS::Array<double> reals;
    ASSERT_TRUE(state.Get("reals", reals));
    EXPECT_EQ(reals, (GS::Array<double>{1.5, -2.0}));
    GS::Array<GS::Array<Int64>> matrix;
    ASSERT_TRUE(state.Get("matrix", matrix));
    ASSERT_EQ(matrix.GetSize(), 3u);
    EXPECT_EQ(matrix[2], (GS::Array<Int64>{3}));
    GS::Array<GS::ObjectState> objects;
    ASSERT_TRUE(state.Get("objects", objects));
    EXPECT_EQ(objects[1], element);

    // Reading texts into doubles fails and keeps the prior contents instead of clearing or partly
    // filling the array.
    GS::Array<double> notReals{9.0};
    EXPECT_FALSE(state.Get("texts", notReals));
    EXPECT_EQ(notReals, (GS::Array<double>{9.0}));
}

TEST(ObjectState, EqualityIsDeepAndMindsOrderKindAndBits)
{
    GS::ObjectState a;
    a.Add("x", 1);
    a.Add("y", 2);
    GS::ObjectState reordered;
    reordered.Add("y", 2);
    reordered.Add("x", 1);
    GS::ObjectState otherKind;
    otherKind.Add("x", UInt64(1));
    otherKind.Add("y", 2);
    EXPECT_EQ(a, GS::ObjectState(a));
    EXPECT_NE(a, reordered);
    EXPECT_NE(a, otherKind);

    // 0.0 and -0.0 compare equal as doubles, yet these states must differ, so field equality looks
    // at the stored bits.
    GS::ObjectState zero, negativeZero;
    zero.Add("r", 0.0);
    negativeZero.Add("r", -0.0);
    EXPECT_NE(zero, negativeZero);
}

TEST(ObjectState, CopiesAreIndependentAndSelfAddIsSafe)
{
    GS::ObjectState original;
    original.AddObject("child").Add("v", 1);
    GS::ObjectState copy = original;
    // The copy's child changes while the original's stays 1, so copying reaches nested objects.
    copy.GetObject("child")->Add("v", 2);
    Int32 v = 0;
    original.GetObject("child")->Get("v", v);
    EXPECT_EQ(v, 1);

    // Adding original to itself must store its fields as they were before the call, so the stored
    // self contains child.
    original.Add("self", original);
    ASSERT_NE(original.GetObject("self"), nullptr);
    EXPECT_TRUE(original.GetObject("self")->Contains("child"));
}

TEST(ObjectState, RemoveAndMissingContainers)
{
    GS::ObjectState state;
    state.Add("v", 1);
    EXPECT_EQ(state.GetObject("v"), nullptr);
    EXPECT_EQ(state.GetList("v"), nullptr);
    EXPECT_EQ(state.GetObject("nothing"), nullptr);
    EXPECT_TRUE(state.Remove("v"));
    EXPECT_FALSE(state.Remove("v"));
    EXPECT_TRUE(state.IsEmpty());
    // GetItem on an empty list throws rather than returning a default item.
    EXPECT_THROW(GS::ObjectState::List().GetItem(0), GS::IndexOutOfRangeException);
}

// Around and well past the size from which fields are found through a table: every field is
// found, replacing keeps the place, removing from the middle and from the end keeps the rest
// findable and in order, and a copy finds its own fields.
TEST(ObjectState, ManyFieldsStayFindableInOrder)
{
    // Trace for count 10: k0 to k9 are added and k3 becomes a text. k5 and k9 are removed and last
    // is appended, leaving 9 names with k3 still fourth and last at the end.
    for (int count : {8, 9, 10, 17, 33, 1000}) {
        GS::ObjectState state;
        for (int i = 0; i < count; ++i)
            state.Add(GS::String("k" + std::to_string(i)), i);
        state.Add("k3", GS::UniString("three"));  // replaced in place
        state.Remove(GS::String("k" + std::to_string(count / 2)));
        state.Remove(GS::String("k" + std::to_string(count - 1)));
        state.Add("last", true);
        const GS::ObjectState copy = state;
        for (const GS::ObjectState* s : {static_cast<const GS::ObjectState*>(&state), &copy}) {
            GS::Array<GS::String> names;
            s->GetFieldNames(names);
            ASSERT_EQ(names.GetSize(), static_cast<USize>(count - 1)) << count;
            EXPECT_EQ(names[3], "k3") << count;
            EXPECT_EQ(names[names.GetSize() - 1], "last") << count;
            for (int i = 0; i < count - 1; ++i) {
                const GS::String name("k" + std::to_string(i));
                Int32 v = -1;
                // k(count/2) was removed. k3 is skipped because it now holds a text, and an Int32
                // read of it would fail.
                if (i == count / 2) {
                    EXPECT_FALSE(s->Contains(name)) << count << " " << i;
                } else if (i != 3) {
                    EXPECT_TRUE(s->Get(name, v) && v == i) << count << " " << i;
                }
            }
            EXPECT_FALSE(s->Contains(GS::String("k" + std::to_string(count - 1)))) << count;
            EXPECT_EQ(s->GetFieldType("k3"), GS::ObjectState::FieldType::String) << count;
            EXPECT_EQ(s->GetFieldType("last"), GS::ObjectState::FieldType::Bool) << count;
        }
        // After Clear, a name added again must be found, so lookup data is reset along with the
        // fields.
        state.Clear();
        EXPECT_FALSE(state.Contains("k0"));
        state.Add("k0", 5);
        EXPECT_TRUE(state.Contains("k0"));
    }
}

}  // namespace
