// The palette window driven as a user drives it: opening from the menu, the list's rows and
// columns, the editors on the selected row, check boxes and colour swatches, resizing, the
// Teamwork state and the place button. Every edit must reach the project at once.
#include "PaletteTestSupport.hpp"
#include "ItemPixels.hpp"

#include "ACAPI/Database.hpp"


#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace DialogDriver;

namespace {

// The palette's list item. Its rows count from 1: row 1 holds the unit texts, rows 2 to 9 the
// categories ending with TOTAL. Its tabs count from 1 as well.
constexpr short List = 5;
// Item numbers of the four editors the palette lays over the selected row. The tests learn which
// of them sits on a tab through OnTab.
enum : short { ServiceLifeEdit = 1, ContributionEdit = 2, GWPEdit = 3, GWPPerAreaYearEdit = 4 };

// Returns the item the list keeps on a 1-based tab, hence tab - 1 into the 0-based tabs vector, or
// 0 when that tab carries no editor.
short OnTab(short id, short tab)
{
    return GetList(id, List)->tabs[tab - 1].onTabItem;
}

// The host's undo steps, counted so a test can tell whether an edit added exactly one step, two or
// none.
size_t UndoCount()
{
    return Host::ProjectDriver::UndoSteps().size();
}

// The colour of one pixel of what the list drew last.
Gfx::Color ListPixel(short id, int x, int y)
{
    // The pixel comes packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; each
    // shift followed by the cast to UChar keeps just its eight bits, so 0xC80A1E gives (200, 10,
    // 30).
    const std::uint32_t pixel = zelvana_test::ItemPixel(id, List, x, y);
    return Gfx::Color(static_cast<UChar>(pixel >> 16), static_cast<UChar>(pixel >> 8), static_cast<UChar>(pixel));
}

}  // namespace

using PaletteWindow = PaletteTest;

// One menu command must give the window its title, the nine rows, the unit texts, the names, the
// check boxes of three rows, and the eight columns with their widths, justification and minimum
// sizes.
TEST_F(PaletteWindow, OpensFromTheMenuWithItsRowsTextsAndColumns)
{
    const short id = OpenPalette();
    ASSERT_NE(id, 0);
    EXPECT_EQ(GetWindow(id)->title, "Zelvana");

    const auto list = GetList(id, List);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->rows.size(), 9u);
    // Row 1 carries units over the numeric columns: years over service life in tab 3, the
    // per-area-per-year unit in tab 8.
    EXPECT_EQ(CellText(id, List, 1, 3), "(year)");
    EXPECT_EQ(CellText(id, List, 1, 8), "(kg CO2-eq/m2/a)");
    const char* names[] = {"Operational energy use (B6)",
                           "Building components",
                           "Doors",
                           "Windows",
                           "Inventory",
                           "Installations",
                           "Construction process (A4, A5)",
                           "TOTAL"};
    // names starts at index 0 while the named rows start at 2, hence names[row - 2].
    for (short row = 2; row <= 9; ++row)
        EXPECT_EQ(CellText(id, List, row, 2), names[row - 2]) << "row " << row;
    // Only inventory, installations and construction process have a check box.
    for (short row = 2; row <= 9; ++row) {
        // rows and cells are 0-based vectors: rows[row - 1] is list row `row`, and cells[3] is tab
        // 4, the check box column.
        const short icon = list->rows[row - 1].cells[3].iconId;
        if (row >= 6 && row <= 8)
            EXPECT_EQ(icon, DG_ICON_CHECKED) << "row " << row;
        else
            EXPECT_EQ(icon, 0) << "row " << row;
    }

    // The columns at the layout's list width, 880.
    struct Column {
        const char* header;
        short begin, end, justification, headerSize, minSize;
        bool separator;
    };
    // The columns tile the 880 width with no gap, each begin equal to the previous end, and each
    // headerSize equals end - begin, e.g. Type 300 - 40 = 260 and the last 880 - 725 = 155.
    const Column columns[] = {
        {"Col.", 0, 40, DG_IS_CENTER, 40, 20, true},
        {"Type", 40, 300, DG_IS_LEFT, 260, 75, true},
        {"Service life", 300, 400, DG_IS_RIGHT, 100, 40, true},
        {"", 400, 425, DG_IS_CENTER, 25, 25, false},
        {"Contribution", 425, 525, DG_IS_RIGHT, 100, 40, true},
        {"GWP", 525, 625, DG_IS_RIGHT, 100, 40, true},
        {"GWP per area", 625, 725, DG_IS_RIGHT, 100, 50, true},
        {"GWP per area per year", 725, 880, DG_IS_RIGHT, 155, 50, false},
    };
    // One tab and one header per column. Only tab 1, the swatch column the pixel test samples, is
    // owner-drawn, as checked with t == 0.
    ASSERT_EQ(list->tabs.size(), 8u);
    ASSERT_EQ(list->headers.size(), 8u);
    EXPECT_TRUE(list->headerShown);
    for (size_t t = 0; t < 8; ++t) {
        SCOPED_TRACE("tab " + std::to_string(t + 1));
        EXPECT_EQ(list->headers[t].text, columns[t].header);
        EXPECT_EQ(list->tabs[t].begin, columns[t].begin);
        EXPECT_EQ(list->tabs[t].end, columns[t].end);
        EXPECT_EQ(list->tabs[t].justification, columns[t].justification);
        EXPECT_EQ(list->tabs[t].separator, columns[t].separator);
        EXPECT_EQ(list->tabs[t].ownerDraw, t == 0);
        EXPECT_EQ(list->headers[t].size, columns[t].headerSize);
        EXPECT_EQ(list->headers[t].minSize, columns[t].minSize);
    }

    // Before any row is clicked, none of the four editors is shown; they only appear over a
    // selected row.
    for (short item = ServiceLifeEdit; item <= GWPPerAreaYearEdit; ++item)
        EXPECT_FALSE(IsVisible(id, item)) << "editor " << item;
    EXPECT_FALSE(IsVisible(id, 12));
    EXPECT_EQ(GetItem(id, 10)->iconId, 32696);
    EXPECT_TRUE(IsEnabled(id, 18));

    // The menu item hides it again.
    Menu(Zelvana::PaletteMenu);
    // The palette menu item toggles, so this second call closes the window and FindDialog finds no
    // dialog of the layout.
    EXPECT_EQ(FindDialog(PaletteLayout), 0);
}

