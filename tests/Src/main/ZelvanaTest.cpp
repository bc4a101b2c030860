// The main object and the callbacks around it: start-up and shut-down, project events, menu
// commands and their undo steps, reservation changes.
#include "AddOnMain.hpp"
#include "LCAMaterialProperties.hpp"
#include "LCAModelBuilder.hpp"
#include "TestAddOn.hpp"

#include "AddOnLoader.hpp"
#include "ProcessWindowDriver.hpp"
#include "USystem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Module ID under which the energy-evaluation add-on is installed below; commands sent to this ID
// reach the handler given at install.
const API_ModulID EcoDesignerStar{0x47732F64, 0x4A819AE7};

// Stands in for the energy-evaluation add-on and records the commands it receives.
class EnergyEvaluationStandIn {
public:
    // Installs a handler under that module ID that records each command code and answers NoError.
    // The destructor removes it, so the handler, which captures this, never outlives the object.
    EnergyEvaluationStandIn()
    {
        Host::InstallForeignAddOn(EcoDesignerStar, [this](GSType cmd, Int32, GSHandle, GSPtr, bool) {
            commands.push_back(cmd);
            return NoError;
        });
    }
    ~EnergyEvaluationStandIn() { Host::RemoveForeignAddOn(EcoDesignerStar); }

    // Counts the recorded commands equal to the four-character code; `code` must be a four-letter
    // literal plus its terminator, as in "LESR".
    int Count(const char (&code)[5]) const
    {
        int n = 0;
        for (GSType cmd : commands)
            n += cmd == static_cast<GSType>(APIFourCharCode(code)) ? 1 : 0;
        return n;
    }

    std::vector<GSType> commands;
};

// Calls the add-on's menu handler directly, as the host would for item `item` of menu resource
// `menu`. The item defaults to 1, the only item the handlers act on.
GSErrCode Menu(short menu, short item = 1)
{
    API_MenuParams params;
    params.menuItemRef.menuResID = menu;
    params.menuItemRef.itemIndex = item;
    return MenuHandler(&params);
}

class MainObject : public AddOnTest {
protected:
    void SetUp() override
    {
        AddOnTest::SetUp();
        // Clears the process window log so that each test's log checks see only what that test
        // caused.
        Host::ProcessWindowDriver::ClearLog();
    }

    // A project whose stored LCA data has a period of `period` years, with one material.
    void StartStored(int period)
    {
        // Builds a one-material, one-wall project. The lambda captures `period` by value, and
        // Start stores the result into the project's properties, so a later Open notification
        // reads it back.
        LCAModel::Builder b;
        b.AddMaterial("Concrete", 2400, "A1-A3=100", "m3", 60);
        b.AddElement(Host::WallElement, 1, {{1, 1.0, 1.0}});
        Start(b.project, [period](LCAProjectData& data) { data.serviceLife = period; });
    }

    // Number of undo steps the project driver has recorded; tests compare it before and after a
    // command.
    size_t UndoSteps() const { return Host::ProjectDriver::UndoSteps().size(); }
};

TEST_F(MainObject, FreeDataLeavesNoMainObjectAndTheCallbacksCheckForIt)
{
    // Played here without a loader: the menus and services were never registered, so only the
    // main object and the palette registration are looked at.
    Initialize();
    // Initialize creates the main object and registers the palette; the loop looks for a
    // registration with the palette's layout ID and the control flags 503.
    ASSERT_NE(addOn, nullptr);
    bool registered = false;
    for (const auto& window : DialogDriver::RegisteredWindows())
        registered = registered || (window.referenceId == MainPalette::LayoutId && window.controlFlags == 503);
    EXPECT_TRUE(registered);

    // FreeData deletes the main object, sets the pointer to null and unregisters the palette.
    EXPECT_EQ(FreeData(), NoError);
    EXPECT_EQ(addOn, nullptr);
    EXPECT_TRUE(DialogDriver::RegisteredWindows().empty());

    // With no main object, the menu and notification handlers answer 1 without acting, the
    // reservation handler answers NoError, and a second FreeData is harmless.
    EXPECT_EQ(Menu(Zelvana::SettingsMenu), 1);
    EXPECT_EQ(NotificationHandler(APINotify_Open, 0), 1);
    EXPECT_EQ(LockChangeHandlerProc(APINULLGuid, 0), NoError);
    EXPECT_EQ(FreeData(), NoError);  // nothing left to free
    EXPECT_EQ(DialogDriver::PendingModalScripts(32408), 0u);
}

