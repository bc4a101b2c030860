/*
 * Drives the session's project from outside the add-on interface. Every way of starting a project
 * goes through Reset, which completes the project and drops all session state tied to the one
 * before. The other functions read session state, switch the current window and change
 * lockable-set owners.
 */
#include "ProjectDriver.hpp"

#include "Session.hpp"

namespace Host::ProjectDriver {

// The project is taken by value so its essentials are added before it replaces the session's. The
// window returns to the floor plan, and undo steps, prompts, notification state, observers and the
// zoom box are emptied.
static void Reset(Project project)
{
    Session& s = CurrentSession();
    project.AddMissingEssentials();
    s.project = std::move(project);
    s.currentWindowType = FloorPlanWindow;
    s.currentDatabase = Guid{};
    s.inUndoableCommand = false;
    s.undoSteps.clear();
    s.pointPrompts.clear();
    s.notifiedParent.reset();
    s.notifiedTran.reset();
    s.observed.clear();
    s.zoomBox.reset();
}

void NewProject()
{
    Reset(NewEmptyProject());
}

void OpenProject(Project project)
{
    Reset(std::move(project));
}

void OpenFile(const std::filesystem::path& path)
{
    Project loaded = ModelFile::Load(path);  // throws before anything changes
    Reset(std::move(loaded));
}

void SaveFile(const std::filesystem::path& path)
{
    ModelFile::Save(CurrentProject(), path);
}

Project& Model()
{
    return CurrentProject();
}

const std::vector<std::string>& UndoSteps()
{
    return CurrentSession().undoSteps;
}

const std::vector<std::string>& PointPrompts()
{
    return CurrentSession().pointPrompts;
}

bool InUndoableCommand()
{
    return CurrentSession().inUndoableCommand;
}

void SetCurrentWindow(int windowType, const Guid& database)
{
    Session& s = CurrentSession();
    s.currentWindowType = windowType;
    // A null database keeps the previous one, unless the floor plan is chosen, which clears it.
    if (!database.IsNull())
        s.currentDatabase = database;
    else if (windowType == FloorPlanWindow)
        s.currentDatabase = Guid{};
}

Guid CurrentDatabase()
{
    return CurrentDatabaseGuid();
}

bool SetLockableOwner(std::string_view setName, int owner)
{
    Project& p = CurrentProject();
    LockableSet* set = p.FindLockableSet(setName);
    if (set == nullptr)
        return false;
    // Owner 0 needs no member. Any other owner must be a teamwork member's id; on refusal nothing
    // changes and nothing is notified.
    if (owner != 0) {
        bool member = false;
        for (const auto& m : p.teamwork.members)
            member = member || m.id == owner;
        if (!member)
            return false;
    }
    set->owner = owner;
    NotifyReservationChange(*set);
    return true;
}

API_Guid ToApiGuid(const Guid& guid)
{
    return ToApi(guid);
}
Guid FromApiGuid(const API_Guid& guid)
{
    return FromApi(guid);
}

}  // namespace Host::ProjectDriver
