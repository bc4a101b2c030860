// What the add-on reads as 0 or passes over in a model, as `zelvana report` names it: each kind
// once, with the material, category or definition and the text, while the figures stay the
// add-on's. And the report's name, which must not promise another kind of file.
#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The built executable and two example models from the source tree, the models being read and
// edited into each case below.
const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";
const std::string LcaHouse = std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json";
const std::string Wall = std::string(ZELVANA_SOURCE_DIR) + "/examples/hand-written-wall.json";

// The example's total as the command prints it, before any slip.
const std::string HouseTotal = "Total GWP: 94155.57";

// Every test in this file takes its own scratch folder through this class; OwnTemporaryFolder is
// passed on as it stands.
class Scratch : public zelvana_test::ScratchFolder {
public:
    Scratch() : ScratchFolder("zelvana-account", OwnTemporaryFolder) {}
};

// `file` with each (text, replacement) applied to the first occurrence, in order.
std::string Edited(const std::string& file, const std::vector<std::pair<std::string, std::string>>& edits)
{
    // Each edit searches the content as earlier edits left it, so a later edit can match text an
    // earlier one inserted.
    std::string content = zelvana_test::ReadFile(file);
    for (const auto& [text, replacement] : edits) {
        const std::size_t at = content.find(text);
        // Missing text is recorded as a failure, and that edit is skipped while the others still
        // apply.
        EXPECT_NE(at, std::string::npos) << "not in " << file << ": " << text;
        if (at != std::string::npos)
            content.replace(at, text.size(), replacement);
    }
    return content;
}

// Counts non-overlapping matches, going on after the end of each one: "aaaa" holds "aa" twice.
// Callers pass a non-empty part.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

const std::string Warning = "zelvana: warning: ";
// The fixed head of the unconverted-number warning; the list of entries follows it on the same
// line.
const std::string Unconverted = Warning +
                                "GWP entries whose number does not convert count 0 (a number is digits with \".\" or "
                                "\",\" as the decimal point and an optional exponent, and nothing else): ";
// The fixed head of the warning for materials without a GWP value; NamedWithoutGwp parses the
// quoted names after it.
const std::string WithoutGwp =
    Warning + "building materials used by elements have no GWP value (LCAID=\"GWP/UNIT\") and count 0: ";
// The wall's INCLUDE value, which leaves out the one wall that has gypsum board.
const std::string Excluded = R"("definition": "92276658-1E27-41C0-8A6A-63EC24EDE6A4",
          "value": false)";
// Taken out with its trailing comma, so the array it sits in stays valid JSON.
const std::string WindowGwp = R"({
          "definition": "6B4CB242-4A23-4596-A217-BEADDBC496CB",
          "value": 180.0
        },)";

// An element of `type` on the house's second layer with a layer of its gypsum board, which
// has no GWP value, and a comma after it.
std::string LayeredElement(const std::string& serial, int type)
{
    // serial fills the last 4 digits of the guid's 12. The trailing comma lets callers insert the
    // text right after "elements": [, in front of the elements already there.
    return R"({"guid": "0F1C2A30-0000-4000-8000-00000000)" + serial + R"(", "type": )" + std::to_string(type) +
           R"(, "layer": 2, "composites": [{"buildingMaterial": 5, "volume": 1.0, "projectedArea": 5.0}]},)";
}

// `model` with one more property group, "Imported LCA", holding `definitions` (JSON objects
// joined by commas), after its last group: what importing a second template brings.
std::string WithGroup(const std::string& model, const std::string& definitions)
{
    const std::string list = "\"propertyGroups\": [";
    // at ends at the list's opening bracket; without the list the model is returned unchanged and
    // the failure recorded.
    std::size_t at = model.find(list);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos)
        return model;
    // The list's closing bracket: brackets inside texts do not count.
    int depth = 0;
    bool inText = false;
    // Starting on the "[" makes depth 1 at once, so the loop stops on the bracket that returns it
    // to 0, the list's own "]". In a text a backslash skips the next character, so \" does not end
    // it: in [{"a": "]"}] the quoted "]" is passed over, "}" drops to 1 and "]" ends the list.
    for (at += list.size() - 1; at < model.size(); ++at) {
        const char c = model[at];
        if (inText) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            break;
        }
    }
    // Inserting ", {group}" just before the closing bracket makes the new group the list's last.
    return model.substr(0, at) + R"(, {"guid": "0F1C2A30-0000-4000-8000-000000000900", "name": "Imported LCA",
     "definitions": [)" +
           definitions + "]}" + model.substr(at);
}

// A definition of the imported group: `rest` gives its type, default and availability.
std::string Definition(const std::string& serial, const std::string& name, const std::string& key,
                       const std::string& rest)
{
    // serial fills the last 3 of the guid's 12 digits. The key sits in escaped quotes inside the
    // JSON description; rest follows a comma and must not end with one.
    return R"({"guid": "0F1C2A30-0000-4000-8000-000000000)" + serial + R"(", "name": ")" + name +
           R"(", "description": "LCAID=\")" + key + R"(\"", )" + rest + "}";
}

