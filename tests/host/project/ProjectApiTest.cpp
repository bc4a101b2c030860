// The ACAPI functions over the stand-in project: what they report, and what they refuse the
// way the real host refuses it (outside an undoable command, without a Teamwork reservation,
// on locked layers and elements) with nothing changed.
#include "ProjectDriver.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Host;

namespace {

// Every test reopens this example in SetUp, so the counts and indices asserted below (eight plan
// elements, three wall skins, library part 4, material properties) hold only for its contents.
const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

GSErrCode Undoable(const std::function<GSErrCode()>& f)
{
    // The name given here is what UndoSteps records for a command that succeeds. The result is
    // whatever f returns, so returning an error from f fails the whole command and undoes its
    // changes.
    return ACAPI_CallUndoableCommand("test", f);
}

API_PropertyGroup NewGroup(const char* name)
{
    // Only the name is set, and the GUID is left for the create call to fill in. A name already
    // used in the example makes creation fail with APIERR_NAMEALREADYUSED.
    API_PropertyGroup g;
    g.name = name;
    return g;
}

API_PropertyDefinition NewDefinition(const API_Guid& group, const char* name)
{
    // An editable, single, string-valued definition. The GUID is left unset, and a successful
    // create writes it back into the struct, as checked further down.
    API_PropertyDefinition d;
    d.groupGuid = group;
    d.name = name;
    d.description = "LCAID=\"X\"";
    d.collectionType = API_PropertySingleCollectionType;
    d.valueType = API_PropertyStringValueType;
    d.canValueBeEditable = true;
    return d;
}

class ProjectApi : public testing::Test {
protected:
    // Reopening the file before each test discards model changes made directly by the previous
    // test, such as teamwork flags, locked layers and a changed current database.
    void SetUp() override { ProjectDriver::OpenFile(examplePath); }

    Element& ElementOfType(int type)
    {
        // Returns the first element of that type as a reference into Model().elements. The
        // reference dangles once that vector reallocates, so the tests look the element up again
        // after changing things rather than keep it.
        for (auto& e : ProjectDriver::Model().elements)
            if (e.type == type)
                return e;
        throw std::runtime_error("no such element");
    }
};

}  // namespace

TEST_F(ProjectApi, ChangesOutsideAnUndoableCommandAreRefusedAndChangeNothing)
{
    // A full copy of the model, so the comparison at the end covers every list, not just the ones
    // touched.
    Project before = ProjectDriver::Model();
    API_PropertyGroup group = NewGroup("New");
    EXPECT_EQ(ACAPI_Property_CreatePropertyGroup(group), APIERR_NEEDSUNDOSCOPE);
    API_PropertyDefinition def =
        NewDefinition(ProjectDriver::ToApiGuid(ProjectDriver::Model().propertyGroups[0].guid), "New");
    EXPECT_EQ(ACAPI_Property_CreatePropertyDefinition(def), APIERR_NEEDSUNDOSCOPE);
    API_ClassificationSystem sys;
    sys.name = "S";
    EXPECT_EQ(ACAPI_Classification_CreateClassificationSystem(sys), APIERR_NEEDSUNDOSCOPE);
    API_Attr_Head head;
    head.typeID = API_BuildingMaterialID;
    head.index = 1;
    GS::Array<API_PropertyDefinition> defs;
    GS::Array<API_Property> props;
    // Reading properties is allowed outside a command; only the writes in this test need the undo
    // scope.
    ASSERT_EQ(ACAPI_Attribute_GetPropertyDefinitions(head, API_PropertyDefinitionFilter_All, defs), NoError);
    ASSERT_EQ(ACAPI_Attribute_GetPropertyValues(head, defs, props), NoError);
    EXPECT_EQ(ACAPI_Attribute_SetProperties(head, props), APIERR_NEEDSUNDOSCOPE);
    // The memo is never filled. The call must be refused on scope before its contents matter.
    API_ElementMemo memo;
    EXPECT_EQ(ACAPI_Element_ChangeMemo(ProjectDriver::ToApiGuid(ElementOfType(ObjectElement).guid), APIMemoMask_AddPars,
                                       &memo),
              APIERR_NEEDSUNDOSCOPE);
    EXPECT_EQ(ProjectDriver::Model(), before);
    // A refused call records no undo step.
    EXPECT_TRUE(ProjectDriver::UndoSteps().empty());
}

