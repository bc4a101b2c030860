/*
 * Tests the host's energy evaluation module, which other add-ons reach by its module id through
 * add-on communication. Call builds a parameter list the way a calling add-on would and sends one
 * command, and the first tests check the module's answers, the registrations and settings it
 * keeps, and its refusal of bad calls. Other tests load result files, checking the error text for
 * unreadable, malformed or mistyped input, and compare it with the model file reader's. The last
 * tests drive an export: each registered target add-on is first asked for its schema with GRSC,
 * and only after accepting does it receive the lists it enabled.
 */
#include "ACAPI/AddOnAddOnCommunication.hpp"
#include "ACAPI/Errors.hpp"
#include "AddOnLoader.hpp"
#include "EnergyEvaluation.hpp"
#include "ModelFile.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Host::EnergyEvaluation;

// Packs four characters into a GSType with the first in the top byte; the UInt8 casts stop a
// character above 0x7F from sign-extending over the higher bytes, and the [5] size takes a
// four-letter literal plus its terminator.
constexpr GSType Code(const char (&text)[5])
{
    return (GSType(UInt8(text[0])) << 24) | (GSType(UInt8(text[1])) << 16) | (GSType(UInt8(text[2])) << 8) |
           GSType(UInt8(text[3]));
}

// Module id of the add-on that registers with the module; InstallForeignAddOn answers calls to it
// in the export tests.
const API_ModulID Target{0x5A454C56u, 7};

// Sends a command to the module with the records given, as an add-on would.
struct Call {
    // Created in the constructor and freed in the destructor, so a temporary Call lives until the
    // end of the full expression that sends it.
    GSHandle list = nullptr;
    Call() { ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&list); }
    ~Call() { ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&list); }
    Call& Int(const char* name, Int32 value)
    {
        API_MDCLParameter p;
        p.name = name;
        p.type = MDCLPar_int;
        p.int_par = value;
        ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &p);
        return *this;
    }
    Call& Text(const char* name, const char* value)
    {
        API_MDCLParameter p;
        p.name = name;
        p.type = MDCLPar_string;
        p.string_par = value;
        ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &p);
        return *this;
    }
    // Only a pointer to the id is stored, so the id must outlive Send; Target is a namespace
    // constant.
    Call& Id(const API_ModulID& id)
    {
        API_MDCLParameter p;
        p.name = "mdid";
        p.type = MDCLPar_pointer;
        p.ptr_par = const_cast<API_ModulID*>(&id);
        ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &p);
        return *this;
    }
    // Addresses the module's own id with no result pointer, so answers come back in the parameter
    // records.
    GSErrCode Send(const char (&code)[5], Int32 version = 1)
    {
        return ACAPI_AddOnAddOnCommunication_Call(&EnergyEvaluation::ModuleId, Code(code), version, list, nullptr,
                                                  false);
    }
};

