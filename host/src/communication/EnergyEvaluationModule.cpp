/*
 * Runs a host-side module that other add-ons reach through module commands. HandleCommand answers
 * whether the evaluation is enabled, records which add-ons turn off the default simulation, and
 * keeps the export targets that add-ons register and unregister. ReadResults parses a JSON results
 * text and rejects it when it is malformed or when a figure the add-on reads as a number is not
 * one. Otherwise it keeps the results together with shape problems and the keys written more than
 * once, found by a second streaming pass. Exporting sends each registered target a schema built
 * from the top-level objects of the results, reads back which ones it enables, and sends only
 * those. The constructor must install the handler before commands arrive, and results must be read
 * before an export has anything to list.
 */
#include "EnergyEvaluation.hpp"

#include "ACAPI/AddOnAddOnCommunication.hpp"
#include "ACAPI/Errors.hpp"
#include "AddOnLoader.hpp"
#include "InputFile.hpp"
#include "JSON/ObjectStateJSON.hpp"
#include "addon/AddOnRegistry.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

namespace {

// Packs four characters into a command code, the first in the highest byte and the fourth in the
// lowest, so Code("DDS ") ends with the byte of the space; being constexpr it can serve as a case
// label in HandleCommand.
constexpr GSType Code(const char (&text)[5])
{
    return (GSType(UInt8(text[0])) << 24) | (GSType(UInt8(text[1])) << 16) | (GSType(UInt8(text[2])) << 8) |
           GSType(UInt8(text[3]));
}

bool ReadParameter(GSHandle params, const char* name, Int32 type, API_MDCLParameter& parameter)
{
    // Resetting first leaves index at 0, so the lookup goes by name alone, and nothing from an
    // earlier read survives into this one.
    parameter = API_MDCLParameter{};
    parameter.name = name;
    // A parameter that exists but has another type counts as unreadable just like a missing one,
    // so callers answer both with APIERR_BADPARS.
    return ACAPI_AddOnAddOnCommunication_GetMDCLParameter(params, &parameter) == NoError && parameter.type == type;
}

bool ReadModuleId(GSHandle params, API_ModulID& mdid)
{
    API_MDCLParameter parameter;
    if (!ReadParameter(params, "mdid", MDCLPar_pointer, parameter) || parameter.ptr_par == nullptr)
        return false;
    // The "mdid" parameter carries a pointer to the caller's module id; the id itself is copied
    // into `mdid` by value.
    mdid = *static_cast<const API_ModulID*>(parameter.ptr_par);
    return true;
}

// A parameter handle whose first bytes hold the object's address, as module commands with
// structured data expect it.
GSHandle ObjectHandle(const GS::ObjectState* object)
{
    // Only the pointer's own bytes go into the handle, not the object: the object must stay alive
    // until the receiver has read it, and the caller frees the handle with BMKillHandle. A failed
    // allocation returns null.
    GSHandle handle = BMAllocateHandle(sizeof object, ALLOCATE_CLEAR, 0);
    if (handle != nullptr)
        std::memcpy(*handle, &object, sizeof object);
    return handle;
}

}  // namespace

EnergyEvaluation::EnergyEvaluation(bool enabled) : enabled(enabled)
{
    // The callback holds `this`, so it must be removed before the object goes away; the last flag
    // passed to it is ignored.
    InstallForeignAddOn(ModuleId, [this](GSType cmdID, Int32 cmdVersion, GSHandle params, GSPtr resultData, bool) {
        return HandleCommand(cmdID, cmdVersion, params, resultData);
    });
}

EnergyEvaluation::~EnergyEvaluation()
{
    // Removing under the same ModuleId ends the callback that the constructor installed.
    RemoveForeignAddOn(ModuleId);
}

