// What the stand-in host's process window was asked to show, and the progress bar that the
// command line shows for it on the standard error stream.
#pragma once

#include "GS/Definitions.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace Host::ProcessWindowDriver {

struct Event {
    enum Kind { Open, Phase, Value, Close } kind = Open;
    std::string text;   // title (Open) or phase text (Phase)
    Int32 number = 0;   // phase count (Open), maximum (Phase), counter (Value)
    bool flag = false;  // show percentage (Phase)
};

// The calls since the last clear, oldest first (at most the last 100000 are kept).
const std::vector<Event>& Log();
void ClearLog();

// Whether a process window is open now.
bool IsOpen();

// Draws a progress bar on `stream` (nullptr: none, the default) for every phase that is
// still running `afterSeconds` after it started, so that short runs print nothing.
void ShowProgressBar(std::FILE* stream, double afterSeconds = 0.5);

// Makes ACAPI_ProcessWindow_IsProcessCanceled answer true until the next window opens.
void RequestCancel();

}  // namespace Host::ProcessWindowDriver
