// The palette's report export run as a user runs it (file dialog, alerts) on palette results
// set by hand, so that every cell can be checked against figures worked out here. The written
// workbook is read back by openpyxl and LibreOffice, never by our own writer.
#include "ReportTestSupport.hpp"

#include "AddOnTestSupport.hpp"
#include "ExcelStyles.hpp"
#include "USystem.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using namespace ReportTest;

namespace {

const char* const LayerName = "Außenwände – Süd";
const char* const ConcreteName = "Béton C30/37 – 日本";

// Two layers and two building materials with names outside ASCII, so that any text that
// reached the workbook in another encoding than UTF-8 shows.
Host::Project FixtureProject()
{
    Host::Project project = Host::NewEmptyProject();
    project.layers[0].name = LayerName;
    Host::Attribute empty;
    empty.type = Host::LayerType;
    empty.index = 2;
    empty.name = "Empty layer";
    empty.guid = Host::Guid::Generate();
    project.layers.push_back(empty);
    for (const auto& [index, name] : {std::pair<int, const char*>{1, ConcreteName}, {2, "Ziegel"}}) {
        Host::Attribute m;
        m.type = Host::BuildingMaterialType;
        m.index = index;
        m.name = name;
        m.guid = Host::Guid::Generate();
        m.density = 2000;
        project.buildingMaterials.push_back(m);
    }
    return project;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

class ReportExport : public AddOnFixture {
protected:
    void SetUp() override
    {
        AddOnFixture::SetUp();
        StartOn(FixtureProject());
    }

    // What a calculation and a list refresh would have left: chosen so that every column
    // shows its rules (blank non-positive and non-finite values, the fraction of a Replacement).
    static void FillResults()
    {
        LCAProjectData& data = addOn->projectData;
        data.serviceLife = 50;
        data.SetServiceLife(Doors, 30);
        data.SetServiceLife(Windows, 0);
        data.SetServiceLife(Inventory, 20);
        data.SetServiceLife(Installations, 25);
        data.SetContribution(Inventory, 10);
        data.SetContribution(Installations, 0);
        data.SetContribution(BuildingProcess, 5);
        data.floorSettings[GrossFloorArea] = 160;
        data.floorSettings[OperationalCO2Emission] = 1450;

        MainPalette& p = addOn->palette;
        p.componentsSum = 1000.5;
        p.doorsSum = 100;
        p.windowsSum = -5;
        p.rowBaseGWP[Inventory] = 110.05;
        p.rowBaseGWP[Installations] = 0;
        p.rowBaseGWP[BuildingProcess] = 55.025;
        const double gwp[] = {28580.25, 1000.5, 200, 0, 275.125, 0, 55.025};
        const double perArea[] = {178.6265625, 7.05, 1.41, 0, 1.9375, 0, 0.3875};
        const double perYear[] = {3.5725, 0.141, 0.0282, NaN, 0.03875, 0, 0.00775};
        for (int c = 0; c < LCAElemTypeCount; ++c) {
            p.rowGWP[c] = gwp[c];
            p.rowGWPPerArea[c] = perArea[c];
            p.rowGWPPerAreaYear[c] = perYear[c];
        }
        p.columnSums[0] = 30110.9;
        p.columnSums[1] = 189.4;
        p.columnSums[2] = 3.787;

        addOn->layerMaterialGWP.Clear();
        MaterialGWPList first;
        first.Push(GS::Pair<int, double>(1, 1234.5678));
        first.Push(GS::Pair<int, double>(2, 0.25));
        MaterialGWPList unreadable;
        unreadable.Push(GS::Pair<int, double>(1, 3.0));
        addOn->layerMaterialGWP.Push(GS::Pair<int, MaterialGWPList>(1, first));
        addOn->layerMaterialGWP.Push(GS::Pair<int, MaterialGWPList>(2, MaterialGWPList()));
        addOn->layerMaterialGWP.Push(GS::Pair<int, MaterialGWPList>(7, unreadable));  // no layer 7
    }

    // The user presses the report button, picks `path` and answers the result with `answer`.
    static void Export(const std::string& path, short answer = 2)
    {
        DialogDriver::QueueFile(path);
        DialogDriver::QueueAlertAnswer(answer);
        addOn->palette.ExportToXLSX();
    }
};

// The look of each of the ten styles as a reader reports it: bold, borders, fill,
// horizontal, vertical, wrap, number format.
struct Look {
    const char* bold;
    const char* borders;
    const char* fill;
    const char* horizontal;
    const char* wrap;
    const char* format;
};
const char* const Grey = "solid:FFE7E6E6";
const Look Styles[10] = {
    {"0", "-", "-", "-", "0", "General"},         // 0 plain
    {"1", "LRTB", "-", "-", "0", "General"},      // 1 bold bordered
    {"1", "-", "-", "-", "0", "General"},         // 2 bold
    {"0", "LRTB", "-", "right", "0", "0"},        // 3 number
    {"1", "LRTB", "-", "right", "0", "0"},        // 4 total
    {"1", "LRTB", "-", "right", "0", "0.0"},      // 5 total per year
    {"0", "LRTB", Grey, "-", "1", "General"},     // 6 header
    {"0", "LR", Grey, "-", "0", "General"},       // 7 stage
    {"0", "-", "-", "right", "0", "#,##0.0000"},  // 8 material
    {"1", "-", "-", "right", "0", "#,##0.0000"},  // 9 material sum
};

struct Expected {
    const char* where;  // "sheet!cell"
    int style;
    const char* text;  // a text cell with this text, or null for a number
    double number;
};

void ExpectCells(const Workbook& book, const std::vector<Expected>& cells)
{
    for (const Expected& e : cells) {
        const auto it = book.cells.find(e.where);
        if (it == book.cells.end()) {
            ADD_FAILURE() << e.where << " is missing";
            continue;
        }
        const Cell& c = it->second;
        const Look& l = Styles[e.style];
        if (e.text != nullptr) {
            EXPECT_EQ(c.type, "s") << e.where;
            EXPECT_EQ(c.value, e.text) << e.where;
        } else {
            EXPECT_EQ(c.type, "n") << e.where << " holds \"" << c.value << "\"";
            EXPECT_NEAR(std::strtod(c.value.c_str(), nullptr), e.number, 1e-9 * std::max(1.0, std::fabs(e.number)))
                << e.where;
        }
        EXPECT_EQ(c.bold, l.bold) << e.where << " style " << e.style;
        EXPECT_EQ(c.borders, l.borders) << e.where << " style " << e.style;
        EXPECT_EQ(c.fill, l.fill) << e.where << " style " << e.style;
        EXPECT_EQ(c.horizontal, l.horizontal) << e.where << " style " << e.style;
        EXPECT_EQ(c.vertical, "top") << e.where;
        EXPECT_EQ(c.wrap, l.wrap) << e.where << " style " << e.style;
        EXPECT_EQ(c.format, l.format) << e.where << " style " << e.style;
        EXPECT_EQ(c.font, "Calibri 11") << e.where;
    }
}

Expected T(const char* where, int style, const char* text)
{
    return {where, style, text, 0.0};
}
Expected N(const char* where, int style, double number)
{
    return {where, style, nullptr, number};
}

}  // namespace

TEST_F(ReportExport, BothSheetsCellByCellAsReadersSeeThem)
{
    Scratch s;
    FillResults();
    const std::string path = s.Path("LCA report.xlsx");
    Export(path);

    const std::vector<DialogDriver::Alert> alerts = DialogDriver::Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].type, -3);
    EXPECT_EQ(alerts[0].title, "Zelvana report");
    EXPECT_EQ(alerts[0].largeText, "Saved!");
    EXPECT_EQ(alerts[0].buttons[0], "Open Now");
    EXPECT_EQ(alerts[0].buttons[1], "Close");
    ASSERT_EQ(DialogDriver::FileDialogTitles(), std::vector<std::string>{"Zelvana report"});
    EXPECT_TRUE(s.TmpEmpty());
    EXPECT_EQ(s.Names(), std::vector<std::string>{"LCA report.xlsx"});

    std::string checker;
    EXPECT_EQ(RunStatus({ZELVANA_CHECK_XLSX, path}, &checker), 0) << checker;

    const Workbook book = Read(path);
    ASSERT_EQ(book.problem, "");
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"Zelvana report", "Material CO2 report"}));
    std::map<std::string, std::string> widths;
    for (const char* column : {"A", "B", "C", "D", "E", "F", "G", "H", "I"})
        widths[std::string("1!") + column] = "30";
    for (const char* column : {"A", "B", "C"})
        widths[std::string("2!") + column] = "30";
    EXPECT_EQ(book.widths, widths);
    // Rows keep the default height, and the stage column reads as blocks by its fills and
    // side borders, not by merged cells.
    EXPECT_EQ(book.heights, std::vector<std::string>{});
    EXPECT_EQ(book.merged, std::vector<std::string>{});

    const double P = 50;
    ExpectCells(book, {
                          // header
                          T("1!A1", 0, ""),
                          T("1!B1", 6, "Type"),
                          T("1!C1", 6, "Embodied Carbon\\r[kg CO2e]"),
                          T("1!D1", 6, "Percentage stage\\r[%]"),
                          T("1!E1", 6, "Service Life\\r[year]"),
                          T("1!F1", 6, "Replacement"),
                          T("1!G1", 6, "GWP\\r[kg CO2eq]"),
                          T("1!H1", 6, "GWP per area\\r[kg CO2eq/m2]"),
                          T("1!I1", 6, "GWP per area per year\\r[kg CO2eq/m2/a]"),
                          // operational energy use: the yearly emission, no percentage, life or replacement
                          T("1!A2", 6, "Use stage (B6)"),
                          T("1!B2", 1, "Operational energy use"),
                          N("1!C2", 3, 1450),
                          T("1!D2", 1, ""),
                          T("1!E2", 1, ""),
                          T("1!F2", 1, ""),
                          N("1!G2", 3, 28580.25),
                          N("1!H2", 3, 178.6265625),
                          N("1!I2", 3, 3.5725),
                          // building components: the period as life, a Replacement of exactly 1
                          T("1!A3", 7, "Product stage and EOL"),
                          T("1!B3", 1, "Building components"),
                          N("1!C3", 3, 1000.5),
                          T("1!D3", 1, ""),
                          N("1!E3", 3, P),
                          N("1!F3", 3, 1.0),
                          N("1!G3", 3, 1000.5),
                          N("1!H3", 3, 7.05),
                          N("1!I3", 3, 0.141),
                          // doors: the replacement keeps its fraction
                          T("1!A4", 7, "(A1-A3, C3, C4)"),
                          T("1!B4", 1, "Doors"),
                          N("1!C4", 3, 100),
                          T("1!D4", 1, ""),
                          N("1!E4", 3, 30),
                          N("1!F4", 3, P / 30),
                          N("1!G4", 3, 200),
                          N("1!H4", 3, 1.41),
                          N("1!I4", 3, 0.0282),
                          // windows: a negative sum, a life of 0 (no quotient) and a per-year value that is not
                          // finite are all blank bordered cells
                          T("1!A5", 7, ""),
                          T("1!B5", 1, "Windows"),
                          T("1!C5", 1, ""),
                          T("1!D5", 1, ""),
                          T("1!E5", 1, ""),
                          T("1!F5", 1, ""),
                          N("1!G5", 3, 0),
                          N("1!H5", 3, 0),
                          T("1!I5", 3, ""),
                          // inventory
                          T("1!A6", 7, ""),
                          T("1!B6", 1, "Inventory"),
                          N("1!C6", 3, 110.05),
                          N("1!D6", 3, 10),
                          N("1!E6", 3, 20),
                          N("1!F6", 3, 2.5),
                          N("1!G6", 3, 275.125),
                          N("1!H6", 3, 1.9375),
                          N("1!I6", 3, 0.03875),
                          // installations: nothing embodied and no contribution
                          T("1!A7", 7, ""),
                          T("1!B7", 1, "Installations"),
                          T("1!C7", 1, ""),
                          T("1!D7", 1, ""),
                          N("1!E7", 3, 25),
                          N("1!F7", 3, 2.0),
                          N("1!G7", 3, 0),
                          N("1!H7", 3, 0),
                          N("1!I7", 3, 0),
                          // construction process: its own contribution, no life
                          T("1!A8", 6, "Construction process (A4, A5)"),
                          T("1!B8", 1, "Construction process"),
                          N("1!C8", 3, 55.025),
                          N("1!D8", 3, 5),
                          T("1!E8", 1, ""),
                          T("1!F8", 1, ""),
                          N("1!G8", 3, 55.025),
                          N("1!H8", 3, 0.3875),
                          N("1!I8", 3, 0.00775),
                          // total
                          T("1!A9", 0, ""),
                          T("1!B9", 1, "TOTAL"),
                          T("1!C9", 1, ""),
                          T("1!D9", 1, ""),
                          T("1!E9", 1, ""),
                          T("1!F9", 1, ""),
                          N("1!G9", 4, 30110.9),
                          N("1!H9", 4, 189.4),
                          N("1!I9", 5, 3.787),
                          // summary below an empty row
                          T("1!B11", 6, "Considered period [years]"),
                          N("1!C11", 3, P),
                          T("1!B12", 6, "Gross floor area [m2]"),
                          N("1!C12", 3, 160),
                          // sheet 2: layer, its materials, its sum; an empty layer; a layer that cannot be read
                          T("2!A1", 6, "Layer"),
                          T("2!B1", 6, "Name"),
                          T("2!C1", 6, "GWP (kg CO2-eq)"),
                          T("2!A2", 0, LayerName),
                          T("2!B3", 0, ConcreteName),
                          N("2!C3", 8, 1234.5678),
                          T("2!B4", 0, "Ziegel"),
                          N("2!C4", 8, 0.25),
                          N("2!C5", 9, 1234.8178),
                          T("2!A6", 0, "Empty layer"),
                          N("2!C7", 9, 0),
                          T("2!A8", 0, ""),
                          T("2!B9", 0, ConcreteName),
                          N("2!C9", 8, 3),
                          N("2!C10", 9, 3),
                          T("2!A11", 2, "Total: "),
                          N("2!C11", 9, 1237.8178),
                      });
    // Nothing else: no stray cells in the rows left empty.
    for (const char* absent :
         {"1!A10", "1!B10", "1!A11", "1!A12", "1!J1", "2!A3", "2!B2", "2!C2", "2!B5", "2!B11", "2!A12"})
        EXPECT_EQ(book.cells.count(absent), 0u) << absent;

    // As LibreOffice shows the numbers: no decimals but on the TOTAL row's last column, four
    // with grouping on sheet 2.
    std::string problem;
    const auto shown = ShownByLibreOffice(path, &problem);
    ASSERT_EQ(shown.count("Zelvana report"), 1u) << problem;
    ASSERT_EQ(shown.count("Material CO2 report"), 1u) << problem;
    const ShownSheet& one = shown.at("Zelvana report");
    const ShownSheet& two = shown.at("Material CO2 report");
    EXPECT_EQ(ShownAt(one, 4, 5), "2");  // the doors' Replacement 1.666...
    EXPECT_EQ(ShownAt(one, 2, 6), "28580");
    EXPECT_EQ(ShownAt(one, 9, 6), "30111");
    EXPECT_EQ(ShownAt(one, 9, 8), "3.8");
    EXPECT_EQ(ShownAt(one, 5, 2), "");
    EXPECT_EQ(ShownAt(one, 11, 1), "Considered period [years]");
    EXPECT_EQ(ShownAt(two, 2, 0), LayerName);
    EXPECT_EQ(ShownAt(two, 3, 1), ConcreteName);
    EXPECT_EQ(ShownAt(two, 3, 2), "1,234.5678");
    EXPECT_EQ(ShownAt(two, 4, 2), "0.2500");
    EXPECT_EQ(ShownAt(two, 11, 0), "Total: ");
    EXPECT_EQ(ShownAt(two, 11, 2), "1,237.8178");
}

