// The dialog base through the headless dialog manager: modal, modeless and palette runs, the
// host's palette messages, the palette registry and the stored window state.
#include "CDataRecorder.hpp"
#include "ToolkitTestSupport.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace DialogDriver;

class DialogBase : public DialogDriverTest {
protected:
    // These checks run before the driver's own teardown, so they see what the test's objects left
    // behind.
    void TearDown() override
    {
        // Every object of a test is gone by now: nothing may stay registered.
        EXPECT_TRUE(CDialogBase::paletteDialogs.IsEmpty());
        EXPECT_TRUE(CDialogBase::paletteIdentifiers.IsEmpty());
        EXPECT_TRUE(RegisteredWindows().empty());
        DialogDriverTest::TearDown();
    }

    // Scans the host's registered windows for the reference id. On the first match it copies that
    // registration's control flags when asked and answers true; otherwise it answers false and
    // leaves the flags untouched.
    static bool Registered(Int32 referenceId, GSFlags* flags = nullptr)
    {
        for (const RegisteredWindow& w : RegisteredWindows())
            if (w.referenceId == referenceId) {
                if (flags != nullptr)
                    *flags = w.controlFlags;
                return true;
            }
        return false;
    }
};

TEST_F(DialogBase, ModalRunsEndByOkCancelOrCloseBox)
{
    // Each case names the user action run while the dialog is up and the answer MakeModalDialog
    // must return; the close box answers as Cancel does.
    struct Case {
        const char* name;
        std::function<void(short)> user;
        short expected;
    };
    const Case cases[] = {
        {"OK", [](short id) { EXPECT_TRUE(Click(id, DG_OK)); }, DG_OK},
        {"Cancel", [](short id) { EXPECT_TRUE(Click(id, DG_CANCEL)); }, DG_CANCEL},
        {"close box", [](short id) { EXPECT_TRUE(CloseBox(id)); }, DG_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog(ModalLayout);
        short runId = 0;
        // The callback runs while the modal dialog is up, with the id the dialog manager gave this
        // run.
        OnModal(ModalLayout, [&](short id) {
            runId = id;
            EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Modal);
            EXPECT_EQ(dialog.GetDialogID(), id);
            EXPECT_EQ(dialog.GetResourceDialogID(), ModalLayout);
            c.user(id);
        });
        EXPECT_EQ(dialog.MakeModalDialog(), c.expected);
        // The run gets its own DG id, distinct from the layout id the object holds while closed.
        EXPECT_NE(runId, ModalLayout);
        EXPECT_EQ(dialog.idAtInit, runId);  // the DG id is known while init is handled
        ASSERT_FALSE(dialog.log.empty());
        EXPECT_EQ(dialog.log.front(), (TestDialog::Message{DG_MSG_INIT, runId, 0}));
        EXPECT_EQ(dialog.log.back().message, DG_MSG_CLOSE);
        // Closed again, with the layout id back, ready for the next run.
        EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Closed);
        EXPECT_EQ(dialog.GetDialogID(), ModalLayout);
        EXPECT_TRUE(OpenDialogs().empty());
    }
}

TEST_F(DialogBase, OpeningAnOpenObjectDoesNothing)
{
    // Every Make call from inside the running modal dialog answers 0 and opens nothing; the single
    // window stays open until OK ends the outer run.
    TestDialog dialog(ModalLayout);
    OnModal(ModalLayout, [&](short id) {
        const int flags = dialog.GetControlFlags();
        EXPECT_EQ(dialog.MakeModalDialog(), 0);
        EXPECT_EQ(dialog.MakeModelessDialog(), 0);
        EXPECT_EQ(dialog.MakePaletteDialog(77, true, 100, 100, 3, 4, 0, 0), 0);
        EXPECT_EQ(dialog.GetControlFlags(), flags);  // the flags of a refused opening are not kept
        EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Modal);
        EXPECT_EQ(OpenDialogs().size(), 1u);
        Click(id, DG_OK);
    });
    EXPECT_EQ(dialog.MakeModalDialog(), DG_OK);
}

