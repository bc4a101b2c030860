// A test add-on: registers two menus and one service, catches the project events it is told
// to, and answers every callback by logging it through a module command the test can read.
// The behaviour is steered by environment variables, so one module serves every case.
#include "ACAPI/AddOn.hpp"
#include "ACAPI/AddOnIntegration.hpp"
#include "ACAPI/MenuItem.hpp"
#include "ACAPI/ProjectOperation.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr GSType JournalCode = 0x4A524E4C;  // "JRNL"

std::string& Journal()
{
    static std::string journal;
    return journal;
}

void Note(const std::string& text)
{
    Journal() += text;
    Journal() += ';';
}

bool Flag(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

GSErrCode MenuProc(const API_MenuParams* params)
{
    Note("menu " + std::to_string(params->menuItemRef.menuResID) + "/" + std::to_string(params->menuItemRef.itemIndex));
    return params->menuItemRef.itemIndex == 2 ? 7 : NoError;
}

GSErrCode EventProc(API_NotifyEventID event, Int32 param)
{
    Note("event " + std::to_string(event) + " " + std::to_string(param));
    return NoError;
}

// JournalCode: copies the journal into the result pointer's std::string.
GSErrCode JournalCommand(GSHandle, GSPtr result, bool)
{
    if (result == nullptr)
        return -1;
    *reinterpret_cast<std::string*>(result) = Journal();
    return NoError;
}

}  // namespace

API_AddonType CheckEnvironment(API_EnvirParams* envir)
{
    Journal().clear();
    Note("check");
    if (envir->serverInfo.serverApplication != APIAppl_ArchicadID)
        return APIAddon_DontRegister;
    envir->addOnInfo.name = "Probe";
    envir->addOnInfo.description = "Records the host's calls";
    return APIAddon_Preload;
}

GSErrCode RegisterInterface()
{
    Note("register");
    GSErrCode err = ACAPI_MenuItem_RegisterMenu(32500, 32510, MenuCode_UserDef, 0);
    err |= ACAPI_MenuItem_RegisterMenu(32501, 32511, MenuCode_UserDef, 0);
    err |= ACAPI_AddOnAddOnCommunication_RegisterSupportedService(JournalCode, 1);
    if (Flag("PROBE_FAIL_REGISTER"))
        return -99;
    return err;
}

GSErrCode Initialize()
{
    Note("initialize");
    ACAPI_KeepInMemory(true);
    // Registering late is refused by the host; the probe reports what it got.
    GSErrCode late = ACAPI_MenuItem_RegisterMenu(32502, 32512, MenuCode_UserDef, 0);
    Note("late menu " + std::to_string(late));
    GSErrCode err = ACAPI_MenuItem_InstallMenuHandler(32500, MenuProc);
    if (!Flag("PROBE_SKIP_SECOND_HANDLER"))
        err |= ACAPI_MenuItem_InstallMenuHandler(32501, MenuProc);
    Note("unknown menu " + std::to_string(ACAPI_MenuItem_InstallMenuHandler(32599, MenuProc)));
    err |= ACAPI_ProjectOperation_CatchProjectEvent(APINotify_New | APINotify_Open, EventProc);
    err |= ACAPI_AddOnIntegration_InstallModulCommandHandler(JournalCode, 1, JournalCommand);
    Note("unregistered service " +
         std::to_string(ACAPI_AddOnIntegration_InstallModulCommandHandler(0x4E4F4E45u, 1, JournalCommand)));
    if (Flag("PROBE_FAIL_INITIALIZE"))
        return -98;
    return err;
}

GSErrCode FreeData()
{
    Note("free");
    return NoError;
}
