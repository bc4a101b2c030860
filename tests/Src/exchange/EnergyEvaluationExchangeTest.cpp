/*
 * Exercises the exchange functions directly. It covers registration against the module object,
 * building a result schema from a handle that holds a pointer to an ObjectState, reading a
 * delivery into an EDSResultTarget, taking a delivery into LCAProjectData through undoable stores,
 * and a whole export run by the module. A module object must exist for the registration calls to
 * succeed; when none is constructed, each call returns an error. The project-data tests start from
 * NewProject so that undo steps and stored properties start empty, and Stored reads back what was
 * persisted.
 */
#include "EnergyEvaluationExchange.hpp"

#include "ACAPI/Errors.hpp"
#include "AddOnLoader.hpp"
#include "EnergyEvaluation.hpp"
#include "ACAPI/Undo.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Pins the four command codes at compile time: changing any of them breaks the build instead of a
// test.
static_assert(EDSGetResultSchemaCmd == 0x47525343u && EDSSetResultDataCmd == 0x53524454u);
static_assert(EDSDisableDefaultSimCmd == 0x44445320u && EDSRegisterExportCmd == 0x4C455352u);

// OwnId is the add-on registered as a target; EdsId identifies the module being called.
const API_ModulID OwnId{0x5A454C56u, 0x00000001u};
const API_ModulID EdsId = Host::EnergyEvaluation::ModuleId;

TEST(EnergyEvaluationCalls, RegistrationEnablesTheModuleFirstAndOffersTheMenuText)
{
    Host::EnergyEvaluation eds(false);
    // The module reports itself disabled before registration. Registration must therefore check
    // twice, enable it, then register, in exactly this call order.
    EXPECT_FALSE(IsEcoDesignerStarEnabled(EdsId));
    ASSERT_EQ(RegisterExternalAddonToEDS(OwnId, EdsId), NoError);
    EXPECT_TRUE(eds.IsEnabled());
    EXPECT_EQ(eds.Calls(), (std::vector<std::string>{"IESE", "IESE", "EEDS", "LESR"}));
    ASSERT_EQ(eds.Targets().size(), 1u);
    EXPECT_EQ(eds.Targets()[0].mdid, OwnId);
    EXPECT_EQ(eds.Targets()[0].menuText, "Export to Zelvana");
    EXPECT_EQ(eds.Targets()[0].exportType, 1);

    // Already enabled: no second enabling call; registering again keeps one entry.
    ASSERT_EQ(RegisterExternalAddonToEDS(OwnId, EdsId), NoError);
    EXPECT_EQ(eds.Calls().back(), "LESR");
    EXPECT_EQ(std::count(eds.Calls().begin(), eds.Calls().end(), "EEDS"), 1);
    EXPECT_EQ(eds.Targets().size(), 1u);

    EXPECT_EQ(UnregisterExternalAddonFromEDS(OwnId, EdsId), NoError);
    EXPECT_TRUE(eds.Targets().empty());
    // The module records each id for which the default simulation was disabled.
    EXPECT_EQ(DisableDefaultSimulation(OwnId, EdsId), NoError);
    EXPECT_EQ(eds.DefaultSimulationDisabledFor(), (std::vector<API_ModulID>{OwnId}));
}

TEST(EnergyEvaluationCalls, WithoutTheModuleEveryCallFailsQuietly)
{
    // No EnergyEvaluation object exists in this test, so there is no module to answer these calls.
    EXPECT_FALSE(IsEcoDesignerStarEnabled(EdsId));
    EXPECT_NE(RegisterExternalAddonToEDS(OwnId, EdsId), NoError);
    EXPECT_NE(UnregisterExternalAddonFromEDS(OwnId, EdsId), NoError);
    EXPECT_NE(DisableDefaultSimulation(OwnId, EdsId), NoError);
}

// ---- the result schema -----------------------------------------------------------------------

GS::ObjectState Schema()
{
    // Four lists, each with export off, "Hourly" detail and two fields. The fourth,
    // monthlyBalance, is one the builder must leave unchanged.
    GS::ObjectState schema;
    for (const char* name : {"projectKeyValuesData", "energySourcesFactor", "xlsValues", "monthlyBalance"}) {
        GS::ObjectState& list = schema.AddObject(name);
        list.Add("enableExport", false);
        list.Add("levelOfDetail", GS::UniString("Hourly"));
        list.Add("fields", GS::Array<GS::UniString>{"a", "b"});
    }
    return schema;
}