TEST_F(DialogBase, BaseHandlerIgnoresMissingAndClosedObjects)
{
    // A null object pointer as user data gets 0 and reaches nothing.
    EXPECT_EQ(CDialogBase::BaseHandler(DG_MSG_CLICK, 5, 1, 0, 0), 0);
    TestDialog dialog(ModalLayout);
    dialog.onMessage = [](short, short, short, long long) -> short { return 9; };
    // The object travels as user data; because it is closed, its handler is never called, so its 9
    // does not come back and nothing is logged.
    EXPECT_EQ(CDialogBase::BaseHandler(DG_MSG_CLICK, 5, 1, reinterpret_cast<long long>(&dialog), 0), 0);
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(DialogBase, ModelessRunOpensAndClosesByTheUser)
{
    TestDialog dialog(ModelessLayout);
    // A modeless run answers 0 at once and leaves the window open under a new DG id.
    EXPECT_EQ(dialog.MakeModelessDialog(), 0);
    EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Modeless);
    const short id = dialog.GetDialogID();
    EXPECT_NE(id, ModelessLayout);
    EXPECT_TRUE(DGIsDialogOpen(id));
    EXPECT_TRUE(Click(id, 1));  // answered 1: closes
    EXPECT_FALSE(DGIsDialogOpen(id));
    EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Closed);
    EXPECT_EQ(dialog.GetDialogID(), ModelessLayout);
}

TEST_F(DialogBase, FailedCreationLeavesTheObjectClosed)
{
    TestDialog dialog(299);  // no such layout: the dialog manager records it and answers 0
    // A failed creation answers 2; the object stays Closed with its layout id, so a later Make
    // call starts from the same state.
    EXPECT_EQ(dialog.MakeModelessDialog(), 2);
    EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Closed);
    EXPECT_EQ(dialog.GetDialogID(), 299);
    EXPECT_EQ(dialog.MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0), 2);
    EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Closed);
    EXPECT_EQ(dialog.GetDialogID(), 299);
    EXPECT_FALSE(Violations().empty());
    ClearViolations();
}

TEST_F(DialogBase, PaletteOpensClosesAndReopensWithOneRegistryEntry)
{
    TestDialog palette(PaletteLayout, TestPaletteGuid);
    // The 503 flags are stored, and opening enters the palette in the registry, so one entry
    // exists without any explicit registration.
    EXPECT_EQ(palette.MakePaletteDialog(503, true, 100, 100, 3, 4, 0, 0), 0);
    EXPECT_EQ(palette.GetControlFlags(), 503);
    const short first = palette.GetDialogID();
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Palette);
    ASSERT_TRUE(GetWindow(first).has_value());
    EXPECT_TRUE(GetWindow(first)->visible);
    EXPECT_TRUE(GetWindow(first)->takesEvents);
    EXPECT_EQ(CDialogBase::paletteDialogs.GetSize(), 1u);
    EXPECT_EQ(CDialogBase::GetPaletteDialog(PaletteLayout), &palette);

    // The close box ends the palette and puts the layout id back.
    EXPECT_TRUE(CloseBox(first));
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Closed);
    EXPECT_EQ(palette.GetDialogID(), PaletteLayout);

    EXPECT_EQ(palette.MakePaletteDialog(-1, true, 100, 100, 3, 4, 0, 0), 0);
    EXPECT_EQ(palette.GetControlFlags(), 503);  // negative flags keep the current ones
    EXPECT_NE(palette.GetDialogID(), first);    // a stale id never comes back at once
    EXPECT_EQ(CDialogBase::paletteDialogs.GetSize(), 1u);
    // Close ends the second opening too, leaving no window open.
    palette.Close();
    EXPECT_TRUE(OpenDialogs().empty());
}

