// The host's user-control pop-ups (UC): pop-ups of a dialog that the host fills itself (pens,
// line types, favourites). The stand-in host runs them as the dialog's own pop-up items, so a
// layout's "popup" item serves as one; entries are numbered from 1.
#pragma once

#include "GS/UniString.hpp"

short UCPopupGetItemCount(short dialId, short item);
GS::UniString UCPopupGetItemText(short dialId, short item, short index);
void UCPopupSelectItem(short dialId, short item, short index);