TEST_F(ProjectApi, NestedUndoableCommandIsRefused)
{
    GSErrCode inner = NoError;
    // Only the inner call is refused. The outer command still succeeds and is the single step
    // recorded.
    EXPECT_EQ(Undoable([&] {
                  inner = ACAPI_CallUndoableCommand("inner", [] { return NoError; });
                  return NoError;
              }),
              NoError);
    EXPECT_EQ(inner, APIERR_REFUSEDCMD);
    ASSERT_EQ(ProjectDriver::UndoSteps().size(), 1u);
    EXPECT_EQ(ProjectDriver::UndoSteps()[0], "test");
}

TEST_F(ProjectApi, FailedCommandLeavesNoTrace)
{
    Project before = ProjectDriver::Model();
    // The group is created successfully inside the command, but the command's error makes the host
    // roll it back. No undo step is left either.
    EXPECT_EQ(Undoable([] {
                  API_PropertyGroup g = NewGroup("Half");
                  EXPECT_EQ(ACAPI_Property_CreatePropertyGroup(g), NoError);
                  return APIERR_GENERAL;
              }),
              APIERR_GENERAL);
    EXPECT_EQ(ProjectDriver::Model(), before);
    EXPECT_TRUE(ProjectDriver::UndoSteps().empty());
}

TEST_F(ProjectApi, GroupAndDefinitionNamesAreUnique)
{
    ASSERT_EQ(Undoable([] {
                  // "LCA Material" and "Service Year" exist in the example. The group name is
                  // checked across all groups, while a definition name is only refused within its
                  // own group.
                  API_PropertyGroup g = NewGroup("LCA Material");
                  EXPECT_EQ(ACAPI_Property_CreatePropertyGroup(g), APIERR_NAMEALREADYUSED);
                  GS::Array<API_PropertyGroup> groups;
                  ACAPI_Property_GetPropertyGroups(groups);
                  API_PropertyDefinition d = NewDefinition(groups[0].guid, "Service Year");
                  EXPECT_EQ(ACAPI_Property_CreatePropertyDefinition(d), APIERR_NAMEALREADYUSED);
                  d.name = "Another";
                  EXPECT_EQ(ACAPI_Property_CreatePropertyDefinition(d), NoError);
                  EXPECT_FALSE(d.guid.IsNull());
                  API_PropertyDefinition again = d;
                  // The copy starts from a null GUID like a fresh definition. Creating it in
                  // groups[1] succeeds although the name matches.
                  again.guid = APINULLGuid;
                  again.groupGuid = groups[1].guid;
                  EXPECT_EQ(ACAPI_Property_CreatePropertyDefinition(again), NoError);  // same name, other group
                  return NoError;
              }),
              NoError);
    // New definitions are appended to the end of their group's list.
    EXPECT_EQ(ProjectDriver::Model().propertyGroups[0].definitions.back().name, "Another");
}

TEST_F(ProjectApi, LockableSetsKeepTheirGuidFromProjectToProject)
{
    // An add-on keeps the set GUIDs it was given; the next Teamwork project must answer the same.
    auto setGuids = [] {
        // Each call builds a fresh project with teamwork on, so the second round cannot reuse
        // anything held by the first.
        ProjectDriver::NewProject();
        Project& p = ProjectDriver::Model();
        p.teamwork.enabled = true;
        p.AddMissingEssentials();
        return std::vector<API_Guid>{ACAPI_Teamwork_FindLockableObjectSet("ClassificationsAndProperties"),
                                     ACAPI_Teamwork_FindLockableObjectSet("BuildingMaterials"),
                                     ACAPI_Teamwork_FindLockableObjectSet("LayerSettings")};
    };
    const std::vector<API_Guid> first = setGuids();
    const std::vector<API_Guid> second = setGuids();
    ASSERT_EQ(first.size(), 3u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(first[i].IsNull());
        EXPECT_EQ(first[i], second[i]);
        // Comparing each set only with the ones before it checks all three pairs for distinct
        // GUIDs once.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(first[i], first[j]);
    }
}