TEST_F(DialogBase, HostPaletteMessagesReachTheRegisteredPalette)
{
    TestDialog palette(PaletteLayout, TestPaletteGuid);
    palette.SetControlFlags(503);
    // Registering before opening records the flags 503 with the host under the layout id.
    CDialogBase::AddPaletteToCallback(PaletteLayout, &palette);
    GSFlags flags = 0;
    ASSERT_TRUE(Registered(PaletteLayout, &flags));
    EXPECT_EQ(flags, 503u);

    ASSERT_EQ(palette.MakePaletteDialog(503, true, 100, 100, 3, 4, 0, 0), 0);
    const short id = palette.GetDialogID();
    EXPECT_EQ(CDialogBase::paletteDialogs.GetSize(), 1u);  // registered already: no second entry

    bool visible = false;
    // IsPaletteVisible answers through the bool whose address travels as message data.
    SendPaletteMessage(PaletteLayout, APIPalMsg_IsPaletteVisible, reinterpret_cast<long long>(&visible));
    EXPECT_TRUE(visible);
    SendPaletteMessage(PaletteLayout, APIPalMsg_HidePalette);
    SendPaletteMessage(PaletteLayout, APIPalMsg_IsPaletteVisible, reinterpret_cast<long long>(&visible));
    EXPECT_FALSE(visible);
    EXPECT_FALSE(Click(id, 3));  // a hidden window takes no clicks
    SendPaletteMessage(PaletteLayout, APIPalMsg_ShowPalette);
    EXPECT_TRUE(GetWindow(id)->visible);

    // Disable and enable act on every item of the open palette, shown here for items 1 and 3.
    SendPaletteMessage(PaletteLayout, APIPalMsg_DisableItems);
    EXPECT_FALSE(DGIsItemEnabled(id, 1));
    EXPECT_FALSE(DGIsItemEnabled(id, 3));
    SendPaletteMessage(PaletteLayout, APIPalMsg_EnableItems);
    EXPECT_TRUE(DGIsItemEnabled(id, 1));
    EXPECT_TRUE(DGIsItemEnabled(id, 3));

    // The log is cleared so that only what the host's close sends remains to check.
    palette.log.clear();
    SendPaletteMessage(PaletteLayout, APIPalMsg_ClosePalette);
    EXPECT_FALSE(DGIsDialogOpen(id));
    EXPECT_EQ(palette.Codes(), (std::vector<short>{DG_MSG_CLOSE}));
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Closed);
    // A closed palette answers false.
    SendPaletteMessage(PaletteLayout, APIPalMsg_IsPaletteVisible, reinterpret_cast<long long>(&visible));
    EXPECT_FALSE(visible);

    // Reopening takes the flags 1 for later registrations.
    SendPaletteMessage(PaletteLayout, APIPalMsg_OpenPalette);
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Palette);
    EXPECT_EQ(palette.GetControlFlags(), 1);
    EXPECT_TRUE(DGIsDialogOpen(palette.GetDialogID()));
    EXPECT_EQ(CDialogBase::paletteDialogs.GetSize(), 1u);
}

TEST_F(DialogBase, DisableAndEnableMessagesLeaveAClosedPaletteAlone)
{
    TestDialog palette(PaletteLayout, TestPaletteGuid);
    CDialogBase::AddPaletteToCallback(PaletteLayout, &palette);
    // None of these opens the closed palette or reaches its handler.
    SendPaletteMessage(PaletteLayout, APIPalMsg_DisableItems);
    SendPaletteMessage(PaletteLayout, APIPalMsg_EnableItems);
    SendPaletteMessage(PaletteLayout, APIPalMsg_HidePalette);
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Closed);
    EXPECT_TRUE(palette.log.empty());
    // Opened afterwards, every item takes input.
    ASSERT_EQ(palette.MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0), 0);
    EXPECT_TRUE(DGIsItemEnabled(palette.GetDialogID(), 3));
}