GSErrCode EnergyEvaluation::HandleCommand(GSType cmdID, Int32 cmdVersion, GSHandle params, GSPtr)
{
    // Every command code is logged before any check, so refused and unsupported commands appear in
    // `calls` too.
    calls.push_back(AddOns::CodeText(cmdID));
    // Only version 1 of each command is understood; any other version gets the same answer as an
    // unknown command.
    if (cmdVersion != 1)
        return APIERR_MODULCMDNOTSUPPORTED;
    API_MDCLParameter parameter;
    API_ModulID mdid;
    switch (cmdID) {
        case Code("IESE"): {
            if (!ReadParameter(params, "isEcoDesignerStarEnabled", MDCLPar_int, parameter))
                return APIERR_BADPARS;
            // The answer goes back by rewriting the caller's own parameter in place: 1 when
            // enabled, 0 otherwise.
            parameter.int_par = enabled ? 1 : 0;
            return ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(params, &parameter);
        }
        case Code("EEDS"): enabled = true; return NoError;
        case Code("DDS "): {
            if (!ReadModuleId(params, mdid) ||
                !ReadParameter(params, "disableDefaultSimulation", MDCLPar_int, parameter))
                return APIERR_BADPARS;
            // Erasing first keeps at most one entry per module id, so a value of 0 just removes
            // the add-on from the list and any other value puts it back exactly once.
            std::erase(defaultSimulationDisabled, mdid);
            if (parameter.int_par != 0)
                defaultSimulationDisabled.push_back(mdid);
            return NoError;
        }
        case Code("LESR"): {
            // Targets can be registered only while enabled; a refusal leaves `targets` unchanged.
            if (!enabled)
                return APIERR_REFUSEDCMD;
            API_MDCLParameter ui, type;
            if (!ReadModuleId(params, mdid) || !ReadParameter(params, "uiStr", MDCLPar_string, ui) ||
                !ReadParameter(params, "exportType", MDCLPar_int, type))
                return APIERR_BADPARS;
            // A null text is stored as an empty one, so every target has a label string.
            ExportTarget target{mdid, ui.string_par != nullptr ? ui.string_par : "", type.int_par};
            // A second registration of the same add-on replaces the first: one menu entry each.
            for (ExportTarget& existing : targets) {
                if (existing.mdid == mdid) {
                    existing = target;
                    return NoError;
                }
            }
            // New targets go at the end, so export order follows first registration; a replacement
            // keeps its place.
            targets.push_back(target);
            return NoError;
        }
        case Code("LESU"): {
            if (!ReadModuleId(params, mdid))
                return APIERR_BADPARS;
            auto removed = std::erase_if(targets, [&](const ExportTarget& t) { return t.mdid == mdid; });
            // Unregistering an add-on that is not registered is reported as APIERR_BADID rather
            // than ignored.
            return removed > 0 ? NoError : APIERR_BADID;
        }
        default: return APIERR_MODULCMDNOTSUPPORTED;
    }
}

// Returns the single entry of an object that the add-on accepts in place of a list, or null when
// `value` is no object or has no field named ListEntryName.
const GS::ObjectState::Value* EnergyEvaluation::OnlyListEntry(const GS::ObjectState::Value& value)
{
    const GS::ObjectState* object = value.GetObject();
    return object != nullptr ? object->GetValue(ListEntryName) : nullptr;
}

namespace {

// Brings the class constant into this namespace so the helpers and tables below can use the short
// name.
constexpr const char* ListEntryName = EnergyEvaluation::ListEntryName;

bool IsNumber(GS::ObjectState::FieldType type)
{
    using T = GS::ObjectState::FieldType;
    // Both integer kinds and reals count as numbers; booleans and texts do not.
    return type == T::Int || type == T::UInt || type == T::Real;
}

// The first figure that the add-on reads as a number but that is none, as "<path>: <problem>";
// empty when there is none. Such a value would silently count as 0 at the add-on. The results
// are looked at in place: a file of a hundred thousand thermal blocks is not copied to do it.
std::string NumberProblem(const GS::ObjectState& results)
{
    // A missing field passes; only a field that is present with a non-numeric type is a problem.
    // For example, grossFloorArea written as "120" yields "/projectKeyValuesData/grossFloorArea: a
    // number is expected here".
    auto check = [](const GS::ObjectState& object, const char* name, const std::string& where) -> std::string {
        const GS::ObjectState::FieldType type = object.GetFieldType(name);
        if (type == GS::ObjectState::FieldType::Undefined || IsNumber(type))
            return std::string();
        return where + "/" + name + ": a number is expected here";
    };
    // Calls `visit(object, path)` for each object of a list field, the one entry of an object
    // that the add-on reads as a list included, until it returns a problem.
    auto eachObject = [](const GS::ObjectState& object, const char* name, const std::string& where,
                         const auto& visit) -> std::string {
        const GS::ObjectState::Value* value = object.GetValue(name);
        // A missing field yields no problem.
        if (value == nullptr)
            return std::string();
        const std::string at = where + "/" + name + "/";
        // Items that are no objects are skipped; the others get paths ending in their index, such
        // as "/xlsValues/multiThermalBlockXLSData/2".
        if (const GS::ObjectState::List* list = value->GetList()) {
            for (UIndex i = 0; i < list->GetSize(); ++i)
                if (const GS::ObjectState* item = list->GetItem(i).GetObject())
                    if (std::string problem = visit(*item, at + std::to_string(i)); !problem.empty())
                        return problem;
            return std::string();
        }
        // When there is no list, the walk falls back to the object-with-one-entry form, whose path
        // ends in ListEntryName instead of an index.
        const GS::ObjectState::Value* only = EnergyEvaluation::OnlyListEntry(*value);
        const GS::ObjectState* item = only != nullptr ? only->GetObject() : nullptr;
        return item != nullptr ? visit(*item, at + ListEntryName) : std::string();
    };
    std::string problem;
    // The checks run in a fixed order, each only while `problem` is still empty, so the first
    // problem met is the one returned and later parts are not walked.
    if (const GS::ObjectState* part = results.GetObject("projectKeyValuesData"))
        for (const char* name : {"grossFloorArea", "co2emission"})
            if (problem.empty())
                problem = check(*part, name, "/projectKeyValuesData");
    if (const GS::ObjectState* sources = results.GetObject("energySourcesFactor");
        sources != nullptr && problem.empty())
        problem = eachObject(*sources, "dataArray", "/energySourcesFactor",
                             [&](const GS::ObjectState& source, const std::string& where) {
                                 return check(source, "carbonFootprint", where);
                             });
    // The walk is nested: each thermal block, then each of its quantities, and in each quantity
    // only second.values is checked; a quantity without "second" passes.
    if (const GS::ObjectState* xls = results.GetObject("xlsValues"); xls != nullptr && problem.empty())
        problem = eachObject(
            *xls, "multiThermalBlockXLSData", "/xlsValues", [&](const GS::ObjectState& block, const std::string& at) {
                return eachObject(
                    block, "xlsQuantities", at, [&](const GS::ObjectState& quantity, const std::string& where) {
                        const GS::ObjectState* second = quantity.GetObject("second");
                        return second != nullptr ? check(*second, "values", where + "/second") : std::string();
                    });
            });
    return problem;
}

}  // namespace