TEST_F(ReportExport, EmptyMaterialTableGivesHeaderAndZeroTotal)
{
    Scratch s;
    const std::string path = s.Path("empty.xlsx");
    Export(path);
    const Workbook book = Read(path);
    ASSERT_EQ(book.problem, "");
    ExpectCells(book, {T("2!A1", 6, "Layer"), T("2!A2", 2, "Total: "), N("2!C2", 9, 0)});
    EXPECT_EQ(book.cells.count("2!A3"), 0u);
}

// A figure past what a number holds counts 0 on the material sheet, as the building components
// row counts it on the first: no cell reads as an error, and the Total is that row's figure.
// The row adds the same layer figures in the model's order, so near the largest number one sum
// can run past it while the other does not; the Total still follows the row.
TEST_F(ReportExport, MaterialFiguresPastTheLargestNumberCountZero)
{
    const double Inf = std::numeric_limits<double>::infinity();
    const double Max = 1e308;
    constexpr int Material = 8, Sum = 9;  // the styles of a material's figure and of a sum
    struct Layer {
        int index;
        std::vector<std::pair<int, double>> materials;
    };
    struct Figure {
        int row;
        int style;
        double value;
    };
    struct Case {
        const char* name;
        std::vector<Layer> table;
        double componentsSum;        // the calculation's; the row counts 0 where it is past the largest number
        std::vector<Figure> column;  // column C of the material sheet, the Total last
    };
    const Case cases[] = {
        {"a material",
         {{1, {{1, Inf}, {2, 800}}}},
         Inf,
         {{3, Material, 0}, {4, Material, 800}, {5, Sum, 0}, {6, Sum, 0}}},
        {"a material below 0",
         {{1, {{1, -Inf}, {2, 800}}}},
         -Inf,
         {{3, Material, 0}, {4, Material, 800}, {5, Sum, 0}, {6, Sum, 0}}},
        {"materials of both signs",
         {{1, {{1, Inf}, {2, -Inf}}}},
         NaN,
         {{3, Material, 0}, {4, Material, 0}, {5, Sum, 0}, {6, Sum, 0}}},
        {"a layer's sum",
         {{1, {{1, Max}, {2, Max}}}},
         Inf,
         {{3, Material, Max}, {4, Material, Max}, {5, Sum, 0}, {6, Sum, 0}}},
        {"the layers' sum",
         {{1, {{1, Max}}}, {2, {{2, Max}}}},
         Inf,
         {{3, Material, Max}, {4, Sum, Max}, {6, Material, Max}, {7, Sum, Max}, {8, Sum, 0}}},
        {"the sheet's sum but not the row's",
         {{1, {{1, Inf}, {2, -Max}}}},
         Max,
         {{3, Material, 0}, {4, Material, -Max}, {5, Sum, 0}, {6, Sum, Max}}},
        {"the row's sum but not the sheet's",
         {{1, {{1, Max}, {2, -Max}}}, {2, {{1, 5}}}},
         Inf,
         {{3, Material, Max}, {4, Material, -Max}, {5, Sum, 0}, {7, Material, 5}, {8, Sum, 5}, {9, Sum, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver::Reset();
        Scratch s;
        FillResults();
        MainPalette& p = addOn->palette;
        p.componentsSum = c.componentsSum;
        p.rowGWP[BuildingComponents] = std::isfinite(c.componentsSum) ? c.componentsSum : 0.0;
        addOn->layerMaterialGWP.Clear();
        for (const Layer& layer : c.table) {
            MaterialGWPList list;
            for (const auto& [material, gwp] : layer.materials)
                list.Push(GS::Pair<int, double>(material, gwp));
            addOn->layerMaterialGWP.Push(GS::Pair<int, MaterialGWPList>(layer.index, list));
        }
        const std::string path = s.Path("past.xlsx");
        Export(path);
        const Workbook book = Read(path);
        ASSERT_EQ(book.problem, "");
        std::vector<std::string> wheres;
        for (const Figure& figure : c.column)
            wheres.push_back("2!C" + std::to_string(figure.row));
        std::vector<Expected> cells;
        for (std::size_t i = 0; i < c.column.size(); ++i)
            cells.push_back(N(wheres[i].c_str(), c.column[i].style, c.column[i].value));
        ExpectCells(book, cells);
        const std::string total = std::to_string(c.column.back().row);
        ASSERT_EQ(book.cells.count("2!A" + total), 1u);
        EXPECT_EQ(book.cells.at("2!A" + total).value, "Total: ");
        EXPECT_EQ(book.cells.at("2!C" + total).value, book.cells.at("1!G3").value);
    }
}

TEST_F(ReportExport, FileNamesShorterThanSixCharactersAreRefused)
{
    struct Case {
        const char* name;
        bool saved;
    };
    for (const Case c : {Case{"b.xls", false}, Case{"a.xlsx", true}, Case{"x", false}, Case{"ab.xlsx", true}}) {
        Scratch s;
        const std::string path = s.Path(c.name);
        DialogDriver::Reset();
        // The warning has a single button; the answer is queued only for the result alert.
        DialogDriver::QueueFile(path);
        if (c.saved)
            DialogDriver::QueueAlertAnswer(2);
        addOn->palette.ExportToXLSX();

        const auto alerts = DialogDriver::Alerts();
        ASSERT_EQ(alerts.size(), 1u) << c.name;
        EXPECT_EQ(fs::exists(path), c.saved) << c.name;
        EXPECT_TRUE(s.TmpEmpty()) << c.name;
        if (c.saved) {
            EXPECT_EQ(alerts[0].largeText, "Saved!") << c.name;
            EXPECT_EQ(Read(path).problem, "") << c.name;
        } else {
            EXPECT_EQ(alerts[0].type, -1);
            EXPECT_EQ(alerts[0].title, "Warning");
            EXPECT_EQ(alerts[0].largeText, "The file could not be saved. \nPlease enter the file name.");
            EXPECT_EQ(alerts[0].smallText, "");
            EXPECT_EQ(alerts[0].buttons, (std::array<std::string, 3>{"OK", "", ""}));
            EXPECT_EQ(s.Names(), std::vector<std::string>{}) << c.name;
        }
    }
}

TEST_F(ReportExport, CancelledFileDialogEndsSilently)
{
    Scratch s;
    DialogDriver::QueueFileCancel();
    addOn->palette.ExportToXLSX();
    EXPECT_EQ(DialogDriver::FileDialogTitles().size(), 1u);
    EXPECT_TRUE(DialogDriver::Alerts().empty());
    EXPECT_TRUE(s.Names().empty());
    EXPECT_TRUE(s.TmpEmpty());
}

// A save that fails shows the failure alert, leaves no temporary file anywhere and keeps
// whatever was at the target before.
TEST_F(ReportExport, FailedSaveKeepsTheEarlierFileAndLeavesNothingBehind)
{
    struct Case {
        const char* what;
        bool targetIsFolder;
        bool brokenTempFolder;
    };
    for (const Case c : {Case{"no temporary folder", false, true}, Case{"target is a folder", true, false}}) {
        Scratch s;
        const std::string path = s.Path("report.xlsx");
        if (c.targetIsFolder)
            fs::create_directory(path);
        else
            std::ofstream(path) << "the report of last week";
        if (c.brokenTempFolder)
            ::setenv("TMPDIR", s.Path("no-such-folder").c_str(), 1);

        DialogDriver::Reset();
        DialogDriver::QueueFile(path);
        addOn->palette.ExportToXLSX();

        const auto alerts = DialogDriver::Alerts();
        ASSERT_EQ(alerts.size(), 1u) << c.what;
        EXPECT_EQ(alerts[0].type, -1) << c.what;
        EXPECT_EQ(alerts[0].title, "Zelvana report") << c.what;
        EXPECT_EQ(alerts[0].largeText, "The Save faild!") << c.what;
        EXPECT_EQ(alerts[0].buttons, (std::array<std::string, 3>{"OK", "", ""})) << c.what;
        EXPECT_EQ(s.Names(), std::vector<std::string>{"report.xlsx"}) << c.what;
        EXPECT_TRUE(s.TmpEmpty()) << c.what;
        if (c.targetIsFolder) {
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_TRUE(fs::is_empty(path));
        } else {
            EXPECT_EQ(zelvana_test::ReadFile(path), "the report of last week") << c.what;
        }
    }
}

// A material table longer than a worksheet: the failure alert says which sheet and why, and
// nothing is written.
TEST_F(ReportExport, TooManyRowsForASheetIsNamedInTheFailureAlert)
{
    Scratch s;
    FillResults();
    addOn->layerMaterialGWP.Clear();
    MaterialGWPList one;
    one.Push(GS::Pair<int, double>(1, 1.0));
    // Three rows a layer (name, material, sum): just past the 1,048,576 rows of a sheet.
    for (int layer = 0; layer < 349526; ++layer)
        addOn->layerMaterialGWP.Push(GS::Pair<int, MaterialGWPList>(1, one));
    const std::string path = s.Path("report.xlsx");
    DialogDriver::QueueFile(path);
    addOn->palette.ExportToXLSX();

    const auto alerts = DialogDriver::Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].largeText, "The Save faild!");
    EXPECT_EQ(alerts[0].smallText,
              "The sheet \"Material CO2 report\" needs more rows than a worksheet holds (1,048,576).");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(s.TmpEmpty());
}

// A second export over an earlier report replaces it whole.
TEST_F(ReportExport, SavingOverAnEarlierReportReplacesIt)
{
    Scratch s;
    const std::string path = s.Path("again.xlsx");
    std::ofstream(path) << "old";
    FillResults();
    Export(path);
    EXPECT_EQ(DialogDriver::Alerts().at(0).largeText, "Saved!");
    const Workbook book = Read(path);
    ASSERT_EQ(book.problem, "");
    ExpectCells(book, {N("1!C2", 3, 1450)});
    EXPECT_EQ(s.Names(), std::vector<std::string>{"again.xlsx"});
}

// "Open Now" hands the report to the system's default application, without a shell, so a
// path with blanks and quotes arrives as one argument.
TEST_F(ReportExport, OpenNowHandsTheReportToTheDefaultApplication)
{
    Scratch s;
    std::vector<std::vector<std::string>> started;
    const USystem::ProgramStarter previous = USystem::SetProgramStarter([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    const std::string path = s.Path("Bob's report 2026.xlsx");
    Export(path, 1);
    USystem::SetProgramStarter(previous);

    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{USystem::DefaultOpener(), path}));
    EXPECT_TRUE(fs::exists(path));

    // "Close" opens nothing.
    started.clear();
    DialogDriver::Reset();
    const USystem::ProgramStarter again = USystem::SetProgramStarter([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    Export(s.Path("closed.xlsx"), 2);
    USystem::SetProgramStarter(again);
    EXPECT_TRUE(started.empty());
}

// Each call writes the one cell of its column into the open row, whatever the row data; a
// column outside the table writes nothing.
TEST_F(ReportExport, DrawLinesWritesOneCellPerColumnAndNothingElsewhere)
{
    Scratch s;
    Xlsx::CWorkbook workbook{Xlsx::UniString()};
    const ExcelStyles styles(workbook);
    Xlsx::CWorksheet* sheet = workbook.AddSheet("Sheet", {}, false);
    sheet->BeginRow(0.0);
    for (int column : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}) {
        const uint32_t before = sheet->currentColumn;
        addOn->palette.DrawLinesInXLSX(column, styles, 7, *sheet, "stage", "type", 1, -1, NaN, 0, 5, NaN, 7, true);
        EXPECT_EQ(sheet->currentColumn, before + (column >= 0 && column <= 8 ? 1u : 0u)) << column;
    }
    sheet->EndRow();
    const std::string path = s.Path("cells.xlsx");
    ASSERT_TRUE(workbook.Save(path));
    ExpectCells(Read(path), {T("1!A1", 7, "stage"), T("1!B1", 1, "type"), N("1!C1", 3, 1), T("1!D1", 1, ""),
                             T("1!E1", 1, ""), T("1!F1", 1, ""), N("1!G1", 4, 5), T("1!H1", 4, ""), N("1!I1", 5, 7)});
}

// A layer or material name holding U+0000 reaches the workbook whole, the NUL written as the
// writer writes any control character, as the model keeps it.
TEST_F(ReportExport, NamesHoldingANulCharacterArriveWhole)
{
    const std::string layer(std::string("Wall\0North", 10));
    const std::string material(std::string("Brick\0Red", 9));
    Host::ProjectDriver::Model().layers[0].name = layer;
    Host::ProjectDriver::Model().buildingMaterials[0].name = material;
    FillResults();
    Scratch s;
    const std::string path = s.Path("nul.xlsx");
    Export(path);
    const Workbook book = Read(path);
    ASSERT_EQ(book.problem, "");
    // Readers differ in decoding the escaped form of a control character; either way the
    // whole name arrives.
    auto whole = [](const std::string& name, const std::string& read) {
        const size_t nul = name.find('\0');
        return read == name || read == name.substr(0, nul) + "_x0000_" + name.substr(nul + 1);
    };
    ASSERT_EQ(book.cells.count("2!A2"), 1u);
    ASSERT_EQ(book.cells.count("2!B3"), 1u);
    EXPECT_TRUE(whole(layer, book.cells.at("2!A2").value)) << book.cells.at("2!A2").value;
    EXPECT_TRUE(whole(material, book.cells.at("2!B3").value)) << book.cells.at("2!B3").value;
}
