// The building-material LCA dialog run from its menu command as a user runs it, on the example
// house: what it lists and shows, editing the GWP of a phase, the service life and the unit for
// one or several materials, what OK and Cancel leave in the project (and in a saved model
// file), searching, resizing, the owner-drawn swatches, and the Teamwork row.
#include "AddOnTestSupport.hpp"
#include "LCAProperties.hpp"
#include "TeamworkTestSupport.hpp"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace DialogDriver;

namespace {

// Item IDs of the materials dialog layout. Items 13 and 14, checked only by number, belong to the
// Teamwork row together with 10 to 12.
enum : short {
    OK = 1,
    Cancel = 2,
    Search = 3,
    ClearSearch = 4,
    Materials = 5,
    Editable = 6,
    ValueEdit = 8,
    Phases = 9,
    TWButton = 10,
    TWIcon = 11,
    TWText = 12,
    ServiceLife = 18,
    Unit = 21
};

// Layout of the dialog that BuildingMaterialsMenu opens.
constexpr short Layout = 32407;
// Member IDs from the Teamwork support, used as holders of lockable sets; a holder of 0 means the
// set is free.
constexpr int Me = zelvana_test::TeamworkMe, Anna = zelvana_test::TeamworkAnna, Ben = zelvana_test::TeamworkBen;

// The example's materials by attribute index.
constexpr API_AttributeIndex Concrete = 1, Brick = 2, MineralWool = 3, Timber = 4, Gypsum = 5;

// The example house the fixture opens before each test. The expectations rely on its five
// materials and their stored values.
const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

// The five example names in the order the list shows them when no search is set.
const std::vector<std::string> SortedNames = {"Brick Masonry", "Concrete C30/37", "Gypsum Board", "Mineral Wool",
                                              "Timber Cladding"};

// Texts of column `tab` (1-based) of every row of `list`, from top to bottom.
std::vector<std::string> Column(short id, short list, short tab)
{
    std::vector<std::string> texts;
    const std::optional<ListInfo> info = GetList(id, list);
    for (const RowInfo& row : info->rows)
        texts.push_back(row.cells[tab - 1].text);
    return texts;
}

// The row of the material list that shows this name; 0 when none does.
short RowOf(short id, const std::string& name)
{
    // Rows are 1-based. The result is 0 when the name is not listed, for instance when a search
    // hides it.
    const std::vector<std::string> names = Column(id, Materials, 2);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<short>(i + 1);
    return 0;
}

struct Values {
    double gwp = 0.0;  // one phase
    std::string unit;
    int years = 0;
};

// What the project holds for a material, read as the calculation reads it.
Values Stored(API_AttributeIndex material, const char* phase)
{
    // A one-phase set makes v.gwp the value of that phase alone; the density is read and then
    // dropped.
    GS::Array<GS::UniString> phases;
    phases.Push(phase);
    Values v;
    GS::UniString unit;
    double density = 0.0;
    LCAProperties::GetBuildingMaterialProperties(material, LCAProperties::PhaseSet(phases), v.gwp, unit, v.years,
                                                 density);
    v.unit = unit.ToUtf8();
    return v;
}

class MaterialsDialog : public AddOnFixture {
protected:
    void SetUp() override
    {
        AddOnFixture::SetUp();
        // Every test starts on the example house.
        StartOnFile(examplePath);
    }

    // Runs the menu command with the user's actions in `script`; false when the dialog did not run.
    static bool Run(const std::function<void(short)>& script)
    {
        // The script must close the dialog. If it does not, a failure is recorded and Cancel is
        // pressed so that the modal run and the Menu call return. `ran` stays false when the
        // command never opened the dialog.
        bool ran = false;
        OnModal(Layout, [&](short id) {
            ran = true;
            script(id);
            if (FindDialog(Layout) != 0) {
                ADD_FAILURE() << "the script left the dialog open";
                Click(id, Cancel);
            }
        });
        Menu(Zelvana::BuildingMaterialsMenu);
        return ran;
    }

    // A Teamwork project of three members; `materialsHolder` and `propertiesHolder` hold the two
    // sets (0: nobody). No add-on hears of it.
    static void MakeTeamwork(int materialsHolder, int propertiesHolder = 0)
    {
        // Holders are member IDs; a set held by 0 is free.
        zelvana_test::MakeTeamworkProject(
            {{"BuildingMaterials", materialsHolder}, {"ClassificationsAndProperties", propertiesHolder}});
    }