// The wall example's classification items of its building materials and of its elements.
const std::string WallMaterials = R"("availability": ["0F1C2A30-0000-4000-8000-000000000102"])";
// The wall example's texts that the edits anchor on: WallConcreteYears gains a second property
// value after it, WallElement gains a classification.
const std::string WallElements = R"("availability": ["0F1C2A30-0000-4000-8000-000000000101"])";
// The wall example's concrete values and its wall, to give them more.
const std::string WallConcreteYears = R"({"definition": "0F1C2A30-0000-4000-8000-000000000203", "value": 60})";
const std::string WallElement = R"("type": 1, "layer": 1,)";
const std::string HouseElements = R"("availability": [
            "9531985D-5D9D-49F8-9818-E811892F902B"
          ])";

// The head of the warning for a key on several definitions, and the phrase that leads to the
// figures that differ from the first definition's alone.
const std::string Repeated = Warning + "LCAID=";
const std::string Differs = "; where what it reads through them differs from what the first alone gives: ";

}  // namespace

// Each slip of the issue's kind on the example house: the run names it once, in words that
// say what the add-on did instead, and the total is what the add-on counts with the slip.
TEST(ModelAccount, WhatTheAddOnReadsAsZeroIsNamedOnce)
{
    // said texts must each appear exactly once, so a kind named twice fails as surely as one never
    // named; notSaid texts must not appear at all.
    struct Case {
        const char* name;
        std::string model;
        std::string total;              // the headline's total GWP
        std::vector<std::string> said;  // each exactly once
        std::vector<std::string> notSaid;
    };
    // The concrete's GWP text in the house example, found by Edited and rewritten by several
    // cases. The three cases that drop its A1-A3 entry (a unit, an en dash, a space before "=")
    // all total 88626.51, 5529.06 below HouseTotal.
    const std::string concrete = "A1-A3=245.3;C3=1.2;C4=0.85";
    const Case cases[] = {
        {"a number with its unit",
         Edited(LcaHouse, {{concrete, "A1-A3=245.3 kg;C3=1.2;C4=0.85"}}),
         "Total GWP: 88626.51",
         {Unconverted + "\"A1-A3=245.3 kg\" of \"Concrete C30/37\"\n"},
         {}},
        // The host's reading: white space around a number and exponents are numbers; "inf", "nan"
        // and hexadecimal are not. Entries of phases that do not count are not looked at.
        {"numbers as the add-on reads them",
         Edited(LcaHouse, {{concrete, "A1-A3=2.453e2;C3= 1,2 ;C4=inf;C4=nan;C4=0x10;D=abc"}}),
         "Total GWP: 94136.42",
         {Unconverted + "\"C4=inf\" of \"Concrete C30/37\", \"C4=nan\" of \"Concrete C30/37\", \"C4=0x10\" of "
                        "\"Concrete C30/37\"\n"},
         {"2.453e2", "1,2 ", "D=abc"}},
        {"an entry that is no pair",
         Edited(LcaHouse, {{concrete, "A1-A3=245.3;C3:1.2;C4=0.85;"}}),
         "Total GWP: 94128.53",
         {Warning +
          "GWP entries that are not one phase=value pair are passed over: \"C3:1.2\" of \"Concrete C30/37\"\n"},
         {"\"\" of"}},
        {"a phase with a space",
         Edited(LcaHouse, {{"\"A1-A3;C3;C4\"", "\"A1-A3;C3;C4 \""}}),
         "Total GWP: 94114.58",
         {Warning + "phases counted by PHASES (\"A1-A3;C3;C4 \") are in no GWP text of the counted building "
                    "materials and add nothing: \"C4 \" (the texts hold \"C4\")\n",
          "zelvana: note: phases of the GWP texts that are not counted by PHASES (\"A1-A3;C3;C4 \") count nothing: "
          "\"C4\" (\"Timber Cladding\", \"Brick Masonry\", \"Concrete C30/37\")\n"},
         {}},
        {"no phase at all",
         Edited(LcaHouse, {{"\"A1-A3;C3;C4\"", "\"\""}}),
         "Total GWP: 86585.20",
         {Warning + "PHASES (\"\") names no phase, so every building material counts 0\n"},
         {}},
        {"a phase PHASES leaves out",
         zelvana_test::ReadFile(Wall),
         "Total GWP: 6120.00",
         {"zelvana: note: phases of the GWP texts that are not counted by default (\"A1-A3;C3;C4\"; the project has "
          "no PHASES definition) count nothing: \"D\" (\"Mineral wool\")\n"},
         {Warning}},
        {"by mass without a density",
         Edited(LcaHouse, {{"\"density\": 35.0,", ""}}),
         "Total GWP: 93862.31",
         {Warning + "building materials counted by mass have no density and count 0: \"Mineral Wool\" (unit \"kg\")\n"},
         {}},
        // The period of 60 years is in a definition the add-on does not find: it counts 50.
        {"a key the add-on does not know",
         Edited(LcaHouse,
                {{"LCAID=\\\"SERVICELIFE\\\"", "LCAID=\\\"SERVICE_LIFE\\\""}, {"\"default\": 50", "\"default\": 60"}}),
         HouseTotal,
         {Warning + "property definitions carry the add-on's marker with a key it does not know, so it reads nothing "
                    "from them and takes what it has without them: \"Considered Service Life\" "
                    "(LCAID=\"SERVICE_LIFE\"; most likely LCAID=\"SERVICELIFE\" was meant: without it the add-on "
                    "takes a period of 50 years, its default)\n"},
         {}},
        {"a marker without its closing quote",
         Edited(LcaHouse, {{"LCAID=\\\"SERVICELIFE\\\"", "LCAID=\\\"SERVICELIFE"}}),
         HouseTotal,
         {"\"Considered Service Life\" (LCAID=\"SERVICELIFE, without its closing quote; most likely "
          "LCAID=\"SERVICELIFE\" was meant: without it the add-on takes a period of 50 years, its default)\n"},
         {}},
        // With another definition of the key, the add-on reads that one.
        {"a key the add-on does not know beside the one it reads",
         WithGroup(Edited(LcaHouse, {{"\"default\": 50", "\"default\": 60"}}),
                   Definition("901", "Old life", "SERVICE_LIFE", R"("valueType": "integer", "default": 80)")),
         "Total GWP: 112128.37",
         {"\"Old life\" (LCAID=\"SERVICE_LIFE\"; most likely LCAID=\"SERVICELIFE\" was meant: the add-on reads "
          "LCAID=\"SERVICELIFE\" from \"Considered Service Life\" in \"LCA Project\" instead: a period of 60 "
          "years)\n"},
         {}},
        {"a key of a building material the add-on does not know",
         Edited(Wall, {{"LCAID=\\\"UNITTYPE\\\"", "LCAID=\\\"UNIT_TYPE\\\""}}),
         "Total GWP: 5028.00",
         {"\"GWP Unit Type\" (LCAID=\"UNIT_TYPE\"; most likely LCAID=\"UNITTYPE\" was meant: without it the add-on "
          "takes building materials count by volume (m3), its default)\n"},
         {}},
        // A marker written another way is no marker: the period of 60 counts 50, the phases the defaults.
        {"a marker in lower case",
         Edited(LcaHouse,
                {{"LCAID=\\\"SERVICELIFE\\\"", "lcaid=\\\"SERVICELIFE\\\""}, {"\"default\": 50", "\"default\": 60"}}),
         HouseTotal,
         {Warning + "property definitions carry the add-on's marker written another way than LCAID=\"<key>\" (the "
                    "key in double quotes, right after \"LCAID=\"), which the add-on does not read, so it reads "
                    "nothing from them: \"Considered Service Life\" (lcaid=\"SERVICELIFE\", where "
                    "LCAID=\"SERVICELIFE\" is meant: without it the add-on takes a period of 50 years, its "
                    "default)\n"},
         {}},
        {"a marker in single quotes",
         Edited(LcaHouse, {{"LCAID=\\\"PHASES\\\"", "LCAID='PHASES'"}}),
         HouseTotal,
         {"\"Used Phases\" (LCAID='PHASES', where LCAID=\"PHASES\" is meant: without it the add-on takes the "
          "phases \"A1-A3;C3;C4\", its default)\n"},
         {}},
        {"a marker with spaces",
         Edited(LcaHouse, {{"LCAID=\\\"PHASES\\\"", "LCAID = \\\"PHASES\\\""}}),
         HouseTotal,
         {"(LCAID = \"PHASES\", where LCAID=\"PHASES\" is meant: "},
         {}},
        // One key on two definitions, as a second template brings: what the add-on does with them,
        // and the figures that differ from the first definition's alone.
        {"two GWP texts add up",
         WithGroup(Edited(Wall, {{WallConcreteYears,
                                  WallConcreteYears + R"(, {"definition": "0F1C2A30-0000-4000-8000-000000000901",
                              "value": "A1-A3=1000"})"}}),
                   Definition("901", "GWP per unit", "GWP/UNIT", R"("valueType": "string", )" + WallMaterials)),
         "Total GWP: 20120.00",
         {Repeated +
          "\"GWP/UNIT\" marks 2 definitions the add-on reads, \"GWP (kg/unit)\" in \"LCA Material\" and "
          "\"GWP per unit\" in \"Imported LCA\": it adds up the texts of every one available to a building "
          "material" +
          Differs + "\"Concrete\" 1260 per unit (the first alone: 260 per unit)\n"},
         {}},
        {"the last service year counts, its default too",
         WithGroup(Edited(Wall, {{WallConcreteYears,
                                  WallConcreteYears + R"(, {"definition": "0F1C2A30-0000-4000-8000-000000000901",
                              "value": 10})"}}),
                   Definition("901", "Service life", "SERVICEYEAR", R"("valueType": "integer", )" + WallMaterials)),
         "Total GWP: 20120.00",
         {Repeated +
          "\"SERVICEYEAR\" marks 2 definitions the add-on reads, \"Service Year\" in \"LCA Material\" and "
          "\"Service life\" in \"Imported LCA\": of those available to a building material, the last "
          "counts, its default where the material has no value of its own" +
          Differs +
          "\"Concrete\" 10 years (the first alone: 60 years), \"Mineral wool\" 0 years, the default of \"Service "
          "life\" in \"Imported LCA\" (the first alone: 30 years)\n"},
         {}},
        {"a unit by its default",
         WithGroup(zelvana_test::ReadFile(Wall), Definition("901", "Unit", "UNITTYPE",
                                                            R"("valueType": "string", "collectionType": "singleEnum",
                     "default": "0F1C2A30-0000-4000-8000-000000000913", "enumValues": [
                     {"key": "0F1C2A30-0000-4000-8000-000000000911", "displayText": "m3"},
                     {"key": "0F1C2A30-0000-4000-8000-000000000913", "displayText": "kg"}], )" +
                                                                WallMaterials)),
         "Total GWP: 8738480.00",
         {Differs + "\"Concrete\" unit \"kg\", the default of \"Unit\" in \"Imported LCA\" (the first alone: unit "
                    "\"m3\")\n"},
         {}},
        // The door's own value is on the first definition; the later one's default replaces it.
        {"a later element GWP by its default",
         WithGroup(zelvana_test::ReadFile(Wall),
                   Definition("901", "GWP", "GWP", R"("valueType": "real", )" + WallElements)),
         "Total GWP: 5760.00",
         {Differs + "door /elements/1 0, the default of \"GWP\" in \"Imported LCA\" (the first alone: 150)\n",
          Warning + "windows and doors have no GWP value (LCAID=\"GWP\") and count 0: door /elements/1 (its own value "
                    "150 of \"GWP (kg)\" in \"LCA Element\" is replaced by the default 0 of \"GWP\" in \"Imported "
                    "LCA\", a later definition of the key, which counts)\n"},
         {"the definition's default is 0"}},
        {"a later include counts an excluded wall again",
         WithGroup(
             zelvana_test::ReadFile(LcaHouse),
             Definition("901", "Include", "INCLUDE", R"("valueType": "boolean", "default": true, )" + HouseElements)),
         "Total GWP: 95231.61",
         {Repeated +
              "\"INCLUDE\" marks 2 definitions the add-on reads, \"Include\" in \"LCA Element\" and "
              "\"Include\" in \"Imported LCA\": of those available to an element, the last counts, its "
              "default where the element has no value of its own" +
              Differs +
              "wall /elements/2 counted, the default of \"Include\" in \"Imported LCA\" (the first alone: "
              "left out)\n",
          WithoutGwp + "\"Gypsum Board\"\n"},
         {}},
        {"a later share by its default",
         WithGroup(
             zelvana_test::ReadFile(LcaHouse),
             Definition("901", "Share", "GWPPERCENTAGE", R"("valueType": "real", "default": 50.0, )" + HouseElements)),
         "Total GWP: 90411.62",
         {Differs + "wall /elements/0 50 %, the default of \"Share\" in \"Imported LCA\" (the first alone: 100 %), "
                    "wall /elements/1 50 %, the default of \"Share\" in \"Imported LCA\" (the first alone: 80 %), "
                    "slab /elements/3 50 %"},
         {}},
        {"a floor area in another group",
         WithGroup(zelvana_test::ReadFile(Wall),
                   Definition("901", "GFA", "FLOORAREA", R"("valueType": "real", "default": 200.0)")),
         "Total GWP: 6120.00",
         {Repeated +
          "\"FLOORAREA\" marks 2 definitions the add-on reads, \"Gross Floor Area\" in \"LCA Project\" "
          "and \"GFA\" in \"Imported LCA\": the last one counts" +
          Differs + "FLOORAREA 200 of \"GFA\" in \"Imported LCA\" (the first alone: FLOORAREA 100)\n"},
         {}},
        {"a period in another group",
         WithGroup(zelvana_test::ReadFile(LcaHouse),
                   Definition("901", "Period", "SERVICELIFE", R"("valueType": "integer", "default": 60)")),
         "Total GWP: 112128.37",
         {Differs + "a period of 60 years of \"Period\" in \"Imported LCA\" (the first alone: a period of 50 "
                    "years)\n"},
         {}},
        // The last CONTRIBUTION's shares count; the check boxes of every one.
        {"two contributions",
         WithGroup(
             zelvana_test::ReadFile(LcaHouse),
             Definition(
                 "901", "Contribution", "CONTRIBUTION",
                 R"("valueType": "string", "default": "Inventory=5;Installations=12;BuildingProcess_contribution=0")")),
         "Total GWP: 96620.00",
         {Repeated +
          "\"CONTRIBUTION\" marks 2 definitions the add-on reads, \"Element Contributions\" in \"LCA Project\" "
          "and \"Contribution\" in \"Imported LCA\": the last one's shares count, and the check boxes and "
          "GWP figures of every one in turn, a later entry replacing an earlier one" +
          Differs +
          "Installations 12 % (the first alone: 10 %), BuildingProcess 0 % (the first alone: 10 %), "
          "BuildingProcess's check box off (the first alone: on)\n"},
         {}},
        // Every FLOOR_SETTINGS definition is read in turn, an entry replacing one of its name.
        {"two floor settings",
         WithGroup(zelvana_test::ReadFile(LcaHouse),
                   Definition("901", "Old settings", "FLOOR_SETTINGS",
                              R"("valueType": "string", "default": "FLOORAREA_M=90;SOLAR_PANELS_C=0")")),
         HouseTotal,
         {Repeated +
          "\"FLOOR_SETTINGS\" marks 2 definitions the add-on reads, \"Floor Settings\" in \"LCA Project\" "
          "and \"Old settings\" in \"Imported LCA\": it reads every one in turn, an entry replacing an "
          "earlier one of the same name, and stores its settings into the first" +
          Differs +
          "\"FLOORAREA_M=90\" of \"Old settings\" in \"Imported LCA\" (the first alone: \"FLOORAREA_M=142.5\"), "
          "\"SOLAR_PANELS_C=0\" of \"Old settings\" in \"Imported LCA\" (the first alone: none)\n"},
         {}},
        // Defaults the model file leaves out read as false and 0, not as the add-on's own true and 100.
        {"a share without a default",
         WithGroup(Edited(Wall, {{WallElement,
                                  WallElement + R"( "classifications": ["0F1C2A30-0000-4000-8000-000000000101"],)"}}),
                   Definition("901", "Share", "GWPPERCENTAGE", R"("valueType": "real", )" + WallElements)),
         "Total GWP: 1000.00",
         {Warning + "the default 0 of \"Share\" in \"Imported LCA\" (LCAID=\"GWPPERCENTAGE\") counts elements that "
                    "have no value of their own at 0 % (a definition without a \"default\" in the model file has 0; "
                    "an element without any GWPPERCENTAGE value counts 100 %): wall /elements/0, door /elements/1\n"},
         {}},
        {"an include without a default",
         WithGroup(zelvana_test::ReadFile(Wall),
                   Definition("901", "Include", "INCLUDE", R"("valueType": "boolean", )" + WallElements)),
         "Total GWP: 5760.00",
         {Warning + "the default false of \"Include\" in \"Imported LCA\" (LCAID=\"INCLUDE\") leaves out elements "
                    "that have no value of their own (a definition without a \"default\" in the model file has "
                    "false; an element without any INCLUDE value counts): door /elements/1\n"},
         {}},
        // CONTRIBUTION slips, each turning a row to 0 or its check box off.
        {"a share with its unit",
         Edited(LcaHouse, {{"Installations=10", "Installations=12 %"}}),
         "Total GWP: 93036.99",
         {Warning + "CONTRIBUTION entries whose number does not convert count 0 (a number is digits with \".\" or "
                    "\",\" as the decimal point and an optional exponent, and nothing else): \"Installations=12 %\" "
                    "(a share of 0 %)\n"},
         {"gives no share"}},
        {"a share with its unit unspaced",
         Edited(LcaHouse, {{"Installations=10", "Installations=12%"}}),
         "Total GWP: 93036.99",
         {"\"Installations=12%\" (a share of 0 %)\n"},
         {}},
        {"a category misspelt in the contribution",
         Edited(LcaHouse, {{"Installations=10", "Instalations=12"}}),
         "Total GWP: 93036.99",
         {Warning + "CONTRIBUTION entries that name no category are dropped (the categories are OperatingEmission, "
                    "BuildingComponents, Doors, Windows, Inventory, Installations, BuildingProcess, written exactly "
                    "so): \"Instalations=12\" (most likely \"Installations\" was meant)\n",
          ": Installations\n"},
         {}},
        {"a check box of another word",
         Edited(LcaHouse, {{"BuildingProcess_contribution=1", "BuildingProcess_contribution=yes"}}),
         "Total GWP: 96396.28",
         {Warning + "CONTRIBUTION check boxes other than 1 or 0 are read as on when their number is not 0 and as off "
                    "otherwise: \"BuildingProcess_contribution=yes\" (read as off: its row counts "
                    "BuildingProcess_gwp, 2800)\n"},
         {}},
        // A counted phase written with another dash or a space drops the material's main phase.
        {"a phase with an en dash",
         Edited(LcaHouse, {{"A1-A3=245.3", "A1\u2013A3=245.3"}}),
         "Total GWP: 88626.51",
         {Warning + "GWP entries whose phase differs from a counted phase only in its dash, case or spaces count "
                    "nothing, and their materials have no entry of the counted phase: \"A1\u2013A3=245.3\" of "
                    "\"Concrete C30/37\" (most likely \"A1-A3\" was meant)\n"},
         {"zelvana: note"}},
        {"a phase with a space before its value",
         Edited(LcaHouse, {{"A1-A3=245.3", "A1-A3 =245.3"}}),
         "Total GWP: 88626.51",
         {"\"A1-A3 =245.3\" of \"Concrete C30/37\" (most likely \"A1-A3\" was meant)\n"},
         {}},
        {"a phase left out by several materials",
         Edited(Wall, {{"A1-A3=250;C3=10", "A1-A3=250;C3=10;D=-5"}}),
         "Total GWP: 6120.00",
         {"count nothing: \"D\" (\"Concrete\", \"Mineral wool\")\n"},
         {}},
        {"a category the service lives leave out",
         Edited(LcaHouse,
                {{"Inventory=30;Installations=25;Windows=25;Doors=25;", "Inventory=0;Installations=25;Windows=25;"},
                 {"Inventory_contribution=1", "Inventory_contribution=0"}}),
         "Total GWP: 94905.28",
         {Warning + "the add-on says \"Service life canot be less than 1!\"\n",
          Warning +
              "the add-on's warning of a service life below 1 comes from the service lives "
              "(LCAID=\"ELEMLIVES\") \"Inventory=0;Installations=25;Windows=25;BuildingComponents=60\": Doors (no "
              "entry; its row counts 0), Inventory (\"Inventory=0\": 0 years; its check box is off, so its row "
              "counts Inventory_gwp as it stands)\n"},
         {"drops its entries"}},
        {"a category misspelt in the service lives",
         Edited(LcaHouse, {{"Doors=25;", "Door=25;"}}),
         "Total GWP: 93964.57",
         {Warning + "the add-on's warning of a service life below 1 comes from the service lives "
                    "(LCAID=\"ELEMLIVES\") \"Inventory=30;Installations=25;Windows=25;Door=25;BuildingComponents=60\": "
                    "Doors (no entry; its row counts 0); the add-on drops its entries that name no category: "
                    "\"Door=25\"\n"},
         {}},
        {"a window without its GWP",
         Edited(LcaHouse, {{WindowGwp, ""}}),
         "Total GWP: 93939.57",
         {Warning + "windows and doors have no GWP value (LCAID=\"GWP\") and count 0: window /elements/5 (no value of "
                    "its own, and the definition's default is 0)\n"},
         {}},
        // The gypsum board is only in a wall left out: the add-on never counts it.
        {"a material only in an excluded wall", zelvana_test::ReadFile(LcaHouse), HouseTotal, {}, {Warning}},
        // The host gives no layers for a hotspot nor an opening: the gypsum board of theirs is not
        // counted, so not named.
        {"layers of kinds that have none",
         Edited(LcaHouse, {{"\"elements\": [", "\"elements\": [" + LayeredElement("0001", 24) +
                                                   LayeredElement("0002", 44) + LayeredElement("0003", 44)}}),
         HouseTotal,
         {Warning + "the layers (\"composites\") of 1 hotspot and 2 openings count nowhere: the host gives no "
                    "layers for hotspots and openings\n"},
         {WithoutGwp}},
        {"the same wall counted",
         Edited(LcaHouse, {{Excluded, R"("definition": "92276658-1E27-41C0-8A6A-63EC24EDE6A4", "value": true)"}}),
         "Total GWP: 95231.61",
         {WithoutGwp + "\"Gypsum Board\"\n"},
         {}},
    };
    // Each case runs in a fresh scratch folder, so one case's model and workbook cannot affect
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        s.Write("model.json", c.model);
        std::string output;
        // A slip in a model never fails the run: every case expects status 0 and only the printed
        // text varies.
        EXPECT_EQ(zelvana_test::RunStatus({Program, "report", s.Path("model.json"), "-o", s.Path("r.xlsx")}, &output),
                  0)
            << output;
        // Matching the unit after the total keeps a longer number that starts with the same digits
        // from passing.
        EXPECT_NE(output.find(c.total + " kg CO2-eq"), std::string::npos) << output;
        for (const std::string& text : c.said)
            EXPECT_EQ(Occurrences(output, text), 1u) << "said once: " << text << "\ngot: " << output;
        for (const std::string& text : c.notSaid)
            EXPECT_EQ(output.find(text), std::string::npos) << "unexpected: " << text << "\ngot: " << output;
        // Every workbook written, slips or not, must pass the checker.
        EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, "--quiet", s.Path("r.xlsx")}).status, 0);
    }
}