// The close box runs no menu command, yet it must empty the palette object (dialog type 0) and put
// back the menu text; a reopen must still build all nine rows.
TEST_F(PaletteWindow, CloseBoxClosesAndTheMenuOpensItAgain)
{
    const short id = OpenPalette();
    EXPECT_EQ(PaletteMenuText(), "Hide Palette");
    EXPECT_TRUE(CloseBox(id));
    EXPECT_EQ(FindDialog(PaletteLayout), 0);
    // Besides the window vanishing, the add-on's palette object itself must report dialog type 0.
    EXPECT_EQ(addOn->palette.GetDialogType(), 0);
    EXPECT_EQ(PaletteMenuText(), "Show Palette");
    const short again = OpenPalette();
    ASSERT_NE(again, 0);
    EXPECT_EQ(GetList(again, List)->rows.size(), 9u);
    EXPECT_EQ(PaletteMenuText(), "Hide Palette");
    Menu(Zelvana::PaletteMenu);
    EXPECT_EQ(PaletteMenuText(), "Show Palette");
}

// Editors per row: rows 2, 3 and 9 get none, 4 and 5 service life, checked rows 6 and 7 service
// life and contribution, checked row 8 contribution only, and any unchecked row of 6 to 8 the GWP
// and per-area-per-year editors. Every case runs twice, the second time with the properties held
// by Anna, where each shown editor must be disabled.
TEST_F(PaletteWindow, EditorsFollowTheSelectedRowItsCheckBoxAndTheReservation)
{
    struct Case {
        short row;
        bool share;  // the row's check box
        // Expected item on tabs 3, 5, 6 and 8; 0 means that tab must carry no editor.
        short tab3, tab5, tab6, tab8;
    };
    const Case cases[] = {
        {2, true, 0, 0, 0, 0},
        {3, true, 0, 0, 0, 0},
        {4, true, ServiceLifeEdit, 0, 0, 0},
        {5, true, ServiceLifeEdit, 0, 0, 0},
        {6, true, ServiceLifeEdit, ContributionEdit, 0, 0},
        {6, false, 0, 0, GWPEdit, GWPPerAreaYearEdit},
        {7, true, ServiceLifeEdit, ContributionEdit, 0, 0},
        {7, false, 0, 0, GWPEdit, GWPPerAreaYearEdit},
        {8, true, 0, ContributionEdit, 0, 0},
        {8, false, 0, 0, GWPEdit, GWPPerAreaYearEdit},
        {9, true, 0, 0, 0, 0},
    };
    for (const bool editable : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("row " + std::to_string(c.row) + (c.share ? " on" : " off") +
                         (editable ? "" : ", properties held by another member"));
            // A fresh project per case keeps the Teamwork state and check box of one case from
            // carrying into the next.
            Host::ProjectDriver::NewProject();
            StoreProjectData([&](LCAProjectData& data) {
                data.floorSettings[ReferenceFloorArea] = 100.0;
                // Only rows 6 to 8 have check boxes; row - 2 turns the row into its LCAElemType,
                // row 6 into Inventory.
                if (c.row >= 6 && c.row <= 8)
                    data.ChangeCheckBoxStatus(static_cast<LCAElemType>(c.row - 2), c.share);
            });
            if (!editable)
                MakeTeamwork(Anna);
            const short id = OpenPalette();
            ASSERT_TRUE(ClickRow(id, List, c.row, 2));
            EXPECT_EQ(OnTab(id, 3), c.tab3);
            EXPECT_EQ(OnTab(id, 5), c.tab5);
            EXPECT_EQ(OnTab(id, 6), c.tab6);
            EXPECT_EQ(OnTab(id, 8), c.tab8);
            // For every tab that got an editor: it must be visible, and enabled exactly when the
            // properties are editable.
            for (short tab : {3, 5, 6, 8})
                if (short item = OnTab(id, tab); item != 0) {
                    EXPECT_TRUE(IsVisible(id, item)) << "editor " << item;
                    EXPECT_EQ(IsEnabled(id, item), editable) << "editor " << item;
                }
            // Closes the palette so the next case opens it anew in its own project.
            Menu(Zelvana::PaletteMenu);
        }
    }
}

