// The entry functions the host calls, and the callbacks handed to it. Each callback checks the
// main object first: the host may still deliver an event after FreeData has destroyed it.
#include "AddOnMain.hpp"

#include "ACAPinc.h"
#include "PropertiesReservation.hpp"
#include "ResourceIds.hpp"
#include "Zelvana.hpp"

#include <new>

namespace {

using ResourceIds::AddOnNameStringList;

constexpr GSType FourCharCode(const char (&code)[5])
{
    return (static_cast<GSType>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<GSType>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<GSType>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<GSType>(static_cast<unsigned char>(code[3]));
}

constexpr GSType ResultSchemaCommand = FourCharCode("GRSC");
constexpr GSType ResultDataCommand = FourCharCode("SRDT");
constexpr Int32 CommandVersion = 1;

// (menu, prompt) string lists, in the order the menus are registered.
constexpr short Menus[5][2] = {
    {ResourceIds::PaletteMenu, ResourceIds::PaletteMenuPrompt},
    {ResourceIds::MaterialCO2ReportMenu, ResourceIds::MaterialCO2ReportMenuPrompt},
    {ResourceIds::BuildingMaterialsMenu, ResourceIds::BuildingMaterialsMenuPrompt},
    {ResourceIds::SettingsMenu, ResourceIds::SettingsMenuPrompt},
    {ResourceIds::InfoMenu, ResourceIds::InfoMenuPrompt},
};

}  // namespace

GSErrCode MenuHandler(const API_MenuParams* menuParams)
{
    ACAPI_KeepInMemory(true);
    if (addOn == nullptr)
        return 1;
    addOn->MenuHandler(menuParams);
    return NoError;
}

GSErrCode NotificationHandler(API_NotifyEventID event, Int32 param)
{
    ACAPI_KeepInMemory(true);
    if (addOn == nullptr)
        return 1;
    return addOn->ProjectEvent(event, param);
}

GSErrCode LockChangeHandlerProc(const API_Guid& /*objectId*/, short /*ownerId*/)
{
    if (addOn != nullptr)
        addOn->ReservationChanged();
    return NoError;
}

API_AddonType CheckEnvironment(API_EnvirParams* envir)
{
    if (envir == nullptr || envir->serverInfo.serverApplication != APIAppl_ArchicadID)
        return APIAddon_DontRegister;
    GSResModule resources = ACAPI_GetOwnResModule();
    RSGetIndString(&envir->addOnInfo.name, AddOnNameStringList, 1, resources);
    RSGetIndString(&envir->addOnInfo.description, AddOnNameStringList, 2, resources);
    return APIAddon_Preload;
}

GSErrCode RegisterInterface()
{
    GSErrCode menuResult = NoError;
    for (const auto& menu : Menus)
        menuResult = ACAPI_MenuItem_RegisterMenu(menu[0], menu[1], MenuCode_UserDef, 0);
    GSErrCode err = menuResult;
    err |= ACAPI_AddOnAddOnCommunication_RegisterSupportedService(ResultSchemaCommand, CommandVersion);
    err |= ACAPI_AddOnAddOnCommunication_RegisterSupportedService(ResultDataCommand, CommandVersion);
    return err;
}

GSErrCode Initialize()
{
    ACAPI_KeepInMemory(true);
    // No exception may cross into the host: a main object that cannot be built is an error
    // answer, and the callbacks then find none.
    try {
        addOn = new Zelvana;
    } catch (const std::bad_alloc&) {
        return APIERR_MEMFULL;
    } catch (...) {
        return APIERR_GENERAL;
    }

    for (const auto& menu : Menus)
        ACAPI_MenuItem_InstallMenuHandler(menu[0], MenuHandler);

    GS::HashSet<API_Guid> lockableSets;
    lockableSets.Add(PropertiesReservation::SetGuid());
    lockableSets.Add(ACAPI_Teamwork_FindLockableObjectSet(BuildingMaterialsLCASettingsDialog::lockableSetName));
    ACAPI_Notification_CatchLockableReservationChange(LockChangeHandlerProc, &lockableSets);

    GSErrCode err = ACAPI_ProjectOperation_CatchProjectEvent(API_AllProjectNotificationMask, NotificationHandler);
    err |= ACAPI_AddOnIntegration_InstallModulCommandHandler(ResultSchemaCommand, CommandVersion,
                                                             Zelvana::EDSDataExportGetResultSchema);
    err |= ACAPI_AddOnIntegration_InstallModulCommandHandler(ResultDataCommand, CommandVersion,
                                                             Zelvana::EDSDataExportProcessResultData);
    return err;
}

GSErrCode FreeData()
{
    Zelvana* mainObject = addOn;
    // Cleared before the destruction, so a callback reached while the members go finds none.
    addOn = nullptr;
    delete mainObject;
    return NoError;
}

GSErrCode ZelvanaExportChartImages()
{
    if (addOn == nullptr)
        return APIERR_GENERAL;
    const GSErrCode pie = addOn->palette.ExportPieChartImage();
    const GSErrCode bar = addOn->palette.ExportBarChartImage();
    return pie != NoError ? pie : bar;
}