TEST_F(DialogBase, RegistryLookupsAndReferenceIdsFromTheGuid)
{
    TestDialog first(PaletteLayout, TestPaletteGuid);
    TestDialog second(ModelessLayout);

    // {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}: the four 32-bit words of the identifier's memory.
    API_Guid guid = APIGuidFromString(TestPaletteGuid);
    // The words are read from the identifier's memory as stored, so the expected sum follows the
    // platform's byte order.
    UInt32 words[4];
    std::memcpy(words, &guid, sizeof words);
    // Summed as unsigned values, the overflow wraps modulo 2^32 before the cast to Int32.
    const Int32 expected = static_cast<Int32>(words[0] + words[1] + words[2] + words[3]);
    second.SetGuid(APIGuidFromString("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"));

    // With a reference id of 0, the id is derived from the object's GUID.
    CDialogBase::AddPaletteToCallback(0, &first);
    CDialogBase::AddPaletteToCallback(0, &second);  // all ones: the sum wraps to -4
    EXPECT_TRUE(Registered(expected));
    EXPECT_TRUE(Registered(-4));
    // Identifiers are kept in registration order.
    ASSERT_EQ(CDialogBase::paletteIdentifiers.GetSize(), 2u);
    EXPECT_EQ(CDialogBase::paletteIdentifiers[0], expected);
    EXPECT_EQ(CDialogBase::paletteIdentifiers[1], -4);

    // Lookups go by layout id, not by reference id; a layout that nothing registered finds null.
    EXPECT_EQ(CDialogBase::GetPaletteDialog(PaletteLayout), &first);
    EXPECT_EQ(CDialogBase::GetPaletteDialog(ModelessLayout), &second);
    EXPECT_EQ(CDialogBase::GetPaletteDialog(ModalLayout), nullptr);

    // Only the host registrations go here; the objects leave the registry when they are destroyed
    // at the end of the test, which TearDown checks.
    CDialogBase::UnregisterPalettes();
    EXPECT_TRUE(RegisteredWindows().empty());
    EXPECT_EQ(CDialogBase::paletteIdentifiers.GetSize(), 2u);  // the registry itself stays
}

TEST_F(DialogBase, AnAllZeroGuidRegistersUnderZero)
{
    TestDialog palette(PaletteLayout);
    CDialogBase::AddPaletteToCallback(0, &palette);
    EXPECT_TRUE(Registered(0));
}

TEST_F(DialogBase, DestroyedObjectsLeaveTheRegistryAndTheHost)
{
    // Held by pointer so it can be destroyed while the other object lives.
    auto palette = std::make_unique<TestDialog>(PaletteLayout, TestPaletteGuid);
    TestDialog other(ModelessLayout);
    CDialogBase::AddPaletteToCallback(PaletteLayout, palette.get());
    CDialogBase::AddPaletteToCallback(ModelessLayout, &other);
    ASSERT_EQ(palette->MakePaletteDialog(503, true, 100, 100, 3, 4, 0, 0), 0);
    const short id = palette->GetDialogID();

    // Destroying the open palette closes its window, ends its host registration and removes its
    // registry entry, while the other object's entries stay.
    palette.reset();
    EXPECT_FALSE(DGIsDialogOpen(id));
    EXPECT_FALSE(Registered(PaletteLayout));
    EXPECT_TRUE(Registered(ModelessLayout));
    ASSERT_EQ(CDialogBase::paletteDialogs.GetSize(), 1u);
    EXPECT_EQ(CDialogBase::paletteDialogs[0], &other);
    EXPECT_EQ(CDialogBase::GetPaletteDialog(PaletteLayout), nullptr);
}

// A second object registered under a reference id the host already holds must not end the
// first one's registration when it goes.
TEST_F(DialogBase, ADestroyedObjectEndsOnlyTheRegistrationItGot)
{
    TestDialog first(PaletteLayout, TestPaletteGuid);
    {
        TestDialog second(ModelessLayout);
        CDialogBase::AddPaletteToCallback(PaletteLayout, &first);
        CDialogBase::AddPaletteToCallback(PaletteLayout, &second);  // the host refuses the id
        EXPECT_EQ(CDialogBase::paletteDialogs.GetSize(), 2u);
        // Both objects enter the registry, but the host holds only the first object's registration
        // under that id.
        EXPECT_EQ(RegisteredWindows().size(), 1u);
    }
    // The second object's destruction left the first object's host registration in place.
    EXPECT_TRUE(Registered(PaletteLayout));
    ASSERT_EQ(CDialogBase::paletteDialogs.GetSize(), 1u);
    bool visible = true;
    SendPaletteMessage(PaletteLayout, APIPalMsg_IsPaletteVisible, reinterpret_cast<long long>(&visible));
    EXPECT_FALSE(visible);  // first is closed
}