// Row 4 is Doors, row 6 Inventory and row 7 Installations; clicking a row without a tab selects it
// and fills its editors from the stored data.
TEST_F(PaletteWindow, EditorsShowTheRowsValues)
{
    StoreProjectData([](LCAProjectData& data) {
        data.serviceLife = 50;
        data.floorSettings[ReferenceFloorArea] = 200.0;
        // With its check box off, Installations shows the GWP editors instead of service life and
        // contribution.
        data.ChangeCheckBoxStatus(Installations, false);
        data.SetGWP(Installations, 30000.0);
        data.SetServiceLife(Doors, 40);
        data.SetContribution(Inventory, 7.5);
    });
    const short id = OpenPalette();
    ClickRow(id, List, 4);
    EXPECT_EQ(GetItem(id, ServiceLifeEdit)->longValue, 40);
    ClickRow(id, List, 6);
    EXPECT_DOUBLE_EQ(GetItem(id, ContributionEdit)->realValue, 7.5);
    ClickRow(id, List, 7);
    EXPECT_DOUBLE_EQ(GetItem(id, GWPEdit)->realValue, 30000.0);
    EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 3.0);  // 30000 / 200 m2 / 50 a
}

// Typing a per-area-per-year value stores the GWP worked back from it: 10 × 200 m2 × 50 a =
// 100000, and the cells and the GWP editor follow.
TEST_F(PaletteWindow, TypingAPerAreaPerYearValueStoresTheGWPInOneUndoStep)
{
    StoreProjectData([](LCAProjectData& data) {
        data.serviceLife = 50;
        data.floorSettings[ReferenceFloorArea] = 200.0;
        data.ChangeCheckBoxStatus(Inventory, false);
    });
    const short id = OpenPalette();
    ASSERT_TRUE(ClickRow(id, List, 6));
    const size_t undoBefore = UndoCount();
    ASSERT_TRUE(Type(id, GWPPerAreaYearEdit, "10"));

    // Exactly one undo step, though the GWP, the cells and the other editor all change.
    EXPECT_EQ(UndoCount(), undoBefore + 1);
    EXPECT_DOUBLE_EQ(addOn->projectData.GetGWP(Inventory), 100000.0);
    EXPECT_DOUBLE_EQ(StoredProjectData().GetGWP(Inventory), 100000.0);
    EXPECT_DOUBLE_EQ(GetItem(id, GWPEdit)->realValue, 100000.0);
    // Cells show two decimals: tab 6 the GWP, tab 8 the per-area-per-year value.
    EXPECT_EQ(CellText(id, List, 6, 6), "100000.00");
    EXPECT_EQ(CellText(id, List, 6, 8), "10.00");

    // The GWP editor in turn updates the per-area-per-year editor.
    ASSERT_TRUE(Type(id, GWPEdit, "50000"));
    // The GWP editor makes a second step; 50000 / 200 / 50 gives 5 in the other editor.
    EXPECT_EQ(UndoCount(), undoBefore + 2);
    EXPECT_DOUBLE_EQ(StoredProjectData().GetGWP(Inventory), 50000.0);
    EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 5.0);

    // A value whose product with area and period is beyond the numbers stores nothing.
    ASSERT_TRUE(Type(id, GWPPerAreaYearEdit, "1e306"));
    // 1e306 × 200 × 50 is 1e310, above the largest double, so no undo step is made, the stored and
    // in-memory GWP keep 50000, and the editor and cell go back to the stored values.
    EXPECT_EQ(UndoCount(), undoBefore + 2);
    EXPECT_DOUBLE_EQ(StoredProjectData().GetGWP(Inventory), 50000.0);
    EXPECT_DOUBLE_EQ(addOn->projectData.GetGWP(Inventory), 50000.0);
    EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 5.0);
    EXPECT_EQ(CellText(id, List, 6, 6), "50000.00");
}

