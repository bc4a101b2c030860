// The palette's result report object: placing it at a clicked point, and the refresh of every
// placed report object that asks for it when the user updates the results.
#include "PlacingTestSupport.hpp"

using namespace DialogDriver;

namespace {

// Returns the first database in the model whose type equals the given window type. The tests use
// it to switch the current window to a layout or section. When the example has no such database it
// throws, so the test fails loudly instead of working on a dangling reference.
const Host::Database& DatabaseOfType(int type)
{
    for (const Host::Database& d : Host::ProjectDriver::Model().databases)
        if (d.type == type)
            return d;
    throw std::runtime_error("no database of type " + std::to_string(type));
}

}  // namespace

using ResultReportObject = PlacingTest;

// One Place click on a painted palette must add exactly one result report object at the queued
// point on the floor plan, in one named undo step, carrying the palette's table, colours, pie,
// bars and date.
TEST_F(ResultReportObject, PlaceWritesThePalettesDataIntoANewObjectInOneUndoStep)
{
    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    Paint(id);  // the pie's values are those it drew last
    ASSERT_EQ(addOn->palette.pieValues.GetSize(), 7u);
    // Counts are taken before the click and compared as growth, since the example already holds a
    // result report object on its worksheet.
    const size_t before = ObjectsOf(ResultPart).size();
    const size_t undo = UndoCount();

    // The point is queued before the click because the Place handler asks for a point while the
    // click is handled; the queued point answers that prompt.
    QueuePoint(3.5, -2.0);
    ASSERT_TRUE(Click(id, PlaceButton));

    const auto objects = ObjectsOf(ResultPart);
    ASSERT_EQ(objects.size(), before + 1);
    // The test takes the last result object in model order as the one just placed.
    const Host::Element& placed = *objects.back();
    EXPECT_EQ(placed.x, 3.5);
    EXPECT_EQ(placed.y, -2.0);
    EXPECT_EQ(placed.database, Model().FloorPlan()->guid);
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_EQ(LastUndo(), "Place Main Palette Object");
    EXPECT_EQ(Host::ProjectDriver::PointPrompts().back(), "Click to place the Main Palette GDL Object.");

    const MainPalette& palette = addOn->palette;
    // 70 cell texts make the flattened 10 by 7 table checked just below, since 10 × 7 = 70.
    ASSERT_EQ(palette.cellTexts.GetSize(), 70u);
    const Host::Parameter* table = Param(placed, "arr_table_text");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->texts, Texts(palette.cellTexts));
    EXPECT_EQ(table->dim1, 10);  // rows of the part's own length 7
    EXPECT_EQ(table->dim2, 7);
    EXPECT_EQ(Param(placed, "arr_palette_names")->texts,
              (std::vector<std::string>{"LCA Elements", "GWP", "Threshold"}));
    EXPECT_EQ(Param(placed, "arr_type_color")->numbers, Numbers(palette.categoryColors));
    // The pie colours are expected as the plain ordinals 1 to 21, not taken from the palette,
    // unlike arr_type_color.
    std::vector<double> ordinals;
    for (int i = 1; i <= 21; ++i)
        ordinals.push_back(i);
    EXPECT_EQ(Param(placed, "arr_pie_colors")->numbers, ordinals);
    EXPECT_EQ(Param(placed, "arr_pie_values")->numbers, Numbers(palette.pieValues));
    std::vector<std::string> barTexts;
    std::vector<double> barValues;
    // Each bar pair is split into its label and value, in the palette's order, to match the two
    // parallel parameters.
    for (const auto& bar : palette.barData) {
        barTexts.push_back(bar.first.ToCStr().Get());
        barValues.push_back(bar.second);
    }
    // Guards against the bar comparisons passing on two empty arrays.
    ASSERT_FALSE(barTexts.empty());
    EXPECT_EQ(Param(placed, "arr_bar_texts")->texts, barTexts);
    EXPECT_EQ(Param(placed, "arr_bar_values")->numbers, barValues);
    EXPECT_FALSE(palette.lastUpdateTime.IsEmpty());
    EXPECT_EQ(Param(placed, "date")->text, palette.lastUpdateTime.ToCStr().Get());
    // What the part itself defines stays.
    EXPECT_EQ(Param(placed, "addon_update")->number, 1.0);
}

