/*
 * Keeps the host-wide add-on state in function-local statics: the loaded-module list, the slot for
 * the module being called, the call log and the foreign command handlers. CallScope swaps that
 * slot. The ACAPI registration functions below file into Current(), which falls back to one
 * unmanaged module when no scope is active. MayRegister and MayInstall gate these calls by phase:
 * menus and services may be registered only during RegisterInterface, and handlers may be
 * installed from Initialize on. ACAPI_AddOnAddOnCommunication_Call tries the foreign table first,
 * then the running modules.
 */
#include "AddOnRegistry.hpp"

#include "ACAPI/Errors.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace Host::AddOns {

namespace {

Module& UnmanagedModule()
{
    // Its phase stays Unmanaged, so code run without a loader may register and install at any
    // time.
    static Module module;
    return module;
}

Module*& CurrentSlot()
{
    // Returned by reference, so CallScope can write through it.
    static Module* current = nullptr;
    return current;
}

std::vector<Module*>& Modules()
{
    static std::vector<Module*> modules;
    return modules;
}

std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

std::map<std::pair<UInt32, UInt32>, ForeignCommandHandler>& ForeignAddOns()
{
    // Keyed by the developerID and localID pair of the module id.
    static std::map<std::pair<UInt32, UInt32>, ForeignCommandHandler> addOns;
    return addOns;
}

bool MayRegister(const Module& module)
{
    // Menus and services can be declared only during RegisterInterface, or at any time by
    // unmanaged code.
    return module.phase == Phase::Unmanaged || module.phase == Phase::RegisterInterface;
}

bool MayInstall(const Module& module)
{
    // Handlers need an earlier registration, so they are accepted from Initialize on but not
    // during RegisterInterface, FreeData or Gone.
    return module.phase == Phase::Unmanaged || module.phase == Phase::Initialize || module.phase == Phase::Running;
}

}  // namespace

MenuRegistration* Module::FindMenu(short menuStrResID)
{
    // Returns the first match. Registration rejects duplicate menu ids, so there is at most one.
    for (MenuRegistration& menu : menus)
        if (menu.menuStrResID == menuStrResID)
            return &menu;
    return nullptr;
}

ServiceRegistration* Module::FindService(GSType cmdID, Int32 cmdVersion)
{
    for (ServiceRegistration& service : services)
        if (service.cmdID == cmdID && service.cmdVersion == cmdVersion)
            return &service;
    return nullptr;
}

Module& Current()
{
    Module* current = CurrentSlot();
    return current != nullptr ? *current : UnmanagedModule();
}

// Saving the previous module makes nesting work. For example, when the loader calls A and A calls
// B through ACAPI_AddOnAddOnCommunication_Call, the slot goes A, then B, then back to A.
CallScope::CallScope(Module& module) : previous(CurrentSlot())
{
    CurrentSlot() = &module;
}

CallScope::~CallScope()
{
    CurrentSlot() = previous;
}

void AddModule(Module* module)
{
    Modules().push_back(module);
}

void RemoveModule(Module* module)
{
    auto& modules = Modules();
    // Erase-remove drops every entry with this address.
    modules.erase(std::remove(modules.begin(), modules.end(), module), modules.end());
}

Module* FindModule(const API_ModulID& id)
{
    // Only running modules can be found, so a module still inside RegisterInterface or Initialize
    // is not a call target.
    for (Module* module : Modules())
        if (module->id == id && module->phase == Phase::Running)
            return module;
    return nullptr;
}

Module* MenuOwner(short menuStrResID)
{
    // The module being called is checked first, so its own menus always resolve to it.
    if (Current().FindMenu(menuStrResID) != nullptr)
        return &Current();
    // While the host runs one module's code, that module reaches only its own menus. Outside
    // (a window message of the dialog manager) the caller is whoever registered the menu.
    if (CurrentSlot() != nullptr)
        return nullptr;
    // Modules are searched in load order, and the first one that is not Gone and registered the id
    // wins.
    for (Module* module : Modules())
        if (module->phase != Phase::Gone && module->FindMenu(menuStrResID) != nullptr)
            return module;
    return nullptr;
}

GSErrCode NotifyProjectEvent(API_NotifyEventID event, Int32 param)
{
    GSErrCode first = NoError;
    // A handler may load or unload nothing, but copy anyway: the list must not change under us.
    std::vector<Module*> modules = Modules();
    for (Module* module : modules) {
        if (module->phase != Phase::Running || module->eventHandler == nullptr || (module->eventMask & event) == 0)
            continue;
        CallScope scope(*module);
        GSErrCode err = module->eventHandler(event, param);
        // Keeps the first error: a NoError result leaves first unchanged, and the first
        // non-NoError code stays even if later handlers fail too.
        if (first == NoError)
            first = err;
    }
    return first;
}

void LogCall(std::string text)
{
    CallLog().push_back(std::move(text));
}

std::string CodeText(GSType code)
{
    // The most significant byte comes first, so 'GRSC' reads as "GRSC".
    char text[5] = {static_cast<char>((code >> 24) & 0xFF), static_cast<char>((code >> 16) & 0xFF),
                    static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF), 0};
    for (int i = 0; i < 4; ++i) {
        // If any byte is unprintable, the whole code is shown in hex. For example, 1 gives
        // "0x00000001".
        if (text[i] < 0x20 || text[i] > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
            return hex;
        }
    }
    return text;
}

}  // namespace Host::AddOns