// With an area of 0, or one below the threshold, the per-area-per-year editor shows 0, is disabled
// and refuses typing, while the GWP editor stays enabled and the stored 777 survives.
TEST_F(PaletteWindow, WithoutAreaOrPeriodThePerAreaPerYearEditorCannotWipeTheGWP)
{
    struct Case {
        const char* name;
        double area;
    };
    for (const Case& c : {Case{"no reference floor area", 0.0}, Case{"area below the threshold", 0.000005}}) {
        SCOPED_TRACE(c.name);
        Host::ProjectDriver::NewProject();
        StoreProjectData([&](LCAProjectData& data) {
            data.serviceLife = 50;
            data.floorSettings[ReferenceFloorArea] = c.area;
            data.ChangeCheckBoxStatus(BuildingProcess, false);
            data.SetGWP(BuildingProcess, 777.0);
        });
        const short id = OpenPalette();
        ASSERT_TRUE(ClickRow(id, List, 8));
        // Row 8 is BuildingProcess; unchecked, its per-area-per-year editor sits on tab 8.
        EXPECT_EQ(OnTab(id, 8), GWPPerAreaYearEdit);
        EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 0.0);
        EXPECT_FALSE(IsEnabled(id, GWPPerAreaYearEdit));
        // Type must fail on the disabled editor, so nothing can write a GWP from it.
        EXPECT_FALSE(Type(id, GWPPerAreaYearEdit, "3"));
        EXPECT_TRUE(IsEnabled(id, GWPEdit));
        EXPECT_DOUBLE_EQ(StoredProjectData().GetGWP(BuildingProcess), 777.0);
        Menu(Zelvana::PaletteMenu);
    }
}

// Each typed value must be in the project's stored data at once, with the palette still open: row
// 5 is Windows, row 7 Installations.
TEST_F(PaletteWindow, EditorValuesAreStoredAtOnce)
{
    const short id = OpenPalette();
    ClickRow(id, List, 5);
    ASSERT_TRUE(Type(id, ServiceLifeEdit, "40"));
    EXPECT_EQ(StoredProjectData().GetServiceLife(Windows), 40);
    EXPECT_EQ(CellText(id, List, 5, 3), "40");
    ClickRow(id, List, 7);
    ASSERT_TRUE(Type(id, ContributionEdit, "12.5"));
    EXPECT_DOUBLE_EQ(StoredProjectData().GetContribution(Installations), 12.5);
    EXPECT_EQ(CellText(id, List, 7, 5), "12.50");
}

