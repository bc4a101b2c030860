// The add-on's own layouts, as the host reads them from its resources.
#include "TestDialogs.hpp"

using namespace DialogDriver;

class LayoutFiles : public DialogDriverTest {};

TEST_F (LayoutFiles, EveryLayoutOpensWithItsItems)
{
    struct Case {
        short       layout;
        bool        palette;
        short       items;
        const char* title;
        short       width, height;
    };
    for (Case c : {Case {32406, true, 18, "Zelvana", 900, 550}, Case {32407, false, 21, "Building Materials LCA Settings", 760, 520},
                   Case {32408, false, 47, "Zelvana Settings", 600, 654}, Case {32409, false, 4, "Material CO2 Report", 780, 480}}) {
        short id = 0;
        if (c.palette) {
            id = DGCreateDockablePalette (AddOnModule (), c.layout, AddOnModule (), nullptr, 0, APINULLGuid);
        } else {
            OnModal (c.layout, [&] (short dialId) {
                id = dialId;
                const auto window = GetWindow (dialId);
                EXPECT_EQ (window->title, c.title);
                EXPECT_EQ (std::make_pair (window->width, window->height), std::make_pair (c.width, c.height));
                EXPECT_TRUE (GetItem (dialId, c.items).has_value ());
                DGAbortModalDialog (dialId);
            });
            DGModalDialog (AddOnModule (), c.layout, AddOnModule (), nullptr, 0);
            continue;
        }
        ASSERT_NE (id, 0) << c.layout;
        EXPECT_EQ (GetWindow (id)->title, c.title);
        EXPECT_TRUE (GetItem (id, c.items).has_value ());
        DGModelessClose (id);
    }
    // One past the last item is not there.
    const short id = DGCreateDockablePalette (AddOnModule (), 32406, AddOnModule (), nullptr, 0, APINULLGuid);
    EXPECT_FALSE (GetItem (id, 19).has_value ());
    EXPECT_EQ (Violations ().size (), 1u);
    ClearViolations ();
    DGModelessClose (id);
}

TEST_F (LayoutFiles, PaletteItemsAreWhereTheResizerExpectsThem)
{
    const short id = DGCreateDockablePalette (AddOnModule (), 32406, AddOnModule (), nullptr, 0, APINULLGuid);
    struct Case {
        short       item;
        const char* kind;
        short       left, top, width, height;
    };
    for (Case c : {Case {5, "list", 10, 30, 880, 200}, Case {10, "button", 580, 520, 150, 22}, Case {15, "user", 10, 260, 350, 230},
                   Case {16, "user", 370, 260, 520, 230}, Case {1, "intedit", -200, -200, 65, 22}, Case {4, "realedit", -200, -200, 65, 22}}) {
        const auto item = GetItem (id, c.item);
        EXPECT_EQ (item->kind, c.kind) << c.item;
        EXPECT_EQ (std::vector<short> ({item->left, item->top, item->width, item->height}),
                   std::vector<short> ({c.left, c.top, c.width, c.height}))
            << c.item;
    }
    EXPECT_EQ (GetItem (id, 10)->iconId, 32696);
    EXPECT_FALSE (GetItem (id, 12)->visible);
    DGModelessClose (id);
}

TEST_F (LayoutFiles, SettingsUnitPopUpAndMaterialUnitPopUpHaveTheirEntries)
{
    OnModal (32408, [] (short id) {
        EXPECT_EQ (GetItem (id, 11)->popupEntries, (std::vector<std::string> {"kg CO2eq", "kg CO2eq/m2", "kg CO2eq/m2/a"}));
        DGAbortModalDialog (id);
    });
    OnModal (32407, [] (short id) {
        EXPECT_EQ (GetItem (id, 21)->popupEntries, (std::vector<std::string> {"m3", "m2", "kg"}));
        EXPECT_EQ (GetItem (id, 6)->text, "Editable: 0");
        DGAbortModalDialog (id);
    });
    DGModalDialog (AddOnModule (), 32408, AddOnModule (), nullptr, 0);
    DGModalDialog (AddOnModule (), 32407, AddOnModule (), nullptr, 0);
}
