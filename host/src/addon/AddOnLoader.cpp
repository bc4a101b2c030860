/*
 * Loads one add-on shared library and drives it through its entry functions in a fixed order:
 * CheckEnvironment, then RegisterInterface, then Initialize, and FreeData on unload or when
 * registration or initialization fails. Impl holds the dlopen handle, the four resolved entry
 * pointers, each entry's last result and the Module record where the registry files the add-on's
 * registrations. Every call into the library runs inside a CallScope on that Module, so the ACAPI
 * calls the add-on makes land in its own record. Menu, command, event and exported-function calls
 * return APIERR_NOTINIT unless the state is Running.
 */
#include "AddOnLoader.hpp"

#include "ACAPI/Errors.hpp"
#include "ACAPI/ModuleIdText.hpp"
#include "ACAPI/Resources.hpp"
#include "AddOnRegistry.hpp"
#include "project/Session.hpp"

#include <dlfcn.h>

#include <string_view>

namespace Host {

using AddOns::CallScope;
using AddOns::LogCall;
using AddOns::Module;
using AddOns::Phase;

struct AddOnLoader::Impl {
    std::filesystem::path path;
    void* library = nullptr;
    // NotLoaded until Load runs. Load then sets Refused, Failed or Running, and Unload moves
    // Running to Unloaded.
    AddOnState state = AddOnState::NotLoaded;
    // Its address goes into the registry list while the module is loaded, so it must not move;
    // Impl sits on the heap behind the loader and keeps it in place.
    Module module;

    API_AddonType (*checkEnvironment)(API_EnvirParams*) = nullptr;
    GSErrCode (*registerInterface)() = nullptr;
    GSErrCode (*initialize)() = nullptr;
    GSErrCode (*freeData)() = nullptr;

    API_EnvirParams environment;
    // Stays APIAddon_DontRegister until CheckEnvironment runs. Load goes on only for Normal or
    // Preload.
    API_AddonType checkResult = APIAddon_DontRegister;
    GSErrCode registerResult = NoError;
    GSErrCode initializeResult = NoError;
    GSErrCode freeDataResult = NoError;

    // The id the module's own resources give it (mdid.txt), read without running its code, as
    // the host reads an add-on's resources; none when the module carries no such resource.
    API_ModulID ModuleIdFromResources()
    {
        using ResourceFiles = const API_ResourceFile* (*)(std::size_t*);
        // A module without an AddOnResourceFiles export yields no files, so the loop never runs
        // and the id stays default-constructed.
        auto files = reinterpret_cast<ResourceFiles>(dlsym(library, "AddOnResourceFiles"));
        std::size_t count = 0;
        const API_ResourceFile* file = files != nullptr ? files(&count) : nullptr;
        API_ModulID id;
        for (std::size_t i = 0; file != nullptr && i < count; ++i, ++file) {
            if (file->path != nullptr && std::string_view(file->path) == "mdid.txt") {
                if (!ParseModuleIdText(std::string_view(reinterpret_cast<const char*>(file->data), file->size), id)) {
                    // The handle is closed before throwing, so a Load that fails here leaves no
                    // library mapped.
                    dlclose(library);
                    library = nullptr;
                    throw AddOnLoadError("add-on module " + path.string() + " has an unreadable module id resource");
                }
                // Only the first mdid.txt entry is read; any later one is ignored.
                break;
            }
        }
        return id;
    }

    template <typename F>
    F Lookup(const char* name)
    {
        dlerror();
        void* symbol = dlsym(library, name);
        // A missing entry function is fatal: the library is closed and Load throws, so none of a
        // module's code runs unless all four entries exist.
        if (symbol == nullptr) {
            std::string message = "add-on module " + path.string() + " has no entry function " + name;
            dlclose(library);
            library = nullptr;
            throw AddOnLoadError(message);
        }
        return reinterpret_cast<F>(symbol);
    }

    void RunFreeData()
    {
        // While the phase is FreeData, MayRegister and MayInstall refuse new registrations.
        // Afterwards the module is Gone and out of the list, so FindModule, MenuOwner and
        // NotifyProjectEvent pass it over. Callers close the library after this.
        module.phase = Phase::FreeData;
        LogCall("FreeData");
        {
            CallScope scope(module);
            freeDataResult = freeData();
        }
        module.phase = Phase::Gone;
        AddOns::RemoveModule(&module);
    }