// The report is a workbook: a name promising another kind of file is refused before anything
// is written; the workbook's own extension in any case, and a name without one, are taken.
TEST(ModelAccount, ReportNameMustNotPromiseAnotherKindOfFile)
{
    struct Case {
        const char* output;
        int status;
        std::string said;
    };
    // A refused name ends with status 2 and an accepted one with 0; "REPORT.XLSX" shows the
    // extension is compared without regard to case, and "report" is taken without one.
    const Case cases[] = {
        {"report.csv", 2,
         "report.csv: the report is an .xlsx workbook, not what a name ending in \".csv\" promises; name it "
         "report.xlsx\n"},
        {"report.xls", 2, "name it report.xlsx\n"},
        {"report.", 2, "not what a name ending in \".\" promises; name it report.xlsx\n"},
        {"REPORT.XLSX", 0, "Report written to "},
        {"report", 0, "Report written to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        Scratch s;
        std::string output;
        // The -o name is relative and lands in the scratch folder, where the check below looks for
        // it.
        EXPECT_EQ(zelvana_test::RunStatus({Program, "report", Wall, "-o", c.output}, &output, {{}, s.folder}), c.status)
            << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        // The file exists exactly when the name is taken, so a refused name leaves nothing behind.
        EXPECT_EQ(fs::exists(s.Path(c.output)), c.status == 0);
        // The checker goes by the extension, so the workbook is checked under the name it should have had.
        if (c.status == 0) {
            // report and REPORT.XLSX would not pass the checker's test of the extension, so both
            // are checked as renamed.xlsx.
            fs::rename(s.Path(c.output), s.Path("renamed.xlsx"));
            EXPECT_EQ(zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, "--quiet", s.Path("renamed.xlsx")}).status, 0);
        }
    }
}