GSHandle HandleHolding(const GS::ObjectState* object)
{
    // The handle holds the object's address, not a copy, so the object must outlive every use of
    // the handle. Passing nullptr gives a handle that holds a null pointer.
    GSHandle handle = BMAllocateHandle(sizeof object, ALLOCATE_CLEAR, 0);
    std::memcpy(*handle, &object, sizeof object);
    return handle;
}

TEST(EnergyEvaluationSchema, ChangesExactlyTheSixFieldsOfTheThreeLists)
{
    GS::ObjectState incoming = Schema();
    GS::ObjectState answer;
    GSHandle params = HandleHolding(&incoming);
    ASSERT_EQ(EDSBuildResultSchema(params, reinterpret_cast<GSPtr>(&answer)), NoError);
    BMKillHandle(&params);

    // Only the first three lists change, each in two fields: enableExport becomes true and
    // levelOfDetail becomes "Yearly". That is six fields; their field lists and all of
    // monthlyBalance stay as they were.
    GS::ObjectState expected = Schema();
    for (const char* name : {"projectKeyValuesData", "energySourcesFactor", "xlsValues"}) {
        expected.GetObject(name)->Add("enableExport", true);
        expected.GetObject(name)->Add("levelOfDetail", GS::UniString("Yearly"));
    }
    EXPECT_EQ(answer, expected);
    // The builder writes its changes into the answer and leaves the object the handle points to
    // unchanged.
    EXPECT_EQ(incoming, Schema());
}

TEST(EnergyEvaluationSchema, MissingHandleObjectOrResultIsAnErrorNotACrash)
{
    GS::ObjectState incoming = Schema();
    GS::ObjectState answer;
    GSHandle empty = HandleHolding(nullptr);
    // A 2-byte handle is smaller than a pointer, so no pointer may be read from it.
    GSHandle tooSmall = BMAllocateHandle(2, ALLOCATE_CLEAR, 0);
    GSHandle good = HandleHolding(&incoming);
    EXPECT_EQ(EDSBuildResultSchema(nullptr, reinterpret_cast<GSPtr>(&answer)), EDSNoParameterHandle);
    // This ties the named error to the raw code that the add-on test expects for a null handle.
    EXPECT_EQ(EDSNoParameterHandle, static_cast<GSErrCode>(0x81060068u));
    EXPECT_EQ(EDSBuildResultSchema(empty, reinterpret_cast<GSPtr>(&answer)), -7003);
    EXPECT_EQ(EDSBuildResultSchema(tooSmall, reinterpret_cast<GSPtr>(&answer)), -7003);
    EXPECT_EQ(EDSBuildResultSchema(good, nullptr), -7003);
    // None of the four failing calls may write to the answer.
    EXPECT_TRUE(answer.IsEmpty());
    BMKillHandle(&empty);
    BMKillHandle(&tooSmall);
    BMKillHandle(&good);
}

// ---- the result data -------------------------------------------------------------------------

class RecordingTarget : public EDSResultTarget {
public:
    // Each value stays empty until its Take call, so a test can tell "never taken" apart from a
    // taken 0.
    std::optional<double> electricity, area, emission, solar;
    int stores = 0;
    // Setting storeAnswer makes Store fail with that code.
    GSErrCode storeAnswer = NoError;
    void TakeElectricityFactor(double v) override { electricity = v; }
    void TakeAreaAndEmission(double a, double e) override
    {
        area = a;
        emission = e;
    }
    void TakeSolarProduction(double v) override { solar = v; }
    GSErrCode Store() override
    {
        ++stores;
        return storeAnswer;
    }
};

GS::ObjectState Source(const char* name, std::optional<double> factor)
{
    // With no factor, the source carries no carbonFootprint key at all.
    GS::ObjectState s;
    s.Add("source", GS::UniString(name));
    if (factor)
        s.Add("carbonFootprint", *factor);
    return s;
}

GS::ObjectState Quantity(const char* category, double value)
{
    // The category text and the value sit in two nested objects; the key spelling is the one the
    // reader looks up.
    GS::ObjectState q;
    q.AddObject("first").Add("energyCatagoriesToXLSReportDesc", GS::UniString(category));
    q.AddObject("second").Add("values", value);
    return q;
}

