// The callbacks the add-on hands to the host in Initialize. Each answers 1 and does nothing
// when there is no main object (before Initialize, after FreeData).
#pragma once

#include "ACAPinc.h"

GSErrCode MenuHandler(const API_MenuParams* menuParams);
GSErrCode NotificationHandler(API_NotifyEventID event, Int32 param);
GSErrCode LockChangeHandlerProc(const API_Guid& objectId, short ownerId);

// The palette's charts as JPEG images in the host's chart folder (the palette's last
// calculation, as drawn). The host never calls it; the stand-in host's command line does
// for `zelvana report --charts`, which is the only way to reach the chart image export.
extern "C" GSErrCode ZelvanaExportChartImages();
