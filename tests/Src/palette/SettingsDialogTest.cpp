// The project settings dialog run from its menu command as a user runs it: what it shows of
// the project data, the phase and standards lists, the floor settings, OK and Cancel, and the
// Teamwork row together with the palette.
#include "PaletteTestSupport.hpp"

#include <optional>
#include <string>
#include <vector>

using namespace DialogDriver;

namespace {

// Drives the project settings dialog through its menu command, one scripted session per
// RunSettings call, and checks the add-on's live project data and what StoredProjectData reads
// back after the dialog closes. The enum gives the dialog's item numbers, and Column and PhaseIcon
// read list cells by 1-based row and tab. Data is seeded with StoreProjectData before a session,
// and the Teamwork cases start a new project and call MakeTeamwork before each run. Checks inside
// a session see the dialog as the user leaves it, and checks after it see only what OK or Cancel
// committed.
enum : short {
    OK = 1,
    Cancel = 2,
    NameEdit = 3,
    ValueEdit = 4,
    Phases = 5,
    Standards = 6,
    Period = 7,
    GrossFloorAreaEdit = 8,
    ReferenceFloorAreaEdit = 10,
    Unit = 11,
    Add = 12,
    Remove = 13,
    TWIcon = 14,
    TWText = 15,
    TWButton = 16,
    GrossFloorAreaCheck = 33,
    ReferenceFloorAreaCheck = 35,
    SolarCheck = 42,
    MaxSolarCheck = 43,
    SolarEdit = 45,
    MaxSolarEdit = 46
};

// Phase codes in the order the phase list shows them, row 1 first; the tests index it with row -
// 1.
const char* const PhaseCodes[] = {"A1-A3", "A4", "B1", "C1", "C2", "C3", "C4", "D"};

// Collects the text of tab `tab` (1-based, as the dialog counts columns) from every row of list
// `list`, in row order, so a whole column can be compared in one check.
std::vector<std::string> Column(short id, short list, short tab)
{
    std::vector<std::string> texts;
    const std::optional<ListInfo> info = GetList(id, list);
    for (const RowInfo& row : info->rows)
        texts.push_back(row.cells[tab - 1].text);
    return texts;
}

// Icon of the check cell, the first cell, of the 1-based `row` in the phase list; toggling a phase
// changes only this icon.
short PhaseIcon(short id, short row)
{
    return GetList(id, Phases)->rows[row - 1].cells[0].iconId;
}

}  // namespace

using SettingsDialog = PaletteTest;

