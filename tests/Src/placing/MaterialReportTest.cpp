// The material CO2 report dialog from its menu command: the list of GWP per layer and material,
// the placing settings of favourites, the placing of the report object and its refresh.
#include "PlacingTestSupport.hpp"
#include "ItemPixels.hpp"


#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

using namespace DialogDriver;

namespace {

// Drives the material CO2 report dialog through its menu command, the palette and the host API,
// and checks the list it builds, the favourites it offers, the report object it places and the
// refresh of that object. MaterialReport::Run registers the script for the modal dialog, runs the
// menu command and checks that the script was used. Placing needs a point queued with QueuePoint
// before Run. The placed object's array parameters are compared with the dialog's reportTexts and
// reportValues, and bar colours are read back as pixels of the list's last, owner-drawn column.
constexpr short ReportList = 3;
constexpr short SettingsPopUp = 4;

// Formats with three decimals, as the list's GWP column shows them: 12.3456 gives "12.346".
std::string ValueText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The grey level of one pixel of what the list's bar column drew last.
int ListGrey(short id, int x, int y)
{
    // Takes bits 8 to 15 of the pixel value. The tests expect 255 where nothing was drawn, 115 for
    // layer bars and 209 for material bars.
    return static_cast<int>((zelvana_test::ItemPixel(id, ReportList, x, y) >> 8) & 0xFF);
}

}  // namespace

class MaterialReport : public PlacingTest {
protected:
    // Runs the menu command with the user's actions in `script`.
    static void Run(const ModalScript& script)
    {
        // The dialog opens during the menu command, so its script must be registered before the
        // command runs.
        OnModal(ReportLayout, script);
        Menu(Zelvana::MaterialCO2ReportMenu);
        // Zero pending scripts shows the dialog opened and used the script.
        EXPECT_EQ(PendingModalScripts(ReportLayout), 0u);
    }

    // Adds a favourite of the library part `part` with its own layer and a changed "A".
    static void AddFavorite(const std::string& name, int part, double a)
    {
        Host::Favorite f;
        f.name = name;
        f.libraryPart = part;
        // Layer 2 differs from the tool's default layer, so a placed object shows whether the
        // favourite's layer was used.
        f.layer = 2;
        // Starts from all of the part's parameters so that only "A" differs from the defaults.
        f.parameters = Model().FindLibraryPart(part)->parameters;
        for (Host::Parameter& p : f.parameters)
            if (p.name == "A")
                p.number = a;
        Model().favorites.push_back(f);
    }
};

TEST_F(MaterialReport, ListsEachLayerWithItsMaterialsAndTheTotal)
{
    std::vector<RowInfo> rows;
    std::vector<HeaderInfo> headers;
    Run([&](short id) {
        rows = GetList(id, ReportList)->rows;
        headers = GetList(id, ReportList)->headers;
        EXPECT_TRUE(IsEnabled(id, 1));
        EXPECT_EQ(GetWindow(id)->title, "Material CO2 Report");
        EXPECT_TRUE(Click(id, 2));
    });

    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(headers[0].text, "Layer");
    EXPECT_EQ(headers[1].text, "Name");
    EXPECT_EQ(headers[2].text, "GWP (kg CO2-eq)");

    // The expected rows from the table the opening's calculation filled.
    const LayerMaterialGWPTable& table = addOn->layerMaterialGWP;
    ASSERT_FALSE(table.IsEmpty());
    size_t row = 0;
    double total = 0.0;
    for (const auto& layer : table) {
        double sum = 0.0;
        for (const auto& material : layer.second)
            sum += material.second;
        total += sum;
        ASSERT_LT(row, rows.size());
        EXPECT_EQ(rows[row].cells[0].text, Model().FindAttribute(Host::LayerType, layer.first)->name);
        EXPECT_EQ(rows[row].cells[2].text, ValueText(sum));
        EXPECT_EQ(rows[row].cells[2].style, DG_IS_BOLD);
        ++row;
        for (const auto& material : layer.second) {
            ASSERT_LT(row, rows.size());
            EXPECT_EQ(rows[row].cells[0].text, "");
            EXPECT_EQ(rows[row].cells[1].text, Model().FindAttribute(Host::BuildingMaterialType, material.first)->name);
            EXPECT_EQ(rows[row].cells[2].text, ValueText(material.second));
            EXPECT_EQ(rows[row].cells[2].style, DG_IS_PLAIN);
            ++row;
        }
    }
    ASSERT_EQ(rows.size(), row + 2);
    EXPECT_TRUE(rows[row].separator);
    EXPECT_EQ(rows[row + 1].cells[0].text, "Total: ");
    EXPECT_EQ(rows[row + 1].cells[2].text, ValueText(total));
    // A nonzero total shows that the calculation run at opening found materials, so the row loop
    // above checked real rows.
    EXPECT_NE(total, 0.0);
    // Closing places nothing.
    EXPECT_TRUE(Host::ProjectDriver::PointPrompts().empty());
}

