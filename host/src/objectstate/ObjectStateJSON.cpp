#include "JSON/ObjectStateJSON.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace JSON {

namespace {

using Json = nlohmann::ordered_json;

Json ToJson(const GS::ObjectState::Value& value);

Json ToJson(const GS::ObjectState& object)
{
    Json json = Json::object();
    GS::Array<GS::String> names;
    object.GetFieldNames(names);
    // The names are unique already; the ordered object's own insertion would look at every
    // key before it, the square of their number in all.
    auto& fields = static_cast<Json::object_t::Container&>(json.get_ref<Json::object_t&>());
    fields.reserve(names.GetSize());
    for (const GS::String& name : names)
        fields.emplace_back(name.ToStdString(), ToJson(*object.GetValue(name)));
    return json;
}

Json ToJson(const GS::ObjectState::Value& value)
{
    using FieldType = GS::ObjectState::FieldType;
    switch (value.GetType()) {
        case FieldType::Bool: {
            bool b = false;
            value.Get(b);
            return b;
        }
        case FieldType::Int: {
            Int64 i = 0;
            value.Get(i);
            return i;
        }
        case FieldType::UInt: {
            UInt64 u = 0;
            value.Get(u);
            return u;
        }
        case FieldType::Real: {
            double r = 0.0;
            value.Get(r);
            // JSON has no infinities or NaN; null is what readers expect in their place.
            return std::isfinite(r) ? Json(r) : Json(nullptr);
        }
        case FieldType::String: {
            GS::UniString s;
            value.Get(s);
            return s.ToUtf8();
        }
        case FieldType::Object: return ToJson(*value.GetObject());
        case FieldType::List: {
            Json array = Json::array();
            const GS::ObjectState::List& list = *value.GetList();
            for (UIndex i = 0; i < list.GetSize(); ++i)
                array.push_back(ToJson(list.GetItem(i)));
            return array;
        }
        case FieldType::Undefined: break;
    }
    return nullptr;
}

// Builds the object state while the parser reads, in one pass and without a document in
// between: a document would hold the whole file a second time, and its ordered objects find a
// key by looking at every other one, which makes a file of many keys cost their square.
//
// JSON null has no counterpart; it reads as a missing value (a field is skipped, or dropped when
// it repeats a key read before, since the last of equal keys wins; a list item becomes an empty
// object so that positions are kept). A repeated key keeps the place where it first stood.
class Builder {
public:
    explicit Builder(GS::ObjectState& root) : root(root) {}

    // The top-level value was an object (else it was only checked).
    bool TopIsObject() const { return topIsObject; }
    const ParseFault& Fault() const { return fault; }

