#include "JSON/ObjectStateJSON.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace JSON {

namespace {

using Json = nlohmann::ordered_json;

Json ToJson(const GS::ObjectState::Value& value);

Json ToJson(const GS::ObjectState& object)
{
    Json json = Json::object();
    GS::Array<GS::String> names;
    object.GetFieldNames(names);
    for (const GS::String& name : names)
        json[name.ToStdString()] = ToJson(*object.GetValue(name));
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

// JSON null has no counterpart; it reads as a missing value (a field is skipped, a list item
// becomes an empty object so that positions are kept).
bool FromJson(const Json& json, GS::ObjectState::Value& value)
{
    switch (json.type()) {
        case Json::value_t::boolean: value = GS::ObjectState::Value(json.get<bool>()); return true;
        case Json::value_t::number_integer: value = GS::ObjectState::Value(json.get<Int64>()); return true;
        case Json::value_t::number_unsigned: {
            UInt64 u = json.get<UInt64>();
            if (u <= static_cast<UInt64>(std::numeric_limits<Int64>::max()))
                value = GS::ObjectState::Value(static_cast<Int64>(u));
            else
                value = GS::ObjectState::Value(u);
            return true;
        }
        case Json::value_t::number_float: value = GS::ObjectState::Value(json.get<double>()); return true;
        case Json::value_t::string:
            value = GS::ObjectState::Value(GS::UniString::FromUtf8(json.get_ref<const std::string&>()));
            return true;
        case Json::value_t::object: {
            GS::ObjectState object;
            for (const auto& [key, item] : json.items()) {
                GS::ObjectState::Value field;
                if (FromJson(item, field))
                    object.Add(GS::String(key), field);
            }
            value = GS::ObjectState::Value(object);
            return true;
        }
        case Json::value_t::array: {
            GS::ObjectState::List list;
            for (const Json& item : json) {
                GS::ObjectState::Value element;
                if (!FromJson(item, element))
                    element = GS::ObjectState::Value(GS::ObjectState());
                list.Push(element);
            }
            value = GS::ObjectState::Value(list);
            return true;
        }
        default: return false;
    }
}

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

GSErrCode ConvertToObjectState(const char* utf8Text, std::size_t length, GS::ObjectState& objectState)
{
    objectState.Clear();
    if (utf8Text == nullptr)
        return ErrParse;
    // The conversion below recurses once per level; the bound keeps that within the stack.
    if (NestingBeyond(utf8Text, length) != length)
        return ErrTooDeep;
    Json json = Json::parse(utf8Text, utf8Text + length, nullptr, false);
    if (json.is_discarded())
        return ErrParse;
    if (!json.is_object())
        return ErrNotObject;
    GS::ObjectState::Value value;
    FromJson(json, value);
    objectState = *value.GetObject();
    return NoError;
}

}  // namespace JSON
