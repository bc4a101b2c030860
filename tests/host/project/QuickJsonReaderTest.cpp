// The quick JSON reader against the library's own parser: for every text it takes, the same
// events in the same order, whatever the size of the pieces it reads the text in; and it
// declines every text the library refuses, so that the library words the fault.
#include "QuickJsonReader.hpp"
#include "RecordedJson.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Host;

namespace {

using Json = nlohmann::ordered_json;

// The events as text, one a line.
struct Events {
    std::string log;

    bool Add(const std::string& line)
    {
        log += line + "\n";
        return true;
    }
    bool null() { return Add("null"); }
    bool boolean(bool v) { return Add(v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return Add("int " + std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add("unsigned " + std::to_string(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&)
    {
        std::ostringstream s;
        s.precision(17);
        s << "float " << v;
        return Add(s.str());
    }
    bool string(Json::string_t& v) { return Add("string " + v); }
    bool binary(Json::binary_t&) { return Add("binary"); }
    bool start_object(std::size_t) { return Add("{"); }
    bool key(Json::string_t& v) { return Add("key " + v); }
    bool end_object() { return Add("}"); }
    bool start_array(std::size_t) { return Add("["); }
    bool end_array() { return Add("]"); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        return false;
    }
};

// The library's events, or nothing when it refuses the text.
std::optional<std::string> Library(const std::string& text)
{
    Events events;
    try {
        if (!Json::sax_parse(text, &events))
            return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return events.log;
}

std::optional<std::string> Quick(const std::string& text, std::size_t bufferBytes)
{
    std::stringbuf source(text);
    Events events;
    if (!QuickJsonReader<Events>(source, events, bufferBytes).Read())
        return std::nullopt;
    return events.log;
}

TEST(QuickJsonReader, TakesWhatTheLibraryTakesAsTheLibraryDoes)
{
    // Each text is either taken by both with the same events, or declined by the quick reader.
    const std::vector<std::string> taken = {
        "{}",
        "[]",
        " \t\r\n{ \"a\" : [ 1 , -2 , 3.5 , true , false , null ] } \n",
        "0",
        "-0",
        "-0.0",
        "\"\"",
        "{\"guid\": \"00000E1E-0000-4000-8000-0000000007A2\", \"type\": 2, \"composites\": [{\"volume\": 0.3000}]}",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[0.1, 0.30000000000000004, 123456789012345, 1234567890123456789.5, 1e22, 1e23, 1.5e-7, 2E+3]",
        "[123456.789012345, 9007199254740993.0, 0.000000000000001, 1.7976931348623157e308]",
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\\u00e9\\u20AC\\ud83d\\ude00\\u0000\"",
        "\"Pr\xC3\xB8ject \xE2\x9C\x93 \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBF\"",
        "{\"a\": {\"b\": {\"c\": [[[]], {}]}}, \"a\": 1}",
    };
    // Refused by the library, or (a byte order mark, a number below a double's range) taken by it
    // but the quick reader's to decline.
    const std::vector<std::string> others = {
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1: 2}",
        "[1 2]",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "1e+",
        "+1",
        "tru",
        "nul",
        "truex",
        "[1]]",
        "[1] [2]",
        "\"abc",
        "\"a\nb\"",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud83d\"",
        "\"\\ude00\"",
        "\"\\ud83d\\u0041\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\x80\"",
        "\"\xC3\"",
        "1e400",
        "-1e400",
        "\xEF\xBB\xBF{}",
        "{\"a\":1}x",
        "NaN",
        "[-]",
        "4.9e-324",
        "1e-400",
    };
    for (std::size_t bufferBytes :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{65536}}) {
        for (const std::string& text : taken) {
            const auto library = Library(text);
            ASSERT_TRUE(library.has_value()) << text;
            const auto quick = Quick(text, bufferBytes);
            ASSERT_TRUE(quick.has_value()) << text << " in pieces of " << bufferBytes;
            EXPECT_EQ(*quick, *library) << text << " in pieces of " << bufferBytes;
        }
        for (const std::string& text : others) {
            const auto quick = Quick(text, bufferBytes);
            const auto library = Library(text);
            // What the quick reader takes, the library takes the same way; what the library
            // refuses, the quick reader declines.
            if (quick.has_value()) {
                ASSERT_TRUE(library.has_value()) << text;
                EXPECT_EQ(*quick, *library) << text;
            }
            EXPECT_FALSE(quick.has_value() && !library.has_value()) << text;
        }
    }
}

}  // namespace

namespace {

// The parser's events kept as the model reader keeps an element's.
struct Recorder {
    RecordedJson record;
    bool null() { return record.Add(RecordedJson::Kind::Null), true; }
    bool boolean(bool v) { return record.AddBool(v), true; }
    bool number_integer(Json::number_integer_t v) { return record.AddInteger(v), true; }
    bool number_unsigned(Json::number_unsigned_t v) { return record.AddUnsigned(v), true; }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return record.AddFloat(v), true; }
    bool string(Json::string_t& v) { return record.AddText(RecordedJson::Kind::String, v), true; }
    bool binary(Json::binary_t&) { return true; }
    bool key(Json::string_t& v) { return record.AddText(RecordedJson::Kind::Key, v), true; }
    bool start_object(std::size_t) { return record.Add(RecordedJson::Kind::StartObject), true; }
    bool end_object() { return record.Add(RecordedJson::Kind::EndObject), true; }
    bool start_array(std::size_t) { return record.Add(RecordedJson::Kind::StartArray), true; }
    bool end_array() { return record.Add(RecordedJson::Kind::EndArray), true; }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        return false;
    }
};

// Objects of many keys, some given again, built from their events as the library's own parser
// builds them: each key in the place where it first stood, with the last value given.
TEST(RecordedJson, ObjectsOfManyKeysBuildAsTheLibrarysOwn)
{
    std::mt19937 random(7);
    for (const int keys : {0, 1, 8, 9, 10, 17, 40, 300, 5000}) {
        for (const int distinct : {1, 3, keys / 2 + 1, keys + 1}) {
            std::uniform_int_distribution<int> pick(0, distinct - 1);
            std::string text = "{\"nested\": {";
            for (int k = 0; k < keys; ++k)
                text += (k != 0 ? ", \"k" : "\"k") + std::to_string(pick(random)) + "\": [" + std::to_string(k) + "]";
            text += "}, \"after\": 1, \"nested\": {\"a\": 1, \"a\": 2}, \"nested\": {";
            for (int k = 0; k < keys; ++k)
                text += (k != 0 ? ", \"k" : "\"k") + std::to_string(pick(random)) + "\": " + std::to_string(k);
            text += "}}";
            Recorder recorder;
            ASSERT_TRUE(Json::sax_parse(text, &recorder));
            std::size_t at = 0;
            EXPECT_EQ(recorder.record.Build(at).dump(), Json::parse(text).dump()) << keys << " keys, " << distinct;
        }
    }
}

}  // namespace