TEST_F(ProjectApi, TeamworkGuardsPropertiesAndMaterialsUntilReserved)
{
    Project& p = ProjectDriver::Model();
    p.teamwork.enabled = true;
    p.teamwork.members = {{1, "me", "Me"}, {2, "other", "Other One"}};
    // With userId 1 the current user is the member "me". Reservations made through the ACAPI are
    // held by member 1.
    p.info.userId = 1;
    p.AddMissingEssentials();
    Project before = p;

    API_Guid cap = ACAPI_Teamwork_FindLockableObjectSet("ClassificationsAndProperties");
    API_Guid bms = ACAPI_Teamwork_FindLockableObjectSet("BuildingMaterials");
    ASSERT_FALSE(cap.IsNull());
    EXPECT_EQ(ACAPI_Teamwork_GetLockableStatus(cap), APILockableStatus_Free);

    API_Attr_Head head;
    head.typeID = API_BuildingMaterialID;
    head.index = 1;
    GS::Array<API_PropertyDefinition> defs;
    GS::Array<API_Property> props;
    ACAPI_Attribute_GetPropertyDefinitions(head, API_PropertyDefinitionFilter_All, defs);
    ACAPI_Attribute_GetPropertyValues(head, defs, props);
    // The change is made on the copies read out of the host. It reaches material 1 only through
    // SetProperties in a command that succeeds, and is checked at the end as
    // buildingMaterials[0].properties[2].
    props[2].value.singleVariant.variant.intValue = 99;
    props[2].isDefault = false;

    // Creating the group needs the properties set and writing the material needs the materials
    // set. Either refusal fails the command and rolls back everything before it.
    auto attempt = [&] {
        return Undoable([&] {
            API_PropertyGroup g = NewGroup("TW");
            if (GSErrCode err = ACAPI_Property_CreatePropertyGroup(g); err != NoError)
                return err;
            return ACAPI_Attribute_SetProperties(head, props);
        });
    };
    EXPECT_EQ(attempt(), APIERR_NOACCESSRIGHT);
    EXPECT_EQ(ProjectDriver::Model(), before);

    // Another member holds the properties: reserving is refused and names the holder.
    ASSERT_TRUE(ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 2));
    GS::PagedArray<short> conflicts;
    // The conflicts list names the members holding the set, here only member 2.
    EXPECT_EQ(ACAPI_Teamwork_ReserveLockable(cap, &conflicts), APIERR_NOTMINE);
    ASSERT_EQ(conflicts.GetSize(), 1u);
    EXPECT_EQ(conflicts[0], 2);
    // Owner 0 frees the set again, which is what lets the next reservation succeed.
    ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 0);

    ASSERT_EQ(ACAPI_Teamwork_ReserveLockable(cap), NoError);
    EXPECT_EQ(ACAPI_Teamwork_GetLockableStatus(cap), APILockableStatus_Editable);
    // The group creation now passes, but the material write fails. The group count staying equal
    // shows the half-done command was rolled back.
    EXPECT_EQ(attempt(), APIERR_NOACCESSRIGHT);  // materials still not reserved; the group is rolled back
    EXPECT_TRUE(ProjectDriver::Model().propertyGroups.size() == before.propertyGroups.size());
    ASSERT_EQ(ACAPI_Teamwork_ReserveLockable(bms), NoError);
    EXPECT_EQ(attempt(), NoError);
    EXPECT_EQ(ProjectDriver::Model().buildingMaterials[0].properties[2].value.items[0].integer, 99);
    EXPECT_EQ(ACAPI_Teamwork_ReleaseLockable(bms), NoError);
    EXPECT_EQ(ACAPI_Teamwork_GetLockableStatus(bms), APILockableStatus_Free);
}

namespace {
// A plain function pointer cannot carry context, so notifications are collected in this global. It
// is cleared before use because it outlives each test.
std::vector<std::pair<API_Guid, short>> heard;
GSErrCode Listener(const API_Guid& id, short owner)
{
    heard.emplace_back(id, owner);
    return NoError;
}
}  // namespace

TEST_F(ProjectApi, ReservationChangesReachTheHandlerOfWatchedSets)
{
    Project& p = ProjectDriver::Model();
    p.teamwork.enabled = true;
    p.teamwork.members = {{1, "me", "Me"}, {2, "other", ""}};
    p.info.userId = 1;
    p.AddMissingEssentials();
    GS::HashSet<API_Guid> watched;
    watched.Add(ACAPI_Teamwork_FindLockableObjectSet("BuildingMaterials"));
    heard.clear();
    // Only changes to sets in watched are delivered, so the ClassificationsAndProperties change
    // below is expected to be skipped.
    ACAPI_Notification_CatchLockableReservationChange(Listener, &watched);
    ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 2);  // not watched
    ProjectDriver::SetLockableOwner("BuildingMaterials", 2);
    ProjectDriver::SetLockableOwner("BuildingMaterials", 0);
    // The set holds one GUID, BuildingMaterials. Reserving it as user 1 gives the third event,
    // with owner 1, after 2 and then 0.
    ACAPI_Teamwork_ReserveLockable(watched.begin()[0]);
    // Passing nullptr stops the notifications, so later tests and reservations no longer reach
    // Listener.
    ACAPI_Notification_CatchLockableReservationChange(nullptr);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].second, 2);
    EXPECT_EQ(heard[1].second, 0);
    EXPECT_EQ(heard[2].second, 1);
}

