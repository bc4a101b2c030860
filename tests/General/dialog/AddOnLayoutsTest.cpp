// The add-on's own layouts, from its embedded resources, run through the dialog base: the
// palette with its resizer table follows a user's resize, and a settings dialog runs modally.
#include "CDialogResizer.hpp"
#include "ToolkitTestSupport.hpp"

using namespace DialogDriver;

namespace {

// The palette's layout with the resizer table the palette fills at initialisation.
class PaletteLike : public CDialogBase {
public:
    // The layout id and GUID are set here, before registration or any Make call reads them.
    PaletteLike()
    {
        dialogId = 32406;
        paletteGuid = APIGuidFromString("{E2ADBC68-AD7B-4AFF-9115-86328A1FBA94}");
    }
    ~PaletteLike() override { Close(); }

    // Init rebuilds the resizer's table for the new DG id and places the items once; each later
    // grow message moves them again and is counted for the test.
    short DialogHandler(short message, short dialId, short item, long long msgData) override
    {
        if (message == DG_MSG_INIT) {
            resizer.Initialize();
            resizer.SetDialogId(dialId, true);
            // Each row names an item and four fractions of the window's change passed straight to
            // AddAdjustableItem: move across, move down, widen, deepen. With a horizontal change
            // of 100, the row for item 16 moves it by 25 and widens it by 75.
            const struct {
                short item;
                double mx, my, gx, gy;
            } table[] = {
                {5, 0, 0, 1, 0},        {8, 0.25, 0, 0, 0}, {9, 0, 1, 0, 0},  {10, 1, 1, 0, 0},
                {11, 1, 1, 0, 0},       {13, 1, 1, 0, 0},   {14, 1, 1, 0, 0}, {15, 0, 0, 0.25, 1},
                {16, 0.25, 0, 0.75, 1}, {17, 0, 1, 0, 0},   {18, 0, 1, 0, 0},
            };
            for (const auto& row : table)
                resizer.AddAdjustableItem(dialId, row.item, row.mx, row.my, row.gx, row.gy, false);
            // With no growth given, the change is read from the window, and false lets the call
            // begin and end its own move-grow session.
            resizer.AdjustItems(false, nullptr, nullptr);
        } else if (message == DG_MSG_GROW) {
            // True runs the adjustment without beginning or ending a move-grow session of its own.
            resizer.AdjustItems(true, nullptr, nullptr);
            ++grows;
        } else if (message == DG_MSG_CLICK && item == DG_CLOSEBOX) {
            // A nonzero answer to the close box ends the palette.
            return 2;
        }
        (void)msgData;
        return 0;
    }

    CDialogResizer resizer;
    int grows = 0;
};

class SettingsLike : public CDialogBase {
public:
    SettingsLike() { dialogId = 32408; }
    short DialogHandler(short message, short, short item, long long) override
    {
        // The clicked OK or Cancel item is the answer, and MakeModalDialog returns it.
        if (message == DG_MSG_CLICK && (item == DG_OK || item == DG_CANCEL))
            return item;
        return 0;
    }
};

}  // namespace

class AddOnLayouts : public DialogDriverTest {};

TEST_F(AddOnLayouts, ThePaletteFollowsAResizeHeadless)
{
    PaletteLike palette;
    // Flags set before registering travel with the host registration.
    palette.SetControlFlags(503);
    CDialogBase::AddPaletteToCallback(32406, &palette);
    ASSERT_EQ(palette.MakePaletteDialog(503, true, 100, 100, 3, 4, 0, 0), 0);
    const short id = palette.GetDialogID();
    ASSERT_TRUE(GetWindow(id).has_value());
    EXPECT_EQ(GetWindow(id)->width, 900);

    // Going from 900 to 1000 wide is a horizontal change of 100, so item 10 moves by the whole 100
    // and item 5 widens by it to 980.
    ASSERT_TRUE(Resize(id, 1000, 650));
    EXPECT_EQ(palette.grows, 1);
    const auto chart = GetItem(id, 16);
    EXPECT_EQ(chart->left, 395);
    EXPECT_EQ(chart->width, 595);
    EXPECT_EQ(chart->height, 330);
    EXPECT_EQ(GetItem(id, 10)->left, 680);
    EXPECT_EQ(GetItem(id, 10)->top, 620);
    EXPECT_EQ(GetItem(id, 5)->width, 980);

    // The host hides and shows it; a close from the host leaves it ready to reopen.
    SendPaletteMessage(32406, APIPalMsg_HidePalette);
    EXPECT_FALSE(GetWindow(id)->visible);
    SendPaletteMessage(32406, APIPalMsg_ShowPalette);
    SendPaletteMessage(32406, APIPalMsg_ClosePalette);
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Closed);
    EXPECT_EQ(palette.GetDialogID(), 32406);
}

TEST_F(AddOnLayouts, TheSettingsDialogRunsModally)
{
    SettingsLike dialog;
    OnModal(32408, [](short id) { EXPECT_TRUE(Click(id, DG_OK)); });
    EXPECT_EQ(dialog.MakeModalDialog(), DG_OK);
    OnModal(32408, [](short id) { EXPECT_TRUE(Click(id, DG_CANCEL)); });
    EXPECT_EQ(dialog.MakeModalDialog(), DG_CANCEL);
}