const char* EnergyEvaluation::TypeName(GS::ObjectState::FieldType type)
{
    using T = GS::ObjectState::FieldType;
    // Gives the words for a type as problem messages use them, as in "expected an object, found an
    // array".
    switch (type) {
        case T::Bool: return "true/false";
        case T::Int:
        case T::UInt: return "an integer";
        case T::Real: return "a number";
        case T::String: return "a text";
        case T::Object: return "an object";
        case T::List: return "an array";
        // Undefined, and any type not named above, reads as "null".
        default: return "null";
    }
}

namespace {

// The containers the add-on opens on its way to the figures, parents before children.
struct Container {
    // A JSON pointer of plain keys, where "0" stands for the first item of a list.
    const char* pointer;
    GS::ObjectState::FieldType type;
};
// The order matters: ShapeProblemsOf checks a container only after its parent has been opened, and
// that happens earlier in the same loop.
constexpr Container ReadContainers[] = {
    {"/projectKeyValuesData", GS::ObjectState::FieldType::Object},
    {"/energySourcesFactor", GS::ObjectState::FieldType::Object},
    {"/energySourcesFactor/dataArray", GS::ObjectState::FieldType::List},
    {"/xlsValues", GS::ObjectState::FieldType::Object},
    {"/xlsValues/multiThermalBlockXLSData", GS::ObjectState::FieldType::List},
    {"/xlsValues/multiThermalBlockXLSData/0", GS::ObjectState::FieldType::Object},
    {"/xlsValues/multiThermalBlockXLSData/0/xlsQuantities", GS::ObjectState::FieldType::List},
};

// Whether the add-on reads `value` as `type`: the type itself, or a list of one entry as above.
bool ReadsAs(const GS::ObjectState::Value& value, GS::ObjectState::FieldType type)
{
    // A single-entry object passes where a list is expected, but a list never passes where an
    // object is expected.
    return value.GetType() == type ||
           (type == GS::ObjectState::FieldType::List && EnergyEvaluation::OnlyListEntry(value) != nullptr);
}

// The value at a JSON pointer of plain keys and indexes, an index into an object being an entry
// as the add-on reads one there; null when nothing is there. `spelt` (when given) receives the
// pointer as the file spells the way there.
const GS::ObjectState::Value* ValueAt(const GS::ObjectState& results, std::string_view pointer,
                                      std::string* spelt = nullptr)
{
    const GS::ObjectState* object = &results;
    const GS::ObjectState::List* list = nullptr;
    const GS::ObjectState::Value* value = nullptr;
    // Each pass takes one step, the text between a leading '/' and the next '/' or the end; an
    // empty pointer returns null without taking a step.
    while (!pointer.empty()) {
        pointer.remove_prefix(1);
        const std::string step(pointer.substr(0, pointer.find('/')));
        pointer.remove_prefix(step.size());
        value = nullptr;
        UIndex index = 0;
        // Only a non-empty run of digits counts as an index, so "01" counts too and parses to 1
        // for a list.
        const bool isIndex = !step.empty() && step.find_first_not_of("0123456789") == std::string::npos;
        if (spelt != nullptr)
            *spelt += "/" + (object != nullptr && isIndex ? std::string(ListEntryName) : step);
        // In an object only index 0 can match the one entry; index 1 into an object finds nothing.
        if (object != nullptr && isIndex)
            value = step == "0" ? object->GetValue(ListEntryName) : nullptr;
        else if (object != nullptr)
            value = object->GetValue(GS::String(step.c_str()));
        else if (list != nullptr && std::from_chars(step.data(), step.data() + step.size(), index).ec == std::errc{} &&
                 index < list->GetSize())
            value = &list->GetItem(index);
        // A failing step stops the walk, so `spelt` ends at that step; when the parent was found,
        // this is the full pointer.
        if (value == nullptr)
            return nullptr;
        // A scalar leaves both `object` and `list` null, so any further step after it fails.
        object = value->GetObject();
        list = value->GetList();
    }
    return value;
}

// The entries of "dataArray" that are no objects, as one problem naming the first and how many
// more there are; empty when every entry is one.
std::string EntryProblem(const GS::ObjectState::List& entries)
{
    // Counts the further non-objects after the first. For example, entries [object, 5, "x", null]
    // give "/energySourcesFactor/dataArray/1: expected an object, found an integer (and 2 more
    // entries that are no objects)".
    std::size_t others = 0;
    std::string first;
    for (UIndex i = 0; i < entries.GetSize(); ++i) {
        const GS::ObjectState::FieldType type = entries.GetItemType(i);
        if (type == GS::ObjectState::FieldType::Object)
            continue;
        if (first.empty())
            first = "/energySourcesFactor/dataArray/" + std::to_string(i) + ": expected an object, found " +
                    EnergyEvaluation::TypeName(type);
        else
            ++others;
    }
    // With no non-object, or only one, the first message is returned as it is.
    if (first.empty() || others == 0)
        return first;
    return first + " (and " + std::to_string(others) +
           (others == 1 ? " more entry that is no object)" : " more entries that are no objects)");
}

// `nulls` holds the JSON pointers, as the file spells them, of the keys on the add-on's way whose
// last value is null: the results hold no trace of them.
std::vector<std::string> ShapeProblemsOf(const GS::ObjectState& results, const std::set<std::string>& nulls)
{
    // These problems are collected, not fatal: ReadResults keeps the results anyway.
    std::vector<std::string> problems;
    std::string spelt;
    // Builds the message prefix from `spelt`, as filled by the ValueAt call for the current
    // container.
    auto expected = [&spelt](const Container& c) {
        return spelt + ": expected " + EnergyEvaluation::TypeName(c.type) + ", found ";
    };
    // Below a container that is missing or of another type there is nothing more to say.
    std::set<std::string_view> opened = {""};
    // For example, if "/xlsValues" is a text it is reported and not opened, so every container
    // below it is skipped.
    for (const Container& container : ReadContainers) {
        const std::string_view pointer = container.pointer;
        // The parent is the pointer up to the last '/': "" for a top-level key, which is in
        // `opened` from the start.
        if (opened.count(pointer.substr(0, pointer.rfind('/'))) == 0)
            continue;
        // Cleared so that the spelling is of this container alone.
        spelt.clear();
        if (const GS::ObjectState::Value* value = ValueAt(results, pointer, &spelt); value != nullptr) {
            if (ReadsAs(*value, container.type))
                opened.insert(pointer);
            else
                problems.push_back(expected(container) + EnergyEvaluation::TypeName(value->GetType()));
            // The entries of dataArray are checked even when dataArray itself was reported, as
            // long as it is a list.
            if (pointer == "/energySourcesFactor/dataArray" && value->GetList() != nullptr)
                if (std::string problem = EntryProblem(*value->GetList()); !problem.empty())
                    problems.push_back(problem);
            // In the one-entry form only that one entry is checked.
            if (pointer == "/energySourcesFactor/dataArray" && value->GetList() == nullptr)
                if (const GS::ObjectState::Value* entry = EnergyEvaluation::OnlyListEntry(*value);
                    entry != nullptr && entry->GetType() != GS::ObjectState::FieldType::Object)
                    problems.push_back(std::string(pointer) + "/" + ListEntryName + ": expected an object, found " +
                                       EnergyEvaluation::TypeName(entry->GetType()));
            // A container that was found never reaches the null check below.
            continue;
        }
        // Missing: left out, or null.
        if (nulls.count(spelt) != 0)
            problems.push_back(expected(container) + "null");
    }
    return problems;
}

// The keys of the objects the add-on reads keys of, as the text writes them: those written more
// than once, and those whose last value is null. The results hold only the last value of a key,
// and none of a null, so the text is read again for them; only the objects on the add-on's way
// keep their keys, so a file of many other keys costs no more than its reading. What a value
// that a later one replaces held is dropped with it.
class KeysAsWritten {
public:
    // Moves the findings out, so a second call returns an empty list.
    std::vector<EnergyEvaluation::RepeatedKey> Repeated() { return std::move(found); }
    // Filled only as objects close, so it is complete once the SAX pass has ended.
    const std::set<std::string>& Nulls() const { return nulls; }

