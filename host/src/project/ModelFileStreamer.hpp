// Parsing a model file's JSON without ever holding its elements as one document.
//
// Contract: the handler builds the document as the library's own parser would, except for the
// items of the top-level "elements" array: each is recorded as the parser's events and handed to
// `onElement` (with its position in the array) the moment it is complete, and the record is
// reused for the next one, so a model of a million
// elements is held once, as a project, and never a second time as JSON. Every other part of the
// document, whatever its place in the file, ends in `root`, so the reader can take the keys in
// any order after one pass. Nesting deeper than ModelFile::MaxNesting stops the parse with a
// NestingError before anything of that depth is built: the library's values copy and compare
// themselves recursively, and no part of the format needs more than a few levels.
//
// The value of a key the reader does not know, in any object of a kind the reader knows
// (ModelFileKeys.hpp, which the reader's checks take their keys from too), is passed over when
// it is an object or array: the load fails at that key whatever the value holds, and a file of a
// hundred megabytes there would otherwise be built whole first. The key stays, with null. So is
// an object or array under a known key that takes only a plain value (a text, a number, true or
// false): the key stays with an empty object or array, which its check refuses in the same words
// ("found an array"). The nesting inside either is still counted, so a fault is the same fault
// either way. The kind of each object comes from where it stands: the keys and lists above it.
//
// The position of a fault comes from `consumed`, which counts the bytes the parser has taken.
#pragma once

#include "JsonMembers.hpp"
#include "ModelFile.hpp"
#include "ModelFileKeys.hpp"
#include "RecordedJson.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

class ModelFileStreamer {
public:
    using Json = nlohmann::ordered_json;

    struct NestingError {
        std::uint64_t byte;  // just after the bracket that went too deep
    };

    std::function<void(const RecordedJson& element, std::size_t index)> onElement;
    // A second top-level "elements" key: as in a document, where the last of equal keys wins,
    // the elements handed out so far are to be forgotten.
    std::function<void()> onElementsReplaced;
    std::function<std::uint64_t()> consumed;

    Json root;
    std::uint64_t faultByte = 0;  // where the parser stopped on a fault (its byte count)

    bool null()
    {
        if (passedDepth != 0)
            return true;
        if (Recording())
            return Recorded([&] { record.Add(RecordedJson::Kind::Null); });
        return Value(nullptr);
    }
    bool boolean(bool v)
    {
        if (passedDepth != 0)
            return true;
        if (Recording())
            return Recorded([&] { record.AddBool(v); });
        return Value(v);
    }
    bool number_integer(Json::number_integer_t v)
    {
        if (passedDepth != 0)
            return true;
        if (Recording())
            return Recorded([&] { record.AddInteger(v); });
        return Value(v);
    }
    bool number_unsigned(Json::number_unsigned_t v)
    {
        if (passedDepth != 0)
            return true;
        if (Recording())
            return Recorded([&] { record.AddUnsigned(v); });
        return Value(v);
    }
    bool number_float(Json::number_float_t v, const Json::string_t&)
    {
        if (passedDepth != 0)
            return true;
        if (Recording())
            return Recorded([&] { record.AddFloat(v); });
        return Value(v);
    }
    bool string(Json::string_t& v)
    {
        if (passedDepth != 0)
            return true;
        if (Recording())
            return Recorded([&] { record.AddText(RecordedJson::Kind::String, v); });
        return Value(std::move(v));
    }
    bool binary(Json::binary_t& v) { return Value(std::move(v)); }  // never in JSON text

    bool start_object(std::size_t)
    {
        Deeper();
        if (PassedOver(true))
            return true;
        if (Recording())
            return Open(RecordedJson::Kind::StartObject);
        Json* object = Place(Json::value_t::object);
        stack.push_back(object);
        objects.emplace_back(*object);
        return true;
    }

    bool key(Json::string_t& name)
    {
        if (passedDepth != 0)
            return true;
        if (recordDepth != 0) {
            record.AddText(RecordedJson::Kind::Key, name);
            return true;
        }
        if (frames.back().kind != Kind::None)
            lastKey.assign(name);
        if (stack.size() == 1) {
            elementsKey = name == "elements";
            if (elementsKey && elements != nullptr) {
                elements = nullptr;
                handedOut = 0;
                onElementsReplaced();
            }
        }
        member = &objects.back()[std::move(name)];
        return true;
    }

    bool end_object()
    {
        if (passedDepth != 0)
            return --passedDepth, true;
        frames.pop_back();
        if (recordDepth != 0)
            return Close(RecordedJson::Kind::EndObject);
        stack.pop_back();
        objects.pop_back();
        return true;
    }

