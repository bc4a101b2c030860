// Add-on to add-on communication: the services an add-on offers (module commands that other
// add-ons call by the add-on's module id and a four-character command code), and the calls
// an add-on makes to another one, with their parameter lists.
#pragma once

#include "ACAPI/AddOn.hpp"
#include "GS/Definitions.hpp"
#include "GS/Memory.hpp"

// Announces from RegisterInterface that the add-on serves `cmdID` in `cmdVersion`.
// APIERR_REFUSEDCMD outside RegisterInterface, APIERR_BADPARS for a zero code.
GSErrCode ACAPI_AddOnAddOnCommunication_RegisterSupportedService(GSType cmdID, Int32 cmdVersion);

// A module command handler. `params` is the caller's parameter handle (its first bytes hold
// what the command defines, for structured data a pointer to a GS::ObjectState); the handler
// writes its answer through `resultData` where the command has one.
using APIModulCommandProc = GSErrCode(GSHandle params, GSPtr resultData, bool silentMode);

// Installs the handler of a registered service, from Initialize on. APIERR_BADID when the
// service was not registered in that version, APIERR_BADPARS for a null handler.
GSErrCode ACAPI_AddOnIntegration_InstallModulCommandHandler(GSType cmdID, Int32 cmdVersion,
                                                            APIModulCommandProc* handlerProc);

// Parameter lists for calls between add-ons: a handle holding numbered records. Records are
// 1-based; adding a record gives it the next number.
enum API_MDCLParameterType : Int32 {
    MDCLPar_string = 1,
    MDCLPar_int = 2,
    MDCLPar_float = 3,
    MDCLPar_pointer = 4,
    MDCLPar_handle = 5
};

struct API_MDCLParameter {
    Int32 index = 0;  // 1-based; 0 in GetMDCLParameter asks by name
    const char* name = nullptr;
    Int32 type = 0;  // an API_MDCLParameterType
    Int32 int_par = 0;
    double float_par = 0.0;
    const char* string_par = nullptr;
    void* ptr_par = nullptr;
    GSHandle handle_par = nullptr;
};

GSErrCode ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(GSHandle* params);
GSErrCode ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(GSHandle* params);
GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum(GSHandle params, Int32* nPars);
// Adds a record (name, type and the value in the field the type selects). Names are copied;
// APIERR_BADNAME for a name already in the list or missing.
GSErrCode ACAPI_AddOnAddOnCommunication_AddMDCLParameter(GSHandle params, const API_MDCLParameter* parameter);
// Reads record `index` (1-based), or the record named `name` when index is 0. Text values
// point into the list and live as long as it does.
GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameter(GSHandle params, API_MDCLParameter* parameter);
// Changes the value of an existing record (found as GetMDCLParameter finds it).
GSErrCode ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(GSHandle params, const API_MDCLParameter* parameter);

// Calls command `cmdID` of the add-on `mdid`. APIERR_MODULNOTINSTALLED when no such add-on
// is loaded, APIERR_MODULCMDNOTSUPPORTED when it does not serve the command in that version.
GSErrCode ACAPI_AddOnAddOnCommunication_Call(const API_ModulID* mdid, GSType cmdID, Int32 cmdVersion, GSHandle params,
                                             GSPtr resultData, bool silentMode);
