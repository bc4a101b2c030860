// Project events: the host tells an add-on when a project is created, opened, closed or
// saved, when the window in front changes and when the host has finished starting up.
#pragma once

#include "GS/Definitions.hpp"

// Bit flags: an add-on catches several events with one mask.
enum API_NotifyEventID : UInt32 {
    APINotify_New = 0x00000001,
    APINotify_NewAndReset = 0x00000002,
    APINotify_Open = 0x00000004,
    APINotify_PreSave = 0x00000008,
    APINotify_Save = 0x00000010,
    APINotify_Close = 0x00000020,
    APINotify_Quit = 0x00000040,
    APINotify_TempSave = 0x00000080,
    APINotify_ConvertUnId = 0x00000100,
    APINotify_SendChanges = 0x00008000,
    APINotify_ReceiveChanges = 0x00010000,
    APINotify_ChangeProjectDB = 0x00040000,
    APINotify_ChangeWindow = 0x00080000,
    APINotify_ChangeFloor = 0x00100000,
    APINotify_ChangeLibrary = 0x00200000,
    APINotify_AllInputFinished = 0x00400000,
    APINotify_UnitChanged = 0x00800000
};

inline constexpr GSFlags API_AllProjectNotificationMask = 0xFFFFFFFFu;

using APIProjectEventHandlerProc = GSErrCode(API_NotifyEventID notifID, Int32 param);

// Installs the add-on's one project-event handler for the events in `eventTypes`; a mask of
// 0 or a null handler stops the notifications.
GSErrCode ACAPI_ProjectOperation_CatchProjectEvent(GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc);