// Each part is added only when asked for. Electricity comes as Gas 0.2 and Electricity 0.35; the
// key values are an integer area of 250 and an emission of 1200.0; the quantities come as the
// single thermal block.
GS::ObjectState Data(bool electricity, bool keyValues, std::optional<GS::Array<GS::ObjectState>> quantities)
{
    GS::ObjectState data;
    if (electricity)
        data.AddObject("energySourcesFactor")
            .Add("dataArray", GS::Array<GS::ObjectState>{Source("Gas", 0.2), Source("Electricity", 0.35)});
    if (keyValues) {
        GS::ObjectState& kv = data.AddObject("projectKeyValuesData");
        kv.Add("grossFloorArea", 250);
        kv.Add("co2emission", 1200.0);
    }
    if (quantities) {
        GS::ObjectState block;
        block.Add("xlsQuantities", *quantities);
        data.AddObject("xlsValues").Add("multiThermalBlockXLSData", GS::Array<GS::ObjectState>{block});
    }
    return data;
}

TEST(EnergyEvaluationData, ValuesTakenStoresAndResultPerDelivery)
{
    using Q = GS::Array<GS::ObjectState>;
    struct Case {
        const char* what;
        GS::ObjectState data;
        std::optional<double> electricity, area, solar;
        int stores;
        GSErrCode result;
    };
    // Only the lowercase "electricity" source carries a factor, and the expected result takes
    // none, so the source name must match exactly.
    GS::ObjectState noElectricity;
    noElectricity.AddObject("energySourcesFactor")
        .Add("dataArray", GS::Array<GS::ObjectState>{Source("Gas", 0.2), Source("electricity", 9.0)});
    GS::ObjectState noFactor;
    noFactor.AddObject("energySourcesFactor")
        .Add("dataArray", GS::Array<GS::ObjectState>{Source("Electricity", std::nullopt)});
    GS::ObjectState noBlock;
    noBlock.AddObject("xlsValues").Add("multiThermalBlockXLSData", Q{});
    // Several thermal blocks, with other results around them: the quantities read are the
    // first block's, whatever the later ones hold.
    auto blocks = [](const Q& quantities, int count) {
        // Other keys surround the block list. A reader that looked past the first block would take
        // a solar value of 99.
        GS::ObjectState data = Data(true, true, std::nullopt);
        data.AddObject("monthlyEnergyBalance").Add("january", 1.0);
        GS::ObjectState& xls = data.AddObject("xlsValues");
        xls.Add("unit", GS::UniString("kWh"));
        GS::ObjectState::List& list = xls.AddList("multiThermalBlockXLSData");
        GS::ObjectState first;
        first.Add("xlsQuantities", quantities);
        list.Push(first);
        GS::ObjectState later;
        later.Add("xlsQuantities", Q{Quantity("SolarPhotovoltaic", 99)});
        for (int i = 1; i < count; ++i)
            list.Push(later);
        xls.Add("after", 2);
        return data;
    };

    // Each value group taken gets one store: electricity, key values and solar. A delivery with
    // missing parts still stores what it took. In "key values only", the area 250 is taken and
    // stored once, yet the result is ErrNoSuchElement.
    const Case cases[] = {
        {"key values only", Data(false, true, std::nullopt), std::nullopt, 250.0, std::nullopt, 1,
         GSXML::ErrNoSuchElement},
        {"everything", Data(true, true, Q{Quantity("Heating", 10), Quantity("SolarPhotovoltaic", 3500)}), 0.35, 250.0,
         3500.0, 3, NoError},
        {"without a solar entry", Data(true, true, Q{Quantity("Heating", 10)}), 0.35, 250.0, std::nullopt, 2, NoError},
        {"no quantities at all", Data(true, false, Q{}), 0.35, std::nullopt, std::nullopt, 1, NoError},
        {"no electricity source", noElectricity, std::nullopt, std::nullopt, std::nullopt, 0, GSXML::ErrNoSuchElement},
        {"electricity without a factor reads 0", noFactor, 0.0, std::nullopt, std::nullopt, 1, GSXML::ErrNoSuchElement},
        {"no thermal block", noBlock, std::nullopt, std::nullopt, std::nullopt, 0, GSXML::ErrNoSuchElement},
        {"empty delivery", GS::ObjectState(), std::nullopt, std::nullopt, std::nullopt, 0, GSXML::ErrNoSuchElement},
        {"the first of many blocks", blocks(Q{Quantity("SolarPhotovoltaic", 3500)}, 1000), 0.35, 250.0, 3500.0, 3,
         NoError},
        {"solar in a later block only", blocks(Q{Quantity("Heating", 10)}, 3), 0.35, 250.0, std::nullopt, 2, NoError},
    };
    for (const Case& c : cases) {
        RecordingTarget target;
        EXPECT_EQ(EDSReadResultData(c.data, target), c.result) << c.what;
        EXPECT_EQ(target.electricity, c.electricity) << c.what;
        EXPECT_EQ(target.area, c.area) << c.what;
        EXPECT_EQ(target.solar, c.solar) << c.what;
        EXPECT_EQ(target.stores, c.stores) << c.what;
        // Area and emission arrive in one call, so the emission is checked only when an area was
        // taken.
        if (c.area) {
            EXPECT_EQ(target.emission, 1200.0) << c.what;
        }
    }
}