    bool null()
    {
        if (stack.empty())
            return TopIsNoObject();
        Open& open = stack.back();
        if (open.list != nullptr) {
            open.list->PushObject();
        } else if (open.object->Contains(open.key)) {
            // Marked here and dropped when the object ends: removing it now would move every
            // field after it, once for each such key.
            open.object->Add(open.key, GS::ObjectState::Value());
            open.dropped = true;
        }
        return true;
    }
    bool boolean(bool v) { return Put(GS::ObjectState::Value(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(GS::ObjectState::Value(static_cast<Int64>(v))); }
    bool number_unsigned(Json::number_unsigned_t v)
    {
        const UInt64 u = v;
        if (u <= static_cast<UInt64>(std::numeric_limits<Int64>::max()))
            return Put(GS::ObjectState::Value(static_cast<Int64>(u)));
        return Put(GS::ObjectState::Value(u));
    }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(GS::ObjectState::Value(v)); }
    bool string(Json::string_t& v) { return Put(GS::ObjectState::Value(GS::UniString::FromUtf8(v))); }
    bool binary(Json::binary_t&) { return true; }  // never in JSON text

    bool start_object(std::size_t)
    {
        if (stack.empty()) {
            if (!topSeen) {
                topSeen = topIsObject = true;
                stack.push_back(Open{&root, nullptr, {}, false});
            }
            return true;
        }
        Open& open = stack.back();
        GS::ObjectState& object = open.list != nullptr ? open.list->PushObject() : open.object->AddObject(open.key);
        stack.push_back(Open{&object, nullptr, {}, false});
        return true;
    }
    bool key(Json::string_t& name)
    {
        if (!stack.empty())
            stack.back().key = GS::String(std::move(name));
        return true;
    }
    bool end_object()
    {
        if (stack.empty())
            return true;
        if (stack.back().dropped)
            DropMissing(*stack.back().object);
        stack.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        if (stack.empty())
            return TopIsNoObject();
        Open& open = stack.back();
        GS::ObjectState::List& list = open.list != nullptr ? open.list->PushList() : open.object->AddList(open.key);
        stack.push_back(Open{nullptr, &list, {}, false});
        return true;
    }
    bool end_array()
    {
        if (!stack.empty())
            stack.pop_back();
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& ex)
    {
        fault.byte = position;
        fault.message = ex.what();
        return false;
    }

private:
    struct Open {
        GS::ObjectState* object;  // one of the two
        GS::ObjectState::List* list;
        GS::String key;  // in an object, the key of the value being read
        bool dropped;    // a repeated key was set to null: to be removed at the end
    };

    // With nothing open, the value is the top-level one or part of a top-level array: the text
    // is only checked from then on.
    bool TopIsNoObject()
    {
        topSeen = true;
        return true;
    }

    bool Put(GS::ObjectState::Value&& value)
    {
        if (stack.empty())
            return TopIsNoObject();
        Open& open = stack.back();
        if (open.list != nullptr)
            open.list->Push(std::move(value));
        else
            open.object->Add(open.key, std::move(value));
        return true;
    }

    static void DropMissing(GS::ObjectState& object)
    {
        GS::Array<GS::String> names;
        object.GetFieldNames(names);
        GS::ObjectState kept;
        for (const GS::String& name : names)
            if (GS::ObjectState::Value* value = object.GetValue(name);
                value->GetType() != GS::ObjectState::FieldType::Undefined)
                kept.Add(name, std::move(*value));
        object = std::move(kept);
    }

    GS::ObjectState& root;
    std::vector<Open> stack;  // the open objects and lists, outermost first
    bool topSeen = false;
    bool topIsObject = false;
    ParseFault fault;
};

}  // namespace

GS::UniString CreateFromObjectState(const GS::ObjectState& objectState, bool formatted)
{
    // Replacement instead of an exception for texts that are not valid UTF-8.
    return GS::UniString::FromUtf8(
        ToJson(objectState).dump(formatted ? 2 : -1, ' ', false, Json::error_handler_t::replace));
}

std::size_t NestingBeyond(const char* utf8Text, std::size_t length, std::size_t maxDepth)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = utf8Text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return length;
}

GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, GS::ObjectState& objectState,
                               ParseFault* fault)
{
    objectState.Clear();
    if (fault != nullptr)
        *fault = ParseFault{};
    if (utf8Text == nullptr)
        return ErrParse;
    // The state is built without recursion, but copying and destroying it recurse once per
    // level; the bound keeps that within the stack.
    if (NestingBeyond(utf8Text, length) != length)
        return ErrTooDeep;
    GS::ObjectState read;
    Builder builder(read);
    if (!Json::sax_parse(utf8Text, utf8Text + length, &builder)) {
        if (fault != nullptr)
            *fault = builder.Fault();
        return ErrParse;
    }
    // The parser takes a NUL byte for the end of the text, so whatever follows one after the
    // value would go unread. Nowhere else can a NUL stand in text that parsed (inside a string it
    // is an error), so any NUL is that one, and it is refused as any other byte after the end is.
    if (const void* nul = std::memchr(utf8Text, 0, length); nul != nullptr) {
        if (fault != nullptr)
            *fault = ParseFault{static_cast<std::size_t>(static_cast<const char*>(nul) - utf8Text) + 1,
                                "syntax error while parsing value - unexpected NUL byte; expected end of input"};
        return ErrParse;
    }
    if (!builder.TopIsObject())
        return ErrNotObject;
    objectState = std::move(read);
    return NoError;
}

GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, GS::ObjectState& objectState)
{
    return ConvertToObjectState(utf8Text, length, objectState, nullptr);
}

}  // namespace JSON
