// `zelvana report --energy` as a user meets it: what the add-on takes from the energy results
// and what it reads as 0 or passes over, named once each with its place in the file, while the
// figures stay the add-on's; and the check after the delivery, which reads the project as the
// add-on restores it.
#include "EnergyResults.hpp"
#include "CommandOutput.hpp"
#include "FileContents.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";
const std::string Energy = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house-energy.json";
// The wall docs/lca-data.md works through by hand.
const std::string Wall = std::string(ZELVANA_SOURCE_DIR) + "/examples/hand-written-wall.json";

using zelvana_test::ExpectSaid;
using zelvana_test::ReadFile;

// `content` with the first `text` in it replaced.
std::string ReplacedIn(std::string content, const std::string& text, const std::string& replacement)
{
    const std::size_t at = content.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos)
        content.replace(at, text.size(), replacement);
    return content;
}

// The text of `file` with the first `text` in it replaced.
std::string Replaced(const std::string& file, const std::string& text, const std::string& replacement)
{
    return ReplacedIn(ReadFile(file), text, replacement);
}

// The wall with the energy results of the example house, in a folder of its own.
class Delivery : public zelvana_test::ScratchFolder {
public:
    explicit Delivery(const std::string& wall = ReadFile(Wall), const std::string& results = ReadFile(Energy))
        : ScratchFolder("zelvana-energy", OwnTemporaryFolder)
    {
        Write("wall.json", wall);
        Write("energy.json", results);
    }
    zelvana_test::CommandResult Run(const std::string& more = "") const
    {
        return zelvana_test::RunCommand(Program + " report wall.json -o r.xlsx --energy energy.json" + more,
                                        {{}, folder});
    }
    // The report's operational row (its GWP), as an independent reader finds it.
    std::string Operational() const
    {
        const zelvana_test::CommandResult check = zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, Path("r.xlsx")});
        EXPECT_EQ(check.status, 0) << check.output;
        const std::string script = "import openpyxl,sys\n"
                                   "print('%g' % openpyxl.load_workbook(sys.argv[1])['Zelvana report']['G2'].value)\n";
        std::string row = zelvana_test::RunProgram({ZELVANA_PYTHON, "-c", script, Path("r.xlsx")}).output;
        if (!row.empty() && row.back() == '\n')
            row.pop_back();
        return row;
    }
};

// The example's figures on the wall: P = 50, 1620 kg a year, 3150 kWh/a at 0.366 kg/kWh.
const std::string WithEnergy = "Total GWP: 28475.00 kg CO2-eq, 3.77 kg CO2-eq/m2/a\n";

// The wall's project group with `definitions` after its own, and `groups` after it.
std::string WallWithProjectDefinitions(const std::string& definitions, const std::string& groups = "")
{
    return Replaced(Wall, "\"default\": 20.0}\n     ]}", "\"default\": 20.0}" + definitions + "\n     ]}" + groups);
}

std::string FloorSettings(const char* guid, const char* name, const std::string& text)
{
    return std::string(R"({"guid": "0F1C2A30-0000-4000-8000-)") + guid + R"(", "name": ")" + name +
           R"(", "description": "LCAID=\"FLOOR_SETTINGS\"", "valueType": "string", "collectionType": "single",
        "default": ")" +
           text + "\"}";
}

}  // namespace