TEST(EnergyEvaluationData, ADeliveryThatCannotBeStoredReportsTheStoreError)
{
    RecordingTarget target;
    target.storeAnswer = APIERR_NOTMINE;
    // Even with a refused store, the reading goes on through all three value groups, then returns
    // the store's error instead of NoError.
    EXPECT_EQ(EDSReadResultData(Data(true, true, GS::Array<GS::ObjectState>{Quantity("SolarPhotovoltaic", 1)}), target),
              APIERR_NOTMINE);
    EXPECT_EQ(target.stores, 3);
}

// Every call a reading makes, in order, as one text.
class LoggingTarget : public EDSResultTarget {
public:
    // std::to_string prints six decimals, so values that differ in their first six decimals give
    // different logs.
    std::string log;
    void TakeElectricityFactor(double v) override { log += "electricity " + std::to_string(v) + "; "; }
    void TakeAreaAndEmission(double a, double e) override
    {
        log += "area " + std::to_string(a) + " emission " + std::to_string(e) + "; ";
    }
    void TakeSolarProduction(double v) override { log += "solar " + std::to_string(v) + "; "; }
    GSErrCode Store() override
    {
        log += "store; ";
        return NoError;
    }
};

// The readers are given only the part of a delivery they act on: whatever the delivery holds
// around it, or in place of what they look for, they take, store and return what they take from
// the whole delivery converted.
TEST(EnergyEvaluationData, WhatIsLeftOutChangesNothingTaken)
{
    using List = GS::ObjectState::List;
    auto number = [](double v) { return GS::ObjectState::Value(v); };
    auto text = [](const char* v) { return GS::ObjectState::Value(GS::UniString(v)); };
    // An object with 2000 keys, placed wherever the reader expects something smaller or of another
    // kind.
    GS::ObjectState many;
    for (int i = 0; i < 2000; ++i)
        many.Add(GS::String(("k" + std::to_string(i)).c_str()), i);
    GS::ObjectState firstOnly;
    // Each variant breaks one expectation of a quantity. firstOnly has no "second"; numberCategory
    // has a number as its category; listFirst has a list as its "first"; objectValue has an object
    // as its value.
    firstOnly.AddObject("first").Add("energyCatagoriesToXLSReportDesc", GS::UniString("SolarPhotovoltaic"));
    GS::ObjectState numberCategory = Quantity("Heating", 5);
    numberCategory.GetObject("first")->Add("energyCatagoriesToXLSReportDesc", 7);
    GS::ObjectState listFirst;
    listFirst.AddList("first").Push(GS::UniString("SolarPhotovoltaic"));
    GS::ObjectState objectValue = Quantity("SolarPhotovoltaic", 1);
    objectValue.GetObject("second")->Add("values", many);

    // The solar walk's entries: a list of these, or one of them as the "list_value" of an object.
    const std::vector<GS::ObjectState::Value> entries = {
        number(1),
        text("SolarPhotovoltaic"),
        GS::ObjectState::Value(GS::ObjectState()),
        GS::ObjectState::Value(Quantity("Heating", 10)),
        GS::ObjectState::Value(Quantity("SolarPhotovoltaic", 3500)),
        GS::ObjectState::Value(Quantity("solarphotovoltaic", 20)),
        GS::ObjectState::Value(firstOnly),
        GS::ObjectState::Value(numberCategory),
        GS::ObjectState::Value(listFirst),
        GS::ObjectState::Value(objectValue),
        GS::ObjectState::Value(List()),
    };
    std::vector<GS::ObjectState::Value> quantityLists;
    // Gives 11 lists, each ending with a different entry, each paired with the same entry as a
    // "list_value" object: 22 values in all, plus the 3 added below.
    for (std::size_t last = 0; last < entries.size(); ++last) {
        // Every kind of entry before one, and each once last.
        List list;
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (k != last)
                list.Push(entries[k]);
        list.Push(entries[last]);
        quantityLists.emplace_back(list);
        GS::ObjectState single;
        single.Add("list_value", entries[last]);
        quantityLists.emplace_back(single);
    }
    quantityLists.push_back(number(3));
    quantityLists.emplace_back(List());
    quantityLists.emplace_back(many);

    // Each quantity value yields two deliveries. In one, its block is followed by a solar entry of
    // 99 that is not a block; in the other, the block is the object's "list_value". That makes 50
    // deliveries.
    std::vector<GS::ObjectState> deliveries;
    for (const GS::ObjectState::Value& quantities : quantityLists) {
        GS::ObjectState block;
        block.Add("xlsQuantities", quantities);
        block.Add("name", GS::UniString("Block"));
        GS::ObjectState data = Data(true, true, std::nullopt);
        GS::ObjectState& xls = data.AddObject("xlsValues");
        xls.Add("unit", GS::UniString("kWh"));
        List& blocks = xls.AddList("multiThermalBlockXLSData");
        blocks.Push(block);
        blocks.Push(Quantity("SolarPhotovoltaic", 99));
        deliveries.push_back(data);
        // The first thermal block as the one entry of an object.
        data.GetObject("xlsValues")->AddObject("multiThermalBlockXLSData").Add("list_value", block);
        deliveries.push_back(data);
    }
    // The electricity factor and the key values, of every shape in place of what is read.
    const GS::ObjectState::Value odd[] = {number(2), text("Electricity"), GS::ObjectState::Value(List()),
                                          GS::ObjectState::Value(many), GS::ObjectState::Value(GS::ObjectState())};
    // Each odd value yields three deliveries: with the value in place of the emission, the sources
    // and the XLS values; then also in place of the key values, with a mixed dataArray; then with
    // that dataArray as an object.
    for (const GS::ObjectState::Value& v : odd) {
        GS::ObjectState data;
        GS::ObjectState& keyValues = data.AddObject("projectKeyValuesData");
        keyValues.Add("co2emission", v);
        keyValues.Add("grossFloorArea", 12.5);
        keyValues.Add("more", many);
        data.Add("energySourcesFactor", v);
        data.Add("xlsValues", v);
        deliveries.push_back(data);
        data.Add("projectKeyValuesData", v);
        GS::ObjectState& sources = data.AddObject("energySourcesFactor");
        sources.Add("other", many);
        List& list = sources.AddList("dataArray");
        // The first Electricity source has a proper factor. The second has the odd value as its
        // factor; Gas and the large object follow.
        list.Push(Source("Electricity", 0.3));
        list.Push(v);
        GS::ObjectState second = Source("Electricity", 0.4);
        second.Add("carbonFootprint", v);
        list.Push(second);
        list.Push(Source("Gas", 0.1));
        list.Push(many);
        deliveries.push_back(data);
        data.GetObject("energySourcesFactor")->AddObject("dataArray").Add("list_value", second);
        deliveries.push_back(data);
    }
    // For each delivery, both readers must return the same code and make the same calls in the
    // same order.
    for (const GS::ObjectState& data : deliveries) {
        LoggingTarget part, whole;
        const GSErrCode partResult = EDSReadResultData(data, part);
        EXPECT_EQ(partResult, EDSReadWholeResultData(data, whole)) << whole.log;
        EXPECT_EQ(part.log, whole.log);
    }
}