TEST_F(MaterialReport, PlaceCreatesTheObjectWithTheReportInOneUndoStep)
{
    // Counted so exactly one new report object can be found.
    const size_t before = ObjectsOf(MaterialPart).size();
    QueuePoint(7.0, 8.0);
    Run([&](short id) {
        // With no favourites of the report part, only the defaults are offered.
        EXPECT_EQ(GetItem(id, SettingsPopUp)->popupEntries, (std::vector<std::string>{"Default Element Settings"}));
        EXPECT_TRUE(Click(id, 1));
    });
    const auto objects = ObjectsOf(MaterialPart);
    ASSERT_EQ(objects.size(), before + 1);
    const Host::Element& placed = *objects.back();
    EXPECT_EQ(placed.x, 7.0);
    EXPECT_EQ(placed.y, 8.0);
    EXPECT_EQ(LastUndo(), "Place CO2 Material report");
    // The whole placing, object and parameters together, is one undo step.
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Host::ProjectDriver::PointPrompts().back(), "Click to place the CO2 Material report.");

    const MaterialCO2ReportDialog& dialog = addOn->materialCO2ReportDialog;
    EXPECT_EQ(Param(placed, "column_names")->texts, (std::vector<std::string>{"Layer", "Name", "GWP (kg CO2-eq)"}));
    const Host::Parameter* texts = Param(placed, "arr_texts");
    // The texts form a table with 3 columns per row and one row per report value; the last cell is
    // the total's value, formatted as in the list.
    EXPECT_EQ(texts->texts, Texts(dialog.reportTexts));
    EXPECT_EQ(texts->dim2, 3);
    EXPECT_EQ(static_cast<size_t>(texts->dim1), dialog.reportValues.GetSize());
    EXPECT_EQ(Param(placed, "barchart_data")->numbers, Numbers(dialog.reportValues));
    EXPECT_EQ(texts->texts.back(), ValueText(dialog.reportValues[dialog.reportValues.GetSize() - 1]));
    // The default settings: the part's own parameters and the tool's layer.
    EXPECT_EQ(Param(placed, "A")->number, 1.0);
    EXPECT_EQ(placed.layer, Model().layers.front().index);
}

