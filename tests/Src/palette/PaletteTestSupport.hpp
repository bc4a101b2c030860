// The add-on's main object in a fresh project for each test, the project data as a previous
// session stored it, and the user's ways into the settings dialog.
#pragma once

#include "AddOnTestSupport.hpp"
#include "TeamworkTestSupport.hpp"

#include <functional>
#include <string>

class PaletteTest : public AddOnFixture {
protected:
    static constexpr short SettingsLayout = 32408;
    static constexpr int Me = zelvana_test::TeamworkMe, Anna = zelvana_test::TeamworkAnna,
                         Ben = zelvana_test::TeamworkBen;

    void SetUp() override
    {
        AddOnFixture::SetUp();
        StartOn(Host::NewEmptyProject());
    }

    // Changes the project data and stores it into the project, as a previous session would
    // have left it.
    static void StoreProjectData(const std::function<void(LCAProjectData&)>& change)
    {
        change(addOn->projectData);
        ASSERT_EQ(addOn->projectData.StoreToACProperties(), NoError);
    }

    // What the project holds now.
    static LCAProjectData StoredProjectData()
    {
        LCAProjectData data;
        data.RestoreFromACProperties();
        return data;
    }

    // Turns the open project into a Teamwork project of three members in which `holder`
    // (0: nobody) holds the properties. No add-on hears of it.
    static void MakeTeamwork(int holder)
    {
        zelvana_test::MakeTeamworkProject({{"ClassificationsAndProperties", holder}});
    }

    // The text the palette's menu item shows; the string-list text until the add-on sets one.
    static std::string PaletteMenuText()
    {
        return DialogDriver::MenuItemText(Zelvana::PaletteMenu, 1).value_or("Show Palette");
    }

    // Runs the settings command with the user's actions in `script`.
    static void RunSettings(const DialogDriver::ModalScript& script)
    {
        DialogDriver::OnModal(SettingsLayout, script);
        Menu(Zelvana::SettingsMenu);
    }
};
