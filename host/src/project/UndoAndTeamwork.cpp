// Undoable commands, Teamwork reservations and the project information.
#include "Session.hpp"

#include "ACAPI/ProjectInfo.hpp"
#include "ACAPI/Teamwork.hpp"
#include "ACAPI/Undo.hpp"

using namespace Host;

// Runs one command at a time; a nested call is refused. A failure, as an error code or as an
// exception turned into APIERR_GENERAL, puts the project back as it was; success records
// undoString in undoSteps.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString, const std::function<GSErrCode()>& command)
{
    Session& s = CurrentSession();
    if (s.inUndoableCommand)
        return APIERR_REFUSEDCMD;
    if (!command)
        return APIERR_BADPARS;
    // The project is kept so that a failed command leaves no trace, as the host's undo would
    // have it: all but the elements now, the elements when the command first changes one.
    std::vector<Element> elements = std::move(s.project.elements);
    std::optional<Project> kept;
    try {
        kept.emplace(s.project);
    } catch (...) {
        s.project.elements = std::move(elements);
        throw;
    }
    Project& before = *kept;
    s.project.elements = std::move(elements);
    // Cleared so that only a snapshot taken during this command can be used; it stays empty unless
    // the command changes an element.
    s.elementsBeforeCommand.reset();
    s.inUndoableCommand = true;
    GSErrCode result;
    try {
        result = command();
    } catch (...) {
        result = APIERR_GENERAL;
    }
    // Cleared on every path, because an exception from the command was caught above.
    s.inUndoableCommand = false;
    std::optional<std::vector<Element>> elementsBefore = std::move(s.elementsBeforeCommand);
    s.elementsBeforeCommand.reset();
    if (result != NoError) {
        // With no snapshot, no element was changed, so the current elements are the originals and
        // are kept; the saved copy then replaces everything else.
        elements = elementsBefore ? std::move(*elementsBefore) : std::move(s.project.elements);
        s.project = std::move(before);
        s.project.elements = std::move(elements);
        return result;
    }
    s.undoSteps.push_back(FromUni(undoString));
    return NoError;
}

// Linear search comparing each set's stored guid with the converted id; null when no set matches.
static LockableSet* FindSet(const API_Guid& objectId)
{
    Guid g = FromApi(objectId);
    for (auto& set : CurrentProject().teamwork.lockableSets)
        if (set.guid == g)
            return &set;
    return nullptr;
}

namespace Host {

// Tells the handler the set's current owner, so a caller changes the owner first; 0 means the set
// was released.
void NotifyReservationChange(const LockableSet& set)
{
    Session& s = CurrentSession();
    if (s.lockHandler == nullptr)
        return;
    API_Guid id = ToApi(set.guid);
    // With no filter, every set is reported; with an empty filter, none is.
    if (s.lockFilter && !s.lockFilter->Contains(id))
        return;
    s.lockHandler(id, static_cast<short>(set.owner));
}

}  // namespace Host

API_Guid ACAPI_Teamwork_FindLockableObjectSet(const GS::UniString& objectSetName)
{
    LockableSet* set = CurrentProject().FindLockableSet(FromUni(objectSetName));
    return set != nullptr ? ToApi(set->guid) : APINULLGuid;
}

API_LockableStatus ACAPI_Teamwork_GetLockableStatus(const API_Guid& objectId, GS::PagedArray<short>* conflicts)
{
    Project& p = CurrentProject();
    LockableSet* set = FindSet(objectId);
    // Checked in this order: no Teamwork or unknown set, then own, then someone else's (their id
    // added to conflicts), then free, which is only Free while online.
    if (!p.teamwork.enabled || set == nullptr)
        return APILockableStatus_NotExist;
    if (set->owner == p.info.userId)
        return APILockableStatus_Editable;
    if (set->owner != 0) {
        if (conflicts != nullptr)
            conflicts->Push(static_cast<short>(set->owner));
        return APILockableStatus_Locked;
    }
    return p.teamwork.online ? APILockableStatus_Free : APILockableStatus_NotAvailable;
}