namespace {

// A model of random elements over a few materials, some without a GWP value: walls, slabs,
// windows and doors (all with layers), some hidden in 3D, some left out by INCLUDE, some in a
// section rather than the floor plan.
std::string RandomModel(std::mt19937& random, std::set<std::string>& withoutGwp)
{
    // The last group is n in 12 decimal digits: guid(21) ends in 000000000021. Each role has its
    // own numbers: 1 and 2 databases, 3 the layer, 10 to 12 the classifications, 20 to 31 groups
    // and definitions, 101 to 108 materials, 1000 on elements.
    auto guid = [](int n) {
        char text[40];
        std::snprintf(text, sizeof text, "0F1C2A30-0000-4000-8000-%012d", n);
        return std::string(text);
    };
    // random() % 100 runs from 0 to 99, so chance(p) is true in about p cases out of 100.
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    constexpr int Materials = 8;
    std::ostringstream model;
    model << R"({"format": "zelvana-model", "version": 1,
  "databases": [{"guid": ")"
          << guid(1) << R"(", "type": 1}, {"guid": ")" << guid(2) << R"(", "type": 2}],
  "attributes": {"layers": [{"index": 1, "name": "Walls", "guid": ")"
          << guid(3) << R"("}], "buildingMaterials": [)";
    for (int m = 1; m <= Materials; ++m) {
        // Each material lacks a GWP value half the time, until five lack one; the rest are then
        // given values, so at most five of the eight lack one.
        const bool valued = withoutGwp.size() >= 5 || chance(50);
        if (!valued)
            withoutGwp.insert("Material " + std::to_string(m));
        // Every material has density 100 and the building-material classification guid(11), the
        // only one the GWP/UNIT definition is available to; a valued material's text is "A1-A3=m",
        // its own number.
        model << (m > 1 ? ",\n" : "\n") << R"({"index": )" << m << R"(, "name": "Material )" << m << R"(", "guid": ")"
              << guid(100 + m) << R"(", "density": 100, "classifications": [")" << guid(11) << R"("], "properties": [)"
              << (valued ? R"({"definition": ")" + guid(21) + R"(", "value": "A1-A3=)" + std::to_string(m) + "\"}"
                         : std::string())
              << "]}";
    }
    // The element classification guid(12) carries INCLUDE, default true, so only elements given
    // false below are left out.
    model << R"(]},
  "classificationSystems": [{"guid": ")"
          << guid(10) << R"(", "name": "LCA Classification System", "items": [
    {"guid": ")"
          << guid(11) << R"(", "id": "LCA Building materials"}, {"guid": ")" << guid(12)
          << R"(", "id": "LCA Elements"}]}],
  "propertyGroups": [{"guid": ")"
          << guid(20) << R"(", "name": "LCA Material", "definitions": [
    {"guid": ")"
          << guid(21) << R"(", "name": "GWP per unit", "description": "LCAID=\"GWP/UNIT\"", "valueType": "string",
     "collectionType": "single", "availability": [")"
          << guid(11) << R"("]}]},
    {"guid": ")"
          << guid(30) << R"(", "name": "LCA Element", "definitions": [
    {"guid": ")"
          << guid(31) << R"(", "name": "Include", "description": "LCAID=\"INCLUDE\"", "valueType": "boolean",
     "collectionType": "single", "default": true, "availability": [")"
          << guid(12) << R"("]}]}],
  "elements": [)";
    const int types[] = {1, 8, 4, 5};
    // From 1 to 10 elements, so no model is empty.
    const int elements = 1 + static_cast<int>(random() % 10);
    for (int e = 0; e < elements; ++e) {
        model << (e > 0 ? ",\n" : "\n") << R"({"guid": ")" << guid(1000 + e) << R"(", "type": )" << types[random() % 4]
              << R"(, "layer": 1, "shownIn3D": )" << (chance(80) ? "true" : "false");
        if (chance(15))
            model << R"(, "database": ")" << guid(2) << "\"";
        model << R"(, "classifications": [")" << guid(12) << R"("], "properties": [)";
        if (chance(20))
            model << R"({"definition": ")" << guid(31) << R"(", "value": false})";
        model << R"(], "composites": [)";
        // 0 to 3 layers, each of a random material from 1 to 8, so a material may be in no element
        // or only in left-out ones.
        const int layers = static_cast<int>(random() % 4);
        for (int l = 0; l < layers; ++l)
            model << (l > 0 ? ", " : "") << R"({"buildingMaterial": )" << 1 + random() % Materials
                  << R"(, "volume": 1.0, "projectedArea": 1.0})";
        model << "]}";
    }
    // Closes the elements array and the top object.
    model << "]}\n";
    return model.str();
}

