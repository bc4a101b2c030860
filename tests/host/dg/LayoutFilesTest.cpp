// The add-on's own layouts, as the host reads them from its resources.
#include "TestDialogs.hpp"

using namespace DialogDriver;

class LayoutFiles : public DialogDriverTest {};

TEST_F(LayoutFiles, EveryLayoutOpensWithItsItems)
{
    // One row per layout: its resource number, whether it opens as a dockable palette or a modal
    // dialog, the number of its last item, its title and its size.
    struct Case {
        short layout;
        bool palette;
        short items;
        const char* title;
        short width, height;
    };
    for (Case c : {Case{32406, true, 18, "Zelvana", 900, 550},
                   Case{32407, false, 21, "Building Materials LCA Settings", 760, 520},
                   Case{32408, false, 47, "Zelvana Settings", 600, 654},
                   Case{32409, false, 4, "Material CO2 Report", 780, 480}}) {
        short id = 0;
        // A palette is created and returns at once with its id. A modal dialog blocks in
        // DGModalDialog, so its checks run inside the OnModal callback while it is open.
        if (c.palette) {
            id = DGCreateDockablePalette(AddOnModule(), c.layout, AddOnModule(), nullptr, 0, APINULLGuid);
        } else {
            // The callback registered for this layout runs when the dialog opens.
            // DGAbortModalDialog ends the dialog so that DGModalDialog returns.
            OnModal(c.layout, [&](short dialId) {
                id = dialId;
                const auto window = GetWindow(dialId);
                EXPECT_EQ(window->title, c.title);
                EXPECT_EQ(std::make_pair(window->width, window->height), std::make_pair(c.width, c.height));
                EXPECT_TRUE(GetItem(dialId, c.items).has_value());
                DGAbortModalDialog(dialId);
            });
            DGModalDialog(AddOnModule(), c.layout, AddOnModule(), nullptr, 0);
            // The modal dialog's checks were already made inside the callback, so the palette-only
            // checks below are skipped.
            continue;
        }
        ASSERT_NE(id, 0) << c.layout;
        EXPECT_EQ(GetWindow(id)->title, c.title);
        EXPECT_TRUE(GetItem(id, c.items).has_value());
        DGModelessClose(id);
    }
    // One past the last item is not there.
    const short id = DGCreateDockablePalette(AddOnModule(), 32406, AddOnModule(), nullptr, 0, APINULLGuid);
    // Layout 32406 has 18 items, so asking for item 19 finds nothing and records one violation,
    // which is cleared here.
    EXPECT_FALSE(GetItem(id, 19).has_value());
    EXPECT_EQ(Violations().size(), 1u);
    ClearViolations();
    DGModelessClose(id);
}

TEST_F(LayoutFiles, PaletteItemsAreWhereTheResizerExpectsThem)
{
    const short id = DGCreateDockablePalette(AddOnModule(), 32406, AddOnModule(), nullptr, 0, APINULLGuid);
    struct Case {
        short item;
        const char* kind;
        short left, top, width, height;
    };
    // Items 1 and 4 are editors parked at (-200, -200), outside the client area. The list, button
    // and user items sit at their layout rectangles.
    for (Case c : {Case{5, "list", 10, 30, 880, 200}, Case{10, "button", 580, 520, 150, 22},
                   Case{15, "user", 10, 260, 350, 230}, Case{16, "user", 370, 260, 520, 230},
                   Case{1, "intedit", -200, -200, 65, 22}, Case{4, "realedit", -200, -200, 65, 22}}) {
        const auto item = GetItem(id, c.item);
        EXPECT_EQ(item->kind, c.kind) << c.item;
        EXPECT_EQ(std::vector<short>({item->left, item->top, item->width, item->height}),
                  std::vector<short>({c.left, c.top, c.width, c.height}))
            << c.item;
    }
    // Button 10 carries icon 32696, and icon item 12 starts hidden.
    EXPECT_EQ(GetItem(id, 10)->iconId, 32696);
    EXPECT_FALSE(GetItem(id, 12)->visible);
    DGModelessClose(id);
}

TEST_F(LayoutFiles, SettingsUnitPopUpAndMaterialUnitPopUpHaveTheirEntries)
{
    // Both callbacks are registered before either dialog runs, and each is tied to its own layout
    // number.
    OnModal(32408, [](short id) {
        EXPECT_EQ(GetItem(id, 11)->popupEntries,
                  (std::vector<std::string>{"kg CO2eq", "kg CO2eq/m2", "kg CO2eq/m2/a"}));
        DGAbortModalDialog(id);
    });
    OnModal(32407, [](short id) {
        EXPECT_EQ(GetItem(id, 21)->popupEntries, (std::vector<std::string>{"m3", "m2", "kg"}));
        // The static text starts with its layout text, "Editable: 0".
        EXPECT_EQ(GetItem(id, 6)->text, "Editable: 0");
        DGAbortModalDialog(id);
    });
    DGModalDialog(AddOnModule(), 32408, AddOnModule(), nullptr, 0);
    DGModalDialog(AddOnModule(), 32407, AddOnModule(), nullptr, 0);
}