TEST_F(DialogBase, DestroyingAnOpenPaletteSendsNothingToTheGoneDerivedPart)
{
    // Held by pointer so it can be destroyed while the test still runs.
    auto palette = std::make_unique<TestDialog>(PaletteLayout, TestPaletteGuid);
    palette->closeInDestructor = false;  // leaves the closing to the base
    ASSERT_EQ(palette->MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0), 0);
    const short id = palette->GetDialogID();
    palette.reset();  // would be a pure virtual call if the close message reached DialogHandler
    EXPECT_FALSE(DGIsDialogOpen(id));
}

// Another object's stale or borrowed number must never close a window it did not open.
TEST_F(DialogBase, CloseActsOnlyOnTheWindowTheObjectOpened)
{
    TestDialog owner(ModelessLayout);
    ASSERT_EQ(owner.MakeModelessDialog(), 0);
    const short id = owner.GetDialogID();

    TestDialog stranger(ModalLayout);
    stranger.SetId(id);  // its number happens to be the open window's id
    // Close acts only when the object has a window of its own open; this one opened nothing, so
    // the owner's window stays.
    stranger.Close();
    EXPECT_TRUE(DGIsDialogOpen(id));

    TestDialog closedBefore(ModelessLayout);
    ASSERT_EQ(closedBefore.MakeModelessDialog(), 0);
    closedBefore.Close();
    closedBefore.Close();  // closed already: nothing is asked of the dialog manager
    EXPECT_TRUE(DGIsDialogOpen(id));
    EXPECT_EQ(closedBefore.GetDialogID(), ModelessLayout);

    // Only the owner's Close ends its window.
    owner.Close();
    EXPECT_FALSE(DGIsDialogOpen(id));
}

TEST_F(DialogBase, CloseAbortsARunningModalDialog)
{
    TestDialog dialog(ModalLayout);
    OnModal(ModalLayout, [&](short id) {
        // Closing from inside the run ends the modal dialog; MakeModalDialog then returns 0, and
        // the close message is still delivered after init.
        dialog.Close();
        EXPECT_FALSE(DGIsDialogOpen(id));
    });
    EXPECT_EQ(dialog.MakeModalDialog(), 0);
    EXPECT_EQ(dialog.Codes(), (std::vector<short>{DG_MSG_INIT, DG_MSG_CLOSE}));
    EXPECT_EQ(dialog.GetDialogType(), CDialogBase::Closed);
}