    // A value is written out only where a key the add-on reads holds it.
    bool null()
    {
        // The describing lambdas run only when a watched key is waiting for a value, so long texts
        // and numbers elsewhere in the file are never formatted.
        return Scalar([] { return std::string("null"); });
    }
    bool boolean(bool value)
    {
        return Scalar([value] { return std::string(value ? "true" : "false"); });
    }
    bool number_integer(nlohmann::json::number_integer_t value)
    {
        return Scalar([value] { return std::to_string(value); });
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t value)
    {
        return Scalar([value] { return std::to_string(value); });
    }
    // A float is described by its text as written, not by a reformatted double.
    bool number_float(nlohmann::json::number_float_t, const nlohmann::json::string_t& text)
    {
        return Scalar([&text] { return text; });
    }
    bool string(nlohmann::json::string_t& text)
    {
        // Texts keep their quotes, so a string reading null never matches the bare null that Close
        // looks for.
        return Scalar([&text] { return Quoted(text); });
    }
    bool binary(nlohmann::json::binary_t&)
    {
        // Binary values cannot come from JSON text; "?" marks them all the same.
        return Scalar([] { return std::string("?"); });
    }
    // Both openers ignore the size hint.
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool key(nlohmann::json::string_t& name)
    {
        // A key belongs to the innermost open object.
        Frame& frame = stack.back();
        // Clearing first ensures a key the add-on does not read leaves no pending slot or child
        // role from the key before it.
        frame.pending = NoKey;
        frame.childRole = Role::None;
        // Objects off the add-on's way keep no keys at all.
        if (frame.role == Role::None)
            return true;
        bool watched = false;
        frame.childRole = ChildRole(frame.role, name, watched);
        if (!watched)
            return true;
        std::size_t at = 0;
        // A linear search is enough, because the Steps table gives at most three names per role.
        while (at < frame.keys.size() && frame.keys[at].name != name)
            ++at;
        if (at == frame.keys.size())
            frame.keys.emplace_back().name = name;
        Written& written = frame.keys[at];
        // Each writing of the key counts, so a key written twice reaches a count of 2 and is
        // reported in Close.
        ++written.count;
        // Repeats found inside an earlier value of this key belong to a value that is now being
        // replaced, so they are dropped.
        written.inside.clear();
        frame.pending = at;
        // Kept for the pointer of a child object or list opened as this key's value.
        frame.childStep = name;
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        // Returning false ends the SAX pass at the first syntax error.
        return false;
    }

private:
    // What an object or a list is on the add-on's way.
    enum class Role {
        // Off the add-on's way: nothing inside is recorded.
        None,
        // The top-level object.
        Results,
        KeyValues,
        Sources,
        SourceList,
        Source,
        Xls,
        BlockList,
        Block,
        QuantityList,
        Quantity,
        First,
        Second
    };
    // Marks that no key is waiting for a value.
    static constexpr std::size_t NoKey = static_cast<std::size_t>(-1);
    // Caps the number of values kept per key; see Note.
    static constexpr std::size_t ValuesKept = EnergyEvaluation::RepeatedKey::MaxValues;

