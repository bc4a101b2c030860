// Palette registrations and menu-item texts and flags on the host's side.
#include "ACAPI/Errors.hpp"
#include "ACAPI/MenuItemText.hpp"
#include "TestDialogs.hpp"

using namespace DialogDriver;

namespace {

// Log of every palette message the callback below receives, with its reference id. It lives at
// file scope, so the test clears it before use.
std::vector<std::pair<Int32, API_PaletteMessageID>> received;

// Records each message. For the visibility query, param is taken as the address of a bool and set
// to true, which is how the caller's variable comes to read visible.
GSErrCode PaletteControl(Int32 referenceId, API_PaletteMessageID message, long long param)
{
    received.emplace_back(referenceId, message);
    if (message == APIPalMsg_IsPaletteVisible)
        *reinterpret_cast<bool*>(param) = true;
    return NoError;
}

}  // namespace

class HostWindows : public DialogDriverTest {};

TEST_F(HostWindows, RegisteredWindowsReceivePaletteMessagesUntilUnregistered)
{
    received.clear();
    const API_Guid guid = APIGuidFromString("{E2ADBC68-AD7B-4AFF-9115-86328A1FBA94}");
    // A null callback is refused with nothing registered, and a second registration of reference
    // id 77 is refused too. So exactly one window remains, carrying the flags and guid of the
    // accepted call.
    EXPECT_EQ(ACAPI_RegisterModelessWindow(77, nullptr, 1), APIERR_BADPARS);
    ASSERT_EQ(ACAPI_RegisterModelessWindow(77, PaletteControl, 503, guid), NoError);
    EXPECT_EQ(ACAPI_RegisterModelessWindow(77, PaletteControl, 1), APIERR_NAMEALREADYUSED);
    ASSERT_EQ(RegisteredWindows().size(), 1u);
    EXPECT_EQ(RegisteredWindows()[0].controlFlags, 503u);
    EXPECT_EQ(RegisteredWindows()[0].guid, guid);

    bool visible = false;
    EXPECT_EQ(SendPaletteMessage(77, APIPalMsg_IsPaletteVisible, reinterpret_cast<long long>(&visible)), NoError);
    EXPECT_TRUE(visible);
    EXPECT_EQ(ACAPI_UnregisterModelessWindow(77), NoError);
    // Once unregistered, id 77 is unknown to both unregistering and sending. The callback
    // therefore saw only the visibility query, and the one violation recorded among these calls is
    // cleared here.
    EXPECT_EQ(ACAPI_UnregisterModelessWindow(77), APIERR_BADID);
    EXPECT_EQ(SendPaletteMessage(77, APIPalMsg_ClosePalette), APIERR_BADID);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(Violations().size(), 1u);
    ClearViolations();
}

TEST_F(HostWindows, MenuItemTextsAndFlagsOfRegisteredMenus)
{
    API_MenuItemRef item{31500, 1};
    GSFlags flags = API_MenuItemChecked;
    // Flags can't be set on an item of a menu that isn't registered yet.
    EXPECT_EQ(ACAPI_MenuItem_SetMenuItemFlags(&item, &flags), APIERR_BADID);  // not registered
    ASSERT_EQ(ACAPI_MenuItem_RegisterMenu(31500, 31510, MenuCode_UserDef, 0), NoError);
    EXPECT_FALSE(MenuItemText(31500, 1).has_value());
    EXPECT_EQ(ACAPI_MenuItem_SetMenuItemText(&item, "Hide Palette"), NoError);
    EXPECT_EQ(MenuItemText(31500, 1), std::optional<std::string>("Hide Palette"));
    EXPECT_EQ(ACAPI_MenuItem_SetMenuItemFlags(&item, &flags), NoError);
    GSFlags read = 0;
    EXPECT_EQ(ACAPI_MenuItem_GetMenuItemFlags(&item, &read), NoError);
    EXPECT_EQ(read, API_MenuItemChecked);
    // Item index 0 is out of range for menu items, and a null item reference is a bad parameter.
    API_MenuItemRef bad{31500, 0};
    EXPECT_EQ(ACAPI_MenuItem_GetMenuItemFlags(&bad, &read), APIERR_BADINDEX);
    EXPECT_EQ(ACAPI_MenuItem_GetMenuItemFlags(nullptr, &read), APIERR_BADPARS);
}