TEST_F(SettingsDialog, ShowsTheProjectDataOutsideTeamwork)
{
    // Both gross floor area values differ (180 typed, 210 from the evaluation), so the edit's
    // value shows which one the dialog chose.
    StoreProjectData([](LCAProjectData& data) {
        data.serviceLife = 60;
        data.standardsUnit = 1;
        data.gwpStandards.Push({GS::UniString("Passive house"), 500.0});
        data.gwpStandards.Push({GS::UniString("Low energy"), 750.5});
        data.SetFloorSettingsValue(GrossFloorArea, false, 180.0);
        data.SetFloorSettingsValue(GrossFloorArea, true, 210.0);
        data.SetGrossFloorAreaEco(true);
        data.SetFloorSettingsValue(ReferenceFloorArea, false, 150.0);
    });
    // Set inside the script and checked after it: if the dialog never opened, none of the checks
    // inside would run and the test would still pass.
    bool ran = false;
    RunSettings([&](short id) {
        ran = true;
        EXPECT_EQ(GetWindow(id)->title, "Zelvana Settings");
        EXPECT_EQ(GetItem(id, Period)->longValue, 60);
        EXPECT_EQ(GetItem(id, GrossFloorAreaCheck)->longValue, 1);
        EXPECT_DOUBLE_EQ(GetItem(id, GrossFloorAreaEdit)->realValue, 210.0);  // from the evaluation
        EXPECT_FALSE(IsEnabled(id, GrossFloorAreaEdit));
        EXPECT_EQ(GetItem(id, ReferenceFloorAreaCheck)->longValue, 0);
        EXPECT_DOUBLE_EQ(GetItem(id, ReferenceFloorAreaEdit)->realValue, 150.0);
        EXPECT_TRUE(IsEnabled(id, ReferenceFloorAreaEdit));
        // standardsUnit counts from 0 and the popup from 1, so the stored 1 selects entry 2.
        EXPECT_EQ(GetItem(id, Unit)->popupSelected, 2);

        EXPECT_EQ(Column(id, Phases, 2), std::vector<std::string>(std::begin(PhaseCodes), std::end(PhaseCodes)));
        EXPECT_EQ(
            Column(id, Phases, 3),
            (std::vector<std::string>{"Product stage", "Transport", "Use", "Desconstruction/demolition", "Transport",
                                      "Waste processing", "Disposal", "Reuse, Recovery, Recycling potential"}));
        // No phases were stored, so the checked rows are the dialog's defaults: A1-A3, C3 and C4.
        for (short row = 1; row <= 8; ++row) {
            const std::string code = PhaseCodes[row - 1];
            const bool used = code == "A1-A3" || code == "C3" || code == "C4";
            EXPECT_EQ(PhaseIcon(id, row), used ? DG_ICON_CHECKED : DG_ICON_UNCHECKED) << code;
        }
        const auto phases = GetList(id, Phases);
        EXPECT_EQ(phases->headers[1].text, "ID");
        EXPECT_EQ(phases->headers[2].text, "Name");
        // The last column, Name, ends at the list's right edge, so it takes whatever width the
        // first columns leave.
        EXPECT_EQ(phases->tabs[2].end, GetItem(id, Phases)->width);

        EXPECT_EQ(Column(id, Standards, 1), (std::vector<std::string>{"Passive house", "Low energy"}));
        // Values show with two decimals: 750.5 becomes "750.50".
        EXPECT_EQ(Column(id, Standards, 2), (std::vector<std::string>{"500.00", "750.50"}));
        EXPECT_EQ(GetList(id, Standards)->headers[0].text, "Standard name");

        // Outside Teamwork the status row is hidden and the standards list takes its room.
        for (short item : {14, 15, 16, 17, 18})
            EXPECT_FALSE(IsVisible(id, item)) << "item " << item;
        // The hidden row's 34 pixels go to the standards list: Add and Remove drop from 550 to 584
        // and the list grows from 80 to 114; the Teamwork test checks 550 with the row shown.
        EXPECT_EQ(GetItem(id, Add)->top, 550 + 34);
        EXPECT_EQ(GetItem(id, Remove)->top, 550 + 34);
        EXPECT_EQ(GetItem(id, Standards)->height, 80 + 34);
        EXPECT_TRUE(IsEnabled(id, OK));
        // No standard is selected when the dialog opens, so Remove starts disabled.
        EXPECT_FALSE(IsEnabled(id, Remove));
        Click(id, Cancel);
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsDialog, OkCopiesBackAndStoresCancelLeavesTheRestoredData)
{
    // The stored data before any run; each cancelled run must leave it unchanged.
    const LCAProjectData stored = StoredProjectData();
    // DG_CLOSEBOX: the window's close box, which leaves the data as Cancel does.
    for (const short button : {short(Cancel), short(DG_CLOSEBOX), short(OK)}) {
        SCOPED_TRACE(button == OK ? "OK" : button == Cancel ? "Cancel" : "close box");
        // Counted so the cancelled runs can show they added no undo step.
        const size_t undoBefore = Host::ProjectDriver::UndoSteps().size();
        RunSettings([&](short id) {
            EXPECT_TRUE(Type(id, Period, "35"));
            // Phases toggle on their check icon only.
            EXPECT_TRUE(ClickRow(id, Phases, 1, 1));  // A1-A3 off
            EXPECT_TRUE(ClickRow(id, Phases, 8, 1));  // D on
            EXPECT_TRUE(ClickRow(id, Phases, 6, 3));  // the stage name: nothing
            EXPECT_EQ(PhaseIcon(id, 1), DG_ICON_UNCHECKED);
            EXPECT_EQ(PhaseIcon(id, 8), DG_ICON_CHECKED);
            EXPECT_EQ(PhaseIcon(id, 6), DG_ICON_CHECKED);
            // Popup entry 1 maps to standardsUnit 0, checked after OK.
            EXPECT_TRUE(SelectPopUp(id, Unit, 1));
            // Add appends an empty standard and selects it, so the two edits below fill that new
            // row.
            EXPECT_TRUE(Click(id, Add));
            EXPECT_TRUE(Type(id, NameEdit, "DGNB; gold=best"));
            EXPECT_TRUE(Type(id, ValueEdit, "8.5"));
            EXPECT_TRUE(button == DG_CLOSEBOX ? CloseBox(id) : Click(id, button));
        });
        // Whichever button closed it, the dialog must be gone.
        EXPECT_EQ(FindDialog(SettingsLayout), 0);
        const LCAProjectData after = StoredProjectData();
        // Cancelled runs: the add-on's live data goes back to the stored values, and the standard
        // added in the session is gone too.
        if (button != OK) {
            EXPECT_EQ(Host::ProjectDriver::UndoSteps().size(), undoBefore);
            EXPECT_EQ(addOn->projectData.serviceLife, stored.serviceLife);
            EXPECT_EQ(addOn->projectData.usedPhases, stored.usedPhases);
            EXPECT_TRUE(addOn->projectData.gwpStandards.IsEmpty());
            EXPECT_EQ(after.serviceLife, stored.serviceLife);
            continue;
        }
        // OK must write the same result into the add-on's live data and into what is stored.
        for (const LCAProjectData* data : {static_cast<const LCAProjectData*>(&addOn->projectData), &after}) {
            EXPECT_EQ(data->serviceLife, 35);
            // A1-A3 was cleared and D added, while C3 and C4 kept their default check, giving C3,
            // C4, D.
            EXPECT_EQ(data->usedPhases, (GS::Array<GS::UniString>{"C3", "C4", "D"}));
            ASSERT_EQ(data->gwpStandards.GetSize(), 1u);
            // Separators of the stored text survive in a standard's name.
            EXPECT_EQ(data->gwpStandards[0].first, GS::UniString("DGNB; gold=best"));
            EXPECT_DOUBLE_EQ(data->gwpStandards[0].second, 8.5);
        }
        EXPECT_EQ(addOn->projectData.standardsUnit, 0);
    }
}

TEST_F(SettingsDialog, APeriodBelowOneYearIsRefused)
{
    StoreProjectData([](LCAProjectData& data) { data.serviceLife = 40; });
    RunSettings([&](short id) {
        // Zero and a negative number are both refused, and the field falls back to the last
        // accepted value, here the stored 40.
        for (const char* typed : {"0", "-5"}) {
            EXPECT_TRUE(Type(id, Period, typed));
            EXPECT_EQ(GetItem(id, Period)->longValue, 40) << typed;
        }
        // The fallback is the last accepted value, not the stored one: after 1 is accepted, 0
        // leaves 1.
        EXPECT_TRUE(Type(id, Period, "1"));
        EXPECT_TRUE(Type(id, Period, "0"));
        EXPECT_EQ(GetItem(id, Period)->longValue, 1);
        Click(id, OK);
    });
    EXPECT_EQ(StoredProjectData().serviceLife, 1);
}

TEST_F(SettingsDialog, StandardsAreAddedEditedAndRemovedThroughTheSelectedRow)
{
    RunSettings([&](short id) {
        // Remove without a selection, and edits without a row, do nothing.
        EXPECT_FALSE(Click(id, Remove));
        // Add creates a row with an empty name and the value 0 and selects it. That enables Remove
        // and shows the name and value editors over tabs 1 and 2 of that row.
        EXPECT_TRUE(Click(id, Add));
        EXPECT_EQ(Column(id, Standards, 1), std::vector<std::string>{""});
        EXPECT_EQ(Column(id, Standards, 2), std::vector<std::string>{"0.00"});
        EXPECT_TRUE(IsEnabled(id, Remove));
        EXPECT_EQ(GetItem(id, NameEdit)->onTab, 1);
        EXPECT_EQ(GetItem(id, ValueEdit)->onTab, 2);
        EXPECT_TRUE(IsVisible(id, NameEdit));
        EXPECT_EQ(GetItem(id, NameEdit)->height, 18);

        // Typing goes to the selected row, which after each Add is the newest one; "Third" keeps
        // the value 0.
        EXPECT_TRUE(Type(id, NameEdit, "First"));
        EXPECT_TRUE(Click(id, Add));
        EXPECT_TRUE(Type(id, NameEdit, "Second"));
        EXPECT_TRUE(Type(id, ValueEdit, "2"));
        EXPECT_TRUE(Click(id, Add));
        EXPECT_TRUE(Type(id, NameEdit, "Third"));
        EXPECT_EQ(Column(id, Standards, 1), (std::vector<std::string>{"First", "Second", "Third"}));
        EXPECT_EQ(Column(id, Standards, 2), (std::vector<std::string>{"0.00", "2.00", "0.00"}));

        // Selecting a row puts its values into the editors.
        EXPECT_TRUE(ClickRow(id, Standards, 2));
        EXPECT_EQ(GetItem(id, NameEdit)->text, "Second");
        EXPECT_DOUBLE_EQ(GetItem(id, ValueEdit)->realValue, 2.0);
        EXPECT_TRUE(Click(id, Remove));
        EXPECT_EQ(Column(id, Standards, 1), (std::vector<std::string>{"First", "Third"}));
        EXPECT_FALSE(IsEnabled(id, Remove));
        EXPECT_FALSE(IsVisible(id, NameEdit));
        Click(id, OK);
    });
    // After OK the remaining order is First, Third, so index 1 is "Third".
    ASSERT_EQ(addOn->projectData.gwpStandards.GetSize(), 2u);
    EXPECT_EQ(addOn->projectData.gwpStandards[1].first, GS::UniString("Third"));
    EXPECT_EQ(StoredProjectData().gwpStandards.GetSize(), 2u);
}

TEST_F(SettingsDialog, FloorSettingsFollowTheirCheckBoxes)
{
    // The typed 100 and the evaluation's 120 differ, so each switch of the check box shows which
    // value is displayed.
    StoreProjectData([](LCAProjectData& data) {
        data.SetFloorSettingsValue(GrossFloorArea, false, 100.0);
        data.SetFloorSettingsValue(GrossFloorArea, true, 120.0);
    });
    RunSettings([&](short id) {
        EXPECT_DOUBLE_EQ(GetItem(id, GrossFloorAreaEdit)->realValue, 100.0);
        // Checking the box shows the evaluation's 120 and locks the edit.
        EXPECT_TRUE(Click(id, GrossFloorAreaCheck));
        EXPECT_DOUBLE_EQ(GetItem(id, GrossFloorAreaEdit)->realValue, 120.0);
        EXPECT_FALSE(IsEnabled(id, GrossFloorAreaEdit));
        // In evaluation mode the reference floor area is the gross floor area.
        EXPECT_TRUE(Click(id, ReferenceFloorAreaCheck));
        EXPECT_DOUBLE_EQ(GetItem(id, ReferenceFloorAreaEdit)->realValue, 120.0);
        // Unchecking gross makes its field editable again, and the reference, still in evaluation
        // mode, follows each typed gross value: 90 here.
        EXPECT_TRUE(Click(id, GrossFloorAreaCheck));
        EXPECT_TRUE(Type(id, GrossFloorAreaEdit, "90"));
        EXPECT_DOUBLE_EQ(GetItem(id, ReferenceFloorAreaEdit)->realValue, 90.0);
        Click(id, OK);
    });
    // Stored: gross is typed, not from the evaluation, and the reference comes from the
    // evaluation; both end at 90.
    const LCAProjectData stored = StoredProjectData();
    EXPECT_FALSE(stored.IsGrossFloorAreaEco());
    EXPECT_TRUE(stored.IsReferenceFloorAreaEco());
    EXPECT_DOUBLE_EQ(stored.floorSettings[GrossFloorArea], 90.0);
    EXPECT_DOUBLE_EQ(stored.floorSettings[ReferenceFloorArea], 90.0);
}

TEST_F(SettingsDialog, TheTwoSolarBoxesExcludeEachOtherInWhatIsStoredToo)
{
    // An evaluation value of 4000 and a typed value of 1000 are stored; with the evaluation flag
    // set the dialog shows 4000.
    StoreProjectData([](LCAProjectData& data) {
        data.SetSolarPanelsEco(true);
        data.SetFloorSettingsValue(SolarPanels, true, 4000.0);
        data.SetFloorSettingsValue(SolarPanels, false, 1000.0);
    });
    RunSettings([&](short id) {
        EXPECT_EQ(GetItem(id, SolarCheck)->longValue, 1);
        EXPECT_DOUBLE_EQ(GetItem(id, SolarEdit)->realValue, 4000.0);
        EXPECT_FALSE(IsVisible(id, MaxSolarEdit));
        // Checking the limit hides the panel check and edit, clears the panel check and shows the
        // limit edit.
        EXPECT_TRUE(Click(id, MaxSolarCheck));
        EXPECT_FALSE(IsVisible(id, SolarCheck));
        EXPECT_FALSE(IsVisible(id, SolarEdit));
        EXPECT_TRUE(IsVisible(id, MaxSolarEdit));
        EXPECT_TRUE(IsEnabled(id, MaxSolarEdit));
        EXPECT_EQ(GetItem(id, SolarCheck)->longValue, 0);
        EXPECT_TRUE(Type(id, MaxSolarEdit, "12"));
        Click(id, OK);
    });
    // After OK the panels' flag is off and the panels keep their typed 1000, while the limit is on
    // at 12.
    const LCAProjectData stored = StoredProjectData();
    EXPECT_TRUE(stored.IsMaxSolarContribution());
    EXPECT_FALSE(stored.IsSolarPanelsEco());
    EXPECT_DOUBLE_EQ(stored.floorSettings[SolarPanels], 1000.0);
    EXPECT_DOUBLE_EQ(stored.floorSettings[MaxSolarContribution], 12.0);

    // Reopened, the dialog shows what was stored; unchecking the limit brings the panels back.
    RunSettings([&](short id) {
        EXPECT_EQ(GetItem(id, SolarCheck)->longValue, 0);
        EXPECT_EQ(GetItem(id, MaxSolarCheck)->longValue, 1);
        EXPECT_TRUE(Click(id, MaxSolarCheck));
        EXPECT_TRUE(IsVisible(id, SolarCheck));
        EXPECT_TRUE(IsVisible(id, SolarEdit));
        EXPECT_TRUE(IsEnabled(id, SolarEdit));
        EXPECT_FALSE(IsVisible(id, MaxSolarEdit));
        EXPECT_DOUBLE_EQ(GetItem(id, SolarEdit)->realValue, 1000.0);
        // Taking the panels from the evaluation clears the limit's box and flag.
        EXPECT_TRUE(Click(id, MaxSolarCheck));
        EXPECT_TRUE(Click(id, MaxSolarCheck));
        EXPECT_TRUE(Click(id, SolarCheck));
        EXPECT_EQ(GetItem(id, MaxSolarCheck)->longValue, 0);
        Click(id, OK);
    });
    // Reread after OK: the limit's flag is off and the panels come from the evaluation.
    EXPECT_FALSE(StoredProjectData().IsMaxSolarContribution());
    EXPECT_TRUE(StoredProjectData().IsSolarPanelsEco());
}

TEST_F(SettingsDialog, TeamworkRowShowsTheHolderAndReservingEnablesOkInBothWindows)
{
    // Each case fixes a holder of the set and the icon, status text, button text and OK state the
    // row must show for it; every case starts from a new project.
    for (const zelvana_test::TeamworkRowCase& c : zelvana_test::TeamworkRowCases()) {
        SCOPED_TRACE("holder " + std::to_string(c.holder));
        Host::ProjectDriver::NewProject();
        MakeTeamwork(c.holder);
        RunSettings([&](short id) {
            for (short item : {14, 15, 16, 17, 18})
                EXPECT_TRUE(IsVisible(id, item)) << "item " << item;
            // With the row shown, Add stays at 550, 34 above where the hidden row leaves it.
            EXPECT_EQ(GetItem(id, Add)->top, 550);
            EXPECT_EQ(GetItem(id, TWIcon)->iconId, c.icon);
            EXPECT_EQ(GetItem(id, TWText)->text, c.text);
            EXPECT_EQ(GetItem(id, TWButton)->text, c.button);
            EXPECT_EQ(IsEnabled(id, OK), c.ok);
            Click(id, Cancel);
        });
    }

    // The set is free; the palette is open. Reserving from the dialog updates both windows,
    // and another member taking the set disables them again.
    Host::ProjectDriver::NewProject();
    MakeTeamwork(0);
    // The palette stays open through the modal session, so its items can be read while the dialog
    // runs.
    const short palette = OpenPalette();
    ClickRow(palette, 5, 6);
    // The palette's item 9 icon and the enabled state of its item 2 follow the reservation, and
    // each step below checks them alongside the dialog.
    EXPECT_EQ(GetItem(palette, 9)->iconId, 32694);
    EXPECT_FALSE(IsEnabled(palette, 2));
    RunSettings([&](short id) {
        EXPECT_FALSE(IsEnabled(id, OK));
        // Reserving while online gives the set to this user at once: the text, button, OK and the
        // palette all change within the same session.
        EXPECT_TRUE(Click(id, TWButton));
        EXPECT_EQ(GetItem(id, TWText)->text, "Editable");
        EXPECT_EQ(GetItem(id, TWButton)->text, "Release");
        EXPECT_TRUE(IsEnabled(id, OK));
        EXPECT_EQ(GetItem(palette, 9)->iconId, 32695);
        EXPECT_TRUE(IsEnabled(palette, 2));

        EXPECT_TRUE(Click(id, TWButton));  // release
        EXPECT_EQ(GetItem(id, TWText)->text, "Free for reservation");
        EXPECT_EQ(GetItem(palette, 9)->iconId, 32694);
        EXPECT_TRUE(Click(id, TWButton));  // and reserve again
        // A change of owner made on the host while the dialog is open reaches the dialog and the
        // palette without another click.
        EXPECT_TRUE(Host::ProjectDriver::SetLockableOwner("ClassificationsAndProperties", Anna));
        EXPECT_EQ(GetItem(id, TWText)->text, "Reserved by \nAnna Berg");
        EXPECT_FALSE(IsEnabled(id, OK));
        EXPECT_EQ(GetItem(palette, 9)->iconId, 32693);
        EXPECT_FALSE(IsEnabled(palette, 2));
        EXPECT_TRUE(Click(id, Cancel));
    });
}

TEST_F(SettingsDialog, OfflineTheReserveButtonDoesNothing)
{
    MakeTeamwork(0);
    // Offline, the click is handled but no reservation is made: the set's owner stays 0 and OK
    // stays disabled.
    Host::ProjectDriver::Model().teamwork.online = false;
    RunSettings([&](short id) {
        EXPECT_TRUE(Click(id, TWButton));
        EXPECT_EQ(Host::ProjectDriver::Model().FindLockableSet("ClassificationsAndProperties")->owner, 0);
        EXPECT_FALSE(IsEnabled(id, OK));
        Click(id, Cancel);
    });
}

TEST_F(SettingsDialog, ResizingKeepsTheListsFitted)
{
    RunSettings([&](short id) {
        const auto before = GetItem(id, Standards);
        // The standards list grows by the full 100 by 50; OK moves with the bottom right corner,
        // and Period moves only to the right.
        EXPECT_TRUE(ResizeBy(id, 100, 50));
        const auto after = GetItem(id, Standards);
        EXPECT_EQ(after->width, before->width + 100);
        EXPECT_EQ(after->height, before->height + 50);
        EXPECT_EQ(GetItem(id, OK)->left, 400 + 100);
        EXPECT_EQ(GetItem(id, OK)->top, 622 + 50);
        EXPECT_EQ(GetItem(id, Period)->left, 420 + 100);
        // Both lists' last column ends at the new right edge, 680. The standards name column ends
        // 100 short of it, so the value column keeps its width and the name column takes the
        // growth.
        EXPECT_EQ(GetList(id, Phases)->tabs[2].end, 580 + 100);
        EXPECT_EQ(GetList(id, Standards)->tabs[1].end, 580 + 100);
        EXPECT_EQ(GetList(id, Standards)->tabs[0].end, 580 + 100 - 100);
        Click(id, Cancel);
    });
}

TEST_F(SettingsDialog, OkWithAReservationLostUnnoticedKeepsTheDialogOpen)
{
    // This user holds the set, so OK starts enabled.
    MakeTeamwork(Me);
    RunSettings([&](short id) {
        EXPECT_TRUE(IsEnabled(id, OK));
        EXPECT_TRUE(Type(id, Period, "20"));
        // The server gave the set to Anna without the add-on hearing of it.
        Host::ProjectDriver::Model().FindLockableSet("ClassificationsAndProperties")->owner = Anna;
        // OK is handled, but before committing it finds the set held by another member: the dialog
        // stays open, its row shows the new holder and OK disables.
        EXPECT_TRUE(Click(id, OK));
        EXPECT_NE(FindDialog(SettingsLayout), 0);
        EXPECT_EQ(GetItem(id, TWText)->text, "Reserved by \nAnna Berg");
        EXPECT_FALSE(IsEnabled(id, OK));
        EXPECT_TRUE(Click(id, Cancel));
    });
    // Cancel then discards the typed 20, both in the live data and in what is stored.
    EXPECT_EQ(addOn->projectData.serviceLife, 50);
    EXPECT_EQ(StoredProjectData().serviceLife, 50);
}