// Only tab 4 of rows 6 to 8 flips a check box. Other tabs of those rows, and tab 4 of any other
// row, change no category and add no undo step.
TEST_F(PaletteWindow, CheckBoxClicksOnlyOnTheCheckBoxColumnOfTheThreeShareRows)
{
    const short id = OpenPalette();
    struct Case {
        short row, tab;
        bool flips;
    };
    const Case cases[] = {
        {6, 4, true},  {7, 4, true},  {8, 4, true},  {6, 3, false}, {8, 5, false},  // beside the check box
        {2, 4, false}, {3, 4, false}, {4, 4, false}, {5, 4, false}, {9, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " tab " + std::to_string(c.tab));
        const LCAProjectData before = StoredProjectData();
        const size_t undoBefore = UndoCount();
        ASSERT_TRUE(ClickRow(id, List, c.row, c.tab));
        const LCAProjectData after = StoredProjectData();
        for (int type = Inventory; type <= BuildingProcess; ++type) {
            const auto t = static_cast<LCAElemType>(type);
            // A category flips only when the case flips and it is the clicked row's category, row
            // - 2.
            const bool flipped = c.flips && type == c.row - 2;
            // != on two bools works as exclusive or: the flipped category must differ from before,
            // every other must equal it.
            EXPECT_EQ(after.GetCheckBoxStatus(t), flipped != before.GetCheckBoxStatus(t)) << "category " << type;
            EXPECT_EQ(addOn->projectData.GetCheckBoxStatus(t), after.GetCheckBoxStatus(t));
            // rows[type + 1] is list row type + 2, the category's own row, whose icon must match
            // the stored state.
            EXPECT_EQ(GetList(id, List)->rows[type + 1].cells[3].iconId,
                      after.GetCheckBoxStatus(t) ? DG_ICON_CHECKED : DG_ICON_UNCHECKED);
        }
        EXPECT_EQ(UndoCount(), undoBefore + (c.flips ? 1 : 0));
    }
    // Inventory is off now: its row is a typed GWP with the GWP editors.
    ClickRow(id, List, 6, 2);
    EXPECT_EQ(OnTab(id, 3), 0);
    EXPECT_EQ(OnTab(id, 6), GWPEdit);
    EXPECT_EQ(CellText(id, List, 6, 3), "-");
}

TEST_F(PaletteWindow, DoubleClickOnASwatchPicksAndStoresTheColour)
{
    const short id = OpenPalette();
    // The next colour chooser answers with this colour; each queued component is 256 times the
    // 8-bit one stored, so 200 × 256 becomes 200.
    QueueColor(200 * 256, 10 * 256, 30 * 256);
    ASSERT_TRUE(DoubleClickRow(id, List, 4, 1));
    // ColorTitles counts the choosers shown; one double click on tab 1 of row 4 showed one.
    EXPECT_EQ(ColorTitles().size(), 1u);
    EXPECT_EQ(addOn->projectData.GetColor(Doors), Gfx::Color(200, 10, 30));
    EXPECT_EQ(StoredProjectData().GetColor(Doors), Gfx::Color(200, 10, 30));
    // The palette's categoryColors entry at 3 × Doors holds 200, the red of the picked colour.
    EXPECT_EQ(addOn->palette.categoryColors[3 * Doors], 200.0);

    // The swatch shows it: row 4 is the fourth row from the top of the list's drawing.
    Paint(id);
    // Rows are drawn 20 pixels high and x = 20 lies in tab 1 (0 to 40), so row n is sampled at y =
    // (n - 1) × 20 + 10: row 4 at 70, row 2 at 30, TOTAL at 170.
    EXPECT_EQ(ListPixel(id, 20, 3 * 20 + 10), Gfx::Color(200, 10, 30));
    EXPECT_EQ(ListPixel(id, 20, 1 * 20 + 10), addOn->projectData.GetColor(OperatingEmission));
    EXPECT_EQ(ListPixel(id, 20, 8 * 20 + 10), Gfx::Color::White);  // TOTAL

    // A cancelled chooser changes nothing; the units and TOTAL rows have no colour to pick.
    const size_t undoBefore = UndoCount();
    // The cancelled chooser leaves Windows with the colour of a fresh LCAProjectData. Row 9 and
    // tab 2 of row 4 open no chooser, so the count reaches just 2 and no undo step is added.
    QueueColorCancel();
    ASSERT_TRUE(DoubleClickRow(id, List, 5, 1));
    EXPECT_EQ(StoredProjectData().GetColor(Windows), LCAProjectData().GetColor(Windows));
    ASSERT_TRUE(DoubleClickRow(id, List, 9, 1));
    ASSERT_TRUE(DoubleClickRow(id, List, 4, 2));
    EXPECT_EQ(ColorTitles().size(), 2u);
    EXPECT_EQ(UndoCount(), undoBefore);
}

