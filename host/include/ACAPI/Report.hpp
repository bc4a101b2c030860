// The host's report window: texts an add-on hands to the user as messages of its own. With
// `withDialog` the host also puts the text in front of the user at once; otherwise it only waits
// in the report window.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

// Appends one message to the report window. APIERR_BADPARS for an empty text.
GSErrCode ACAPI_WriteReport(const GS::UniString& text, bool withDialog);