// The names the run's warning gives, unquoted.
std::set<std::string> NamedWithoutGwp(const std::string& output)
{
    std::set<std::string> names;
    const std::size_t at = output.find(WithoutGwp);
    // No warning means no material named: the set stays empty.
    if (at == std::string::npos)
        return names;
    // "A", "B": the quotes at both ends taken off, then split where one name ends and the next begins.
    const std::size_t first = at + WithoutGwp.size() + 1;
    // Stops one short of the line's end to drop the last name's closing quote: "A", "B" leaves A",
    // "B, which splits into A and B.
    const std::string list = output.substr(first, output.find('\n', first) - first - 1);
    const std::string between = "\", \"";
    for (std::size_t start = 0;;) {
        const std::size_t end = list.find(between, start);
        // With no separator left, the rest of the list is the last name.
        names.insert(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + between.size();
    }
    return names;
}

}  // namespace

// The materials the warning names are exactly those of the add-on's per-material table (the
// report's "Material CO2 report" sheet lists every material it counted) that have no GWP value.
TEST(ModelAccount, MaterialsNamedAreThoseTheAddOnCounts)
{
    // A fixed seed makes the 60 models the same on every run, so a failing model can be found
    // again by its index.
    constexpr int Models = 60;
    std::mt19937 random(20260713);
    Scratch s;
    std::vector<std::string> reports;
    // withoutGwp has a slot per model up front, for RandomModel to fill slot i; named grows in
    // step with reports.
    std::vector<std::set<std::string>> named, withoutGwp(Models);
    for (int i = 0; i < Models; ++i) {
        const std::string model = s.Write("m" + std::to_string(i) + ".json", RandomModel(random, withoutGwp[i]));
        reports.push_back(s.Path("r" + std::to_string(i) + ".xlsx"));
        std::string output;
        // ASSERT stops the test at the first refused model, since the lists below must line up
        // index by index.
        ASSERT_EQ(zelvana_test::RunStatus({Program, "report", model, "-o", reports.back()}, &output), 0) << output;
        named.push_back(NamedWithoutGwp(output));
    }
    // One checker run takes every workbook at once.
    std::vector<std::string> check = {ZELVANA_CHECK_XLSX, "--quiet"};
    check.insert(check.end(), reports.begin(), reports.end());
    EXPECT_EQ(zelvana_test::RunProgram(check).status, 0);

    // For each workbook, in argument order, prints the sorted distinct non-empty values of column
    // 2 of "Material CO2 report" from row 2 on, joined by "|": one line per workbook, so line i
    // belongs to model i.
    const std::string script = "import openpyxl,sys\n"
                               "for f in sys.argv[1:]:\n"
                               "    m = openpyxl.load_workbook(f)['Material CO2 report']\n"
                               "    print('|'.join(sorted({r[1] for r in m.iter_rows(min_row=2, values_only=True) if "
                               "r[1]})))\n";
    std::vector<std::string> read = {ZELVANA_PYTHON, "-c", script};
    read.insert(read.end(), reports.begin(), reports.end());
    const zelvana_test::CommandResult tables = zelvana_test::RunProgram(read);
    ASSERT_EQ(tables.status, 0) << tables.output;
    std::istringstream lines(tables.output);
    std::string line;
    // Stops after Models lines or when the output runs out, whichever comes first.
    for (int i = 0; i < Models && std::getline(lines, line); ++i) {
        SCOPED_TRACE("model " + std::to_string(i));
        std::set<std::string> expected;
        // Splits on "|", the last piece ending at the line's end; an empty line gives no names.
        for (std::size_t start = 0; start < line.size();) {
            const std::size_t end = std::min(line.find('|', start), line.size());
            // Only materials in the table that lack a GWP value are expected: with table "Material
            // 2|Material 5" and no value for Material 5 and Material 7, Material 5 alone is
            // expected, Material 7 never being counted.
            if (withoutGwp[i].count(line.substr(start, end - start)) != 0)
                expected.insert(line.substr(start, end - start));
            start = end + 1;
        }
        EXPECT_EQ(named[i], expected);
    }
}
