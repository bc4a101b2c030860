// The host's state behind the ACAPI functions: the open project and what goes with it while
// the host runs (current window and database, the undoable command in progress, handlers).
// Also the conversions between the project's plain data and the ACAPI records.
#pragma once

#include "ProjectModel.hpp"

#include "ACAPI/Attribute.hpp"
#include "ACAPI/Element.hpp"
#include "ACAPI/ElementEdit.hpp"
#include "ACAPI/View.hpp"
#include "ACAPI/Errors.hpp"
#include "ACAPI/LibraryPart.hpp"
#include "ACAPI/PropertyTypes.hpp"
#include "ACAPI/Teamwork.hpp"
#include "GS/HashSet.hpp"
#include "GS/UniString.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Host {

struct Session {
    Project project = NewEmptyProject();
    int currentWindowType = FloorPlanWindow;
    Guid currentDatabase;  // null: the floor plan
    bool inUndoableCommand = false;
    // The elements as they were when the running command first changed one. The rest of the
    // project is kept whole for every command; the elements, by far its largest part, only
    // when a command changes them, which most (settings, materials, properties) do not.
    std::optional<std::vector<Element>> elementsBeforeCommand;
    std::vector<std::string> undoSteps;
    // The prompts of the point requests, oldest first.
    std::vector<std::string> pointPrompts;
    APILockChangeHandlerProc* lockHandler = nullptr;
    std::optional<GS::HashSet<API_Guid>> lockFilter;
    // The user's change of an element being notified: the element as it was and, for an
    // edit, the transformation.
    std::optional<Element> notifiedParent;
    std::optional<API_ActTranPars> notifiedTran;
    // The elements whose changes add-ons asked to be told of.
    std::vector<Guid> observed;
    // What the window was last zoomed to.
    std::optional<API_Box> zoomBox;
};

Session& CurrentSession();
inline Project& CurrentProject()
{
    return CurrentSession().project;
}
// The current database, falling back to the floor plan.
Guid CurrentDatabaseGuid();

// What a change needs. Each area is guarded by a lockable set in Teamwork.
enum class ChangeArea { Model, PropertiesAndClassifications, BuildingMaterials, Layers };
// NoError when the project may be changed now: inside an undoable command and, in Teamwork,
// with the area's set reserved by the current user.
GSErrCode CheckChange(ChangeArea area);
// To be called before anything changes an element, so that a failed command can put them back.
void KeepElementsForUndo();
// The area that guards changes of an attribute type.
ChangeArea AreaOf(int attributeType);

// Tells the add-on's reservation handler that a set changed hands.
void NotifyReservationChange(const LockableSet& set);

// Conversions
// A number kept most significant byte first, read or written in the machine's order.
template <typename T>
constexpr T BigEndian(T value)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::big)
        return value;
    else if constexpr (sizeof(T) == 4)
        return __builtin_bswap32(value);
    else
        return __builtin_bswap16(value);
}

// The project keeps a GUID's sixteen bytes in the order its text form shows them; the record
// keeps its first three groups as numbers. Converted for every definition, value and
// classification item a read hands out, so kept to a few instructions.
inline API_Guid ToApi(const Guid& g)
{
    API_Guid a;
    std::uint32_t first;
    std::uint16_t second, third;
    std::memcpy(&first, g.bytes.data(), 4);
    std::memcpy(&second, g.bytes.data() + 4, 2);
    std::memcpy(&third, g.bytes.data() + 6, 2);
    a.data1 = BigEndian(first);
    a.data2 = BigEndian(second);
    a.data3 = BigEndian(third);
    std::memcpy(a.data4, g.bytes.data() + 8, 8);
    return a;
}

inline Guid FromApi(const API_Guid& a)
{
    Guid g;
    const std::uint32_t first = BigEndian(static_cast<std::uint32_t>(a.data1));
    const std::uint16_t second = BigEndian(static_cast<std::uint16_t>(a.data2));
    const std::uint16_t third = BigEndian(static_cast<std::uint16_t>(a.data3));
    std::memcpy(g.bytes.data(), &first, 4);
    std::memcpy(g.bytes.data() + 4, &second, 2);
    std::memcpy(g.bytes.data() + 6, &third, 2);
    std::memcpy(g.bytes.data() + 8, a.data4, 8);
    return g;
}
GS::UniString ToUni(const std::string& text);
std::string FromUni(const GS::UniString& text);
// Copies UTF-8 text into a fixed char field, cut at a character boundary, zero-terminated.
void CopyToField(const std::string& text, char* field, std::size_t size);
void CopyToField(const std::string& text, GS::uchar_t* field, std::size_t units);
std::string FieldToString(const GS::uchar_t* field, std::size_t units);

