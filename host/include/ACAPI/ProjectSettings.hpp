// The host's special folders: places it keeps for itself and its add-ons (the stand-in host
// makes each one a folder under one root, created when first asked for).
#pragma once

#include "GS/Definitions.hpp"
#include "IO/Location.hpp"

using API_SpecFolderID = Int32;

// The folder of `specID` (1 to 32) in `location`, created when missing. APIERR_BADPARS for a
// null argument or a number the host does not know, APIERR_GENERAL when the folder cannot be
// made.
GSErrCode ACAPI_ProjectSettings_GetSpecFolder(const API_SpecFolderID* specID, IO::Location* location);