// ---- the delivery taken into the project data ------------------------------------------------

LCAProjectData Stored()
{
    LCAProjectData stored;
    // EXPECT rather than ASSERT, because the function has to return a value.
    EXPECT_EQ(stored.RestoreFromACProperties(), NoError);
    return stored;
}

TEST(EnergyEvaluationProjectData, ADeliveryBecomesStoredEcoValues)
{
    Host::ProjectDriver::NewProject();
    LCAProjectData data;
    // The maximum-solar flag is set beforehand and must be cleared by the delivery.
    data.SetMaxSolarContribution(true);
    // The value set with the false flag must survive, while the true-flag value becomes 250.
    data.SetFloorSettingsValue(GrossFloorArea, false, 99.0);
    GS::ObjectState delivery = Data(true, true, GS::Array<GS::ObjectState>{Quantity("SolarPhotovoltaic", 3500)});
    GSHandle params = HandleHolding(&delivery);
    EXPECT_EQ(EDSTakeResultData(params, data), NoError);
    BMKillHandle(&params);

    // The in-memory data and what was persisted must both hold the delivered values.
    for (const LCAProjectData& d : {data, Stored()}) {
        EXPECT_DOUBLE_EQ(d.GetFloorSettingsValue(ElectricityFactor, true), 0.35);
        EXPECT_DOUBLE_EQ(d.GetFloorSettingsValue(GrossFloorArea, true), 250.0);
        EXPECT_DOUBLE_EQ(d.GetFloorSettingsValue(GrossFloorArea, false), 99.0);  // the typed value stays
        EXPECT_DOUBLE_EQ(d.floorSettings[ReferenceFloorArea], 250.0);
        EXPECT_DOUBLE_EQ(d.GetFloorSettingsValue(OperationalCO2Emission, true), 1200.0);
        EXPECT_DOUBLE_EQ(d.GetFloorSettingsValue(SolarPanels, true), 3500.0);
        EXPECT_TRUE(d.IsElectricityEco() && d.IsGrossFloorAreaEco() && d.IsOperationalCO2EmissionEco() &&
                    d.IsSolarPanelsEco());
        EXPECT_FALSE(d.IsMaxSolarContribution());
    }
    // One store, each in its own undoable command, per value taken.
    EXPECT_EQ(Host::ProjectDriver::UndoSteps().size(), 3u);
}

