// Menus of an add-on: registering them from resources and the one handler that receives
// their commands.
//
// A menu comes from a string list of the add-on's resources: item 1 is the title of the
// submenu, every further item a command (its text may end in the host's enabling suffixes,
// "^ES^ED..."). Its prompts come from a second list with the same numbering.
#pragma once

#include "GS/Definitions.hpp"

// Where the host puts a menu.
enum APIMenuCodeID : Int32 {
    MenuCode_UserDef = 0,  // in the add-on's own submenu
    MenuCode_Tools = 1,
    MenuCode_Extras = 2
};

// One command of a registered menu: the menu's string list and the 1-based item in it.
struct API_MenuItemRef {
    short menuResID = 0;
    short itemIndex = 0;

    friend bool operator==(const API_MenuItemRef&, const API_MenuItemRef&) = default;
};

struct API_MenuParams {
    API_MenuItemRef menuItemRef;
};

using APIMenuCommandProc = GSErrCode(const API_MenuParams* menuParams);

// Registers a menu and its prompts. Allowed only while the host runs RegisterInterface;
// APIERR_REFUSEDCMD otherwise, APIERR_BADID for a menu registered twice,
// APIERR_RESNOTFOUND when the add-on's resources have no such string list.
GSErrCode ACAPI_MenuItem_RegisterMenu(short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                                      GSFlags menuFlags);

// Installs the handler of a registered menu. Allowed from Initialize on; APIERR_BADID when the
// menu was not registered, APIERR_BADPARS for a null handler. A second call replaces the
// handler.
GSErrCode ACAPI_MenuItem_InstallMenuHandler(short menuStrResID, APIMenuCommandProc* handlerProc);
