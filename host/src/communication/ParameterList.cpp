// Parameter lists for calls between add-ons. The handle holds a tagged pointer to the list, so
// that a handle that is not a parameter list (or one already freed) is refused instead of
// read as one.
#include "ACAPI/AddOnIntegration.hpp"
#include "ACAPI/Errors.hpp"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One parameter. Every value slot is stored whatever the type, and `type` says which slot the
// caller meant.
struct Record {
    std::string name;
    Int32 type = 0;
    Int32 intValue = 0;
    double floatValue = 0.0;
    std::string text;
    void* pointer = nullptr;
    GSHandle handle = nullptr;
};

struct ParameterList {
    std::vector<std::unique_ptr<Record>> records;  // stable addresses: readers keep name pointers
};

// The bytes a list handle holds: a tag marking it as a list, then the list's address.
struct HandleContent {
    UInt64 tag;
    ParameterList* list;
};

constexpr UInt64 ListTag = 0x4D44434C4C495354ull;  // "MDCLLIST"

ParameterList* ListOf(GSHandle params)
{
    // A handle is taken as a list only if its size is exactly that of HandleContent and it starts
    // with ListTag; anything else gives null.
    if (params == nullptr || *params == nullptr ||
        BMGetHandleSize(params) != static_cast<GSSize>(sizeof(HandleContent)))
        return nullptr;
    HandleContent content;
    // Copied out with memcpy, so the handle's bytes need no particular alignment.
    std::memcpy(&content, *params, sizeof content);
    return content.tag == ListTag ? content.list : nullptr;
}

bool IsKnownType(Int32 type)
{
    // Accepts the types from MDCLPar_string through MDCLPar_handle, both included.
    return type >= MDCLPar_string && type <= MDCLPar_handle;
}

Record* FindRecord(ParameterList& list, const API_MDCLParameter& parameter)
{
    // A positive index wins over the name and counts from 1: with two records, index 2 finds the
    // second and index 3 finds nothing.
    if (parameter.index > 0)
        return static_cast<std::size_t>(parameter.index) <= list.records.size()
                   ? list.records[parameter.index - 1].get()
                   : nullptr;
    // Index 0 searches by name; a negative index, or no name, finds nothing.
    if (parameter.index < 0 || parameter.name == nullptr)
        return nullptr;
    for (auto& record : list.records)
        if (record->name == parameter.name)
            return record.get();
    return nullptr;
}

void StoreValue(Record& record, const API_MDCLParameter& parameter)
{
    record.intValue = parameter.int_par;
    record.floatValue = parameter.float_par;
    // The text is copied, so the caller's string need not outlive the call; a null string becomes
    // empty.
    record.text = parameter.string_par != nullptr ? parameter.string_par : "";
    // Pointers and handles are stored as given; the list does not free what they point to.
    record.pointer = parameter.ptr_par;
    record.handle = parameter.handle_par;
}

}  // namespace

GSErrCode ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    *params = nullptr;
    // Allocated cleared, so a handle that is never filled carries no tag.
    GSHandle handle = BMAllocateHandle(sizeof(HandleContent), ALLOCATE_CLEAR, 0);
    if (handle == nullptr)
        return APIERR_MEMFULL;
    // The list is owned through the raw pointer in the handle until FreeMDCLParameterList deletes
    // it.
    HandleContent content{ListTag, new ParameterList()};
    std::memcpy(*handle, &content, sizeof content);
    *params = handle;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    // Freeing a null handle succeeds and does nothing.
    if (*params == nullptr)
        return NoError;
    ParameterList* list = ListOf(*params);
    // A handle that is not a list is refused and left as it is.
    if (list == nullptr)
        return APIERR_BADPARS;
    delete list;
    // Clear the tag first: a stale copy of the handle must not pass as a list.
    std::memset(**params, 0, sizeof(HandleContent));
    BMKillHandle(params);
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum(GSHandle params, Int32* nPars)
{
    ParameterList* list = ListOf(params);
    if (list == nullptr || nPars == nullptr)
        return APIERR_BADPARS;
    *nPars = static_cast<Int32>(list->records.size());
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_AddMDCLParameter(GSHandle params, const API_MDCLParameter* parameter)
{
    ParameterList* list = ListOf(params);
    if (list == nullptr || parameter == nullptr || !IsKnownType(parameter->type))
        return APIERR_BADPARS;
    // Names must be non-empty and unique within the list; a duplicate is refused rather than
    // replacing the old record.
    if (parameter->name == nullptr || parameter->name[0] == '\0')
        return APIERR_BADNAME;
    for (const auto& record : list->records)
        if (record->name == parameter->name)
            return APIERR_BADNAME;
    auto record = std::make_unique<Record>();
    record->name = parameter->name;
    record->type = parameter->type;
    StoreValue(*record, *parameter);
    list->records.push_back(std::move(record));
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameter(GSHandle params, API_MDCLParameter* parameter)
{
    ParameterList* list = ListOf(params);
    if (list == nullptr || parameter == nullptr)
        return APIERR_BADPARS;
    Record* record = FindRecord(*list, *parameter);
    if (record == nullptr)
        return parameter->index != 0 ? APIERR_BADINDEX : APIERR_BADNAME;
    // Writes back the record's 1-based position, so a lookup by name also learns its index.
    for (std::size_t i = 0; i < list->records.size(); ++i)
        if (list->records[i].get() == record)
            parameter->index = static_cast<Int32>(i + 1);
    // The name points into the record, so it stays valid until the list is freed.
    parameter->name = record->name.c_str();
    parameter->type = record->type;
    parameter->int_par = record->intValue;
    parameter->float_par = record->floatValue;
    // A text is handed out only for a string parameter; every other type gets null there.
    parameter->string_par = record->type == MDCLPar_string ? record->text.c_str() : nullptr;
    parameter->ptr_par = record->pointer;
    parameter->handle_par = record->handle;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(GSHandle params, const API_MDCLParameter* parameter)
{
    ParameterList* list = ListOf(params);
    if (list == nullptr || parameter == nullptr)
        return APIERR_BADPARS;
    Record* record = FindRecord(*list, *parameter);
    if (record == nullptr)
        return parameter->index != 0 ? APIERR_BADINDEX : APIERR_BADNAME;
    // The kind of a record is fixed when it is added; the answer must come in the same kind.
    if (parameter->type != record->type)
        return APIERR_BADPARS;
    // Overwrites every value slot, not only the one of its type, while the name and type stay as
    // they were.
    StoreValue(*record, *parameter);
    return NoError;
}
