// The palette and the settings dialog of the module as the host loads it: the menu command
// opens and hides the palette, and an edit in the palette reaches the module's settings.
#include "AddOnLoader.hpp"
#include "DialogDriverTest.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace DialogDriver;

class PaletteModule : public DialogDriverTest {
protected:
    void SetUp() override
    {
        DialogDriverTest::SetUp();
        Host::ProjectDriver::NewProject();
    }
};

TEST_F(PaletteModule, MenuShowsAndHidesThePaletteAndRunsTheSettings)
{
    Host::AddOnLoader loader(ZELVANA_MODULE_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);

    ASSERT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    const short palette = FindDialog(32406);
    ASSERT_NE(palette, 0);
    EXPECT_EQ(MenuItemText(32500, 1), std::optional<std::string>("Hide Palette"));
    EXPECT_EQ(GetList(palette, 5)->rows.size(), 9u);
    EXPECT_EQ(CellText(palette, 5, 9, 2), "TOTAL");

    // Typing into an editor reaches the project: the settings dialog of the module shows it.
    ASSERT_TRUE(ClickRow(palette, 5, 4));
    ASSERT_TRUE(Type(palette, 1, "33"));
    bool ran = false;
    OnModal(32408, [&](short id) {
        ran = true;
        EXPECT_EQ(GetItem(id, 7)->longValue, 50);
        EXPECT_TRUE(Type(id, 7, "60"));
        EXPECT_TRUE(Click(id, 1));
    });
    ASSERT_EQ(loader.InvokeMenuItem(32502, 1), NoError);
    EXPECT_TRUE(ran);
    EXPECT_EQ(CellText(palette, 5, 4, 3), "33");

    ASSERT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    EXPECT_EQ(FindDialog(32406), 0);
    EXPECT_EQ(MenuItemText(32500, 1), std::optional<std::string>("Show Palette"));
    loader.Unload();
}

// The close box is no menu command of the module, yet the menu item must follow it.
TEST_F(PaletteModule, ClosingThePaletteByItsCloseBoxPutsBackTheMenuText)
{
    Host::AddOnLoader loader(ZELVANA_MODULE_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);
    ASSERT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    ASSERT_EQ(MenuItemText(32500, 1), std::optional<std::string>("Hide Palette"));
    ASSERT_TRUE(CloseBox(FindDialog(32406)));
    EXPECT_EQ(FindDialog(32406), 0);
    EXPECT_EQ(MenuItemText(32500, 1), std::optional<std::string>("Show Palette"));

    // The menu opens it again; the host closing it (its palette control) is no command either.
    ASSERT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    EXPECT_NE(FindDialog(32406), 0);
    EXPECT_EQ(MenuItemText(32500, 1), std::optional<std::string>("Hide Palette"));
    ASSERT_EQ(SendPaletteMessage(32406, APIPalMsg_ClosePalette), NoError);
    EXPECT_EQ(FindDialog(32406), 0);
    EXPECT_EQ(MenuItemText(32500, 1), std::optional<std::string>("Show Palette"));
    loader.Unload();
}
