// Every kind of element the host has, through the command: a model of the hand-written wall's
// project whose elements are two of one kind, both carrying an element GWP of 150, one with a
// layer of 1 m3 of its concrete (260 kg CO2-eq a m3, a service life beyond the period) and one
// without. Windows and doors count their GWP (2 x 150), other kinds built in 3D their layer
// (260), and what a kind does not count by is named on standard error. Kinds the host gives no
// layers count nothing, with the layer and without, and the layer a model holds for one is
// named as counting nowhere.
#include "FileContents.hpp"
#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Program = std::string(ZELVANA_BINARY_DIR) + "/zelvana";
const std::string Wall = std::string(ZELVANA_SOURCE_DIR) + "/examples/hand-written-wall.json";

// What a kind counts by.
enum class Counts {
    Layers,   // its layers, as a building component; its element GWP is passed over
    Windows,  // its element GWP, in the Windows row; its layers are passed over
    Doors,    // likewise, in the Doors row
    Nothing,  // no layers: an opening in the 3D model, whose element GWP is passed over
    Plan      // no layers, drawn in the plan only: the add-on does not list it
};

struct Kind {
    int type;
    const char* name;    // as the loader names it
    const char* plural;  // as the command names two of them
    Counts counts;
    const char* extra;  // keys the kind's parts take in the model
};

constexpr const char* ViewLine = R"(, "viewLine": {"points": [[0, 0], [4, 0], [4, 3]], "marker": [2, 1]})";
constexpr const char* Parts = R"(, "subElements": [["0F1C2A30-0000-4000-8000-000000000501"], [],
    ["0F1C2A30-0000-4000-8000-000000000502", "0F1C2A30-0000-4000-8000-000000000503"]])";

const Kind Kinds[] = {
    {1, "wall", "walls", Counts::Layers, ""},
    {2, "column", "columns", Counts::Layers, R"(, "subElements": [["0F1C2A30-0000-4000-8000-000000000501"]])"},
    {3, "beam", "beams", Counts::Layers, ""},
    {4, "window", "windows", Counts::Windows, ""},
    {5, "door", "doors", Counts::Doors, ""},
    {6, "object", "objects", Counts::Layers, ""},
    {7, "lamp", "lamps", Counts::Layers, ""},
    {8, "slab", "slabs", Counts::Layers, ""},
    {9, "roof", "roofs", Counts::Layers, ""},
    {10, "mesh", "meshes", Counts::Layers, ""},
    {11, "dimension", "dimensions", Counts::Plan, ""},
    {15, "text", "texts", Counts::Plan, ""},
    {17, "zone", "zones", Counts::Layers, ""},
    {18, "hatch", "hatches", Counts::Plan, ""},
    {24, "hotspot", "hotspots", Counts::Plan, ""},
    {25, "section", "sections", Counts::Plan, ViewLine},
    {37, "curtain wall", "curtain walls", Counts::Layers, Parts},
    {44, "opening", "openings", Counts::Nothing, ""},
    {45, "morph", "morphs", Counts::Layers, ""},
    {47, "stair", "stairs", Counts::Layers, Parts},
    {51, "railing", "railings", Counts::Layers, Parts},
    {52, "elevation", "elevations", Counts::Plan, ViewLine},
    {53, "interior elevation", "interior elevations", Counts::Plan, ViewLine},
};

// The wall's project with two elements of `kind`, the first with a layer when `layered`.
std::string Model(const std::string& wall, const Kind& kind, bool layered)
{
    auto element = [&](int n, bool layer) {
        return R"({"guid": "0F1C2A30-0000-4000-8000-00000000041)" + std::to_string(n) + R"(", "type": )" +
               std::to_string(kind.type) + R"(, "layer": 1,
    "classifications": ["0F1C2A30-0000-4000-8000-000000000101"],
    "properties": [{"definition": "0F1C2A30-0000-4000-8000-000000000211", "value": 150.0}])" +
               (layer ? R"(, "composites": [{"buildingMaterial": 1, "volume": 1.0, "projectedArea": 5.0}])" : "") +
               kind.extra + "}";
    };
    const std::size_t at = wall.find("\"elements\": [");
    EXPECT_NE(at, std::string::npos);
    return wall.substr(0, at) + "\"elements\": [" + element(1, layered) + ",\n    " + element(2, false) + "]\n}\n";
}