TEST_F(ProjectApi, PropertyValuesMustFitTheirDefinition)
{
    API_Attr_Head head;
    head.typeID = API_BuildingMaterialID;
    head.index = 2;
    GS::Array<API_PropertyDefinition> defs;
    GS::Array<API_Property> props;
    ASSERT_EQ(ACAPI_Attribute_GetPropertyDefinitions(head, API_PropertyDefinitionFilter_All, defs), NoError);
    ASSERT_EQ(defs.GetSize(), 3u);
    ASSERT_EQ(ACAPI_Attribute_GetPropertyValues(head, defs, props), NoError);
    // The material must hold a value of its own here; otherwise the reset further down would prove
    // nothing.
    EXPECT_FALSE(props[1].isDefault);
    Project before = ProjectDriver::Model();

    GS::Array<API_Property> foreignKey = props;
    // A freshly generated GUID cannot be one the definition knows, so the value no longer fits the
    // definition.
    foreignKey[1].value.singleVariant.variant.guidValue = GS::GenerateGuid();
    GS::Array<API_Property> wrongType = props;
    wrongType[2].value.singleVariant.variant.type = API_PropertyRealValueType;
    // Each attempt runs in its own command, and each must be refused with the model left as it
    // was.
    for (const auto* attempt : {&foreignKey, &wrongType})
        EXPECT_EQ(Undoable([&] { return ACAPI_Attribute_SetProperties(head, *attempt); }), APIERR_BADPROPERTY);
    EXPECT_EQ(ProjectDriver::Model(), before);

    // Marking a value default drops the material's own value.
    GS::Array<API_Property> reset = props;
    // Marking the value as default drops the material's own value, so it reads back as the
    // definition's default GUID.
    reset[1].isDefault = true;
    ASSERT_EQ(Undoable([&] { return ACAPI_Attribute_SetProperties(head, reset); }), NoError);
    ACAPI_Attribute_GetPropertyValues(head, defs, props);
    EXPECT_TRUE(props[1].isDefault);
    EXPECT_EQ(props[1].value.singleVariant.variant.guidValue,
              defs[1].defaultValue.basicValue.singleVariant.variant.guidValue);
}

TEST_F(ProjectApi, MemoChangesAreRefusedOnLockedLayersAndElements)
{
    Element& report = ElementOfType(ObjectElement);  // the chair, on an open layer
    API_Guid guid = ProjectDriver::ToApiGuid(report.guid);
    API_ElementMemo memo;
    ASSERT_EQ(ACAPI_Element_GetMemo(guid, &memo, APIMemoMask_AddPars), NoError);
    // The chair has additional parameters, so the memo must hold a params handle to edit.
    ASSERT_NE(memo.params, nullptr);
    (*memo.params)[0].value.real = 7.5;

    ProjectDriver::Model().layers[0].locked = true;
    // The chair sits on layers[0]. The layer lock is reported as APIERR_LAYERLOCKED, and the
    // element lock is tested separately after the layer is unlocked.
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_ChangeMemo(guid, APIMemoMask_AddPars, &memo); }), APIERR_LAYERLOCKED);
    ProjectDriver::Model().layers[0].locked = false;
    ElementOfType(ObjectElement).locked = true;
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_ChangeMemo(guid, APIMemoMask_AddPars, &memo); }), APIERR_ELEMLOCKED);
    ElementOfType(ObjectElement).locked = false;
    EXPECT_EQ(Undoable([&] { return ACAPI_Element_ChangeMemo(guid, APIMemoMask_AddPars, &memo); }), NoError);
    // Only a command that succeeds writes the parameter into the element's extra data.
    EXPECT_EQ(ElementOfType(ObjectElement).extra->parameters[0].number, 7.5);
    ACAPI_DisposeElemMemoHdls(&memo);
    // Disposing the memo frees its handles and sets params to null.
    EXPECT_EQ(memo.params, nullptr);
}