// Each case must leave the elements unchanged and record no undo step. The cases differ only in
// whether a point prompt appeared and which alert, if any, was shown.
TEST_F(ResultReportObject, NothingIsPlacedWhenThePlacingCannotGoAhead)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;  // before the click
        bool point;                     // a point is clicked
        const char* alert;              // the alert's text, or null for none
        bool asked;                     // the user was asked for a point
    };
    const Case cases[] = {
        {"cancelled point", [] {}, false, nullptr, true},
        {"part not loaded",
         [] {
             auto& parts = Model().libraryParts;
             parts.erase(std::remove_if(parts.begin(), parts.end(),
                                        [](const Host::LibraryPart& p) { return p.index == ResultPart; }),
                         parts.end());
         },
         true,
         "Error! Unable to place the LCA Result Report GDL Object.\nThe \"LCA Result Report.gsm\" file is missing in "
         "the loaded libraries. Please add this file to the Libraries.",
         false},
        {"default layer locked", [] { Model().layers.front().locked = true; }, true,
         "The report object could not be placed: the project refused the new element. Check that the layer it goes "
         "on is not locked and that you may add elements to the project.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reloads the example, because arrange edits the model by removing the part or
        // locking the layer, and that edit would otherwise leak into later cases.
        Reset();
        StartOnFile(std::string(ZELVANA_SOURCE_DIR) + "/examples/lca-house.json");
        const short id = OpenPalette();
        ASSERT_NE(id, 0);
        c.arrange();
        // The snapshot is taken after arrange, so only the click's own effect is compared.
        const Host::Project before = Model();
        if (c.point)
            QueuePoint(1.0, 1.0);
        else
            QueuePointCancel();
        ASSERT_TRUE(Click(id, PlaceButton));

        EXPECT_EQ(Model().elements, before.elements);
        EXPECT_TRUE(Host::ProjectDriver::UndoSteps().empty());
        // With the part missing, the alert comes before any prompt, so no point is asked for. With
        // the layer locked, the point is asked for first and the element is refused afterwards.
        EXPECT_EQ(Host::ProjectDriver::PointPrompts().size(), c.asked ? 1u : 0u);
        const auto alerts = Alerts();
        if (c.alert == nullptr) {
            EXPECT_TRUE(alerts.empty());
        } else {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].title, "Error - Zelvana");
            EXPECT_EQ(alerts[0].largeText, c.alert);
            EXPECT_EQ(alerts[0].buttons[0], "OK");
        }
        // Ends this case's run before the next iteration resets and starts again.
        Stop();
    }
}

// The button state follows the window-change notification, so each window switch is followed by
// ProjectEvent. While disabled, Click returns false and the queued point goes unused.
TEST_F(ResultReportObject, PlaceIsDisabledWhileThe3DWindowIsInFront)
{
    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    EXPECT_TRUE(IsEnabled(id, PlaceButton));
    Host::ProjectDriver::SetCurrentWindow(Host::Model3DWindow);
    addOn->ProjectEvent(APINotify_ChangeWindow, 0);
    EXPECT_FALSE(IsEnabled(id, PlaceButton));
    QueuePoint(1.0, 1.0);
    EXPECT_FALSE(Click(id, PlaceButton));
    Host::ProjectDriver::SetCurrentWindow(Host::FloorPlanWindow);
    addOn->ProjectEvent(APINotify_ChangeWindow, 0);
    EXPECT_TRUE(IsEnabled(id, PlaceButton));
}