    struct Written {
        std::string name;
        // How many times the key was written in this object.
        std::size_t count = 0;
        std::vector<std::string> values;  // the first ones
        // Holds the latest value once more values arrived than `values` can keep.
        std::string last;
        std::vector<EnergyEvaluation::RepeatedKey> inside;  // found in its (last) value
    };
    struct Frame {
        Role role = Role::None;
        // Set for an array, whose children have no keys and advance `index` instead.
        bool list = false;
        std::string pointer;            // only on the add-on's way
        std::size_t parentKey = NoKey;  // the key of the parent object whose value this is
        // Position of the next item in a list, advanced by Next after each scalar and each closed
        // child.
        std::size_t index = 0;
        std::vector<Written> keys;                         // the keys the add-on reads here
        std::vector<EnergyEvaluation::RepeatedKey> items;  // found in the items of a list
        // Index into `keys` of the key whose value comes next, or NoKey when none is waiting.
        std::size_t pending = NoKey;
        // Role of the value of the key just read; childStep holds that key's name for the child's
        // pointer.
        Role childRole = Role::None;
        std::string childStep;
    };

    // The role of the value of `name` in an object of `role`, and whether the add-on reads it.
    static Role ChildRole(Role role, const std::string& name, bool& watched)
    {
        struct Step {
            Role in;
            const char* name;
            Role role;
        };
        // Each row names, for an object of role `in`, a key the add-on reads and the role its
        // value gets; the ListEntryName rows give the one-entry form of the lists. Keys with role
        // None are watched for their own value but open nothing further.
        static constexpr Step Steps[] = {
            {Role::Results, "projectKeyValuesData", Role::KeyValues},
            {Role::Results, "energySourcesFactor", Role::Sources},
            {Role::Results, "xlsValues", Role::Xls},
            {Role::KeyValues, "grossFloorArea", Role::None},
            {Role::KeyValues, "co2emission", Role::None},
            {Role::Sources, "dataArray", Role::SourceList},
            {Role::SourceList, ListEntryName, Role::Source},
            {Role::Source, "source", Role::None},
            {Role::Source, "carbonFootprint", Role::None},
            {Role::Xls, "multiThermalBlockXLSData", Role::BlockList},
            {Role::BlockList, ListEntryName, Role::Block},
            {Role::Block, "xlsQuantities", Role::QuantityList},
            {Role::QuantityList, ListEntryName, Role::Quantity},
            {Role::Quantity, "first", Role::First},
            {Role::Quantity, "second", Role::Second},
            {Role::First, "energyCatagoriesToXLSReportDesc", Role::None},
            {Role::Second, "values", Role::None},
        };
        // The first matching row wins.
        for (const Step& step : Steps)
            if (step.in == role && name == step.name) {
                watched = true;
                return step.role;
            }
        watched = false;
        return Role::None;
    }