    static Host::Attribute& AddMaterial(const std::string& name, const std::string& materialId)
    {
        // Appends a material with the next 1-based index; the example has five, so the first call
        // gets 6. The returned reference points into the vector, so use it before adding another
        // material.
        Host::Project& p = Host::ProjectDriver::Model();
        Host::Attribute m;
        m.type = Host::BuildingMaterialType;
        m.index = static_cast<int>(p.buildingMaterials.size()) + 1;
        m.guid = Host::Guid::Generate();
        m.name = name;
        m.id = materialId;
        p.buildingMaterials.push_back(m);
        return p.buildingMaterials.back();
    }
};

TEST_F(MaterialsDialog, OpensWithEveryMaterialSortedByNameAndShowsTheSelectedOnesValues)
{
    EXPECT_TRUE(Run([&](short id) {
        // Names sort alphabetically, and the third column shows each row's ID in the same order.
        EXPECT_EQ(GetWindow(id)->title, "Building Materials LCA Settings");
        EXPECT_EQ(Column(id, Materials, 2), SortedNames);
        EXPECT_EQ(Column(id, Materials, 3),
                  (std::vector<std::string>{"BM-BRK-01", "BM-CON-30", "BM-GYP-12", "BM-INS-MW", "BM-TMB-CL"}));
        const auto materials = GetList(id, Materials);
        EXPECT_EQ(materials->headers[1].text, "Name");
        EXPECT_EQ(materials->headers[2].text, "ID");
        // The first column is owner-drawn for the swatches, and the last column ends at the list's
        // right edge.
        EXPECT_TRUE(materials->tabs[0].ownerDraw);
        EXPECT_EQ(materials->tabs[2].end, GetItem(id, Materials)->width);
        const auto phases = GetList(id, Phases);
        EXPECT_EQ(phases->headers[0].text, "Phase");
        EXPECT_EQ(phases->headers[1].text, "Value");
        EXPECT_EQ(phases->tabs[1].end, GetItem(id, Phases)->width);

        // Nothing selected: every phase shows "-" and the editors are off.
        EXPECT_EQ(Column(id, Phases, 1), (std::vector<std::string>{"A1-A3", "C3", "C4"}));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"-", "-", "-"}));
        // The count after "Editable: " is empty when nothing is selected and otherwise gives the
        // number of selected rows.
        EXPECT_EQ(GetItem(id, Editable)->text, "Editable: ");
        for (short item : {Phases, ServiceLife, Unit})
            EXPECT_FALSE(IsEnabled(id, item)) << "item " << item;
        EXPECT_FALSE(IsVisible(id, ValueEdit));
        // Outside Teamwork the status row is hidden and OK is enabled.
        for (short item : {10, 11, 12, 13, 14})
            EXPECT_FALSE(IsVisible(id, item)) << "item " << item;
        EXPECT_TRUE(IsEnabled(id, OK));

        struct Case {
            const char* name;
            std::vector<std::string> values;
            long long years;
            std::string unit;
        };
        // Values show two decimals. Gypsum Board stores nothing, so it shows 0.00 for every phase,
        // a service life of 0 and m3.
        const Case cases[] = {
            {"Concrete C30/37", {"245.30", "1.20", "0.85"}, 60, "m3"},
            {"Mineral Wool", {"1.28", "0.05", "0.00"}, 40, "kg"},
            {"Gypsum Board", {"0.00", "0.00", "0.00"}, 0, "m3"},  // no LCA values at all
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Clicking column 2 of a row selects only that row, so each case shows one material.
            EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, c.name), 2));
            EXPECT_EQ(GetItem(id, Editable)->text, "Editable: 1");
            EXPECT_EQ(Column(id, Phases, 2), c.values);
            EXPECT_EQ(GetItem(id, ServiceLife)->longValue, c.years);
            EXPECT_EQ(GetItem(id, Unit)->text, c.unit);
            for (short item : {Phases, ServiceLife, Unit})
                EXPECT_TRUE(IsEnabled(id, item)) << "item " << item;
        }
        // Rows 1, 2 and 4 give a count of 3. An empty selection returns every phase to "-" and
        // turns the editors off.
        EXPECT_TRUE(SelectRows(id, Materials, {1, 2, 4}));
        EXPECT_EQ(GetItem(id, Editable)->text, "Editable: 3");
        EXPECT_TRUE(SelectRows(id, Materials, {}));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"-", "-", "-"}));
        EXPECT_FALSE(IsEnabled(id, ServiceLife));
        Click(id, Cancel);
    }));
}

