// What the host keeps for each loaded add-on module: its registrations (menus, services),
// its installed handlers and where its life stands. Every ACAPI registration call files into
// the module the host is calling at that moment.
#pragma once

#include "AddOnLoader.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Host::AddOns {

// Which entry function the host is inside; Unmanaged is add-on code run without a loader
// (unit tests that link the add-on's code directly), which may register at any time.
enum class Phase { Unmanaged, CheckEnvironment, RegisterInterface, Initialize, Running, FreeData, Gone };

struct Module {
    API_ModulID id{};
    Phase phase = Phase::Unmanaged;

    std::vector<MenuRegistration> menus;
    std::map<short, APIMenuCommandProc*> menuHandlers;
    std::vector<ServiceRegistration> services;
    std::map<std::pair<GSType, Int32>, APIModulCommandProc*> commandHandlers;
    GSFlags eventMask = 0;
    APIProjectEventHandlerProc* eventHandler = nullptr;
    bool keepInMemory = false;
    int keepInMemoryRequests = 0;

    MenuRegistration* FindMenu(short menuStrResID);
    ServiceRegistration* FindService(GSType cmdID, Int32 cmdVersion);
};

// The module whose code the host is running now.
Module& Current();

// Makes `module` the current one for the lifetime of the scope (calls nest).
class CallScope {
public:
    explicit CallScope(Module& module);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    Module* previous;
};

// Modules known to the host (loaded through a loader), in load order.
void AddModule(Module* module);
void RemoveModule(Module* module);
Module* FindModule(const API_ModulID& id);

// The module that registered the menu: the one the host is calling now when it did; outside
// every call of the host into a module, any loaded module. An add-on may change its own menu
// items at any time, not only while one of its commands runs (its palette's close box, for
// one, is no command); nullptr when no module that may reach the menu registered it.
Module* MenuOwner(short menuStrResID);

// Sends a project event to every running module that caught it, in load order. Returns the
// first error a handler reported. For the host's own project operations.
GSErrCode NotifyProjectEvent(API_NotifyEventID event, Int32 param);

// Appends to the call log that tests read through Host::AddOnCallLog.
void LogCall(std::string text);

// "GRSC" for a printable four-character code, else hexadecimal.
std::string CodeText(GSType code);

}  // namespace Host::AddOns