API_PropertyGroup ToApi(const PropertyGroup& group);
API_PropertyDefinition ToApi(const PropertyDefinition& def, const Guid& group);
// The same into a record that may hold an earlier definition: every field is written.
void FillApi(const PropertyDefinition& def, const Guid& group, API_PropertyDefinition& out);
// The API form of a value under its definition.
API_PropertyValue ToApi(const PropertyValue& value, const PropertyDefinition& def);
// Checks an API value against the definition and converts it; nullopt when it does not fit.
std::optional<PropertyValue> FromApi(const API_PropertyValue& value, const PropertyDefinition& def);
// Checks and converts a definition record (without the guid and group). APIERR_BADPROPERTY
// with a definition the host cannot keep.
GSErrCode FromApi(const API_PropertyDefinition& api, PropertyDefinition& out);

// The properties of one owner (an element or an attribute).
struct PropertyOwner {
    std::vector<Guid>* classifications;
    std::vector<StoredValue>* values;
};
bool IsAvailable(const PropertyDefinition& def, const std::vector<Guid>& classifications);
GSErrCode GetAvailableDefinitions(const std::vector<Guid>& classifications, API_PropertyDefinitionFilter filter,
                                  GS::Array<API_PropertyDefinition>& definitions);
GSErrCode GetValues(const std::vector<Guid>& classifications, const std::vector<StoredValue>& values,
                    const GS::Array<API_PropertyDefinition>& definitions, GS::Array<API_Property>& properties);
// Checks all, then writes all: a refusal leaves the owner as it was.
GSErrCode SetValues(PropertyOwner owner, const GS::Array<API_Property>& properties);
GSErrCode GetClassifications(const std::vector<Guid>& classifications, GS::Array<GS::Pair<API_Guid, API_Guid>>& pairs);
GSErrCode AddClassification(std::vector<Guid>& classifications, const API_Guid& item);

// Whether elements of the type are placed from a library part (and so carry its parameters).
bool HasLibraryPart(int type);
// Why the host would refuse to change or delete the element, or NoError.
GSErrCode EditRefusal(const Element& e);
// The element of `guid` for the running command to change: APIERR_BADID when there is none,
// else why the host would refuse the change (no command, a locked element or layer), or NoError.
GSErrCode ElementToChange(const API_Guid& guid, Element*& element);
// Fills the memo parts of `mask` beyond the parameters: a view line's points, a column's or a
// beam's segments and other part lists, a roof's trims. APIERR_MEMFULL leaves what was filled
// for the caller to release.
GSErrCode FillMemoExtras(const Element& e, UInt64 mask, API_ElementMemo& memo);
// Moves, rotates, mirrors or elevates the element's position, angle and height as the edit
// says; false for an edit the stand-in does not apply.
bool TransformElement(Element& e, const API_EditPars& pars);

// Parameter lists: the project's parameters to a handle of records, and back.
API_AddParType** ToHandle(const std::vector<Parameter>& parameters);
// nullopt when the handle is not a list of well-formed records.
std::optional<std::vector<Parameter>> FromHandle(API_AddParType** handle);
void DisposeParameterHandle(API_AddParType*** handle);

// Tool defaults that add-ons changed (ACAPI_Element_ChangeDefaults): puts the changed default
// of `element.header.type` and its parameters (into `memo`, when given) in place of the
// tool's own; NoError and nothing changed when the add-ons left that tool alone.
GSErrCode ApplyChangedDefaults(API_Element& element, API_ElementMemo* memo);
// The changed default parameters of a tool whose default is part `libInd`, or null.
const std::vector<Parameter>* ChangedDefaultParameters(int type, Int32 libInd);

}  // namespace Host
