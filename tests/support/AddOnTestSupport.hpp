// The add-on's main object on a project of the stand-in host, made afresh for each test the
// way the host makes it when it loads the add-on, and the user's ways into its commands. The
// test plays the host around the object; the module itself is not loaded.
#pragma once

#include "DialogDriverTest.hpp"
#include "ProjectDriver.hpp"
#include "Zelvana.hpp"

#include <filesystem>
#include <memory>
#include <utility>

class AddOnFixture : public DialogDriverTest {
protected:
    static constexpr short PaletteLayout = 32406;

    // Opens `project` and starts a main object on it, as on a project the user has just made.
    void StartOn(Host::Project project)
    {
        Host::ProjectDriver::OpenProject(std::move(project));
        Start();
    }

    // Opens the model file and starts a main object that hears of the opening, as after the
    // user opened the file: what the project stores is read then.
    void StartOnFile(const std::filesystem::path& model)
    {
        Host::ProjectDriver::OpenFile(model);
        Start();
        addOn->ProjectEvent(APINotify_Open, 0);
    }

    // A main object for the open project, the one before gone first.
    void Start()
    {
        Stop();
        zelvana = std::make_unique<Zelvana>();
        addOn = zelvana.get();
        // The host registered the add-on's menu when it loaded it (a second registration of
        // the same menu is refused, and the first one stays).
        ACAPI_MenuItem_RegisterMenu(Zelvana::PaletteMenu, 32510, MenuCode_UserDef, 0);
        ACAPI_Notification_CatchLockableReservationChange(&ReservationChanged);
    }

    void Stop()
    {
        ACAPI_Notification_CatchLockableReservationChange(nullptr);
        // Windows close while the object is whole.
        zelvana.reset();
        addOn = nullptr;
    }

    void TearDown() override
    {
        Stop();
        DialogDriverTest::TearDown();
    }

    static GSErrCode ReservationChanged(const API_Guid&, short)
    {
        if (addOn != nullptr)
            addOn->ReservationChanged();
        return NoError;
    }

    // The user picks the first item of the menu `menu`.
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

    std::unique_ptr<Zelvana> zelvana;
};