TEST_F(MaterialReport, FavouritesOfTheReportPartAnyRevisionAreOfferedAndPlaced)
{
    // Another revision of the report part, a favourite of each, and one of a chair.
    Host::LibraryPart revision = *Model().FindLibraryPart(MaterialPart);
    // A copy of the report part under index 9 with a different unique ID. Its favourite is still
    // offered, and the chair's is not.
    revision.index = 9;
    revision.unId = "{E87C2E41-A5DA-4D30-9833-5BA5C29D91DE}-{00000000-0000-0000-0000-000000000002}";
    Model().libraryParts.push_back(revision);
    AddFavorite("Report small", MaterialPart, 2.5);
    AddFavorite("Chair", ChairPart, 0.7);
    AddFavorite("Report old", 9, 3.0);

    QueuePoint(1.0, 2.0);
    Run([&](short id) {
        EXPECT_EQ(
            GetItem(id, SettingsPopUp)->popupEntries,
            (std::vector<std::string>{"Default Element Settings", "Favorite: Report small", "Favorite: Report old"}));
        // Entry 2 is "Favorite: Report small", so its A of 2.5 and its layer 2 reach the placed
        // object.
        EXPECT_TRUE(SelectPopUp(id, SettingsPopUp, 2));
        EXPECT_TRUE(Click(id, 1));
    });
    EXPECT_EQ(std::string(addOn->materialCO2ReportDialog.favoriteName.ToCStr().Get()), "Report small");
    const Host::Element& placed = *ObjectsOf(MaterialPart).back();
    EXPECT_EQ(Param(placed, "A")->number, 2.5);
    EXPECT_EQ(placed.layer, 2);
    EXPECT_EQ(Param(placed, "arr_texts")->texts, Texts(addOn->materialCO2ReportDialog.reportTexts));

    // Back to the defaults; and a favourite deleted meanwhile falls back to them too.
    QueuePoint(1.0, 3.0);
    // Placing without touching the popup uses the defaults, so favoriteName ends empty and A is
    // the part's 1.0.
    Run([&](short id) { EXPECT_TRUE(Click(id, 1)); });
    EXPECT_TRUE(addOn->materialCO2ReportDialog.favoriteName.IsEmpty());
    EXPECT_EQ(Param(*ObjectsOf(MaterialPart).back(), "A")->number, 1.0);

    QueuePoint(1.0, 4.0);
    Run([&](short id) {
        EXPECT_TRUE(SelectPopUp(id, SettingsPopUp, 3));
        // Entry 3, "Report old", is deleted from the model before Place; the object is still
        // placed, at y 4, with the default A.
        Model().favorites.clear();
        EXPECT_TRUE(Click(id, 1));
    });
    EXPECT_EQ(ObjectsOf(MaterialPart).back()->y, 4.0);
    EXPECT_EQ(Param(*ObjectsOf(MaterialPart).back(), "A")->number, 1.0);
}

TEST_F(MaterialReport, AnEmptyModelReportsOnlyTheTotal)
{
    auto& elements = Model().elements;
    // Removes every element that is not an object, leaving only the separator and the total row.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const Host::Element& e) { return e.type != Host::ObjectElement; }),
                   elements.end());
    QueuePoint(0.0, 0.0);
    Run([&](short id) {
        const auto rows = GetList(id, ReportList)->rows;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_TRUE(rows[0].separator);
        EXPECT_EQ(rows[1].cells[0].text, "Total: ");
        EXPECT_EQ(rows[1].cells[2].text, "0.000");
        // Nothing to draw a bar for.
        Paint(id);
        EXPECT_TRUE(Click(id, 1));
    });
    const Host::Element& placed = *ObjectsOf(MaterialPart).back();
    // The placed table has one row, the total, with an empty name cell.
    EXPECT_EQ(Param(placed, "arr_texts")->texts, (std::vector<std::string>{"Total: ", "", "0.000"}));
    EXPECT_EQ(Param(placed, "arr_texts")->dim1, 1);
    EXPECT_EQ(Param(placed, "barchart_data")->numbers, std::vector<double>{0.0});
}

TEST_F(MaterialReport, RefusalsAreToldAndPlaceNothing)
{
    // The part is not loaded: the alert, and no point asked.
    auto& parts = Model().libraryParts;
    // Kept so the part can be put back for the next check.
    const Host::LibraryPart part = *Model().FindLibraryPart(MaterialPart);
    parts.erase(
        std::remove_if(parts.begin(), parts.end(), [](const Host::LibraryPart& p) { return p.index == MaterialPart; }),
        parts.end());
    Run([&](short id) { EXPECT_TRUE(Click(id, 1)); });
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].title, "Error - Zelvana");
    EXPECT_EQ(Alerts()[0].largeText,
              "Error! Unable to place the Material CO2 Report.\nThe \"Zelvana Material CO2 Report.gsm\" file is "
              "missing in the loaded libraries. Please add this file to the Libraries.");
    EXPECT_TRUE(Host::ProjectDriver::PointPrompts().empty());

    // The layer is locked: told, nothing placed, no undo step.
    parts.push_back(part);
    // Locking the first layer, which the defaults place on, makes placing fail after the point is
    // taken.
    Model().layers.front().locked = true;
    const auto before = Model().elements;
    QueuePoint(0.0, 0.0);
    Run([&](short id) { EXPECT_TRUE(Click(id, 1)); });
    // The element list is compared as a whole: nothing was added or changed.
    EXPECT_EQ(Model().elements, before);
    EXPECT_TRUE(Host::ProjectDriver::UndoSteps().empty());
    ASSERT_EQ(Alerts().size(), 2u);
    EXPECT_EQ(Alerts()[1].title, "Error - Zelvana");

    // In the 3D window "Place" is disabled.
    Host::ProjectDriver::SetCurrentWindow(Host::Model3DWindow);
    Run([&](short id) {
        EXPECT_FALSE(IsEnabled(id, 1));
        // The click on the disabled Place is not handled, and item 2 still closes the dialog so
        // the script ends.
        EXPECT_FALSE(Click(id, 1));
        EXPECT_TRUE(Click(id, 2));
    });
}