    // The role of item `index` of a list of `role`: of the thermal blocks only the first is read.
    static Role ItemRole(Role role, std::size_t index)
    {
        switch (role) {
            case Role::SourceList: return Role::Source;
            // Only item 0 of the thermal blocks is watched; later blocks and everything in them
            // are ignored.
            case Role::BlockList: return index == 0 ? Role::Block : Role::None;
            case Role::QuantityList: return Role::Quantity;
            default: return Role::None;
        }
    }

    static bool IsListRole(Role role)
    {
        return role == Role::SourceList || role == Role::BlockList || role == Role::QuantityList;
    }

    // A text as JSON writes it, long ones shortened.
    static std::string Quoted(const std::string& text)
    {
        // For example, a quoted text of 50 bytes is cut to 36 bytes and then ends in ...", 40
        // bytes in all.
        constexpr std::size_t Longest = 40;
        // error_handler_t::replace swaps invalid UTF-8 for a replacement character instead of
        // throwing.
        std::string quoted = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (quoted.size() <= Longest)
            return quoted;
        std::size_t cut = Longest - 4;
        // Steps back over UTF-8 continuation bytes, so the cut lands on a character's lead byte
        // and that whole character is dropped.
        while (cut > 0 && (static_cast<unsigned char>(quoted[cut]) & 0xC0) == 0x80)
            --cut;
        // An escape is not cut in two.
        const std::size_t escape = quoted.rfind('\\', cut);
        if (escape != std::string::npos && cut - escape < 6)
            cut = escape;
        return quoted.substr(0, cut) + "...\"";
    }

    // The value of the key just read, when the add-on reads it.
    void Note(const std::string& value)
    {
        // Values inside lists and values of unwatched keys are not noted.
        if (stack.empty() || stack.back().list || stack.back().pending == NoKey)
            return;
        Written& written = stack.back().keys[stack.back().pending];
        // With a limit of N, the first N-1 values are kept in order and each later one overwrites
        // `last`, so Close ends with at most N: the first ones and the final one.
        if (written.values.size() + 1 < ValuesKept)
            written.values.push_back(value);
        else
            written.last = value;
        // Clearing the slot ensures a value is noted only once for its key.
        stack.back().pending = NoKey;
    }

    template <typename Describe>
    bool Scalar(Describe describe)
    {
        // Tests the same condition as Note before calling `describe`, so nothing is formatted for
        // values that Note would drop.
        if (!stack.empty() && !stack.back().list && stack.back().pending != NoKey)
            Note(describe());
        // A scalar item in a list moves the list on to its next index.
        Next();
        return true;
    }

    void Next()
    {
        if (!stack.empty() && stack.back().list)
            ++stack.back().index;
    }

    bool Open(bool list)
    {
        Role role = Role::None;
        std::string pointer;
        std::size_t parentKey = NoKey;
        if (stack.empty()) {
            // A top-level array is off the add-on's way.
            role = list ? Role::None : Role::Results;
        } else if (const Frame& parent = stack.back(); parent.role != Role::None) {
            // Inside a list, the item's position picks the role; inside an object, the key just
            // read does.
            role = parent.list ? ItemRole(parent.role, parent.index) : parent.childRole;
            // Only an object's key can receive a child's repeats; a list collects them in `items`.
            parentKey = parent.list ? NoKey : parent.pending;
            if (role != Role::None)
                pointer = parent.pointer + "/" + (parent.list ? std::to_string(parent.index) : parent.childStep);
        }
        // The container itself is the key's value: it is noted as "an array" or "an object", which
        // also clears the pending slot.
        Note(list ? "an array" : "an object");
        // A list where the add-on reads an object holds nothing it reads.
        if (list && !IsListRole(role))
            role = Role::None;
        // A frame is pushed even off the add-on's way, so every end_object and end_array pops its
        // own frame.
        Frame& frame = stack.emplace_back();
        frame.role = role;
        frame.list = list;
        frame.pointer = std::move(pointer);
        frame.parentKey = parentKey;
        return true;
    }

