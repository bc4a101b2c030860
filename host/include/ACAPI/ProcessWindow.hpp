// The host's process window: shows the progress of a long operation in phases, each with a
// text and a counter running up to a maximum.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

enum API_ProcessControlTypeID : Int32 {
    API_MenuCommandEnabled = 0,  // the user may cancel; menu commands stay available
    API_MenuCommandDisabled = 1,
    API_ProcessNoCancel = 2  // no cancel button
};

// Opens the window with a title and the number of phases. A window already open is reset.
GSErrCode ACAPI_ProcessWindow_InitProcessWindow(const GS::UniString* title = nullptr, Int32* nPhase = nullptr,
                                                API_ProcessControlTypeID controlType = API_MenuCommandEnabled);
// Starts the next phase with its text and the counter's maximum. APIERR_REFUSEDCMD with no
// open window.
GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase(const GS::UniString* subtitle, Int32* maxValue,
                                                  bool* showPercent = nullptr);
// Sets the counter of the current phase (clipped to 0..maximum). APIERR_REFUSEDCMD with no
// open window.
GSErrCode ACAPI_ProcessWindow_SetProcessValue(Int32* newValue);
// Whether the user asked to cancel. The stand-in's user never does unless a test says so.
bool ACAPI_ProcessWindow_IsProcessCanceled();
GSErrCode ACAPI_ProcessWindow_CloseProcessWindow();