// Growing the window by 100 × 60 moves or grows each item by its share; pie and bars split the
// extra width 25 to 75, and the columns refit.
TEST_F(PaletteWindow, ResizingMovesAndGrowsTheItemsAndRefitsTheColumns)
{
    const short id = OpenPalette();
    struct Box {
        short left, top, width, height;
    };
    // items and change are parallel: change[i] is the expected shift and growth of items[i].
    const short items[] = {5, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18};
    std::vector<Box> before;
    for (short item : items) {
        const auto info = GetItem(id, item);
        before.push_back({info->left, info->top, info->width, info->height});
    }
    ASSERT_TRUE(ResizeBy(id, 100, 60));
    const Box change[] = {
        {0, 0, 100, 0},   // 5 list
        {25, 0, 0, 0},    // 8 "Threshold"
        {0, 60, 0, 0},    // 9 settings
        {100, 60, 0, 0},  // 10 update
        {100, 60, 0, 0},  // 11 report
        {100, 60, 0, 0},  // 13
        {100, 60, 0, 0},  // 14
        {0, 0, 25, 60},   // 15 pie
        {25, 0, 75, 60},  // 16 bars
        {0, 60, 0, 0},    // 17
        {0, 60, 0, 0},    // 18
    };
    for (size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE("item " + std::to_string(items[i]));
        const auto info = GetItem(id, items[i]);
        EXPECT_EQ(info->left, before[i].left + change[i].left);
        EXPECT_EQ(info->top, before[i].top + change[i].top);
        EXPECT_EQ(info->width, before[i].width + change[i].width);
        EXPECT_EQ(info->height, before[i].height + change[i].height);
    }
    const auto list = GetList(id, List);
    // The list is now 980 wide and tab 2 takes all the slack: it ends 580 before the list's end,
    // 400 instead of 300, and its header grows from 260 to 360.
    EXPECT_EQ(list->tabs[1].end, 980 - 580);
    EXPECT_EQ(list->tabs[7].end, 980);
    EXPECT_EQ(list->headers[1].size, 980 - 620);

    // An editor on the selected row takes its field's width.
    ClickRow(id, List, 4);
    // Shrinking by 50 leaves a 930 list, so tab 3 begins at 930 - 580 = 350; the editor fills its
    // field less 2 each way, 100 - 2 by 20 - 2.
    ASSERT_TRUE(ResizeBy(id, -50, 0));
    EXPECT_EQ(GetItem(id, ServiceLifeEdit)->width, 100 - 2);
    EXPECT_EQ(GetItem(id, ServiceLifeEdit)->height, 20 - 2);
    EXPECT_EQ(GetList(id, List)->tabs[2].begin, 930 - 580);
}

// With the properties held by Anna, the check box click, the swatch double click (no chooser
// shows) and typing are all refused. As the set is given back and then reserved by this user, item
// 9's icon and the editors follow each change without a reopen.
TEST_F(PaletteWindow, TeamworkStateGatesEveryEditAndShowsOnTheSettingsButton)
{
    StoreProjectData([](LCAProjectData& data) { data.SetColor(Doors, Gfx::Color(1, 2, 3)); });
    MakeTeamwork(Anna);
    const short id = OpenPalette();
    EXPECT_EQ(GetItem(id, 9)->iconId, 32693);

    // Held by another member: no check box, colour or editor takes an edit.
    ASSERT_TRUE(ClickRow(id, List, 6, 4));
    EXPECT_TRUE(addOn->projectData.GetCheckBoxStatus(Inventory));
    EXPECT_EQ(GetList(id, List)->rows[5].cells[3].iconId, DG_ICON_CHECKED);
    QueueColor(0, 0, 0);
    ASSERT_TRUE(DoubleClickRow(id, List, 4, 1));
    EXPECT_TRUE(ColorTitles().empty());
    EXPECT_EQ(addOn->projectData.GetColor(Doors), Gfx::Color(1, 2, 3));
    ClickRow(id, List, 6, 2);
    EXPECT_FALSE(Type(id, ContributionEdit, "50"));

    // Anna gives the set back, and this user reserves it: the palette follows each change.
    ASSERT_TRUE(Host::ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 0));
    EXPECT_EQ(GetItem(id, 9)->iconId, 32694);
    EXPECT_FALSE(IsEnabled(id, ContributionEdit));
    ASSERT_EQ(ACAPI_Teamwork_ReserveLockable(ACAPI_Teamwork_FindLockableObjectSet("ClassificationsAndProperties")),
              NoError);
    EXPECT_EQ(GetItem(id, 9)->iconId, 32695);
    EXPECT_TRUE(IsEnabled(id, ContributionEdit));
    ASSERT_TRUE(Type(id, ContributionEdit, "50"));
    EXPECT_DOUBLE_EQ(StoredProjectData().GetContribution(Inventory), 50.0);
    ASSERT_TRUE(ClickRow(id, List, 6, 4));
    EXPECT_FALSE(StoredProjectData().GetCheckBoxStatus(Inventory));
}