TEST_F(ProjectApi, ElementListFollowsDatabaseAndFilters)
{
    GS::Array<API_Guid> all, shown;
    ASSERT_EQ(ACAPI_Element_GetElemList(API_ElemType(), &all), NoError);
    // The filter keeps only elements on the floor plan that are shown in 3D.
    ASSERT_EQ(ACAPI_Element_GetElemList(API_ElemType(), &shown, APIFilt_In3D | APIFilt_FromFloorplan), NoError);
    EXPECT_EQ(all.GetSize(), 8u);    // the report object lives in the worksheet
    EXPECT_EQ(shown.GetSize(), 7u);  // the site mesh is not shown in 3D

    GS::Array<API_DatabaseUnId> worksheets;
    ASSERT_EQ(ACAPI_Database(APIDb_GetWorksheetDatabasesID, &worksheets), NoError);
    ASSERT_EQ(worksheets.GetSize(), 1u);
    API_DatabaseInfo ws;
    ws.typeID = APIWind_WorksheetID;
    ws.databaseUnId = worksheets[0];
    ASSERT_EQ(ACAPI_Database_ChangeCurrentDatabase(&ws), NoError);
    GS::Array<API_Guid> objects, fromPlan;
    ACAPI_Element_GetElemList(API_ElemType(API_ObjectID), &objects);
    ASSERT_EQ(objects.GetSize(), 1u);
    ACAPI_Element_GetElemList(API_ElemType(), &fromPlan, APIFilt_In3D | APIFilt_FromFloorplan);
    // The filtered list still reads the floor plan, whatever the current database is.
    EXPECT_EQ(fromPlan.GetSize(), 7u);
    API_Element element;
    element.header.guid = objects[0];
    ASSERT_EQ(ACAPI_Element_Get(&element), NoError);
    EXPECT_EQ(element.object.libInd, 3);
    // The worksheet object is found in the current database, but not when the floor plan is asked
    // for.
    EXPECT_EQ(ACAPI_Element_Get(&element, APIElemMask_FromFloorplan), APIERR_BADID);

    API_DatabaseInfo current;
    ACAPI_Database_GetCurrentDatabase(&current);
    // Neither the list calls nor Get with the floor-plan mask switch the current database back.
    EXPECT_EQ(current.typeID, APIWind_WorksheetID);
}

TEST_F(ProjectApi, QuantitiesReportEachSkin)
{
    const Element& wall = ElementOfType(WallElement);
    API_ElementQuantity quantity;
    GS::Array<API_CompositeQuantity> composites;
    API_Quantities q;
    q.elements = &quantity;
    q.composites = &composites;
    API_QuantitiesMask mask = API_QuantitiesMaskFull();
    API_QuantityPar params;
    ASSERT_EQ(ACAPI_Element_GetQuantities(ProjectDriver::ToApiGuid(wall.guid), &params, &q, &mask), NoError);
    // One entry per skin of the wall's composite. Skin 1 is built from material 3.
    ASSERT_EQ(composites.GetSize(), 3u);
    EXPECT_EQ(composites[1].buildMatIndex, 3);
    EXPECT_DOUBLE_EQ(composites[1].volume, 2.25);
    EXPECT_DOUBLE_EQ(composites[1].projectedArea, 15.0);
}

// What the host draws in the plan only is never in the 3D model, whatever its flag says; every
// kind built in 3D is listed there unless its flag says otherwise.
TEST_F(ProjectApi, KindsOfThePlanAreNotShownIn3D)
{
    // The count includes the worksheet's report object, so the floor plan holds before minus 1.
    // With the nine elements of the example, the unfiltered list is 8 + 13 = 21.
    const std::size_t before = ProjectDriver::Model().elements.size();
    for (int type : {DimensionElement, TextElement, HatchElement, HotspotElement, SectionElement, ElevationElement,
                     InteriorElevationElement, CurtainWallElement, OpeningElement, MorphElement, StairElement,
                     RailingElement, ZoneElement}) {
        Element e;
        e.guid = Guid::Generate();
        e.type = type;
        // Pushed straight into the list on the floor plan, bypassing the ACAPI, with default
        // flags.
        e.database = ProjectDriver::Model().FloorPlan()->guid;
        ProjectDriver::Model().elements.push_back(e);
    }
    GS::Array<API_Guid> all, shown;
    ACAPI_Element_GetElemList(API_ElemType(), &all, APIFilt_FromFloorplan);
    ACAPI_Element_GetElemList(API_ElemType(), &shown, APIFilt_In3D | APIFilt_FromFloorplan);
    EXPECT_EQ(all.GetSize(), before - 1 + 13);  // the report object lives in the worksheet
    EXPECT_EQ(shown.GetSize(), 7u + 6);         // seven of the example, and the six kinds built in 3D
    for (UIndex i = 0; i < shown.GetSize(); ++i) {
        API_Elem_Head head;
        head.guid = shown[i];
        // Every listed GUID must resolve to a header in the current database.
        ASSERT_EQ(ACAPI_Element_GetHeader(&head, 0), NoError);
        // The two checks bound the type ID of every element shown in 3D by its place in the API's
        // enumeration of element types.
        EXPECT_TRUE(head.type.typeID < API_DimensionID || head.type.typeID == API_ZoneID ||
                    head.type.typeID == API_CurtainWallID || head.type.typeID >= API_OpeningID)
            << head.type.typeID;
        EXPECT_LT(head.type.typeID, API_ElevationID);
    }
}

