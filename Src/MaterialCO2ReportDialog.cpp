#include "MaterialCO2ReportDialog.hpp"

#include "DG.h"

const char MaterialCO2ReportDialog::dialogGuidText[] = "{97D8CF2D-F0AA-4F5B-B1AC-865794D0E69F}";

MaterialCO2ReportDialog::MaterialCO2ReportDialog() : CDialogBase(LayoutId)
{
    paletteGuid = APIGuidFromString(dialogGuidText);
}

MaterialCO2ReportDialog::~MaterialCO2ReportDialog() = default;

short MaterialCO2ReportDialog::DialogHandler(short message, short /*dialId*/, short item, long long /*msgData*/)
{
    // "Place" (1) and "Close" (2) end the run; the caller places on 1.
    if (message == DG_MSG_CLICK && (item == 1 || item == 2))
        return item;
    return 0;
}

void MaterialCO2ReportDialog::PlaceListObject()
{
    // Not yet built: placing the report object comes with the report's rows and parameters.
}
