// Where the calling add-on's module file lies.
#pragma once

#include "GS/Definitions.hpp"
#include "IO/Location.hpp"

// The file of the module the call comes from (an add-on module, or the program itself for code
// linked into it). APIERR_BADPARS for a null location; APIERR_GENERAL when the host cannot tell
// which file the caller was loaded from.
GSErrCode ACAPI_GetOwnLocation(IO::Location* ownFileLoc);
