// Error codes of the host's API calls. NoError (0) is success; every code below is negative
// and distinct from the core library's codes (GS/Definitions.hpp).
#pragma once

#include "GS/Definitions.hpp"

inline constexpr GSErrCode APIERR_GENERAL = -1000;               // unspecified failure
inline constexpr GSErrCode APIERR_MEMFULL = -1001;               // out of memory
inline constexpr GSErrCode APIERR_NOTINIT = -1002;               // the host or project is not ready for the call
inline constexpr GSErrCode APIERR_BADPARS = -1003;               // a parameter is invalid (null pointer, bad value)
inline constexpr GSErrCode APIERR_BADID = -1004;                 // an identifier (guid, id, command) names nothing
inline constexpr GSErrCode APIERR_BADINDEX = -1005;              // an index is out of range
inline constexpr GSErrCode APIERR_BADNAME = -1006;               // a name is invalid or already taken
inline constexpr GSErrCode APIERR_NOTMINE = -1007;               // the object belongs to someone else (Teamwork)
inline constexpr GSErrCode APIERR_REFUSEDCMD = -1008;            // the call is refused in the current state
inline constexpr GSErrCode APIERR_NEEDSUNDOSCOPE = -1009;        // the change must run inside an undoable command
inline constexpr GSErrCode APIERR_READONLY = -1010;              // the target cannot be changed
inline constexpr GSErrCode APIERR_DELETED = -1011;               // the object was deleted
inline constexpr GSErrCode APIERR_NOPLAN = -1012;                // no project is open
inline constexpr GSErrCode APIERR_BADDATABASE = -1013;           // the call is not valid in the current database
inline constexpr GSErrCode APIERR_BADWINDOW = -1014;             // the call is not valid in the current window
inline constexpr GSErrCode APIERR_BADPROPERTY = -1015;           // the property definition or value is invalid
inline constexpr GSErrCode APIERR_BADCLASSIFICATION = -1016;     // the classification system or item is invalid
inline constexpr GSErrCode APIERR_ATTRDEL = -1017;               // the attribute was deleted
inline constexpr GSErrCode APIERR_MISSINGCODE = -1018;           // the called add-on or command is not there
inline constexpr GSErrCode APIERR_MODULNOTINSTALLED = -1019;     // the called add-on is not installed
inline constexpr GSErrCode APIERR_MODULCMDNOTSUPPORTED = -1020;  // the add-on does not serve the command
inline constexpr GSErrCode APIERR_NOTSUPPORTED = -1021;          // the stand-in host does not implement this
inline constexpr GSErrCode APIERR_CANCEL = -1022;                // the user cancelled
inline constexpr GSErrCode APIERR_RESNOTFOUND = -1023;           // no such resource (string list, index, file)
inline constexpr GSErrCode APIERR_NOACCESSRIGHT = -1024;         // not allowed for this user
inline constexpr GSErrCode APIERR_NOTEAMWORKPROJECT = -1025;     // the project is not a Teamwork project
inline constexpr GSErrCode APIERR_LINKEXIST = -1026;             // the link or classification already exists
inline constexpr GSErrCode APIERR_NAMEALREADYUSED = -1027;       // a group, definition or system of this name exists
