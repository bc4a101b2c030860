// Asking the user for input in the model window.
#pragma once

#include "ACAPI/Element.hpp"
#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

struct API_GetPointType {
    GS::UniString prompt;  // shown in the host's prompt line while the user clicks
    API_Coord pos;         // the clicked point in the current database's plane
    double z = 0.0;
};

// Rubber-line callbacks of the real host; the stand-in draws no feedback.
using RubberLineInfoProc = void(void*);
using Get3DComponentProc = void(void*);

// Waits for the user's click. APIERR_CANCEL when the user cancels; APIERR_REFUSEDCMD inside an
// undoable command (the host takes no input while a command changes the model) and while the
// 3D window is in front (it has no plane to click in).
GSErrCode ACAPI_UserInput_GetPoint(API_GetPointType* pointInfo, RubberLineInfoProc* rubberLineInfoProc = nullptr,
                                   Get3DComponentProc* get3DComponentProc = nullptr);