// The Zelvana report's base figures of building components, doors and windows (column C, rows
// 3 to 5; empty at 0), then the material sheet's rows, as an independent reader sees them.
const std::string Cells =
    "import openpyxl,sys\n"
    "b = openpyxl.load_workbook(sys.argv[1])\n"
    "s, m = b['Zelvana report'], b['Material CO2 report']\n"
    "print('/'.join('%s' % s['C%d' % r].value for r in (3, 4, 5)))\n"
    "print(';'.join('%s:%s:%s' % tuple(c.value for c in row) for row in m.iter_rows(min_row=2)))\n";

}  // namespace

TEST(ReportKinds, EachCountsAsWhatItIs)
{
    const std::string wall = zelvana_test::ReadFile(Wall);
    for (const Kind& kind : Kinds) {
        const bool layerless = kind.counts == Counts::Nothing || kind.counts == Counts::Plan;
        // Each kind with a layer; those the host gives none for without one too, which they
        // count the same.
        for (const bool layered : {true, false}) {
            if (!layered && !layerless)
                continue;
            SCOPED_TRACE("type " + std::to_string(kind.type) + (layered ? " with a layer" : ""));
            const zelvana_test::ScratchFolder s("zelvana-kinds", zelvana_test::ScratchFolder::OwnTemporaryFolder);
            const std::string model = s.Write("kind.json", Model(wall, kind, layered));
            const zelvana_test::CommandResult r =
                zelvana_test::RunProgram({Program, "report", model, "-o", s.Path("r.xlsx")});
            ASSERT_EQ(r.status, 0) << r.output;
            ASSERT_EQ(zelvana_test::RunProgram({ZELVANA_CHECK_XLSX, s.Path("r.xlsx")}).status, 0);
            const std::string cells = zelvana_test::RunProgram({ZELVANA_PYTHON, "-c", Cells, s.Path("r.xlsx")}).output;

            const std::string gwpPassedOver = std::string("the element GWP (LCAID=\"GWP\") of 2 ") + kind.plural +
                                              " counts nowhere: the add-on counts elements other than windows and "
                                              "doors by their layers (\"composites\") alone\n";
            const std::string layersPassedOver = std::string("the layers (\"composites\") of 1 ") + kind.name +
                                                 " count nowhere: the add-on counts windows and doors by their "
                                                 "element GWP (LCAID=\"GWP\") alone\n";
            const std::string layersNotGiven = std::string("the layers (\"composites\") of 1 ") + kind.name +
                                               " count nowhere: the host gives no layers for " + kind.plural + "\n";
            const std::string noLayers = "no element of the model has a layered structure";
            const std::string noMaterials = "Total: :None:0\n";
            switch (kind.counts) {
                case Counts::Layers:
                    EXPECT_EQ(cells,
                              "260/None/None\nWalls:None:None;None:Concrete:260;None:None:260;Total: :None:260\n");
                    EXPECT_NE(r.output.find(gwpPassedOver), std::string::npos) << r.output;
                    EXPECT_EQ(r.output.find("the layers (\"composites\") of"), std::string::npos) << r.output;
                    break;
                case Counts::Windows:
                case Counts::Doors:
                    EXPECT_EQ(cells,
                              (kind.counts == Counts::Doors ? "None/300/None\n" : "None/None/300\n") + noMaterials);
                    EXPECT_NE(r.output.find(layersPassedOver), std::string::npos) << r.output;
                    EXPECT_EQ(r.output.find("the element GWP (LCAID=\"GWP\") of"), std::string::npos) << r.output;
                    break;
                case Counts::Nothing:
                case Counts::Plan:
                    EXPECT_EQ(cells, "None/None/None\n" + noMaterials);
                    EXPECT_NE(r.output.find(noLayers), std::string::npos) << r.output;
                    // The add-on lists an opening, and passes its GWP over; a kind of the plan it never lists.
                    EXPECT_EQ(r.output.find(gwpPassedOver) != std::string::npos, kind.counts == Counts::Nothing)
                        << r.output;
                    EXPECT_EQ(r.output.find(layersNotGiven) != std::string::npos, layered) << r.output;
                    EXPECT_EQ(r.output.find("the layers (\"composites\") of"),
                              layered ? r.output.find(layersNotGiven) : std::string::npos)
                        << r.output;
                    break;
            }
            EXPECT_TRUE(s.TmpEmpty());
        }
    }
}