// The update must reach opted-in objects in the worksheet, floor plan and layout databases, skip
// the opted-out one and other parts, get past the locked layer and leave the user's section window
// current.
TEST_F(ResultReportObject, UpdateResultsRefreshesTheObjectsThatAskForItInEveryDatabase)
{
    // The example's worksheet object sits on a locked layer and asks for updates.
    const auto existing = ObjectsOf(ResultPart);
    ASSERT_EQ(existing.size(), 1u);
    const Host::Guid worksheetObject = existing[0]->guid;
    ASSERT_EQ(Param(*existing[0], "addon_update")->number, 1.0);
    ASSERT_TRUE(Model().FindAttribute(Host::LayerType, existing[0]->layer)->locked);

    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    // A second one on the floor plan that keeps its values, and one on a layout that follows.
    QueuePoint(0.0, 0.0);
    ASSERT_TRUE(Click(id, PlaceButton));
    // A first copy, taken only to obtain the GUID. It is recopied below once the opt-out flag has
    // been changed.
    Host::Element frozen = *ObjectsOf(ResultPart).back();
    const Host::Guid frozenGuid = frozen.guid;
    Host::ProjectDriver::SetCurrentWindow(Host::LayoutWindow, DatabaseOfType(Host::LayoutWindow).guid);
    QueuePoint(5.0, 5.0);
    ASSERT_TRUE(Click(id, PlaceButton));
    const Host::Guid layoutObject = ObjectsOf(ResultPart).back()->guid;
    EXPECT_EQ(ObjectsOf(ResultPart).back()->database, DatabaseOfType(Host::LayoutWindow).guid);

    // Stale values everywhere, then the frozen one opts out.
    for (Host::Element* e : ObjectsOf(ResultPart)) {
        // 70 "old" texts keep the table's size, so only a refresh of the content can make it match
        // the palette.
        Param(*e, "arr_table_text")->texts.assign(70, "old");
        Param(*e, "date")->text = "long ago";
    }
    Param(*Model().FindElement(frozenGuid), "addon_update")->number = 0.0;
    // Recopied after addon_update is set to 0, so the expected state includes the opt-out itself.
    frozen = *Model().FindElement(frozenGuid);
    // An object of another part, copied so the test can prove the refresh leaves it untouched.
    const Host::Element chair = *ObjectsOf(ChairPart).front();
    // The user works in a section; the refresh must leave them there.
    Host::ProjectDriver::SetCurrentWindow(Host::SectionWindow, DatabaseOfType(Host::SectionWindow).guid);
    const size_t undo = UndoCount();

    ASSERT_TRUE(Click(id, UpdateButton));

    const std::vector<std::string> table = Texts(addOn->palette.cellTexts);
    const std::string date = addOn->palette.lastUpdateTime.ToCStr().Get();
    for (const Host::Guid& guid : {worksheetObject, layoutObject}) {
        const Host::Element* e = Model().FindElement(guid);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Param(*e, "arr_table_text")->texts, table);
        EXPECT_EQ(Param(*e, "date")->text, date);
    }
    EXPECT_EQ(*Model().FindElement(frozenGuid), frozen);
    EXPECT_EQ(*ObjectsOf(ChairPart).front(), chair);
    // Refreshed past the lock, which is back afterwards.
    EXPECT_TRUE(Model().FindAttribute(Host::LayerType, Model().FindElement(worksheetObject)->layer)->locked);
    EXPECT_EQ(Host::ProjectDriver::CurrentDatabase(), DatabaseOfType(Host::SectionWindow).guid);
    const auto& steps = Host::ProjectDriver::UndoSteps();
    // One update click records two steps, material CO2 reports first and result reports second.
    ASSERT_EQ(steps.size(), undo + 2);
    EXPECT_EQ(steps[undo], "Update all CO2 Material report object");
    EXPECT_EQ(steps[undo + 1], "Update all Result Report object");
}

TEST_F(ResultReportObject, ObjectsTheUserDeletedAreForgottenAndAMissingPartRefreshesNothing)
{
    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    QueuePoint(0.0, 0.0);
    ASSERT_TRUE(Click(id, PlaceButton));
    QueuePoint(1.0, 0.0);
    ASSERT_TRUE(Click(id, PlaceButton));
    auto objects = ObjectsOf(ResultPart);
    ASSERT_EQ(objects.size(), 3u);
    // The user deletes the first placed one.
    const Host::Guid deleted = objects[1]->guid;
    const Host::Guid kept = objects[2]->guid;
    auto& elements = Model().elements;
    elements.erase(
        std::remove_if(elements.begin(), elements.end(), [&](const Host::Element& e) { return e.guid == deleted; }),
        elements.end());
    // A stale date makes the refresh of the surviving object observable.
    Param(*Model().FindElement(kept), "date")->text = "long ago";
    ASSERT_TRUE(Click(id, UpdateButton));
    EXPECT_EQ(Model().FindElement(deleted), nullptr);
    EXPECT_EQ(ObjectsOf(ResultPart).size(), 2u);
    EXPECT_EQ(Param(*Model().FindElement(kept), "date")->text, addOn->palette.lastUpdateTime.ToCStr().Get());

    // Without the part in the library nothing is touched, whatever its index was.
    Param(*Model().FindElement(kept), "date")->text = "long ago";
    // Removing the part's library entry while its objects stay in the model must make the update
    // skip them silently: no element changes and no alert.
    auto& parts = Model().libraryParts;
    parts.erase(
        std::remove_if(parts.begin(), parts.end(), [](const Host::LibraryPart& p) { return p.index == ResultPart; }),
        parts.end());
    const auto before = Model().elements;
    ASSERT_TRUE(Click(id, UpdateButton));
    EXPECT_EQ(Model().elements, before);
    EXPECT_TRUE(Alerts().empty());
}

