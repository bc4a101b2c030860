// User-control pop-ups run as the dialog's own pop-up items: what the dialog manager checks for
// those (open dialog, pop-up item, existing entry) holds for them too.
#include "UC.h"

#include "DG.h"

short UCPopupGetItemCount(short dialId, short item)
{
    return DGPopUpGetItemCount(dialId, item);
}

GS::UniString UCPopupGetItemText(short dialId, short item, short index)
{
    return DGPopUpGetItemText(dialId, item, index);
}

void UCPopupSelectItem(short dialId, short item, short index)
{
    DGPopUpSelectItem(dialId, item, index);
}
