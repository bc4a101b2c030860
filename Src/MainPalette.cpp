// The palette object's construction. The window itself (its initialisation, messages, list
// columns and editors) lives in MainPaletteWindow.cpp.
#include "MainPalette.hpp"

const char MainPalette::paletteGuidText[] = "{E2ADBC68-AD7B-4AFF-9115-86328A1FBA94}";

MainPalette::MainPalette() : CDialogBase(LayoutId)
{
    paletteGuid = APIGuidFromString(paletteGuidText);
}

MainPalette::~MainPalette() = default;
