#include "JSON/ObjectStateJSON.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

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

// A key given twice keeps its first place and takes the last value, as in a document; a null
// there drops the key, while null as a list item keeps the item's place as an empty object.
TEST(ObjectStateJSON, RepeatedKeysAndNulls)
{
    struct Case {
        const char* text;
        const char* read;  // written back, compact
    };
    const Case cases[] = {
        {R"({"a": 1, "b": 2, "a": 3})", R"({"a":3,"b":2})"},
        {R"({"a": 1, "b": 2, "a": null})", R"({"b":2})"},
        {R"({"a": null, "b": 2, "a": 1})", R"({"b":2,"a":1})"},
        {R"({"a": 1, "a": null, "a": [null]})", R"({"a":[{}]})"},
        {R"({"a": {"x": 1, "x": null, "y": 2}, "z": [1, null, {"k": null}]})", R"({"a":{"y":2},"z":[1,{},{}]})"},
        {R"({"a": {"x": 1}, "a": {"y": 2}})", R"({"a":{"y":2}})"},
    };
    for (const Case& c : cases) {
        GS::ObjectState state;
        ASSERT_EQ(Read(c.text, state), NoError) << c.text;
        EXPECT_EQ(JSON::CreateFromObjectState(state, false).ToUtf8(), c.read) << c.text;
    }
}

TEST(ObjectStateJSON, RefusesWhatIsNotAJSONObject)
{
    struct Case {
        std::string_view text;
        GSErrCode err;
        std::size_t byte;  // where a syntax error stops the parser
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"{\"a\": ", JSON::ErrParse, 7},  // the end counts as one
        {"{\"a\": [1, {\"b\": tru}]}", JSON::ErrParse, 20},
        {"[1, {\"a\": 2}]", JSON::ErrNotObject, 0},
        {"\"text\"", JSON::ErrNotObject, 0},
        {"[1, {\"a\": }]", JSON::ErrParse, 11},  // a syntax error outranks the wrong kind
        {"{} {}", JSON::ErrParse, 4},
        // The parser takes a NUL for the end of the text; what follows it is not read as nothing.
        {"{}\0{\"a\": 1}"sv, JSON::ErrParse, 3},
        {"{} \0"sv, JSON::ErrParse, 4},
        {"[1]\0x"sv, JSON::ErrParse, 4},
    };
    for (const Case& c : cases) {
        GS::ObjectState state;
        state.Add("stale", 1);
        JSON::ParseFault fault;
        fault.byte = 99;
        EXPECT_EQ(JSON::ConvertToObjectState(c.text.data(), c.text.size(), state, &fault), c.err) << c.text;
        EXPECT_TRUE(state.IsEmpty()) << c.text;
        EXPECT_EQ(fault.byte, c.byte) << c.text;
        EXPECT_EQ(fault.message.empty(), c.err != JSON::ErrParse) << c.text;
    }
    GS::ObjectState state;
    EXPECT_EQ(JSON::ConvertToObjectState(nullptr, 0, state), JSON::ErrParse);
}

// An object of many keys reads and writes back in the order of the file.
TEST(ObjectStateJSON, ManyKeysKeepTheirOrder)
{
    std::string text = "{";
    for (int i = 0; i < 20000; ++i)
        text +=
            (i != 0 ? "," : "") + std::string("\"k") + std::to_string((i * 7919) % 20000) + "\":" + std::to_string(i);
    text += "}";
    GS::ObjectState state;
    ASSERT_EQ(JSON::ConvertToObjectState(text.data(), text.size(), state), NoError);
    EXPECT_EQ(state.GetFieldCount(), 20000u);
    Int32 v = -1;
    EXPECT_TRUE(state.Get("k7919", v) && v == 1);
    EXPECT_EQ(JSON::CreateFromObjectState(state, false).ToUtf8(), text);
}

}  // namespace