TEST(EnergyEvaluationModule, AnswersTheCallsOfAnAddOn)
{
    // Built disabled.
    EnergyEvaluation eds(false);
    {
        Call c;
        c.Int("isEcoDesignerStarEnabled", 7);
        ASSERT_EQ(c.Send("IESE"), NoError);
        API_MDCLParameter answer;
        answer.name = "isEcoDesignerStarEnabled";
        // The module writes its answer into the record the question came in, replacing the 7 with
        // 0.
        ASSERT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameter(c.list, &answer), NoError);
        EXPECT_EQ(answer.int_par, 0);
    }
    // A disabled module refuses registrations until enabled.
    EXPECT_EQ(Call().Id(Target).Text("uiStr", "Export").Int("exportType", 1).Send("LESR"), APIERR_REFUSEDCMD);
    // Enabling needs no records.
    EXPECT_EQ(Call().Send("EEDS"), NoError);
    EXPECT_TRUE(eds.IsEnabled());

    struct Case {
        const char* what;
        GSErrCode expected;
        std::function<GSErrCode()> send;
    };
    // The failing cases change nothing: afterwards only the one successful registration and the
    // one disabled id remain.
    const Case cases[] = {
        {"registration", NoError,
         [] { return Call().Id(Target).Text("uiStr", "Export").Int("exportType", 1).Send("LESR"); }},
        {"registration without menu text", APIERR_BADPARS,
         [] { return Call().Id(Target).Int("exportType", 1).Send("LESR"); }},
        {"unknown command", APIERR_MODULCMDNOTSUPPORTED, [] { return Call().Send("XXXX"); }},
        {"other version", APIERR_MODULCMDNOTSUPPORTED, [] { return Call().Send("EEDS", 2); }},
        {"question without its record", APIERR_BADPARS, [] { return Call().Send("IESE"); }},
        {"disable default simulation", NoError,
         [] { return Call().Id(Target).Int("disableDefaultSimulation", 1).Send("DDS "); }},
        {"disabling without module id", APIERR_BADPARS,
         [] { return Call().Int("disableDefaultSimulation", 1).Send("DDS "); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.send(), c.expected) << c.what;
    ASSERT_EQ(eds.Targets().size(), 1u);
    EXPECT_EQ(eds.Targets()[0].menuText, "Export");
    // disableDefaultSimulation 1 adds the id; 0 below removes it again.
    EXPECT_EQ(eds.DefaultSimulationDisabledFor(), (std::vector<API_ModulID>{Target}));
    EXPECT_EQ(Call().Id(Target).Int("disableDefaultSimulation", 0).Send("DDS "), NoError);
    EXPECT_TRUE(eds.DefaultSimulationDisabledFor().empty());

    EXPECT_EQ(Call().Id(Target).Send("LESU"), NoError);
    // A second unregistration finds nothing and answers APIERR_BADID.
    EXPECT_EQ(Call().Id(Target).Send("LESU"), APIERR_BADID);  // not registered any more
    EXPECT_TRUE(eds.Targets().empty());
    // The module logs each command code it received, starting with the IESE sent first.
    EXPECT_EQ(eds.Calls().front(), "IESE");
}

TEST(EnergyEvaluationModule, GoneWhenDestroyed)
{
    {
        // Its destructor withdraws the module's id, so a later call finds nothing installed.
        EnergyEvaluation eds(true);
    }
    EXPECT_EQ(Call().Send("EEDS"), APIERR_MODULNOTINSTALLED);
}

TEST(EnergyEvaluationModule, ResultFiles)
{
    const zelvana_test::ScratchFolder scratch("eds-results");
    const fs::path& folder = scratch.folder;
    // Writes the text into the scratch folder and returns the file's path.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(folder / name) << text;
        return folder / name;
    };
    EnergyEvaluation eds(true);
    std::string error;
    // Every error starts with the file's path; a missing file is reported as unreadable.
    EXPECT_FALSE(eds.LoadResults(folder / "missing.json", error));
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos);
    EXPECT_FALSE(eds.LoadResults(write("broken.json", "{\"a\": "), error));
    // A parse error gives the line and column where parsing stopped, then the parser's own
    // message.
    EXPECT_EQ(error, (folder / "broken.json").string() +
                         ": line 1, column 7: syntax error while parsing value - unexpected end of input; expected "
                         "'[', '{', or a literal");
    EXPECT_FALSE(eds.LoadResults(write("array.json", "[1, 2]"), error));
    // Valid JSON whose top level is not an object is refused.
    EXPECT_NE(error.find("must be a JSON object"), std::string::npos);

    ASSERT_TRUE(eds.LoadResults(fs::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house-energy.json", error)) << error;
    GS::ObjectState schema = eds.MakeSchema();
    // The example results give a schema of four top-level fields; xlsValues starts with export
    // disabled and a Monthly level of detail.
    EXPECT_EQ(schema.GetFieldCount(), 4u);
    bool enabled = true;
    GS::UniString level;
    ASSERT_NE(schema.GetObject("xlsValues"), nullptr);
    EXPECT_TRUE(schema.GetObject("xlsValues")->Get("enableExport", enabled) && !enabled);
    EXPECT_TRUE(schema.GetObject("xlsValues")->Get("levelOfDetail", level) && level == "Monthly");

    // Only the lists the returned schema enables are delivered, whole.
    schema.GetObject("projectKeyValuesData")->Add("enableExport", true);
    schema.Remove("xlsValues");
    // SelectData keeps only the lists whose enableExport is true in the given schema, each whole;
    // here only projectKeyValuesData remains, with its grossFloorArea of 151.
    GS::ObjectState data = eds.SelectData(schema);
    EXPECT_EQ(data.GetFieldCount(), 1u);
    double area = 0.0;
    ASSERT_NE(data.GetObject("projectKeyValuesData"), nullptr);
    EXPECT_TRUE(data.GetObject("projectKeyValuesData")->Get("grossFloorArea", area));
    EXPECT_EQ(area, 151.0);
}

// A syntax error names its place as in a model file: the same text gives the same place and
// problem from both readers.
TEST(EnergyEvaluationModule, SyntaxErrorsNameLineAndColumn)
{
    const zelvana_test::ScratchFolder scratch("eds-syntax");
    struct Case {
        std::string_view text;
        const char* where;  // and the start of the problem
    };
    using namespace std::string_view_literals;
    // Cases with the sv suffix keep the bytes after an embedded NUL; a plain literal would end at
    // the first NUL when turned into a string_view.
    const Case cases[] = {
        {"{\"projectKeyValuesData\": {\"grossFloorArea\": NaN}}",
         "line 1, column 45: syntax error while parsing value - invalid literal"},
        {"{\n  \"projectKeyValuesData\": {\n    \"grossFloorArea\": 151.0,\n    \"co2emission\": 1620.0,\n  }\n}",
         "line 5, column 3: syntax error while parsing object key - unexpected '}'"},
        {"{\"a\": 1}\n{\"b\": 2}", "line 2, column 1: syntax error while parsing value - unexpected '{'"},
        {"{\"a\": \"\xff\"}", "line 1, column 8: syntax error while parsing value - invalid string: ill-formed UTF-8"},
        {"{\"a\": 1e999}", "line 1, column 11: number overflow parsing '1e999'"},
        {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
        // The parser takes a NUL for the end of the text: what follows would go unread.
        {"{\"a\": 1}\n\0garbage{"sv, "line 2, column 1: syntax error while parsing value - unexpected NUL byte"},
        // Inside the value the NUL is named too, not taken for an end the file does not have.
        {"{\"a\":\0 1}"sv,
         "line 1, column 6: syntax error while parsing value - unexpected NUL byte; expected '[', '{', or a literal"},
        {"{\"a\":", "line 1, column 6: syntax error while parsing value - unexpected end of input; expected '['"},
    };
    EnergyEvaluation eds(true);
    // Each text overwrites the same file in binary mode, so embedded NUL and non-UTF-8 bytes reach
    // the reader unchanged.
    for (const Case& c : cases) {
        const fs::path file = scratch.folder / "e.json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        std::string error;
        EXPECT_FALSE(eds.LoadResults(file, error)) << c.text;
        // Prefix check: the path, ": ", then the expected place and problem, which the message may
        // continue past.
        EXPECT_EQ(error.rfind(file.string() + ": " + c.where, 0), 0u) << error;
        try {
            // The model file reader gets the same bytes and must throw with exactly the same
            // message, path included.
            Host::ModelFile::Parse(std::string(c.text), file.string());
            ADD_FAILURE() << "the model loader took " << c.text;
        } catch (const Host::ModelFileError& e) {
            EXPECT_EQ(error, e.what()) << c.text;
        }
    }
}

// A figure the add-on reads as a number but that is none would count 0 there: the file is
// refused, naming the figure, however the list on the way is written (an array, or an object
// whose "list_value" member the add-on reads as a list of that one entry).
TEST(EnergyEvaluationModule, FiguresThatAreNoNumbersAreRefused)
{
    struct Case {
        const char* text;
        const char* problem;  // empty: the file is taken
    };
    // Each problem names the figure as a path, using an array index or the "list_value" member for
    // each step through a list; the last case uses list_value wrappers around real numbers and is
    // taken.
    const Case cases[] = {
        {R"({"projectKeyValuesData": {"co2emission": "1620 kg"}})", "/projectKeyValuesData/co2emission"},
        {R"({"energySourcesFactor": {"dataArray": [{"carbonFootprint": 1}, {"carbonFootprint": "x"}]}})",
         "/energySourcesFactor/dataArray/1/carbonFootprint"},
        {R"({"energySourcesFactor": {"dataArray": {"list_value": {"source": "Electricity", "carbonFootprint": "x"}}}})",
         "/energySourcesFactor/dataArray/list_value/carbonFootprint"},
        {R"({"xlsValues": {"multiThermalBlockXLSData": [{"xlsQuantities": [{"second": {"values": true}}]}]}})",
         "/xlsValues/multiThermalBlockXLSData/0/xlsQuantities/0/second/values"},
        {R"({"xlsValues": {"multiThermalBlockXLSData": {"list_value": {"xlsQuantities": {"list_value":
             {"first": {"energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic"}, "second": {"values": "x"}}}}}}})",
         "/xlsValues/multiThermalBlockXLSData/list_value/xlsQuantities/list_value/second/values"},
        {R"({"energySourcesFactor": {"dataArray": {"list_value": {"carbonFootprint": 0.366}}},
             "xlsValues": {"multiThermalBlockXLSData": {"list_value": {"xlsQuantities": {"list_value":
             {"second": {"values": 3150}}}}}}})",
         ""},
    };
    EnergyEvaluation eds(true);
    for (const Case& c : cases) {
        std::string error;
        // ReadResults parses the text directly and uses the name only in messages; it succeeds
        // exactly when no problem is expected, and then leaves error empty.
        EXPECT_EQ(eds.ReadResults(c.text, "r.json", error), *c.problem == '\0') << c.text;
        EXPECT_EQ(error, *c.problem == '\0' ? "" : "r.json: " + std::string(c.problem) + ": a number is expected here");
    }
}