TEST_F(MaterialReport, BarsShowLayersDarkerThanMaterialsAndNoneOnTheTotal)
{
    Run([&](short id) {
        const auto list = GetList(id, ReportList);
        ASSERT_GE(list->rows.size(), 4u);
        // Tab index 3, the fourth column, is owner-drawn and holds the bars.
        ASSERT_TRUE(list->tabs[3].ownerDraw);
        EXPECT_GT(Paint(id), 0);
        const int h = list->rowHeight;
        const auto& rows = addOn->materialCO2ReportDialog.rows;
        double max = 0.0;
        for (const auto& row : rows)
            max = std::max(max, row.first);
        // A bar of a tenth of the largest or more reaches a few points into the cell.
        const int x = list->tabs[3].begin + 8;
        int checked = 0;
        for (size_t r = 0; r < rows.GetSize(); ++r) {
            // Short bars may not reach x, so only rows of at least a tenth of the largest are
            // checked, and at least two must be.
            if (rows[r].first < max / 10)
                continue;
            SCOPED_TRACE(r);
            ++checked;
            // Row r's middle is at r * h + h / 2: with h of 20, row 3 is at y 70.
            const int y = static_cast<int>(r) * h + h / 2;
            EXPECT_EQ(ListGrey(id, x, y), rows[r].second ? 115 : 209);
        }
        EXPECT_GE(checked, 2);
        // The total row, below the separator, stays white.
        EXPECT_EQ(ListGrey(id, x, static_cast<int>(rows.GetSize() + 1) * h + h / 2), 255);
        EXPECT_TRUE(Click(id, 2));
    });
}

TEST_F(MaterialReport, UpdateResultsRefreshesPlacedMaterialReports)
{
    QueuePoint(0.0, 0.0);
    Run([&](short id) { EXPECT_TRUE(Click(id, 1)); });
    Host::Element& placed = *ObjectsOf(MaterialPart).back();
    const Host::Guid guid = placed.guid;
    // Stale values are written over the placed parameters, so the refresh must replace them.
    Param(placed, "arr_texts")->texts = {"old", "", "1"};
    Param(placed, "arr_texts")->dim1 = 1;
    Param(placed, "barchart_data")->numbers = {1.0};
    Param(placed, "barchart_data")->dim1 = 1;

    const short palette = OpenPalette();
    ASSERT_NE(palette, 0);
    ASSERT_TRUE(Click(palette, UpdateButton));
    // The palette's own dialog, not the menu's, supplies the refreshed values and the date.
    const MaterialCO2ReportDialog& own = addOn->palette.materialCO2ReportDialog;
    ASSERT_GT(own.reportTexts.GetSize(), 3u);
    const Host::Element* refreshed = Model().FindElement(guid);
    EXPECT_EQ(Param(*refreshed, "arr_texts")->texts, Texts(own.reportTexts));
    EXPECT_EQ(Param(*refreshed, "barchart_data")->numbers, Numbers(own.reportValues));
    EXPECT_EQ(Param(*refreshed, "date")->text, addOn->palette.lastUpdateTime.ToCStr().Get());
}