TEST_F(MaterialsDialog, OkStoresTheEditsInOneUndoStepAndTheSavedModelKeepsThem)
{
    const size_t undoBefore = Host::ProjectDriver::UndoSteps().size();
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Concrete C30/37"), 2));
        // The value editor sits on the selected phase row's value.
        EXPECT_TRUE(ClickRow(id, Phases, 1, 2));
        EXPECT_TRUE(IsVisible(id, ValueEdit));
        // The editor sits on tab 2 of the phase row and starts at the stored 245.3. Typing updates
        // the list at once, with two decimals.
        EXPECT_EQ(GetItem(id, ValueEdit)->onTab, 2);
        EXPECT_DOUBLE_EQ(GetItem(id, ValueEdit)->realValue, 245.3);
        EXPECT_TRUE(Type(id, ValueEdit, "250.5"));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"250.50", "1.20", "0.85"}));
        // Typed for concrete; the dialog holds it until OK.
        EXPECT_TRUE(Type(id, ServiceLife, "75"));

        // A material without any LCA value gets all three.
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Gypsum Board"), 2));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"0.00", "0.00", "0.00"}));
        // Phase row 3 is C4. Unit pop-up item 2 is the m2 checked after OK.
        EXPECT_TRUE(ClickRow(id, Phases, 3, 2));
        EXPECT_TRUE(Type(id, ValueEdit, "0.4"));
        EXPECT_TRUE(SelectPopUp(id, Unit, 2));
        EXPECT_TRUE(Type(id, ServiceLife, "25"));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"0.00", "0.00", "0.40"}));

        // Back on concrete the edits are there.
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Concrete C30/37"), 2));
        EXPECT_EQ(GetItem(id, ServiceLife)->longValue, 75);
        EXPECT_EQ(Column(id, Phases, 2)[0], "250.50");
        EXPECT_TRUE(Click(id, OK));
    }));
    // Exactly the two edited materials are recorded.
    EXPECT_EQ(addOn->buildingMaterialsDialog.modifiedMaterials, (GS::HashSet<API_AttributeIndex>{Concrete, Gypsum}));
    ASSERT_EQ(Host::ProjectDriver::UndoSteps().size(), undoBefore + 1);
    // All the edits go into one undo step with an empty name.
    EXPECT_EQ(Host::ProjectDriver::UndoSteps().back(), "");

    // Runs on the live project and again after saving and reopening, so the edits must be in the
    // saved data, not only in memory.
    auto check = [](const char* where) {
        SCOPED_TRACE(where);
        const Values concrete = Stored(Concrete, "A1-A3");
        EXPECT_DOUBLE_EQ(concrete.gwp, 250.5);
        EXPECT_EQ(concrete.years, 75);
        EXPECT_EQ(concrete.unit, "m3");
        EXPECT_DOUBLE_EQ(Stored(Concrete, "C3").gwp, 1.2);  // other phases kept
        const Values gypsum = Stored(Gypsum, "C4");
        EXPECT_DOUBLE_EQ(gypsum.gwp, 0.4);
        EXPECT_EQ(gypsum.years, 25);
        EXPECT_EQ(gypsum.unit, "m2");
        // Materials nobody touched keep what they had.
        EXPECT_DOUBLE_EQ(Stored(Brick, "A1-A3").gwp, 210.0);
        EXPECT_EQ(Stored(MineralWool, "A1-A3").unit, "kg");
        EXPECT_EQ(Stored(Timber, "A1-A3").years, 30);
    };
    check("in the project");

    // Saved under the build directory and removed after the check.
    const std::filesystem::path saved = std::filesystem::path(ZELVANA_BINARY_DIR) / "materials-dialog-saved.json";
    Host::ProjectDriver::SaveFile(saved);
    Host::ProjectDriver::NewProject();
    Host::ProjectDriver::OpenFile(saved);
    check("in the saved model file");
    std::filesystem::remove(saved);

    // Reopened, the dialog reads what the project holds.
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Gypsum Board"), 2));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"0.00", "0.00", "0.40"}));
        EXPECT_EQ(GetItem(id, Unit)->text, "m2");
        EXPECT_EQ(GetItem(id, ServiceLife)->longValue, 25);
        Click(id, Cancel);
    }));
    // Opening the dialog again starts with an empty modified set.
    EXPECT_TRUE(addOn->buildingMaterialsDialog.modifiedMaterials.IsEmpty());
}