// Every item of the palette as the palette's code addresses it: number, kind, rectangle, text.
TEST_F(LayoutFiles, PaletteLayoutItemByItem)
{
    const short id = DGCreateDockablePalette(AddOnModule(), 32406, AddOnModule(), nullptr, 0, APINULLGuid);
    ASSERT_NE(id, 0);
    EXPECT_EQ(GetWindow(id)->kind, Kind::Palette);
    // The palette opens at (200, 200).
    EXPECT_EQ(std::make_pair(GetWindow(id)->x, GetWindow(id)->y), std::make_pair(short(200), short(200)));
    struct Case {
        short item;
        const char* kind;
        short width, height;
        short left, top;  // ignored for the editors kept off the layout
        const char* text;
        bool visible;
    };
    // A null text marks the editors kept off the layout. For them left and top are not compared;
    // only being outside the client area is checked.
    const Case cases[] = {
        {1, "intedit", 65, 22, 0, 0, nullptr, false},
        {2, "realedit", 65, 22, 0, 0, nullptr, false},
        {3, "realedit", 65, 22, 0, 0, nullptr, false},
        {4, "realedit", 65, 22, 0, 0, nullptr, false},
        {5, "list", 880, 200, 10, 30, "", true},
        {6, "text", 100, 20, 10, 10, "LCA Elements", true},
        {7, "text", 100, 20, 10, 240, "GWP", true},
        {8, "text", 100, 20, 370, 240, "Threshold", true},
        {9, "button", 90, 22, 10, 520, "Settings...", true},
        {10, "button", 150, 22, 580, 520, "Update results", true},
        {11, "button", 150, 22, 740, 520, "Generate LCA report...", true},
        {12, "icon", 18, 18, 10, 660, "", false},
        {13, "text", 150, 20, 580, 500, "Last update from Archicad:", true},
        {14, "text", 150, 20, 740, 500, "", true},
        {15, "user", 350, 230, 10, 260, "", true},
        {16, "user", 520, 230, 370, 260, "", true},
        {17, "button", 150, 22, 110, 520, "Material CO2 Report...", true},
        {18, "button", 90, 22, 270, 520, "Place", true},
    };
    for (const Case& c : cases) {
        const auto item = GetItem(id, c.item);
        ASSERT_TRUE(item.has_value()) << c.item;
        EXPECT_EQ(item->kind, c.kind) << c.item;
        EXPECT_EQ(std::make_pair(item->width, item->height), std::make_pair(c.width, c.height)) << c.item;
        if (c.text != nullptr) {
            EXPECT_EQ(std::make_pair(item->left, item->top), std::make_pair(c.left, c.top)) << c.item;
            EXPECT_EQ(item->text, c.text) << c.item;
        } else {
            // An editor waits outside the client area until it is put on a list cell.
            EXPECT_TRUE(item->left + item->width <= 0 || item->top + item->height <= 0) << c.item;
        }
        EXPECT_EQ(item->visible, c.visible) << c.item;
    }
    // The palette's last item is 18, so item 19 is absent. The lookup records one violation, which
    // is cleared before closing.
    EXPECT_FALSE(GetItem(id, 19).has_value());
    EXPECT_EQ(Violations().size(), 1u);
    ClearViolations();
    DGModelessClose(id);
}

