// Registering the add-on's modeless windows and palettes with the host, so that the host can
// ask them to close, hide, show, grey out their controls or reopen (palette-control messages).
#pragma once

#include "GS/Definitions.hpp"
#include "GS/Guid.hpp"

enum API_PaletteMessageID {
    APIPalMsg_ClosePalette = 1,     // close the window
    APIPalMsg_HidePalette = 2,      // hide it for a while (the host hides palettes)
    APIPalMsg_ShowPalette = 3,      // show it again
    APIPalMsg_DisableItems = 4,     // the current window is one the palette does not serve
    APIPalMsg_EnableItems = 5,      // it serves the current window again
    APIPalMsg_OpenPalette = 6,      // reopen a palette that was open when the work was saved
    APIPalMsg_IsPaletteVisible = 7  // param: address of a bool that receives the answer
};

// The windows in which a registered palette stays enabled (its control flags): the host sends
// APIPalMsg_DisableItems when the user turns to a window whose bit is not set.
enum : GSFlags {
    API_PalEnabled_FloorPlan = 0x001,
    API_PalEnabled_Section = 0x002,
    API_PalEnabled_3D = 0x004,
    API_PalEnabled_Detail = 0x008,
    API_PalEnabled_Layout = 0x010,
    API_PalEnabled_Worksheet = 0x020,
    API_PalEnabled_Elevation = 0x040,
    API_PalEnabled_InteriorElevation = 0x080,
    API_PalEnabled_DocumentFrom3D = 0x100
};

typedef GSErrCode APIPaletteControlCallBackProc(Int32 referenceId, API_PaletteMessageID message, long long param);

// Registers a window under `referenceId`. APIERR_BADPARS without a callback,
// APIERR_NAMEALREADYUSED when the id is registered already.
GSErrCode ACAPI_RegisterModelessWindow(Int32 referenceId, APIPaletteControlCallBackProc* callback, GSFlags controlFlags,
                                       const API_Guid& paletteGuid = APINULLGuid);
// APIERR_BADID when nothing is registered under the id.
GSErrCode ACAPI_UnregisterModelessWindow(Int32 referenceId);