TEST(EnergyEvaluationModule, ExportRunsSchemaThenDataAndStopsWhenTheSchemaIsRefused)
{
    EnergyEvaluation eds(true);
    GS::ObjectState results;
    // Two lists in the results, so the delivered data shows which one the target enabled.
    results.AddObject("projectKeyValuesData").Add("grossFloorArea", 100.0);
    results.AddObject("xlsValues").Add("x", 1);
    eds.SetResults(results);
    ASSERT_EQ(Call().Id(Target).Text("uiStr", "Export").Int("exportType", 1).Send("LESR"), NoError);

    std::vector<std::string> received;
    GSErrCode schemaAnswer = NoError;
    GS::ObjectState delivered;
    // The parameter handle's first bytes hold a pointer to the host's ObjectState, read with
    // memcpy. For GRSC the target answers a copy of the schema with xlsValues enabled and returns
    // schemaAnswer; it takes any other command as the data and keeps it.
    Host::InstallForeignAddOn(Target, [&](GSType cmd, Int32, GSHandle params, GSPtr result, bool) -> GSErrCode {
        const GS::ObjectState* in = nullptr;
        std::memcpy(&in, *params, sizeof in);
        if (cmd == Code("GRSC")) {
            received.push_back("GRSC");
            GS::ObjectState answer = *in;
            answer.GetObject("xlsValues")->Add("enableExport", true);
            *reinterpret_cast<GS::ObjectState*>(result) = answer;
            return schemaAnswer;
        }
        received.push_back("SRDT");
        delivered = *in;
        return NoError;
    });
    // One run per registered target, with the schema call before the data call.
    std::vector<EnergyEvaluation::ExportRun> runs = eds.ExportToAll();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(received, (std::vector<std::string>{"GRSC", "SRDT"}));
    EXPECT_TRUE(runs[0].dataDelivered);
    // Only xlsValues was enabled, so projectKeyValuesData is left out.
    EXPECT_EQ(delivered.GetFieldCount(), 1u);
    EXPECT_TRUE(delivered.Contains("xlsValues"));

    std::string error;
    EXPECT_TRUE(eds.DeliverToAll(error)) << error;

    received.clear();
    // A refused schema fails the whole delivery, and the message carries the add-on's error code.
    schemaAnswer = APIERR_GENERAL;
    EXPECT_FALSE(eds.DeliverToAll(error));
    EXPECT_NE(error.find("refused the result schema (error -1000)"), std::string::npos) << error;
    received.clear();
    // After a refused schema, ExportTo keeps the add-on's code in schemaResult and sends no data.
    EnergyEvaluation::ExportRun refused = eds.ExportTo(Target);
    Host::RemoveForeignAddOn(Target);
    EXPECT_EQ(received, (std::vector<std::string>{"GRSC"}));
    EXPECT_EQ(refused.schemaResult, APIERR_GENERAL);
    EXPECT_FALSE(refused.dataDelivered);
}