// The stored floor-settings text lists the Eco values and flags in the order they were first
// set, so the order in which a delivery sets them is part of what it stores.
TEST(EnergyEvaluationProjectData, ValuesAndFlagsEnterTheTablesInDeliveryOrder)
{
    using Keys = GS::Array<FloorSetting>;
    struct Case {
        const char* what;
        GS::ObjectState delivery;
        GSErrCode result;
        Keys ecoValues, ecoFlags;
        std::size_t stores;
    };
    // Flag order differs from value order. With key values only, the values list the area first,
    // while the flags list the emission first. "Everything" adds MaxSolarContribution as the last
    // flag.
    const Case cases[] = {
        {"key values only", Data(false, true, std::nullopt), GSXML::ErrNoSuchElement,
         Keys{GrossFloorArea, OperationalCO2Emission}, Keys{OperationalCO2Emission, GrossFloorArea}, 1},
        {"everything", Data(true, true, GS::Array<GS::ObjectState>{Quantity("SolarPhotovoltaic", 3500)}), NoError,
         Keys{ElectricityFactor, GrossFloorArea, OperationalCO2Emission, SolarPanels},
         Keys{ElectricityFactor, OperationalCO2Emission, GrossFloorArea, SolarPanels, MaxSolarContribution}, 3},
    };
    for (const Case& c : cases) {
        // A new project for each case makes the undo count start from zero.
        Host::ProjectDriver::NewProject();
        LCAProjectData data;
        GSHandle params = HandleHolding(&c.delivery);
        EXPECT_EQ(EDSTakeResultData(params, data), c.result) << c.what;
        BMKillHandle(&params);
        EXPECT_EQ(data.floorSettingsEcoValues.GetKeys(), c.ecoValues) << c.what;
        EXPECT_EQ(data.floorSettingsEco.GetKeys(), c.ecoFlags) << c.what;
        EXPECT_TRUE(data.floorSettingsManualValues.IsEmpty()) << c.what;
        EXPECT_DOUBLE_EQ(data.floorSettings[ReferenceFloorArea], 250.0) << c.what;
        EXPECT_EQ(Host::ProjectDriver::UndoSteps().size(), c.stores) << c.what;
    }
}