TEST_F(MainObject, OpeningAProjectWithoutLCADataDropsThePreviousProjectsData)
{
    StartStored(40);
    // A reference to the live main object's data, so the handler's reset shows up here.
    LCAProjectData& data = addOn->projectData;
    data.gwpStandards.Push(GS::Pair<GS::UniString, double>("Previous standard", 12.0));
    data.SetGWP(Installations, 777.0);
    data.serviceLife = 70;

    // Both events run on a project with no LCA definitions. Each must reset the data to what a
    // default-constructed LCAProjectData holds, including an empty standards list.
    for (API_NotifyEventID event : {APINotify_Open, APINotify_New}) {
        SCOPED_TRACE(event);
        Host::ProjectDriver::NewProject();  // no LCA definitions at all
        EXPECT_EQ(NotificationHandler(event, 0), NoError);
        const LCAProjectData fresh;
        EXPECT_EQ(data.serviceLife, fresh.serviceLife);
        EXPECT_EQ(data.gwpStandards.GetSize(), 0u);
        EXPECT_EQ(data.GetGWP(Installations), fresh.GetGWP(Installations));
        // Changed again so that the next event's reset can be seen.
        data.serviceLife = 70;
    }
}

TEST_F(MainObject, OpenRestoresFromTheProjectAndNewAndResetDoesNot)
{
    StartStored(40);
    addOn->projectData.serviceLife = 70;
    // Open reads the stored period of 40 over the unsaved 70.
    EXPECT_EQ(NotificationHandler(APINotify_Open, 5), NoError);
    EXPECT_EQ(addOn->projectData.serviceLife, 40);

    addOn->projectData.serviceLife = 70;
    // NewAndReset gives the defaults even though the project still stores 40.
    EXPECT_EQ(NotificationHandler(APINotify_NewAndReset, 0), NoError);
    EXPECT_EQ(addOn->projectData.serviceLife, LCAProjectData().serviceLife);  // the defaults, not 40
}

TEST_F(MainObject, OffersItselfToTheEnergyEvaluationOncePerLoadAndWithdrawsAtQuit)
{
    // Declared before the events so the foreign handler exists while they run; it is removed when
    // the test body ends.
    EnergyEvaluationStandIn eds;
    StartStored(50);
    // Two AllInputFinished events yield one LESR, so the offer is made once per main object; Quit
    // then sends one LESU.
    EXPECT_EQ(NotificationHandler(APINotify_AllInputFinished, 0), NoError);
    EXPECT_EQ(NotificationHandler(APINotify_AllInputFinished, 0), NoError);
    EXPECT_EQ(eds.Count("LESR"), 1);
    EXPECT_EQ(eds.Count("LESU"), 0);
    EXPECT_EQ(NotificationHandler(APINotify_Quit, 0), NoError);
    EXPECT_EQ(eds.Count("LESU"), 1);

    // A main object of a new load offers itself again.
    Stop();
    // A new main object, made without Start, has not made its offer yet, so the LESR count rises
    // to 2.
    addOn = new Zelvana;
    EXPECT_EQ(NotificationHandler(APINotify_AllInputFinished, 0), NoError);
    EXPECT_EQ(eds.Count("LESR"), 2);

    // Events the add-on does not act on change nothing and answer 0.
    const size_t before = eds.commands.size();
    for (API_NotifyEventID event : {APINotify_Save, APINotify_Close, APINotify_ChangeWindow, APINotify_ChangeFloor})
        EXPECT_EQ(NotificationHandler(event, 0), NoError);
    EXPECT_EQ(eds.commands.size(), before);
}