// The kinds and fixed texts of the three dialogs, item by item, as their handlers address them.
TEST_F(LayoutFiles, DialogLayoutsItemByItem)
{
    struct Case {
        short item;
        const char* kind;
        const char* text;  // null: whatever the dialog's code puts there
    };
    // count is the highest item number in the layout. items lists only the items the handlers
    // address, so numbers such as 18 and 19 of 32408 are not checked.
    struct Dialog {
        short layout;
        short count;
        std::vector<Case> items;
    };
    const std::vector<Dialog> dialogs = {
        {32408,
         47,
         {{1, "button", "OK"},
          {2, "button", "Cancel"},
          {3, "textedit", nullptr},
          {4, "realedit", nullptr},
          {5, "list", nullptr},
          {6, "list", nullptr},
          {7, "intedit", nullptr},
          {8, "realedit", nullptr},
          {9, "realedit", nullptr},
          {10, "realedit", nullptr},
          {11, "popup", nullptr},
          {12, "button", "Add"},
          {13, "button", "Remove"},
          {14, "icon", nullptr},
          {15, "text", nullptr},
          {16, "button", nullptr},
          {17, "text", "Property Manager Teamwork Status:"},
          {20, "text", "Considered service life:"},
          {21, "text", "year"},
          {22, "text", "Gross floor area:"},
          {28, "text", "Used LCA phases:"},
          {29, "text", "LCA Standards:"},
          {30, "text", "Unit type:"},
          {33, "checkbox", nullptr},
          {34, "checkbox", nullptr},
          {35, "checkbox", nullptr},
          {36, "text", "Solar panels:"},
          {38, "text", "Max. Solar contribution:"},
          {40, "text", "Electricity source factor:"},
          {42, "checkbox", nullptr},
          {43, "checkbox", nullptr},
          {44, "checkbox", nullptr},
          {45, "realedit", nullptr},
          {46, "realedit", nullptr},
          {47, "realedit", nullptr}}},
        {32407,
         21,
         {{1, "button", "OK"},
          {2, "button", "Cancel"},
          {3, "textedit", nullptr},
          {4, "button", "X"},
          {5, "list", nullptr},
          {6, "text", "Editable: 0"},
          {7, "text", "GWP in Phases"},
          {8, "realedit", nullptr},
          {9, "list", nullptr},
          {10, "button", nullptr},
          {11, "icon", nullptr},
          {12, "text", nullptr},
          {13, "text", "Teamwork Status:"},
          {17, "text", "Service Life: "},
          {18, "intedit", nullptr},
          {19, "text", "year(s) "},
          {20, "text", "GWP unit type: "},
          {21, "popup", nullptr}}},
        {32409, 4, {{1, "button", "Place"}, {2, "button", "Close"}, {3, "list", nullptr}, {4, "popup", nullptr}}},
    };
    for (const Dialog& d : dialogs) {
        // The callback captures d by reference. That is sound only because it runs within the
        // DGModalDialog call of the same loop iteration.
        OnModal(d.layout, [&](short id) {
            for (const Case& c : d.items) {
                const auto item = GetItem(id, c.item);
                ASSERT_TRUE(item.has_value()) << d.layout << "/" << c.item;
                EXPECT_EQ(item->kind, c.kind) << d.layout << "/" << c.item;
                if (c.text != nullptr) {
                    EXPECT_EQ(item->text, c.text) << d.layout << "/" << c.item;
                }
            }
            // Only the existence of item count is checked here; item count + 1 is not.
            EXPECT_TRUE(GetItem(id, d.count).has_value()) << d.layout;
            DGAbortModalDialog(id);
        });
        DGModalDialog(AddOnModule(), d.layout, AddOnModule(), nullptr, 0);
    }
    // The phase-value editor of 32407 waits hidden until it is put on a list cell.
    OnModal(32407, [](short id) {
        EXPECT_FALSE(GetItem(id, 8)->visible);
        DGAbortModalDialog(id);
    });
    DGModalDialog(AddOnModule(), 32407, AddOnModule(), nullptr, 0);
}

// The add-on's icons are resources of its own; an icon number the module does not hold would
// show nothing at the host, so the stand-in records it.
TEST_F(LayoutFiles, IconsMustBeAmongTheModulesResources)
{
    const short id = DGCreateDockablePalette(AddOnModule(), 32406, AddOnModule(), nullptr, 0, APINULLGuid);
    // Opening the palette records nothing, since the layout's own icon is among the module's
    // resources.
    EXPECT_TRUE(Violations().empty());  // the layout's own icon, 32696, is there
    // Icons 32690 through 32696, a built-in icon and -1 (no image) are all accepted. The streamed
    // front() is evaluated only if the expectation fails, so an empty list is never indexed.
    for (short icon = 32690; icon <= 32696; ++icon)
        DGSetItemImage(id, 12, DG::Icon(AddOnModule(), icon));
    DGSetItemImage(id, 12, DG::Icon(DG_BUILTIN_MODULE, DG_ICON_CHECKED));
    DGSetItemImage(id, 12, DG::Icon(AddOnModule(), -1));  // no image
    EXPECT_TRUE(Violations().empty()) << Violations().front();

    // 32697 lies past the module's icons, so exactly one violation is recorded, naming that icon.
    DGSetItemImage(id, 12, DG::Icon(AddOnModule(), 32697));
    ASSERT_EQ(Violations().size(), 1u);
    EXPECT_NE(Violations()[0].find("icon 32697 is not among"), std::string::npos) << Violations()[0];
    ClearViolations();
    DGModelessClose(id);
}
