// The module commands served to the energy-evaluation add-on. The reading and writing is done
// by the exchange's functions; the handlers add what belongs to the main object: the project
// data it holds, the palette's refresh and keeping the add-on loaded for the next export.
#include "EnergyEvaluationExchange.hpp"
#include "Zelvana.hpp"

GSErrCode Zelvana::EDSDataExportGetResultSchema(GSHandle params, GSPtr resultData, bool /*silentMode*/)
{
    GSErrCode err = EDSBuildResultSchema(params, resultData);
    if (err != EDSNoParameterHandle)
        ACAPI_KeepInMemory(true);
    return err;
}

GSErrCode Zelvana::EDSDataExportProcessResultData(GSHandle params, GSPtr /*resultData*/, bool /*silentMode*/)
{
    if (params == nullptr)
        return EDSNoParameterHandle;
    // Before Initialize or after FreeData there is no project data to take the results into.
    if (addOn == nullptr)
        return APIERR_NOTINIT;
    GSErrCode result = EDSTakeResultData(params, addOn->projectData);
    if (addOn->palette.GetDialogType() != 0)  // the palette is open
        addOn->palette.Update();
    ACAPI_KeepInMemory(true);
    return result;
}
