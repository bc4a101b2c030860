// The exchange with the energy-evaluation add-on (EcoDesigner Star): the calls that offer this
// add-on as an export target, and the reading of the result schema and result data it sends.
// The main object's module-command handlers (EDSExchange.cpp) wrap the two readers.
#pragma once

#include "ACAPinc.h"
#include "ACAPI/AddOnAddOnCommunication.hpp"
#include "GS/ObjectState.hpp"
#include "LCAProjectData.hpp"

// A four-character command code from its text, first character in the highest byte.
constexpr GSType EDSCommandCode(const char (&text)[5])
{
    return (GSType(UInt8(text[0])) << 24) | (GSType(UInt8(text[1])) << 16) | (GSType(UInt8(text[2])) << 8) |
           GSType(UInt8(text[3]));
}

// Command codes, version 1 each.
inline constexpr GSType EDSGetResultSchemaCmd = EDSCommandCode("GRSC");  // energy evaluation -> add-on
inline constexpr GSType EDSSetResultDataCmd = EDSCommandCode("SRDT");    // energy evaluation -> add-on
inline constexpr GSType EDSIsEnabledCmd = EDSCommandCode("IESE");
inline constexpr GSType EDSEnableCmd = EDSCommandCode("EEDS");
inline constexpr GSType EDSDisableDefaultSimCmd = EDSCommandCode("DDS ");
inline constexpr GSType EDSRegisterExportCmd = EDSCommandCode("LESR");
inline constexpr GSType EDSUnregisterExportCmd = EDSCommandCode("LESU");
inline constexpr Int32 EDSCommandVersion = 1;

// The host's answers the handlers pass on unchanged: no parameter handle, and a handle that
// carries no object state.
inline constexpr GSErrCode EDSNoParameterHandle = static_cast<GSErrCode>(0x81060068u);
inline constexpr GSErrCode EDSNoObjectState = -7003;

bool IsEcoDesignerStarEnabled(const API_ModulID& eds);
GSErrCode EnableEcoDesignerStar(const API_ModulID& eds);
GSErrCode RegisterExternalAddonToEDS(const API_ModulID& own, const API_ModulID& eds);
GSErrCode UnregisterExternalAddonFromEDS(const API_ModulID& own, const API_ModulID& eds);
GSErrCode DisableDefaultSimulation(const API_ModulID& own, const API_ModulID& eds);

// The object state a module command's parameter handle carries (its first pointer); null when
// the handle is too small to hold one or holds none.
const GS::ObjectState* EDSObjectStateOf(GSHandle params);

// The schema answer: the incoming schema with "enableExport" set to true and "levelOfDetail"
// to "Yearly" in each of the result lists this add-on reads, written into the object state
// `resultData` points to. A null handle, object or result is refused, never dereferenced.
GSErrCode EDSBuildResultSchema(GSHandle params, GSPtr resultData);

// Where the values read from the result data go. Each Take... changes the project data in
// memory; Store saves it into the project and reports whether it could.
class EDSResultTarget {
public:
    virtual ~EDSResultTarget() = default;
    virtual void TakeElectricityFactor(double carbonFootprint) = 0;
    virtual void TakeAreaAndEmission(double grossFloorArea, double co2Emission) = 0;
    virtual void TakeSolarProduction(double production) = 0;
    virtual GSErrCode Store() = 0;
};

// Reads the result data of a delivery into `target`, storing after each value taken. Returns
// the error of the solar-yield walk (missing elements of the "xlsValues" path), or, before
// that, the first store that failed: a delivery that could not be saved is not a success.
GSErrCode EDSReadResultData(const GS::ObjectState& data, EDSResultTarget& target);
// The same read from the whole delivery converted to XML, the form the readers take: what
// EDSReadResultData leaves out of it must change nothing they take, store or return.
GSErrCode EDSReadWholeResultData(const GS::ObjectState& data, EDSResultTarget& target);

// Takes the values into the project data as values of the energy evaluation and stores the
// whole project data after each one, as the settings dialog would show them: the gross floor
// area is also the reference floor area, and a solar production replaces the limit of the
// solar contribution. When a store fails, the data in memory goes back to what was last
// stored, so that nothing shows figures the project does not hold.
class EDSProjectDataTarget : public EDSResultTarget {
public:
    explicit EDSProjectDataTarget(LCAProjectData& data);

    void TakeElectricityFactor(double carbonFootprint) override;
    void TakeAreaAndEmission(double grossFloorArea, double co2Emission) override;
    void TakeSolarProduction(double production) override;
    GSErrCode Store() override;

private:
    LCAProjectData& data;
    LCAProjectData lastStored;
};

// The work of the result-data command on the project data: a null handle gives
// EDSNoParameterHandle and a handle without an object EDSNoObjectState, both without touching
// the data; otherwise the delivery is read into `data` (EDSReadResultData).
GSErrCode EDSTakeResultData(GSHandle params, LCAProjectData& data);