TEST_F(MaterialsDialog, CancelAndTheCloseBoxChangeNothingOkWithoutEditsOpensOneEmptyStep)
{
    // A copy of the whole model, compared after each button.
    const Host::Project before = Host::ProjectDriver::Model();
    // Cancel and the close box discard edits made to all five materials. OK with no edits still
    // opens one undo step but changes nothing in the model.
    for (const short button : {short(Cancel), short(DG_CLOSEBOX), short(OK)}) {
        SCOPED_TRACE(button == OK ? "OK" : button == Cancel ? "Cancel" : "close box");
        const size_t undoBefore = Host::ProjectDriver::UndoSteps().size();
        EXPECT_TRUE(Run([&](short id) {
            if (button != OK) {
                EXPECT_TRUE(SelectRows(id, Materials, {1, 2, 3, 4, 5}));
                EXPECT_TRUE(Type(id, ServiceLife, "12"));
                EXPECT_TRUE(SelectPopUp(id, Unit, 3));
                EXPECT_TRUE(ClickRow(id, Phases, 2, 2));
                EXPECT_TRUE(Type(id, ValueEdit, "99"));
            }
            EXPECT_TRUE(button == DG_CLOSEBOX ? CloseBox(id) : Click(id, button));
        }));
        EXPECT_EQ(FindDialog(Layout), 0);
        EXPECT_EQ(Host::ProjectDriver::UndoSteps().size(), undoBefore + (button == OK ? 1 : 0));
        EXPECT_TRUE(Host::ProjectDriver::Model() == before);
    }
}

TEST_F(MaterialsDialog, EditsReachEverySelectedMaterialWhichIsRecordedOnce)
{
    EXPECT_TRUE(Run([&](short id) {
        // Brick gets all three edits but is recorded once. Wool gets the unit and the C3 value but
        // not the 55, and timber gets only the 55.
        const short brick = RowOf(id, "Brick Masonry"), wool = RowOf(id, "Mineral Wool"),
                    timber = RowOf(id, "Timber Cladding");
        EXPECT_TRUE(SelectRows(id, Materials, {timber, brick}));
        EXPECT_TRUE(Type(id, ServiceLife, "55"));
        EXPECT_TRUE(SelectRows(id, Materials, {brick, wool}));
        EXPECT_TRUE(SelectPopUp(id, Unit, 2));
        EXPECT_TRUE(ClickRow(id, Phases, 2, 2));  // selects only the phase row
        EXPECT_TRUE(SelectRows(id, Materials, {brick, wool}));
        // Phase row 2 is C3, so 3.25 goes into C3 of brick and wool.
        EXPECT_TRUE(Type(id, ValueEdit, "3.25"));
        EXPECT_TRUE(Click(id, OK));
    }));
    EXPECT_EQ(addOn->buildingMaterialsDialog.modifiedMaterials,
              (GS::HashSet<API_AttributeIndex>{Brick, Timber, MineralWool}));
    EXPECT_EQ(Stored(Brick, "C3").years, 55);
    EXPECT_EQ(Stored(Timber, "C3").years, 55);
    EXPECT_EQ(Stored(MineralWool, "C3").years, 40);
    EXPECT_EQ(Stored(Brick, "C3").unit, "m2");
    EXPECT_EQ(Stored(MineralWool, "C3").unit, "m2");
    EXPECT_EQ(Stored(Timber, "C3").unit, "m2");  // untouched: it was m2 already
    EXPECT_DOUBLE_EQ(Stored(Brick, "C3").gwp, 3.25);
    EXPECT_DOUBLE_EQ(Stored(MineralWool, "C3").gwp, 3.25);
    // Timber was not selected for the value, so its C3 keeps 0.3.
    EXPECT_DOUBLE_EQ(Stored(Timber, "C3").gwp, 0.3);
    EXPECT_DOUBLE_EQ(Stored(Brick, "A1-A3").gwp, 210.0);
}

TEST_F(MaterialsDialog, AServiceLifeBelowOneYearOrBeyondTheNumbersIsRefused)
{
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Concrete C30/37"), 2));
        // 0 and -3 are below one year, and 3000000000 exceeds the largest Int32, 2147483647. Each
        // is refused: the field goes back to the stored 60 and nothing is marked modified.
        for (const char* typed : {"0", "-3", "3000000000"}) {
            EXPECT_TRUE(Type(id, ServiceLife, typed));
            EXPECT_EQ(GetItem(id, ServiceLife)->longValue, 60) << typed;
        }
        EXPECT_TRUE(addOn->buildingMaterialsDialog.modifiedMaterials.IsEmpty());
        // 1 is accepted and stored.
        EXPECT_TRUE(Type(id, ServiceLife, "1"));
        EXPECT_TRUE(Click(id, OK));
    }));
    EXPECT_EQ(Stored(Concrete, "A1-A3").years, 1);
}