    bool start_array(std::size_t)
    {
        Deeper();
        if (PassedOver(false))
            return true;
        if (Recording())
            return Open(RecordedJson::Kind::StartArray);
        Json* array = Place(Json::value_t::array);
        if (stack.size() == 1 && elementsKey)
            elements = array;
        stack.push_back(array);
        return true;
    }

    bool end_array()
    {
        if (passedDepth != 0)
            return --passedDepth, true;
        frames.pop_back();
        if (recordDepth != 0)
            return Close(RecordedJson::Kind::EndArray);
        stack.pop_back();
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& ex)
    {
        faultByte = position;
        throw ex;
    }

private:
    using Kind = ModelFileKeys::Kind;
    // Each object or array open, outside a value passed over: of what kind the object is, or the
    // objects in the list.
    struct Frame {
        Kind kind;
        bool object;
    };

    std::vector<Frame> frames;
    std::string lastKey;  // of the innermost object, when it is of a kind and built (not recorded)
    std::vector<Json*> stack;
    std::vector<JsonMembers> objects;  // of the objects in `stack`, innermost last
    Json* member = nullptr;
    Json* elements = nullptr;
    bool elementsKey = false;
    std::size_t handedOut = 0;
    RecordedJson record;
    std::size_t recordDepth = 0;  // how deep inside the element being recorded
    std::size_t passedDepth = 0;  // how deep inside a value being passed over

    void Deeper() const
    {
        if (stack.size() + recordDepth + passedDepth >= ModelFile::MaxNesting)
            throw NestingError{consumed ? consumed() : 0};
    }

    template <class V>
    Json* Place(V&& v)
    {
        if (stack.empty()) {
            root = Json(std::forward<V>(v));
            return &root;
        }
        if (stack.back()->is_array()) {
            stack.back()->push_back(Json(std::forward<V>(v)));
            return &stack.back()->back();
        }
        *member = Json(std::forward<V>(v));
        return member;
    }

    template <class V>
    bool Value(V&& v)
    {
        Place(std::forward<V>(v));
        return true;
    }

    // Whether the object or array just begun is (inside) a value passed over: the value of a key
    // its object's kind does not allow (null stands for it), or of a key that takes only a plain
    // value (an empty one of the same type stands for it, so its check says the same). Only
    // containers are passed over; a plain value costs no more than its key. Otherwise the kind of
    // what begins is taken on.
    bool PassedOver(bool object)
    {
        if (passedDepth != 0) {
            ++passedDepth;
            return true;
        }
        Kind kind = frames.empty() && object ? Kind::Root : Kind::None;
        if (!frames.empty() && !frames.back().object) {
            if (object)
                kind = frames.back().kind;
        } else if (!frames.empty() && frames.back().kind != Kind::None) {
            // The last event recorded is the key whose value this is.
            const std::string_view key = recordDepth != 0 ? record.TextOf(record.events.back()) : lastKey;
            const int at = ModelFileKeys::IndexOf(frames.back().kind, key);
            const bool allowed = at >= 0;
            if (!allowed || ModelFileKeys::PlainAt(frames.back().kind, at)) {
                if (recordDepth == 0) {
                    *member = !allowed ? Json() : Json(object ? Json::value_t::object : Json::value_t::array);
                } else if (!allowed) {
                    record.Add(RecordedJson::Kind::Null);
                } else {
                    record.Add(object ? RecordedJson::Kind::StartObject : RecordedJson::Kind::StartArray);
                    record.Add(object ? RecordedJson::Kind::EndObject : RecordedJson::Kind::EndArray);
                }
                passedDepth = 1;
                return true;
            }
            kind = ModelFileKeys::KindAt(frames.back().kind, key, !object);
        }
        frames.push_back(Frame{kind, object});
        return false;
    }

    // Inside an element, or at the start of one.
    bool Recording() const
    {
        return recordDepth != 0 || (elements != nullptr && stack.size() == 2 && stack.back() == elements);
    }

    template <class Add>
    bool Recorded(Add add)
    {
        if (recordDepth == 0)
            record.Clear();
        add();
        if (recordDepth == 0)
            onElement(record, handedOut++);
        return true;
    }

    bool Open(RecordedJson::Kind kind)
    {
        if (recordDepth == 0)
            record.Clear();
        record.Add(kind);
        ++recordDepth;
        return true;
    }

    bool Close(RecordedJson::Kind kind)
    {
        record.Add(kind);
        if (--recordDepth == 0)
            onElement(record, handedOut++);
        return true;
    }
};

}  // namespace Host