TEST_F(PaletteWindow, ARefusedStoreIsToldAndTheWindowKeepsShowingWhatIsStored)
{
    // This user holds the properties, so the palette opens with its editors enabled.
    MakeTeamwork(Me);
    const short id = OpenPalette();
    ClickRow(id, List, 7);
    const double stored = StoredProjectData().GetContribution(Installations);
    const std::string shown = CellText(id, List, 7, 5);
    const size_t undoBefore = UndoCount();

    // The reservation is lost without the add-on hearing of it (a server hiccup): the editor
    // still takes the typing, the project refuses the change.
    Host::ProjectDriver::Model().FindLockableSet("ClassificationsAndProperties")->owner = Anna;
    ASSERT_TRUE(Type(id, ContributionEdit, "99"));

    // A refused store must raise exactly one alert, add no undo step and leave the memory, the
    // project, the editor and the cell as stored.
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].title, "Error - Zelvana");
    EXPECT_NE(Alerts()[0].largeText.find("could not be stored"), std::string::npos);
    EXPECT_EQ(UndoCount(), undoBefore);
    EXPECT_DOUBLE_EQ(addOn->projectData.GetContribution(Installations), stored);
    EXPECT_DOUBLE_EQ(StoredProjectData().GetContribution(Installations), stored);
    EXPECT_DOUBLE_EQ(GetItem(id, ContributionEdit)->realValue, stored);
    EXPECT_EQ(CellText(id, List, 7, 5), shown);
    // The refresh after the failed edit knows the truth: the editors are disabled now.
    EXPECT_FALSE(IsEnabled(id, ContributionEdit));
}

// Item 18 is enabled over the floor plan and disabled over the 3D window. The switch reaches the
// add-on by calling ProjectEvent with APINotify_ChangeWindow after each window change.
TEST_F(PaletteWindow, ThePlaceButtonFollowsTheCurrentWindow)
{
    const short id = OpenPalette();
    EXPECT_TRUE(IsEnabled(id, 18));
    Host::ProjectDriver::SetCurrentWindow(APIWind_3DModelID);
    addOn->ProjectEvent(APINotify_ChangeWindow, 0);
    EXPECT_FALSE(IsEnabled(id, 18));
    // The floor plan window is set together with the current database.
    Host::ProjectDriver::SetCurrentWindow(APIWind_FloorPlanID, Host::ProjectDriver::CurrentDatabase());
    addOn->ProjectEvent(APINotify_ChangeWindow, 0);
    EXPECT_TRUE(IsEnabled(id, 18));

    // A palette opened over the 3D window starts with the button disabled.
    Menu(Zelvana::PaletteMenu);
    // The palette is closed before the switch, so the disabled state must come from the opening
    // itself, not from a notification.
    Host::ProjectDriver::SetCurrentWindow(APIWind_3DModelID);
    EXPECT_FALSE(IsEnabled(OpenPalette(), 18));
}

TEST_F(PaletteWindow, UpdateResultsRecalculatesFromTheProject)
{
    const short id = OpenPalette();
    EXPECT_EQ(CellText(id, List, 2, 6), "0.00");
    // Another session changed the operational emission in the project meanwhile.
    LCAProjectData other = StoredProjectData();
    other.floorSettings[OperationalCO2Emission] = 10.0;
    other.serviceLife = 50;
    ASSERT_EQ(other.StoreToACProperties(), NoError);
    ASSERT_TRUE(Click(id, 10));
    // The operational emission times the service life, 10 × 50 = 500, fills row 2's GWP cell, and
    // TOTAL equals it.
    EXPECT_EQ(CellText(id, List, 2, 6), "500.00");
    EXPECT_EQ(CellText(id, List, 9, 6), "500.00");

    // The editors on the selected row follow what the project holds as well.
    ClickRow(id, List, 7);
    EXPECT_DOUBLE_EQ(GetItem(id, ContributionEdit)->realValue, other.GetContribution(Installations));
    other.SetContribution(Installations, 33.0);
    ASSERT_EQ(other.StoreToACProperties(), NoError);
    ASSERT_TRUE(Click(id, 10));
    EXPECT_EQ(CellText(id, List, 7, 5), "33.00");
    // The refresh keeps row 7 (rows[6]) selected, so its contribution editor shows the new 33.
    EXPECT_EQ(GetList(id, List)->rows[6].selected, true);
    EXPECT_DOUBLE_EQ(GetItem(id, ContributionEdit)->realValue, 33.0);
}

