#include "AddOnDialog.hpp"

#include "DG.h"

namespace AddOnDialog {

GS::UniString Text(short list, Int32 index)
{
    GS::UniString text;
    RSGetIndString(&text, list, index, ACAPI_GetOwnResModule());
    return text;
}

GS::UniString NumberText(double value)
{
    DGUnitData unit {};
    DGGetUnit(&unit);
    return DGDoubleToStringUnit(&unit, value, DG_ET_REAL);
}

void ShowItem(short dialId, short item, bool show)
{
    if (show)
        DGShowItem(dialId, item);
    else
        DGHideItem(dialId, item);
}

void EnableItem(short dialId, short item, bool enable)
{
    if (enable)
        DGEnableItem(dialId, item);
    else
        DGDisableItem(dialId, item);
}

bool IsChecked(short dialId, short item)
{
    return DGGetItemValLong(dialId, item) != 0;
}

}  // namespace AddOnDialog
