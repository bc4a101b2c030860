// The host's side of palette registrations and menu items, shared by the ACAPI functions, the
// driver and the menu registration.
#pragma once

#include "ACAPI/Palettes.hpp"
#include "GS/UniString.hpp"

#include <map>
#include <vector>

namespace hostwindows {

struct RegisteredWindow {
    Int32 referenceId = 0;
    APIPaletteControlCallBackProc* callback = nullptr;
    GSFlags controlFlags = 0;
    API_Guid guid;
};

struct MenuItemState {
    bool hasText = false;
    GS::UniString text;
    GSFlags flags = 0;
};

std::vector<RegisteredWindow>& Registered();
// What the add-on changed of its menu items, by (menu resource id, item).
std::map<std::pair<short, short>, MenuItemState>& MenuItems();

struct ReportEntry {
    GS::UniString text;
    bool withDialog = false;
};
// The report window's messages, oldest first.
std::vector<ReportEntry>& Reports();

}  // namespace hostwindows
