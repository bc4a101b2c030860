// Texts and flags of the add-on's menu items, addressed by menu resource id and 1-based item
// (API_MenuItemRef of ACAPI/MenuItem.hpp) of a menu the add-on registered. The host shows an
// item's string-list text until the add-on sets another.
#pragma once

#include "ACAPI/MenuItem.hpp"
#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

enum : GSFlags { API_MenuItemDisabled = 0x0001, API_MenuItemChecked = 0x0002 };

// APIERR_BADPARS for a null argument, APIERR_BADID for a menu the calling add-on has not
// registered, APIERR_BADINDEX for an item below 1.
GSErrCode ACAPI_MenuItem_GetMenuItemFlags(const API_MenuItemRef* item, GSFlags* flags);
GSErrCode ACAPI_MenuItem_SetMenuItemFlags(const API_MenuItemRef* item, const GSFlags* flags);
GSErrCode ACAPI_MenuItem_SetMenuItemText(const API_MenuItemRef* item, const GS::UniString& text);
// The text the add-on last set; APIERR_RESNOTFOUND while it shows its string-list text.
GSErrCode ACAPI_MenuItem_GetMenuItemText(const API_MenuItemRef* item, GS::UniString* text);
