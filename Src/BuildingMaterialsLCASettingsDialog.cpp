#include "BuildingMaterialsLCASettingsDialog.hpp"

#include "DG.h"

const char BuildingMaterialsLCASettingsDialog::dialogGuidText[] = "{E5880DFD-3C2D-46B4-B5BD-2BE2EF126327}";

BuildingMaterialsLCASettingsDialog::BuildingMaterialsLCASettingsDialog() : CDialogBase(LayoutId)
{
    paletteGuid = APIGuidFromString(dialogGuidText);
}

BuildingMaterialsLCASettingsDialog::~BuildingMaterialsLCASettingsDialog() = default;

short BuildingMaterialsLCASettingsDialog::DialogHandler(short message, short /*dialId*/, short item,
                                                        long long /*msgData*/)
{
    if (message == DG_MSG_CLICK && (item == 1 || item == 2))
        return item;
    return 0;
}

void BuildingMaterialsLCASettingsDialog::UpdateTWState()
{
    // The Teamwork row of the dialog comes with its full item set.
}