TEST_F(MaterialsDialog, SearchMatchesNamesCaseInsensitivelyAndNeverIDs)
{
    EXPECT_TRUE(Run([&](short id) {
        struct Case {
            const char* text;
            std::vector<std::string> names;
        };
        // Matching is case-insensitive on any part of the name. "r" occurs in all five names and
        // "ard" only in "Board". "BM-CON" appears only in an ID, so it lists nothing, and empty
        // text lists everything.
        const Case cases[] = {
            {"conc", {"Concrete C30/37"}},
            {"MINERAL", {"Mineral Wool"}},
            {"r", SortedNames},
            {"ard", {"Gypsum Board"}},
            {"BM-CON", {}},  // only an ID holds it
            {"", SortedNames},
        };
        for (const Case& c : cases) {
            EXPECT_TRUE(Type(id, Search, c.text));
            EXPECT_EQ(Column(id, Materials, 2), c.names) << c.text;
        }
        // A filtered row still edits its own material.
        EXPECT_TRUE(Type(id, Search, "wool"));
        // Row 1 of the filtered list is Mineral Wool, with its stored 40 years.
        EXPECT_TRUE(ClickRow(id, Materials, 1, 2));
        EXPECT_EQ(GetItem(id, ServiceLife)->longValue, 40);
        EXPECT_TRUE(Type(id, ServiceLife, "45"));
        // Changing the search drops the selection and the values it showed.
        EXPECT_TRUE(Type(id, Search, "w"));
        EXPECT_EQ(Column(id, Phases, 2), (std::vector<std::string>{"-", "-", "-"}));
        EXPECT_FALSE(IsEnabled(id, ServiceLife));
        // ClearSearch empties the text and brings every name back. The 45 typed before the
        // selection was dropped is kept for OK.
        EXPECT_TRUE(Click(id, ClearSearch));
        EXPECT_EQ(GetItem(id, Search)->text, "");
        EXPECT_EQ(Column(id, Materials, 2), SortedNames);
        EXPECT_TRUE(Click(id, OK));
    }));
    EXPECT_EQ(Stored(MineralWool, "A1-A3").years, 45);
    EXPECT_EQ(addOn->buildingMaterialsDialog.modifiedMaterials, (GS::HashSet<API_AttributeIndex>{MineralWool}));
}

TEST_F(MaterialsDialog, EqualNamesAreListedInTheReverseOfTheHostsOrderAndPhasesSorted)
{
    // These become indices 6 to 9: Steel ST-1, Aluminium, Steel ST-2 and Steel ST-3.
    AddMaterial("Steel", "ST-1");
    AddMaterial("Aluminium", "AL-1");
    AddMaterial("Steel", "ST-2");
    AddMaterial("Steel", "ST-3");
    // Phases given out of order are listed sorted.
    addOn->projectData.usedPhases = {"C4", "A4", "A1-A3"};
    EXPECT_TRUE(Run([&](short id) {
        // The Steels come as ST-3, ST-2, ST-1, the reverse of their indices, between Mineral Wool
        // and Timber Cladding. Row 7 is therefore ST-2.
        EXPECT_EQ(Column(id, Materials, 3),
                  (std::vector<std::string>{"AL-1", "BM-BRK-01", "BM-CON-30", "BM-GYP-12", "BM-INS-MW", "ST-3", "ST-2",
                                            "ST-1", "BM-TMB-CL"}));
        EXPECT_EQ(Column(id, Phases, 1), (std::vector<std::string>{"A1-A3", "A4", "C4"}));
        // Each row edits the material it shows, whatever the order.
        EXPECT_TRUE(ClickRow(id, Materials, 7, 2));
        EXPECT_TRUE(Type(id, ServiceLife, "33"));
        EXPECT_TRUE(Click(id, OK));
    }));
    // Row 7 is the second "Steel" the host gave, index 8.
    EXPECT_EQ(addOn->buildingMaterialsDialog.modifiedMaterials, (GS::HashSet<API_AttributeIndex>{8}));
    // Read through A4, one of the used phases set above.
    EXPECT_EQ(Stored(8, "A4").years, 33);
}

TEST_F(MaterialsDialog, WithoutUsedPhasesTheMaterialsServiceLifeAndUnitStillShow)
{
    // With no used phases the phase list is empty, but the service life and unit still show.
    addOn->projectData.usedPhases.Clear();
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(GetList(id, Phases)->rows.empty());
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Mineral Wool"), 2));
        EXPECT_EQ(GetItem(id, ServiceLife)->longValue, 40);
        EXPECT_EQ(GetItem(id, Unit)->text, "kg");
        EXPECT_TRUE(Click(id, Cancel));
    }));
}

