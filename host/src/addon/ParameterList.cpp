// Parameter lists for calls between add-ons. The handle the caller holds carries only the
// address of the host's own list object; the host keeps the set of lists it handed out, so a
// stray or released handle is refused instead of being read.
#include "ACAPI/AddOnIntegration.hpp"
#include "ACAPI/Errors.hpp"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// One named parameter. Every value field is stored whatever the type, so a Get returns exactly
// what Add or Change stored.
struct Record {
    std::string name;
    Int32       type = 0;
    Int32       intValue = 0;
    double      floatValue = 0.0;
    // Holds its own copy of the caller's string.
    std::string stringValue;
    void*       pointerValue = nullptr;
    GSHandle    handleValue = nullptr;
};

struct ParameterList {
    std::vector<Record> records;
};

// Every list created and not yet freed. ListOf accepts only these addresses.
std::unordered_set<ParameterList*>& LiveLists()
{
    static std::unordered_set<ParameterList*> lists;
    return lists;
}

ParameterList* ListOf(GSHandle params)
{
    // The handle must hold exactly one pointer's worth of bytes; any other size is refused.
    if (params == nullptr || *params == nullptr || BMGetHandleSize(params) != static_cast<GSSize>(sizeof(ParameterList*)))
        return nullptr;
    ParameterList* list = nullptr;
    // The pointer is read from the handle's bytes and used only if LiveLists still contains it.
    std::memcpy(&list, *params, sizeof list);
    return LiveLists().count(list) != 0 ? list : nullptr;
}

bool KnownType(Int32 type)
{
    // Accepts every type number from MDCLPar_string through MDCLPar_handle.
    return type >= MDCLPar_string && type <= MDCLPar_handle;
}

void SetValue(Record& record, const API_MDCLParameter& parameter)
{
    record.type = parameter.type;
    record.intValue = parameter.int_par;
    record.floatValue = parameter.float_par;
    // A null string is stored as empty.
    record.stringValue = parameter.string_par != nullptr ? parameter.string_par : "";
    record.pointerValue = parameter.ptr_par;
    record.handleValue = parameter.handle_par;
}

Record* Find(ParameterList& list, const API_MDCLParameter& parameter)
{
    // A positive index is 1-based and takes precedence over the name. Index 2 finds records[1],
    // and an index past the end fails without trying the name. Zero or a negative index means
    // lookup by name.
    if (parameter.index > 0)
        return parameter.index <= static_cast<Int32>(list.records.size()) ? &list.records[parameter.index - 1] : nullptr;
    if (parameter.name == nullptr)
        return nullptr;
    for (Record& record : list.records)
        if (record.name == parameter.name)
            return &record;
    return nullptr;
}

}  // namespace

GSErrCode ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    // Cleared on allocation, then filled with the new list's address.
    GSHandle handle = BMAllocateHandle(sizeof(ParameterList*), ALLOCATE_CLEAR, 0);
    if (handle == nullptr)
        return APIERR_MEMFULL;
    auto* list = new ParameterList;
    std::memcpy(*handle, &list, sizeof list);
    LiveLists().insert(list);
    *params = handle;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    ParameterList* list = ListOf(*params);
    if (list == nullptr)
        return APIERR_BADPARS;
    // The address is taken out of the live set before deletion, so a later use of this handle is
    // refused.
    LiveLists().erase(list);
    delete list;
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
    if (list == nullptr || parameter == nullptr || !KnownType(parameter->type))
        return APIERR_BADPARS;
    // A null or empty name, or one already in the list, gives APIERR_BADNAME.
    if (parameter->name == nullptr || parameter->name[0] == '\0')
        return APIERR_BADNAME;
    for (const Record& record : list->records)
        if (record.name == parameter->name)
            return APIERR_BADNAME;
    Record record;
    record.name = parameter->name;
    SetValue(record, *parameter);
    // Appended, so its index is the new record count.
    list->records.push_back(std::move(record));
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameter(GSHandle params, API_MDCLParameter* parameter)
{
    ParameterList* list = ListOf(params);
    if (list == nullptr || parameter == nullptr)
        return APIERR_BADPARS;
    Record* record = Find(*list, *parameter);
    if (record == nullptr)
        return APIERR_BADINDEX;
    // The index is worked out from the record's position, so a lookup by name also returns the
    // index.
    parameter->index = static_cast<Int32>(record - list->records.data()) + 1;
    // These pointers point into the list's own strings. They stay valid only until the list is
    // changed, added to or freed.
    parameter->name = record->name.c_str();
    parameter->type = record->type;
    parameter->int_par = record->intValue;
    parameter->float_par = record->floatValue;
    parameter->string_par = record->stringValue.c_str();
    parameter->ptr_par = record->pointerValue;
    parameter->handle_par = record->handleValue;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(GSHandle params, const API_MDCLParameter* parameter)
{
    ParameterList* list = ListOf(params);
    if (list == nullptr || parameter == nullptr || !KnownType(parameter->type))
        return APIERR_BADPARS;
    Record* record = Find(*list, *parameter);
    if (record == nullptr)
        return APIERR_BADINDEX;
    // The name is kept, and every value field, including the type, is overwritten.
    SetValue(*record, *parameter);
    return NoError;
}