TEST_F(DialogBase, WindowStateIsCapturedSavedAndRestored)
{
    unsigned char block[64] = {};
    {
        TestDialog palette(PaletteLayout, TestPaletteGuid);
        ASSERT_EQ(palette.MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0), 0);
        const short id = palette.GetDialogID();
        // The window is made 350 wide and 420 high and placed at 33,44, and the state is captured
        // while it is open and docked.
        ASSERT_TRUE(Resize(id, 350, 420));
        DGSetDialogClientPosition(id, 0, 33, 44);
        SetDocked(APIGuidFromString(TestPaletteGuid), true);
        // With true, false the object stores the open flag, the docked state and the current
        // geometry.
        palette.DialogStateChanged(id, true, false);
        EXPECT_TRUE(palette.WasOpen());
        EXPECT_TRUE(palette.WasDocked());

        CDataRecorder recorder;
        recorder.SetRecordType(RT_Memory);
        recorder.SetDataStream(block, sizeof block);
        ASSERT_TRUE(palette.SaveData(recorder));
        // The record is 12 bytes: a two-byte version, one byte each for open and docked, and four
        // two-byte geometry values.
        EXPECT_EQ(recorder.GetPosition(), 2u + 1 + 1 + 4 * 2);
    }
    // Version, open, docked, x, y, then height before width.
    short fields[5];
    std::memcpy(&fields[0], block, 2);
    // The eight bytes from offset 4 fill fields[1] to fields[4] at once.
    std::memcpy(&fields[1], block + 4, 8);
    EXPECT_EQ(fields[0], 1);
    EXPECT_EQ(block[2], 1);
    EXPECT_EQ(block[3], 1);
    EXPECT_EQ(fields[1], 33);
    EXPECT_EQ(fields[2], 44);
    EXPECT_EQ(fields[3], 420);
    EXPECT_EQ(fields[4], 350);

    TestDialog restored(PaletteLayout, TestPaletteGuid);
    CDataRecorder reader;
    reader.SetRecordType(RT_Memory);
    reader.SetDataStream(block, sizeof block);
    ASSERT_TRUE(restored.LoadData(reader));
    // Loading makes the saved geometry available while the object has no window.
    EXPECT_TRUE(restored.HasStoredGeometry());
    short x = 0, y = 0, w = 0, h = 0;
    // Width and height come back in the usual order, though the record stores height first.
    restored.GetStoredGeometry(&x, &y, &w, &h);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    EXPECT_EQ(w, 350);
    EXPECT_EQ(h, 420);

    // Reset reopens what was open, with the stored geometry applied after init; the handler
    // hears of the change from the layout's size, so it can lay its items out for it.
    std::vector<std::pair<short, short>> grows;
    // The handler records each grow's horizontal and vertical change from the message data.
    restored.onMessage = [&](short message, short, short, long long data) -> short {
        if (message == DG_MSG_GROW) {
            const auto* change = reinterpret_cast<const DGResizeMsgData*>(data);
            grows.emplace_back(change->hGrow, change->vGrow);
        }
        return 0;
    };
    restored.ResetDialog(1);
    EXPECT_EQ(restored.Codes(), (std::vector<short>{DG_MSG_INIT, DG_MSG_GROW}));
    // The growth is measured from the layout's 300 by 400: 350 − 300 = 50 across and 420 − 400 =
    // 20 down.
    EXPECT_EQ(grows, (std::vector<std::pair<short, short>>{{350 - 300, 420 - 400}}));
    ASSERT_EQ(restored.GetDialogType(), CDialogBase::Palette);
    const auto window = GetWindow(restored.GetDialogID());
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->width, 350);
    EXPECT_EQ(window->height, 420);
    EXPECT_EQ(window->x, 33);
    EXPECT_EQ(window->y, 44);
}

TEST_F(DialogBase, LoadDataReportsACutRecordAndKeepsTheState)
{
    unsigned char block[64] = {};
    TestDialog source(PaletteLayout);
    CDataRecorder writer;
    writer.SetRecordType(RT_Memory);
    writer.SetDataStream(block, sizeof block);
    ASSERT_TRUE(source.SaveData(writer));

    // Every cut is shorter than the 12-byte record: empty, inside the version, after the open
    // byte, inside the height, and inside the width.
    for (unsigned cut : {0u, 1u, 3u, 9u, 11u}) {
        SCOPED_TRACE(cut);
        TestDialog target(PaletteLayout);
        CDataRecorder reader;
        reader.SetRecordType(RT_Memory);
        reader.SetDataStream(block, cut);
        EXPECT_FALSE(target.LoadData(reader));
        EXPECT_FALSE(target.HasStoredGeometry());
    }
    // A block too small for the record is reported by SaveData too.
    unsigned char small[5];
    CDataRecorder tight;
    tight.SetRecordType(RT_Memory);
    tight.SetDataStream(small, sizeof small);
    // Five bytes cannot hold the 12-byte record, so the write fails.
    EXPECT_FALSE(source.SaveData(tight));
}