TEST_F(MaterialsDialog, TheUsersOwnPropertiesOfAMaterialAreLeftAlone)
{
    // A user's property in the add-on's group, even one named as the add-on's GWP, is not the
    // add-on's: it bears no LCAID marker.
    Host::Project& project = Host::ProjectDriver::Model();
    // A string definition of the user's in the add-on's first property group, named like the
    // add-on's GWP property.
    Host::PropertyDefinition own;
    own.guid = Host::Guid::Generate();
    own.name = "GWP (kg/unit)";
    own.description = "supplier's figure";
    own.valueType = Host::StringValue;
    own.defaultValue.items = {Host::Variant::Text("")};
    own.availability = {*Host::Guid::Parse("D23F0824-128B-4F33-8C5C-7FD0A6A3A450")};
    project.propertyGroups[0].definitions.push_back(own);
    // Brick holds the user's value next to the add-on's own.
    project.FindAttribute(Host::BuildingMaterialType, Brick)
        ->properties.push_back({own.guid, Host::PropertyValue{{Host::Variant::Text("A1-A3=999")}}});
    // A copy used to compare the user's definition afterwards.
    const Host::Project before = project;

    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Brick Masonry"), 2));
        // The dialog shows the add-on's 210, not the user's 999.
        EXPECT_EQ(Column(id, Phases, 2)[0], "210.00");
        EXPECT_TRUE(ClickRow(id, Phases, 1, 2));
        EXPECT_TRUE(Type(id, ValueEdit, "205"));
        EXPECT_TRUE(Click(id, OK));
    }));
    EXPECT_DOUBLE_EQ(Stored(Brick, "A1-A3").gwp, 205.0);
    const Host::Attribute* brick = Host::ProjectDriver::Model().FindAttribute(Host::BuildingMaterialType, Brick);
    bool found = false;
    for (const Host::StoredValue& value : brick->properties)
        if (value.definition == own.guid) {
            found = true;
            EXPECT_EQ(value.value.items.at(0).text, "A1-A3=999");
        }
    EXPECT_TRUE(found);
    // Neither the user's value nor the user's definition changed.
    EXPECT_TRUE(*Host::ProjectDriver::Model().FindDefinition(own.guid) == *before.FindDefinition(own.guid));
}

TEST_F(MaterialsDialog, ResizingKeepsTheListsFittedAndTheEditorsUsable)
{
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Concrete C30/37"), 2));
        const auto list = GetItem(id, Materials);
        const auto phases = GetItem(id, Phases);
        const auto ok = GetItem(id, OK);
        const auto life = GetItem(id, ServiceLife);
        // Growing by 100 wide and 50 high widens and heightens the material list. Its last tab
        // still ends at the right edge, and the name tab ends 80 pixels before that. The phase
        // list and the editors beside it move right, the phase list also grows taller, and OK
        // moves right and down.
        EXPECT_TRUE(ResizeBy(id, 100, 50));
        EXPECT_EQ(GetItem(id, Materials)->width, list->width + 100);
        EXPECT_EQ(GetItem(id, Materials)->height, list->height + 50);
        EXPECT_EQ(GetList(id, Materials)->tabs[2].end, list->width + 100);
        EXPECT_EQ(GetList(id, Materials)->tabs[1].end, list->width + 100 - 80);
        EXPECT_EQ(GetItem(id, Phases)->left, phases->left + 100);
        EXPECT_EQ(GetItem(id, Phases)->width, phases->width);
        EXPECT_EQ(GetItem(id, Phases)->height, phases->height + 50);
        EXPECT_EQ(GetItem(id, OK)->left, ok->left + 100);
        EXPECT_EQ(GetItem(id, OK)->top, ok->top + 50);
        EXPECT_EQ(GetItem(id, ServiceLife)->left, life->left + 100);
        // Every move-grow session begun while resizing has been ended.
        EXPECT_EQ(GetWindow(id)->openMoveGrowSessions, 0);
        // The selection is still there, and so are its editors.
        EXPECT_TRUE(Type(id, ServiceLife, "70"));
        EXPECT_TRUE(Click(id, OK));
    }));
    EXPECT_EQ(Stored(Concrete, "A1-A3").years, 70);
}