TEST_F(MainObject, SettingsCommandCancelKeepsTheRestoredDataAndOKStoresIt)
{
    StartStored(40);
    addOn->projectData.serviceLife = 70;  // not stored: the command reads the project first
    // Undo steps before the commands: Cancel must add none and OK exactly one.
    const size_t steps = UndoSteps();

    short seenPeriod = 0;
    // The script for the settings dialog records the period the dialog received, sets the dialog's
    // own copy to 99 and presses button 2 (Cancel). The copy lives in settingsDialog, apart from
    // projectData, so the 99 must not reach the main data.
    DialogDriver::OnModal(32408, [&](short dialId) {
        seenPeriod = static_cast<short>(addOn->settingsDialog.projectData.serviceLife);
        addOn->settingsDialog.projectData.serviceLife = 99;
        DialogDriver::Click(dialId, 2);
    });
    EXPECT_EQ(Menu(Zelvana::SettingsMenu), NoError);
    // 40 and not 70, because the command restored the stored data before opening the dialog.
    EXPECT_EQ(seenPeriod, 40);
    EXPECT_EQ(addOn->projectData.serviceLife, 40);
    EXPECT_EQ(UndoSteps(), steps);

    // Button 1 (OK) puts 60 into projectData and into the project's properties, as one undo step.
    DialogDriver::OnModal(32408, [&](short dialId) {
        addOn->settingsDialog.projectData.serviceLife = 60;
        DialogDriver::Click(dialId, 1);
    });
    EXPECT_EQ(Menu(Zelvana::SettingsMenu), NoError);
    EXPECT_EQ(addOn->projectData.serviceLife, 60);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // A fresh object read from the properties shows that the value was stored, not only held in
    // memory.
    LCAProjectData stored;
    stored.RestoreFromACProperties();
    EXPECT_EQ(stored.serviceLife, 60);
    // the palette is closed: nothing was recalculated
    EXPECT_TRUE(Host::ProcessWindowDriver::Log().empty());
}

TEST_F(MainObject, SettingsTheProjectRefusesAreReportedAndNotKept)
{
    StartStored(40);
    // The script sets 60 and presses OK; the store that follows is refused.
    DialogDriver::OnModal(32408, [](short dialId) {
        addOn->settingsDialog.projectData.serviceLife = 60;
        DialogDriver::Click(dialId, 1);
    });
    // Run where the project refuses every store: inside a command that is already running.
    ACAPI_CallUndoableCommand("outer", []() -> GSErrCode {
        // Menu still answers NoError; the failure shows up as an alert, not as a return code.
        EXPECT_EQ(Menu(Zelvana::SettingsMenu), NoError);
        return NoError;
    });
    // No pending script means the dialog did open and use up the script.
    EXPECT_EQ(DialogDriver::PendingModalScripts(32408), 0u);
    // Neither the main object nor the properties take the 60.
    EXPECT_EQ(addOn->projectData.serviceLife, 40);
    LCAProjectData stored;
    stored.RestoreFromACProperties();
    EXPECT_EQ(stored.serviceLife, 40);
    const auto alerts = DialogDriver::Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error - Zelvana");
    // rfind from position 0 checks that the text begins with this sentence.
    EXPECT_EQ(alerts[0].largeText.rfind("The change could not be stored in the project", 0), 0u);
}

TEST_F(MainObject, BuildingMaterialsCommandOpensOneUndoStepOnlyOnOK)
{
    StartStored(50);
    const size_t steps = UndoSteps();

    // Cancel adds no undo step.
    DialogDriver::OnModal(32407, [](short dialId) { DialogDriver::Click(dialId, 2); });
    EXPECT_EQ(Menu(Zelvana::BuildingMaterialsMenu), NoError);
    EXPECT_EQ(UndoSteps(), steps);

    DialogDriver::OnModal(32407, [](short dialId) { DialogDriver::Click(dialId, 1); });
    EXPECT_EQ(Menu(Zelvana::BuildingMaterialsMenu), NoError);
    ASSERT_EQ(UndoSteps(), steps + 1);
    // The step opened by OK carries an empty name.
    EXPECT_EQ(Host::ProjectDriver::UndoSteps().back(), "");

    // A modified material is written; an unmodified one in the list is not.
    DialogDriver::OnModal(32407, [](short dialId) {
        // Replaces the dialog's state before OK. Two materials are read from index 1, and the
        // second is relabelled as index 2. Their A1-A3 values are 321 and 654. Only index 1 is
        // marked modified, and the check after the command expects its 321 in the project.
        BuildingMaterialsLCASettingsDialog& dialog = addOn->buildingMaterialsDialog;
        dialog.materials.Clear();
        dialog.materialProperties.Clear();
        dialog.modifiedMaterials.Clear();
        for (API_AttributeIndex index : {1, 1}) {
            API_Attribute material{};
            material.header.typeID = API_BuildingMaterialID;
            material.header.index = index;
            ACAPI_Attribute_Get(&material);
            dialog.materials.Push(material);
        }
        dialog.materials[1].header.index = 2;  // not modified: never written
        for (double gwp : {321.0, 654.0}) {
            GS::Array<API_Property> props;
            LCAProperties::SetBuildingMaterialProperties(props, "A1-A3", &gwp, nullptr, nullptr);
            dialog.materialProperties.Push(props);
        }
        dialog.modifiedMaterials.Add(1);
        DialogDriver::Click(dialId, 1);
    });
    EXPECT_EQ(Menu(Zelvana::BuildingMaterialsMenu), NoError);
    // Each OK opened one step, so there are two in all.
    EXPECT_EQ(UndoSteps(), steps + 2);
    double gwp = 0.0;
    GS::UniString unit;
    int years = 0;
    double density = 0.0;
    GS::Array<GS::UniString> phases;
    phases.Push("A1-A3");
    // Read back as the calculation reads it, with the phase set holding only A1-A3.
    LCAProperties::GetBuildingMaterialProperties(1, LCAProperties::PhaseSet(phases), gwp, unit, years, density);
    EXPECT_EQ(gwp, 321.0);
}