namespace Host {

const std::vector<std::string>& AddOnCallLog()
{
    return AddOns::CallLog();
}

void ClearAddOnCallLog()
{
    AddOns::CallLog().clear();
}

void InstallForeignAddOn(const API_ModulID& mdid, ForeignCommandHandler handler)
{
    // Installing again for the same id replaces the handler.
    AddOns::ForeignAddOns()[{mdid.developerID, mdid.localID}] = std::move(handler);
}

void RemoveForeignAddOn(const API_ModulID& mdid)
{
    AddOns::ForeignAddOns().erase({mdid.developerID, mdid.localID});
}

}  // namespace Host

using namespace Host::AddOns;
using Host::ForeignCommandHandler;
using Host::MenuRegistration;
using Host::ServiceRegistration;

GSErrCode ACAPI_KeepInMemory(bool keepIt)
{
    Module& module = Current();
    // keepInMemory holds the last value passed, while the counter counts only true calls. For
    // example, true, true, false leaves false and 2.
    module.keepInMemory = keepIt;
    if (keepIt)
        ++module.keepInMemoryRequests;
    return NoError;
}

GSErrCode ACAPI_MenuItem_RegisterMenu(short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                                      GSFlags menuFlags)
{
    Module& module = Current();
    // The call is logged before any check, so refused calls show up in the log too.
    LogCall("RegisterMenu " + std::to_string(menuStrResID) + " " + std::to_string(promptStrResID) + " " +
            std::to_string(static_cast<int>(menuPosCode)) + " " + std::to_string(menuFlags));
    if (!MayRegister(module))
        return APIERR_REFUSEDCMD;
    // The same menu id twice in one module gives APIERR_BADID.
    if (module.FindMenu(menuStrResID) != nullptr)
        return APIERR_BADID;
    module.menus.push_back({menuStrResID, promptStrResID, menuPosCode, menuFlags, false});
    return NoError;
}

GSErrCode ACAPI_MenuItem_InstallMenuHandler(short menuStrResID, APIMenuCommandProc* handlerProc)
{
    Module& module = Current();
    LogCall("InstallMenuHandler " + std::to_string(menuStrResID));
    if (!MayInstall(module))
        return APIERR_REFUSEDCMD;
    if (handlerProc == nullptr)
        return APIERR_BADPARS;
    MenuRegistration* menu = module.FindMenu(menuStrResID);
    if (menu == nullptr)
        return APIERR_BADID;
    menu->hasHandler = true;
    module.menuHandlers[menuStrResID] = handlerProc;
    return NoError;
}

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent(GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc)
{
    Module& module = Current();
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%08X", static_cast<unsigned>(eventTypes));
    LogCall(std::string("CatchProjectEvent ") + mask);
    if (!MayInstall(module))
        return APIERR_REFUSEDCMD;
    // A null handler or an empty mask uninstalls the event handler.
    if (handlerProc == nullptr || eventTypes == 0) {
        module.eventMask = 0;
        module.eventHandler = nullptr;
        return NoError;
    }
    module.eventMask = eventTypes;
    module.eventHandler = handlerProc;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_RegisterSupportedService(GSType cmdID, Int32 cmdVersion)
{
    Module& module = Current();
    LogCall("RegisterSupportedService " + CodeText(cmdID) + " " + std::to_string(cmdVersion));
    if (!MayRegister(module))
        return APIERR_REFUSEDCMD;
    if (cmdID == 0)
        return APIERR_BADPARS;
    // Registering the same service twice succeeds but adds no second entry.
    if (module.FindService(cmdID, cmdVersion) == nullptr)
        module.services.push_back({cmdID, cmdVersion, false});
    return NoError;
}

GSErrCode ACAPI_AddOnIntegration_InstallModulCommandHandler(GSType cmdID, Int32 cmdVersion,
                                                            APIModulCommandProc* handlerProc)
{
    Module& module = Current();
    LogCall("InstallModulCommandHandler " + CodeText(cmdID) + " " + std::to_string(cmdVersion));
    if (!MayInstall(module))
        return APIERR_REFUSEDCMD;
    if (handlerProc == nullptr)
        return APIERR_BADPARS;
    ServiceRegistration* service = module.FindService(cmdID, cmdVersion);
    // A handler can be installed only for a service this module registered with the same id and
    // version.
    if (service == nullptr)
        return APIERR_BADID;
    service->hasHandler = true;
    module.commandHandlers[{cmdID, cmdVersion}] = handlerProc;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_Call(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion, GSHandle params,
                                             GSPtr resultData, bool silentMode)
{
    if (mdid == nullptr)
        return APIERR_BADPARS;
    LogCall("Call " + std::to_string(mdid->developerID) + ":" + std::to_string(mdid->localID) + " " + CodeText(cmdID) +
            " " + std::to_string(cmdVersion));
    auto& foreign = ForeignAddOns();
    // A foreign handler takes precedence over a loaded module with the same id.
    if (auto it = foreign.find({mdid->developerID, mdid->localID}); it != foreign.end()) {
        // Copy: the stand-in may remove itself while it runs.
        ForeignCommandHandler handler = it->second;
        return handler(cmdID, cmdVersion, params, resultData, silentMode);
    }
    // A module that is loaded but not Running counts as not installed.
    Module* target = FindModule(*mdid);
    if (target == nullptr)
        return APIERR_MODULNOTINSTALLED;
    auto handler = target->commandHandlers.find({cmdID, cmdVersion});
    if (handler == target->commandHandlers.end())
        return APIERR_MODULCMDNOTSUPPORTED;
    // The target becomes current, so any ACAPI calls its handler makes file into the target.
    CallScope scope(*target);
    return handler->second(params, resultData, silentMode);
}