TEST_F(MaterialsDialog, SwatchesShowTheSurfaceColourAndTheCutFill)
{
    // An image of the material list, written under the build directory and removed at the end.
    const std::filesystem::path png = std::filesystem::path(ZELVANA_BINARY_DIR) / "materials-dialog-swatches.png";
    EXPECT_TRUE(Run([&](short id) {
        // One owner-drawn field per row.
        EXPECT_EQ(Redraw(id, Materials), 5);
        ASSERT_TRUE(SaveItemPNG(id, Materials, png.string()));
        Click(id, Cancel);
    }));
    // Loaded back with cairo as an image of 32 bits per pixel.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.string().c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    // cairo requires a flush before the pixel data is read directly.
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // The pixel at a point of the list's rows (0, 0 at the top left of the first row).
    auto pixel = [&](int x, int y) {
        // Row y starts y times stride bytes into the data, and each pixel takes 4 bytes. Red,
        // green and blue are bits 16-23, 8-15 and 0-7 of the native 32-bit value.
        const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        return std::vector<int>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    // Row 1, Brick Masonry: surface 2 (176, 84, 60); its fill is the brick pattern in pen 3
    // (170, 60, 40) on pen 1 (black); row 2, concrete: surface 1, solid fill in pen 2 (grey).
    EXPECT_EQ(pixel(5 + 35, 10), (std::vector<int>{176, 84, 60}));
    EXPECT_EQ(pixel(5 + 1, 0 + 8), (std::vector<int>{170, 60, 40}));  // row 0 of the pattern: 255
    // Points of row 2 lie 20 pixels below those of row 1.
    EXPECT_EQ(pixel(5 + 35, 20 + 10), (std::vector<int>{190, 190, 185}));
    EXPECT_EQ(pixel(5 + 10, 20 + 10), (std::vector<int>{128, 128, 128}));
    cairo_surface_destroy(image);
    std::filesystem::remove(png);
}

TEST_F(MaterialsDialog, TeamworkRowShowsWhoHoldsTheBuildingMaterials)
{
    // Each case gives a holder together with the icon, text, button label and OK state expected
    // for that holder.
    for (const zelvana_test::TeamworkRowCase& c : zelvana_test::TeamworkRowCases()) {
        SCOPED_TRACE("holder " + std::to_string(c.holder));
        // The other set's holder does not matter here.
        MakeTeamwork(c.holder, c.holder == Me ? Anna : Me);
        EXPECT_TRUE(Run([&](short id) {
            // In Teamwork all of items 10 to 14 are shown.
            for (short item : {10, 11, 12, 13, 14})
                EXPECT_TRUE(IsVisible(id, item)) << "item " << item;
            EXPECT_EQ(GetItem(id, TWIcon)->iconId, c.icon);
            EXPECT_EQ(GetItem(id, TWText)->text, c.text);
            EXPECT_EQ(GetItem(id, TWButton)->text, c.button);
            EXPECT_EQ(IsEnabled(id, OK), c.ok);
            Click(id, Cancel);
        }));
    }
}

TEST_F(MaterialsDialog, ReservingAndReleasingFromTheDialogAndAnotherMemberTakingTheSet)
{
    // The building materials are free, and this member holds the properties.
    MakeTeamwork(0, Me);
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Timber Cladding"), 2));
        EXPECT_TRUE(Type(id, ServiceLife, "35"));
        // Editing is allowed, but OK stays off until the set is reserved.
        EXPECT_FALSE(IsEnabled(id, OK));
        EXPECT_TRUE(Click(id, TWButton));
        EXPECT_EQ(Host::ProjectDriver::Model().FindLockableSet("BuildingMaterials")->owner, Me);
        EXPECT_EQ(GetItem(id, TWText)->text, "Editable");
        EXPECT_EQ(GetItem(id, TWButton)->text, "Release");
        EXPECT_TRUE(IsEnabled(id, OK));
        EXPECT_TRUE(Click(id, TWButton));  // release
        EXPECT_EQ(Host::ProjectDriver::Model().FindLockableSet("BuildingMaterials")->owner, 0);
        EXPECT_FALSE(IsEnabled(id, OK));
        // Another member takes it: the host's reservation-change handler updates the row.
        EXPECT_TRUE(Host::ProjectDriver::SetLockableOwner("BuildingMaterials", Anna));
        EXPECT_EQ(GetItem(id, TWText)->text, "Reserved by \nAnna Berg");
        EXPECT_EQ(GetItem(id, TWButton)->text, "Request");
        EXPECT_TRUE(Host::ProjectDriver::SetLockableOwner("BuildingMaterials", 0));
        EXPECT_EQ(GetItem(id, TWText)->text, "Free for reservation");
        // Reserves again; OK then stores the 35 typed before the first reservation.
        EXPECT_TRUE(Click(id, TWButton));
        EXPECT_TRUE(IsEnabled(id, OK));
        EXPECT_TRUE(Click(id, OK));
    }));
    EXPECT_EQ(Stored(Timber, "A1-A3").years, 35);
    // No alert at any step.
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(MaterialsDialog, OfflineTheReserveButtonDoesNothing)
{
    MakeTeamwork(0, Me);
    // While offline, clicking the button neither reserves the set nor enables OK.
    Host::ProjectDriver::Model().teamwork.online = false;
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(Click(id, TWButton));
        EXPECT_EQ(Host::ProjectDriver::Model().FindLockableSet("BuildingMaterials")->owner, 0);
        EXPECT_FALSE(IsEnabled(id, OK));
        Click(id, Cancel);
    }));
}