TEST_F(MaterialReport, BarsStayInTheirCellsForNegativeAndZeroValues)
{
    // Layer 2 with materials 1 and 2: the values given, the layer's sum first.
    struct Case {
        const char* name;
        double first, second;
    };
    // Each case gives the sum first, then the two materials. For "mixed" that is -2 + 6 = 4, then
    // -2 and 6, so the largest, 6, is on row 2, a material row, with grey 209. For "all negative"
    // the sum -6 is largest, on row 0, with grey 115.
    const Case cases[] = {{"all negative", -5.0, -1.0}, {"all zero", 0.0, 0.0}, {"mixed", -2.0, 6.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](short id) {
            MaterialGWPList materials;
            materials.Push(GS::Pair<int, double>(1, c.first));
            materials.Push(GS::Pair<int, double>(2, c.second));
            // The table is replaced inside the session and RefreshList rebuilds the list: one
            // layer row, two material rows, a separator and the total, 5 rows.
            addOn->layerMaterialGWP.Clear();
            addOn->layerMaterialGWP.Push(GS::Pair<int, MaterialGWPList>(2, materials));
            addOn->materialCO2ReportDialog.RefreshList();
            EXPECT_GT(Paint(id), 0);
            const auto list = GetList(id, ReportList);
            ASSERT_EQ(list->rows.size(), 5u);
            const int h = list->rowHeight;
            const int begin = list->tabs[3].begin, end = list->tabs[3].end;
            const double values[] = {c.first + c.second, c.first, c.second};
            double max = 0.0;
            for (double v : values)
                max = std::max(max, std::fabs(v));
            for (int r = 0; r < 3; ++r) {
                SCOPED_TRACE(r);
                const int y = r * h + h / 2;
                // Left of the cell nothing was drawn over the value column.
                EXPECT_EQ(ListGrey(id, begin - 3, y), 255);
                // With every value zero, no bar is drawn at either end of the cell.
                if (max == 0.0) {
                    EXPECT_EQ(ListGrey(id, begin + 8, y), 255);
                    EXPECT_EQ(ListGrey(id, end - 8, y), 255);
                    continue;
                }
                // The longest bar crosses the middle of its cell.
                if (std::fabs(values[r]) == max) {
                    EXPECT_EQ(ListGrey(id, (begin + end) / 2, y), r == 0 ? 115 : 209);
                }
            }
            EXPECT_TRUE(Click(id, 2));
        });
    }
}

TEST_F(MaterialReport, ThePalettesButtonOpensItsOwnReportAndPlaces)
{
    const short palette = OpenPalette();
    ASSERT_NE(palette, 0);
    const size_t before = ObjectsOf(MaterialPart).size();
    QueuePoint(4.0, 4.0);
    // Registered before the palette click, which opens the same report dialog modally.
    OnModal(ReportLayout, [&](short id) {
        EXPECT_EQ(GetList(id, ReportList)->rows.back().cells[0].text, "Total: ");
        EXPECT_TRUE(Click(id, 1));
    });
    // Item 17 of the palette opens its own report dialog, and the placed object takes that
    // dialog's texts and the palette's last update time.
    ASSERT_TRUE(Click(palette, 17));
    EXPECT_EQ(PendingModalScripts(ReportLayout), 0u);
    ASSERT_EQ(ObjectsOf(MaterialPart).size(), before + 1);
    const Host::Element& placed = *ObjectsOf(MaterialPart).back();
    EXPECT_EQ(Param(placed, "arr_texts")->texts, Texts(addOn->palette.materialCO2ReportDialog.reportTexts));
    EXPECT_EQ(Param(placed, "date")->text, addOn->palette.lastUpdateTime.ToCStr().Get());
}

