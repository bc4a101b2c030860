// Undoable commands: every change of the project runs inside one, and the host refuses a
// change made outside of it. The command is one step in the host's undo history; when it
// returns an error, the host undoes whatever it had changed.
#pragma once

#include "GS/Definitions.hpp"
#include "GS/UniString.hpp"

#include <functional>

// Runs `command` as one undoable step named `undoString`. Refused (APIERR_REFUSEDCMD) while
// another undoable command runs. Returns the command's own result.
GSErrCode ACAPI_CallUndoableCommand(const GS::UniString& undoString, const std::function<GSErrCode()>& command);