TEST(EnergyEvaluationModule, DeliveryFailsWithoutTargetsOrWhenNothingIsWanted)
{
    EnergyEvaluation eds(true);
    GS::ObjectState results;
    results.AddObject("projectKeyValuesData").Add("grossFloorArea", 100.0);
    eds.SetResults(results);
    std::string error;
    // With no target registered, delivery fails at once.
    EXPECT_FALSE(eds.DeliverToAll(error));
    EXPECT_NE(error.find("no add-on is registered"), std::string::npos) << error;

    ASSERT_EQ(Call().Id(Target).Text("uiStr", "Export").Int("exportType", 1).Send("LESR"), NoError);
    GSErrCode dataAnswer = NoError;
    bool wantSome = false;
    // Every data command returns dataAnswer; for GRSC the answer sets enableExport on
    // projectKeyValuesData to wantSome.
    Host::InstallForeignAddOn(Target, [&](GSType cmd, Int32, GSHandle params, GSPtr result, bool) -> GSErrCode {
        if (cmd != Code("GRSC"))
            return dataAnswer;
        const GS::ObjectState* in = nullptr;
        std::memcpy(&in, *params, sizeof in);
        GS::ObjectState answer = *in;
        answer.GetObject("projectKeyValuesData")->Add("enableExport", wantSome);
        *reinterpret_cast<GS::ObjectState*>(result) = answer;
        return NoError;
    });
    // A schema with nothing enabled is an error, not an empty delivery.
    EXPECT_FALSE(eds.DeliverToAll(error));
    EXPECT_NE(error.find("asked for none of the results"), std::string::npos) << error;
    wantSome = true;
    dataAnswer = APIERR_NOTMINE;
    // A refusal of the data by the target also fails delivery.
    EXPECT_FALSE(eds.DeliverToAll(error));
    EXPECT_NE(error.find("could not take the results"), std::string::npos) << error;
    dataAnswer = NoError;
    EXPECT_TRUE(eds.DeliverToAll(error));
    Host::RemoveForeignAddOn(Target);
}

}  // namespace
