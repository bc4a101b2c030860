// The tools' default elements as add-ons changed them. They belong to the running host, not
// to a project: they outlive the opening of another project, as the tool settings do.
#include "Session.hpp"

#include "ACAPI/ElementDefaults.hpp"

#include <map>

using namespace Host;

namespace {

// There is at most one changed default per element type. An empty parameters optional means no
// parameters were given, which differs from a given empty list.
struct ChangedDefault {
    API_Element element;
    std::optional<std::vector<Parameter>> parameters;
};

std::map<int, ChangedDefault>& ChangedDefaults()
{
    // The map is a function-local static, so it is created on first use and shared by every call
    // for the life of the host.
    static std::map<int, ChangedDefault> defaults;
    return defaults;
}

Int32 LibraryIndex(const API_Element& e)
{
    // Only types with a library part have an index here. Every other type gives 0, which
    // ChangeDefaults treats as no part to check.
    switch (e.header.type.typeID) {
        case API_WindowID: return e.window.openingBase.libInd;
        case API_DoorID: return e.door.openingBase.libInd;
        case API_ObjectID: return e.object.libInd;
        case API_LampID: return e.lamp.libInd;
        case API_ZoneID: return e.zone.libInd;
        default: return 0;
    }
}

}  // namespace

GSErrCode ACAPI_Element_ChangeDefaults(API_Element* element, API_ElementMemo* memo, const API_Element*)
{
    if (element == nullptr || element->header.type.typeID == API_ZombieElemID)
        return APIERR_BADPARS;
    int type = element->header.type.typeID;
    Int32 libInd = LibraryIndex(*element);
    // A nonzero library index must name a part in the current project.
    if (libInd != 0 && CurrentProject().FindLibraryPart(libInd) == nullptr)
        return APIERR_BADINDEX;
    ChangedDefault changed;
    changed.element = *element;
    // The guid is cleared, so elements filled from this default carry no existing element's
    // identity.
    changed.element.header.guid = APINULLGuid;
    if (memo != nullptr && memo->params != nullptr && HasLibraryPart(type)) {
        changed.parameters = FromHandle(memo->params);
        if (!changed.parameters)
            return APIERR_BADPARS;
    }
    // A new default replaces any earlier one for the same type as a whole, parameters included.
    ChangedDefaults()[type] = std::move(changed);
    return NoError;
}

namespace Host {

GSErrCode ApplyChangedDefaults(API_Element& element, API_ElementMemo* memo)
{
    auto found = ChangedDefaults().find(element.header.type.typeID);
    if (found == ChangedDefaults().end())
        return NoError;
    element = found->second.element;
    if (memo != nullptr && found->second.parameters) {
        memo->params = ToHandle(*found->second.parameters);
        // A null handle counts as a failure only when there were parameters to convert.
        if (memo->params == nullptr && !found->second.parameters->empty())
            return APIERR_MEMFULL;
    }
    return NoError;
}

const std::vector<Parameter>* ChangedDefaultParameters(int type, Int32 libInd)
{
    auto found = ChangedDefaults().find(type);
    // Parameters are returned only when the stored default names the same library part as asked. A
    // default for an object with part 5 gives nothing when part 7 is asked for.
    if (found == ChangedDefaults().end() || LibraryIndex(found->second.element) != libInd || !found->second.parameters)
        return nullptr;
    return &*found->second.parameters;
}

}  // namespace Host