    // Moving into an empty vector avoids adding its elements one by one.
    static void Append(std::vector<EnergyEvaluation::RepeatedKey>& to,
                       std::vector<EnergyEvaluation::RepeatedKey>&& more)
    {
        if (to.empty())
            to = std::move(more);
        else
            to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }

    bool Close()
    {
        Frame& frame = stack.back();
        // Repeats from list items come first, then those inside each key's value, then this
        // object's own repeated keys.
        std::vector<EnergyEvaluation::RepeatedKey> repeats = std::move(frame.items);
        for (Written& written : frame.keys) {
            Append(repeats, std::move(written.inside));
            // Folds the final value into the values shown with the key.
            if (!written.last.empty())
                written.values.push_back(std::move(written.last));
            // A key whose last value is null leaves no trace in the parsed results, so it is
            // remembered by pointer for ShapeProblemsOf.
            if (!written.values.empty() && written.values.back() == "null")
                nulls.insert(frame.pointer + "/" + written.name);
            // Keys written only once are not repeats.
            if (written.count < 2)
                continue;
            repeats.push_back({frame.pointer + "/" + written.name, written.count, std::move(written.values)});
        }
        // Read before pop_back, which destroys the frame.
        const std::size_t parentKey = frame.parentKey;
        stack.pop_back();
        // The root hands its repeats to `found`, a list item hands them to its list, and an object
        // value hands them to the key that holds it.
        if (stack.empty())
            Append(found, std::move(repeats));
        else if (stack.back().list)
            Append(stack.back().items, std::move(repeats));
        else if (parentKey != NoKey)
            Append(stack.back().keys[parentKey].inside, std::move(repeats));
        // Counts the closed container as one item of an enclosing list.
        Next();
        return true;
    }

    // One frame per open object or list, with the innermost last.
    std::vector<Frame> stack;
    std::vector<EnergyEvaluation::RepeatedKey> found;
    std::set<std::string> nulls;
};

}  // namespace

bool EnergyEvaluation::LoadResults(const std::filesystem::path& resultFile, std::string& error)
{
    // The path as text, which starts every error message.
    const std::string name = resultFile.string();
    InputFile file(resultFile, MaxResultFileBytes);
    std::string bytes;
    if (!file.ReadAll(bytes)) {
        // A file that could not be opened gets a fixed wording; any other failure uses the
        // reader's own description.
        error = name + ": " + (file.OpenFailed() ? "cannot be read" : file.Problem());
        return false;
    }
    // The text is parsed rather than the file, so ReadResults can also take text that comes from
    // elsewhere.
    return ReadResults(bytes, name, error);
}

bool EnergyEvaluation::ReadResults(const std::string& text, const std::string& name, std::string& error)
{
    // Parsed into a local first: the members change only after every check has passed, so a
    // rejected file leaves the previous results, shape problems and repeated keys as they were.
    GS::ObjectState read;
    GSErrCode err = NoError;
    JSON::ParseFault fault;
    try {
        // Running out of memory on a large file becomes an error message, not an exception leaving
        // this call.
        err = JSON::ConvertToObjectState(text.data(), text.size(), read, &fault);
    } catch (const std::bad_alloc&) {
        error = name + ": not enough memory to read the results";
        return false;
    }
    if (err == JSON::ErrTooDeep) {
        // The place of the too-deep nesting is found by a second scan of the text.
        const std::size_t at = JSON::NestingBeyond(text.data(), text.size());
        error = name + ": " + InputFile::LineAndColumn(text, at) + ": nesting deeper than " +
                std::to_string(JSON::MaxNesting) + " levels";
        return false;
    }
    if (err == JSON::ErrParse) {
        // Worded as the model loader words a syntax error, the place taken the same way.
        const std::size_t at = fault.byte == 0 ? 0 : fault.byte - 1;
        // Tells the wording whether the fault sits on a NUL byte inside the text.
        const bool atNul = at < text.size() && text[at] == '\0';
        error =
            name + ": " + InputFile::LineAndColumn(text, at) + ": " + InputFile::ParserProblem(fault.message, atNul);
        return false;
    }
    // Any other failure of the conversion is reported as the top level not being an object.
    if (err != NoError) {
        error = name + ": the results must be a JSON object";
        return false;
    }
    // A figure of the wrong type is fatal, unlike the shape problems found below.
    if (const std::string problem = NumberProblem(read); !problem.empty()) {
        error = name + ": " + problem;
        return false;
    }
    KeysAsWritten keys;
    // A second, streaming pass over the same text is needed because the parsed results keep
    // neither repeated keys nor nulls; its return value is not used.
    nlohmann::json::sax_parse(text, &keys);
    // Must come after the SAX pass, which supplies the null keys.
    shapeProblems = ShapeProblemsOf(read, keys.Nulls());
    repeatedKeys = keys.Repeated();
    // The results are kept even when shape problems or repeated keys were found.
    results = std::move(read);
    return true;
}

