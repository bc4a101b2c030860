// The add-on's life in the host: the four entry functions every add-on module exports, the
// environment the host describes to it, and the request to stay loaded.
//
// The host loads a module, looks up the entry functions by name and calls them in this
// order: CheckEnvironment, RegisterInterface (only when CheckEnvironment asked to be
// registered), Initialize, then the add-on's callbacks for as long as it stays loaded, and
// FreeData before the module is unloaded.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

// Four-character codes ('GRSC') used for services and module commands.
using GSType = UInt32;

// The host program an add-on is running in.
enum API_ServerApplicationID : Int32 { APIAppl_ArchicadID = 1, APIAppl_OtherID = 2 };

struct API_ServerApplicationInfo {
    Int32 serverApplication = APIAppl_ArchicadID;
    Int32 mainVersion = 27;
    Int32 releaseVersion = 0;
    Int32 buildNum = 0;
    GS::UniString language;
};

// What the add-on tells the host about itself from CheckEnvironment.
struct API_AddOnInfo {
    GS::UniString name;
    GS::UniString description;
};

struct API_EnvirParams {
    API_ServerApplicationInfo serverInfo;
    API_AddOnInfo addOnInfo;
};

// CheckEnvironment's answer.
enum API_AddonType : Int32 {
    APIAddon_DontRegister = 0,  // do not load: the environment is not one the add-on runs in
    APIAddon_Normal = 1,        // load on first use
    APIAddon_Preload = 2        // load at start-up and call Initialize at once
};

// How add-ons know each other: the developer's id and the add-on's id within it.
struct API_ModulID {
    UInt32 developerID = 0;
    UInt32 localID = 0;

    friend bool operator==(const API_ModulID&, const API_ModulID&) = default;
};

// The entry functions. C linkage, so that the host finds them by these exact names.
#define ZELVANA_ADDON_ENTRY extern "C" __attribute__((visibility("default")))

ZELVANA_ADDON_ENTRY API_AddonType CheckEnvironment(API_EnvirParams* envir);
ZELVANA_ADDON_ENTRY GSErrCode RegisterInterface();
ZELVANA_ADDON_ENTRY GSErrCode Initialize();
ZELVANA_ADDON_ENTRY GSErrCode FreeData();

// Asks the host to keep the module loaded between callbacks (true) or lets it unload the
// module when idle (false). The stand-in host never unloads an idle module, but records the
// request so that tests can see it.
GSErrCode ACAPI_KeepInMemory(bool keepIt);
