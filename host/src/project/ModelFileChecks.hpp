// The checks every part of the model-file reader shares, so that a fault reads the same
// wherever in the file it is: each failure names the file, the JSON pointer and the problem
// (docs/model-format.md, "Errors").
#pragma once

#include "ModelFile.hpp"
#include "ProjectModel.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace Host {

// The checks hold only the file name; each one either returns the checked value or throws through
// Fail, so a caller goes on as if the check held.
class ModelFileChecks {
public:
    using Json = nlohmann::ordered_json;

    explicit ModelFileChecks(std::string fileName) : file(std::move(fileName)) {}

    // Names a JSON value's type for messages; signed and unsigned integers both read "an integer",
    // and any type without a case, such as binary, reads "something else".
    static const char* TypeName(const Json& j)
    {
        switch (j.type()) {
            case Json::value_t::null: return "null";
            case Json::value_t::object: return "an object";
            case Json::value_t::array: return "an array";
            case Json::value_t::string: return "a text";
            case Json::value_t::boolean: return "true/false";
            case Json::value_t::number_integer:
            case Json::value_t::number_unsigned: return "an integer";
            case Json::value_t::number_float: return "a number";
            default: return "something else";
        }
    }

    // An empty pointer is the document root, written "/" so that a message never names an empty
    // place.
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const
    {
        throw ModelFileError(file, where.empty() ? "/" : where, problem);
    }

    // Appends one pointer step: At("/elements", 3) gives "/elements/3", and At of that with "guid"
    // gives "/elements/3/guid".
    static std::string At(const std::string& ptr, const std::string& key) { return ptr + "/" + key; }
    static std::string At(const std::string& ptr, std::size_t i) { return ptr + "/" + std::to_string(i); }

    // An object holding no key but the allowed ones: a list of ModelFileKeys.hpp, which the
    // parser passes over the value of any other key with.
    void Object(const Json& j, const std::string& ptr, std::span<const char* const> allowed) const
    {
        if (!j.is_object())
            Fail(ptr, std::string("expected an object, found ") + TypeName(j));
        // Every key is compared with every allowed name, and the first key not among them fails at
        // its own pointer.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* a : allowed)
                known = known || it.key() == a;
            if (!known)
                Fail(At(ptr, it.key()), "unknown key \"" + it.key() + "\"");
        }
    }

    std::int64_t IntegerOf(const Json& j, const std::string& where, std::int64_t lo, std::int64_t hi) const
    {
        // is_number_integer holds for signed and unsigned values alike, so the unsigned case is
        // checked apart.
        if (!j.is_number_integer())
            Fail(where, std::string("expected an integer, found ") + TypeName(j));
        // An unsigned value above the int64 maximum, such as 18446744073709551615, would not fit
        // the signed get below, so it fails here.
        if (j.is_number_unsigned() &&
            j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            Fail(where, "integer out of range");
        std::int64_t v = j.get<std::int64_t>();
        if (v < lo || v > hi)
            Fail(where, "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " +
                            std::to_string(v));
        return v;
    }

    double NumberOf(const Json& j, const std::string& where) const
    {
        if (!j.is_number())
            Fail(where, std::string("expected a number, found ") + TypeName(j));
        // An integer is taken as a double too, and a value that is not finite is refused.
        double v = j.get<double>();
        if (!std::isfinite(v))
            Fail(where, "number out of range");
        return v;
    }

    Guid GuidOf(const Json& j, const std::string& where) const
    {
        if (!j.is_string())
            Fail(where, std::string("expected a GUID text, found ") + TypeName(j));
        auto g = Guid::Parse(j.get<std::string>());
        if (!g)
            Fail(where, "\"" + j.get<std::string>() + "\" is not a GUID");
        // A GUID that parses but that IsNull reports as null is refused as well.
        if (g->IsNull())
            Fail(where, "the null GUID cannot name anything");
        return *g;
    }

protected:
    std::string file;
};

}  // namespace Host