GS::ObjectState EnergyEvaluation::MakeSchema() const
{
    GS::ObjectState schema;
    GS::Array<GS::String> lists;
    // One schema entry per top-level field that is an object; other top-level fields cannot be
    // exported.
    results.GetFieldNames(lists);
    for (const GS::String& name : lists) {
        if (results.GetFieldType(name) != GS::ObjectState::FieldType::Object)
            continue;
        GS::ObjectState& entry = schema.AddObject(name);
        // Every entry starts disabled with a monthly level of detail; the receiving add-on turns
        // on what it wants in the schema it returns.
        entry.Add("enableExport", false);
        entry.Add("levelOfDetail", GS::UniString("Monthly"));
        GS::Array<GS::String> fields;
        // Lists the names of the object's own fields, nothing nested deeper.
        results.GetObject(name)->GetFieldNames(fields);
        GS::Array<GS::UniString> fieldNames;
        for (const GS::String& field : fields)
            fieldNames.Push(field.ToUniString());
        entry.Add("fields", fieldNames);
    }
    return schema;
}

GS::ObjectState EnergyEvaluation::SelectData(const GS::ObjectState& returnedSchema) const
{
    GS::ObjectState data;
    GS::Array<GS::String> lists;
    // The names come from the results, so entries in the returned schema that match nothing in the
    // results are ignored.
    results.GetFieldNames(lists);
    for (const GS::String& name : lists) {
        const GS::ObjectState* entry = returnedSchema.GetObject(name);
        bool wanted = false;
        // A missing entry, or an enableExport that cannot be read as a bool, counts as not wanted.
        if (entry != nullptr && entry->Get("enableExport", wanted) && wanted)
            data.Add(name, *results.GetObject(name));
    }
    return data;
}

EnergyEvaluation::ExportRun EnergyEvaluation::ExportTo(const API_ModulID& target) const
{
    ExportRun run;
    run.target = target;
    // The schema is kept in the run, so the pointer in the handle stays valid during the call and
    // the caller can inspect what was sent.
    run.schemaSent = MakeSchema();
    GSHandle schemaParams = ObjectHandle(&run.schemaSent);
    // The receiver fills run.schemaReturned through the result pointer.
    run.schemaResult = ACAPI_AddOnAddOnCommunication_Call(&target, Code("GRSC"), 1, schemaParams,
                                                          reinterpret_cast<GSPtr>(&run.schemaReturned), false);
    // The handle is freed whatever the call returned.
    BMKillHandle(&schemaParams);
    // A refused schema ends the run before any data is selected, leaving dataDelivered false.
    if (run.schemaResult != NoError)
        return run;

    run.dataSent = SelectData(run.schemaReturned);
    // When nothing is enabled no data command is sent and dataDelivered stays false, which
    // DeliverToAll reports as asking for none.
    if (run.dataSent.IsEmpty())
        return run;
    GSHandle dataParams = ObjectHandle(&run.dataSent);
    run.dataResult = ACAPI_AddOnAddOnCommunication_Call(&target, Code("SRDT"), 1, dataParams, nullptr, false);
    // Set once the call was made, whatever it returned; dataResult tells whether it succeeded.
    run.dataDelivered = true;
    BMKillHandle(&dataParams);
    return run;
}

std::vector<EnergyEvaluation::ExportRun> EnergyEvaluation::ExportToAll() const
{
    std::vector<ExportRun> runs;
    std::vector<ExportTarget> registered = targets;  // a target may unregister while it runs
    // One run per target, in registration order.
    for (const ExportTarget& target : registered)
        runs.push_back(ExportTo(target.mdid));
    return runs;
}

bool EnergyEvaluation::DeliverToAll(std::string& error) const
{
    // An empty registry is an error, not a success with nothing sent.
    if (targets.empty()) {
        error = "no add-on is registered to receive the energy-evaluation results";
        return false;
    }
    // Every target is exported to before any run is checked, so the first failure is reported only
    // after all add-ons were called.
    for (const ExportRun& run : ExportToAll()) {
        char target[32];
        // Both parts of the id appear as eight hex digits each; developer 1 and local 255 give
        // "00000001:000000FF", 17 characters, which fits the buffer.
        std::snprintf(target, sizeof target, "%08X:%08X", static_cast<unsigned>(run.target.developerID),
                      static_cast<unsigned>(run.target.localID));
        // The checks follow the order of the run's steps, and the first failing target ends the
        // loop.
        if (run.schemaResult != NoError) {
            error = std::string("add-on ") + target + " refused the result schema (error " +
                    std::to_string(run.schemaResult) + ")";
            return false;
        }
        if (!run.dataDelivered) {
            error = std::string("add-on ") + target + " asked for none of the results";
            return false;
        }
        if (run.dataResult != NoError) {
            error = std::string("add-on ") + target + " could not take the results (error " +
                    std::to_string(run.dataResult) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace Host
