// Loads an add-on module into the stand-in host and plays the host's part towards it: the
// start-up sequence of entry functions, then menu commands, project events, reservation
// changes and module commands as the running host would send them, and FreeData on unload.
//
// Used by the integration tests and by the command line; add-on code never includes it.
#pragma once

#include "ACAPI/AddOn.hpp"
#include "ACAPI/AddOnIntegration.hpp"
#include "ACAPI/MenuItem.hpp"
#include "ACAPI/ProjectOperation.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

// The module could not be opened or lacks an entry function. The message says which.
class AddOnLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MenuRegistration {
    short menuStrResID = 0;
    short promptStrResID = 0;
    APIMenuCodeID menuPosCode = MenuCode_UserDef;
    GSFlags menuFlags = 0;
    bool hasHandler = false;
};

struct ServiceRegistration {
    GSType cmdID = 0;
    Int32 cmdVersion = 0;
    bool hasHandler = false;
};

// Where the module's life stands.
enum class AddOnState {
    NotLoaded,
    Refused,  // CheckEnvironment answered "do not register": nothing else was called
    Failed,   // RegisterInterface or Initialize reported an error; FreeData has been called
    Running,
    Unloaded
};

class AddOnLoader {
public:
    struct Options {
        // What CheckEnvironment is told about the host program.
        Int32 serverApplication = APIAppl_ArchicadID;
        // The id other add-ons call the module by.
        API_ModulID moduleId{};
    };

    explicit AddOnLoader(std::filesystem::path modulePath);
    ~AddOnLoader();  // unloads when still loaded
    AddOnLoader(const AddOnLoader&) = delete;
    AddOnLoader& operator=(const AddOnLoader&) = delete;

    // Opens the module and runs CheckEnvironment, RegisterInterface and Initialize (the last
    // two only when the first accepts the environment). Returns the state reached. Throws
    // AddOnLoadError when the module cannot be opened or misses an entry function.
    AddOnState Load(const Options& options);
    AddOnState Load() { return Load(Options{}); }
    // Runs FreeData and closes the module. Nothing happens when it is not running.
    void Unload();

    AddOnState GetState() const;
    API_AddonType CheckEnvironmentResult() const;
    const API_EnvirParams& Environment() const;  // as CheckEnvironment left it
    GSErrCode RegisterInterfaceResult() const;
    GSErrCode InitializeResult() const;
    GSErrCode FreeDataResult() const;

    // Host actions. Each returns what the add-on's handler returned, or the host's error when
    // the add-on is not running or has nothing installed for it (APIERR_BADID for an unknown
    // menu or item, APIERR_MISSINGCODE when no handler is installed).
    GSErrCode InvokeMenuItem(short menuStrResID, short itemIndex);
    // Calls a function `GSErrCode name()` that the module exports beside its entry functions,
    // as the module's own code (APIERR_MISSINGCODE when it exports none of that name).
    GSErrCode CallExportedFunction(const char* name);
    // Delivers the event when the add-on caught it; NoError without calling anything when
    // its mask leaves the event out.
    GSErrCode FireProjectEvent(API_NotifyEventID event, Int32 param = 0);
    GSErrCode CallModuleCommand(GSType cmdID, Int32 cmdVersion, GSHandle params, GSPtr resultData,
                                bool silentMode = false);

    std::vector<MenuRegistration> Menus() const;
    std::vector<ServiceRegistration> Services() const;
    GSFlags CaughtProjectEvents() const;
    bool KeepsInMemory() const;
    // How many times the add-on asked to be kept in memory since it was loaded.
    int KeepInMemoryRequests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Every entry-function call and add-on registration call the host received, in order, as
// text ("Initialize", "RegisterMenu 32500 32510 0 0", ...). For tests of the start-up order.
const std::vector<std::string>& AddOnCallLog();
void ClearAddOnCallLog();

// Stands in for another add-on that the loaded add-on may call by module id (for example the
// energy-evaluation add-on). The function receives every call addressed to `mdid`.
using ForeignCommandHandler =
    std::function<GSErrCode(GSType cmdID, Int32 cmdVersion, GSHandle params, GSPtr resultData, bool silentMode)>;
void InstallForeignAddOn(const API_ModulID& mdid, ForeignCommandHandler handler);
void RemoveForeignAddOn(const API_ModulID& mdid);

}  // namespace Host
