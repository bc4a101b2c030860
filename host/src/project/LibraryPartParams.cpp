// The parameter session of a library part, and the unique id of an element's part.
#include "Session.hpp"

#include "ACAPI/LibraryPartParams.hpp"

#include <cstring>
#include <optional>

using namespace Host;

namespace {

// The working copy of a part's a, b and parameters, held between OpenParameters and
// CloseParameters.
struct ParameterSession {
    double a = 0.0, b = 0.0;
    std::vector<Parameter> parameters;
};

// The open session; the stand-in has no parameter script, so the working copy changes only
// where a parameter is changed.
std::optional<ParameterSession>& OpenSession()
{
    // A single session for the whole process; it lives until CloseParameters resets it.
    static std::optional<ParameterSession> session;
    return session;
}

}  // namespace

// Opens from an element when owner->guid is set, or else from a part index and tool type. It is
// refused while another session is open, so each open must be matched by a close. Nothing is
// stored unless every lookup succeeds.
GSErrCode ACAPI_LibraryPart_OpenParameters(API_ParamOwnerType* owner)
{
    if (owner == nullptr)
        return APIERR_BADPARS;
    if (OpenSession())
        return APIERR_REFUSEDCMD;
    Project& p = CurrentProject();
    ParameterSession session;
    if (owner->guid != APINULLGuid) {
        const Element* e = p.FindElement(FromApi(owner->guid));
        if (e == nullptr || !HasLibraryPart(e->type))
            return APIERR_BADID;
        const LibraryPart* part = p.FindLibraryPart(e->libraryPart);
        if (part == nullptr)
            return APIERR_BADINDEX;
        session.a = part->a;
        session.b = part->b;
        // An element keeps its own parameters only when it has any; an element with none gets its
        // part's defaults.
        session.parameters = e->extra->parameters.empty() ? part->parameters : e->extra->parameters;
    } else {
        const LibraryPart* part = p.FindLibraryPart(owner->libInd);
        if (part == nullptr)
            return APIERR_BADINDEX;
        session.a = part->a;
        session.b = part->b;
        // The tool's default of that part, with the parameters an add-on gave it, or else the
        // part's own defaults.
        const std::vector<Parameter>* changed = ChangedDefaultParameters(owner->type.typeID, owner->libInd);
        session.parameters = changed != nullptr ? *changed : part->parameters;
    }
    OpenSession() = std::move(session);
    return NoError;
}

// Hands out a fresh handle of the working copy on each call. A null handle counts as a failure
// only when there are parameters to copy.
GSErrCode ACAPI_LibraryPart_GetActParameters(API_GetParamsType* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    if (!OpenSession())
        return APIERR_NOTINIT;
    params->a = OpenSession()->a;
    params->b = OpenSession()->b;
    params->params = ToHandle(OpenSession()->parameters);
    if (params->params == nullptr && !OpenSession()->parameters.empty())
        return APIERR_MEMFULL;
    return NoError;
}

GSErrCode ACAPI_LibraryPart_ChangeAParameter(API_ChangeParamType* change)
{
    if (change == nullptr)
        return APIERR_BADPARS;
    if (!OpenSession())
        return APIERR_NOTINIT;
    // The name is taken up to its NUL or the field size, and only the first parameter with that
    // name is changed.
    std::string name(change->name, strnlen(change->name, sizeof change->name));
    for (Parameter& par : OpenSession()->parameters) {
        if (par.name != name)
            continue;
        // Arrays, separators and titles cannot take a single value; refusing them leaves the
        // session unchanged.
        if (par.isArray || par.type == SeparatorParameter || par.type == TitleParameter)
            return APIERR_BADPARS;
        // Text parameters take uStrValue and all others take realValue; the other field of the
        // request is ignored.
        if (IsTextParameter(par.type))
            par.text = FieldToString(change->uStrValue, 256);
        else
            par.number = change->realValue;
        return NoError;
    }
    return APIERR_BADNAME;
}

// Discards the working copy; nothing is written back to an element or a part here.
GSErrCode ACAPI_LibraryPart_CloseParameters()
{
    if (!OpenSession())
        return APIERR_NOTINIT;
    OpenSession().reset();
    return NoError;
}

// Serves only elements of library-part kinds that lie in the current database. An element with a
// null database counts as being on the floor plan, when the project has one. The id is copied into
// a 128-character field of `unId`.
GSErrCode ACAPI_LibraryPart_GetElemLibPartUnId(const API_Elem_Head* elemHead, char* unId)
{
    if (elemHead == nullptr || unId == nullptr)
        return APIERR_BADPARS;
    Project& p = CurrentProject();
    const Element* e = p.FindElement(FromApi(elemHead->guid));
    if (e == nullptr || !HasLibraryPart(e->type))
        return APIERR_BADID;
    Guid database = e->database.IsNull() && p.FloorPlan() != nullptr ? p.FloorPlan()->guid : e->database;
    if (database != CurrentDatabaseGuid())
        return APIERR_BADID;
    const LibraryPart* part = p.FindLibraryPart(e->libraryPart);
    if (part == nullptr)
        return APIERR_BADINDEX;
    CopyToField(part->unId, unId, 128);
    return NoError;
}