TEST_F(MaterialsDialog, OkWithTheReservationLostUnnoticedKeepsTheDialogOpenWithTheEdits)
{
    MakeTeamwork(Me, Me);
    const size_t undoBefore = Host::ProjectDriver::UndoSteps().size();
    EXPECT_TRUE(Run([&](short id) {
        EXPECT_TRUE(ClickRow(id, Materials, RowOf(id, "Concrete C30/37"), 2));
        EXPECT_TRUE(Type(id, ServiceLife, "90"));
        // The server gave the set to Anna without the add-on hearing of it.
        Host::ProjectDriver::Model().FindLockableSet("BuildingMaterials")->owner = Anna;
        // OK finds the set lost. The dialog stays open, the row shows the new holder, OK turns off
        // and the typed 90 remains.
        EXPECT_TRUE(Click(id, OK));
        EXPECT_NE(FindDialog(Layout), 0);
        EXPECT_EQ(GetItem(id, TWText)->text, "Reserved by \nAnna Berg");
        EXPECT_FALSE(IsEnabled(id, OK));
        EXPECT_EQ(GetItem(id, ServiceLife)->longValue, 90);
        // She gives it back; the edits are still there to store.
        EXPECT_TRUE(Host::ProjectDriver::SetLockableOwner("BuildingMaterials", Me));
        EXPECT_TRUE(Click(id, OK));
    }));
    // Only the OK that succeeded adds an undo step.
    EXPECT_EQ(Host::ProjectDriver::UndoSteps().size(), undoBefore + 1);
    EXPECT_EQ(Stored(Concrete, "A1-A3").years, 90);
}

TEST_F(MaterialsDialog, AStoreTheProjectRefusesIsReportedAndLeavesNothingHalfWritten)
{
    // The user made the add-on's GWP definition read-only; making it writable again needs the
    // properties, which Anna holds.
    MakeTeamwork(Me, Anna);
    // The add-on's GWP definition, found by its fixed GUID, is made read-only.
    Host::ProjectDriver::Model().FindDefinition(*Host::Guid::Parse("6B0D549B-6F03-475A-9600-A35A099950D8"))->editable =
        false;
    const Host::Project before = Host::ProjectDriver::Model();
    const size_t undoBefore = Host::ProjectDriver::UndoSteps().size();
    EXPECT_TRUE(Run([&](short id) {
        // Brick and concrete get a service life of 20 and an A1-A3 value of 1; storing the value
        // hits the read-only definition.
        EXPECT_TRUE(SelectRows(id, Materials, {RowOf(id, "Brick Masonry"), RowOf(id, "Concrete C30/37")}));
        EXPECT_TRUE(Type(id, ServiceLife, "20"));
        EXPECT_TRUE(ClickRow(id, Phases, 1, 2));
        EXPECT_TRUE(SelectRows(id, Materials, {RowOf(id, "Brick Masonry"), RowOf(id, "Concrete C30/37")}));
        EXPECT_TRUE(Type(id, ValueEdit, "1"));
        EXPECT_TRUE(Click(id, OK));
    }));
    const std::vector<Alert> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Error - Zelvana");
    EXPECT_EQ(alerts[0].largeText.rfind("The change could not be stored in the project", 0), 0u);
    // No undo step is added and the model equals the copy. The service life of 20 from the same OK
    // is absent as well, so brick keeps its 80.
    EXPECT_EQ(Host::ProjectDriver::UndoSteps().size(), undoBefore);
    EXPECT_TRUE(Host::ProjectDriver::Model() == before);
    EXPECT_EQ(Stored(Brick, "A1-A3").years, 80);
}

}  // namespace
