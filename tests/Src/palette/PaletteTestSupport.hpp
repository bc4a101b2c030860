// The add-on's main object in a fresh project for each test, with the host's reservation
// changes delivered to it, and the user's ways into the palette and the settings dialog.
#pragma once

#include "DialogDriverTest.hpp"
#include "ProjectDriver.hpp"
#include "TeamworkTestSupport.hpp"
#include "Zelvana.hpp"

#include <functional>
#include <memory>
#include <string>

class AddOnTest : public DialogDriverTest {
protected:
    static constexpr short PaletteLayout = 32406;
    static constexpr short SettingsLayout = 32408;
    static constexpr int Me = zelvana_test::TeamworkMe, Anna = zelvana_test::TeamworkAnna,
                         Ben = zelvana_test::TeamworkBen;

    void SetUp() override
    {
        DialogDriverTest::SetUp();
        Host::ProjectDriver::NewProject();
        zelvana = std::make_unique<Zelvana>();
        addOn = zelvana.get();
        ACAPI_Notification_CatchLockableReservationChange(&ReservationChanged);
        // The host registered the add-on's menu when it loaded it (a second registration of
        // the same menu is refused, and the first one stays).
        ACAPI_MenuItem_RegisterMenu(Zelvana::PaletteMenu, 32510, MenuCode_UserDef, 0);
    }

    void TearDown() override
    {
        ACAPI_Notification_CatchLockableReservationChange(nullptr);
        // Windows close while the object is whole.
        zelvana.reset();
        addOn = nullptr;
        DialogDriverTest::TearDown();
    }

    static GSErrCode ReservationChanged(const API_Guid&, short)
    {
        if (addOn != nullptr)
            addOn->ReservationChanged();
        return NoError;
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

    static void Menu(short menu)
    {
        API_MenuParams params;
        params.menuItemRef.menuResID = menu;
        params.menuItemRef.itemIndex = 1;
        addOn->MenuHandler(&params);
    }

    // Opens the palette from its menu item and gives its window.
    static short OpenPalette()
    {
        Menu(Zelvana::PaletteMenu);
        return DialogDriver::FindDialog(PaletteLayout);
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

    std::unique_ptr<Zelvana> zelvana;
};
