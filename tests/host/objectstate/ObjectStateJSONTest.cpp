#include "JSON/ObjectStateJSON.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

GSErrCode Read(const char* text, GS::ObjectState& state)
{
    return JSON::ConvertToObjectState(text, std::strlen(text), state);
}

TEST(ObjectStateJSON, KeepsFieldOrderAndKinds)
{
    GS::ObjectState state;
    ASSERT_EQ(
        Read(
            R"({"z": 1, "a": 2.5, "m": "t", "b": true, "list": [1, [2, 3], {"k": null}], "big": 18446744073709551615, "skip": null})",
            state),
        NoError);
    GS::Array<GS::String> names;
    state.GetFieldNames(names);
    EXPECT_EQ(names, (GS::Array<GS::String>{"z", "a", "m", "b", "list", "big"}));
    EXPECT_EQ(state.GetFieldType("z"), GS::ObjectState::FieldType::Int);
    EXPECT_EQ(state.GetFieldType("a"), GS::ObjectState::FieldType::Real);
    EXPECT_EQ(state.GetFieldType("big"), GS::ObjectState::FieldType::UInt);
    const GS::ObjectState::List* list = state.GetList("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSize(), 3u);
    EXPECT_EQ(list->GetItemType(1), GS::ObjectState::FieldType::List);
    EXPECT_EQ(list->GetItemType(2), GS::ObjectState::FieldType::Object);

    GS::ObjectState again;
    std::string text = JSON::CreateFromObjectState(state).ToUtf8();
    ASSERT_EQ(Read(text.c_str(), again), NoError);
    EXPECT_EQ(again, state);
}

TEST(ObjectStateJSON, RefusesWhatIsNotAJSONObject)
{
    GS::ObjectState state;
    state.Add("stale", 1);
    EXPECT_EQ(Read("{\"a\": ", state), JSON::ErrParse);
    EXPECT_TRUE(state.IsEmpty());
    EXPECT_EQ(Read("[1, 2]", state), JSON::ErrNotObject);
    EXPECT_EQ(JSON::ConvertToObjectState(nullptr, 0, state), JSON::ErrParse);
}

}  // namespace