TEST_F(ProjectApi, LibraryPartsAreFoundByUniqueIdOrAnotherRevision)
{
    API_LibPart part;
    // A unique ID is two braced GUIDs joined by a hyphen. The second search changes only the first
    // GUID and is refused with APIERR_BADNAME.
    std::strcpy(part.ownUnID, "{E87C2E41-A5DA-4D30-9833-5BA5C29D91DE}-{00000000-0000-0000-0000-000000000001}");
    part.typeID = APILib_ObjectID;
    ASSERT_EQ(ACAPI_LibraryPart_Search(&part, false), NoError);
    EXPECT_EQ(part.index, 4);
    std::strcpy(part.ownUnID, "{00000000-0000-0000-0000-000000000009}-{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(ACAPI_LibraryPart_Search(&part, false), APIERR_BADNAME);

    API_AddParType** params = nullptr;
    Int32 count = 0;
    // The count must match the number of entries in the returned handle.
    ASSERT_EQ(ACAPI_LibraryPart_GetParams(3, nullptr, nullptr, &count, &params), NoError);
    EXPECT_EQ(static_cast<std::size_t>(count),
              BMGetHandleSize(reinterpret_cast<GSHandle>(params)) / sizeof(API_AddParType));
    EXPECT_STREQ((*params)[4].name, "arr_table_text");
    EXPECT_EQ((*params)[4].typeMod, API_ParArray);
    EXPECT_EQ((*params)[4].dim1, 10);
    // The array handle holds two bytes for each of its 70 empty texts.
    EXPECT_EQ(BMGetHandleSize((*params)[4].value.array), 70 * 2);  // 70 empty texts
    ACAPI_DisposeAddParHdl(&params);
}

TEST_F(ProjectApi, PlacedObjectTakesThePartsDefaults)
{
    API_Element element;
    element.header.type = API_ObjectID;
    API_ElementMemo memo;
    // GetDefaults fills both the element and its memo for an object. Library part 5 is chosen
    // afterwards, and its own two parameters end up on the placed element.
    ASSERT_EQ(ACAPI_Element_GetDefaults(&element, &memo), NoError);
    element.object.libInd = 5;
    element.object.pos = {1.0, 2.0};
    // Refused outside a command. The same element and memo are then passed again inside one.
    EXPECT_EQ(ACAPI_Element_Create(&element, &memo), APIERR_NEEDSUNDOSCOPE);
    ASSERT_EQ(Undoable([&] { return ACAPI_Element_Create(&element, &memo); }), NoError);
    const Element* placed = ProjectDriver::Model().FindElement(ProjectDriver::FromApiGuid(element.header.guid));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->extra->parameters.size(), 2u);
    // The placed element's x comes from pos.x.
    EXPECT_EQ(placed->x, 1.0);
}

TEST_F(ProjectApi, ProjectInfoTellsTeamworkAndUser)
{
    API_ProjectInfo info;
    ASSERT_EQ(ACAPI_ProjectOperation_Project(&info), NoError);
    // The example is read from a named file without teamwork, so it is neither teamwork nor
    // untitled.
    EXPECT_FALSE(info.teamwork);
    EXPECT_FALSE(info.untitled);
    ASSERT_NE(info.location, nullptr);
    EXPECT_EQ(*info.location, "/projects/LCA House.pln");
    // Changing the model directly is enough; the next call reads the flag and the user ID afresh.
    ProjectDriver::Model().teamwork.enabled = true;
    ProjectDriver::Model().info.userId = 3;
    ASSERT_EQ(ACAPI_ProjectOperation_Project(&info), NoError);  // refills, freeing the old texts
    EXPECT_TRUE(info.teamwork);
    EXPECT_EQ(info.userId, 3);
}
