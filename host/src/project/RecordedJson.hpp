// One JSON value kept as the parser's events (a flat list and one text for every key and string)
// rather than as a document. A model's elements, a million of them, pass through here: the lists
// are reused from one element to the next, so reading a plain element allocates nothing, and a
// reader that understands the common shapes takes the fields straight from the events. Build()
// makes the document the library's own parser would have made, for everything else.
#pragma once

#include "JsonMembers.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

class RecordedJson {
public:
    using Json = nlohmann::ordered_json;

    enum class Kind : std::uint8_t {
        Null,
        Bool,
        Integer,
        Unsigned,
        Float,
        String,
        Key,
        StartObject,
        EndObject,
        StartArray,
        EndArray
    };

    struct Event {
        Kind kind = Kind::Null;
        bool flag = false;  // a Bool's value
        union {
            std::int64_t integer;
            std::uint64_t unsigned_;
            double number;
            std::size_t textAt;  // a String's or Key's start in `text`
        };
        std::size_t textSize = 0;
    };

    std::vector<Event> events;
    std::string text;

    void Clear()
    {
        events.clear();
        text.clear();
    }

    void Add(Kind kind)
    {
        Event e;
        e.kind = kind;
        e.integer = 0;
        events.push_back(e);
    }
    void AddBool(bool v)
    {
        Add(Kind::Bool);
        events.back().flag = v;
    }
    void AddInteger(std::int64_t v)
    {
        Add(Kind::Integer);
        events.back().integer = v;
    }
    void AddUnsigned(std::uint64_t v)
    {
        Add(Kind::Unsigned);
        events.back().unsigned_ = v;
    }
    void AddFloat(double v)
    {
        Add(Kind::Float);
        events.back().number = v;
    }
    void AddText(Kind kind, const std::string& v)
    {
        Add(kind);
        events.back().textAt = text.size();
        events.back().textSize = v.size();
        text += v;
    }

    std::string_view TextOf(const Event& e) const { return std::string_view(text).substr(e.textAt, e.textSize); }

    // The value that starts at events[at], as a document; `at` ends just after it.
    Json Build(std::size_t& at) const
    {
        const Event& e = events[at++];
        switch (e.kind) {
            case Kind::Null: return Json(nullptr);
            case Kind::Bool: return Json(e.flag);
            case Kind::Integer: return Json(static_cast<Json::number_integer_t>(e.integer));
            case Kind::Unsigned: return Json(static_cast<Json::number_unsigned_t>(e.unsigned_));
            case Kind::Float: return Json(static_cast<Json::number_float_t>(e.number));
            case Kind::String: return Json(std::string(TextOf(e)));
            case Kind::StartObject: {
                Json object(Json::value_t::object);
                JsonMembers members(object);
                while (events[at].kind == Kind::Key) {
                    // As the parser does: a key given twice keeps its place and takes the last value.
                    Json& member = members[std::string(TextOf(events[at++]))];
                    member = Build(at);
                }
                ++at;  // EndObject
                return object;
            }
            case Kind::StartArray: {
                Json array(Json::value_t::array);
                while (events[at].kind != Kind::EndArray)
                    array.push_back(Build(at));
                ++at;
                return array;
            }
            default: return Json();  // an end or a key never starts a value
        }
    }

    // Where the value that starts at events[at] ends (just after it).
    std::size_t Skip(std::size_t at) const
    {
        std::size_t depth = 0;
        do {
            const Kind k = events[at++].kind;
            if (k == Kind::StartObject || k == Kind::StartArray)
                ++depth;
            else if (k == Kind::EndObject || k == Kind::EndArray)
                --depth;
        } while (depth != 0);
        return at;
    }
};

}  // namespace Host