// The add-on stores into the first definition marked FLOOR_SETTINGS and restores from every one,
// in order, an entry replacing one of the same name: the check after the delivery reads them so.
// A figure counted though FLOOR_SETTINGS does not mark it as the energy evaluation's is named,
// and the run goes on; one the settings turn away from the count ends it.
TEST(EnergyResultsCases, DeliveryCheckReadsFloorSettingsAsTheAddOnDoes)
{
    const std::string first = FloorSettings("0000000002F1", "Floor Settings", "FLOORAREA_M=100");
    auto second = [](const std::string& text) { return FloorSettings("0000000002F2", "Old settings", text); };
    const std::string otherGroup = R"(, {"guid": "0F1C2A30-0000-4000-8000-0000000002F0", "name": "Older", "type":
        "custom", "definitions": [)";
    struct Case {
        const char* name;
        std::string wall;
        int status;
        std::vector<std::string> said;
        std::vector<std::string> notSaid = {};
    };
    const Case cases[] = {
        {"two in the group",
         WallWithProjectDefinitions(", " + first + ", " + second("FLOORAREA_M=90")),
         0,
         {WithEnergy},
         {"not taken", "warning"}},
        {"the second in another group",
         WallWithProjectDefinitions(", " + first, otherGroup + second("OPERATIONAL_EMISSION_M=20") + "]}"),
         0,
         {WithEnergy},
         {"not taken", "warning"}},
        {"the second empty",
         WallWithProjectDefinitions(", " + first + ", " + second("")),
         0,
         {WithEnergy},
         {"not taken", "warning"}},
        // The add-on reads a definition of another type as an empty text.
        {"the second an integer",
         WallWithProjectDefinitions(", " + first +
                                    R"(, {"guid": "0F1C2A30-0000-4000-8000-0000000002F2", "name": "Old settings",
                   "description": "LCAID=\"FLOOR_SETTINGS\"", "valueType": "integer", "default": 1})"),
         0,
         {"zelvana: warning: the project value \"Old settings\" (LCAID=\"FLOOR_SETTINGS\") is a single integer; "
          "the add-on reads only a single text there and takes an empty text instead\n",
          WithEnergy},
         {"not taken"}},
        {"the second turns a figure to typed by hand",
         WallWithProjectDefinitions(", " + first + ", " + second("FLOORAREA_C=0")),
         0,
         {"zelvana: warning: energy.json: /projectKeyValuesData/grossFloorArea: the gross floor area 151 counts, but "
          "FLOOR_SETTINGS does not mark it as the energy evaluation's (FLOORAREA_C=1); of its 2 definitions, which "
          "the add-on reads in turn, \"Old settings\" sets FLOORAREA_C=0 last\n",
          WithEnergy},
         {"not taken"}},
        // The credit then counts the maximum solar contribution, not the yield.
        {"the second turns the credit away from the yield",
         WallWithProjectDefinitions(", " + first + ", " + second("MAX_SOLAR_CONT_C=1")),
         4,
         {"zelvana: energy.json: /xlsValues/multiThermalBlockXLSData/0/xlsQuantities/2/second/values: the solar yield "
          "3150 was not taken (FLOOR_SETTINGS still has MAX_SOLAR_CONT_C=1; of its 2 definitions, which the add-on "
          "reads in turn, \"Old settings\" sets MAX_SOLAR_CONT_C=1 last): the add-on did not keep it\n"},
         {"Total GWP", "grossFloorArea"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Delivery d(c.wall);
        const zelvana_test::CommandResult r = d.Run(" --save saved.json");
        EXPECT_EQ(r.status, c.status) << r.output;
        ExpectSaid(r.output, c.said, c.notSaid);
        if (c.status == 0) {
            // The saved model holds the figures, and counts them again.
            EXPECT_NE(ReadFile(d.Path("saved.json")).find("FLOORAREA_E=151"), std::string::npos);
            const zelvana_test::CommandResult again =
                zelvana_test::RunCommand(Program + " report saved.json -o again.xlsx", {{}, d.folder});
            EXPECT_EQ(again.status, 0) << again.output;
            ExpectSaid(again.output, {WithEnergy}, {});
        }
    }
}

// A text XML cannot carry (U+FFFE, U+FFFF) beside the figures: the host writes it as U+FFFD in
// the XML form the add-on reads, and the add-on takes every figure. The delivery holds only what
// the add-on reads, so the text is a category of the quantities, their last entry, which it reads
// whatever it names.
TEST(EnergyResultsCases, TextsXmlCannotCarryLoseNoFigure)
{
    const std::string results = Replaced(Energy, R"("second": { "values": 3150.0 } })",
                                         R"("second": { "values": 3150.0 } },
          { "first": { "energyCatagoriesToXLSReportDesc": "Cooling \uffff \ufffe" }, "second": { "values": 1.0 } })");
    Delivery d(ReadFile(Wall), results);
    const zelvana_test::CommandResult r = d.Run();
    EXPECT_EQ(r.status, 0) << r.output;
    ExpectSaid(r.output, {WithEnergy}, {"error", "not taken", "warning"});
    EXPECT_EQ(d.Operational(), "23355");
}

// The add-on answers a delivery with the first error on its way: the host's XML form of the
// results that the host's own reader refused is not a store that failed.
TEST(EnergyResultsCases, DeliveryErrorsNameTheirCause)
{
    using Zelvana::Cli::EnergyResults::DeliveryFailure;
    EXPECT_EQ(DeliveryFailure(GSXML::ErrParse), "the add-on could not read the results: the host's own XML reader "
                                                "refused the XML text the host made of them (error -2100)");
    EXPECT_EQ(DeliveryFailure(GSXML::ErrWrongRoot).substr(0, 38), "the add-on could not read the results:");
    EXPECT_EQ(DeliveryFailure(-1027), "the add-on could not store its settings (error -1027)");
}

// Each part of the results on the add-on's way that it reads as 0 or passes over, for its JSON
// type, its absence or its spelling, is named once with what the add-on took; the figures are
// the add-on's. On the wall the operational row is 1620 × 50 − 50 × 3150 × 0.366 = 23355 with
// every figure taken.
TEST(EnergyResultsCases, WhatTheAddOnReadsAsZeroOrPassesOverIsNamed)
{
    const std::string warning = "zelvana: warning: energy.json: ";
    const std::string quantities = warning + "/xlsValues/multiThermalBlockXLSData/0/xlsQuantities";
    const std::string solar =
        R"({ "first": { "energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic" }, "second": { "values": 3150.0 } })";
    auto solarAs = [&](const std::string& entry) { return Replaced(Energy, solar, entry); };
    auto solarSecond = [&](const std::string& second) {
        return solarAs(R"({ "first": { "energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic" }, "second": )" + second +
                       " }");
    };
    auto solarCategory = [&](const std::string& first) {
        return solarAs(R"({ "first": )" + first + R"(, "second": { "values": 3150.0 } })");
    };
    const std::string zeroYieldTaken = "; the add-on reads a solar yield of 0 from it and takes it: SOLAR_PANELS 0\n";
    // Where the add-on takes nothing for a figure, what the project holds stays: the wall's floor
    // areas and emission, and the add-on's defaults for what it has no definition of.
    auto defaultStays = [](const std::string& key, const std::string& value) {
        return key + " stays " + value + ", the add-on's default (the project has no definition of it)";
    };
    const std::string solarStays = defaultStays("SOLAR_PANELS", "0");
    const std::string noYield =
        " and takes no solar yield (no entry it reads names \"SolarPhotovoltaic\"); " + solarStays + "\n";
    // Without a yield: 1620 × 50; with a factor of 0.053 kept: 81000 − 50 × 3150 × 0.053.
    const std::string withoutYield = "81000";
    // The wall with a solar yield of 2400 kWh/a and an electricity factor of 0.1 of its own.
    const std::string wallWithOwnFigures = WallWithProjectDefinitions(
        R"(, {"guid": "0F1C2A30-0000-4000-8000-0000000002F3", "name": "Solar Panels",
        "description": "LCAID=\"SOLAR_PANELS\"", "valueType": "real", "collectionType": "single", "default": 2400.0},
        {"guid": "0F1C2A30-0000-4000-8000-0000000002F4", "name": "Electricity Factor",
        "description": "LCAID=\"ELECTRICITY_S_FACTOR\"", "valueType": "real", "collectionType": "single",
        "default": 0.1})");
    auto withSolar = [&](const std::string& yield) {
        return R"({ "first": { "energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic" }, "second": { "values": )" +
               yield + " } }";
    };
    const std::string heating =
        R"({ "first": { "energyCatagoriesToXLSReportDesc": "Heating" }, "second": { "values": 7420.0 } })";
    const std::string blocksEnd = "\n    ]\n  },\n  \"monthlyEnergyBalance\"";
    struct Case {
        const char* name;
        std::string results;
        std::vector<std::string> said;
        std::string operational;
        std::vector<std::string> notSaid = {};
        std::string wall = ReadFile(Wall);
    };
    const Case cases[] = {
        {"the example as it is", ReadFile(Energy), {WithEnergy}, "23355", {"warning"}},
        {"a solar second that is a text",
         solarSecond(R"("n/a")"),
         {quantities + "/2/second: expected an object, found a text" + zeroYieldTaken},
         withoutYield},
        {"a solar second that is an array",
         solarSecond("[3150]"),
         {quantities + "/2/second: expected an object, found an array" + zeroYieldTaken},
         withoutYield},
        {"a solar second that is a number",
         solarSecond("3150"),
         {quantities + "/2/second: expected an object, found an integer" + zeroYieldTaken},
         withoutYield},
        {"a solar second without values",
         solarSecond(R"({ "value": 3150 })"),
         {quantities +
          "/2/second/values: not there (\"value\" beside it is not read); the add-on reads a solar yield of 0 and "
          "takes it: SOLAR_PANELS 0\n"},
         withoutYield},
        {"an earlier solar second that is a text",
         Replaced(Energy,
                  R"({ "first": { "energyCatagoriesToXLSReportDesc": "Heating" }, "second": { "values": 7420.0 } })",
                  R"({ "first": { "energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic" }, "second": "n/a" })"),
         {quantities + "/0/second: expected an object, found a text; the add-on reads a solar yield of 0 from it, "
                       "which the yield of entry 2 replaces\n"},
         "23355"},
        {"a first that is a text",
         solarCategory(R"("SolarPhotovoltaic")"),
         {quantities + ": the add-on passes over entry 2 (\"first\" is a text, not an object)" + noYield},
         withoutYield},
        {"a category that is an array",
         solarCategory(R"({ "energyCatagoriesToXLSReportDesc": ["SolarPhotovoltaic"] })"),
         {quantities +
          ": the add-on passes over entry 2 (\"energyCatagoriesToXLSReportDesc\" is an array, not a text)" + noYield},
         withoutYield},
        {"a category in another case",
         solarCategory(R"({ "energyCatagoriesToXLSReportDesc": "solarPhotovoltaic" })"),
         {quantities + ": the add-on passes over entry 2 (\"solarPhotovoltaic\" is not \"SolarPhotovoltaic\")" +
          noYield},
         withoutYield},
        {"the category key spelt right",
         solarCategory(R"({ "energyCategoriesToXLSReportDesc": "SolarPhotovoltaic" })"),
         {quantities +
          ": the add-on passes over entry 2 (no \"energyCatagoriesToXLSReportDesc\" in \"first\"; "
          "\"energyCategoriesToXLSReportDesc\" is not read)" +
          noYield},
         withoutYield},
        {"a first misspelt",
         solarAs(
             R"({ "frist": { "energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic" }, "second": { "values": 3150.0 } })"),
         {quantities + ": the add-on passes over entry 2 (no \"first\"; \"frist\" is not read)" + noYield},
         withoutYield},
        // 0 × 50 − 57645.
        {"the emission in another case",
         Replaced(Energy, R"("co2emission")", R"("co2Emission")"),
         {warning + "/projectKeyValuesData/co2emission: not there (\"co2Emission\" beside it is not read); the add-on "
                    "takes an operational CO2 emission of 0: OPERATIONAL_EMISSION 0\n"},
         "-57645"},
        {"the emission in both cases",
         Replaced(Energy, R"("co2emission": 1620.0,)", R"("co2emission": 1620.0, "co2Emission": 1720,)"),
         {warning + "/projectKeyValuesData/co2Emission: not read; the add-on reads \"co2emission\" beside it\n"},
         "23355"},
        {"the floor area misspelt",
         Replaced(Energy, R"("grossFloorArea")", R"("grossFloorarea")"),
         {warning + "/projectKeyValuesData/grossFloorArea: not there (\"grossFloorarea\" beside it is not read); the "
                    "add-on takes a gross floor area of 0: FLOORAREA and REFERENCE_FLOORAREA 0\n",
          "the gross floor area (FLOORAREA) is 0"},
         "23355"},
        {"no emission",
         Replaced(Energy, R"("co2emission": 1620.0,)", ""),
         {warning + "/projectKeyValuesData/co2emission: not there; the add-on takes an operational CO2 emission of 0: "
                    "OPERATIONAL_EMISSION 0\n"},
         "-57645"},
        {"the key values list misspelt",
         Replaced(Energy, R"("projectKeyValuesData")", R"("projectKeyValueData")"),
         {warning + "/projectKeyValuesData: not there (\"projectKeyValueData\" beside it is not read); the add-on "
                    "takes no gross floor area or operational CO2 emission; FLOORAREA stays 100, REFERENCE_FLOORAREA "
                    "100 and OPERATIONAL_EMISSION 20 as the project has them\n"},
         "-56645"},
        // 1620 × 50 − 50 × 3150 × 0.053.
        {"electricity in small letters",
         Replaced(Energy, R"("Electricity")", R"("electricity")"),
         {warning +
          "/energySourcesFactor/dataArray/1/source: \"electricity\" is not \"Electricity\"; the add-on "
          "takes the electricity factor only from a source spelt so and passes the entry over; " +
          defaultStays("ELECTRICITY_S_FACTOR", "0.053") + "\n"},
         "72652.5"},
        // The project's own figures stay: 1620 × 50 − 50 × 3150 × 0.1, and 81000 − 50 × 2400 × 0.366.
        {"electricity in small letters, the project's factor",
         Replaced(Energy, R"("Electricity")", R"("electricity")"),
         {warning + "/energySourcesFactor/dataArray/1/source: \"electricity\" is not \"Electricity\"; the add-on "
                    "takes the electricity factor only from a source spelt so and passes the entry over; "
                    "ELECTRICITY_S_FACTOR stays 0.1 as the project has it\n"},
         "65250",
         {},
         wallWithOwnFigures},
        {"a category in another case, the project's yield",
         solarCategory(R"({ "energyCatagoriesToXLSReportDesc": "solarPhotovoltaic" })"),
         {quantities + ": the add-on passes over entry 2 (\"solarPhotovoltaic\" is not \"SolarPhotovoltaic\") and "
                       "takes no solar yield (no entry it reads names \"SolarPhotovoltaic\"); SOLAR_PANELS stays 2400 "
                       "as the project has it\n"},
         "37080",
         {},
         wallWithOwnFigures},
        {"the solar list misspelt, the project's yield",
         Replaced(Energy, R"("xlsValues")", R"("xlsValue")"),
         {warning + "the add-on takes no solar yield: there is no /xlsValues (\"xlsValue\" beside it is not read); "
                    "SOLAR_PANELS stays 2400 as the project has it\n"},
         "37080",
         {},
         wallWithOwnFigures},
        // Results that give no entry of a figure, nothing passed over: the project's own figure
        // stays, told as a note, for a building without photovoltaics gives none.
        {"no electricity entry, the project's factor",
         Replaced(Energy, R"("source": "Electricity")", R"("source": "Heat Pump")"),
         {"zelvana: note: energy.json: /energySourcesFactor/dataArray: no entry's \"source\" is \"Electricity\"; the "
          "add-on takes no electricity factor: ELECTRICITY_S_FACTOR stays 0.1 as the project has it\n"},
         "65250",
         {"warning"},
         wallWithOwnFigures},
        {"no solar entry, the project's yield",
         solarAs(heating),
         {"zelvana: note: energy.json: /xlsValues/multiThermalBlockXLSData/0/xlsQuantities: no entry names "
          "\"SolarPhotovoltaic\"; the add-on takes no solar yield: SOLAR_PANELS stays 2400 as the project has it\n"},
         "37080",
         {"warning"},
         wallWithOwnFigures},
        {"a source that is a number",
         Replaced(Energy, R"("Natural Gas")", "7"),
         {warning + "/energySourcesFactor/dataArray/0/source: expected a text, found an integer; the add-on passes "
                    "the entry over\n"},
         "23355"},
        {"electricity without a factor",
         Replaced(Energy, R"("carbonFootprint": 0.366)", R"("carbonFootprints": 0.366)"),
         {warning + "/energySourcesFactor/dataArray/1/carbonFootprint: not there (\"carbonFootprints\" beside it is "
                    "not read); the add-on takes an electricity factor of 0: ELECTRICITY_S_FACTOR 0\n"},
         withoutYield},
        {"the solar list misspelt",
         Replaced(Energy, R"("xlsValues")", R"("xlsValue")"),
         {warning + "the add-on takes no solar yield: there is no /xlsValues (\"xlsValue\" beside it is not read); " +
          solarStays + "\n"},
         withoutYield},
        // A later entry of a list replaces the figure of an earlier one: 81000 − 50 × 100 × 0.366.
        {"a second solar entry",
         Replaced(Energy, solar, solar + ", " + withSolar("100")),
         {quantities + "/3: a second \"SolarPhotovoltaic\" entry; the add-on takes its yield of 100 kWh/a in place of "
                       "that of entry 2 (3150): SOLAR_PANELS 100\n"},
         "79170"},
        {"three solar entries",
         ReplacedIn(Replaced(Energy, heating, withSolar("7")), solar, solar + ", " + withSolar("100")),
         {quantities + "/3: the last of 3 \"SolarPhotovoltaic\" entries; the add-on takes its yield of 100 kWh/a in "
                       "place of those of entries 0 (7) and 2 (3150): SOLAR_PANELS 100\n"},
         "79170"},
        // 81000 − 50 × 3150 × 0.5.
        {"a second electricity entry",
         Replaced(Energy, R"({ "source": "District Heating", "carbonFootprint": 0.12, "primaryEnergyFactor": 0.7 })",
                  R"({ "source": "District Heating", "carbonFootprint": 0.12, "primaryEnergyFactor": 0.7 },
                     { "source": "Electricity", "carbonFootprint": 0.5 })"),
         {warning + "/energySourcesFactor/dataArray/3: a second \"Electricity\" entry; the add-on takes its factor of "
                    "0.5 kg CO2e/kWh in place of that of entry 1 (0.366): ELECTRICITY_S_FACTOR 0.5\n"},
         "2250"},
        // The add-on reads the first thermal block alone.
        {"a solar entry in a second thermal block",
         Replaced(Energy, blocksEnd,
                  R"(,
      { "thermalBlockName": "Garage", "xlsQuantities": [ )" +
                      withSolar("100") + " ] }" + blocksEnd),
         {warning + "/xlsValues/multiThermalBlockXLSData: a \"SolarPhotovoltaic\" entry in a thermal block after the "
                    "first, at 1/xlsQuantities/0 (100 kWh/a); the add-on reads only the first block and passes it "
                    "over: SOLAR_PANELS 3150, the yield of the first block's entry 2\n"},
         "23355"},
        // A key given twice in one object counts with its last value: 10 × 50 − 57645.
        {"the emission given twice",
         Replaced(Energy, R"("co2emission": 1620.0,)", R"("co2emission": 1620.0, "co2emission": 10,)"),
         {warning + "/projectKeyValuesData/co2emission: given twice (1620.0, then 10); the add-on reads only the last: "
                    "OPERATIONAL_EMISSION 10\n"},
         "-57145"},
        {"the emission given twice, the last null",
         Replaced(Energy, R"("co2emission": 1620.0,)", R"("co2emission": 1620.0, "co2emission": null,)"),
         {warning + "/projectKeyValuesData/co2emission: given twice (1620.0, then null); the add-on reads only the "
                    "last, null, as if the key were not there\n",
          warning + "/projectKeyValuesData/co2emission: not there; the add-on takes an operational CO2 emission of 0: "
                    "OPERATIONAL_EMISSION 0\n"},
         "-57645"},
        {"the electricity factor given twice",
         Replaced(Energy, R"("carbonFootprint": 0.366)", R"("carbonFootprint": 0.366, "carbonFootprint": 0.5)"),
         {warning + "/energySourcesFactor/dataArray/1/carbonFootprint: given twice (0.366, then 0.5); the add-on reads "
                    "only the last: ELECTRICITY_S_FACTOR 0.5\n"},
         "2250"},
        // The add-on reads the factor of an electricity entry only.
        {"another source's factor given twice",
         Replaced(Energy, R"("carbonFootprint": 0.201)", R"("carbonFootprint": 0.201, "carbonFootprint": 0.5)"),
         {WithEnergy},
         "23355",
         {"warning"}},
        {"the yield given 7 times",
         Replaced(
             Energy, R"("values": 3150.0)",
             R"("values": 3150.0, "values": 1, "values": 2, "values": 3, "values": 4, "values": 5, "values": 100)"),
         {quantities + "/2/second/values: given 7 times (3150.0, 1, 2, 3, ..., then 100); the add-on reads only the "
                       "last: SOLAR_PANELS 100\n"},
         "79170"},
        {"the solar category given twice",
         solarCategory(
             R"({ "energyCatagoriesToXLSReportDesc": "SolarPhotovoltaic", "energyCatagoriesToXLSReportDesc": "Heating" })"),
         {quantities +
          "/2/first/energyCatagoriesToXLSReportDesc: given twice (\"SolarPhotovoltaic\", then "
          "\"Heating\"); the add-on reads only the last: " +
          solarStays + "\n"},
         withoutYield},
        // Of many keys given more than once the first five are named and the rest counted.
        {"seven keys given twice",
         [] {
             std::string results = ReadFile(Energy);
             for (const std::string key :
                  {R"("grossFloorArea": 151.0,)", R"("co2emission": 1620.0,)", R"("source": "Natural Gas",)",
                   R"("source": "Electricity",)", R"("source": "District Heating",)",
                   R"("energyCatagoriesToXLSReportDesc": "Heating")",
                   R"("energyCatagoriesToXLSReportDesc": "DomesticHotWater")"})
                 results = ReplacedIn(results, key, key + (key.back() == ',' ? " " : ", ") + key);
             return results;
         }(),
         {warning + "/projectKeyValuesData/grossFloorArea: given twice (151.0, then 151.0); the add-on reads only the "
                    "last: FLOORAREA and REFERENCE_FLOORAREA 151\n",
          warning + "/energySourcesFactor/dataArray/0/source: given twice (\"Natural Gas\", then \"Natural Gas\"); the "
                    "add-on reads only the last: ELECTRICITY_S_FACTOR 0.366, the factor of entry 1\n",
          quantities + "/0/first/energyCatagoriesToXLSReportDesc: this key and 1 more the add-on reads are given more "
                       "than once in one object; it reads only the last value of each\n"},
         "23355",
         {"/1/first/energyCatagoriesToXLSReportDesc: given"}},
        // A later list replaces the whole of an earlier one, what was given twice in it too:
        // 10 × 50 − 57645.
        {"the key values given twice",
         Replaced(Energy, R"("energySourcesFactor")",
                  R"("projectKeyValuesData": { "grossFloorArea": 80, "co2emission": 10 }, "energySourcesFactor")"),
         {warning + "/projectKeyValuesData: given twice (an object, then an object); the add-on reads only the last: "
                    "FLOORAREA and REFERENCE_FLOORAREA 80, OPERATIONAL_EMISSION 10\n"},
         "-57145"},
        {"the key values given twice, the first with the emission twice",
         ReplacedIn(Replaced(Energy, R"("co2emission": 1620.0,)", R"("co2emission": 1620.0, "co2emission": 5,)"),
                    R"("energySourcesFactor")",
                    R"("projectKeyValuesData": { "grossFloorArea": 80, "co2emission": 10 }, "energySourcesFactor")"),
         {warning + "/projectKeyValuesData: given twice (an object, then an object); the add-on reads only the last: "
                    "FLOORAREA and REFERENCE_FLOORAREA 80, OPERATIONAL_EMISSION 10\n"},
         "-57145",
         {"co2emission: given"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Delivery d(c.wall, c.results);
        const zelvana_test::CommandResult r = d.Run();
        EXPECT_EQ(r.status, 0) << r.output;
        ExpectSaid(r.output, c.said, c.notSaid);
        EXPECT_EQ(d.Operational(), c.operational);
        // Each is named once.
        for (const std::string& text : c.said)
            EXPECT_EQ(r.output.find(text), r.output.rfind(text)) << text;
    }
}

// Inputs that are not there are named in one way, the model's and the energy results' alike; a
// model saved over the energy results is refused naming them as such.
TEST(EnergyResultsCases, InputsAreNamedForWhatTheyAre)
{
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"no model", "report none.json -o r.xlsx --energy energy.json", 1, "zelvana: none.json: no such file\n"},
        {"no energy results", "report wall.json -o r.xlsx --energy none.json", 1, "zelvana: none.json: no such file\n"},
        {"energy results a folder", "report wall.json -o r.xlsx --energy tmp", 1,
         "zelvana: tmp: is a folder, not a file\n"},
        {"model saved over the energy results", "report wall.json -o r.xlsx --energy energy.json --save energy.json", 2,
         "zelvana: energy.json: is the energy results energy.json; the model would replace them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Delivery d;
        const zelvana_test::CommandResult r = zelvana_test::RunCommand(Program + " " + c.arguments, {{}, d.folder});
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_EQ(r.output, c.said);
        EXPECT_EQ(ReadFile(d.Path("energy.json")), ReadFile(Energy));
        EXPECT_FALSE(fs::exists(d.Path("r.xlsx")));
    }
}
