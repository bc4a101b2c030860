// What the window in front shows.
#pragma once

#include "GS/Definitions.hpp"

struct API_Box {
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
};

struct API_Rect {
    Int32 left = 0, top = 0, right = 0, bottom = 0;
};

// Shows the model box `zoomBox` in the window (`rect`, when given, is a part of the window to
// fit it into). APIERR_BADPARS for no box or an empty one.
GSErrCode ACAPI_View_Zoom(const API_Box* zoomBox, const API_Rect* rect = nullptr, void* reserved = nullptr);