bool ACAPI_Teamwork_IsOnline()
{
    const Teamwork& tw = CurrentProject().teamwork;
    return tw.enabled && tw.online;
}

GSErrCode ACAPI_Teamwork_ProjectSharing(API_SharingInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    const Project& p = CurrentProject();
    if (!p.teamwork.enabled)
        return APIERR_NOTEAMWORKPROJECT;
    info->users.Clear();
    for (const auto& m : p.teamwork.members) {
        API_UserInfo u;
        u.userId = static_cast<short>(m.id);
        u.loginName = ToUni(m.login);
        u.fullName = ToUni(m.fullName);
        // Only the current user is ever shown as connected, and only while online.
        u.connected = p.teamwork.online && m.id == p.info.userId;
        info->users.Push(u);
    }
    return NoError;
}

GSErrCode ACAPI_Teamwork_ReserveLockable(const API_Guid& objectId, GS::PagedArray<short>* conflicts, bool)
{
    Project& p = CurrentProject();
    if (!p.teamwork.enabled)
        return APIERR_NOTEAMWORKPROJECT;
    LockableSet* set = FindSet(objectId);
    if (set == nullptr)
        return APIERR_BADID;
    if (!p.teamwork.online)
        return APIERR_REFUSEDCMD;
    // Reserving a set the user already holds succeeds without notifying the handler.
    if (set->owner == p.info.userId)
        return NoError;
    if (set->owner != 0) {
        if (conflicts != nullptr)
            conflicts->Push(static_cast<short>(set->owner));
        return APIERR_NOTMINE;
    }
    set->owner = p.info.userId;
    NotifyReservationChange(*set);
    return NoError;
}

GSErrCode ACAPI_Teamwork_ReleaseLockable(const API_Guid& objectId, bool)
{
    Project& p = CurrentProject();
    if (!p.teamwork.enabled)
        return APIERR_NOTEAMWORKPROJECT;
    LockableSet* set = FindSet(objectId);
    if (set == nullptr)
        return APIERR_BADID;
    if (!p.teamwork.online)
        return APIERR_REFUSEDCMD;
    // A free set also gives APIERR_NOTMINE, since its owner 0 is not the user's id.
    if (set->owner != p.info.userId)
        return APIERR_NOTMINE;
    set->owner = 0;
    NotifyReservationChange(*set);
    return NoError;
}

GSErrCode ACAPI_Notification_CatchLockableReservationChange(APILockChangeHandlerProc* handlerProc,
                                                            const GS::HashSet<API_Guid>* filter)
{
    Session& s = CurrentSession();
    // Replaces any earlier handler; a null handler turns notifications off, and the filter is
    // copied, not referenced.
    s.lockHandler = handlerProc;
    if (filter != nullptr)
        s.lockFilter = *filter;
    else
        s.lockFilter.reset();
    return NoError;
}

GSErrCode ACAPI_ProjectOperation_Project(API_ProjectInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    const Project& p = CurrentProject();
    // Deletes what the field points to, so each field must be null or made with new; empty text
    // leaves the field null.
    auto replace = [](GS::UniString*& field, const std::string& text) {
        delete field;
        field = text.empty() ? nullptr : new GS::UniString(ToUni(text));
    };
    info->untitled = p.info.untitled;
    info->teamwork = p.teamwork.enabled;
    info->userId = static_cast<short>(p.info.userId);
    replace(info->location, p.info.untitled ? std::string() : p.info.path);
    replace(info->location_team, p.teamwork.enabled ? "teamwork://server/" + p.info.name : std::string());
    std::string folder = p.info.path;
    auto slash = folder.find_last_of('/');
    // The folder is the path before its last '/': "/a/b/p.pln" gives "/a/b"; a path with no slash
    // gives null.
    replace(info->projectPath, slash == std::string::npos ? std::string() : folder.substr(0, slash));
    replace(info->projectName, p.info.name);
    return NoError;
}