TEST_F(MaterialReport, ResizingGrowsTheListAndItsColumnsFollow)
{
    Run([&](short id) {
        const auto before = *GetItem(id, ReportList);
        const auto button = *GetItem(id, 1);
        ASSERT_TRUE(ResizeBy(id, 100, 50));
        const auto after = *GetItem(id, ReportList);
        EXPECT_EQ(after.width, before.width + 100);
        EXPECT_EQ(after.height, before.height + 50);
        // OK moves with the bottom right corner, by 100 by 50.
        EXPECT_EQ(GetItem(id, 1)->left, button.left + 100);
        EXPECT_EQ(GetItem(id, 1)->top, button.top + 50);
        const auto list = GetList(id, ReportList);
        // Columns 2 to 4 begin 451, 301 and 195 before the right edge, so they keep their widths
        // and only the first column grows.
        EXPECT_EQ(list->tabs[3].end, after.width);
        EXPECT_EQ(list->tabs[1].begin, after.width - 451);
        EXPECT_EQ(list->tabs[2].begin, after.width - 301);
        EXPECT_EQ(list->tabs[3].begin, after.width - 195);
        // No move-and-grow session is left open after the resize.
        EXPECT_EQ(GetWindow(id)->openMoveGrowSessions, 0);
        EXPECT_TRUE(Click(id, 2));
    });
}

// The object tool's default may be any other part, with that part's parameters. Placing with
// the default settings still gives each report object its own part's parameters, and the
// defaults' parameter list is released, not lost.
TEST_F(MaterialReport, DefaultSettingsOfAnotherPartStillGiveTheReportsOwnParameters)
{
    // Saves the object tool's defaults. RestoreDefaults puts them back when the test ends, also
    // when an ASSERT returns early.
    API_Element original{};
    original.header.type = API_ElemType(API_ObjectID);
    ASSERT_EQ(ACAPI_Element_GetDefaults(&original, nullptr), NoError);
    struct RestoreDefaults {
        API_Element element;
        ~RestoreDefaults() { ACAPI_Element_ChangeDefaults(&element, nullptr, nullptr); }
    } restore{original};
    // The tool's default becomes the chair with the chair's parameters, and the memo's handles are
    // released after the call.
    API_Element chair = original;
    chair.object.libInd = ChairPart;
    API_ElementMemo chairMemo{};
    ASSERT_EQ(ACAPI_LibraryPart_GetParams(ChairPart, nullptr, nullptr, nullptr, &chairMemo.params), NoError);
    ASSERT_EQ(ACAPI_Element_ChangeDefaults(&chair, &chairMemo, nullptr), NoError);
    ACAPI_DisposeElemMemoHdls(&chairMemo);

    struct Case {
        const char* name;
        int part;
        std::vector<std::string> own;  // parameters only that part has
        std::function<void()> place;
    } const cases[] = {
        {"material report",
         MaterialPart,
         {"column_names", "arr_texts", "barchart_data", "date"},
         [] {
             Run([](short id) {
                 EXPECT_EQ(GetItem(id, SettingsPopUp)->popupEntries[0], "Default Element Settings");
                 EXPECT_TRUE(Click(id, 1));
             });
         }},
        {"result report",
         ResultPart,
         {"arr_table_text", "arr_pie_values", "arr_bar_texts", "date"},
         [] {
             const short palette = OpenPalette();
             ASSERT_NE(palette, 0);
             // The result report is placed through the palette's place button.
             ASSERT_TRUE(Click(palette, PlaceButton));
             Menu(Zelvana::PaletteMenu);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = ObjectsOf(c.part).size();
        // Equal live handle counts before and after placing show that placing leaves no handle
        // live.
        const Int64 handles = GS::GetLiveHandleCount();
        QueuePoint(2.0, 3.0);
        c.place();
        EXPECT_EQ(GS::GetLiveHandleCount(), handles);
        ASSERT_EQ(ObjectsOf(c.part).size(), before + 1);
        const Host::Element& placed = *ObjectsOf(c.part).back();
        // Each object gets its own part's parameters, not the chair's, and exactly as many as its
        // library part has.
        for (const std::string& name : c.own)
            EXPECT_NE(Param(placed, name), nullptr) << name;
        EXPECT_NE(Param(placed, "addon_update"), nullptr);
        EXPECT_EQ(placed.extra->parameters.size(), Model().FindLibraryPart(c.part)->parameters.size());
    }
    // The last material report placed still carries the dialog's texts.
    ASSERT_NE(Param(*ObjectsOf(MaterialPart).back(), "arr_texts"), nullptr);
    EXPECT_EQ(Param(*ObjectsOf(MaterialPart).back(), "arr_texts")->texts,
              Texts(addOn->materialCO2ReportDialog.reportTexts));
}
