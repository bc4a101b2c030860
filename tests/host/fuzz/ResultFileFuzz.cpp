// libFuzzer harness of an energy-result file on its whole way: the JSON conversion, the loading
// by the stand-in energy evaluation, and the export run into the add-on's own handlers of the
// result schema and the result data, which take the values into the project data and store
// them in the project.
//
// The add-on is a module the host loads; a fuzz harness is built by clang apart from the rest,
// so it cannot load the module built with it. It compiles the host and the add-on's exchange
// code (the functions the module's command handlers wrap) instead, and calls them as
// the stand-in energy evaluation calls an add-on: through a registered module id.
//
// What must hold: any text converts or is refused with one of the documented codes (a syntax
// error with its place within the text), and what converts writes back to JSON that converts
// again; the loader refuses with a message naming the file or loads; a loaded file exports
// without a refused schema, and the floor area and operational emission the add-on takes are
// those of the file, stored in the project as they are in memory.
#include "AddOnLoader.hpp"
#include "EnergyEvaluation.hpp"
#include "EnergyEvaluationExchange.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "JSON/ObjectStateJSON.hpp"
#include "LCAProjectData.hpp"
#include "ProjectDriver.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "result-fuzz: %s\n", what.c_str());
    std::abort();
}

void CheckConversion(const char* text, size_t size)
{
    GS::ObjectState read;
    JSON::ParseFault fault;
    const GSErrCode err = JSON::ConvertToObjectState(text, size, read, &fault);
    if (err == JSON::ErrParse) {
        if (fault.message.empty() || fault.byte > size + 1)
            Fail("a syntax error without its place or problem");
        return;
    }
    if (err == JSON::ErrNotObject || err == JSON::ErrTooDeep)
        return;
    if (err != NoError)
        Fail("unexpected code " + std::to_string(err));
    const std::string written = JSON::CreateFromObjectState(read, false).ToUtf8();
    GS::ObjectState again;
    if (JSON::ConvertToObjectState(written.data(), written.size(), again) != NoError)
        Fail("what was read does not read back: " + written);
}

// The number the add-on reads from a field of the key values: the file's, or 0 when missing.
double KeyValue(const GS::ObjectState& results, const char* name)
{
    double value = 0.0;
    if (const GS::ObjectState* part = results.GetObject("projectKeyValuesData"))
        part->Get(name, value);
    return value;
}

bool SameFloorSettings(const LCAProjectData& a, const LCAProjectData& b)
{
    for (int s = 0; s < FloorSettingCount; ++s) {
        const auto setting = static_cast<FloorSetting>(s);
        if (a.IsFloorSettingsEco(setting) != b.IsFloorSettingsEco(setting) ||
            a.GetFloorSettingsValue(setting, true) != b.GetFloorSettingsValue(setting, true))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    CheckConversion(text, size);

    static Host::EnergyEvaluation eds(true);
    std::string error;
    if (!eds.ReadResults(std::string(text, size), "fuzz.json", error)) {
        if (error.rfind("fuzz.json: ", 0) != 0 || error.size() <= 11)
            Fail("a refusal without the file or the problem: " + error);
        return 0;
    }
    GS::ObjectState results;
    JSON::ConvertToObjectState(text, size, results);

    Host::ProjectDriver::NewProject();
    LCAProjectData projectData;
    const API_ModulID addOn{0x5A454C56u, 0x00000F22u};
    Host::InstallForeignAddOn(addOn, [&](GSType cmd, Int32, GSHandle params, GSPtr result, bool) -> GSErrCode {
        return cmd == EDSGetResultSchemaCmd ? EDSBuildResultSchema(params, result)
                                            : EDSTakeResultData(params, projectData);
    });
    const Host::EnergyEvaluation::ExportRun run = eds.ExportTo(addOn);
    Host::RemoveForeignAddOn(addOn);

    if (run.schemaResult != NoError)
        Fail("the add-on refused the schema: " + std::to_string(run.schemaResult));
    if (!run.dataDelivered)
        return 0;
    // A missing part of the solar path is reported after the values before it were taken.
    if (run.dataResult != NoError && run.dataResult != GSXML::ErrNoSuchElement)
        Fail("the add-on could not take the results: " + std::to_string(run.dataResult));
    if (run.dataSent.Contains("projectKeyValuesData")) {
        if (projectData.GetFloorSettingsValue(GrossFloorArea, true) != KeyValue(results, "grossFloorArea") ||
            projectData.GetFloorSettingsValue(OperationalCO2Emission, true) != KeyValue(results, "co2emission"))
            Fail("the add-on took other key values than the file's");
    }
    LCAProjectData stored;
    if (stored.RestoreFromACProperties() != NoError || !SameFloorSettings(stored, projectData))
        Fail("what the add-on stored reads back otherwise");
    return 0;
}