// The settings run from item 9 and from the menu, first cancelled, then confirmed. Before them,
// 10000 / 100 m2 / 50 a gives 2.00; a cancel must leave 2.0 in the editor.
TEST_F(PaletteWindow, SettingsFromTheButtonOrTheMenuAndTheRowsAndEditorsFollow)
{
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "settings menu" : "settings button");
        Host::ProjectDriver::NewProject();
        StoreProjectData([](LCAProjectData& data) {
            data.serviceLife = 50;
            data.floorSettings[ReferenceFloorArea] = 100.0;
            data.ChangeCheckBoxStatus(BuildingProcess, false);
            data.SetGWP(BuildingProcess, 10000.0);
        });
        const short id = OpenPalette();
        ClickRow(id, List, 8);
        EXPECT_EQ(CellText(id, List, 8, 8), "2.00");
        EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 2.0);

        for (const short button : {DG_CANCEL, DG_OK}) {
            OnModal(SettingsLayout, [&](short settings) {
                EXPECT_TRUE(Type(settings, 7, "25"));
                EXPECT_TRUE(Type(settings, 10, "40"));
                EXPECT_TRUE(Click(settings, button));
            });
            if (fromMenu) {
                Menu(Zelvana::SettingsMenu);
            } else {
                ASSERT_TRUE(Click(id, 9));
            }
            // Every queued script must be used up, proving the settings dialog opened once per
            // click or menu call.
            EXPECT_EQ(PendingModalScripts(SettingsLayout), 0u);
            if (button == DG_CANCEL) {
                EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 2.0);
            }
        }
        EXPECT_EQ(StoredProjectData().serviceLife, 25);
        // 10000 kg over 40 m2 and 25 years, in the list and in the editor on the selected row.
        EXPECT_EQ(CellText(id, List, 8, 8), "10.00");
        EXPECT_DOUBLE_EQ(GetItem(id, GWPPerAreaYearEdit)->realValue, 10.0);
        EXPECT_DOUBLE_EQ(GetItem(id, GWPEdit)->realValue, 10000.0);
        Menu(Zelvana::PaletteMenu);
    }
}

// Item 11 opens a file dialog, here cancelled. Item 17 runs the modal layout 32409, where item 2
// is clicked, and the palette must stay open afterwards.
TEST_F(PaletteWindow, ReportButtonsRunTheirDialogs)
{
    const short id = OpenPalette();
    QueueFileCancel();
    ASSERT_TRUE(Click(id, 11));
    EXPECT_EQ(FileDialogTitles().size(), 1u);

    bool ran = false;
    OnModal(32409, [&](short report) {
        ran = true;
        EXPECT_TRUE(Click(report, 2));
    });
    ASSERT_TRUE(Click(id, 17));
    EXPECT_TRUE(ran);
    EXPECT_NE(FindDialog(PaletteLayout), 0);
}

// The bars hold the stored standard Limit at 12 and an Actual impact of 2 × 50 = 100 in
// StandardsTotal, ordered largest first.
TEST_F(PaletteWindow, BarDataHoldsTheStandardsAndTheActualImpactInTheStandardsUnit)
{
    StoreProjectData([](LCAProjectData& data) {
        data.gwpStandards.Push({GS::UniString("Limit"), 12.0});
        data.standardsUnit = LCAProjectData::StandardsTotal;
        data.floorSettings[OperationalCO2Emission] = 2.0;
        data.serviceLife = 50;
    });
    // The first opening computes the GWP total; closing and reopening lets barData be built from
    // that total.
    OpenPalette();
    // The actual impact is the GWP total of the refresh before this opening.
    Menu(Zelvana::PaletteMenu);
    OpenPalette();
    // Sorted with the rows, before any drawing: largest first.
    const auto& bars = addOn->palette.barData;
    ASSERT_EQ(bars.GetSize(), 2u);
    EXPECT_EQ(bars[0].first, GS::UniString("Actual impact"));
    EXPECT_DOUBLE_EQ(bars[0].second, 100.0);
    EXPECT_EQ(bars[1].first, GS::UniString("Limit"));
    EXPECT_DOUBLE_EQ(bars[1].second, 12.0);
}
