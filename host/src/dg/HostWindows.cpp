/*
 * Keeps the host's record of palette registrations, menu item changes and report messages in
 * function-local statics, and implements the ACAPI calls that read and write them. Each call
 * checks its pointer arguments first, then finds or creates the entry, and reports problems only
 * through its error code. Menu item calls go through FindMenuItem. Registrations are keyed by
 * referenceId, and reports are appended in call order.
 */
#include "dg/HostWindows.hpp"

#include "ACAPI/Errors.hpp"
#include "ACAPI/MenuItemText.hpp"
#include "ACAPI/Report.hpp"
#include "addon/AddOnRegistry.hpp"

#include <algorithm>

namespace hostwindows {

std::vector<RegisteredWindow>& Registered()
{
    // Created on first call and kept for the process's life, so every caller shares this one
    // vector.
    static std::vector<RegisteredWindow> windows;
    return windows;
}

std::map<std::pair<short, short>, MenuItemState>& MenuItems()
{
    static std::map<std::pair<short, short>, MenuItemState> items;
    return items;
}

std::vector<ReportEntry>& Reports()
{
    static std::vector<ReportEntry> reports;
    return reports;
}

// Checks run in order: null ref, a menu id no add-on owns, then an index below 1. The map's
// operator[] creates a default entry (no text, flags 0) the first time a pair is looked up, so
// reading flags before any set gives 0 rather than an error.
static GSErrCode FindMenuItem(const API_MenuItemRef* ref, MenuItemState** item)
{
    if (ref == nullptr)
        return APIERR_BADPARS;
    if (Host::AddOns::MenuOwner(ref->menuResID) == nullptr)
        return APIERR_BADID;
    if (ref->itemIndex < 1)
        return APIERR_BADINDEX;
    *item = &MenuItems()[{ref->menuResID, ref->itemIndex}];
    return NoError;
}

}  // namespace hostwindows
using namespace hostwindows;

GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceId, APIPaletteControlCallBackProc* callback, GSFlags controlFlags,
                                       const API_Guid& paletteGuid)
{
    if (callback == nullptr)
        return APIERR_BADPARS;
    auto& windows = Registered();
    // Each referenceId can be registered once. A second registration is refused and leaves the
    // first entry unchanged.
    if (std::any_of(windows.begin(), windows.end(),
                    [&](const RegisteredWindow& w) { return w.referenceId == referenceId; }))
        return APIERR_NAMEALREADYUSED;
    windows.push_back(RegisteredWindow{referenceId, callback, controlFlags, paletteGuid});
    return NoError;
}

GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceId)
{
    auto& windows = Registered();
    auto found = std::find_if(windows.begin(), windows.end(),
                              [&](const RegisteredWindow& w) { return w.referenceId == referenceId; });
    if (found == windows.end())
        return APIERR_BADID;
    windows.erase(found);
    return NoError;
}

GSErrCode ACAPI_MenuItem_GetMenuItemFlags(const API_MenuItemRef* ref, GSFlags* flags)
{
    MenuItemState* item = nullptr;
    // flags is checked before ref, so a call where both are bad reports APIERR_BADPARS.
    if (flags == nullptr)
        return APIERR_BADPARS;
    if (GSErrCode err = FindMenuItem(ref, &item); err != NoError)
        return err;
    *flags = item->flags;
    return NoError;
}

GSErrCode ACAPI_MenuItem_SetMenuItemFlags(const API_MenuItemRef* ref, const GSFlags* flags)
{
    MenuItemState* item = nullptr;
    if (flags == nullptr)
        return APIERR_BADPARS;
    if (GSErrCode err = FindMenuItem(ref, &item); err != NoError)
        return err;
    item->flags = *flags;
    return NoError;
}

GSErrCode ACAPI_MenuItem_SetMenuItemText(const API_MenuItemRef* ref, const GS::UniString& text)
{
    MenuItemState* item = nullptr;
    if (GSErrCode err = FindMenuItem(ref, &item); err != NoError)
        return err;
    item->text = text;
    item->hasText = true;
    return NoError;
}

GSErrCode ACAPI_MenuItem_GetMenuItemText(const API_MenuItemRef* ref, GS::UniString* text)
{
    MenuItemState* item = nullptr;
    if (text == nullptr)
        return APIERR_BADPARS;
    if (GSErrCode err = FindMenuItem(ref, &item); err != NoError)
        return err;
    // Flags have a default but text does not: until SetMenuItemText has run for this item, reading
    // its text fails.
    if (!item->hasText)
        return APIERR_RESNOTFOUND;
    *text = item->text;
    return NoError;
}

GSErrCode ACAPI_WriteReport(const GS::UniString& text, bool withDialog)
{
    // Empty text is refused. Anything else goes to the end of the list, which keeps Reports()
    // oldest first.
    if (text.IsEmpty())
        return APIERR_BADPARS;
    Reports().push_back(ReportEntry{text, withDialog});
    return NoError;
}