TEST(EnergyEvaluationProjectData, NullHandleOrObjectLeavesTheDataAlone)
{
    Host::ProjectDriver::NewProject();
    LCAProjectData data;
    GSHandle empty = HandleHolding(nullptr);
    // A null handle and a handle holding a null pointer give different errors, and neither adds an
    // undo step.
    EXPECT_EQ(EDSTakeResultData(nullptr, data), EDSNoParameterHandle);
    EXPECT_EQ(EDSTakeResultData(empty, data), EDSNoObjectState);
    BMKillHandle(&empty);
    EXPECT_FALSE(data.IsGrossFloorAreaEco());
    EXPECT_TRUE(Host::ProjectDriver::UndoSteps().empty());
}

TEST(EnergyEvaluationProjectData, ARefusedStoreIsReportedAndNothingChangesInMemory)
{
    Host::ProjectDriver::NewProject();
    LCAProjectData data;
    data.SetFloorSettingsValue(GrossFloorArea, true, 10.0);
    // A value of 10 is stored first, so the refused delivery can be shown to leave both memory and
    // storage at 10.
    ASSERT_EQ(data.StoreToACProperties(), NoError);
    const LCAProjectData before = data;
    GS::ObjectState delivery = Data(true, true, std::nullopt);
    GSHandle params = HandleHolding(&delivery);
    // The delivery runs inside another undoable command, and its store is answered with
    // APIERR_REFUSEDCMD.
    GSErrCode result = NoError;
    // The host refuses a store while another command runs: the delivery must not look stored.
    ASSERT_EQ(ACAPI_CallUndoableCommand("other",
                                        [&]() -> GSErrCode {
                                            result = EDSTakeResultData(params, data);
                                            return NoError;
                                        }),
              NoError);
    BMKillHandle(&params);
    EXPECT_EQ(result, APIERR_REFUSEDCMD);
    EXPECT_DOUBLE_EQ(data.GetFloorSettingsValue(GrossFloorArea, true), 10.0);
    EXPECT_FALSE(data.IsElectricityEco());
    EXPECT_EQ(data.floorSettings[GrossFloorArea], before.floorSettings[GrossFloorArea]);
    EXPECT_DOUBLE_EQ(Stored().GetFloorSettingsValue(GrossFloorArea, true), 10.0);
}

// ---- an export run from the stand-in energy-evaluation module --------------------------------

TEST(EnergyEvaluationExport, SchemaFirstThenOnlyTheWantedLists)
{
    Host::EnergyEvaluation eds(true);
    const API_ModulID addOnId{0x5A454C56u, 2};
    RecordingTarget target;
    std::vector<std::string> received;
    // Routes the schema command to the builder; any other command is treated as a data delivery
    // and read into the target, or answered with -7003 when the handle holds no object.
    Host::InstallForeignAddOn(addOnId, [&](GSType cmd, Int32, GSHandle params, GSPtr result, bool) -> GSErrCode {
        if (cmd == EDSGetResultSchemaCmd) {
            received.push_back("GRSC");
            return EDSBuildResultSchema(params, result);
        }
        received.push_back("SRDT");
        const GS::ObjectState* data = EDSObjectStateOf(params);
        return data != nullptr ? EDSReadResultData(*data, target) : -7003;
    });
    GS::ObjectState results = Data(true, true, GS::Array<GS::ObjectState>{Quantity("SolarPhotovoltaic", 4200)});
    // monthlyBalance stays disabled in the built schema, so it must not reach the data call.
    results.AddObject("monthlyBalance").Add("january", 1.0);
    eds.SetResults(results);

    Host::EnergyEvaluation::ExportRun run = eds.ExportTo(addOnId);
    // The handler is removed right after the run, so later tests cannot reach the lambda's
    // references to this test's locals.
    Host::RemoveForeignAddOn(addOnId);
    EXPECT_EQ(received, (std::vector<std::string>{"GRSC", "SRDT"}));
    EXPECT_EQ(run.schemaResult, NoError);
    EXPECT_EQ(run.dataResult, NoError);
    EXPECT_TRUE(run.dataDelivered);
    EXPECT_FALSE(run.dataSent.Contains("monthlyBalance"));
    EXPECT_TRUE(run.dataSent.Contains("xlsValues"));
    EXPECT_EQ(target.solar, 4200.0);
    EXPECT_EQ(target.area, 250.0);
}

}  // namespace
