// The exchange as the host runs it: the add-on module loaded into the stand-in host, the
// stand-in energy-evaluation module registered beside it, project events and exports played
// as they happen at the host.
#include "AddOnLoader.hpp"
#include "DialogDriverTest.hpp"
#include "EnergyEvaluation.hpp"
#include "LCAProjectData.hpp"
#include "ProjectDriver.hpp"

#include "ACAPI/Errors.hpp"
#include "ACAPI/ProjectOperation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The id in the add-on's mdid.txt: the host reads it from the module's resources when it loads it,
// and the add-on registers under it.
const API_ModulID AddOnId{0x5A656C76u, 0x4C434131u};
// These command codes must equal EDSGetResultSchemaCmd and EDSSetResultDataCmd, which the exchange
// test pins with static_assert.
constexpr GSType GRSC = 0x47525343u;
constexpr GSType SRDT = 0x53524454u;

class EnergyEvaluationAddOn : public DialogDriverTest {
protected:
    // The project is opened before the add-on loads, so the add-on starts with a project. The
    // results are loaded last, so that a delivery has data to send.
    void SetUp() override
    {
        DialogDriverTest::SetUp();
        Host::ProjectDriver::OpenFile(ZELVANA_SOURCE_DIR "/examples/lca-house.json");
        ASSERT_EQ(addOn.Load(), Host::AddOnState::Running);
        std::string error;
        ASSERT_TRUE(eds.LoadResults(ZELVANA_SOURCE_DIR "/examples/lca-house-energy.json", error)) << error;
    }
    void TearDown() override
    {
        // The add-on is unloaded before the base teardown runs, so it never outlives the dialog
        // driver state.
        addOn.Unload();
        DialogDriverTest::TearDown();
    }

    // Counts how often a call name appears in the module's call log. This lets a test require
    // exactly one call across repeated events.
    long Count(const std::string& call) const { return std::count(eds.Calls().begin(), eds.Calls().end(), call); }

    // Reads the values back from the stored project properties, not from the add-on's memory, so
    // the checks see what was actually kept.
    static LCAProjectData Stored()
    {
        LCAProjectData stored;
        stored.RestoreFromACProperties();
        return stored;
    }

    // eds is declared before addOn, so the language builds it first and destroys it after the
    // add-on.
    Host::EnergyEvaluation eds{false};
    Host::AddOnLoader addOn{ZELVANA_BINARY_DIR "/Zelvana.so"};
};

TEST_F(EnergyEvaluationAddOn, RegistersOnceAtTheFirstAllInputFinishedAndWithdrawsAtQuit)
{
    EXPECT_TRUE(eds.Targets().empty());
    // The event fires three times, but registration must happen only once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(addOn.FireProjectEvent(APINotify_AllInputFinished), NoError);
    EXPECT_EQ(Count("LESR"), 1);
    EXPECT_EQ(Count("EEDS"), 1);
    ASSERT_EQ(eds.Targets().size(), 1u);
    EXPECT_EQ(eds.Targets()[0].mdid, AddOnId);
    EXPECT_EQ(eds.Targets()[0].menuText, "Export to Zelvana");

    // Quitting must make one LESU call and leave no registered target.
    EXPECT_EQ(addOn.FireProjectEvent(APINotify_Quit), NoError);
    EXPECT_EQ(Count("LESU"), 1);
    EXPECT_TRUE(eds.Targets().empty());
}

TEST_F(EnergyEvaluationAddOn, AnExportStoresTheValuesAndRefreshesTheOpenPalette)
{
    addOn.FireProjectEvent(APINotify_AllInputFinished);
    ASSERT_EQ(addOn.InvokeMenuItem(32500, 1), NoError);  // the palette
    // FindDialog returns 0 when no such dialog is open.
    short palette = DialogDriver::FindDialog(32406);
    ASSERT_NE(palette, 0);
    // The cell is read before the delivery, so the test can show that the delivery changed it.
    std::string before = DialogDriver::CellText(palette, 5, 2, 6);

    std::string error;
    // The add-on became a target at the AllInputFinished event above; DeliverToAll runs the export
    // to it.
    ASSERT_TRUE(eds.DeliverToAll(error)) << error;

    LCAProjectData stored = Stored();
    EXPECT_DOUBLE_EQ(stored.GetFloorSettingsValue(GrossFloorArea, true), 151.0);
    EXPECT_DOUBLE_EQ(stored.GetFloorSettingsValue(OperationalCO2Emission, true), 1620.0);
    EXPECT_DOUBLE_EQ(stored.GetFloorSettingsValue(ElectricityFactor, true), 0.366);
    EXPECT_DOUBLE_EQ(stored.GetFloorSettingsValue(SolarPanels, true), 3150.0);
    EXPECT_TRUE(stored.IsGrossFloorAreaEco() && stored.IsOperationalCO2EmissionEco() && stored.IsSolarPanelsEco() &&
                stored.IsElectricityEco());
    EXPECT_FALSE(stored.IsMaxSolarContribution());

    // The operational row: solar credit plus the yearly emission over the considered period.
    char expected[64];
    // The text is formatted with two decimals. For example, with a serviceLife of 50 and a solar
    // GWP of −57645, the cell must read "23355.00".
    std::snprintf(expected, sizeof expected, "%.2f", stored.GetSolarGWP() + 1620.0 * stored.serviceLife);
    EXPECT_EQ(DialogDriver::CellText(palette, 5, 2, 6), expected);
    EXPECT_NE(DialogDriver::CellText(palette, 5, 2, 6), before);
}

TEST_F(EnergyEvaluationAddOn, HandlersRefuseMissingHandlesAndObjects)
{
    GS::ObjectState answer;
    // The handle is cleared and sized for one pointer, so it holds a null object pointer.
    GSHandle empty = BMAllocateHandle(sizeof(void*), ALLOCATE_CLEAR, 0);
    // A call without a handle must not ask to stay in memory, while each call with a handle asks
    // once, hence keeps + 2 below.
    int keeps = addOn.KeepInMemoryRequests();
    // Both commands answer a null handle with the same error code.
    EXPECT_EQ(addOn.CallModuleCommand(GRSC, 1, nullptr, reinterpret_cast<GSPtr>(&answer)),
              static_cast<GSErrCode>(0x81060068u));
    EXPECT_EQ(addOn.CallModuleCommand(SRDT, 1, nullptr, nullptr), static_cast<GSErrCode>(0x81060068u));
    EXPECT_EQ(addOn.KeepInMemoryRequests(), keeps);
    EXPECT_EQ(addOn.CallModuleCommand(GRSC, 1, empty, reinterpret_cast<GSPtr>(&answer)), -7003);
    EXPECT_EQ(addOn.CallModuleCommand(SRDT, 1, empty, nullptr), -7003);
    EXPECT_EQ(addOn.KeepInMemoryRequests(), keeps + 2);

    GS::ObjectState schema;
    schema.AddObject("xlsValues").Add("enableExport", false);
    const GS::ObjectState* pointer = &schema;
    // The handle now points at a real schema, but with no result pointer the call still fails.
    std::memcpy(*empty, &pointer, sizeof pointer);
    EXPECT_EQ(addOn.CallModuleCommand(GRSC, 1, empty, nullptr), -7003);  // nowhere to answer
    BMKillHandle(&empty);
    // None of the failing calls wrote an answer or stored any value.
    EXPECT_TRUE(answer.IsEmpty());
    EXPECT_FALSE(Stored().IsGrossFloorAreaEco());
}

}  // namespace