// With arr_pie_colors dropped from the part, the placed object must lack it while every other
// parameter is still written, such as the table and the 21 type colours.
TEST_F(ResultReportObject, AnObjectWhosePartLacksAParameterGetsAllTheOthers)
{
    for (Host::LibraryPart& part : Model().libraryParts)
        if (part.index == ResultPart)
            part.parameters.erase(std::remove_if(part.parameters.begin(), part.parameters.end(),
                                                 [](const Host::Parameter& p) { return p.name == "arr_pie_colors"; }),
                                  part.parameters.end());
    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    QueuePoint(0.0, 0.0);
    ASSERT_TRUE(Click(id, PlaceButton));
    const Host::Element& placed = *ObjectsOf(ResultPart).back();
    EXPECT_EQ(Param(placed, "arr_pie_colors"), nullptr);
    EXPECT_EQ(Param(placed, "arr_table_text")->texts, Texts(addOn->palette.cellTexts));
    EXPECT_EQ(Param(placed, "arr_type_color")->numbers.size(), 21u);
}

// "Update results" refreshes the placed objects before the palette repaints: the pie shares and
// the bars they get must be those of the new calculation, not of the last drawing.
TEST_F(ResultReportObject, UpdateResultsWritesTheNewPieAndBarsWithoutARepaint)
{
    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    Paint(id);
    QueuePoint(0.0, 0.0);
    ASSERT_TRUE(Click(id, PlaceButton));
    const Host::Guid placed = ObjectsOf(ResultPart).back()->guid;
    ASSERT_EQ(Param(*Model().FindElement(placed), "addon_update")->number, 1.0);

    // Stores a new operational emission and two GWP standards, "Low" at 1 and "High" at 1e12, then
    // saves them, so the next Update reads them instead of the painted state.
    auto store = [](double operationalEmission) {
        LCAProjectData& data = addOn->projectData;
        data.floorSettings[OperationalCO2Emission] = operationalEmission;
        data.standardsUnit = LCAProjectData::StandardsTotal;
        data.gwpStandards.Clear();
        data.gwpStandards.Push(GS::Pair<GS::UniString, double>(GS::UniString("Low"), 1.0));
        data.gwpStandards.Push(GS::Pair<GS::UniString, double>(GS::UniString("High"), 1e12));
        ASSERT_EQ(data.StoreToACProperties(), NoError);
    };
    // The operating row is read before the emission is raised by 5000, so the growth proves a
    // recalculation happened.
    const double oldOperational = addOn->palette.rowGWP[OperatingEmission];
    store(addOn->projectData.floorSettings[OperationalCO2Emission] + 5000.0);
    ASSERT_TRUE(Click(id, UpdateButton));

    const MainPalette& palette = addOn->palette;
    ASSERT_GT(palette.rowGWP[OperatingEmission], oldOperational);
    // Each pie share must be row ÷ total × 100. For example, a row of 250 in a total of 1000 gives
    // 25.
    double total = 0.0;
    for (double gwp : palette.rowGWP)
        total += gwp;
    ASSERT_GT(total, 1.0);
    const Host::Element& object = *Model().FindElement(placed);
    const std::vector<double> pie = Param(object, "arr_pie_values")->numbers;
    ASSERT_EQ(pie.size(), 7u);
    for (int c = 0; c < LCAElemTypeCount; ++c)
        EXPECT_DOUBLE_EQ(pie[c], palette.rowGWP[c] / total * 100.0) << c;
    // Largest first: the high standard, the actual impact (the GWP column's sum), the low one.
    EXPECT_EQ(Param(object, "arr_bar_texts")->texts, (std::vector<std::string>{"High", "Actual impact", "Low"}));
    // Bars are sorted from largest to smallest, with the actual impact, the GWP column's sum,
    // placed between the two standards.
    EXPECT_EQ(Param(object, "arr_bar_values")->numbers, (std::vector<double>{1e12, palette.columnSums[0], 1.0}));
    EXPECT_DOUBLE_EQ(palette.columnSums[0], total);

    // A credit that outweighs everything else leaves no share to show: the old ones go.
    const double others = total - palette.rowGWP[OperatingEmission];
    // The new value is minus the sum of the other rows, the solar GWP and a margin of 100, divided
    // by the service life. For example, others 900, solar 50 and a life of 50 give −1050 ÷ 50 =
    // −21, which the test expects to push the column sum to zero or below.
    store(-(others + addOn->projectData.GetSolarGWP() + 100.0) / addOn->projectData.serviceLife);
    ASSERT_TRUE(Click(id, UpdateButton));
    EXPECT_LE(palette.columnSums[0], 0.0);
    // With no positive total there are no shares, so the old pie values are cleared instead of
    // kept.
    EXPECT_TRUE(Param(*Model().FindElement(placed), "arr_pie_values")->numbers.empty());
    // The actual impact is now the smallest value, so it moves to the end of the bars.
    EXPECT_EQ(Param(*Model().FindElement(placed), "arr_bar_values")->numbers,
              (std::vector<double>{1e12, 1.0, palette.columnSums[0]}));
}
