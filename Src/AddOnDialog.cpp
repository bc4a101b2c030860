/*
 * Reads texts from the add-on's own string lists and wraps the dialog manager's alert,
 * unit-formatting and item calls; both alerts take their title and their only button from
 * AlertStringList.
 */
#include "AddOnDialog.hpp"

#include "DG.h"
#include "ResourceIds.hpp"

namespace AddOnDialog {

GS::UniString Text(short list, Int32 index)
{
    GS::UniString text;
    RSGetIndString(&text, list, index, ACAPI_GetOwnResModule());
    return text;
}

namespace {

// The alert list's titles and its "OK" button.
constexpr Int32 OkButtonIndex = 1;
constexpr Int32 ErrorTitleIndex = 4;
constexpr Int32 WarningTitleIndex = 7;

}  // namespace

void AlertError(const GS::UniString& text)
{
    using ResourceIds::AlertStringList;
    DGAlert(DG_ERROR, Text(AlertStringList, ErrorTitleIndex), text, GS::UniString(),
            Text(AlertStringList, OkButtonIndex));
}

void AlertWarning(const GS::UniString& text)
{
    using ResourceIds::AlertStringList;
    DGAlert(DG_WARNING, Text(AlertStringList, WarningTitleIndex), text, GS::UniString(),
            Text(AlertStringList, OkButtonIndex));
}

// Goes through AlertError, so it shows the error title and the single OK button.
void AlertStoreFailed()
{
    using ResourceIds::PaletteStringList;
    constexpr Int32 StoreFailedIndex = 28;
    AlertError(Text(PaletteStringList, StoreFailedIndex));
}

GS::UniString NumberText(double value)
{
    // Reads the user's unit settings on each call, so a change of preferences shows in the next
    // number.
    DGUnitData unit{};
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
    // Any nonzero item value counts as checked.
    return DGGetItemValLong(dialId, item) != 0;
}

}  // namespace AddOnDialog