TEST_F(DialogBase, StateChangesOfAClosedObjectStoreNothing)
{
    TestDialog palette(PaletteLayout, TestPaletteGuid);
    TestDialog other(ModelessLayout);
    ASSERT_EQ(other.MakeModelessDialog(), 0);
    // A state change for another object's window leaves this closed object's stored state
    // untouched.
    palette.DialogStateChanged(other.GetDialogID(), true, false);  // palette closed
    EXPECT_FALSE(palette.WasOpen());
    short w = -1;
    // Null pointers skip their values; the width is written as 0 because nothing was stored.
    palette.GetStoredGeometry(nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 0);

    ASSERT_EQ(palette.MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0), 0);
    palette.DialogStateChanged(palette.GetDialogID(), true, false);
    EXPECT_TRUE(palette.WasOpen());
    palette.DialogStateChanged(palette.GetDialogID(), false, true);  // keeps the open state
    EXPECT_TRUE(palette.WasOpen());
    // With both flags false, the window is stored as closed and not docked, with its current width
    // of 300 from the layout.
    palette.DialogStateChanged(palette.GetDialogID(), false, false);
    EXPECT_FALSE(palette.WasOpen());
    EXPECT_FALSE(palette.WasDocked());
    palette.GetStoredGeometry(nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 300);

    // Reset with the window stored as closed closes it.
    palette.ResetDialog(1);
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Closed);
}

TEST_F(DialogBase, EnableAllControlSwitchesEveryItemOnce)
{
    TestDialog palette(PaletteLayout, TestPaletteGuid);
    // A closed object has no items to switch, and the later opening starts with every item
    // enabled.
    palette.EnableAllControl(false);  // closed: nothing to disable
    ASSERT_EQ(palette.MakePaletteDialog(1, true, 100, 100, 3, 4, 0, 0), 0);
    const short id = palette.GetDialogID();
    EXPECT_TRUE(DGIsItemEnabled(id, 1));
    palette.EnableAllControl(false);
    EXPECT_FALSE(DGIsItemEnabled(id, 1));
    EXPECT_FALSE(DGIsItemEnabled(id, 2));
    palette.EnableAllControl(true);
    EXPECT_TRUE(DGIsItemEnabled(id, 2));
}

TEST_F(DialogBase, TheLayoutConstructorCanOpenItsLayout)
{
    class ByLayout : public CDialogBase {
    public:
        // The layout id comes from the constructor and the resource module from SetResModule, both
        // before the Make call.
        ByLayout() : CDialogBase(ModelessLayout) { SetResModule(ToolkitTestModule(), 0); }
        ~ByLayout() override { Close(); }
        short DialogHandler(short, short, short, long long) override { return 0; }
    } dialog;
    EXPECT_EQ(dialog.GetResourceDialogID(), ModelessLayout);
    EXPECT_EQ(dialog.MakeModelessDialog(), 0);
    EXPECT_TRUE(DGIsDialogOpen(dialog.GetDialogID()));
}

// A palette opened before anything is registered registers itself under its dialog id for as
// long as that window is open.
TEST_F(DialogBase, AnUnregisteredPaletteRegistersItsWindowWhileOpen)
{
    TestDialog palette(PaletteLayout, TestPaletteGuid);
    ASSERT_EQ(palette.MakePaletteDialog(503, true, 100, 100, 3, 4, 0, 0), 0);
    const short id = palette.GetDialogID();
    GSFlags flags = 0;
    // The self-registration carries the flags the opening was given.
    ASSERT_TRUE(Registered(id, &flags));
    EXPECT_EQ(flags, 503u);

    // Messages under an id that is not in the registry act on the window of that id.
    SendPaletteMessage(id, APIPalMsg_HidePalette);
    EXPECT_FALSE(GetWindow(id)->visible);
    SendPaletteMessage(id, APIPalMsg_ShowPalette);
    EXPECT_TRUE(GetWindow(id)->visible);
    SendPaletteMessage(id, APIPalMsg_DisableItems);  // no registered object: items stay
    EXPECT_TRUE(DGIsItemEnabled(id, 1));

    // The host's close ends both the window and the self-registration.
    SendPaletteMessage(id, APIPalMsg_ClosePalette);
    EXPECT_FALSE(DGIsDialogOpen(id));
    EXPECT_FALSE(Registered(id));
    EXPECT_EQ(palette.GetDialogType(), CDialogBase::Closed);
}
