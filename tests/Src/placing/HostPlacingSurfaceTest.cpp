// What the stand-in host offers for placing report objects: the point input with its refusals,
// favourites with their saved parameters, and favourites in model files.
#include "DialogDriverTest.hpp"
#include "ModelFile.hpp"
#include "ProjectDriver.hpp"
#include "ScratchFolder.hpp"

#include "ACAPinc.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace DialogDriver;

namespace {

// Exercises the host's placing surface directly through the API calls: point input answered from a
// queue filled by QueuePoint or QueuePointCancel, favourites listed and read back with or without
// their parameters, and favourites written to and read from model files. ProjectWithFavourites
// builds the shared project: library part 4 with one length parameter A of 1.0, an object
// favourite "Small report" on the first layer with A set to 0.25, and a lamp favourite.
Host::Project ProjectWithFavourites()
{
    Host::Project p = Host::NewEmptyProject();
    Host::LibraryPart part;
    part.index = 4;
    part.name = "Report";
    part.unId = "{E87C2E41-A5DA-4D30-9833-5BA5C29D91DE}-{1C081D52-65D7-480D-A6BB-B72F3D8A7B0B}";
    Host::Parameter a;
    a.name = "A";
    a.type = Host::LengthParameter;
    a.number = 1.0;
    part.parameters.push_back(a);
    p.libraryParts.push_back(part);
    Host::Favorite f;
    f.name = "Small report";
    f.libraryPart = 4;
    f.layer = p.layers.front().index;
    f.parameters = part.parameters;
    f.parameters[0].number = 0.25;
    p.favorites.push_back(f);
    Host::Favorite lamp;
    lamp.name = "Lamp";
    lamp.elementType = Host::LampElement;
    p.favorites.push_back(lamp);
    return p;
}

}  // namespace

using HostPlacingSurface = DialogDriverTest;

TEST_F(HostPlacingSurface, PointInputTakesTheQueuedAnswerAndRefusesWhereTheHostWould)
{
    Host::ProjectDriver::NewProject();
    API_GetPointType point;
    point.prompt = "Click here";
    // One queued point answers exactly one call.
    QueuePoint(2.0, 3.0);
    ASSERT_EQ(ACAPI_UserInput_GetPoint(&point), NoError);
    EXPECT_EQ(point.pos.x, 2.0);
    EXPECT_EQ(point.pos.y, 3.0);
    EXPECT_EQ(ACAPI_UserInput_GetPoint(&point), APIERR_CANCEL);  // nothing queued: the user cancels
    QueuePointCancel();
    EXPECT_EQ(ACAPI_UserInput_GetPoint(&point), APIERR_CANCEL);
    // Every call, answered or cancelled, records the prompt, so three calls give three entries.
    EXPECT_EQ(Host::ProjectDriver::PointPrompts(),
              (std::vector<std::string>{"Click here", "Click here", "Click here"}));

    // No input while a command changes the model, nor in the 3D window; the answer stays queued.
    QueuePoint(5.0, 5.0);
    GSErrCode inside = NoError;
    // Inside an undoable command the call is refused, and the queued 5,5 stays for the later call
    // in the floor plan.
    ACAPI_CallUndoableCommand("x", [&]() -> GSErrCode {
        inside = ACAPI_UserInput_GetPoint(&point);
        return NoError;
    });
    EXPECT_EQ(inside, APIERR_REFUSEDCMD);
    Host::ProjectDriver::SetCurrentWindow(Host::Model3DWindow);
    EXPECT_EQ(ACAPI_UserInput_GetPoint(&point), APIERR_REFUSEDCMD);
    Host::ProjectDriver::SetCurrentWindow(Host::FloorPlanWindow);
    ASSERT_EQ(ACAPI_UserInput_GetPoint(&point), NoError);
    EXPECT_EQ(point.pos.x, 5.0);
    EXPECT_EQ(ACAPI_UserInput_GetPoint(nullptr), APIERR_BADPARS);
}

TEST_F(HostPlacingSurface, FavouritesListByTypeAndGiveTheirSettings)
{
    Host::ProjectDriver::OpenProject(ProjectWithFavourites());
    short count = -1;
    GS::Array<GS::UniString> names;
    // Favourites are counted by element type: for objects only the object favourite is counted,
    // and for lamps only the lamp favourite.
    ASSERT_EQ(ACAPI_Favorite_GetNum(API_ElemType(API_ObjectID), &count, nullptr, &names), NoError);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(names.GetSize(), 1u);
    EXPECT_EQ(std::string(names[0].ToCStr().Get()), "Small report");
    ASSERT_EQ(ACAPI_Favorite_GetNum(API_ElemType(API_LampID), &count), NoError);
    EXPECT_EQ(count, 1);

    API_Favorite favorite;
    favorite.name = "Small report";
    // Looked up by name; the element gives the favourite's library part 4.
    ASSERT_EQ(ACAPI_Favorite_Get(&favorite), NoError);
    EXPECT_EQ(favorite.element.header.type.typeID, API_ObjectID);
    EXPECT_EQ(favorite.element.object.libInd, 4);
    EXPECT_EQ(favorite.memo.params, nullptr);  // not asked for
    // With APIMemoMask_AddPars the parameter handle is filled with the favourite's own values,
    // 0.25 rather than the part's 1.0, and the caller disposes it.
    favorite.memoMask = APIMemoMask_AddPars;
    ASSERT_EQ(ACAPI_Favorite_Get(&favorite), NoError);
    ASSERT_NE(favorite.memo.params, nullptr);
    EXPECT_EQ((*favorite.memo.params)[0].value.real, 0.25);
    ACAPI_DisposeElemMemoHdls(&favorite.memo);

    favorite.name = "Nothing";
    EXPECT_EQ(ACAPI_Favorite_Get(&favorite), APIERR_BADNAME);
}

TEST_F(HostPlacingSurface, FavouritesGoThroughModelFilesAndOldFilesLoadWithout)
{
    const zelvana_test::ScratchFolder scratch("favourites");
    const std::filesystem::path path = scratch.folder / "favourites.json";
    Host::ProjectDriver::OpenProject(ProjectWithFavourites());
    // Copied before saving so the reopened file can be compared with the model as it was.
    const Host::Project saved = Host::ProjectDriver::Model();
    Host::ProjectDriver::SaveFile(path);
    Host::ProjectDriver::NewProject();
    Host::ProjectDriver::OpenFile(path);
    EXPECT_EQ(Host::ProjectDriver::Model().favorites, saved.favorites);

    // A favourite that names a part the file does not hold is a fault of the file.
    {
        std::ofstream out(path);
        // The file lists no library parts at all, so the favourite's part 7 cannot be found.
        out << R"({"format": "zelvana-model", "version": 1, "favorites": [{"name": "X", "libraryPart": 7}]})";
    }
    EXPECT_THROW(Host::ProjectDriver::OpenFile(path), Host::ModelFileError);
    // Files written before favourites existed load with none.
    Host::ProjectDriver::OpenFile(std::string(ZELVANA_SOURCE_DIR) + "/examples/two-storey-house.json");
    EXPECT_TRUE(Host::ProjectDriver::Model().favorites.empty());
}