    void Close()
    {
        if (library == nullptr)
            return;
        // This must come before dlclose, because it resolves a symbol through the still-open
        // handle.
        ForgetHandlersIn(library);
        dlclose(library);
        library = nullptr;
    }

    // A handler the module left installed would point into unmapped memory once it is
    // closed: the host forgets the module's reservation-change handler with the module.
    void ForgetHandlersIn(void* handle)
    {
        Session& session = CurrentSession();
        if (session.lockHandler == nullptr)
            return;
        // The handler belongs to this module when it lies in the same loaded object as
        // CheckEnvironment, which means both dladdr lookups report the same base address.
        Dl_info module{}, handler{};
        void* entry = dlsym(handle, "CheckEnvironment");
        if (entry == nullptr || dladdr(entry, &module) == 0)
            return;
        if (dladdr(reinterpret_cast<void*>(session.lockHandler), &handler) != 0 &&
            handler.dli_fbase == module.dli_fbase) {
            session.lockHandler = nullptr;
            session.lockFilter.reset();
        }
    }
};

AddOnLoader::AddOnLoader(std::filesystem::path modulePath) : impl(std::make_unique<Impl>())
{
    impl->path = std::move(modulePath);
}

AddOnLoader::~AddOnLoader()
{
    Unload();
    // Close does nothing when Unload or a failed Load has already released the handle.
    impl->Close();
}

AddOnState AddOnLoader::Load(const Options& options)
{
    Impl& d = *impl;
    // A running module is not reloaded; its state is returned unchanged.
    if (d.state == AddOnState::Running)
        return d.state;
    d.Close();

    // A name without a slash is a library name to dlopen, looked up along the library path:
    // "Zelvana.so" in the working folder would be passed over for one of that name elsewhere.
    const std::string file = d.path.has_parent_path() ? d.path.string() : "./" + d.path.string();
    // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here and not in
    // mid-call. RTLD_LOCAL keeps this module's symbols from resolving other modules' references.
    d.library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (d.library == nullptr) {
        const char* why = dlerror();
        throw AddOnLoadError("cannot load add-on module " + d.path.string() + ": " +
                             (why != nullptr ? why : "unknown error"));
    }
    d.checkEnvironment = d.Lookup<API_AddonType (*)(API_EnvirParams*)>("CheckEnvironment");
    d.registerInterface = d.Lookup<GSErrCode (*)()>("RegisterInterface");
    d.initialize = d.Lookup<GSErrCode (*)()>("Initialize");
    d.freeData = d.Lookup<GSErrCode (*)()>("FreeData");

    // A fresh Module drops the registrations and handlers of any earlier load of this loader.
    d.module = Module{};
    d.module.id = options.moduleId;
    // When the options give a default API_ModulID, the id comes from the module's own resources.
    if (d.module.id == API_ModulID{})
        d.module.id = d.ModuleIdFromResources();
    d.environment = API_EnvirParams{};
    d.environment.serverInfo.serverApplication = options.serverApplication;
    // Results are reset so the getters never report an earlier load's codes.
    d.registerResult = d.initializeResult = d.freeDataResult = NoError;

    // The scope covers all three entry calls, and RunFreeData nests its own scope inside it.
    CallScope scope(d.module);

    d.module.phase = Phase::CheckEnvironment;
    LogCall("CheckEnvironment");
    d.checkResult = d.checkEnvironment(&d.environment);
    // A refused module was never added to the registry, so FreeData is not called; the library is
    // only closed.
    if (d.checkResult != APIAddon_Normal && d.checkResult != APIAddon_Preload) {
        d.module.phase = Phase::Gone;
        d.Close();
        return d.state = AddOnState::Refused;
    }

    // From here on, the module stays in the registry list until RunFreeData removes it.
    AddOns::AddModule(&d.module);
    d.module.phase = Phase::RegisterInterface;
    LogCall("RegisterInterface");
    d.registerResult = d.registerInterface();
    if (d.registerResult != NoError) {
        // The host drops an add-on whose registration failed; Initialize is never called, so
        // nothing needs freeing beyond what FreeData does.
        d.RunFreeData();
        d.Close();
        return d.state = AddOnState::Failed;
    }

    d.module.phase = Phase::Initialize;
    LogCall("Initialize");
    d.initializeResult = d.initialize();
    // A failed Initialize still gets FreeData, then the library is closed. initializeResult keeps
    // the add-on's error code.
    if (d.initializeResult != NoError) {
        d.RunFreeData();
        d.Close();
        return d.state = AddOnState::Failed;
    }
    d.module.phase = Phase::Running;
    return d.state = AddOnState::Running;
}

void AddOnLoader::Unload()
{
    Impl& d = *impl;
    if (d.state != AddOnState::Running)
        return;
    // The state becomes Unloaded even when FreeData reports an error; FreeDataResult holds that
    // code.
    d.RunFreeData();
    d.Close();
    d.state = AddOnState::Unloaded;
}

AddOnState AddOnLoader::GetState() const
{
    return impl->state;
}
API_AddonType AddOnLoader::CheckEnvironmentResult() const
{
    return impl->checkResult;
}
const API_EnvirParams& AddOnLoader::Environment() const
{
    return impl->environment;
}
GSErrCode AddOnLoader::RegisterInterfaceResult() const
{
    return impl->registerResult;
}
GSErrCode AddOnLoader::InitializeResult() const
{
    return impl->initializeResult;
}
GSErrCode AddOnLoader::FreeDataResult() const
{
    return impl->freeDataResult;
}

GSErrCode AddOnLoader::InvokeMenuItem(short menuStrResID, short itemIndex)
{
    Impl& d = *impl;
    if (d.state != AddOnState::Running)
        return APIERR_NOTINIT;
    // Item indices start at 1. A menu this module never registered gives APIERR_BADID, and a
    // registered one with no installed handler gives APIERR_MISSINGCODE.
    if (d.module.FindMenu(menuStrResID) == nullptr || itemIndex < 1)
        return APIERR_BADID;
    auto handler = d.module.menuHandlers.find(menuStrResID);
    if (handler == d.module.menuHandlers.end())
        return APIERR_MISSINGCODE;
    API_MenuParams params;
    params.menuItemRef.menuResID = menuStrResID;
    params.menuItemRef.itemIndex = itemIndex;
    CallScope scope(d.module);
    return handler->second(&params);
}

GSErrCode AddOnLoader::CallExportedFunction(const char* name)
{
    Impl& d = *impl;
    if (d.state != AddOnState::Running)
        return APIERR_NOTINIT;
    using Function = GSErrCode (*)();
    // Any exported name is called as a function that takes nothing and returns GSErrCode.
    auto function = reinterpret_cast<Function>(dlsym(d.library, name));
    if (function == nullptr)
        return APIERR_MISSINGCODE;
    CallScope scope(d.module);
    return function();
}

GSErrCode AddOnLoader::FireProjectEvent(API_NotifyEventID event, Int32 param)
{
    Impl& d = *impl;
    if (d.state != AddOnState::Running)
        return APIERR_NOTINIT;
    // An event outside the mask is skipped with NoError. For example, mask 0x3 and event 0x4 give
    // 0.
    if (d.module.eventHandler == nullptr || (d.module.eventMask & event) == 0)
        return NoError;
    CallScope scope(d.module);
    return d.module.eventHandler(event, param);
}

GSErrCode AddOnLoader::CallModuleCommand(GSType cmdID, Int32 cmdVersion, GSHandle params, GSPtr resultData,
                                         bool silentMode)
{
    Impl& d = *impl;
    if (d.state != AddOnState::Running)
        return APIERR_NOTINIT;
    auto handler = d.module.commandHandlers.find({cmdID, cmdVersion});
    // The code depends on whether the service was registered. A registered service with no handler
    // gives APIERR_MISSINGCODE, and an unregistered one gives APIERR_MODULCMDNOTSUPPORTED.
    if (handler == d.module.commandHandlers.end())
        return d.module.FindService(cmdID, cmdVersion) == nullptr ? APIERR_MODULCMDNOTSUPPORTED : APIERR_MISSINGCODE;
    CallScope scope(d.module);
    return handler->second(params, resultData, silentMode);
}

std::vector<MenuRegistration> AddOnLoader::Menus() const
{
    return impl->module.menus;
}
std::vector<ServiceRegistration> AddOnLoader::Services() const
{
    return impl->module.services;
}
GSFlags AddOnLoader::CaughtProjectEvents() const
{
    // A mask left behind without a handler is not reported.
    return impl->module.eventHandler != nullptr ? impl->module.eventMask : 0;
}
bool AddOnLoader::KeepsInMemory() const
{
    return impl->module.keepInMemory;
}
int AddOnLoader::KeepInMemoryRequests() const
{
    return impl->module.keepInMemoryRequests;
}

}  // namespace Host