TEST_F(MainObject, MenuItemsOtherThanTheFirstDoNothing)
{
    StartStored(50);
    const size_t steps = UndoSteps();
    // Items 0, 2 and 3 of every menu leave no undo step, no open dialog and no recalculation log.
    for (short menu : {Zelvana::PaletteMenu, Zelvana::BuildingMaterialsMenu, Zelvana::SettingsMenu, Zelvana::InfoMenu,
                       Zelvana::MaterialCO2ReportMenu})
        for (short item : {0, 2, 3})
            EXPECT_EQ(Menu(menu, item), NoError);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(DialogDriver::OpenDialogs().empty());
    EXPECT_TRUE(Host::ProcessWindowDriver::Log().empty());
}

TEST_F(MainObject, MaterialReportCommandRecalculatesBeforeTheDialog)
{
    StartStored(50);
    size_t tableSize = 0;
    // The script for the report dialog captures the table size while the dialog is open, which
    // shows that the recalculation ran first, and then cancels.
    DialogDriver::OnModal(32409, [&](short dialId) {
        tableSize = addOn->layerMaterialGWP.GetSize();
        DialogDriver::Click(dialId, 2);
    });
    EXPECT_EQ(Menu(Zelvana::MaterialCO2ReportMenu), NoError);
    // One entry, from the one material. The sum of 100 agrees with the A1-A3 value of 100 given in
    // StartStored.
    EXPECT_EQ(tableSize, 1u);
    EXPECT_EQ(addOn->palette.componentsSum, 100.0);
    EXPECT_FALSE(Host::ProcessWindowDriver::Log().empty());
}

TEST_F(MainObject, PaletteMenuOpensThenClosesThePalette)
{
    StartStored(50);
    // The first call opens the palette and the second closes it; after closing, the dialog type
    // reads 0 and the layout is no longer found.
    EXPECT_EQ(Menu(Zelvana::PaletteMenu), NoError);
    EXPECT_NE(addOn->palette.GetDialogType(), 0);
    EXPECT_NE(DialogDriver::FindDialog(MainPalette::LayoutId), 0);
    EXPECT_EQ(Menu(Zelvana::PaletteMenu), NoError);
    EXPECT_EQ(addOn->palette.GetDialogType(), 0);
    EXPECT_EQ(DialogDriver::FindDialog(MainPalette::LayoutId), 0);
}

TEST_F(MainObject, InfoCommandOpensTheProductPageWithTheSystemsOpener)
{
    StartStored(50);
    std::vector<std::vector<std::string>> started;
    // Replaces the program starter with one that records argv and reports success. The previous
    // starter is restored before the ASSERTs: a failed ASSERT returns early and would otherwise
    // leave this lambda installed, still referring to a local.
    USystem::ProgramStarter previous = USystem::SetProgramStarter([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    EXPECT_EQ(Menu(Zelvana::InfoMenu), NoError);
    USystem::SetProgramStarter(previous);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(started[0].size(), 2u);
    // Exactly two arguments are passed: the system's default opener and the page address.
    EXPECT_EQ(started[0][0], USystem::DefaultOpener());
    EXPECT_EQ(started[0][1], "https://www.example.com/zelvana");
}

TEST_F(MainObject, AReservationChangeWithEveryWindowClosedDoesNothing)
{
    StartStored(50);
    // With no dialog open, a reservation change opens nothing.
    EXPECT_EQ(LockChangeHandlerProc(APINULLGuid, 3), NoError);
    EXPECT_TRUE(DialogDriver::OpenDialogs().empty());
}

}  // namespace
